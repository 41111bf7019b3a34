/*
 * Drives the effect's EntryPointFunc inside the test process. It copies the input data of fakeHost
 * and replaces the basic suite, the ANSI string copy and the add, checkout and checkin callbacks
 * with its own recording versions. Construction runs PARAMS_SETUP once to learn the definitions,
 * then builds the parameter records from them with the input layer at index 0. Callbacks that
 * receive the effect reference reach the host through it; the others reach it through the static
 * current, which points at the last host constructed.
 */
#include "tests/in_process_host.h"

#include <host_api/suites.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

// The effect under test: the one function a host calls.
extern "C" PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                 PF_LayerDef* output, void* extra);

namespace effect_test {

namespace {

// Converts to 16.16 fixed point, rounding to nearest: 1.5 gives 98304.
PF_Fixed fixed(double value) { return static_cast<PF_Fixed>(std::lround(value * 65536.0)); }

// A single suite for the whole program, filled by each constructor; it holds no per-host state.
PF_ANSICallbacksSuite1 ansiSuite{};

}  // namespace

InProcessHost* InProcessHost::current = nullptr;

InProcessHost::InProcessHost() {
    current = this;
    in = *fakeHost.inData();
    baseSuites = in.pica_basicP;
    basic.AcquireSuite = &acquireSuite;
    basic.ReleaseSuite = &releaseSuite;
    in.pica_basicP = &basic;
    ansiSuite = {&formatString, &copyString};
    utils = *in.utils;
    utils.ansi.strcpy = &copyString;
    in.utils = &utils;
    in.inter.add_param = &addParam;
    in.inter.checkout_param = &checkoutParam;
    in.inter.checkin_param = &checkinParam;
    in.effect_ref = this;
    in.time_step = 1;
    in.time_scale = 30;
    in.downsample_x = {1, 1};
    in.downsample_y = {1, 1};

    // The count the effect reports must equal the definitions it added plus one, because the input
    // layer is parameter 0. No parameter array is passed at this point.
    if (EntryPointFunc(PF_Cmd_PARAMS_SETUP, &in, &out, nullptr, nullptr, nullptr) != PF_Err_NONE ||
        out.num_params != static_cast<A_long>(added.size()) + 1) {
        throw std::runtime_error("the effect's parameter setup failed");
    }
    records.resize(added.size() + 1);
    std::memset(records.data(), 0, records.size() * sizeof(PF_ParamDef));
    records[0].param_type = PF_Param_LAYER;
    for (std::size_t index = 1; index < records.size(); ++index)
        records[index] = added[index - 1];
    // These pointers refer into records, so records must not be resized afterwards.
    for (PF_ParamDef& record : records)
        paramPointers.push_back(&record);
}

InProcessHost::~InProcessHost() { current = nullptr; }

PF_Err InProcessHost::send(PF_Cmd command, PF_LayerDef* output) {
    return EntryPointFunc(command, &in, &out, params(), output, nullptr);
}

// at throws std::out_of_range for an index outside the records.
PF_ParamDef& InProcessHost::record(int index) { return records.at(static_cast<std::size_t>(index)); }

void InProcessHost::setFloat(int index, double value) { record(index).u.fs_d.value = value; }
void InProcessHost::setSlider(int index, int value) { record(index).u.sd.value = value; }
void InProcessHost::setPopup(int index, int choice) { record(index).u.pd.value = choice; }
// 90 degrees becomes 90 × 65536 = 5898240.
void InProcessHost::setAngle(int index, double degrees) { record(index).u.ad.value = fixed(degrees); }
void InProcessHost::setPoint(int index, double x, double y) {
    record(index).u.td.x_value = fixed(x);
    record(index).u.td.y_value = fixed(y);
}
void InProcessHost::setCheckbox(int index, bool on) { record(index).u.bd.value = on ? 1 : 0; }
void InProcessHost::setColor(int index, Pixel colour) {
    record(index).u.cd.value = PF_Pixel{colour.alpha, colour.red, colour.green, colour.blue};
}
void InProcessHost::setLayer(int index, TestWorld* world) {
    PF_LayerDef& layer = record(index).u.ld;
    // The layer's default survives, while every other field comes from the world, or is zeroed
    // when world is null.
    const A_long dephault = layer.dephault;
    layer = world ? *world->world() : PF_LayerDef{};
    layer.dephault = dephault;
}
void InProcessHost::setInput(TestWorld& world) { record(0).u.ld = *world.world(); }

void InProcessHost::failAddParamAt(int nth, PF_Err error) {
    // nth is 1-based over every add_param call, including rejected ones, since addParam counts
    // after recording.
    addParamFailsAt = nth;
    addParamError = error;
}

std::vector<int> InProcessHost::checkedOutIndices() const {
    std::vector<int> indices;
    for (const Checkout& checkout : checkedOut)
        indices.push_back(checkout.index);
    return indices;
}

// The ANSI suite is the host's own; every other suite (the handle suite) comes from the base with its faults.
SPErr InProcessHost::acquireSuite(const char* name, int32_t version, const void** suite) {
    // Every request is recorded before any refusal. With refuseSuites set, each suite, ANSI
    // included, is refused.
    current->acquired.emplace_back(name, version);
    if (current->refuseSuites)
        return A_Err_MISSING_SUITE;
    if (std::strcmp(name, kPFANSISuite) == 0 && version == kPFANSISuiteVersion1) {
        *suite = &ansiSuite;
        return A_Err_NONE;
    }
    return current->baseSuites->AcquireSuite(name, version, suite);
}

SPErr InProcessHost::releaseSuite(const char* name, int32_t version) {
    current->released.emplace_back(name, version);
    // ANSI releases of any version stay here and are never forwarded, matching acquireSuite's own
    // answer.
    if (std::strcmp(name, kPFANSISuite) == 0)
        return A_Err_NONE;
    return current->baseSuites->ReleaseSuite(name, version);
}

PF_Err InProcessHost::addParam(PF_ProgPtr, PF_ParamIndex index, PF_ParamDefPtr def) {
    // The definition is recorded even when the index is rejected; only -1, meaning append, is
    // accepted.
    current->added.push_back(*def);
    if (index != -1)
        return PF_Err_INVALID_INDEX;
    return static_cast<int>(current->added.size()) == current->addParamFailsAt ? current->addParamError : PF_Err_NONE;
}

PF_Err InProcessHost::checkoutParam(PF_ProgPtr effectRef, PF_ParamIndex index, A_long time, A_long timeStep,
                                    A_u_long timeScale, PF_ParamDef* param) {
    InProcessHost& host = *static_cast<InProcessHost*>(effectRef);
    // Recorded first, so injected failures and bad indices appear among the checkouts. An injected
    // failure takes precedence over the index check.
    host.checkedOut.push_back({index, time, timeStep, timeScale, param});
    const auto failure = host.failingCheckouts.find(index);
    if (failure != host.failingCheckouts.end())
        return failure->second;
    if (index < 0 || index >= static_cast<PF_ParamIndex>(host.records.size()))
        return PF_Err_INVALID_INDEX;
    *param = host.records[static_cast<std::size_t>(index)];
    return PF_Err_NONE;
}

PF_Err InProcessHost::checkinParam(PF_ProgPtr effectRef, PF_ParamDef* param) {
    InProcessHost& host = *static_cast<InProcessHost*>(effectRef);
    // Check-ins are keyed by the record's uu.id, not by the index used at checkout.
    host.checkedIn.push_back(param->uu.id);
    host.checkedInRecords.push_back(param);
    const auto failure = host.failingCheckins.find(param->uu.id);
    return failure != host.failingCheckins.end() ? failure->second : PF_Err_NONE;
}

A_long InProcessHost::formatString(A_char* buffer, const A_char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // Writes at most PF_MAX_EFFECT_MSG_LEN characters plus the terminator. The returned count is
    // what vsnprintf would have written, which can exceed that length.
    const int written = std::vsnprintf(buffer, PF_MAX_EFFECT_MSG_LEN + 1, format, arguments);
    va_end(arguments);
    return written;
}

A_char* InProcessHost::copyString(A_char* destination, const A_char* source) {
    // Copies are counted only while a host exists; the copy itself happens regardless.
    if (current)
        ++current->stringCopies;
    return std::strcpy(destination, source);
}

}  // namespace effect_test
