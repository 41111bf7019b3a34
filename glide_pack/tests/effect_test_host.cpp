#include "effect_test_host.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "glide_pack/commands.h"
#include "glide_pack/param_indices.h"

namespace glide_pack_test {

namespace {

PF_Fixed fixed(double value) { return static_cast<PF_Fixed>(std::lround(value * 65536.0)); }

}  // namespace

// addParam ignores its PF_ProgPtr and reaches the host through this pointer. Constructing another
// host repoints it, and destroying any host clears it.
EffectTestHost* EffectTestHost::current = nullptr;

EffectTestHost::EffectTestHost() {
    // Must be set before ParamsSetup runs below, because addParam reads it.
    current = this;
    in = *fakeHost.inData();
    // The utils table is copied so strcpy can be replaced without changing the fake host's own
    // table; in.utils then points at the copy.
    utils = *in.utils;
    utils.ansi.strcpy = &copyString;
    in.utils = &utils;
    in.inter.add_param = &addParam;
    in.inter.checkout_param = &checkoutParam;
    in.inter.checkin_param = &checkinParam;
    // checkoutParam and checkinParam cast effect_ref back to this host.
    in.effect_ref = this;
    in.time_step = 1;
    in.time_scale = 30;
    // A downsample of 1/1 on both axes means full resolution, so pixel values are read unscaled.
    in.downsample_x = {1, 1};
    in.downsample_y = {1, 1};

    // One record per parameter index, zeroed. Slot 0 is the effect's own layer, which setup does
    // not add.
    records.resize(Brightloom::GlidePack::kParamCount);
    std::memset(records.data(), 0, records.size() * sizeof(PF_ParamDef));
    records[0].param_type = PF_Param_LAYER;
    // Setup must succeed and add exactly one definition per record after slot 0; otherwise
    // construction throws.
    if (Brightloom::GlidePack::ParamsSetup(&in, &out) != PF_Err_NONE ||
        added.size() + 1 != records.size()) {
        throw std::runtime_error("the effect's parameter setup failed");
    }
    // Record i takes added[i - 1], so a record's index equals its parameter index.
    for (std::size_t index = 1; index < records.size(); ++index) records[index] = added[index - 1];
    for (PF_ParamDef& record : records) paramPointers.push_back(&record);
}

EffectTestHost::~EffectTestHost() { current = nullptr; }

// at() throws std::out_of_range for an index outside the records.
PF_ParamDef& EffectTestHost::record(int index) { return records.at(static_cast<std::size_t>(index)); }

void EffectTestHost::setFloat(int index, double value) { record(index).u.fs_d.value = value; }
void EffectTestHost::setPopup(int index, int choice) { record(index).u.pd.value = choice; }
void EffectTestHost::setAngle(int index, double degrees) { record(index).u.ad.value = fixed(degrees); }
void EffectTestHost::setPoint(int index, double x, double y) {
    record(index).u.td.x_value = fixed(x);
    record(index).u.td.y_value = fixed(y);
}
void EffectTestHost::setCheckbox(int index, bool on) { record(index).u.bd.value = on ? 1 : 0; }
void EffectTestHost::setColor(int index, Pixel colour) {
    record(index).u.cd.value = PF_Pixel{colour.alpha, colour.red, colour.green, colour.blue};
}
// Replaces the layer with the world's, or an empty one for nullptr, but keeps the declared default
// layer.
void EffectTestHost::setLayer(int index, TestWorld* world) {
    PF_LayerDef& layer = record(index).u.ld;
    const A_long dephault = layer.dephault;
    layer = world ? *world->world() : PF_LayerDef{};
    layer.dephault = dephault;
}
// Unlike setLayer, this also replaces the input record's default.
void EffectTestHost::setInput(TestWorld& world) { record(0).u.ld = *world.world(); }

// The nth addParam call, counted from 1, returns error; its definition is still recorded.
void EffectTestHost::failAddParamAt(int nth, PF_Err error) {
    addParamFailsAt = nth;
    addParamError = error;
}

PF_Err EffectTestHost::addParam(PF_ProgPtr, PF_ParamIndex index, PF_ParamDefPtr def) {
    // Recorded before any check, so a rejected call is still counted and visible in added.
    current->added.push_back(*def);
    if (index != -1) return PF_Err_INVALID_INDEX;
    // The count is taken after the push, so the first call is number 1.
    return static_cast<int>(current->added.size()) == current->addParamFailsAt ? current->addParamError
                                                                              : PF_Err_NONE;
}

std::vector<int> EffectTestHost::checkedOutIndices() const {
    std::vector<int> indices;
    for (const Checkout& checkout : checkedOut) indices.push_back(checkout.index);
    return indices;
}

PF_Err EffectTestHost::checkoutParam(PF_ProgPtr effectRef, PF_ParamIndex index, A_long time, A_long timeStep,
                                     A_u_long timeScale, PF_ParamDef* param) {
    EffectTestHost& host = *static_cast<EffectTestHost*>(effectRef);
    // Logged before the failure check, so failed check-outs still appear in checkedOut.
    host.checkedOut.push_back({index, time, timeStep, timeScale});
    const auto failure = host.failingCheckouts.find(index);
    // A configured failure takes precedence over the range check and leaves *param untouched.
    if (failure != host.failingCheckouts.end()) return failure->second;
    if (index < 0 || index >= static_cast<PF_ParamIndex>(host.records.size())) return PF_Err_INVALID_INDEX;
    *param = host.records[static_cast<std::size_t>(index)];
    return PF_Err_NONE;
}

PF_Err EffectTestHost::checkinParam(PF_ProgPtr effectRef, PF_ParamDef* param) {
    // Logs the id of the checked-out copy; since records came from setup, this is the definition's
    // id.
    static_cast<EffectTestHost*>(effectRef)->checkedIn.push_back(param->uu.id);
    return PF_Err_NONE;
}

A_char* EffectTestHost::copyString(A_char* destination, const A_char* source) {
    return std::strcpy(destination, source);
}

}  // namespace glide_pack_test
