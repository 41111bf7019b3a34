// The transition pass's fragment shader; its vertex shader is the full-screen quad's, the copy pass's. For
// every output pixel each layer is found through its inverse transform (in units of the output size),
// sampled with lens distortion, chromatic aberration and the edge mode, given the colour treatment, and the
// two are mixed by progress; the result is written premultiplied.
// The textures hold the host's bytes alpha, red, green, blue in their r, g, b, a channels.
#pragma once

namespace Brightloom::GlidePack {

// Each fragment's pixel position goes through transform0 or transform1 and is divided by viewPort,
// so 0..1 spans a layer. In Normal a layer counts only where both floors are 0, and a factor of 0
// or 1 skips the layer it weighs 0. In uvMode the flip, mod(grid, type), is always 0 for Repeat
// (type 1), which only takes fract. For Mirror, u = -0.25 gives grid -1, fract 0.75 and mod(-1, 2)
// = 1, so it reads 0.25. Lens distortion at a corner (r2 = 0.5) with k = -0.4 scales the offset
// from the middle by 0.8.
inline constexpr const char* transitionFragmentShaderSource = R"(#version 330
in vec2 uv;  // unused: positions come from gl_FragCoord
out vec4 colourOut;

uniform vec2 viewPort;
uniform sampler2D videoTexture0;
uniform sampler2D videoTexture1;
uniform float factor;
uniform mat3 transform0;
uniform mat3 transform1;
uniform float lensDistortion0;
uniform float lensDistortion1;
uniform float chromaticAberration;
uniform vec4 tintColor;
uniform float tint;
uniform float hueAdjust;
uniform float saturation;
uniform float brightness;
uniform float contrast;
uniform int layerMode;  // 0 Normal, 1 Repeat, 2 Mirror
uniform float multiplier16bit;

const vec4 kRGBToYPrime = vec4(0.299, 0.587, 0.114, 0.0);
const vec4 kRGBToI = vec4(0.595716, -0.274453, -0.321263, 0.0);
const vec4 kRGBToQ = vec4(0.211456, -0.522591, 0.31135, 0.0);
const vec4 kYIQToR = vec4(1.0, 0.9563, 0.6210, 0.0);
const vec4 kYIQToG = vec4(1.0, -0.2721, -0.6474, 0.0);
const vec4 kYIQToB = vec4(1.0, -1.1070, 1.7046, 0.0);
const mediump vec3 luminanceWeighting = vec3(0.2125, 0.7154, 0.0721);

// The host's (alpha, red, green, blue) as (red, green, blue, alpha).
vec4 swapChannel(vec4 color) {
    return vec4(color.g, color.b, color.a, color.r);
}

vec4 colorProcess(vec4 color);
vec4 sampleColor(sampler2D tex, vec2 uv0, float lensDistortion);

void main() {
    vec2 pos = gl_FragCoord.xy;
    vec2 uv0 = (transform0 * vec3(pos, 1.0)).xy / viewPort;
    vec2 uv1 = (transform1 * vec3(pos, 1.0)).xy / viewPort;
    // Normal: a layer adds nothing outside its own square. A layer that the mix weighs 0 is not read
    // either: its finite colour would be multiplied by 0.
    bool normal = layerMode == 0;
    vec4 startColor = vec4(0.0);
    vec4 endColor = vec4(0.0);
    if (factor != 1.0 && (!normal || abs(floor(uv0.x)) + abs(floor(uv0.y)) <= 0.0001)) {
        startColor = colorProcess(sampleColor(videoTexture0, uv0, lensDistortion0));
    }
    if (factor != 0.0 && (!normal || abs(floor(uv1.x)) + abs(floor(uv1.y)) <= 0.0001)) {
        endColor = colorProcess(sampleColor(videoTexture1, uv1, lensDistortion1));
    }
    vec4 mixed = mix(startColor, endColor, factor);
    colourOut = vec4(mixed.rgb * mixed.a, mixed.a) * multiplier16bit;
}

// Normal keeps the coordinates (the texture's edge texels repeat outside); Repeat takes the fractional
// part; Mirror flips every odd cell, negative ones included.
vec2 uvMode(vec2 uv0, int type) {
    if (type == 0) {
        return uv0;
    }
    vec2 grid = floor(uv0);
    vec2 outUV = abs(fract(uv0));
    vec2 flip = mod(grid, float(type));
    return vec2(mix(outUV.x, 1.0 - outUV.x, flip.x), mix(outUV.y, 1.0 - outUV.y, flip.y));
}

// A radial scale about the middle of the layer: a negative k draws the samples toward the middle.
vec2 computeLensDistortion(vec2 uv0, float k) {
    vec2 t = uv0 - 0.5;
    float r2 = t.x * t.x + t.y * t.y;
    float f = 1.0 + r2 * k;
    return f * t + 0.5;
}

// Red and blue are read at the distortion shifted by the aberration either way, green and alpha at the
// distortion itself; without aberration all four come from one read.
vec4 sampleColor(sampler2D tex, vec2 uv0, float lensDistortion) {
    if (chromaticAberration == 0.0) {
        return swapChannel(texture(tex, uvMode(computeLensDistortion(uv0, lensDistortion), layerMode)));
    }
    vec2 uvR = uvMode(computeLensDistortion(uv0, lensDistortion + chromaticAberration), layerMode);
    vec2 uvG = uvMode(computeLensDistortion(uv0, lensDistortion), layerMode);
    vec2 uvB = uvMode(computeLensDistortion(uv0, lensDistortion - chromaticAberration), layerMode);
    float r = swapChannel(texture(tex, uvR)).r;
    vec2 ga = swapChannel(texture(tex, uvG)).ga;
    float b = swapChannel(texture(tex, uvB)).b;
    return vec4(r, ga.x, b, ga.y);
}

// Tint toward the luminance, hue turn in YIQ, saturation, brightness, contrast; alpha is kept.
vec4 colorProcess(vec4 color) {
    float luminance = dot(color.rgb, luminanceWeighting);
    color.rgb = mix(color.rgb, tintColor.rgb * luminance, tint);

    float YPrime = dot(color, kRGBToYPrime);
    float I = dot(color, kRGBToI);
    float Q = dot(color, kRGBToQ);
    // The chroma vector (I, Q) turned by -hueAdjust. Turned directly rather than through atan(Q, I), which
    // has no defined value for grey, where I and Q are both 0.
    float turnCos = cos(hueAdjust);
    float turnSin = sin(hueAdjust);
    vec4 yIQ = vec4(YPrime, I * turnCos + Q * turnSin, Q * turnCos - I * turnSin, 0.0);
    color.r = dot(yIQ, kYIQToR);
    color.g = dot(yIQ, kYIQToG);
    color.b = dot(yIQ, kYIQToB);

    vec3 greyScaleColor = vec3(luminance);
    color.rgb = mix(greyScaleColor, color.rgb, saturation);
    color.rgb += vec3(brightness);
    color.rgb = (color.rgb - 0.5) * contrast + 0.5;
    return color;
}
)";

}  // namespace Brightloom::GlidePack
