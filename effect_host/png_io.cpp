#include "effect_host/png_io.h"

#include "effect_host/host_error.h"
#include "effect_host/image_limits.h"
#include "effect_host/replacing_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace Brightloom::EffectHost {

namespace {

// Deflate's best case: one byte of compressed data stands for at most 1032 bytes of image data.
constexpr std::uint64_t kDeflateMaxRatio = 1032;

// What a libpng read holds. libpng reports errors by longjmp; the functions that call it set the jump in
// their own frame, hold no C++ objects there, and answer false, leaving libpng's message here.
struct PngReadState {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[200] = {};

    PngReadState() = default;
    PngReadState(const PngReadState&) = delete;
    PngReadState& operator=(const PngReadState&) = delete;
    ~PngReadState() {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file)
            std::fclose(file);
    }
};

void onPngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings concern ancillary chunks (colour profiles, text), never the pixels; the host has no use for them.
void onPngWarning(png_structp, png_const_charp) {}

bool readInfo(PngReadState& state) {
    if (setjmp(png_jmpbuf(state.png)))
        return false;
    png_init_io(state.png, state.file);
    png_set_sig_bytes(state.png, 8);
    png_read_info(state.png, state.info);
    return true;
}

// The conversions to 8-bit ARGB; afterwards every row holds width * 4 bytes.
bool setArgbConversions(PngReadState& state) {
    if (setjmp(png_jmpbuf(state.png)))
        return false;
    png_set_expand(state.png);    // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_scale_16(state.png);  // 16-bit samples scaled to 8 bits as stored, no gamma
    png_set_gray_to_rgb(state.png);
    png_set_add_alpha(state.png, 0xFF, PNG_FILLER_BEFORE);  // opaque where the file has no alpha
    png_set_swap_alpha(state.png);                          // RGBA to the host's ARGB
    png_set_interlace_handling(state.png);
    png_read_update_info(state.png, state.info);
    return true;
}

bool readImage(PngReadState& state, png_bytepp rows) {
    if (setjmp(png_jmpbuf(state.png)))
        return false;
    png_read_image(state.png, rows);
    return true;
}

// Opens the file and reads its header up to the image data; throws for files that are missing, not PNGs,
// or declare more pixels than the host takes or than the file can hold.
PngSize openAndCheck(PngReadState& state, const std::string& path) {
    state.file = std::fopen(path.c_str(), "rb");
    if (!state.file)
        throw HostError("cannot read " + path + ": " + std::strerror(errno));
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, state.file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0)
        throw HostError("cannot read " + path + ": it is not a PNG file");
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onPngError, onPngWarning);
    if (state.png)
        state.info = png_create_info_struct(state.png);
    if (!state.png || !state.info)
        throw HostError("cannot read " + path + ": out of memory");
    if (!readInfo(state))
        throw HostError("cannot read " + path + ": " + state.message);

    const std::uint64_t width = png_get_image_width(state.png, state.info);
    const std::uint64_t height = png_get_image_height(state.png, state.info);
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width > std::uint64_t(kMaxImageSide) || height > std::uint64_t(kMaxImageSide))
        throw HostError("cannot read " + path + ": its " + size + " pixels are more than " +
                        std::to_string(kMaxImageSide) + " a side, the largest canvas the effects accept");
    std::error_code error;
    const std::uint64_t fileBytes = std::filesystem::file_size(path, error);
    const std::uint64_t bitsPerPixel =
        std::uint64_t(png_get_channels(state.png, state.info)) * png_get_bit_depth(state.png, state.info);
    const std::uint64_t dataBytes = height * ((width * bitsPerPixel + 7) / 8);
    if (!error && dataBytes / kDeflateMaxRatio > fileBytes)
        throw HostError("cannot read " + path + ": its " + std::to_string(fileBytes) + " bytes cannot hold the " +
                        size + " pixels it declares (is it cut off?)");
    return PngSize{int(width), int(height)};
}

}  // namespace

PngSize readPngSize(const std::string& path) {
    PngReadState state;
    return openAndCheck(state, path);
}

World readPng(const std::string& path) {
    PngReadState state;
    const PngSize size = openAndCheck(state, path);
    if (!setArgbConversions(state))
        throw HostError("cannot read " + path + ": " + state.message);
    if (png_get_rowbytes(state.png, state.info) != std::size_t(size.width) * 4)
        throw HostError("cannot read " + path + ": its pixels do not convert to 8-bit ARGB");
    World world = World::forOverwrite(size.width, size.height);
    std::vector<png_bytep> rows(std::size_t(size.height));
    for (int y = 0; y < size.height; ++y)
        rows[std::size_t(y)] = world.row(y);
    if (!readImage(state, rows.data()))
        throw HostError("cannot read " + path + ": " + state.message);
    return world;
}

void writePng(const std::string& path, const World& world) {
    if (world.empty())
        throw HostError("cannot write " + path + ": the world has no pixels");
    ReplacingFile file(path);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(world.width());
    image.height = static_cast<png_uint_32>(world.height());
    image.format = PNG_FORMAT_ARGB;
    errno = 0;
    const bool written =
        png_image_write_to_stdio(&image, file.stream(), 0, world.record().data, world.rowbytes(), nullptr);
    const int writeErrno = errno;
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
