/*
 * Turns the host's parameter records into the TransitionParameters of one render. Each read goes
 * through readParam, which checks a record out at the render's time and hands it to a conversion
 * only when its type is accepted. CheckedOutParam's destructor then checks the record in again,
 * also when the conversion throws. A failed read leaves its field as it was, so ReadParams keeps
 * the values already held for anything the host does not supply; only the target texture is reset
 * first. The target layer becomes a new GL texture, which the caller deletes.
 */
#include "glide_pack/read_params.h"

#include "gl_core/world_transfer.h"
#include "glide_pack/param_indices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace Brightloom::GlidePack {

namespace {

// Angles, points and fixed sliders arrive as 16.16, so 90 degrees is stored as 5898240 and divides
// to 90.0.
constexpr double kFixedOne = 65536.0;  // 1.0 in the host's 16.16 fixed point

// A checked-out record, checked in again on every way out (the layer's upload may throw).
class CheckedOutParam {
public:
    // The record starts zeroed, and the destructor checks it in only after a checkout that
    // succeeded.
    explicit CheckedOutParam(PF_InData* in_data) : in_data(in_data) { std::memset(&def, 0, sizeof def); }
    ~CheckedOutParam() {
        if (checkedOut && in_data->inter.checkin_param) {
            in_data->inter.checkin_param(in_data->effect_ref, &def);
        }
    }
    CheckedOutParam(const CheckedOutParam&) = delete;
    CheckedOutParam& operator=(const CheckedOutParam&) = delete;

    // Reads the value at the render's current time, step and scale. Returns false without in_data
    // or a checkout callback, or when the host reports an error.
    bool checkOut(PF_ParamIndex index) {
        if (!in_data || !in_data->inter.checkout_param)
            return false;
        checkedOut = in_data->inter.checkout_param(in_data->effect_ref, index, in_data->current_time,
                                                   in_data->time_step, in_data->time_scale, &def) == PF_Err_NONE;
        return checkedOut;
    }
    // Guards each conversion against reading the wrong member of the def.u union.
    bool hasType(std::initializer_list<PF_ParamType> accepted) const {
        for (PF_ParamType type : accepted) {
            if (def.param_type == type)
                return true;
        }
        return false;
    }

    PF_ParamDef def;

private:
    PF_InData* in_data;
    bool checkedOut = false;
};

// Checks the parameter out and hands its record to `convert` when the type is one of `accepted`.
template <typename Convert>
bool readParam(PF_InData* in_data, PF_ParamIndex index, std::initializer_list<PF_ParamType> accepted, Convert convert) {
    // param lives until after convert returns, so the record stays checked out while convert reads
    // it, including during the layer upload.
    CheckedOutParam param(in_data);
    if (!param.checkOut(index) || !param.hasType(accepted))
        return false;
    convert(param.def);
    return true;
}

}  // namespace

bool readAngleParam(PF_InData* in_data, PF_ParamIndex index, double& degrees) {
    return readParam(in_data, index, {PF_Param_ANGLE},
                     [&](const PF_ParamDef& def) { degrees = def.u.ad.value / kFixedOne; });
}

bool readCheckboxParam(PF_InData* in_data, PF_ParamIndex index, bool& on) {
    // Any nonzero value counts as on.
    return readParam(in_data, index, {PF_Param_CHECKBOX}, [&](const PF_ParamDef& def) { on = def.u.bd.value != 0; });
}

bool readColorParam(PF_InData* in_data, PF_ParamIndex index, Vec4& colour) {
    return readParam(in_data, index, {PF_Param_COLOR}, [&](const PF_ParamDef& def) {
        const PF_Pixel& pixel = def.u.cd.value;
        // Each 0..255 channel becomes 0..1; the default tint's blue of 100 gives about 0.392.
        colour.set(pixel.red / 255.0, pixel.green / 255.0, pixel.blue / 255.0, pixel.alpha / 255.0);
    });
}

bool readSliderParam(PF_InData* in_data, PF_ParamIndex index, double& value) {
    return readParam(in_data, index, {PF_Param_SLIDER, PF_Param_FIX_SLIDER, PF_Param_FLOAT_SLIDER},
                     [&](const PF_ParamDef& def) {
                         switch (def.param_type) {
                         case PF_Param_SLIDER: value = def.u.sd.value; break;
                         // For example, -98304 (-1.5) gives -2 and 180224 (2.75) gives 2.
                         case PF_Param_FIX_SLIDER:
                             // The largest whole number not above the fixed-point value.
                             value = std::floor(def.u.fd.value / kFixedOne);
                             break;
                         default: value = def.u.fs_d.value; break;
                         }
                     });
}

bool readPercentParam(PF_InData* in_data, PF_ParamIndex index, double& fraction) {
    // Accepts any slider kind and scales from per cent: 37 becomes 0.37 and -400 becomes -4.0. The
    // value is left untouched when the read fails.
    const bool read = readSliderParam(in_data, index, fraction);
    if (read)
        fraction /= 100.0;
    return read;
}

