// PNG files in and out: every colour type, bit depth and interlacing read to the bytes worked out by hand,
// 16-bit samples scaled as stored, hostile headers refused before anything is allocated, pipes read as files
// are and never without end, and writes that replace a file only when complete.
#include "effect_host/host_error.h"
#include "effect_host/image_limits.h"
#include "effect_host/png_io.h"
#include "effect_host/testing/host_error_text.h"
#include "effect_host/testing/pipe_feed.h"
#include "effect_host/testing/scratch_folder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace Brightloom::EffectHost {
namespace {

// A PNG as libpng's own writer makes it: rows of samples as the format packs them (16-bit big-endian).
struct RawPng {
    int width;
    int height;
    int colorType;
    int bitDepth;
    std::vector<std::vector<png_byte>> rows;
    std::vector<png_color> palette = {};
    std::vector<png_byte> paletteAlpha = {};    // tRNS of a palette image
    const png_color_16* transparent = nullptr;  // tRNS of a grey or RGB image
    bool interlaced = false;
};

bool writeRawPngTo(std::FILE* file, const RawPng& raw) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(raw.width), png_uint_32(raw.height), raw.bitDepth, raw.colorType,
                 raw.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!raw.palette.empty())
        png_set_PLTE(png, info, raw.palette.data(), int(raw.palette.size()));
    if (!raw.paletteAlpha.empty() || raw.transparent)
        png_set_tRNS(png, info, raw.paletteAlpha.empty() ? nullptr : raw.paletteAlpha.data(),
                     int(raw.paletteAlpha.size()), raw.transparent);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const auto& row : raw.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string writeRawPng(const std::string& path, const RawPng& raw) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    EXPECT_TRUE(writeRawPngTo(file, raw)) << path;
    std::fclose(file);
    return path;
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The bytes of a PNG whose header (IHDR, the first chunk) declares another size, its checksum made anew.
std::string withDeclaredSize(std::string bytes, std::uint32_t width, std::uint32_t height) {
    constexpr std::size_t kIhdrType = 12;  // after the 8-byte signature and the chunk's length
    const auto put = [&bytes](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    put(kIhdrType + 4, width);
    put(kIhdrType + 8, height);
    const auto* chunk = reinterpret_cast<const Bytef*>(bytes.data() + kIhdrType);
    put(kIhdrType + 4 + 13, std::uint32_t(crc32(0, chunk, 4 + 13)));
    return bytes;
}

std::string readRefusal(const std::string& path) {
    return Testing::hostErrorOf([&] { readPng(path); });
}

TEST(PngIo, RoundTripsStraightAlphaPixelsWhateverTheRowPadding) {
    const Testing::ScratchFolder scratch;
    World world(5, 4, 28);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            world.setPixel(x, y, PF_Pixel{A_u_char(40 * y + 10), A_u_char(50 * x), A_u_char(7 * y), A_u_char(x + y)});
    const std::string path = scratch.file("round_trip.png");
    writePng(path, world);
    const World back = readPng(path);
    EXPECT_EQ(back.width(), 5);
    EXPECT_EQ(back.height(), 4);
    EXPECT_EQ(back.countDifferences(world), 0u);
}

TEST(PngIo, ReadsEveryColourTypeAndBitDepthToArgb) {
    const Testing::ScratchFolder scratch;
    static const png_color_16 greyKey{0, 0, 0, 0, 128};  // tRNS: grey 128 is transparent
    static const png_color_16 redKey{0, 255, 0, 0, 0};   // tRNS: pure red is transparent
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    struct Case {
        const char* what;
        RawPng png;
        std::vector<PF_Pixel> expected;  // the first row, alpha, red, green, blue
    };
    const Case cases[] = {
        {"grey 8",
         {3, 1, PNG_COLOR_TYPE_GRAY, 8, {{0, 128, 255}}},
         {{255, 0, 0, 0}, {255, 128, 128, 128}, {255, 255, 255, 255}}},
        {"grey 1",
         {3, 1, PNG_COLOR_TYPE_GRAY, 1, {{0b10100000}}},
         {{255, 255, 255, 255}, {255, 0, 0, 0}, {255, 255, 255, 255}}},
        {"grey 2",
         {4, 1, PNG_COLOR_TYPE_GRAY, 2, {{0b00011011}}},
         {{255, 0, 0, 0}, {255, 85, 85, 85}, {255, 170, 170, 170}, {255, 255, 255, 255}}},
        {"grey 4", {2, 1, PNG_COLOR_TYPE_GRAY, 4, {{0x1E}}}, {{255, 17, 17, 17}, {255, 238, 238, 238}}},
        {"grey 8 with tRNS",
         {2, 1, PNG_COLOR_TYPE_GRAY, 8, {{0, 128}}, {}, {}, &greyKey},
         {{255, 0, 0, 0}, {0, 128, 128, 128}}},
        {"grey and alpha 8",
         {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{10, 200, 250, 0}}},
         {{200, 10, 10, 10}, {0, 250, 250, 250}}},
        // 16 bits as stored: 0x8080 is 128 (a linear reading would make it 186); 0x00FF is 0.996, so 1.
        {"grey 16",
         {5, 1, PNG_COLOR_TYPE_GRAY, 16, {{0x80, 0x80, 0xFF, 0xFF, 0, 0, 0x12, 0x34, 0x00, 0xFF}}},
         {{255, 128, 128, 128}, {255, 255, 255, 255}, {255, 0, 0, 0}, {255, 18, 18, 18}, {255, 1, 1, 1}}},
        {"grey and alpha 16",
         {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {{0x80, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x80}}},
         {{255, 128, 128, 128}, {128, 255, 255, 255}}},
        {"RGB 8 with tRNS",
         {2, 1, PNG_COLOR_TYPE_RGB, 8, {{255, 0, 0, 0, 255, 0}}, {}, {}, &redKey},
         {{0, 255, 0, 0}, {255, 0, 255, 0}}},
        {"RGB 16", {1, 1, PNG_COLOR_TYPE_RGB, 16, {{0x80, 0x80, 0, 0, 0xFF, 0xFF}}}, {{255, 128, 0, 255}}},
        {"RGBA 16",
         {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x80, 0x80}}},
         {{128, 18, 86, 154}}},
        {"palette 8 with tRNS",
         {3, 1, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1, 2}}, palette, {0, 128}},
         {{0, 255, 0, 0}, {128, 0, 255, 0}, {255, 0, 0, 255}}},
        {"palette 2",
         {4, 1, PNG_COLOR_TYPE_PALETTE, 2, {{0b10010001}}, palette},
         {{255, 0, 0, 255}, {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 0, 255, 0}}},
    };
    for (const Case& c : cases) {
        const std::string path = writeRawPng(scratch.file("format.png"), c.png);
        const World world = readPng(path);
        ASSERT_EQ(world.width(), c.png.width) << c.what;
        ASSERT_EQ(world.height(), 1) << c.what;
        for (int x = 0; x < world.width(); ++x)
            EXPECT_EQ(world.pixel(x, 0), c.expected[std::size_t(x)]) << c.what << ", pixel " << x;
    }
}

