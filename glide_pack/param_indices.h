// Places of the effect's parameters in the host's parameter array; each is also the parameter's id.
// Index 0 is the effect's own layer, supplied by the host.
#pragma once

#include <cstdint>

namespace Brightloom::GlidePack {

enum ParamIndex : std::int32_t {
    kParamInput = 0,
    kParamTargetLayer = 1,
    kParamLayerMode = 2,
    kParamProgress = 3,
    kParamTransformGroupStart = 4,
    kParamCenter = 5,
    kParamOffsetX = 6,
    kParamOffsetY = 7,
    kParamOffsetMode = 8,
    kParamScaleX = 9,
    kParamScaleY = 10,
    kParamScaleMode = 11,
    kParamRotation = 12,
    kParamRotationMode = 13,
    kParamTransformGroupEnd = 14,
    kParamWiggleGroupStart = 15,
    kParamWigglePosition = 16,
    kParamWiggleRotation = 17,
    kParamWiggleScale = 18,
    kParamWiggleFrequency = 19,
    kParamUniformWiggle = 20,
    kParamWiggleGroupEnd = 21,
    kParamLensGroupStart = 22,
    kParamDistortionScale = 23,
    kParamChromaticAberrationScale = 24,
    kParamDistortionMode = 25,
    kParamLensGroupEnd = 26,
    kParamColorGroupStart = 27,
    kParamTintColor = 28,
    kParamTintStrength = 29,
    kParamHue = 30,
    kParamSaturation = 31,
    kParamBrightness = 32,
    kParamContrast = 33,
    kParamColorGroupEnd = 34,
    kParamCount = 35,  // the declared thirty-four and the effect's own layer
};

// Choices of the popups, counted from 0 as the renderer keeps them (the host counts from 1).
enum LayerMode : std::int32_t { kLayerModeNormal = 0, kLayerModeRepeat = 1, kLayerModeMirror = 2 };
// Offset, scale, rotation and distortion: out and back over the transition, or toward the end.
enum ProgressMode : std::int32_t { kPingPong = 0, kStaticEnd = 1 };

}  // namespace Brightloom::GlidePack
