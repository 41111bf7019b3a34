// A PNG file read through one open, as a stream: its header when it is opened, its pixels when decoded. A
// pipe or a process substitution (<(...)) gives its bytes only once, so nothing is read twice; and nothing is
// read past what a PNG of the declared size may take (image_limits.h), so that an endless stream is refused
// instead of being read without end.
#pragma once

#include "effect_host/world.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Brightloom::EffectHost {

struct PngReadStream;

struct PngSize {
    int width = 0;
    int height = 0;
};

class PngReader {
public:
    // Opens `path` and reads its signature and header chunk (IHDR), nothing more. Throws HostError for a
    // file that cannot be read or is not a PNG, one that declares more than kMaxImageSide pixels a side (the
    // sentence ending with `largestSide`, which says whose limit that is), or a regular file too short to hold
    // the pixels it declares (deflate packs at most 1032 bytes into one).
    explicit PngReader(const std::string& path, const std::string& largestSide = "the largest image the host takes");
    ~PngReader();
    PngReader(PngReader&&) noexcept;
    PngReader& operator=(PngReader&&) noexcept;

    // The size the header declares.
    PngSize size() const { return size_; }

    // Reads the rest of the PNG from the same open file into an 8-bit ARGB world of its size, decoding
    // straight into the world: palette, grey and transparency (tRNS) become ARGB, opaque where the file has
    // no alpha; 16-bit samples are scaled to 8 bits as stored (round(v * 255 / 65535)), with no gamma
    // conversion. Throws HostError when the pixels cannot be read, the file ends early, or it goes on past
    // pngReadLimit() bytes. Once only.
    World decode();

private:
    std::unique_ptr<PngReadStream> stream_;
    PngSize size_;
};

}  // namespace Brightloom::EffectHost
