// The commands that every effect answers alike: the about text, and global setup and setdown of the GL
// core's contexts and objects, and the entry point's hand-over of each host command. An effect gives its
// identity, the two hooks for the process-wide objects it keeps beside the GL core's (its renderer) and the
// two commands that are its own.
#pragma once

#include "gl_core/namespace.h"

#include <host_api/effect_api.h>

// On the effect's EntryPointFunc: the module's one export.
#if defined(_WIN32)
#define BL_ENTRY_POINT_EXPORT  // exported through the module definition file
#else
#define BL_ENTRY_POINT_EXPORT __attribute__((visibility("default")))
#endif

namespace Brightloom::BL_GL_CORE_NAMESPACE {

// What the effect's property list declares and the commands must say alike.
struct EffectIdentity {
    const char* displayName;
    A_u_long version;  // the host's packing, PF_VERSION(...)
    PF_OutFlags outFlags;
    PF_OutFlags2 outFlags2;
};

// The effect's own process-wide objects. Both hooks run under the render lock.
struct EffectObjects {
    // Makes those that are missing (after a setdown, say); makes no GL call.
    void (*makeMissing)();
    // Frees them. With `rootCurrent` their GL objects are deleted in the root context; without, no GL call
    // may be made: their GL objects go with the contexts, which are destroyed next.
    void (*release)(bool rootCurrent);
};

// The objects of an effect that keeps one renderer, reached through the process-wide pointer `renderer`:
// made when missing, deleted at setdown (its GL names forgotten first when no root is current), so that a
// setup after a setdown makes it again and the deleted one is never used.
template <typename Renderer, Renderer*& renderer>
struct SingleRenderer {
    static void makeMissing() {
        if (!renderer) renderer = new Renderer();
    }
    static void release(bool rootCurrent) {
        if (!renderer) return;
        if (!rootCurrent) renderer->forgetGLObjects();
        delete renderer;
        renderer = nullptr;
    }
    static constexpr EffectObjects objects{&makeMissing, &release};
};

// All that the commands need of one effect.
struct EffectCommands {
    EffectIdentity identity;
    EffectObjects objects;
    PF_Err (*paramsSetup)(PF_InData* in_data, PF_OutData* out_data);
    PF_Err (*render)(PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output);
};

// Writes "<name> v<version>.<sub-version>\r<name>" into return_msg with the host's "PF ANSI Suite".
PF_Err aboutCommand(const EffectIdentity& effect, PF_InData* in_data, PF_OutData* out_data);
// Declares the version and the out flags (first, before anything can fail), then makes the root context and
// the effect's missing objects; the host's context is current again afterwards.
PF_Err globalSetupCommand(const EffectIdentity& effect, const EffectObjects& objects, PF_OutData* out_data);
// Frees the render target stack's GL objects and the effect's objects with the root context current, then
// every context; the host's context is current again afterwards.
PF_Err globalSetdownCommand(const EffectObjects& objects);

// What EntryPointFunc does: runs the command (any command not named above does nothing and returns
// PF_Err_NONE) and turns whatever it throws into a host error code.
PF_Err runHostCommand(const EffectCommands& effect, PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                      PF_ParamDef* params[], PF_LayerDef* output) noexcept;

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