bool readPopupParam(PF_InData* in_data, PF_ParamIndex index, std::int32_t& choice) {
    // Host choice 1 becomes 0, so Ping Pong maps to kPingPong and Layer Mode's third choice maps
    // to kLayerModeMirror.
    return readParam(in_data, index, {PF_Param_POPUP}, [&](const PF_ParamDef& def) {
        // In 64 bits: the lowest value a host can store has no 32-bit predecessor and stays the lowest
        // choice, below every real one as it was.
        const std::int64_t fromZero = static_cast<std::int64_t>(def.u.pd.value) - 1;
        choice = static_cast<std::int32_t>(std::max<std::int64_t>(fromZero, std::numeric_limits<std::int32_t>::min()));
    });
}

bool readPointParam(PF_InData* in_data, PF_ParamIndex index, Vec2& point) {
    return readParam(in_data, index, {PF_Param_POINT}, [&](const PF_ParamDef& def) {
        // 960.5 is stored as 62947328 and comes back exactly, since dividing by 65536 is exact in
        // a double.
        point.set(def.u.td.x_value / kFixedOne, def.u.td.y_value / kFixedOne);
    });
}

bool readLayerParam(PF_InData* in_data, PF_ParamIndex index, gl::GLuint& texture) {
    return readParam(in_data, index, {PF_Param_LAYER}, [&](PF_ParamDef& def) {
        // A layer record with no data gives texture 0, and nothing is uploaded.
        if (!def.u.ld.data) {
            texture = 0;
            return;
        }
        // The upload requires these outputs; this read keeps only the texture.
        std::uint64_t bytesPerPixel = 0;
        gl::GLenum pixelType{};
        float multiplier = 0.0f;
        // If this throws (516 or GLOutOfMemory), CheckedOutParam still checks the record in. The
        // throw then leaves ReadParams with every later field unread.
        texture = uploadWorldTexture(WorldFormat::argb, &def.u.ld, in_data, bytesPerPixel, pixelType, multiplier);
    });
}

void ReadParams(TransitionParameters& values, PF_InData* in_data) {
    // Reset so that an absent or failed target read yields 0 rather than an earlier render's
    // texture.
    values.targetTexture = 0;
    readLayerParam(in_data, kParamTargetLayer, values.targetTexture);
    readPopupParam(in_data, kParamLayerMode, values.layerMode);
    readPercentParam(in_data, kParamProgress, values.progress);
    readPointParam(in_data, kParamCenter, values.center);
    readPercentParam(in_data, kParamOffsetX, values.offsetX);
    readPercentParam(in_data, kParamOffsetY, values.offsetY);
    readPopupParam(in_data, kParamOffsetMode, values.offsetMode);
    readPercentParam(in_data, kParamScaleX, values.scaleX);
    readPercentParam(in_data, kParamScaleY, values.scaleY);
    readPopupParam(in_data, kParamScaleMode, values.scaleMode);
    readAngleParam(in_data, kParamRotation, values.rotation);
    readPopupParam(in_data, kParamRotationMode, values.rotationMode);
    readPercentParam(in_data, kParamDistortionScale, values.distortionScale);
    readPercentParam(in_data, kParamChromaticAberrationScale, values.chromaticScale);
    readPopupParam(in_data, kParamDistortionMode, values.distortionMode);
    // In pixels of the frame being rendered: scaled down with a downsampled render.
    double wigglePosition = 0.0;
    if (readSliderParam(in_data, kParamWigglePosition, wigglePosition)) {
        // With a den of 2, a Wiggle Position of 300 becomes 150; a den of 0 is treated as 1
        // instead of dividing by zero.
        const A_u_long denominator = in_data->downsample_x.den;
        values.wigglePosition = wigglePosition / (denominator == 0 ? 1.0 : static_cast<double>(denominator));
    }
    readAngleParam(in_data, kParamWiggleRotation, values.wiggleRotation);
    readPercentParam(in_data, kParamWiggleScale, values.wiggleScale);
    // Read as a plain slider, not a per cent, so a frequency of 3 stays 3.
    readSliderParam(in_data, kParamWiggleFrequency, values.wiggleFrequency);
    readCheckboxParam(in_data, kParamUniformWiggle, values.uniformWiggle);
    readColorParam(in_data, kParamTintColor, values.tintColor);
    readPercentParam(in_data, kParamTintStrength, values.tintStrength);
    readPercentParam(in_data, kParamHue, values.hue);
    readPercentParam(in_data, kParamSaturation, values.saturation);
    readPercentParam(in_data, kParamBrightness, values.brightness);
    readPercentParam(in_data, kParamContrast, values.contrast);
}

}  // namespace Brightloom::GlidePack
