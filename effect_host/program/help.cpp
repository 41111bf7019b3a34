/*
 * Prints the program's usage text to standard output. The numbers it quotes come from the same
 * constants that the option reader and the image checks apply, so the text and the checks use one
 * set of values. The file defines a single function, which takes no input.
 */
#include "effect_host/image_limits.h"
#include "effect_host/program/commands.h"
#include "effect_host/render_request.h"

#include <cstdio>
#include <string>

namespace Brightloom::EffectHost::Program {

// The usage text itself lists three ways to reach this: --help, help and render --help. It only
// writes to standard output and returns nothing, so the caller picks the exit status.
void printHelp() {
    // The format's conversions are filled in this order: the default canvas side twice for %dx%d,
    // the clock's ticks per second, the ticks per frame, the largest image side, and the memory
    // ceiling. The ceiling is shifted right by 20 bits to whole MiB, rounding down, and passed as
    // a string through %s. That keeps its integer type out of the format. With kTimeScale 3000 and
    // kTimeStep 100 the text reads 3000 ticks a second and frames of 100 ticks. A literal percent
    // sign is written %% because the text is a printf format.
    std::printf(
        "effect_host: the stand-in host. It loads an effect plug-in (a deliverable: .so on Linux, .aex on\n"
        "Windows) and drives it through its entry point as the compositing host does.\n"
        "\n"
        "Usage:\n"
        "  effect_host info <deliverable>\n"
        "      Prints the property list, the about text and the parameters; for each parameter the name to\n"
        "      use on the command line, its kind and its valid range or choices.\n"
        "  effect_host render <deliverable> --out FILE.png [options]\n"
        "      Renders one frame and writes the output world as an 8-bit RGBA PNG.\n"
        "  effect_host --help | help | render --help\n"
        "      Prints this text.\n"
        "\n"
        "Render options (each also written --option=value):\n"
        "  --out FILE.png     Where the picture goes. Its folder must exist and take new files (checked\n"
        "                     before the render). The PNG is written to a temporary file in that folder and\n"
        "                     renamed over FILE.png only when complete: on any failure a file already at\n"
        "                     FILE.png is kept.\n"
        "  --size WxH         The effect's own layer (the canvas) is a transparent W x H image; default\n"
        "                     %dx%d.\n"
        "  --layer P=VALUE    A layer parameter. VALUE is a PNG file, none (no layer) or self (the effect's\n"
        "                     own layer); a file named none or self is written ./none. P = 0 is the effect's\n"
        "                     own layer: VALUE must be a PNG file, whose size is the canvas (not with\n"
        "                     --size). Given twice, the last one counts.\n"
        "  --param P=VALUE    Any other parameter. VALUE by the parameter's kind:\n"
        "                       popup         a choice's name (\"Repeat XY\"; any letter case) or its number\n"
        "                                     1..n\n"
        "                       slider        a whole number within the valid range\n"
        "                       float slider  a decimal number within the valid range; a percent slider\n"
        "                                     takes the number shown (50 for 50 %%)\n"
        "                       fixed slider  a decimal number within the valid range\n"
        "                       angle         degrees, a decimal number\n"
        "                       checkbox      on or off (also 1 or 0)\n"
        "                       colour        hex #RRGGBB or #AARRGGBB (the # optional)\n"
        "                       point         X,Y in pixels of the canvas, decimals allowed\n"
        "  --time SECONDS     The time rendered: a decimal number of seconds >= 0; default 0. The host's\n"
        "                     clock counts %u ticks a second (frames of %d ticks) and rounds to the nearest.\n"
        "  --downsample N     Render at 1/N resolution (a whole number N >= 1; default 1): the effect gets\n"
        "                     downsample 1/N and worlds of ceil(size / N) pixels (canvas and layer images\n"
        "                     reduced with a box filter), and points given in canvas pixels arrive divided\n"
        "                     by N.\n"
        "\n"
        "P is a parameter's index, or its name as info shows it: \"Group/Name\" always works (\"Margin/Top\");\n"
        "a bare name works when no other parameter has it (\"Progress\", \"Frame Layer\"); a name that two\n"
        "groups share (\"Top\") must be written with its group.\n"
        "Points and angles go to the host's 16.16 fixed point, rounded to the nearest 1/65536. A point left\n"
        "unset takes its default, which the effect gives in per cent of the layer's width and height.\n"
        "\n"
        "Images: a PNG of any kind is read (grey, palette, alpha, transparency chunk, 1 to 16 bits,\n"
        "interlaced); 16-bit samples are scaled to 8 bits as stored, with no gamma conversion. An image (a\n"
        "PNG or --size) may have at most %d pixels a side, the largest canvas the effects accept\n"
        "(llvmpipe's largest texture); the images held for one render (canvas, layers, their reduced\n"
        "copies, output) may take at most %s MiB. Both are checked from the PNG headers before any image\n"
        "is decoded.\n"
        "\n"
        "Exit status: 0 every command returned 0 and followed the host's rules; 1 a command failed (the PNG\n"
        "is then not written) or broke the host's rules; 2 bad input or a host error. Each failure ends\n"
        "with one sentence on standard error, starting \"effect_host: \".\n",
        kDefaultCanvasSide, kDefaultCanvasSide, unsigned(kTimeScale), int(kTimeStep), kMaxImageSide,
        std::to_string(kMaxImageMemory >> 20).c_str());
}

}  // namespace Brightloom::EffectHost::Program
