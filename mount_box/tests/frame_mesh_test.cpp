// The nine-slice frame mesh, checked vertex by vertex on worked examples and by its properties (finite,
// bounded, covering the rectangle once) on limits and random inputs.
#include "mount_box/frame_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Brightloom::MountBox::buildFrameMesh;
using Brightloom::MountBox::FrameScaleMode;
using Brightloom::MountBox::FrameStrip;
using Brightloom::MountBox::Rect;
using Brightloom::MountBox::Size;

struct Vertex {
    double x, y, u, v;
};

struct Margins {
    float top, bottom, left, right;
};

std::vector<float> mesh(Rect rect, Size frame, Margins m, FrameScaleMode mode) {
    std::vector<float> floats = {42.0f};  // replaced, not appended to
    buildFrameMesh(rect, frame, m.top, m.bottom, m.left, m.right, mode, floats);
    return floats;
}

std::vector<Vertex> vertices(const std::vector<float>& floats) {
    std::vector<Vertex> result;
    for (std::size_t i = 0; i + 6 <= floats.size(); i += 6) {
        result.push_back({floats[i], floats[i + 1], floats[i + 3], floats[i + 4]});
    }
    return result;
}

void expectVertices(const std::vector<float>& floats, const std::vector<Vertex>& expected, double tolerance = 1e-6) {
    ASSERT_EQ(floats.size(), expected.size() * 6);
    const std::vector<Vertex> actual = vertices(floats);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance);
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance);
        EXPECT_NEAR(actual[i].u, expected[i].u, tolerance);
        EXPECT_NEAR(actual[i].v, expected[i].v, tolerance);
        EXPECT_EQ(floats[i * 6 + 2], 1.0f);
        EXPECT_EQ(floats[i * 6 + 5], 1.0f);
    }
}

// Sum of the strip's triangle areas, each taken as it is drawn (a triangle without area adds nothing).
double stripArea(const std::vector<float>& floats) {
    const std::vector<Vertex> v = vertices(floats);
    double area = 0.0;
    for (std::size_t i = 0; i + 2 < v.size(); ++i) {
        const double cross =
            (v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y);
        area += std::abs(cross) / 2.0;
    }
    return area;
}

// The distinct x (or y) positions of the centre's vertices: the grid's columns (rows).
std::vector<double> centreColumns(const std::vector<float>& floats, std::size_t centreVertices) {
    std::set<double> xs;
    const std::vector<Vertex> v = vertices(floats);
    for (std::size_t i = 0; i < centreVertices; ++i)
        xs.insert(v[i].x);
    return {xs.begin(), xs.end()};
}

constexpr double third = 1.0 / 3.0;

TEST(FrameMeshTest, StretchedWorkedExample) {
    const auto floats = mesh({0, 0, 100, 80}, {50, 40}, {10, 20, 5, 15}, FrameScaleMode::Stretch);
    // clang-format off
    expectVertices(floats, {
                               {5, 10, 0.1, 0.75},  {85, 10, 0.7, 0.75}, {5, 60, 0.1, 0.5},   {85, 60, 0.7, 0.5},
                               {5, 60, 0.1, 0.5},   {5, 60, 0.1, 0.5},   {5, 80, 0.1, 0},     {85, 60, 0.7, 0.5},
                               {85, 80, 0.7, 0},    {100, 80, 1, 0},     {100, 80, 1, 0},     {5, 0, 0.1, 1},
                               {5, 0, 0.1, 1},      {5, 10, 0.1, 0.75},  {85, 0, 0.7, 1},     {85, 10, 0.7, 0.75},
                               {100, 0, 1, 1},      {100, 10, 1, 0.75},  {100, 10, 1, 0.75},  {85, 10, 0.7, 0.75},
                               {100, 10, 1, 0.75},  {85, 60, 0.7, 0.5},  {100, 60, 1, 0.5},   {100, 80, 1, 0},
                               {100, 80, 1, 0},     {0, 0, 0, 1},        {0, 0, 0, 1},        {5, 0, 0.1, 1},
                               {0, 10, 0, 0.75},    {5, 10, 0.1, 0.75},  {0, 60, 0, 0.5},     {5, 60, 0.1, 0.5},
                               {0, 80, 0, 0},       {5, 80, 0.1, 0},
                           });
    // clang-format on
    EXPECT_NEAR(stripArea(floats), 100.0 * 80.0, 1e-3);
}

