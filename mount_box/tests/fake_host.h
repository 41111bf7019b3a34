// A minimal hand-made host for calling EntryPointFunc directly: records of the host, a basic suite that
// hands out the ANSI suite, an add-parameter callback that records each definition, check-out and check-in
// callbacks that hand out no values, and a string copy.
#pragma once

#include <host_api/effect_api.h>
#include <host_api/suites.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace mount_box_test {

struct FakeHost {
    using SuiteCall = std::pair<std::string, int32_t>;

    // Callbacks are plain function pointers, so what they record is static.
    static inline std::vector<SuiteCall> acquired, released;
    static inline bool refuseSuites = false;
    static inline std::vector<PF_ParamDef> added;
    static inline int failAddParamAt = 0;  // 1-based call that fails; 0: none
    static inline PF_Err addParamError = PF_Err_NONE;
    static inline int strcpyCalls = 0;

    static A_long ansiSprintf(A_char* buffer, const A_char* format, ...) {
        va_list arguments;
        va_start(arguments, format);
        const int written = std::vsnprintf(buffer, PF_MAX_EFFECT_MSG_LEN + 1, format, arguments);
        va_end(arguments);
        return written;
    }
    static A_char* ansiStrcpy(A_char* destination, const A_char* source) {
        ++strcpyCalls;
        return std::strcpy(destination, source);
    }
    static inline PF_ANSICallbacksSuite1 ansiSuite{&ansiSprintf, &ansiStrcpy};

    // Handles for the render's read-back, on the C heap: the first pointer-sized word holds the memory.
    static PF_Handle newHandle(A_HandleSize size) { return new void*(std::malloc(size)); }
    static void* lockHandle(PF_Handle handle) { return *handle; }
    static void unlockHandle(PF_Handle) {}
    static void disposeHandle(PF_Handle handle) {
        std::free(*handle);
        delete handle;
    }
    static A_HandleSize handleSize(PF_Handle) { return 0; }
    static inline PF_HandleSuite2 handleSuite{&newHandle, &lockHandle, &unlockHandle, &disposeHandle, &handleSize};
    static PF_Err pixelData8(PF_EffectWorld* world, PF_PixelPtr, PF_Pixel8** pixels) {
        *pixels = world->data;
        return PF_Err_NONE;
    }

    static SPErr acquireSuite(const char* name, int32_t version, const void** suite) {
        acquired.emplace_back(name, version);
        if (!refuseSuites && std::string(name) == kPFHandleSuite && version == kPFHandleSuiteVersion2) {
            *suite = &handleSuite;
            return 0;
        }
        if (refuseSuites || std::string(name) != kPFANSISuite || version != kPFANSISuiteVersion1) return 1;
        *suite = &ansiSuite;
        return 0;
    }
    static SPErr releaseSuite(const char* name, int32_t version) {
        released.emplace_back(name, version);
        return 0;
    }
    // Parameters as a host gives them before anyone chose a value: no layers, zero values.
    static inline int checkouts = 0, checkins = 0;
    static PF_Err checkoutParam(PF_ProgPtr, PF_ParamIndex, A_long, A_long, A_u_long, PF_ParamDef*) {
        ++checkouts;
        return PF_Err_NONE;
    }
    static PF_Err checkinParam(PF_ProgPtr, PF_ParamDef*) {
        ++checkins;
        return PF_Err_NONE;
    }
    static PF_Err addParam(PF_ProgPtr, PF_ParamIndex index, PF_ParamDefPtr def) {
        PF_ParamDef copy;
        std::memcpy(&copy, def, sizeof copy);
        added.push_back(copy);
        if (index != -1) return PF_Err_INVALID_INDEX;
        return static_cast<int>(added.size()) == failAddParamAt ? addParamError : PF_Err_NONE;
    }

    FakeHost() {
        acquired.clear();
        released.clear();
        refuseSuites = false;
        added.clear();
        failAddParamAt = 0;
        addParamError = PF_Err_NONE;
        strcpyCalls = 0;
        checkouts = checkins = 0;

        std::memset(&inData, 0, sizeof inData);
        std::memset(&outData, 0, sizeof outData);
        std::memset(&utils, 0, sizeof utils);
        std::memset(&output, 0, sizeof output);
        utils.ansi.strcpy = &ansiStrcpy;
        utils.get_pixel_data8 = &pixelData8;
        // The effect's own layer (parameter 0) and the output world: a small canvas for renders.
        std::memset(&ownLayer, 0, sizeof ownLayer);
        ownLayer.u.ld.width = ownLayer.u.ld.height = kCanvasSide;
        ownLayer.u.ld.rowbytes = kCanvasSide * 4;
        params[0] = &ownLayer;
        output.width = output.height = kCanvasSide;
        output.rowbytes = kCanvasSide * 4;
        output.data = outputPixels;
        inData.inter.add_param = &addParam;
        inData.inter.checkout_param = &checkoutParam;
        inData.inter.checkin_param = &checkinParam;
        inData.utils = &utils;
        inData.pica_basicP = &basic;
        inData.downsample_x = {1, 1};
        inData.downsample_y = {1, 1};
    }

    SPBasicSuite basic{&acquireSuite, &releaseSuite};
    PF_UtilCallbacks utils;
    PF_InData inData;
    PF_OutData outData;
    PF_ParamDef* params[18] = {};
    PF_LayerDef output;
    static constexpr A_long kCanvasSide = 4;
    PF_ParamDef ownLayer;
    PF_Pixel outputPixels[kCanvasSide * kCanvasSide] = {};
};

}  // namespace mount_box_test