TEST(PngIo, ReadsInterlacedImagesWhole) {
    const Testing::ScratchFolder scratch;
    // RGBA 8 with every pixel distinct, and 16-bit grey whose samples 0x0101 * k scale to exactly k.
    RawPng rgba{10, 7, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}};
    RawPng grey{8, 8, PNG_COLOR_TYPE_GRAY, 16, {}};
    rgba.interlaced = grey.interlaced = true;
    for (int y = 0; y < rgba.height; ++y) {
        rgba.rows.emplace_back();
        for (int x = 0; x < rgba.width; ++x)
            rgba.rows.back().insert(rgba.rows.back().end(),
                                    {png_byte(20 * x), png_byte(30 * y), png_byte(x ^ y), png_byte(255 - x)});
    }
    for (int y = 0; y < grey.height; ++y) {
        grey.rows.emplace_back();
        for (int x = 0; x < grey.width; ++x)
            grey.rows.back().insert(grey.rows.back().end(), {png_byte(8 * y + x), png_byte(8 * y + x)});
    }
    const World colour = readPng(writeRawPng(scratch.file("interlaced_rgba.png"), rgba));
    for (int y = 0; y < rgba.height; ++y)
        for (int x = 0; x < rgba.width; ++x)
            EXPECT_EQ(colour.pixel(x, y),
                      (PF_Pixel{A_u_char(255 - x), A_u_char(20 * x), A_u_char(30 * y), A_u_char(x ^ y)}))
                << x << ", " << y;
    const World greys = readPng(writeRawPng(scratch.file("interlaced_grey16.png"), grey));
    for (int y = 0; y < grey.height; ++y)
        for (int x = 0; x < grey.width; ++x) {
            const auto k = A_u_char(8 * y + x);
            EXPECT_EQ(greys.pixel(x, y), (PF_Pixel{255, k, k, k})) << x << ", " << y;
        }
}

