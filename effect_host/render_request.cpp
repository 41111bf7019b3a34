/*
 * Turns the render command's arguments into a RenderRequest and applies it to a host.
 * parseRenderOptions checks only the syntax of options and numbers. applyRenderRequest resolves
 * names against the host's declared parameters, so it needs PARAMS_SETUP to have run first. It
 * checks every name and value, reads each PNG header and totals the image memory, and only then
 * decodes images and sets input, layers, time and downsample. renderFailure builds the one
 * sentence for a failed render. Every refusal is a HostError carrying one sentence.
 */
#include "effect_host/render_request.h"

#include "effect_host/downsample.h"
#include "effect_host/host_error.h"
#include "effect_host/image_limits.h"
#include "effect_host/number_text.h"
#include "effect_host/parameter_names.h"
#include "effect_host/parameter_text.h"
#include "effect_host/png_reader.h"
#include "effect_host/shown_text.h"

#include <climits>
#include <cmath>
#include <map>
#include <set>

namespace Brightloom::EffectHost {

namespace {

// Every known option takes a value; an argument starting with -- whose name is not in this set is
// refused as unknown.
const std::set<std::string> kValueOptions = {"--out", "--size", "--layer", "--param", "--time", "--downsample"};
const std::string kLargestSide = std::to_string(kMaxImageSide);

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool startsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// text is one side and size is the whole WxH, used only in messages. The checks run in this order:
// not a number, then overflow or larger than kMaxImageSide, then smaller than 1. For example, "0"
// passes the first two checks and fails the last.
int readSide(const std::string& text, const std::string& size) {
    const IntegerRead side = readInteger(text);
    if (side.status == NumberText::NotANumber)
        throw HostError("--size wants WxH, two whole numbers such as 640x360, not '" + shownText(size) + "'");
    if (side.status == NumberText::OutOfRange || side.value > kMaxImageSide)
        throw HostError("--size " + shownText(size) + ": a side of " + shownText(text) + " pixels is more than " +
                        kLargestSide + ", the largest canvas the effects accept");
    if (side.value < 1)
        throw HostError("--size " + shownText(size) + ": a canvas needs a width and a height of at least 1 pixel");
    return int(side.value);
}

void readSize(const std::string& text, RenderRequest& request) {
    // Exactly one x or X is allowed. "640x360" splits at position 3 into "640" and "360", while
    // "640x36x0" is refused before either side is read.
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos || text.find_first_of("xX", x + 1) != std::string::npos)
        throw HostError("--size wants WxH, two whole numbers such as 640x360, not '" + shownText(text) + "'");
    request.width = readSide(text.substr(0, x), text);
    request.height = readSide(text.substr(x + 1), text);
    request.sizeGiven = true;
}

double readSeconds(const std::string& text) {
    const DecimalRead seconds = readDecimal(text);
    if (seconds.status == NumberText::NotANumber)
        throw HostError("--time wants seconds, a decimal number such as 1.5, not '" + shownText(text) + "'");
    // A negative time is refused only when the number read is Ok; an out-of-range value falls
    // through to the clock check below.
    if (seconds.status == NumberText::Ok && seconds.value < 0)
        throw HostError("--time " + shownText(text) + ": the time rendered cannot be before 0 seconds");
    // The test rounds to ticks, so a time is refused when its ticks round above INT_MAX. For the
    // message, largest is INT_MAX / 3000 = 715827.88 seconds, shown floored as 715827.
    const double largest = double(INT_MAX) / kTimeScale;
    if (seconds.status == NumberText::OutOfRange || std::round(seconds.value * kTimeScale) > INT_MAX)
        throw HostError("--time " + shownText(text) + " is beyond the host's clock, which counts up to " +
                        formatDecimal(std::floor(largest)) + " seconds");
    return seconds.value;
}

int readDownsample(const std::string& text) {
    const IntegerRead factor = readInteger(text);
    if (factor.status == NumberText::NotANumber)
        throw HostError("--downsample wants a whole number N (1/N resolution), not '" + shownText(text) + "'");
    // N must be a whole number from 1 to kMaxImageSide inclusive; an overflowing number gets the
    // same sentence.
    if (factor.status == NumberText::OutOfRange || factor.value < 1 || factor.value > kMaxImageSide)
        throw HostError("--downsample " + shownText(text) + ": N goes from 1 to " + kLargestSide);
    return int(factor.value);
}

ParameterText assignment(const std::string& option, const std::string& text) {
    // The text is split at the first '=', so VALUE may itself contain '=': "Name=a=b" gives P
    // "Name" and VALUE "a=b". An empty P is refused here, while an empty VALUE is kept for
    // applyRenderRequest to judge.
    const auto equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw HostError(option + " wants P=VALUE, P a parameter's index or name, not '" + shownText(text) + "'");
    return ParameterText{option, text.substr(0, equals), text.substr(equals + 1)};
}

// Runs `step` for one --layer or --param; its sentence starts with the option as written.
template <typename Step>
auto forOption(const ParameterText& given, Step step) {
    // Only HostError is rewrapped, with a prefix such as "--param Top=5: "; other exceptions pass
    // through unchanged. The step's return value is forwarded, which lets this wrap the PNG reads
    // as well.
    try {
        return step();
    } catch (const HostError& error) {
        throw HostError(given.option + " " + shownText(given.parameter) + "=" + shownText(given.value) + ": " +
                        error.what());
    }
}

// none and self are keywords, so a file with either name has to be written with a path such as
// ./none.
bool isFile(const std::string& value) { return value != "none" && value != "self"; }

// Rounds up to whole MiB: 1 byte gives 1 MiB, and 1048577 bytes give 2 MiB.
std::string mebibytes(std::uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB"; }

}  // namespace

RenderRequest parseRenderOptions(const std::vector<std::string>& arguments) {
    RenderRequest request;
    // Holds each single-valued option seen so far; --layer and --param never enter it because they
    // may repeat.
    std::set<std::string> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!startsWith(argument, "--"))
            throw HostError("'" + shownText(argument) +
                            "' is not an option: options start with --, and a value follows its " +
                            "option, as in --out FILE.png");
        // With no '=', substr(0, npos) takes the whole argument as the option name.
        const auto equals = argument.find('=');
        const std::string option = argument.substr(0, equals);
        if (kValueOptions.count(option) == 0)
            throw HostError("unknown option " + shownText(option) + " (effect_host --help lists the options)");
        // The value comes after '=', where it may be empty, or else from the next argument unless
        // that starts with --. So "--out --size" is refused as needing a value, while "--out="
        // goes on to the empty-name check below.
        std::string value;
        if (equals != std::string::npos)
            value = argument.substr(equals + 1);
        else if (i + 1 < arguments.size() && !startsWith(arguments[i + 1], "--"))
            value = arguments[++i];
        else
            throw HostError(option + " needs a value");
        // Repeats are checked after the value is taken, so a repeated option that lacks its value
        // is reported for the missing value.
        if (option != "--layer" && option != "--param" && !given.insert(option).second)
            throw HostError(option + " is given more than once");

