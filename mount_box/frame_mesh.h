// The frame layer as a nine-slice border: corners at the frame image's own pixel size, edge bands and
// middle stretched or repeated, all as one triangle strip over the frame rectangle.
#pragma once

#include "mount_box/geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Brightloom::MountBox {

// Every value of 2 or less draws as Stretch, every other value but 3 and 4 as RepeatXY; the parameter
// gives only Stretch and RepeatXY.
enum class FrameScaleMode : std::int32_t {
    Stretch = 2,   // "Stretch XY"
    RepeatX = 3,   // tiles repeat across and stretch from top to bottom
    RepeatY = 4,   // tiles repeat from top to bottom and stretch across
    RepeatXY = 5,  // "Repeat XY"
};

// Floats per vertex: x, y, 1, u, v, 1 (u from the image's left edge, v from its bottom edge up).
inline constexpr int kFloatsPerVertex = 6;

// Limits of the repeated middle, so that the mesh stays small whatever the margins and the frame size:
// an axis never has more than kMaxTilesPerAxis tiles; the whole middle never has more than kMaxTiles tiles
// (see buildFrameMesh).
inline constexpr std::int64_t kMaxTilesPerAxis = 8192;
inline constexpr std::int64_t kMaxTiles = std::int64_t(1) << 18;

// What the frame pass may know of a strip besides its vertices.
struct FrameStrip {
    // No point of the canvas is covered twice: the pieces meet edge to edge and the joins have no area
    // (margins of 0 or more that leave an opening, and at least one tile of positive size each way).
    bool coversOnce = false;
    // The strip begins with the middle's vertices; drawn from here on, it draws the rest alone.
    std::size_t centreVertices = 0;
};

// Replaces `vertices` with the strip of the frame over `frameRect` (canvas pixels) for a frame image of
// `frameSize` pixels whose margins cut off its corners and bands. The margins are used in the image and on
// the canvas alike. Makes no GL call. A non-finite rectangle, size or margin gives an empty list.
//
// Repeated tiles follow the frame image's middle size, also below a canvas pixel, with these limits: a span
// that would need more than kMaxTilesPerAxis tiles gets tiles of span / kMaxTilesPerAxis; and when the two
// axes together would still need more than kMaxTiles tiles, both tile sizes are multiplied by the smallest
// whole factor that brings the count within it. Each widened tile still shows the whole middle. The last tile
// of a run may be short and then shows the left (top) part of the middle; the corners beside it still show the
// image's corners.
FrameStrip buildFrameMesh(const Rect& frameRect, const Size& frameSize, float marginTop, float marginBottom,
                          float marginLeft, float marginRight, FrameScaleMode frameScaleMode,
                          std::vector<float>& vertices);

}  // namespace Brightloom::MountBox
