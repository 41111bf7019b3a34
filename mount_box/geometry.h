// Plain value types of the effect's geometry, in canvas pixels (origin at the top-left pixel, y growing
// toward later rows).
#pragma once

namespace Brightloom::MountBox {

struct Size {
    double width = 0.0;
    double height = 0.0;
};

// (x, y) is the top-left corner.
struct Rect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// A layer without pixels (none chosen, an empty one, or one the host could not hand over).
inline bool hasArea(const Size& size) { return size.width > 0.0 && size.height > 0.0; }

}  // namespace Brightloom::MountBox