        if (option == "--out") {
            if (value.empty())
                throw HostError("--out needs a file name");
            request.out = value;
        } else if (option == "--size") {
            // --size cannot be checked against a --layer 0 here; sizeGiven lets applyRenderRequest
            // refuse the pair.
            readSize(value, request);
        } else if (option == "--layer") {
            request.layers.push_back(assignment(option, value));
        } else if (option == "--param") {
            request.values.push_back(assignment(option, value));
        } else if (option == "--time") {
            request.seconds = readSeconds(value);
        } else {
            request.downsample = readDownsample(value);
        }
    }
    return request;
}

void applyRenderRequest(Host& host, const RenderRequest& request, std::uint64_t imageMemory) {
    ParameterStore& params = host.params();
    const ParameterNames names(params);
    const int factor = request.downsample;

    // Names and values first, so that a mistyped one is reported before any image is read.
    std::map<int, const ParameterText*> layers;  // the last one given for each layer parameter
    // Each --layer must resolve to a layer parameter. A later --layer for the same index
    // overwrites the map entry, so the last one wins. The map's pointers point into
    // request.layers, and its ascending index order fixes the order of the reads below.
    for (const ParameterText& layer : request.layers) {
        forOption(layer, [&] {
            const int index = names.find(layer.parameter);
            const PF_ParamType type = params.at(index).declared.param_type;
            if (type != PF_Param_LAYER)
                throw HostError(names.label(index) + " is a " + kindName(type) + ", not a layer; set it with --param");
            // Index 0 is the canvas: it takes only a PNG file, and never together with --size.
            if (index == 0 && !isFile(layer.value))
                throw HostError("the effect's own layer (0) is the canvas and must be a PNG file");
            if (index == 0 && request.sizeGiven)
                throw HostError("--size gives the canvas too; give one of them");
            if (layer.value.empty())
                throw HostError(names.label(index) + " takes " + acceptedText(params.at(index)));
            layers[index] = &layer;
        });
    }
    // Values are stored as they are checked, so a later error leaves the earlier parameters
    // already set. setValueFromText also receives 1.0 / factor, for example 0.25 for --downsample
    // 4.
    for (const ParameterText& value : request.values) {
        forOption(value, [&] {
            const int index = names.find(value.parameter);
            // Index 0 is refused before its type is looked at, since the canvas is given only by
            // --size or --layer 0.
            if (index == 0)
                throw HostError("parameter 0 is the effect's own layer, given by --size or --layer 0=FILE.png");
            const PF_ParamType type = params.at(index).declared.param_type;
            if (type == PF_Param_LAYER)
                throw HostError(names.label(index) + " is a layer; give it with --layer");
            setValueFromText(params, index, value.value, ValueRange::Valid, names.label(index), 1.0 / factor);
        });
    }

    // Each layer file opened once (a pipe gives its bytes only once) and its header checked, and all the memory
    // the images will take added up, before anything is decoded: each image as read, its reduced copy, and the
    // canvas and output worlds.
    int canvasWidth = request.width;
    int canvasHeight = request.height;
    std::uint64_t total = 0;
    // One reader per layer index, kept from its header check until its decode, so each file is
    // opened exactly once.
    std::map<int, PngReader> files;
    for (const auto& [index, layer] : layers) {
        // none and self open no file and take no image memory.
        if (!isFile(layer->value))
            continue;
        const std::string largest =
            index == 0 ? "the largest canvas the effects accept" : "the largest image " + names.label(index) + " takes";
        // The PngReader is built inside forOption, so a header error names its option. emplace
        // then stores the reader and size() gives the header's dimensions. The second argument is
        // the phrase used when a side is too large.
        const PngSize size = files.emplace(index, forOption(*layer, [&] { return PngReader(layer->value, largest); }))
                                 .first->second.size();
        // With a downsample, the full-size decode is counted as well as its reduced copy; at
        // factor 1 only the one image is counted.
        if (factor > 1)
            total += imageBytes(size.width, size.height);  // as read, before it is reduced
        // A canvas file's size replaces the request's width and height; its reduced world is
        // counted below with the output instead of here.
        if (index == 0) {
            canvasWidth = size.width;
            canvasHeight = size.height;
        } else {
            total += imageBytes(reducedSide(size.width, factor), reducedSide(size.height, factor));
        }
    }
    // The canvas and output worlds, both at the reduced size. For example, the default 256x256 at
    // factor 2 adds twice imageBytes(128, 128), since the usage text gives worlds of ceil(size /
    // N) pixels.
    total += 2 * imageBytes(reducedSide(canvasWidth, factor), reducedSide(canvasHeight, factor));
    // This runs before any decode, so a render whose images are too large fails without reading
    // pixels.
    if (total > imageMemory)
        throw HostError("the images of this render would take " + mebibytes(total) + ", more than the " +
                        mebibytes(imageMemory) + " the host holds for one render");

    // Decodes the stored reader for an index and reduces the result when factor > 1. A decode
    // error is prefixed with that index's option.
    const auto read = [&](int index) {
        World world = forOption(*layers.at(index), [&] { return files.at(index).decode(); });
        return factor > 1 ? downsampleBox(world, factor) : std::move(world);
    };
    // The canvas is decoded from the file when --layer 0 was given; otherwise it is a new world of
    // the reduced requested size.
    if (files.count(0) != 0)
        host.setInput(read(0));
    else
        host.setInput(World(reducedSide(canvasWidth, factor), reducedSide(canvasHeight, factor)));
    // Layers are set in ascending index order. none clears the layer, self goes through
    // setSelfLayer, and a file's reduced image is handed to the host.
    for (const auto& [index, layer] : layers) {
        if (index == 0)
            continue;
        if (layer->value == "none")
            params.setLayer(index, nullptr);
        else if (layer->value == "self")
            params.setSelfLayer(index);
        else
            host.setLayerImage(index, read(index));
    }
    // Seconds are rounded to the nearest tick: 1.5 s gives 4500 ticks. readSeconds already refused
    // any time whose ticks would pass INT_MAX.
    host.setTime(A_long(std::round(request.seconds * kTimeScale)), kTimeStep, kTimeScale);
    // Both axes get the same 1/N scale.
    host.setDownsample(PF_RationalScale{1, A_u_long(factor)}, PF_RationalScale{1, A_u_long(factor)});
}

