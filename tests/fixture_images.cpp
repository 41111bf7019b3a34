#include "tests/fixture_images.h"

namespace Brightloom::TestImages {

using EffectHost::World;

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

World content() {
    World world(48, 32);
    world.fill(PF_Pixel{255, 255, 255, 255});
    world.fillRect(1, 1, 24, 16, PF_Pixel{255, 200, 60, 60});
    world.fillRect(24, 1, 47, 16, PF_Pixel{255, 60, 200, 60});
    world.fillRect(1, 16, 24, 31, PF_Pixel{255, 60, 60, 200});
    world.fillRect(24, 16, 47, 31, PF_Pixel{255, 180, 180, 40});
    return world;
}

}  // namespace Brightloom::TestImages
