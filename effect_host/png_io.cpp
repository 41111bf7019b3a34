#include "effect_host/png_io.h"

#include "effect_host/host_error.h"

#include <png.h>

#include <cstring>

namespace Brightloom::EffectHost {

namespace {

// The simplified libpng interface's image record; frees what libpng holds on every way out.
struct PngImage {
    png_image image;
    PngImage() {
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

}  // namespace

World readPng(const std::string& path) {
    PngImage png;
    if (!png_image_begin_read_from_file(&png.image, path.c_str()))
        throw HostError("cannot read " + path + ": " + png.image.message);
    if (png.image.width > std::uint32_t(World::kMaxSide) || png.image.height > std::uint32_t(World::kMaxSide))
        throw HostError(path + ": " + std::to_string(png.image.width) + " x " + std::to_string(png.image.height) +
                        " is larger than a world may be");
    png.image.format = PNG_FORMAT_ARGB;
    World world(static_cast<int>(png.image.width), static_cast<int>(png.image.height));
    if (world.empty())
        return world;
    if (!png_image_finish_read(&png.image, nullptr, world.def()->data, world.rowbytes(), nullptr))
        throw HostError("cannot decode " + path + ": " + png.image.message);
    return world;
}

void writePng(const std::string& path, const World& world) {
    if (world.empty())
        throw HostError("cannot write " + path + ": the world has no pixels");
    PngImage png;
    png.image.width = static_cast<png_uint_32>(world.width());
    png.image.height = static_cast<png_uint_32>(world.height());
    png.image.format = PNG_FORMAT_ARGB;
    if (!png_image_write_to_file(&png.image, path.c_str(), 0, world.record().data, world.rowbytes(), nullptr))
        throw HostError("cannot write " + path + ": " + png.image.message);
}

}  // namespace Brightloom::EffectHost
