#include "effect_host/png_reader.h"

#include "effect_host/host_error.h"
#include "effect_host/image_limits.h"
#include "effect_host/shown_text.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace Brightloom::EffectHost {

namespace {

// Deflate's best case: one byte of compressed data stands for at most 1032 bytes of image data.
constexpr std::uint64_t kDeflateMaxRatio = 1032;
// The signature, then the header chunk: its length (13), its type, its 13 bytes of data and its checksum.
constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kHeaderBytes = kSignatureBytes + 4 + 4 + 13 + 4;

std::uint32_t bigEndian(const png_byte* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

// Samples a pixel by colour type; an unknown type is refused by libpng as soon as it reads the header.
std::uint64_t channels(png_byte colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
    }
}

// The size of a regular file; none for a pipe, a terminal or anything else whose end is not known ahead.
std::optional<std::uint64_t> regularFileSize(std::FILE* file) {
#ifdef _WIN32
    struct _stat64 status {};
    if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)
        return std::nullopt;
#else
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
#endif
    return std::uint64_t(status.st_size);
}

}  // namespace

// The open file and the libpng read of it. libpng reports errors by longjmp; the functions that call it set
// the jump in their own frame, hold no C++ objects there, and answer false, leaving the reason here.
struct PngReadStream {
    enum class Stop { Libpng, Ended, ReadFailed, PastTheLimit };

    std::FILE* file = nullptr;
    std::string shownPath;
    std::string size;                    // "W x H", for sentences
    png_byte header[kHeaderBytes] = {};  // read at the open, handed to libpng again after the signature
    std::size_t headerServed = kSignatureBytes;
    std::uint64_t bytesRead = 0;  // from the file, from its start
    std::uint64_t readLimit = 0;  // what may be read from its start
    png_structp png = nullptr;
    png_infop info = nullptr;
    Stop stop = Stop::Libpng;
    int readErrno = 0;
    char message[200] = {};

    PngReadStream() = default;
    PngReadStream(const PngReadStream&) = delete;
    PngReadStream& operator=(const PngReadStream&) = delete;
    ~PngReadStream() {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file)
            std::fclose(file);
    }

    HostError refusal(const std::string& why) const { return HostError("cannot read " + shownPath + ": " + why); }

    // Why libpng gave up.
    HostError failure() const {
        switch (stop) {
        case Stop::Ended: return refusal("it ends before its pixels do (is it cut off?)");
        case Stop::ReadFailed: return refusal(std::strerror(readErrno));
        case Stop::PastTheLimit:
            return refusal("it goes on past " + std::to_string(readLimit) + " bytes, more than a PNG of " + size +
                           " pixels takes");
        default: return refusal(message);
        }
    }
};

