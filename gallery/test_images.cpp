/*
 * Draws the gallery's four test images in memory and lists them with their file names and notes.
 * painted fills a whole world from a function of x and y. fillTriangle, fillRing and stripedBand
 * then draw over it, and the first two test pixel centres at (x + 0.5, y + 0.5). testImages builds
 * its list on the first call and stores plain function pointers, so an image is drawn only when a
 * caller invokes its make.
 */
#include "gallery/test_images.h"

#include <algorithm>

namespace Brightloom::Gallery {

using EffectHost::World;

const char* const kFrameImageFile = "input-frame.png";
const char* const kContentImageFile = "input-content.png";
const char* const kFirstCardFile = "input-card-a.png";
const char* const kSecondCardFile = "input-card-b.png";

namespace {

// The PF_Pixel braces put alpha first, while this helper takes red, green and blue first and alpha
// last, defaulting to opaque.
PF_Pixel colour(int red, int green, int blue, int alpha = 255) {
    return PF_Pixel{A_u_char(alpha), A_u_char(red), A_u_char(green), A_u_char(blue)};
}

PF_Pixel mixed(PF_Pixel a, PF_Pixel b, double t) {
    // Each channel is blended linearly and rounded by adding 0.5 before truncating. t = 0 gives a
    // and t = 1 gives b; a channel going from 25 to 0 at t = 0.5 gives 25 - 12.5 + 0.5 = 13.
    const auto channel = [t](A_u_char x, A_u_char y) { return A_u_char(x + (y - x) * t + 0.5); };
    return PF_Pixel{channel(a.alpha, b.alpha), channel(a.red, b.red), channel(a.green, b.green),
                    channel(a.blue, b.blue)};
}

// A world of the given size whose every pixel is paint(x, y).
template <typename Paint>
World painted(int width, int height, Paint paint) {
    World world(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            world.setPixel(x, y, paint(x, y));
    return world;
}

// Pixels whose centres lie inside the triangle (either winding).
void fillTriangle(World& world, double x0, double y0, double x1, double y1, double x2, double y2, PF_Pixel paint) {
    // This is twice the signed area of the triangle a, b, p, and its sign tells which side of the
    // edge a-b the point lies on.
    const auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    // The scan is limited to the triangle's bounding box, clipped to the world. int() truncates,
    // and any negative result is clamped to 0; the + 1 turns the largest coordinate into an
    // exclusive bound.
    const int left = std::max(0, int(std::min({x0, x1, x2})));
    const int right = std::min(world.width(), int(std::max({x0, x1, x2})) + 1);
    const int top = std::max(0, int(std::min({y0, y1, y2})));
    const int bottom = std::min(world.height(), int(std::max({y0, y1, y2})) + 1);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            const double a = edge(x0, y0, x1, y1, px, py);
            const double b = edge(x1, y1, x2, y2, px, py);
            const double c = edge(x2, y2, x0, y0, px, py);
            // Three equal signs put the centre inside for either winding. Zero counts on both
            // sides, so a centre lying exactly on an edge is filled.
            if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0))
                world.setPixel(x, y, paint);
        }
}

// Pixels whose centres lie between the two radii around (cx, cy).
void fillRing(World& world, double cx, double cy, double outer, double inner, PF_Pixel paint) {
    // The whole world is scanned, and squared distances are compared so that no square root is
    // needed. Both radii are inclusive, so radii of 14 and 11 give a ring about 3 pixels thick.
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double squared = dx * dx + dy * dy;
            if (squared <= outer * outer && squared >= inner * inner)
                world.setPixel(x, y, paint);
        }
}

// A band of the frame, striped every 8 pixels along x (across: stripes run down) or along y.
void stripedBand(World& world, int left, int top, int right, int bottom, PF_Pixel base, PF_Pixel stripe,
                 bool stripesAlongX) {
    // The base fills the band first. Then, counting from the band's own left or top, pixels 4 to 7
    // of each 8 are overdrawn with the stripe colour, so the pattern repeats every 8 pixels.
    world.fillRect(left, top, right, bottom, base);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (((stripesAlongX ? x - left : y - top) % 8) >= 4)
                world.setPixel(x, y, stripe);
}

}  // namespace

World makeFrameImage() {
    // With these values the image is 88 x 88 (24 + 40 + 24). The middle is drawn first with alpha
    // 96, and the ring is centred at 44, 44.
    constexpr int b = kFrameBorder;
    constexpr int m = kFrameMiddle;
    constexpr int s = kFrameSide;
    World world(s, s);
    const PF_Pixel ink = colour(40, 50, 90);
    world.fillRect(b, b, b + m, b + m, colour(170, 190, 230, 96));
    fillRing(world, b + m / 2.0, b + m / 2.0, 14, 11, ink);
    // The marker square starts 2 pixels inside the middle's top-left corner, so each repeated tile
    // shows where it begins.
    world.fillRect(b + 2, b + 2, b + 8, b + 8, ink);

    // The top and bottom bands stripe along x, so their stripes run down. The left and right bands
    // stripe along y.
    stripedBand(world, b, 0, b + m, b, colour(142, 36, 170), colour(186, 104, 200), true);     // top
    stripedBand(world, b, b + m, b + m, s, colour(245, 124, 0), colour(255, 183, 77), true);   // bottom
    stripedBand(world, 0, b, b, b + m, colour(0, 137, 123), colour(77, 182, 172), false);      // left
    stripedBand(world, b + m, b, s, b + m, colour(216, 27, 96), colour(240, 98, 146), false);  // right

    const PF_Pixel white = colour(255, 255, 255);
    const int mark = 8;
    // Each corner is filled first and then gets its 8-pixel white square at the image's own outer
    // corner.
    world.fillRect(0, 0, b, b, colour(229, 57, 53));  // top left
    world.fillRect(0, 0, mark, mark, white);
    world.fillRect(b + m, 0, s, b, colour(253, 216, 53));  // top right
    world.fillRect(s - mark, 0, s, mark, white);
    world.fillRect(0, b + m, b, s, colour(67, 160, 71));  // bottom left
    world.fillRect(0, s - mark, mark, s, white);
    world.fillRect(b + m, b + m, s, s, colour(30, 136, 229));  // bottom right
    world.fillRect(s - mark, s - mark, s, s, white);
    return world;
}

