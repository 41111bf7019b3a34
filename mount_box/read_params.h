// Reads the parameters other than the layers, for the frame being rendered, into the renderer's values.
#pragma once

#include "mount_box/composite_renderer.h"

#include <host_api/effect_api.h>

namespace Brightloom::MountBox {

// Checks out, converts and checks in, in this order: "Frame Scale Type", "Content Scale Type", "Content
// Order", the four margins and the four insets. Margins and insets are divided by the horizontal
// downsample denominator (0 taken as 1); the Bottom and Right margins are rounded up.
//
// Every parameter is checked in, and every field written (or, for the two popups that keep it on an
// unknown choice, kept), whatever fails. After the first failing check-out or check-in no further
// parameter is checked out, and the remaining fields are converted from a cleared record. Returns that
// first failure, else PF_Err_NONE. Needs the host's check-out and check-in callbacks.
PF_Err ReadParams(PF_InData* in_data, CompositeParameters& values);

}  // namespace Brightloom::MountBox