std::string renderFailure(PF_Err result, int width, int height, const std::vector<std::string>& layersBeyondTheDriver) {
    const std::string canvas = std::to_string(width) + " x " + std::to_string(height);
    switch (result) {
    case PF_Err_OUT_OF_MEMORY: {
        const std::string start = "the effect ran out of memory (result 4) rendering a " + canvas + " canvas: ";
        if (layersBeyondTheDriver.empty())
            return start + "the size is beyond what it can render";
        std::string layers;
        for (const std::string& layer : layersBeyondTheDriver)
            layers += (layers.empty() ? "" : " and ") + layer;
        return start + layers + (layersBeyondTheDriver.size() > 1 ? ", each" : ",") +
               " more than the graphics driver holds as a layer (effect_host --help gives its limits)";
    }
    // kExceptionEscaped is the host's own result code, distinct from the effect's error codes.
    case Host::kExceptionEscaped: return "the effect let an exception out of its entry point during the render";
    case PF_Err_INTERNAL_STRUCT_DAMAGED:
        return "the effect failed the render with result 512 (internal structure damaged)";
    case PF_Err_BAD_CALLBACK_PARAM: return "the effect failed the render with result 516 (bad callback parameter)";
    default: return "the effect failed the render with result " + std::to_string(result);
    }
}

}  // namespace Brightloom::EffectHost
