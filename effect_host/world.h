// A layer image owned by the host: `height` rows of PF_Pixel, `rowbytes` apart, top row first, described by
// the PF_LayerDef that effects receive. The bytes between the end of a row's pixels and the next row are
// filled with a sentinel so that tests can see whether an effect wrote past a row.
#pragma once

#include <host_api/effect_api.h>

#include <cstdint>
#include <memory>
#include <string>

// Pixels compare channel by channel (declared where PF_Pixel lives, so that every caller finds them).
bool operator==(const PF_Pixel& a, const PF_Pixel& b);
inline bool operator!=(const PF_Pixel& a, const PF_Pixel& b) { return !(a == b); }

namespace Brightloom::EffectHost {

std::string describePixel(const PF_Pixel& pixel);  // "(a, r, g, b)"

class World {
public:
    static constexpr std::uint8_t kPaddingSentinel = 0xA5;
    static constexpr int kMaxSide = 32768;
    static constexpr std::uint64_t kMaxBytes = std::uint64_t(1) << 30;

    // rowbytes 0 means width * 4. Throws HostError for negative or too large sizes, or rowbytes below
    // width * 4. A world of zero width or height has no pixels and a null `data`.
    World(int width, int height, int rowbytes = 0);
    // A world without row padding whose pixels are left as the allocator gave them, for a caller that
    // writes every one (a decoder), so that no pass fills them first.
    static World forOverwrite(int width, int height);
    World(World&& other) noexcept;
    World& operator=(World&& other) noexcept;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    int width() const { return def_.width; }
    int height() const { return def_.height; }
    int rowbytes() const { return def_.rowbytes; }
    bool empty() const { return def_.data == nullptr; }

    // The record effects receive; its `data` points at this world's first pixel.
    PF_EffectWorld* def() { return &def_; }
    const PF_EffectWorld& record() const { return def_; }

    PF_Pixel pixel(int x, int y) const;  // throws HostError outside the world
    void setPixel(int x, int y, PF_Pixel pixel);
    void fill(PF_Pixel pixel);
    void fillRect(int left, int top, int right, int bottom, PF_Pixel pixel);  // [left, right) x [top, bottom)
    std::uint8_t* row(int y);
    const std::uint8_t* row(int y) const;

    // True when every padding byte still holds the sentinel.
    bool paddingIntact() const;
    // Pixels that differ from `other` (worlds of the same size; rowbytes may differ). Throws for other sizes.
    std::uint64_t countDifferences(const World& other) const;
    // True when the bytes of [begin, end) lie inside this world's buffer.
    bool owns(const void* begin, std::size_t size) const;

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
    PF_EffectWorld def_{};

    struct Unfilled {};
    World(int width, int height, int rowbytes, Unfilled);
    void checkInside(int x, int y) const;
};

}  // namespace Brightloom::EffectHost