namespace {

void onPngError(png_structp png, png_const_charp message) {
    auto* stream = static_cast<PngReadStream*>(png_get_error_ptr(png));
    std::snprintf(stream->message, sizeof stream->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings concern ancillary chunks (colour profiles, text), never the pixels; the host has no use for them.
void onPngWarning(png_structp, png_const_charp) {}

// libpng's reads: the header kept from the open first, then the file, never past the read limit.
void readFromStream(png_structp png, png_bytep data, std::size_t length) {
    auto* stream = static_cast<PngReadStream*>(png_get_io_ptr(png));
    const std::size_t kept = std::min(length, kHeaderBytes - stream->headerServed);
    std::memcpy(data, stream->header + stream->headerServed, kept);
    stream->headerServed += kept;
    data += kept;
    length -= kept;
    if (length == 0)
        return;
    if (length > stream->readLimit - stream->bytesRead) {
        stream->stop = PngReadStream::Stop::PastTheLimit;
        png_error(png, "past the read limit");
    }
    const std::size_t got = std::fread(data, 1, length, stream->file);
    stream->bytesRead += got;
    if (got < length) {
        stream->readErrno = std::ferror(stream->file) ? errno : 0;
        stream->stop = stream->readErrno != 0 ? PngReadStream::Stop::ReadFailed : PngReadStream::Stop::Ended;
        png_error(png, "read");
    }
}

bool readInfo(PngReadStream& stream) {
    if (setjmp(png_jmpbuf(stream.png)))
        return false;
    png_set_read_fn(stream.png, &stream, readFromStream);
    png_set_sig_bytes(stream.png, int(kSignatureBytes));
    png_read_info(stream.png, stream.info);
    return true;
}

// The conversions to 8-bit ARGB; afterwards every row holds width * 4 bytes.
bool setArgbConversions(PngReadStream& stream) {
    if (setjmp(png_jmpbuf(stream.png)))
        return false;
    png_set_expand(stream.png);    // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_scale_16(stream.png);  // 16-bit samples scaled to 8 bits as stored, no gamma
    png_set_gray_to_rgb(stream.png);
    png_set_add_alpha(stream.png, 0xFF, PNG_FILLER_BEFORE);  // opaque where the file has no alpha
    png_set_swap_alpha(stream.png);                          // RGBA to the host's ARGB
    png_set_interlace_handling(stream.png);
    png_read_update_info(stream.png, stream.info);
    return true;
}

bool readImage(PngReadStream& stream, png_bytepp rows) {
    if (setjmp(png_jmpbuf(stream.png)))
        return false;
    png_read_image(stream.png, rows);
    return true;
}

}  // namespace

PngReader::PngReader(const std::string& path, const std::string& largestSide)
    : stream_(std::make_unique<PngReadStream>()) {
    PngReadStream& stream = *stream_;
    stream.shownPath = shownText(path);
    stream.file = std::fopen(path.c_str(), "rb");
    if (!stream.file)
        throw stream.refusal(std::strerror(errno));
    const std::size_t got = std::fread(stream.header, 1, kHeaderBytes, stream.file);
    if (got < kHeaderBytes && std::ferror(stream.file))
        throw stream.refusal(std::strerror(errno));
    stream.bytesRead = got;
    if (got < kSignatureBytes || png_sig_cmp(stream.header, 0, kSignatureBytes) != 0)
        throw stream.refusal("it is not a PNG file");
    if (got < kHeaderBytes || bigEndian(stream.header + 8) != 13 || std::memcmp(stream.header + 12, "IHDR", 4) != 0)
        throw stream.refusal("it does not start with a PNG's header chunk (IHDR)");

    // The limits, from the header alone: nothing more is read before they are checked.
    const std::uint64_t width = bigEndian(stream.header + 16);
    const std::uint64_t height = bigEndian(stream.header + 20);
    stream.size = std::to_string(width) + " x " + std::to_string(height);
    if (width > std::uint64_t(kMaxImageSide) || height > std::uint64_t(kMaxImageSide))
        throw stream.refusal("its " + stream.size + " pixels are more than " + std::to_string(kMaxImageSide) +
                             " a side, " + largestSide);
    const std::uint64_t bitDepth = std::min<std::uint64_t>(stream.header[24], 16);
    const std::uint64_t bitsPerPixel = channels(stream.header[25]) * bitDepth;
    const std::uint64_t dataBytes = height * ((width * bitsPerPixel + 7) / 8);
    const std::optional<std::uint64_t> fileBytes = regularFileSize(stream.file);
    if (fileBytes && dataBytes / kDeflateMaxRatio > *fileBytes)
        throw stream.refusal("its " + std::to_string(*fileBytes) + " bytes cannot hold the " + stream.size +
                             " pixels it declares (is it cut off?)");
    stream.readLimit = pngReadLimit(width, height, bitsPerPixel);
    size_ = PngSize{int(width), int(height)};
}

PngReader::~PngReader() = default;
PngReader::PngReader(PngReader&&) noexcept = default;
PngReader& PngReader::operator=(PngReader&&) noexcept = default;

World PngReader::decode() {
    PngReadStream& stream = *stream_;
    if (stream.png)
        throw stream.refusal("it was read already");
    stream.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &stream, onPngError, onPngWarning);
    if (stream.png)
        stream.info = png_create_info_struct(stream.png);
    if (!stream.png || !stream.info)
        throw stream.refusal("out of memory");
    if (!readInfo(stream) || !setArgbConversions(stream))
        throw stream.failure();
    if (png_get_rowbytes(stream.png, stream.info) != std::size_t(size_.width) * 4)
        throw stream.refusal("its pixels do not convert to 8-bit ARGB");
    World world = World::forOverwrite(size_.width, size_.height);
    std::vector<png_bytep> rows(std::size_t(size_.height));
    for (int y = 0; y < size_.height; ++y)
        rows[std::size_t(y)] = world.row(y);
    if (!readImage(stream, rows.data()))
        throw stream.failure();
    return world;
}

}  // namespace Brightloom::EffectHost
