// A small effect for the stand-in host's own tests: it declares one parameter of each kind (and two sliders
// of one name in nested groups), answers about
// and setup like a real effect, and renders by copying, inverting or taking another layer through a host
// memory handle. Its script makes it misbehave on purpose so that the host's manners checks can be seen
// to catch each fault.
#include "fake_effect_control.h"

#include <host_api/suites.h>
#include <win32_gl/windows_gl.h>

#include <cstring>
#include <stdexcept>

// Marks a function as C-linked with default visibility, so the loader can find it under its plain,
// unmangled name even when the library hides other symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
// The variants that export the entry point in another form (entry_point_as_*.cpp) give it another name.
#ifndef FAKE_ENTRY_POINT
#define FAKE_ENTRY_POINT EntryPointFunc
#endif

namespace {

// File-scope state shared by every call. The test sets `script` through `fake_effect_set_script`,
// the entry point and `render` fill `seen`, and `fake_effect_seen` hands `seen` back to the test.
FakeEffectScript script{};
FakeEffectSeen seen{};

const char* const kModeChoices = "Copy|Invert|Other Layer";
const char* const kCheckboxLabel = "on";

// An index of -1 appends the parameter after those already added, so the order of the calls in
// `paramsSetup` fixes each parameter's position. A null name leaves `def.name` as the caller left
// it, which is zeroed by the `memset` before each call.
PF_Err addParam(PF_InData* in_data, PF_ParamDef& def, PF_ParamIndex id, PF_ParamType type, const char* name) {
    def.uu.id = id;
    def.param_type = type;
    if (name)
        PF_STRCPY(def.name, name);
    return PF_ADD_PARAM(in_data, -1, &def);
}

PF_Err paramsSetup(PF_InData* in_data, PF_OutData* out_data) {
    // The extra one counts the input layer at index 0, which the effect does not add itself.
    out_data->num_params = kFakeParamCount + 1;
    PF_Err err = PF_Err_NONE;
    PF_ParamDef def;

    std::memset(&def, 0, sizeof def);
    // The popup's value is 1-based: 1 is Copy, 2 is Invert and 3 is Other Layer. These match the
    // modes tested in `composite`.
    def.u.pd.value = def.u.pd.dephault = 1;
    def.u.pd.num_choices = 3;
    def.u.pd.u.namesptr = kModeChoices;
    def.flags = PF_ParamFlag_SUPERVISE;
    if ((err = addParam(in_data, def, kFakeMode, PF_Param_POPUP, "Mode")))
        return err;

    std::memset(&def, 0, sizeof def);
    def.u.sd.valid_min = -100;
    def.u.sd.valid_max = 100;
    def.u.sd.slider_max = 50;
    if ((err = addParam(in_data, def, kFakeAmount, PF_Param_SLIDER, "Amount")))
        return err;

    std::memset(&def, 0, sizeof def);
    def.u.fs_d.valid_max = 1000;
    def.u.fs_d.slider_max = 100;
    def.u.fs_d.precision = 1;
    def.u.fs_d.display_flags = PF_ValueDisplayFlag_PERCENT;
    if ((err = addParam(in_data, def, kFakeMix, PF_Param_FLOAT_SLIDER, "Mix")))
        return err;

    std::memset(&def, 0, sizeof def);
    if ((err = addParam(in_data, def, kFakeAngle, PF_Param_ANGLE, "Angle")))
        return err;

    std::memset(&def, 0, sizeof def);
    def.u.bd.u.nameptr = kCheckboxLabel;
    if ((err = addParam(in_data, def, kFakeEnabled, PF_Param_CHECKBOX, "Enabled")))
        return err;

    std::memset(&def, 0, sizeof def);
    def.u.cd.value = def.u.cd.dephault = PF_Pixel{255, 10, 20, 30};
    if ((err = addParam(in_data, def, kFakeTint, PF_Param_COLOR, "Tint")))
        return err;

    std::memset(&def, 0, sizeof def);
    // Point coordinates are 16.16 fixed-point, so `50 << 16` is 50.0.
    def.u.td.x_value = def.u.td.x_dephault = 50 << 16;
    def.u.td.y_value = def.u.td.y_dephault = 50 << 16;
    if ((err = addParam(in_data, def, kFakeCenter, PF_Param_POINT, "Center")))
        return err;

    std::memset(&def, 0, sizeof def);
    def.u.ld.dephault = PF_LayerDefault_NONE;
    if ((err = addParam(in_data, def, kFakeOtherLayer, PF_Param_LAYER, "Other Layer")))
        return err;

    std::memset(&def, 0, sizeof def);
    def.u.ld.dephault = PF_LayerDefault_MYSELF;
    if ((err = addParam(in_data, def, kFakeSelfLayer, PF_Param_LAYER, "Self Layer")))
        return err;

    std::memset(&def, 0, sizeof def);
    if ((err = addParam(in_data, def, kFakeGroupStart, PF_Param_GROUP_START, "Group")))
        return err;

    std::memset(&def, 0, sizeof def);
    // Fixed sliders also use 16.16 fixed-point, so both limits are 10.0.
    def.u.fd.valid_max = 10 << 16;
    def.u.fd.slider_max = 10 << 16;
    if ((err = addParam(in_data, def, kFakeFixed, PF_Param_FIX_SLIDER, "Fixed")))
        return err;

    std::memset(&def, 0, sizeof def);
    if ((err = addParam(in_data, def, kFakeGroupEnd, PF_Param_GROUP_END, nullptr)))
        return err;

    // Two sliders of one name, one in a group inside the other's group.
    std::memset(&def, 0, sizeof def);
    if ((err = addParam(in_data, def, kFakeBoxStart, PF_Param_GROUP_START, "Box")))
        return err;
    std::memset(&def, 0, sizeof def);
    def.u.sd.valid_max = def.u.sd.slider_max = 10;
    if ((err = addParam(in_data, def, kFakeBoxTop, PF_Param_SLIDER, "Top")))
        return err;
    std::memset(&def, 0, sizeof def);
    if ((err = addParam(in_data, def, kFakeInnerStart, PF_Param_GROUP_START, "Inner")))
        return err;
    std::memset(&def, 0, sizeof def);
    def.u.sd.valid_min = def.u.sd.slider_min = -5;
    def.u.sd.valid_max = def.u.sd.slider_max = 5;
    if ((err = addParam(in_data, def, kFakeInnerTop, PF_Param_SLIDER, "Top")))
        return err;
    std::memset(&def, 0, sizeof def);
    if ((err = addParam(in_data, def, kFakeInnerEnd, PF_Param_GROUP_END, nullptr)))
        return err;
    std::memset(&def, 0, sizeof def);
    return addParam(in_data, def, kFakeBoxEnd, PF_Param_GROUP_END, nullptr);
}

// Formats the message through the host's ANSI suite and releases the suite before returning. If
// the suite cannot be acquired, it returns `PF_Err_BAD_CALLBACK_PARAM` without writing any
// message.
PF_Err about(PF_InData* in_data, PF_OutData* out_data) {
    const void* table = nullptr;
    if (in_data->pica_basicP->AcquireSuite(kPFANSISuite, kPFANSISuiteVersion1, &table) != 0)
        return PF_Err_BAD_CALLBACK_PARAM;
    const auto* ansi = static_cast<const PF_ANSICallbacksSuite1*>(table);
    if (script.longAbout)
        ansi->sprintf(out_data->return_msg, "%0300d", 7);
    else
        ansi->sprintf(out_data->return_msg, "%s v%d.%d\r%s", "Fake Effect", 2, 3, "Fake Effect");
    in_data->pica_basicP->ReleaseSuite(kPFANSISuite, kPFANSISuiteVersion1);
    return PF_Err_NONE;
}

// Picks one output pixel from the popup mode. Mode 3 samples the other layer, mode 2 inverts the
// input's colour channels but keeps its alpha, and any other value copies the input.
PF_Pixel composite(int mode, const PF_LayerDef& input, const PF_LayerDef& other, int x, int y) {
    const auto at = [](const PF_LayerDef& world, int px, int py) {
        // Rows are stepped by `rowbytes` rather than `width * 4`, since a row may be padded past
        // its last pixel.
        return reinterpret_cast<const PF_Pixel*>(reinterpret_cast<const char*>(world.data) + py * world.rowbytes)[px];
    };
    if (mode == 3)
        return other.data && x < other.width && y < other.height ? at(other, x, y) : PF_Pixel{0, 0, 0, 0};
    PF_Pixel pixel = at(input, x, y);
    if (mode == 2) {
        // For example, a red of 10 becomes 245.
        pixel.red = static_cast<A_u_char>(255 - pixel.red);
        pixel.green = static_cast<A_u_char>(255 - pixel.green);
        pixel.blue = static_cast<A_u_char>(255 - pixel.blue);
    }
    return pixel;
}

PF_Err render(PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output) {
    if (script.throwInRender)
        throw std::runtime_error("fake render failure");
    // Checks out every parameter except the input layer and stores each result by index. The later
    // check-in loop relies on these results.
    for (int index = 1; index <= kFakeParamCount; ++index) {
        PF_ParamDef& def = seen.checkedOut[index];
        std::memset(&def, 0, sizeof def);
        seen.checkoutResults[index] = in_data->inter.checkout_param(in_data->effect_ref, index, in_data->current_time,
                                                                    in_data->time_step, in_data->time_scale, &def);
    }
    // The mode is read from the checked-out copy, not from `params`, so the render follows what
    // `checkout_param` returned.
    const int mode = seen.checkedOut[kFakeMode].u.pd.value;
    const PF_LayerDef& input = params[0]->u.ld;
    const PF_LayerDef other = seen.checkedOut[kFakeOtherLayer].u.ld;
    const int width = input.width;
    const int height = input.height;

    PF_Err err = PF_Err_NONE;
    const void* table = nullptr;
    // Sides above the limit fail as out of memory before any suite or handle is touched. Both
    // loops below still run in that case.
    if (width > kFakeLargestSide || height > kFakeLargestSide) {
        err = PF_Err_OUT_OF_MEMORY;
    } else if (in_data->pica_basicP->AcquireSuite(kPFHandleSuite, kPFHandleSuiteVersion2, &table) != 0) {
        err = PF_Err_BAD_CALLBACK_PARAM;
    } else {
        const auto* handles = static_cast<const PF_HandleSuite2*>(table);
        // Each factor is converted to `A_HandleSize` before multiplying, so the byte count is not
        // formed in `int`. For example, 100 by 50 pixels at four bytes each gives 20000 bytes.
        PF_Handle handle = handles->host_new_handle(A_HandleSize(width) * A_HandleSize(height) * 4);
        if (!handle) {
            err = PF_Err_OUT_OF_MEMORY;
        } else {
            auto* buffer = static_cast<PF_Pixel*>(handles->host_lock_handle(handle));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    buffer[y * width + x] = composite(mode, input, other, x, y);
            PF_Pixel8* pixels = nullptr;
            in_data->utils->get_pixel_data8(output, nullptr, &pixels);
            // Recorded before the null check, so the test can see whether the host supplied
            // pixels.
            seen.outputPixels = pixels;
            if (!pixels) {
                err = PF_Err_BAD_CALLBACK_PARAM;
            } else {
                // Copies only the overlap of the buffer and the output. For example, a 100-wide
                // buffer into an 80-wide output copies 320 bytes per row, stepping by the output's
                // own `rowbytes`.
                for (int y = 0; y < height && y < output->height; ++y)
                    std::memcpy(reinterpret_cast<char*>(pixels) + y * output->rowbytes, buffer + y * width,
                                std::size_t(width < output->width ? width : output->width) * 4);
            }
            // Each script flag here replaces or adds one handle step: disposing while locked,
            // disposing twice, or allocating a handle that is never freed.
            if (!script.disposeLocked)
                handles->host_unlock_handle(handle);
            handles->host_dispose_handle(handle);
            if (script.disposeTwice)
                handles->host_dispose_handle(handle);
            if (script.leakHandle)
                handles->host_new_handle(16);
        }
        // Releases the suite under version 1 instead of the acquired version, or skips the release
        // entirely, when the script asks.
        if (script.releaseWrongVersion)
            in_data->pica_basicP->ReleaseSuite(kPFHandleSuite, 1);
        else if (!script.keepHandleSuite)
            in_data->pica_basicP->ReleaseSuite(kPFHandleSuite, kPFHandleSuiteVersion2);
    }

    // Checks in only the parameters whose checkout succeeded. The script can leave the other layer
    // checked out.
    for (int index = 1; index <= kFakeParamCount; ++index) {
        if (index == kFakeOtherLayer && script.keepLayerCheckedOut)
            continue;
        if (seen.checkoutResults[index] == PF_Err_NONE)
            seen.checkinResults[index] = in_data->inter.checkin_param(in_data->effect_ref, &seen.checkedOut[index]);
    }
    return err;
}

// Commands not listed here succeed without doing anything.
PF_Err dispatch(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output) {
    switch (cmd) {
    case PF_Cmd_ABOUT: return about(in_data, out_data);
    case PF_Cmd_GLOBAL_SETUP:
        // Reports version 2.3, matching the numbers printed by `about`.
        out_data->my_version = PF_VERSION(2, 3, 0, PF_Stage_DEVELOP, 1);
        out_data->out_flags = 0;
        out_data->out_flags2 = 0;
        return PF_Err_NONE;
    case PF_Cmd_PARAMS_SETUP: return paramsSetup(in_data, out_data);
    case PF_Cmd_RENDER: return render(in_data, params, output);
    default: return PF_Err_NONE;
    }
}

}  // namespace

// Snapshots the command, `in_data`, `params[0]` and `output` into `seen` before dispatching, so
// the test can inspect exactly what the host passed. When `params` or `output` is null, the
// matching flag is false and the older snapshot stays.
FAKE_EXPORT PF_Err FAKE_ENTRY_POINT(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                    PF_LayerDef* output, void*) {
    seen.command = cmd;
    seen.in = *in_data;
    seen.paramsGiven = params != nullptr;
    if (params)
        seen.params0 = *params[0];
    seen.outputGiven = output != nullptr;
    if (output)
        seen.output = *output;
    const PF_Err err = dispatch(cmd, in_data, out_data, params, output);
    // Clearing the current GL context after the command lets the test see whether the host notices
    // the effect changed it.
    if (script.releaseGlContext)
        wglMakeCurrent(nullptr, nullptr);
    return err;
}

// Copies the script by value, so the caller's struct need not outlive the call. It takes effect on
// the next command.
FAKE_EXPORT void fake_effect_set_script(const FakeEffectScript* newScript) { script = *newScript; }

// Returns the address of the live state, which later commands keep overwriting.
FAKE_EXPORT const FakeEffectSeen* fake_effect_seen(void) { return &seen; }
