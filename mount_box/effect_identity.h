// Who the effect is to the host, as its property list declares it (mount_box/pipl_description.cmake is the
// one source): display name, version and the capabilities it declares (none).
#pragma once

#include "gl_core/effect_commands.h"

#include <host_api/effect_api.h>

#include <pipl_identity.h>

namespace Brightloom::MountBox {

inline constexpr EffectIdentity kIdentity{Pipl::kDisplayName, Pipl::kEffectVersion, Pipl::kOutFlags, Pipl::kOutFlags2};
static_assert(Pipl::kEffectVersion == PF_VERSION(1, 0, 0, PF_Stage_DEVELOP, 1),
              "the effect is version 1.0, development stage, build 1");

}  // namespace Brightloom::MountBox
