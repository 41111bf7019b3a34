// The copy pass's shaders: straight colour out of premultiplied colour, alpha moved to the first
// channel so that the bytes read back as RGBA are the host's A, R, G, B.
#pragma once

#include "gl_core/namespace.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

inline constexpr const char* copyVertexShaderSource = R"(#version 330
in vec3 position;
in vec2 input_uv;
out vec2 uv;

void main() {
    uv = input_uv;
    gl_Position = vec4(position, 1.0);
}
)";

inline constexpr const char* copyFragmentShaderSource = R"(#version 330
in vec2 uv;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;

void main() {
    colourOut = texture(videoTexture, uv);
    if (colourOut.a == 0) {
        colourOut = vec4(0);
    } else {
        colourOut = vec4(colourOut.a, colourOut.r / colourOut.a, colourOut.g / colourOut.a,
                         colourOut.b / colourOut.a);
    }
    colourOut = colourOut / multiplier16bit;
}
)";

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
