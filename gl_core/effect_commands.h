// The commands that every effect answers alike: the about text, global setup and setdown of the GL core's
// contexts and objects, the frame of parameter setup, and the entry point's hand-over of each host command.
// An effect gives its identity, the two hooks for the process-wide objects it keeps beside the GL core's
// (its renderer, gl_core/effect_objects.h) and the two commands that are its own: parameter setup (which
// hands its table of declarations to paramsSetupCommand) and render.
#pragma once

#include "gl_core/effect_objects.h"
#include "gl_core/namespace.h"

#include <host_api/effect_api.h>

#include <cstddef>
#include <cstring>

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

// Parameter setup: num_params first (the effect's own layer and one per declaration), then each declaration
// in order, added through the host's callback from a definition cleared to zero bytes that carries its
// identifier, kind and name (none when null) and what `fillValues` writes for its kind. The first error of
// the host ends the setup with that error. A declaration has `index`, `type` and `name`.
template <typename Declaration, std::size_t count>
PF_Err paramsSetupCommand(PF_InData* in_data, PF_OutData* out_data, const Declaration (&declarations)[count],
                          void (*fillValues)(const Declaration& declaration, PF_ParamDef& def)) {
    if (!in_data || !out_data)
        return PF_Err_BAD_CALLBACK_PARAM;
    out_data->num_params = static_cast<A_long>(count + 1);
    if (!in_data->inter.add_param || !in_data->utils || !in_data->utils->ansi.strcpy)
        return PF_Err_INVALID_CALLBACK;

    for (const Declaration& declaration : declarations) {
        PF_ParamDef def;
        std::memset(&def, 0, sizeof def);
        def.uu.id = declaration.index;
        def.param_type = declaration.type;
        if (declaration.name)
            PF_STRCPY(def.name, declaration.name);
        fillValues(declaration, def);
        const PF_Err err = PF_ADD_PARAM(in_data, -1, &def);
        if (err != PF_Err_NONE)
            return err;
    }
    return PF_Err_NONE;
}

// What EntryPointFunc does: runs the command (any command not named above does nothing and returns
// PF_Err_NONE) and turns whatever it throws into a host error code.
PF_Err runHostCommand(const EffectCommands& effect, PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                      PF_ParamDef* params[], PF_LayerDef* output) noexcept;

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
