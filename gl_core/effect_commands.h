// The commands that every effect answers alike: the about text, and global setup and setdown of the GL
// core's contexts and objects. An effect gives its identity and the two hooks for the process-wide objects
// it keeps beside the GL core's (its renderer).
#pragma once

#include "gl_core/namespace.h"

#include <host_api/effect_api.h>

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

// Writes "<name> v<version>.<sub-version>\r<name>" into return_msg with the host's "PF ANSI Suite".
PF_Err aboutCommand(const EffectIdentity& effect, PF_InData* in_data, PF_OutData* out_data);
// Declares the version and the out flags (first, before anything can fail), then makes the root context and
// the effect's missing objects; the host's context is current again afterwards.
PF_Err globalSetupCommand(const EffectIdentity& effect, const EffectObjects& objects, PF_OutData* out_data);
// Frees the render target stack's GL objects and the effect's objects with the root context current, then
// every context; the host's context is current again afterwards.
PF_Err globalSetdownCommand(const EffectObjects& objects);

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