TEST(PngIo, RefusesHostileHeadersBeforeDecoding) {
    const Testing::ScratchFolder scratch;
    // Wider than a canvas may be: refused from the header.
    RawPng wide{kMaxImageSide + 1, 1, PNG_COLOR_TYPE_GRAY, 1, {std::vector<png_byte>((kMaxImageSide + 8) / 8)}};
    const std::string widePath = writeRawPng(scratch.file("wide.png"), wide);
    EXPECT_NE(readRefusal(widePath).find("its 16385 x 1 pixels are more than 16384 a side"), std::string::npos)
        << readRefusal(widePath);
    EXPECT_THROW(readPngSize(widePath), HostError);

    // A 1 x 1 PNG whose header is changed to declare 16384 x 16384 RGBA (1 GiB) in under 100 bytes: no
    // deflate stream packs that much into so little, so it is refused before the world is made.
    RawPng tiny{1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {{1, 2, 3, 4}}};
    const std::string hugePath = writeRawPng(scratch.file("huge.png"), tiny);
    std::string bytes = contents(hugePath);
    ASSERT_LT(bytes.size(), 100u);
    std::ofstream(hugePath, std::ios::binary) << withDeclaredSize(bytes, kMaxImageSide, kMaxImageSide);
    EXPECT_NE(readRefusal(hugePath).find("its " + std::to_string(bytes.size()) +
                                         " bytes cannot hold the 16384 x 16384 pixels it declares"),
              std::string::npos)
        << readRefusal(hugePath);
}

TEST(PngIo, RefusesFilesItCannotReadWithASentence) {
    const Testing::ScratchFolder scratch;
    World noise(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noise.setPixel(x, y, PF_Pixel{255, A_u_char(x * 37 + y * 11), A_u_char(x * y), A_u_char(x ^ (y * 3))});
    const std::string good = scratch.file("noise.png");
    writePng(good, noise);
    const std::string bytes = contents(good);

    const std::string cut = scratch.file("cut.png");
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::string damaged = bytes;
    damaged[bytes.find("IDAT") + 100] ^= 0x55;  // the chunk's CRC no longer matches
    const std::string crc = scratch.file("crc.png");
    std::ofstream(crc, std::ios::binary) << damaged;
    const std::string text = scratch.file("not.png");
    std::ofstream(text) << "plain text";

    const std::pair<std::string, std::string> cases[] = {
        {cut, "cannot read " + cut + ": "},
        {crc, "cannot read " + crc + ": "},
        {text, "cannot read " + text + ": it is not a PNG file"},
        {scratch.file("missing.png"), "cannot read " + scratch.file("missing.png") + ": No such file or directory"},
    };
    for (const auto& [path, sentence] : cases)
        EXPECT_EQ(readRefusal(path).rfind(sentence, 0), 0u) << readRefusal(path);
}

// A chunk as the format frames it: length, type, data and the checksum of type and data.
std::string chunk(const char* type, const std::string& data) {
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((value >> shift) & 0xFF);
    };
    put(std::uint32_t(data.size()));
    bytes += std::string(type, 4) + data;
    put(std::uint32_t(crc32(crc32(0, reinterpret_cast<const Bytef*>(type), 4),
                            reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()))));
    return bytes;
}

