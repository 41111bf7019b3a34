#include "mount_box/frame_mesh.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

namespace Brightloom::MountBox {

namespace {

// The middle that a repeat axis falls back to when it has no room for a tile: the single-precision
// 0.0001, widened.
constexpr double kFallbackMiddle = static_cast<double>(0.0001f);

FrameScaleMode normalised(FrameScaleMode mode) {
    const auto value = static_cast<std::int32_t>(mode);
    if (value <= static_cast<std::int32_t>(FrameScaleMode::Stretch))
        return FrameScaleMode::Stretch;
    if (mode == FrameScaleMode::RepeatX || mode == FrameScaleMode::RepeatY)
        return mode;
    return FrameScaleMode::RepeatXY;
}

// A count within a thousandth above a whole number becomes that number; a negative count with a fraction
// becomes its truncation toward zero. Compared in single precision, as the counts are stored.
float snapped(float count) {
    const float whole = std::trunc(count);
    return count - whole < 0.001f ? whole : count;
}

// Grid lines along an axis: the ceiling of the count, none for a count of 0 or less.
std::int64_t gridLines(float count) { return count > 0.0f ? static_cast<std::int64_t>(std::ceil(count)) : 0; }

// Tiles along an axis: the whole k >= 0 with k < count - 1.
std::int64_t tileCount(float count) { return count > 1.0f ? gridLines(count) - 1 : 0; }

// The size a repeated tile takes on the canvas: the middle's own size, but never so small that `span` needs
// more than kMaxTilesPerAxis tiles. A middle of 0 or less (margins wider than the image) gives no tiles to
// limit and is kept.
double limitedTile(double middle, double span, std::int64_t widening) {
    if (!(middle > 0.0))
        return middle;
    return std::max(middle, span / static_cast<double>(kMaxTilesPerAxis)) * static_cast<double>(widening);
}

// Counts (grid lines needed, with fractions) and tile sizes of the tiled form.
struct Tiling {
    float across = 2.0f;  // C
    float down = 2.0f;    // D
    double tileWidth = 0.0;
    double tileHeight = 0.0;

