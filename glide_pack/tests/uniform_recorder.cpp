/*
 * Records the uniforms a draw sets, using glbinding's process-wide after-call callback. Each
 * glGetUniformLocation call maps its returned location to the uniform's name in nameByLocation.
 * Each later glUniform* call is then stored under that name, in uploads and in uploadOrder. The
 * constructor installs the callback and its mask, and the destructor clears both.
 */
#include "uniform_recorder.h"

#include <cstdint>
#include <sstream>

#include <glbinding/AbstractFunction.h>
#include <glbinding/AbstractValue.h>
#include <glbinding/CallbackMask.h>
#include <glbinding/FunctionCall.h>
#include <glbinding/callbacks.h>

namespace glide_pack_test {

namespace {

std::string printed(const glbinding::AbstractValue* value) {
    std::ostringstream text;
    text.precision(9);  // enough to give every float back exactly
    value->printOn(text);
    return text.str();
}

// Values are parsed back from their printed form, so an integer location or count also comes back
// as a float.
float number(const glbinding::AbstractValue* value) { return std::stof(printed(value)); }

// A pointer argument, printed as its address.
const float* floats(const glbinding::AbstractValue* value) {
    // The pointer prints as hex digits, which base-16 stoull turns back into an address. It is
    // read inside the after-callback, while the caller's array is still alive.
    return reinterpret_cast<const float*>(static_cast<std::uintptr_t>(std::stoull(printed(value), nullptr, 16)));
}

// The name argument, printed with or without quotes.
std::string name(const glbinding::AbstractValue* value) {
    std::string text = printed(value);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

UniformRecorder::UniformRecorder() {
    glbinding::setAfterCallback([this](const glbinding::FunctionCall& call) {
        const std::string function = call.function->name();
        const auto& arguments = call.parameters;
        if (function == "glGetUniformLocation") {
            nameByLocation[static_cast<int>(number(call.returnValue))] = name(arguments.at(1));
            return;
        }
        // rfind at position 0 is a prefix test: every glUniform* call passes and every other call
        // is ignored.
        if (function.rfind("glUniform", 0) != 0)
            return;
        const auto found = nameByLocation.find(static_cast<int>(number(arguments.at(0))));
        // A location whose lookup happened before recording began is stored as "?".
        const std::string uniform = found == nameByLocation.end() ? "?" : found->second;
        std::vector<float> values;
        if (function == "glUniformMatrix3fv") {
            const int count = static_cast<int>(number(arguments.at(1)));
            const float* matrix = floats(arguments.at(3));
            values.assign(matrix, matrix + 9 * count);
        } else {
            // Other glUniform calls pass their values as arguments after the location:
            // glUniform2f(loc, 64, 48) records {64, 48}.
            for (std::size_t i = 1; i < arguments.size(); ++i)
                values.push_back(number(arguments[i]));
        }
        // A repeated uniform keeps only its latest values but appears again in uploadOrder.
        uploads[uniform] = values;
        uploadOrder.push_back(uniform);
    });
    // ParametersAndReturnValue makes glbinding fill call.parameters and call.returnValue, which
    // the callback reads.
    glbinding::setCallbackMask(glbinding::CallbackMask::After | glbinding::CallbackMask::ParametersAndReturnValue);
}

UniformRecorder::~UniformRecorder() {
    glbinding::setCallbackMask(glbinding::CallbackMask::None);
    glbinding::setAfterCallback(nullptr);
}

}  // namespace glide_pack_test
