// Addresses for the host's memory handles: pointer-sized slots, none handed out twice while the slots live.
// Slots come from chunks of pages. Once every slot of a chunk was handed out and given back, the chunk's
// memory goes back to the system while its addresses stay reserved: memory stays bounded by the chunks
// that hold live handles, and a stale handle keeps pointing at an address that no newer handle gets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace Brightloom::EffectHost {

class HandleSlots {
public:
    static constexpr std::size_t kChunkBytes = 64 * 1024;
    static constexpr std::size_t kSlotsPerChunk = kChunkBytes / sizeof(void*);

    HandleSlots() = default;
    ~HandleSlots();
    HandleSlots(const HandleSlots&) = delete;
    HandleSlots& operator=(const HandleSlots&) = delete;

    // A fresh slot holding null; null when the system has no memory for a new chunk.
    void** take();
    // Gives back a slot that take() handed out; once per slot.
    void giveBack(void** slot);
    // True when take() handed out this address, whether or not it was given back since.
    bool handedOut(const void* address) const;
    // Memory held for slots now: the chunks not yet given back.
    std::size_t residentBytes() const { return residentBytes_; }

private:
    struct Chunk {
        void** first = nullptr;
        std::size_t taken = 0;  // slots are taken in order
        std::size_t givenBack = 0;
    };
    std::map<std::uintptr_t, Chunk> chunks_;  // by first address
    Chunk* current_ = nullptr;                // the chunk slots are taken from
    std::size_t residentBytes_ = 0;

    Chunk* chunkOf(const void* address);
    const Chunk* chunkOf(const void* address) const;
};

}  // namespace Brightloom::EffectHost
