// Reads the parameters of the frame being rendered into the render's copy of the renderer's values, and
// uploads the target layer into a texture of its own. Each typed reader checks one parameter out at in_data's
// time, converts it when its type is the reader's, checks it in again and says whether it wrote its
// destination; a failed check-out or another type leaves the destination as it was.
#pragma once

#include "glide_pack/transition_renderer.h"
#include "glide_pack/vec2.h"
#include "glide_pack/vec4.h"

#include <host_api/effect_api.h>

#include <cstdint>

#include <glbinding/gl/types.h>

namespace Brightloom::GlidePack {

bool readAngleParam(PF_InData* in_data, PF_ParamIndex index, double& degrees);
bool readCheckboxParam(PF_InData* in_data, PF_ParamIndex index, bool& on);
// Red, green, blue, alpha in 0..1.
bool readColorParam(PF_InData* in_data, PF_ParamIndex index, Vec4& colour);
// Integer, fixed-point (its whole part) and float sliders.
bool readSliderParam(PF_InData* in_data, PF_ParamIndex index, double& value);
// As readSliderParam, divided by 100.
bool readPercentParam(PF_InData* in_data, PF_ParamIndex index, double& fraction);
// The choice counted from 0: the host's value less one, for any value it stores (INT_MIN stays INT_MIN).
bool readPopupParam(PF_InData* in_data, PF_ParamIndex index, std::int32_t& choice);
// The point in pixels.
bool readPointParam(PF_InData* in_data, PF_ParamIndex index, Vec2& point);
// A new texture of the layer's pixels (the caller deletes it), uploaded while the layer is checked out; 0
// when the layer holds no pixels. A world whose pixels cannot be read throws the upload's integer, after the
// check-in.
bool readLayerParam(PF_InData* in_data, PF_ParamIndex index, gl::GLuint& texture);

// Every parameter into `values` (the render's copy; the renderer takes it after the reads), whatever each read
// reports; a value that cannot be read keeps what `values` held. The target layer is uploaded into a new
// texture in targetTexture, which the caller deletes; the field is cleared first, so that a failed check-out
// leaves texture 0 rather than a name an earlier render deleted. Needs the render's GL context current.
void ReadParams(TransitionParameters& values, PF_InData* in_data);

}  // namespace Brightloom::GlidePack