std::string repeated(const std::string& bytes, int times) {
    std::string all;
    for (int i = 0; i < times; ++i)
        all += bytes;
    return all;
}

// A pipe gives its bytes once: the header is read from the same open file as the pixels, and the pixels come
// out as from a file.
TEST(PngIo, ReadsAPipeAsAFile) {
    const Testing::ScratchFolder scratch;
    World picture(9, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            picture.setPixel(x, y, PF_Pixel{A_u_char(255 - y), A_u_char(25 * x), A_u_char(40 * y), A_u_char(x ^ y)});
    const std::string file = scratch.file("picture.png");
    writePng(file, picture);
    Testing::PipeFeed feed(contents(file));
    PngReader reader(feed.path());
    EXPECT_EQ(reader.size().width, 9);
    EXPECT_EQ(reader.size().height, 6);
    EXPECT_EQ(reader.decode().countDifferences(readPng(file)), 0u);
}

// The limits are checked from the signature and the header alone: a stream that declares too large an image
// and then sends nothing more (its writer holding it open) is refused at once, not waited for.
TEST(PngIo, ChecksTheHeaderOfAPipeBeforeReadingFurther) {
    const Testing::ScratchFolder scratch;
    RawPng wide{kMaxImageSide + 1, 1, PNG_COLOR_TYPE_GRAY, 1, {std::vector<png_byte>((kMaxImageSide + 8) / 8)}};
    const std::string header = contents(writeRawPng(scratch.file("wide.png"), wide)).substr(0, 33);
    Testing::PipeFeed feed(header, Testing::PipeFeed::End::HoldOpen);
    EXPECT_EQ(Testing::hostErrorOf([&] { PngReader reader(feed.path(), "the largest the test takes"); }),
              "cannot read " + feed.path() +
                  ": its 16385 x 1 pixels are more than 16384 a side, the largest the "
                  "test takes");
}

// A stream that never ends, whether with chunks beside the image or with image data that adds no pixels, is
// read no further than a PNG of its size may take, and refused there.
TEST(PngIo, ReadsAnEndlessPipeNoFurtherThanItsSizeAllows) {
    const std::string signature = "\x89PNG\r\n\x1a\n";
    const std::string header = chunk("IHDR", std::string("\0\0\0\1\0\0\0\1\x08\x06\0\0\0", 13));  // 1 x 1 RGBA
    const std::uint64_t limit = pngReadLimit(1, 1, 32);
    struct Case {
        const char* what;
        std::string start;     // after the header
        std::string repeated;  // without end
    };
    const Case cases[] = {
        {"other chunks", "", chunk("blOb", std::string(60000, 'x'))},  // ancillary, private, unknown
        // A zlib header, then empty stored deflate blocks, none of them the last one.
        {"image data", chunk("IDAT", "\x78\x01"), chunk("IDAT", repeated(std::string("\0\0\0\xff\xff", 5), 12000))},
    };
    for (const Case& c : cases) {
        Testing::PipeFeed feed(signature + header + c.start, c.repeated);
        EXPECT_EQ(Testing::hostErrorOf([&] { readPng(feed.path()); }),
                  "cannot read " + feed.path() + ": it goes on past " + std::to_string(limit) +
                      " bytes, more than a PNG of 1 x 1 pixels takes")
            << c.what;
        // What the pipe holds beyond that was written but never read.
        EXPECT_LT(feed.finish(), limit + (1 << 20)) << c.what;
    }
}

TEST(PngIo, RefusesWhatItCannotWrite) {
    const Testing::ScratchFolder scratch;
    EXPECT_THROW(writePng(scratch.file("empty.png"), World(0, 0)), HostError);
    EXPECT_THROW(writePng("/nonexistent/dir/out.png", World(1, 1)), HostError);
}

}  // namespace
}  // namespace Brightloom::EffectHost
