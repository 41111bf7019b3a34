// Writes the layer images of render_scenes.txt into the folder given as the only argument. Regions of
// distinct colours, so that a misplaced slice, a swapped channel or a flipped row shows in the renders;
// one half-transparent region, so that premultiplication shows too.
#include "effect_host/png_io.h"
#include "effect_host/world.h"

#include <cstdio>
#include <exception>
#include <string>

using Brightloom::EffectHost::World;

namespace {

// 40 x 40 frame, margins 8: distinct corners and edges, a half-transparent middle.
World frame() {
    World world(40, 40);
    world.fill(PF_Pixel{128, 40, 40, 40});
    world.fillRect(8, 0, 32, 8, PF_Pixel{255, 220, 30, 30});    // top
    world.fillRect(8, 32, 32, 40, PF_Pixel{255, 30, 200, 30});  // bottom
    world.fillRect(0, 8, 8, 32, PF_Pixel{255, 30, 30, 220});    // left
    world.fillRect(32, 8, 40, 32, PF_Pixel{255, 230, 220, 20}); // right
    world.fillRect(0, 0, 8, 8, PF_Pixel{255, 250, 250, 250});   // corners
    world.fillRect(32, 0, 40, 8, PF_Pixel{255, 200, 20, 200});
    world.fillRect(0, 32, 8, 40, PF_Pixel{255, 20, 200, 200});
    world.fillRect(32, 32, 40, 40, PF_Pixel{255, 240, 130, 20});
    world.fillRect(12, 12, 16, 16, PF_Pixel{255, 0, 0, 0});     // a mark that shows stretching and tiling
    return world;
}

// 48 x 32 content: four opaque quadrants and a one-pixel border.
World content() {
    World world(48, 32);
    world.fill(PF_Pixel{255, 255, 255, 255});
    world.fillRect(1, 1, 24, 16, PF_Pixel{255, 200, 60, 60});
    world.fillRect(24, 1, 47, 16, PF_Pixel{255, 60, 200, 60});
    world.fillRect(1, 16, 24, 31, PF_Pixel{255, 60, 60, 200});
    world.fillRect(24, 16, 47, 31, PF_Pixel{255, 180, 180, 40});
    return world;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_fixtures <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    try {
        Brightloom::EffectHost::writePng(folder + "/frame.png", frame());
        Brightloom::EffectHost::writePng(folder + "/content.png", content());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "write_fixtures: %s\n", error.what());
        return 1;
    }
    return 0;
}
