// Who the effect is to the host, as its property list declares it (mount_box/pipl_description.cmake is the
// one source): display name, version and the capabilities it declares (none).
#pragma once

#include <host_api/effect_api.h>

#include <pipl_identity.h>

namespace Brightloom::MountBox {

inline constexpr const char* kDisplayName = Pipl::kDisplayName;
inline constexpr A_u_long kEffectVersion = Pipl::kEffectVersion;
// The about text shows version and sub-version, unpacked from the host's version packing.
inline constexpr int kMajorVersion = static_cast<int>((kEffectVersion >> 19) & 0x1fffu);
inline constexpr int kMinorVersion = static_cast<int>((kEffectVersion >> 15) & 0xfu);
static_assert(kEffectVersion == PF_VERSION(kMajorVersion, kMinorVersion, 0, PF_Stage_DEVELOP, 1),
              "the effect is version 1.0, development stage, build 1");

inline constexpr PF_OutFlags kOutFlags = Pipl::kOutFlags;
inline constexpr PF_OutFlags2 kOutFlags2 = Pipl::kOutFlags2;

}  // namespace Brightloom::MountBox
