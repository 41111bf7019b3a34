// Where the content layer goes: the canvas less the margins and the insets, filled by the content as
// "Aspect Fill", "Aspect Fit" or "Stretch", and the rectangle the frame is drawn into around it.
#pragma once

#include "mount_box/geometry.h"

#include <array>
#include <cstdint>

namespace Brightloom::MountBox {

enum class ContentScaleMode : std::int32_t {
    AspectFill = 0,  // covers the area; the centred part that fits is shown
    AspectFit = 1,   // the whole content, centred in the area
    Stretch = 2,     // the whole content over the whole area
};

// Widths in canvas pixels on each side.
struct Edges {
    float top = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
};

// The canvas less the margins and the insets. Its size may be negative; nothing clamps it.
Rect contentArea(const Size& canvas, const Edges& margins, const Edges& insets);

// The frame's rectangle: the whole canvas, except with Aspect Fit, where it shrinks around the fitted
// content so that its opening (less margins and insets) is the content. A content without pixels (size
// 0) fits nothing: the frame then covers the whole canvas, as with the other modes.
Rect frameRectangle(const Size& canvas, const Size& content, const Edges& margins, const Edges& insets,
                    ContentScaleMode mode);

// The content quad as a strip of four vertices (top left, top right, bottom left, bottom right), six
// floats each: x, y, 1, u, v, 1. The top edge (v = 1) shows the layer's first row.
using ContentQuad = std::array<float, 24>;

// Needs a content with pixels.
ContentQuad contentQuad(const Rect& area, const Size& content, ContentScaleMode mode);

}  // namespace Brightloom::MountBox
