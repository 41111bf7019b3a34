/*
 * Places content and frame on the canvas in double precision: the opening inside margins and
 * insets is what both the frame's rectangle, under Aspect Fit, and the content's vertex strip fit
 * the content into.
 */
#include "mount_box/content_fit.h"

#include <algorithm>

namespace Brightloom::MountBox {

namespace {

// Aspect Fit's scale: the content as large as fits the area whole.
double fitScale(const Rect& area, const Size& content) {
    // frameRectangle checks hasArea before calling. Area 100 x 50, content 200 x 200: min(0.25,
    // 0.5) = 0.25, a 50 x 50 fit.
    return std::min(area.height / content.height, area.width / content.width);
}

}  // namespace

Rect contentArea(const Size& canvas, const Edges& margins, const Edges& insets) {
    const double marginTop = margins.top, marginBottom = margins.bottom;
    const double marginLeft = margins.left, marginRight = margins.right;
    const double insetTop = insets.top, insetBottom = insets.bottom;
    const double insetLeft = insets.left, insetRight = insets.right;
    // Nothing is clamped: margins and insets wider than the canvas give a negative width. Canvas
    // 1920 x 1080, margins 16, no inset: {16, 16, 1888, 1048}.
    return {marginLeft + insetLeft, marginTop + insetTop,
            canvas.width - insetLeft - marginLeft - insetRight - marginRight,
            canvas.height - insetTop - marginTop - insetBottom - marginBottom};
}

Rect frameRectangle(const Size& canvas, const Size& content, const Edges& margins, const Edges& insets,
                    ContentScaleMode mode) {
    if (mode != ContentScaleMode::AspectFit || !hasArea(content))
        return {0.0, 0.0, canvas.width, canvas.height};
    const Rect area = contentArea(canvas, margins, insets);
    const double s = fitScale(area, content);
    const double fittedWidth = content.width * s, fittedHeight = content.height * s;
    // Canvas 200 x 100, margins 10, content 100 x 100: area {10, 10, 180, 80}, scale 0.8, fitted
    // 80 x 80, frame {50, 0, 100, 100}, 10 pixels beyond the content each side.
    const double aroundX = double(margins.left) + double(insets.left) + double(insets.right) + double(margins.right);
    const double aroundY = double(margins.top) + double(insets.top) + double(insets.bottom) + double(margins.bottom);
    // The fitted content's left edge, less what lies between the frame's edge and the content.
    return {area.x + (area.width - fittedWidth) / 2.0 - area.x, area.y + (area.height - fittedHeight) / 2.0 - area.y,
            aroundX + fittedWidth, aroundY + fittedHeight};
}

ContentQuad contentQuad(const Rect& area, const Size& content, ContentScaleMode mode) {
    double left = area.x, top = area.y, right = area.x + area.width, bottom = area.y + area.height;
    double uLeft = 0.0, uRight = 1.0, vTop = 1.0, vBottom = 0.0;
    if (mode == ContentScaleMode::AspectFit) {
        const double s = fitScale(area, content);
        left = area.x + (area.width - content.width * s) / 2.0;
        top = area.y + (area.height - content.height * s) / 2.0;
        right = left + content.width * s;
        bottom = top + content.height * s;
    } else if (mode == ContentScaleMode::AspectFill) {
        const double s = std::max(area.width / content.width, area.height / content.height);
        // Aspect Fill keeps the whole quad and crops texture coordinates: area 100 x 50, content
        // 100 x 100 gives scale 1, du 0, dv 0.25, so v runs 0.25 to 0.75.
        const double du = (1.0 - area.width / (content.width * s)) / 2.0;
        const double dv = (1.0 - area.height / (content.height * s)) / 2.0;
        uLeft = du;
        uRight = 1.0 - du;
        vTop = 1.0 - dv;
        vBottom = dv;
    }
    const auto f = [](double value) { return static_cast<float>(value); };
    // Six floats per vertex, in strip order top-left, top-right, bottom-left, bottom-right;
    // within() reads left, right, top and bottom at indices 0, 6, 1 and 13.
    return {f(left),  f(top),    1.0f, f(uLeft),  f(vTop),    1.0f,  //
            f(right), f(top),    1.0f, f(uRight), f(vTop),    1.0f,  //
            f(left),  f(bottom), 1.0f, f(uLeft),  f(vBottom), 1.0f,  //
            f(right), f(bottom), 1.0f, f(uRight), f(vBottom), 1.0f};
}

}  // namespace Brightloom::MountBox