World makeContentCard() {
    constexpr int w = kContentWidth;
    constexpr int h = kContentHeight;
    const PF_Pixel leftEdge = colour(25, 35, 110);
    const PF_Pixel rightEdge = colour(0, 160, 150);
    // The gradient runs left to right. x / (w - 1) reaches exactly 1 at the last column, 191.
    World world = painted(w, h, [&](int x, int) { return mixed(leftEdge, rightEdge, double(x) / (w - 1)); });
    const PF_Pixel white = colour(255, 255, 255);
    // These four fills draw a white border two pixels wide on every side.
    world.fillRect(0, 0, w, 2, white);
    world.fillRect(0, h - 2, w, h, white);
    world.fillRect(0, 0, 2, h, white);
    world.fillRect(w - 2, 0, w, h, white);
    // The arrow's head has its base at y 46, which overlaps the top of the shaft starting at y 44,
    // so no gap shows between them. The head points up to y 22.
    fillRing(world, w / 2.0, h / 2.0, 40, 37, white);
    const PF_Pixel yellow = colour(255, 214, 0);
    world.fillRect(w / 2 - 6, 44, w / 2 + 6, 82, yellow);
    fillTriangle(world, w / 2 - 20, 46, w / 2 + 20, 46, w / 2, 22, yellow);
    fillTriangle(world, 2, 2, 32, 2, 2, 32, colour(230, 40, 40));
    return world;
}

World makeFirstCard() {
    constexpr int w = kCardWidth;
    constexpr int h = kCardHeight;
    const PF_Pixel top = colour(255, 150, 40);
    const PF_Pixel bottom = colour(190, 30, 70);
    const PF_Pixel line = colour(255, 235, 205);
    World world = painted(w, h, [&](int x, int y) {
        // Columns and rows divisible by 20 are drawn as grid lines over a gradient that runs from
        // top to bottom.
        return x % 20 == 0 || y % 20 == 0 ? line : mixed(top, bottom, double(y) / (h - 1));
    });
    const PF_Pixel white = colour(255, 255, 255);
    world.fillRect(w / 2 - 10, 75, w / 2 + 10, 140, white);
    fillTriangle(world, w / 2 - 40, 78, w / 2 + 40, 78, w / 2, 36, white);
    fillTriangle(world, 0, 0, 44, 0, 0, 44, colour(20, 20, 30));
    return world;
}

World makeSecondCard() {
    constexpr int w = kCardWidth;
    constexpr int h = kCardHeight;
    const PF_Pixel dark = colour(40, 60, 160);
    const PF_Pixel light = colour(80, 120, 210);
    // The parity of a square's column plus its row picks light or dark, which gives a checkerboard
    // of 20-pixel squares.
    World world = painted(w, h, [&](int x, int y) { return ((x / 20) + (y / 20)) % 2 ? light : dark; });
    fillRing(world, w / 2.0, h / 2.0, 62, 54, colour(230, 240, 255));
    const PF_Pixel yellow = colour(255, 220, 60);
    // The arrow points right. The shaft runs from x 110 to 182 and overlaps the head, which starts
    // at x 180 and ends in a tip at x 222; both are centred vertically.
    world.fillRect(110, h / 2 - 10, 182, h / 2 + 10, yellow);
    fillTriangle(world, 180, h / 2 - 32, 180, h / 2 + 32, 222, h / 2, yellow);
    fillTriangle(world, 0, 0, 44, 0, 0, 44, colour(80, 220, 120));
    return world;
}

const std::vector<TestImage>& testImages() {
    // This function-local static is built once, on the first call; later calls return the same
    // vector.
    static const std::vector<TestImage> images = {
        {kFrameImageFile,
         "BL Mount Box's frame layer: corners, striped bands and a half-transparent middle, "
         "24 pixels of border around a 40-pixel middle",
         makeFrameImage},
        {kContentImageFile, "BL Mount Box's content layer (16:9)", makeContentCard},
        {kFirstCardFile, "BL Glide Pack's own layer (the outgoing picture)", makeFirstCard},
        {kSecondCardFile, "BL Glide Pack's target layer (the incoming picture)", makeSecondCard},
    };
    return images;
}

}  // namespace Brightloom::Gallery