// The worked example of a tiled frame whose last tile across is half a tile. The two corners beside that
// tile start with vertices of their own, so that they show the image's corners rather than the short tile's
// half of the middle squeezed together with them.
TEST(FrameMeshTest, TiledWorkedExampleWithAShortLastTile) {
    const auto floats = mesh({0, 0, 35, 30}, {30, 30}, {10, 10, 10, 10}, FrameScaleMode::RepeatXY);
    const double t = third, tt = 2 * third;
    // clang-format off
    expectVertices(floats, {
                               // a. centre: one row of two tiles, the second half as wide
                               {10, 10, t, tt}, {10, 10, t, tt}, {10, 20, t, t}, {20, 10, tt, tt}, {20, 20, tt, t},
                               {20, 10, t, tt}, {20, 20, t, t}, {25, 10, 0.5, tt}, {25, 20, 0.5, t}, {25, 20, 0.5, t},
                               // b. bottom band
                               {10, 20, t, t}, {10, 20, t, t}, {10, 30, t, 0}, {20, 20, tt, t}, {20, 30, tt, 0},
                               {20, 20, t, t}, {20, 30, t, 0}, {25, 20, 0.5, t}, {25, 30, 0.5, 0},
                               // the bottom-right corner's own start beside the short tile: u from 2/3
                               {25, 20, tt, t}, {25, 30, tt, 0},
                               // c.
                               {35, 30, 1, 0}, {35, 30, 1, 0},
                               // d. top band
                               {10, 0, t, 1}, {10, 0, t, 1}, {10, 10, t, tt}, {20, 0, tt, 1}, {20, 10, tt, tt},
                               {20, 0, t, 1}, {20, 10, t, tt}, {25, 0, 0.5, 1}, {25, 10, 0.5, tt},
                               // the top-right corner's own start: u from 2/3, not from the short tile's 0.5
                               {25, 0, tt, 1}, {25, 10, tt, tt},
                               // e.
                               {35, 0, 1, 1}, {35, 10, 1, tt}, {35, 10, 1, tt},
                               // f. right band
                               {25, 10, tt, tt}, {35, 10, 1, tt}, {25, 20, tt, t}, {35, 20, 1, t},
                               // g.
                               {35, 30, 1, 0}, {35, 30, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {10, 0, t, 1},
                               // h. left band
                               {0, 10, 0, tt}, {10, 10, t, tt}, {0, 20, 0, t}, {10, 20, t, t},
                               // i.
                               {0, 30, 0, 0}, {10, 30, t, 0},
                           });
    // clang-format on
    EXPECT_NEAR(stripArea(floats), 35.0 * 30.0, 1e-3);
}

TEST(FrameMeshTest, ZeroMarginsStretchTheWholeImageOverTheRectangle) {
    const auto floats = mesh({3, 4, 20, 10}, {7, 9}, {0, 0, 0, 0}, FrameScaleMode::Stretch);
    const std::vector<Vertex> v = vertices(floats);
    ASSERT_EQ(v.size(), 34u);
    expectVertices(std::vector<float>(floats.begin(), floats.begin() + 24),
                   {{3, 4, 0, 1}, {23, 4, 1, 1}, {3, 14, 0, 0}, {23, 14, 1, 0}});
    EXPECT_NEAR(stripArea(floats), 200.0, 1e-4) << "every band and corner without area";
}

// The middle's tiles across: whole counts, fractions and the snap. Margins 10 on a 30 x 30 image: tiles of
// 10 x 10 pixels showing u from 1/3 to 2/3, one tile row.
struct TileCase {
    const char* name;
    double width;                       // of the rectangle; the tiles span width - 20
    std::vector<double> columns;        // grid columns expected
    std::vector<double> lastTileUEnds;  // u where each tile ends
};

void PrintTo(const TileCase& c, std::ostream* out) { *out << c.name; }

class TilesAcross : public testing::TestWithParam<TileCase> {};

TEST_P(TilesAcross, ColumnsAndTextureEnds) {
    const TileCase& c = GetParam();
    const auto floats = mesh({0, 0, c.width, 30}, {30, 30}, {10, 10, 10, 10}, FrameScaleMode::RepeatXY);
    const std::size_t tiles = c.lastTileUEnds.size();
    const bool shortLast = std::abs(c.lastTileUEnds.back() - 2 * third) > 1e-6;
    ASSERT_EQ(floats.size(), (2 + 4 * tiles + 8 * tiles + 8 + 14 + (shortLast ? 4 : 0)) * 6);
    const std::vector<double> columns = centreColumns(floats, 2 + 4 * tiles);
    ASSERT_EQ(columns.size(), c.columns.size());
    for (std::size_t k = 0; k < columns.size(); ++k)
        EXPECT_NEAR(columns[k], c.columns[k], 1e-4) << "column " << k;
    const std::vector<Vertex> v = vertices(floats);
    for (std::size_t k = 0; k < tiles; ++k) {
        SCOPED_TRACE("tile " + std::to_string(k));
        const Vertex* tile = &v[1 + 4 * k];
        EXPECT_NEAR(tile[0].u, third, 1e-6);
        EXPECT_NEAR(tile[2].u, c.lastTileUEnds[k], 1e-5);
        EXPECT_NEAR(tile[3].u, c.lastTileUEnds[k], 1e-5);
        EXPECT_NEAR(tile[2].x - tile[0].x, c.columns[k + 1] - c.columns[k], 1e-4);
    }
    EXPECT_NEAR(stripArea(floats), c.width * 30.0, 1e-3) << "snapped or not, the pieces add up to the rectangle";
}

INSTANTIATE_TEST_SUITE_P(
    Counts, TilesAcross,
    testing::Values(
        TileCase{"WholeCount", 50, {10, 20, 30, 40}, {2 * third, 2 * third, 2 * third}},
        TileCase{"ThreeAndAHalf", 45, {10, 20, 30, 35}, {2 * third, 2 * third, 0.5}},
        // 4.0005 snaps to 4: three whole tiles, the last column 0.005 short of the inner edge at 40.005.
        TileCase{"SnappedDown", 50.005, {10, 20, 30, 40}, {2 * third, 2 * third, 2 * third}},
        // 3.9995 stays: a third tile of 0.9995 x 10 pixels showing that part of the middle.
        TileCase{"JustBelowAWholeCount", 49.995, {10, 20, 30, 39.995}, {2 * third, 2 * third, third + 0.9995 * third}}),
    [](const testing::TestParamInfo<TileCase>& info) { return std::string(info.param.name); });

TEST(FrameMeshTest, MarginsWiderThanTheImage) {
    // Left and right margins of 20 on a 30-pixel image: the middle is -10 wide.
    const Rect rect{0, 0, 100, 100};
    {
        SCOPED_TRACE("stretch: the middle runs from G to I with u from uL down to uR");
        const auto floats = mesh(rect, {30, 30}, {5, 5, 20, 20}, FrameScaleMode::Stretch);
        expectVertices(std::vector<float>(floats.begin(), floats.begin() + 24), {{20, 5, 2 * third, 5.0 / 6},
                                                                                 {80, 5, third, 5.0 / 6},
                                                                                 {20, 95, 2 * third, 1.0 / 6},
                                                                                 {80, 95, third, 1.0 / 6}});
    }
    {
        SCOPED_TRACE("repeat: count across 2, the second column at G + B");
        const auto floats = mesh(rect, {30, 30}, {5, 5, 20, 20}, FrameScaleMode::RepeatXY);
        // Tile rows of 20 over 90 pixels: 4.5 rows, so 5; one tile across.
        ASSERT_EQ(floats.size(), std::size_t(5 * (2 + 4) + 8 + 8 * 5 + 14 + 4) * 6);
        EXPECT_EQ(centreColumns(floats, 6), (std::vector<double>{10, 20}));
    }
}

TEST(FrameMeshTest, RectangleNoWiderThanItsMarginsHasNoTileAcross) {
    // 0 < C <= 1: the single grid column lies at I, every tile row has no tile.
    const auto floats = mesh({0, 0, 35, 60}, {50, 30}, {10, 10, 20, 20}, FrameScaleMode::RepeatXY);
    // C = (35 - 40) / 10 + 1 = 0.5; D = 40 / 10 + 1 = 5: four rows of two vertices each.
    ASSERT_EQ(floats.size(), std::size_t(4 * 2 + 8 * 4 + 14) * 6);
    for (const Vertex& v : vertices(std::vector<float>(floats.begin(), floats.begin() + 8 * 6)))
        EXPECT_EQ(v.x, 15.0);
}

// Repeat XY whose count on one axis snaps to 0 or less while the other has tiles: that axis falls back to
// two grid lines 0.0001 apart, as Repeat X and Repeat Y do, so that the bands have grid points to run along.
TEST(FrameMeshTest, RepeatXYWithoutRoomOnOneAxisFallsBackToATinyMiddle) {
    const float fallback = 0.0001f;
    {
        SCOPED_TRACE("across");
        // B = 10, w - l - r = -20: C = -1. Rows: V = 40 over 90 pixels, D = 3.25.
        const auto floats = mesh({0, 0, 20, 100}, {50, 50}, {5, 5, 20, 20}, FrameScaleMode::RepeatXY);
        ASSERT_EQ(floats.size(), std::size_t(3 * (2 + 4) + 8 + 8 * 3 + 14 + 4) * 6);
        const std::vector<double> columns = centreColumns(floats, 3 * 6);
        ASSERT_EQ(columns.size(), 2u);
        EXPECT_EQ(columns[0], 20.0);
        EXPECT_NEAR(columns[1], 20.0 + fallback, 4e-6);
    }
    {
        SCOPED_TRACE("down");
        const auto floats = mesh({0, 0, 100, 20}, {50, 50}, {20, 20, 5, 5}, FrameScaleMode::RepeatXY);
        ASSERT_EQ(floats.size(), std::size_t(1 * (2 + 4 * 3) + 8 * 3 + 8 + 14 + 4) * 6);
        std::set<double> rows;
        for (const Vertex& v : vertices(std::vector<float>(floats.begin(), floats.begin() + 14 * 6)))
            rows.insert(v.y);
        EXPECT_EQ(rows.size(), 2u);
        EXPECT_EQ(*rows.begin(), 20.0);
        EXPECT_NEAR(*rows.rbegin(), 20.0 + fallback, 4e-6);
    }
    {
        SCOPED_TRACE("neither axis has tiles: the bands and corners alone");
        EXPECT_EQ(mesh({0, 0, 20, 20}, {50, 50}, {20, 20, 20, 20}, FrameScaleMode::RepeatXY).size(), 14u * 6);
        EXPECT_EQ(mesh({0, 0, 20, 35}, {50, 50}, {20, 20, 20, 20}, FrameScaleMode::RepeatXY).size(), 14u * 6);
    }
}

TEST(FrameMeshTest, RepeatXAndRepeatYStretchTheOtherAxis) {
    {
        SCOPED_TRACE("Repeat X: one tile row from H to J");
        const auto floats = mesh({0, 0, 50, 80}, {30, 30}, {10, 10, 10, 10}, FrameScaleMode::RepeatX);
        ASSERT_EQ(floats.size(), std::size_t(2 + 4 * 3 + 8 * 3 + 8 + 14) * 6);
        const std::vector<Vertex> v = vertices(floats);
        EXPECT_EQ(v[1].y, 10.0);
        EXPECT_EQ(v[2].y, 70.0);
        EXPECT_NEAR(v[1].v, 2 * third, 1e-6);
        EXPECT_NEAR(v[2].v, third, 1e-6);
        EXPECT_EQ(centreColumns(floats, 14), (std::vector<double>{10, 20, 30, 40}));
    }
    {
        SCOPED_TRACE("Repeat Y: one tile column from G to I, rows of 10");
        const auto floats = mesh({0, 0, 80, 50}, {30, 30}, {10, 10, 10, 10}, FrameScaleMode::RepeatY);
        ASSERT_EQ(floats.size(), std::size_t(3 * (2 + 4) + 8 + 8 * 3 + 14) * 6);
        EXPECT_EQ(centreColumns(floats, 18), (std::vector<double>{10, 70}));
    }
    {
        SCOPED_TRACE("Repeat X without room across: a middle 0.0001 wide");
        const auto floats = mesh({0, 0, 15, 80}, {30, 30}, {10, 10, 10, 10}, FrameScaleMode::RepeatX);
        const std::vector<double> columns = centreColumns(floats, 6);
        ASSERT_EQ(columns.size(), 2u);
        EXPECT_NEAR(columns[1] - columns[0], 0.0001, 2e-6);
    }
    {
        SCOPED_TRACE("modes other than 2 to 5 draw as the nearest of Stretch and Repeat XY");
        const Rect rect{0, 0, 45, 45};
        const Size frame{30, 30};
        const Margins margins{10, 10, 10, 10};
        EXPECT_EQ(mesh(rect, frame, margins, FrameScaleMode{-7}), mesh(rect, frame, margins, FrameScaleMode::Stretch));
        EXPECT_EQ(mesh(rect, frame, margins, FrameScaleMode{9}), mesh(rect, frame, margins, FrameScaleMode::RepeatXY));
    }
}

// What the frame pass learns besides the vertices: where the middle's vertices end, and whether the strip
// covers any point twice (the pass then has to blend the frame over itself).
struct StripCase {
    const char* name;
    Rect rect;
    Size frame;
    Margins margins;
    FrameScaleMode mode;
    bool coversOnce;
    std::size_t centreVertices;
};

void PrintTo(const StripCase& c, std::ostream* out) { *out << c.name; }

class StripShape : public testing::TestWithParam<StripCase> {};

TEST_P(StripShape, CentreAndSingleCover) {
    const StripCase& c = GetParam();
    std::vector<float> floats;
    const FrameStrip strip = buildFrameMesh(c.rect, c.frame, c.margins.top, c.margins.bottom, c.margins.left,
                                            c.margins.right, c.mode, floats);
    EXPECT_EQ(strip.coversOnce, c.coversOnce);
    EXPECT_EQ(strip.centreVertices, c.centreVertices);
    if (strip.coversOnce) {
        EXPECT_NEAR(stripArea(floats), c.rect.width * c.rect.height, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, StripShape,
    testing::Values(
        StripCase{"StretchedExample", {0, 0, 100, 80}, {50, 40}, {10, 20, 5, 15}, FrameScaleMode::Stretch, true, 4},
        StripCase{"TiledExample", {0, 0, 35, 30}, {30, 30}, {10, 10, 10, 10}, FrameScaleMode::RepeatXY, true, 10},
        StripCase{"ZeroMargins", {0, 0, 20, 10}, {7, 9}, {0, 0, 0, 0}, FrameScaleMode::Stretch, true, 4},
        StripCase{"NegativeMargin", {0, 0, 100, 80}, {50, 40}, {10, 20, -5, 15}, FrameScaleMode::Stretch, false, 4},
        StripCase{"MarginsWiderThanTheRectangle",
                  {0, 0, 20, 80},
                  {50, 40},
                  {10, 20, 12, 15},
                  FrameScaleMode::Stretch,
                  false,
                  4},
        // Margins wider than the image: the second grid column lies before the first.
        StripCase{"BackwardTiles", {0, 0, 100, 100}, {30, 30}, {5, 5, 20, 20}, FrameScaleMode::RepeatXY, false, 30},
        // D = 4.0005 snaps to 4: the last grid row stops 0.005 short of the bottom inner edge, and the bottom
        // band, its corners and the join to it start there.
        StripCase{"SnappedRows",
                  {0, 0, 50, 50.005},
                  {30, 30},
                  {10, 10, 10, 10},
                  FrameScaleMode::RepeatXY,
                  true,
                  3 * (2 + 4 * 3)},
        // No tile across (0 < C <= 1): the joins of the top and bottom bands span the rectangle.
        StripCase{"NoTileAcross", {0, 0, 35, 60}, {50, 30}, {10, 10, 20, 20}, FrameScaleMode::RepeatXY, false, 4 * 2}),
    [](const testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

// The most vertices any input can give, from the limits on the tiles.
constexpr std::size_t kMaxVertices =
    4 * std::size_t(Brightloom::MountBox::kMaxTiles) + 18 * std::size_t(Brightloom::MountBox::kMaxTilesPerAxis) + 22;

bool allFinite(const std::vector<float>& floats, bool textureToo = true) {
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const bool texture = i % 6 == 3 || i % 6 == 4;
        if ((textureToo || !texture) && !std::isfinite(floats[i]))
            return false;
    }
    return true;
}

TEST(FrameMeshTest, ASubPixelMiddleIsTiledAtItsOwnSize) {
    // A 17-pixel frame with margins 7, 9, 7, 9 at half resolution: a 9-pixel layer, margins 3.5 and 5 (the
    // bottom and right ones rounded up), so the middle is half a canvas pixel each way. Over a 10 x 10
    // rectangle the inner edges are 3.5 and 5: three whole tiles of half a pixel each way, each showing the
    // whole middle, u from 3.5/9 to 4/9 and v from 5.5/9 down to 5/9.
    const auto floats = mesh({0, 0, 10, 10}, {9, 9}, {3.5f, 5, 3.5f, 5}, FrameScaleMode::RepeatXY);
    const std::size_t tiles = 3;
    ASSERT_EQ(floats.size(), (tiles * (2 + 4 * tiles) + 8 * tiles + 8 * tiles + 14) * 6);
    const double uL = 3.5 / 9, uR = 4.0 / 9, vT = 5.5 / 9, vB = 5.0 / 9;
    expectVertices(std::vector<float>(floats.begin(), floats.begin() + 10 * 6), {{3.5, 3.5, uL, vT},
                                                                                 {3.5, 3.5, uL, vT},
                                                                                 {3.5, 4, uL, vB},
                                                                                 {4, 3.5, uR, vT},
                                                                                 {4, 4, uR, vB},
                                                                                 {4, 3.5, uL, vT},
                                                                                 {4, 4, uL, vB},
                                                                                 {4.5, 3.5, uR, vT},
                                                                                 {4.5, 4, uR, vB},
                                                                                 {4.5, 3.5, uL, vT}});
    EXPECT_EQ(centreColumns(floats, tiles * (2 + 4 * tiles)), (std::vector<double>{3.5, 4, 4.5, 5}));
    std::set<float> us;
    for (std::size_t i = 0; i < tiles * (2 + 4 * tiles); ++i)
        us.insert(floats[i * 6 + 3]);
    EXPECT_EQ(us, (std::set<float>{static_cast<float>(uL), static_cast<float>(uR)})) << "no tile is cut short";
    EXPECT_NEAR(stripArea(floats), 100.0, 1e-4);
}

TEST(FrameMeshTest, ASubPixelMiddleOnALargeCanvasStaysWithinTheLimits) {
    // A 4K canvas, a middle a quarter of a pixel wide and 32 pixels high. 3824 pixels across would need 15296
    // tiles: the axis limit makes them 3824 / 8192 = 0.466796875 wide, and 8192 x 67 tiles are still more than
    // the total allows, so both sizes double: 4096 tiles of 0.93359375 across (a whole count), and rows of 64
    // over 2144 pixels, 33.5 of them: 34 tile rows, the last one 32 pixels high showing the top half.
    const auto floats = mesh({0, 0, 3840, 2160}, {16.25, 48}, {8, 8, 8, 8}, FrameScaleMode::RepeatXY);
    const std::size_t across = 4096, down = 34;
    ASSERT_EQ(floats.size(), (down * (2 + 4 * across) + 8 * across + 8 * down + 14 + 4) * 6);
    EXPECT_LE(floats.size() / 6, kMaxVertices);
    const std::vector<Vertex> v = vertices(floats);
    EXPECT_EQ(v[1].x, 8.0);
    EXPECT_EQ(v[3].x, 8.93359375);
    EXPECT_EQ(v[2].y, 72.0);
    EXPECT_NEAR(v[1].u, 8 / 16.25, 1e-6);
    EXPECT_NEAR(v[3].u, 8.25 / 16.25, 1e-6);
    const std::size_t lastRow = (down - 1) * (2 + 4 * across);
    EXPECT_EQ(v[lastRow + 2].y - v[lastRow + 1].y, 32.0);
    EXPECT_NEAR(v[lastRow + 2].v, (40.0 - 16.0) / 48, 1e-6) << "the top half of the 32-pixel middle, v 40/48 to 24/48";
    EXPECT_TRUE(allFinite(floats));
}

TEST(FrameMeshTest, TooManyTilesOnBothAxesAreWidenedByAWholeFactor) {
    // A middle of a quarter pixel each way over 3824 x 2144 pixels: the axis limit gives 8192 x 8192 tiles of
    // 0.466796875 x 0.26171875 pixels, 67 million. Sixteen times wider and higher, 512 x 512 tiles of
    // 7.46875 x 4.1875 fit the limit exactly (fifteen times would be 547 x 547, too many).
    const auto floats = mesh({0, 0, 3840, 2160}, {16.25, 16.25}, {8, 8, 8, 8}, FrameScaleMode::RepeatXY);
    const std::size_t across = 512, down = 512;
    ASSERT_EQ(floats.size(), (down * (2 + 4 * across) + 8 * across + 8 * down + 14) * 6);
    const std::vector<Vertex> v = vertices(floats);
    EXPECT_EQ(v[3].x - v[1].x, 7.46875);
    EXPECT_EQ(v[2].y - v[1].y, 4.1875);
    EXPECT_LE(floats.size() / 6, kMaxVertices);
    EXPECT_NEAR(stripArea(floats), 3840.0 * 2160.0, 10.0);
}

TEST(FrameMeshTest, ALongSpanHasAtMostTheTilesOneAxisAllows) {
    // One-pixel tiles along 81920 pixels: 8192 tiles of 10 pixels instead.
    const auto floats = mesh({0, 0, 81936, 30}, {17, 30}, {10, 10, 8, 8}, FrameScaleMode::RepeatX);
    const std::size_t across = 8192;
    ASSERT_EQ(floats.size(), (2 + 4 * across + 8 * across + 8 + 14) * 6);
    const std::vector<Vertex> v = vertices(floats);
    EXPECT_EQ(v[3].x - v[1].x, 10.0);
}

TEST(FrameMeshTest, NonFiniteInputGivesNoMesh) {
    const double inf = INFINITY;
    EXPECT_TRUE(mesh({0, 0, inf, 10}, {10, 10}, {1, 1, 1, 1}, FrameScaleMode::RepeatXY).empty());
    EXPECT_TRUE(mesh({0, 0, 10, 10}, {NAN, 10}, {1, 1, 1, 1}, FrameScaleMode::Stretch).empty());
    EXPECT_TRUE(mesh({0, 0, 10, 10}, {10, 10}, {1, 1, NAN, 1}, FrameScaleMode::RepeatXY).empty());
}

TEST(FrameMeshTest, AFrameOfSizeZeroKeepsThePositionsFinite) {
    for (FrameScaleMode mode : {FrameScaleMode::Stretch, FrameScaleMode::RepeatXY}) {
        const auto floats = mesh({0, 0, 64, 48}, {0, 0}, {8, 8, 8, 8}, mode);
        ASSERT_FALSE(floats.empty());
        EXPECT_TRUE(allFinite(floats, false));
    }
}

// Random inputs of every kind, odd ones included: finite, bounded, and every position on a line that the
// rectangle, its inner edges or a tile boundary explains (nothing read from outside the grid).
TEST(FrameMeshTest, RandomInputsGiveFiniteBoundedMeshes) {
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto pick = [&](double low, double high) { return low + (high - low) * unit(random); };
    const auto oneOf = [&](std::initializer_list<double> values) {
        return *(values.begin() + static_cast<std::ptrdiff_t>(unit(random) * values.size() * 0.999999));
    };
    const FrameScaleMode modes[] = {FrameScaleMode::Stretch, FrameScaleMode::RepeatX, FrameScaleMode::RepeatY,
                                    FrameScaleMode::RepeatXY};
    std::vector<float> floats;
    for (int i = 0; i < 3000; ++i) {
        const Rect rect{pick(-100, 100), pick(-100, 100), oneOf({0, 1e-3, pick(0, 50), pick(0, 4000)}),
                        oneOf({0, 1e-3, pick(0, 50), pick(0, 4000)})};
        const Size frame{oneOf({1, pick(1, 64), pick(1, 2000)}), oneOf({1, pick(1, 64), pick(1, 2000)})};
        const auto margin = [&] { return static_cast<float>(oneOf({0, pick(-2000, 2000), pick(0, 40)})); };
        Margins margins{margin(), margin(), margin(), margin()};
        // Now and then a middle close to nothing.
        if (unit(random) < 0.3)
            margins.right = static_cast<float>(frame.width - margins.left - pick(0, 0.01));
        if (unit(random) < 0.3)
            margins.bottom = static_cast<float>(frame.height - margins.top - pick(0, 0.01));
        const FrameScaleMode mode = modes[i % 4];
        const FrameStrip strip =
            buildFrameMesh(rect, frame, margins.top, margins.bottom, margins.left, margins.right, mode, floats);

        SCOPED_TRACE(testing::Message() << "case " << i);
        ASSERT_EQ(floats.size() % 6, 0u);
        ASSERT_GE(floats.size(), 14u * 6);
        ASSERT_LE(floats.size() / 6, kMaxVertices);
        ASSERT_TRUE(allFinite(floats));
        const double xs[] = {rect.x, rect.x + margins.left, rect.x + rect.width - margins.right, rect.x + rect.width};
        const double ys[] = {rect.y, rect.y + margins.top, rect.y + rect.height - margins.bottom, rect.y + rect.height};
        const double reachX = std::abs(frame.width - margins.left - margins.right) + 1.0;
        const double reachY = std::abs(frame.height - margins.top - margins.bottom) + 1.0;
        const auto [minX, maxX] = std::minmax_element(std::begin(xs), std::end(xs));
        const auto [minY, maxY] = std::minmax_element(std::begin(ys), std::end(ys));
        for (const Vertex& v : vertices(floats)) {
            ASSERT_GE(v.x, *minX - reachX - 1e-3);
            ASSERT_LE(v.x, *maxX + reachX + 1e-3);
            ASSERT_GE(v.y, *minY - reachY - 1e-3);
            ASSERT_LE(v.y, *maxY + reachY + 1e-3);
        }
        // A strip said to cover no point twice covers the rectangle exactly once, up to where single
        // precision puts the rectangle's edges.
        if (strip.coversOnce && floats.size() < 600000) {
            const double area = rect.width * rect.height;
            const double reach = std::max(std::abs(rect.x), std::abs(rect.y)) + rect.width + rect.height;
            ASSERT_NEAR(stripArea(floats), area, area * 1e-5 + (rect.width + rect.height) * reach * 1e-6 + 1e-3);
        }
    }
}

// For random rectangles with an opening and frame images with a middle, every part of the rectangle is
// drawn once: the strip's triangle areas add up to the rectangle's area.
TEST(FrameMeshTest, TiledStripCoversTheRectangleOnce) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const FrameScaleMode modes[] = {FrameScaleMode::RepeatX, FrameScaleMode::RepeatY, FrameScaleMode::RepeatXY};
    std::vector<float> floats;
    for (int i = 0; i < 2000; ++i) {
        const Rect rect{unit(random) * 200 - 100, unit(random) * 200 - 100, 1 + unit(random) * 600,
                        1 + unit(random) * 600};
        const Size frame{3 + unit(random) * 120, 3 + unit(random) * 120};
        // Margins that leave an opening on the canvas and a middle of two pixels or more in the image (well
        // within the limits on tiles).
        const double roomX = std::min(rect.width, frame.width - 2), roomY = std::min(rect.height, frame.height - 2);
        const float left = static_cast<float>(unit(random) * roomX * 0.49);
        const float right = static_cast<float>(unit(random) * roomX * 0.49);
        const float top = static_cast<float>(unit(random) * roomY * 0.49);
        const float bottom = static_cast<float>(unit(random) * roomY * 0.49);
        const FrameStrip strip = buildFrameMesh(rect, frame, top, bottom, left, right, modes[i % 3], floats);
        EXPECT_TRUE(strip.coversOnce) << "case " << i;
        const double area = rect.width * rect.height;
        ASSERT_NEAR(stripArea(floats), area, area * 1e-5 + 1e-3) << "case " << i;
    }
}

}  // namespace
