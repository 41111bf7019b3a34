// Who the effect is to the host: names, version and the capabilities it declares (none).
#pragma once

#include <host_api/effect_api.h>

namespace Brightloom::MountBox {

inline constexpr char kDisplayName[] = "BL Mount Box";
inline constexpr char kMatchName[] = "BL_Mount_Box";  // the host stores projects under it: never change it
inline constexpr char kCategory[] = "BL";

inline constexpr int kMajorVersion = 1;
inline constexpr int kMinorVersion = 0;
inline constexpr A_u_long kEffectVersion = PF_VERSION(kMajorVersion, kMinorVersion, 0, PF_Stage_DEVELOP, 1);
static_assert(kEffectVersion == 0x80001, "the PiPL's effect version must agree");

// No deep colour, no smart render, no threaded rendering, no interaction events.
inline constexpr PF_OutFlags kOutFlags = 0;
inline constexpr PF_OutFlags2 kOutFlags2 = 0;

}  // namespace Brightloom::MountBox
