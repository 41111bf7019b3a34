/*
 * Holds an image as a block of rows with four bytes per pixel in alpha, red, green, blue order.
 * Each row is rowbytes long, and its padding is kept at kPaddingSentinel so a write past the
 * pixels can be detected. The private constructor checks the size and sets up the PF_EffectWorld
 * record. The public one then zeroes the pixels and fills the padding, while forOverwrite skips
 * that. Every pixel and row access goes through checkInside and throws HostError outside the
 * world.
 */
#include "effect_host/world.h"

#include "effect_host/host_error.h"

#include <algorithm>
#include <cstring>

// Compares field by field, in the global namespace beside PF_Pixel.
bool operator==(const PF_Pixel& a, const PF_Pixel& b) {
    return a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue;
}

namespace Brightloom::EffectHost {

std::string describePixel(const PF_Pixel& pixel) {
    return "(" + std::to_string(pixel.alpha) + ", " + std::to_string(pixel.red) + ", " + std::to_string(pixel.green) +
           ", " + std::to_string(pixel.blue) + ")";
}

// Every pixel starts as transparent black, (0, 0, 0, 0). The bytes past width * 4 in each row get
// the sentinel.
World::World(int width, int height, int rowbytes) : World(width, height, rowbytes, Unfilled{}) {
    if (empty())
        return;
    const std::size_t pixelBytes = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* r = row(y);
        std::memset(r, 0, pixelBytes);
        std::memset(r + pixelBytes, kPaddingSentinel, std::size_t(this->rowbytes()) - pixelBytes);
    }
}

// A rowbytes of 0 gives rows with no padding. The contents are left as allocated.
World World::forOverwrite(int width, int height) { return World(width, height, 0, Unfilled{}); }

World::World(int width, int height, int rowbytes, Unfilled) {
    // Sides are checked before they are used to compute rowbytes or the total.
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        throw HostError("world size " + std::to_string(width) + " x " + std::to_string(height) + " out of range");
    if (rowbytes == 0)
        rowbytes = width * 4;
    if (rowbytes < width * 4)
        throw HostError("rowbytes " + std::to_string(rowbytes) + " below width * 4 = " + std::to_string(width * 4));
    // Computed in 64 bits, so a large rowbytes times height is compared with kMaxBytes without
    // wrapping.
    const std::uint64_t total = std::uint64_t(rowbytes) * std::uint64_t(height);
    if (total > kMaxBytes)
        throw HostError("world of " + std::to_string(total) + " bytes is too large");

    def_.width = width;
    def_.height = height;
    def_.rowbytes = rowbytes;
    def_.extent_hint = PF_Rect{0, 0, width, height};
    def_.pix_aspect_ratio = PF_RationalScale{1, 1};
    // A zero side allocates nothing: data stays null and size_ stays 0, which is what empty worlds
    // show.
    if (width > 0 && height > 0) {
        size_ = static_cast<std::size_t>(total);
        bytes_.reset(new std::uint8_t[size_]);
        def_.data = reinterpret_cast<PF_PixelPtr>(bytes_.get());
    }
}

World::World(World&& other) noexcept : bytes_(std::move(other.bytes_)), size_(other.size_), def_(other.def_) {
    other.size_ = 0;
    // The source is left with an empty record, so its data pointer cannot reach the moved bytes.
    other.def_ = PF_EffectWorld{};
}

World& World::operator=(World&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    size_ = other.size_;
    def_ = other.def_;
    other.size_ = 0;
    other.def_ = PF_EffectWorld{};
    return *this;
}

void World::checkInside(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height())
        throw HostError("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside a " +
                        std::to_string(width()) + " x " + std::to_string(height()) + " world");
}

std::uint8_t* World::row(int y) {
    // Checking x 0 also refuses any row of a zero-width world.
    checkInside(0, y);
    return bytes_.get() + std::size_t(y) * std::size_t(rowbytes());
}

const std::uint8_t* World::row(int y) const {
    checkInside(0, y);
    return bytes_.get() + std::size_t(y) * std::size_t(rowbytes());
}

PF_Pixel World::pixel(int x, int y) const {
    checkInside(x, y);
    const std::uint8_t* p = row(y) + std::size_t(x) * 4;
    return PF_Pixel{p[0], p[1], p[2], p[3]};
}

void World::setPixel(int x, int y, PF_Pixel pixel) {
    checkInside(x, y);
    std::uint8_t* p = row(y) + std::size_t(x) * 4;
    p[0] = pixel.alpha;
    p[1] = pixel.red;
    p[2] = pixel.green;
    p[3] = pixel.blue;
}

void World::fill(PF_Pixel pixel) { fillRect(0, 0, width(), height(), pixel); }

// The rectangle is clamped to the world, and right and bottom are excluded. (1, 1, 3, 2) therefore
// covers x 1 and 2 on row 1 only.
void World::fillRect(int left, int top, int right, int bottom, PF_Pixel pixel) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width());
    bottom = std::min(bottom, height());
    if (left >= right || top >= bottom)
        return;
    // One row of the span is written pixel by pixel, the others are copies of it.
    std::uint8_t* first = row(top) + std::size_t(left) * 4;
    for (int x = left; x < right; ++x)
        setPixel(x, top, pixel);
    // The span covers pixel bytes only, so the padding keeps its sentinel.
    const std::size_t span = std::size_t(right - left) * 4;
    for (int y = top + 1; y < bottom; ++y)
        std::memcpy(row(y) + std::size_t(left) * 4, first, span);
}

bool World::paddingIntact() const {
    if (empty())
        return true;
    for (int y = 0; y < height(); ++y) {
        const std::uint8_t* r = row(y);
        // Checks only the bytes from width * 4 up to rowbytes. With tight rows the loop does not
        // run.
        for (int i = width() * 4; i < rowbytes(); ++i)
            if (r[i] != kPaddingSentinel)
                return false;
    }
    return true;
}

std::uint64_t World::countDifferences(const World& other) const {
    if (other.width() != width() || other.height() != height())
        throw HostError("cannot compare a " + std::to_string(width()) + " x " + std::to_string(height()) +
                        " world with a " + std::to_string(other.width()) + " x " + std::to_string(other.height()) +
                        " one");
    std::uint64_t differences = 0;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            if (std::memcmp(row(y) + x * 4, other.row(y) + x * 4, 4) != 0)
                ++differences;
    return differences;
}

bool World::owns(const void* begin, std::size_t size) const {
    if (!bytes_)
        return false;
    const auto address = reinterpret_cast<std::uintptr_t>(begin);
    const auto first = reinterpret_cast<std::uintptr_t>(bytes_.get());
    // size is compared with size_ first, so size_ - size cannot wrap. For 2 x 2, size_ is 16, so
    // (data, 16) passes and (data, 17) fails.
    return address >= first && size <= size_ && address - first <= size_ - size;
}

}  // namespace Brightloom::EffectHost
