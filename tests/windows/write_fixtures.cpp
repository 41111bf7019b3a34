// Writes the layer images of render_scenes.txt (tests/fixture_images.h) into the folder given as the only
// argument.
#include "effect_host/png_io.h"
#include "tests/fixture_images.h"

#include <cstdio>
#include <exception>
#include <string>

// Exit status is 2 for a wrong argument count, 1 when any write throws and 0 once all five images
// are written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_fixtures <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    try {
        // Writes run in order and stop at the first failure; files written before it stay in the
        // folder.
        Brightloom::EffectHost::writePng(folder + "/frame.png", Brightloom::TestImages::frame());
        Brightloom::EffectHost::writePng(folder + "/content.png", Brightloom::TestImages::content());
        Brightloom::EffectHost::writePng(folder + "/glide_from.png", Brightloom::TestImages::glideFrom());
        // glideTo is called at two sizes, 64 by 48 here and 16 by 12 below, each saved under its
        // own name.
        Brightloom::EffectHost::writePng(folder + "/glide_to.png", Brightloom::TestImages::glideTo(64, 48));
        Brightloom::EffectHost::writePng(folder + "/glide_to_small.png", Brightloom::TestImages::glideTo(16, 12));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "write_fixtures: %s\n", error.what());
        return 1;
    }
    return 0;
}
