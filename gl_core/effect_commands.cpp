/*
 * Implements the commands every effect shares, and the dispatcher that sends each command code to
 * them or to the effect's own hooks inside resultForHost. Global setup and setdown hold the render
 * lock and a context guard for their whole run, so the host's context is current again on return.
 */
#include "gl_core/effect_commands.h"

#include <host_api/suites.h>

#include "gl_core/context_registry.h"
#include "gl_core/current_context_guard.h"
#include "gl_core/host_result.h"
#include "gl_core/render_lock.h"
#include "gl_core/render_target_stack.h"
#include "gl_core/suite_scoper.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

namespace {

// The about text shows version and sub-version, unpacked from the host's version packing.
int majorVersion(A_u_long version) { return static_cast<int>((version >> 19) & 0x1fffu); }
// Four bits from bit 15; a version packed as (3 << 19) | (2 << 15) gives 3 from majorVersion and 2
// here, shown as v3.2.
int minorVersion(A_u_long version) { return static_cast<int>((version >> 15) & 0xfu); }

}  // namespace

PF_Err aboutCommand(const EffectIdentity& effect, PF_InData* in_data, PF_OutData* out_data) {
    if (!in_data || !out_data)
        return PF_Err_BAD_CALLBACK_PARAM;
    SuiteScoper ansi(in_data->pica_basicP, kPFANSISuite, kPFANSISuiteVersion1);
    const auto* suite = ansi.get<PF_ANSICallbacksSuite1>();
    // The integer thrown here reaches the host as PF_Err_BAD_CALLBACK_PARAM through resultForHost.
    if (!suite->sprintf)
        throw static_cast<int>(A_Err_MISSING_SUITE);
    suite->sprintf(out_data->return_msg, "%s v%d.%d\r%s", effect.displayName, majorVersion(effect.version),
                   minorVersion(effect.version), effect.displayName);
    return PF_Err_NONE;
}

PF_Err globalSetupCommand(const EffectIdentity& effect, const EffectObjects& objects, PF_OutData* out_data) {
    if (!out_data)
        return PF_Err_BAD_CALLBACK_PARAM;
    // Written before anything that can fail.
    out_data->my_version = effect.version;
    out_data->out_flags = effect.outFlags;
    out_data->out_flags2 = effect.outFlags2;

    // The lock is taken before the guard, so the guard is destroyed first and any restore it still
    // does happens under the lock.
    RenderLock renderLock;
    CurrentContextGuard guard;
    ContextRegistry::createRoot();
    objects.makeMissing();
    guard.restore();
    return PF_Err_NONE;
}

PF_Err globalSetdownCommand(const EffectObjects& objects) {
    RenderLock renderLock;
    CurrentContextGuard guard;
    AEOpenGLContext* root = ContextRegistry::root();
    // The root is used only when it exists and can be made current; otherwise rootCurrent is false
    // and the steps below make no GL call.
    const bool rootCurrent = root && root->makeCurrent();
    // Without the root, no GL call may be made: it would reach whatever context is current instead.
    if (rootCurrent) {
        RenderTargetStack::instance().destroy();
    } else {
        RenderTargetStack::instance().forgetGLObjects();
    }
    objects.release(rootCurrent);
    // Contexts go last, after every object that could still delete names in them.
    ContextRegistry::destroyAll();
    guard.restore();
    return PF_Err_NONE;
}

PF_Err runHostCommand(const EffectCommands& effect, PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                      PF_ParamDef* params[], PF_LayerDef* output) noexcept {
    return resultForHost([&]() -> PF_Err {
        switch (cmd) {
        case PF_Cmd_ABOUT: return aboutCommand(effect.identity, in_data, out_data);
        case PF_Cmd_GLOBAL_SETUP: return globalSetupCommand(effect.identity, effect.objects, out_data);
        case PF_Cmd_GLOBAL_SETDOWN: return globalSetdownCommand(effect.objects);
        case PF_Cmd_PARAMS_SETUP: return effect.paramsSetup(in_data, out_data);
        case PF_Cmd_RENDER: return effect.render(in_data, params, output);
        default: return PF_Err_NONE;
        }
    });
}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
