/*
 * Builds the layer images shared by the render tests. Each one starts as a blank or filled World
 * and is painted with fillRect over rectangles given as left, top, right, bottom, with right and
 * bottom exclusive. Later rectangles paint over earlier ones. Colours are PF_Pixel values in the
 * order alpha, red, green, blue.
 */
#include "tests/fixture_images.h"

namespace Brightloom::TestImages {

using EffectHost::World;

World frame() {
    World world(40, 40);
    // Alpha 128 leaves the middle half-transparent. The edge and corner rectangles below cover
    // every pixel outside 8..32.
    world.fill(PF_Pixel{128, 40, 40, 40});
    world.fillRect(8, 0, 32, 8, PF_Pixel{255, 220, 30, 30});     // top
    world.fillRect(8, 32, 32, 40, PF_Pixel{255, 30, 200, 30});   // bottom
    world.fillRect(0, 8, 8, 32, PF_Pixel{255, 30, 30, 220});     // left
    world.fillRect(32, 8, 40, 32, PF_Pixel{255, 230, 220, 20});  // right
    // The corners are painted after the edges, but they do not overlap them, because the edges run
    // only from 8 to 32.
    world.fillRect(0, 0, 8, 8, PF_Pixel{255, 250, 250, 250});    // corners
    world.fillRect(32, 0, 40, 8, PF_Pixel{255, 200, 20, 200});
    world.fillRect(0, 32, 8, 40, PF_Pixel{255, 20, 200, 200});
    world.fillRect(32, 32, 40, 40, PF_Pixel{255, 240, 130, 20});
    // Opaque black at x and y 12..15, inside the half-transparent middle and off its centre, so a
    // stretch moves it and a tile repeats it.
    world.fillRect(12, 12, 16, 16, PF_Pixel{255, 0, 0, 0});  // a mark that shows stretching and tiling
    return world;
}

World content() {
    World world(48, 32);
    world.fill(PF_Pixel{255, 255, 255, 255});
    // The quadrants span 1..47 and 1..31, so the outermost row and column on each side stay white
    // as the border. They meet at x 24 and y 16.
    world.fillRect(1, 1, 24, 16, PF_Pixel{255, 200, 60, 60});
    world.fillRect(24, 1, 47, 16, PF_Pixel{255, 60, 200, 60});
    world.fillRect(1, 16, 24, 31, PF_Pixel{255, 60, 60, 200});
    world.fillRect(24, 16, 47, 31, PF_Pixel{255, 180, 180, 40});
    return world;
}

World glideFrom() {
    // Row 1, column 1 has alpha 128: the half-transparent cell.
    const PF_Pixel colours[2][4] = {
        {{255, 255, 40, 40}, {255, 40, 200, 40}, {255, 40, 40, 220}, {255, 230, 220, 30}},
        {{255, 200, 40, 200}, {128, 30, 200, 200}, {255, 240, 130, 20}, {255, 250, 250, 250}},
    };
    World world(64, 48);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            world.fillRect(16 * column, 24 * row, 16 * (column + 1), 24 * (row + 1), colours[row][column]);
    // The mark covers x 30..33 and y 20..27, straddling the image's middle at (32, 24) across four
    // cells.
    world.fillRect(30, 20, 34, 28, PF_Pixel{255, 0, 0, 0});
    return world;
}

World glideTo(int width, int height) {
    World world(width, height);
    // Integer halves: for an odd width such as 5, the left quadrants get columns 0..1 and the
    // right ones 2..4.
    world.fillRect(0, 0, width / 2, height / 2, PF_Pixel{255, 20, 20, 20});
    world.fillRect(width / 2, 0, width, height / 2, PF_Pixel{255, 120, 60, 0});
    world.fillRect(0, height / 2, width / 2, height, PF_Pixel{255, 0, 90, 160});
    world.fillRect(width / 2, height / 2, width, height, PF_Pixel{255, 180, 180, 90});
    return world;
}

}  // namespace Brightloom::TestImages
