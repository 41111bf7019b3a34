/*
 * Reads PNGs through a PngReader, each call opening its own. writePng encodes through libpng's
 * simplified API into a ReplacingFile stream, so `path` changes only when commit runs after a
 * successful write.
 */
#include "effect_host/png_io.h"

#include "effect_host/host_error.h"
#include "effect_host/replacing_file.h"
#include "effect_host/shown_text.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Brightloom::EffectHost {

PngSize readPngSize(const std::string& path) { return PngReader(path).size(); }

World readPng(const std::string& path) { return PngReader(path).decode(); }

void writePng(const std::string& path, const World& world) {
    if (world.empty())
        throw HostError("cannot write " + shownText(path) + ": the world has no pixels");
    ReplacingFile file(path);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(world.width());
    image.height = static_cast<png_uint_32>(world.height());
    image.format = PNG_FORMAT_ARGB;
    // Cleared so that a value left by an earlier call is not taken for this write's error.
    errno = 0;
    const bool written =
        png_image_write_to_stdio(&image, file.stream(), 0, world.record().data, world.rowbytes(), nullptr);
    const int writeErrno = errno;
    // Copied before png_image_free so the text is kept apart from the image.
    std::string message = image.message;
    png_image_free(&image);
    if (!written) {
        // A failing write of the file (a full disk) says more than libpng's "Write Error".
        if (std::ferror(file.stream()) && writeErrno != 0)
            message = std::strerror(writeErrno);
        file.abandon(message);
    }
    file.commit();
}

}  // namespace Brightloom::EffectHost