    std::int64_t tiles() const { return tileCount(across) * tileCount(down); }
};

Tiling tiling(FrameScaleMode mode, double spanX, double spanY, double middleWidth, double middleHeight,
              std::int64_t widening) {
    Tiling result;
    result.tileWidth = limitedTile(middleWidth, spanX, widening);
    result.tileHeight = limitedTile(middleHeight, spanY, widening);
    result.across = snapped(static_cast<float>(result.tileWidth > 0.0 ? spanX / result.tileWidth + 1.0 : 2.0));
    result.down = snapped(static_cast<float>(result.tileHeight > 0.0 ? spanY / result.tileHeight + 1.0 : 2.0));

    const auto fallBackAcross = [&] {
        result.across = 2.0f;
        result.tileWidth = kFallbackMiddle;
    };
    const auto fallBackDown = [&] {
        result.down = 2.0f;
        result.tileHeight = kFallbackMiddle;
    };
    switch (mode) {
    case FrameScaleMode::RepeatX:
        result.down = 2.0f;
        if (result.across <= 1.0f)
            fallBackAcross();
        break;
    case FrameScaleMode::RepeatY:
        result.across = 2.0f;
        if (result.down <= 1.0f)
            fallBackDown();
        break;
    default:
        // An axis without a single grid line while the other has tiles would leave the bands without
        // the grid points they run along.
        if (result.across <= 0.0f && result.down > 1.0f)
            fallBackAcross();
        if (result.down <= 0.0f && result.across > 1.0f)
            fallBackDown();
        break;
    }
    return result;
}

// The tiled form's counts, widened by the smallest whole factor that keeps the middle within kMaxTiles.
// Each axis has at most kMaxTilesPerAxis tiles, so the factor never exceeds kMaxTilesPerAxis.
Tiling limitedTiling(FrameScaleMode mode, double spanX, double spanY, double middleWidth, double middleHeight) {
    for (std::int64_t widening = 1;; ++widening) {
        const Tiling result = tiling(mode, spanX, spanY, middleWidth, middleHeight, widening);
        if (result.tiles() <= kMaxTiles || widening >= kMaxTilesPerAxis)
            return result;
    }
}

bool finite(double value) { return std::isfinite(value); }

// The frame's derived values: the image's middle, the inner edges on the canvas and in the image.
struct Slices {
    double middleWidth, middleHeight;                     // B, V
    double innerLeft, innerTop, innerRight, innerBottom;  // G, H, I, J
    float uL, uR, vT, vB;
};

// Grid columns x(k) and rows y(j) (a grid point is (x(k), y(j))), and where each tile's texture ends.
struct Grid {
    std::vector<double> columns, rows;
    std::vector<float> uEnd, vEnd;
    std::int64_t nx = 1, ny = 1;  // tiles across and down
};

Grid stretchedGrid(const Slices& s) {
    Grid grid;
    grid.columns = {s.innerLeft, s.innerRight};
    grid.rows = {s.innerTop, s.innerBottom};
    grid.uEnd = {s.uR};
    grid.vEnd = {s.vB};
    return grid;
}

Grid tiledGrid(const Slices& s, FrameScaleMode mode, double spanX, double spanY) {
    const Tiling tiles = limitedTiling(mode, spanX, spanY, s.middleWidth, s.middleHeight);
    const float C = tiles.across, D = tiles.down;
    Grid grid;
    grid.nx = tileCount(C);
    grid.ny = tileCount(D);
    // A count with a fraction ends on the inner edge; Repeat Y's one column and Repeat X's one row too.
    grid.columns.resize(static_cast<std::size_t>(gridLines(C)));
    for (std::size_t k = 0; k < grid.columns.size(); ++k) {
        const bool ends = C - static_cast<float>(k) < 1.0f || (mode == FrameScaleMode::RepeatY && k == 1);
        const double offset = ends ? s.innerRight - s.innerLeft : static_cast<double>(k) * tiles.tileWidth;
        grid.columns[k] = s.innerLeft + static_cast<double>(static_cast<float>(offset));
    }
    grid.rows.resize(static_cast<std::size_t>(gridLines(D)));
    for (std::size_t j = 0; j < grid.rows.size(); ++j) {
        const bool ends = D - static_cast<float>(j) < 1.0f || (mode == FrameScaleMode::RepeatX && j == 1);
        const double offset = ends ? s.innerBottom - s.innerTop : static_cast<double>(j) * tiles.tileHeight;
        grid.rows[j] = s.innerTop + static_cast<double>(static_cast<float>(offset));
    }
    // The last tile of a count with a fraction shows only the left (top) part of the middle.
    grid.uEnd.assign(static_cast<std::size_t>(grid.nx), s.uR);
    for (std::int64_t k = 0; k < grid.nx; ++k) {
        if (C - 1.0f - static_cast<float>(k) < 1.0f) {
            grid.uEnd[k] =
                static_cast<float>(double(s.uL) + (double(C) - double(k) - 1.0) * (double(s.uR) - double(s.uL)));
        }
    }
    grid.vEnd.assign(static_cast<std::size_t>(grid.ny), s.vB);
    for (std::int64_t j = 0; j < grid.ny; ++j) {
        if (D - 1.0f - static_cast<float>(j) < 1.0f) {
            grid.vEnd[j] =
                static_cast<float>(double(s.vT) - (double(D) - double(j) - 1.0) * (double(s.vT) - double(s.vB)));
        }
    }
    return grid;
}

}  // namespace

FrameStrip buildFrameMesh(const Rect& frameRect, const Size& frameSize, float marginTop, float marginBottom,
                          float marginLeft, float marginRight, FrameScaleMode frameScaleMode,
                          std::vector<float>& vertices) {
    vertices.clear();
    const double x = frameRect.x, y = frameRect.y, w = frameRect.width, h = frameRect.height;
    const double fw = frameSize.width, fh = frameSize.height;
    const double t = marginTop, b = marginBottom, l = marginLeft, r = marginRight;
    if (!(finite(x) && finite(y) && finite(w) && finite(h) && finite(fw) && finite(fh) && finite(t) && finite(b) &&
          finite(l) && finite(r))) {
        return {};
    }

    // A frame size of 0 (no frame layer) gives texture coordinates that are not finite; the frame pass then
    // samples nothing.
    const Slices slices{fw - l - r,
                        fh - t - b,
                        x + l,
                        y + t,
                        x + w - r,
                        y + h - b,
                        static_cast<float>(l / fw),
                        static_cast<float>(1.0 - r / fw),
                        static_cast<float>(1.0 - t / fh),
                        static_cast<float>(b / fh)};
    const double innerLeft = slices.innerLeft, innerTop = slices.innerTop;
    const double innerRight = slices.innerRight, innerBottom = slices.innerBottom;
    const float uL = slices.uL, uR = slices.uR, vT = slices.vT, vB = slices.vB;

    const FrameScaleMode mode = normalised(frameScaleMode);
    const bool stretched = mode == FrameScaleMode::Stretch ||
                           (std::abs(slices.middleWidth) <= 1e-12 && std::abs(slices.middleHeight) <= 1e-12);
    const Grid grid = stretched ? stretchedGrid(slices) : tiledGrid(slices, mode, w - l - r, h - t - b);
    const std::vector<double>& columns = grid.columns;
    const std::vector<double>& rows = grid.rows;
    const std::vector<float>& uEnd = grid.uEnd;
    const std::vector<float>& vEnd = grid.vEnd;
    const std::int64_t nx = grid.nx, ny = grid.ny;

    // A corner beside a short last tile shows the image's corner all the same: it starts with two
    // vertices of its own (the join with the band has no area) instead of taking the band's last ones.
    const bool shortLastColumn = nx > 0 && uEnd[nx - 1] != uR;
    const bool shortLastRow = ny > 0 && vEnd[ny - 1] != vB;

    const std::int64_t centre = stretched ? 4 : ny * (2 + 4 * nx);
    const std::int64_t count = centre + 8 * nx + 8 * ny + 14 + (shortLastColumn ? 4 : 0) + (shortLastRow ? 4 : 0);
    vertices.resize(static_cast<std::size_t>(count * kFloatsPerVertex));
    float* out = vertices.data();
    const auto put = [&out](double px, double py, float u, float v) {
        *out++ = static_cast<float>(px);
        *out++ = static_cast<float>(py);
        *out++ = 1.0f;
        *out++ = u;
        *out++ = v;
        *out++ = 1.0f;
    };
    const auto repeatLast = [&out] {
        std::copy(out - kFloatsPerVertex, out, out);
        out += kFloatsPerVertex;
    };
    const double right = x + w, bottom = y + h;
    const double firstRow = rows.empty() ? innerTop : rows.front();
    const double lastRow = rows.empty() ? innerBottom : rows.back();
    const double firstColumn = columns.empty() ? innerLeft : columns.front();
    const double lastColumn = columns.empty() ? innerRight : columns.back();

    // a. Centre: the middle, tile by tile, row by row.
    if (stretched) {
        put(innerLeft, innerTop, uL, vT);
        put(innerRight, innerTop, uR, vT);
        put(innerLeft, innerBottom, uL, vB);
        put(innerRight, innerBottom, uR, vB);
    } else {
        for (std::int64_t j = 0; j < ny; ++j) {
            put(columns[0], rows[j], uL, vT);
            for (std::int64_t k = 0; k < nx; ++k) {
                put(columns[k], rows[j], uL, vT);
                put(columns[k], rows[j + 1], uL, vEnd[j]);
                put(columns[k + 1], rows[j], uEnd[k], vT);
                put(columns[k + 1], rows[j + 1], uEnd[k], vEnd[j]);
            }
            repeatLast();
        }
    }
    // b. Bottom band along the last grid row. Its lone first vertex sits where the band starts (the bottom
    // inner edge, or short of it by what the snap removed), so that the join has no area there either.
    put(firstColumn, lastRow, uL, vB);
    for (std::int64_t k = 0; k < nx; ++k) {
        put(columns[k], lastRow, uL, vB);
        put(columns[k], bottom, uL, 0.0f);
        put(columns[k + 1], lastRow, uEnd[k], vB);
        put(columns[k + 1], bottom, uEnd[k], 0.0f);
    }
    if (shortLastColumn) {
        put(lastColumn, lastRow, uR, vB);
        put(lastColumn, bottom, uR, 0.0f);
    }
    // c. Bottom-right corner, first triangle.
    put(right, bottom, 1.0f, 0.0f);
    repeatLast();
    // d. Top band along the first grid row.
    put(innerLeft, y, uL, 1.0f);
    for (std::int64_t k = 0; k < nx; ++k) {
        put(columns[k], y, uL, 1.0f);
        put(columns[k], firstRow, uL, vT);
        put(columns[k + 1], y, uEnd[k], 1.0f);
        put(columns[k + 1], firstRow, uEnd[k], vT);
    }
    if (shortLastColumn) {
        put(lastColumn, y, uR, 1.0f);
        put(lastColumn, firstRow, uR, vT);
    }
    // e. Top-right corner.
    put(right, y, 1.0f, 1.0f);
    put(right, innerTop, 1.0f, vT);
    repeatLast();
    // f. Right band along the last grid column.
    for (std::int64_t j = 0; j < ny; ++j) {
        put(lastColumn, rows[j], uR, vT);
        put(right, rows[j], 1.0f, vT);
        put(lastColumn, rows[j + 1], uR, vEnd[j]);
        put(right, rows[j + 1], 1.0f, vEnd[j]);
    }
    if (shortLastRow) {
        put(lastColumn, lastRow, uR, vB);
        put(right, lastRow, 1.0f, vB);
    }
    // g. Bottom-right corner's second triangle, then over to the top-left corner.
    put(right, bottom, 1.0f, 0.0f);
    repeatLast();
    put(x, y, 0.0f, 1.0f);
    repeatLast();
    put(innerLeft, y, uL, 1.0f);
    // h. Left band along the first grid column.
    for (std::int64_t j = 0; j < ny; ++j) {
        put(x, rows[j], 0.0f, vT);
        put(firstColumn, rows[j], uL, vT);
        put(x, rows[j + 1], 0.0f, vEnd[j]);
        put(firstColumn, rows[j + 1], uL, vEnd[j]);
    }
    if (shortLastRow) {
        put(x, lastRow, 0.0f, vB);
        put(firstColumn, lastRow, uL, vB);
    }
    // i. Bottom-left corner.
    put(x, bottom, 0.0f, 0.0f);
    put(innerLeft, bottom, uL, 0.0f);
    assert(out == vertices.data() + vertices.size());

    // The pieces tile the rectangle edge to edge, and the joins have no area, when the margins leave an
    // opening and at least one tile runs forward each way.
    const bool opening = t >= 0.0 && b >= 0.0 && l >= 0.0 && r >= 0.0 && l + r < w && t + b < h;
    const bool tilesForward = stretched || ((mode == FrameScaleMode::RepeatY || slices.middleWidth > 0.0) &&
                                            (mode == FrameScaleMode::RepeatX || slices.middleHeight > 0.0));
    FrameStrip strip;
    strip.coversOnce = opening && tilesForward && nx > 0 && ny > 0;
    strip.centreVertices = static_cast<std::size_t>(centre);
    return strip;
}

}  // namespace Brightloom::MountBox
