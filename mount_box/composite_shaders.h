// The composite program of both passes (frame and content): canvas pixels to clip space through the
// projection, host pixels (alpha, red, green, blue in the texture's r, g, b, a) to premultiplied RGBA.
#pragma once

namespace Brightloom::MountBox {

inline constexpr const char* compositeVertexShaderSource = R"(#version 330
in vec3 position;
in vec3 input_uv;
uniform vec2 viewPort;
uniform mat4 uxform;
out vec2 uv;

void main() {
    vec2 vertex = position.xy + vec2(-viewPort.x * 0.5, -viewPort.y * 0.5);
    uv = input_uv.xy;
    gl_Position = uxform * vec4(vertex.x, vertex.y, 0.0, 1.0);
}
)";

inline constexpr const char* compositeFragmentShaderSource = R"(#version 330
in vec2 uv;
uniform sampler2D tex;
uniform float multiplier16bit;
out vec4 colourOut;

void main() {
    colourOut = texture(tex, vec2(uv.x, 1.0 - uv.y));
    colourOut = vec4(colourOut.g, colourOut.b, colourOut.a, colourOut.r);
    colourOut = colourOut * multiplier16bit;
    colourOut = vec4(colourOut.a * colourOut.r, colourOut.a * colourOut.g, colourOut.a * colourOut.b, colourOut.a);
}
)";

}  // namespace Brightloom::MountBox
