/*
 * Writes PNG test images with libpng as one-bit grayscale with every pixel zero, writing the same
 * zeroed row height times, so memory holds one row whatever the height.
 */
#include "effect_host/testing/blank_png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Brightloom::EffectHost::Testing {

std::string writeBlankPng(const std::string& path, int width, int height) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Eight pixels go in a byte, rounded up: a width of 10 takes 2 bytes.
    std::vector<png_byte> row((static_cast<std::size_t>(width) + 7) / 8, 0);
    // libpng reports an error by jumping back here; the write structures are freed and the
    // unique_ptr closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return path;
}

}  // namespace Brightloom::EffectHost::Testing
