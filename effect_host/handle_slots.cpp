/*
 * Slots are taken in address order from the newest chunk, which starts as fresh reserved pages
 * when none exists or the last one is full. Given-back slots are nulled and counted per chunk,
 * never reused; chunkOf() finds an address's chunk as the one with the greatest first address not
 * above it.
 */
#include "effect_host/handle_slots.h"

#include "effect_host/page_memory.h"

#include <iterator>

namespace Brightloom::EffectHost {

HandleSlots::~HandleSlots() {
    for (auto& [first, chunk] : chunks_)
        releasePages(chunk.first, kChunkBytes);
}

void** HandleSlots::take() {
    if (!current_ || current_->taken == kSlotsPerChunk) {
        void* pages = reservePages(kChunkBytes);
        if (!pages)
            return nullptr;
        Chunk chunk;
        chunk.first = static_cast<void**>(pages);
        current_ = &chunks_.emplace(reinterpret_cast<std::uintptr_t>(pages), chunk).first->second;
        residentBytes_ += kChunkBytes;
    }
    return current_->first + current_->taken++;
}

void HandleSlots::giveBack(void** slot) {
    Chunk* chunk = chunkOf(slot);
    if (!chunk)
        return;
    *slot = nullptr;
    // The chunk is decommitted, not released: it stays in chunks_, so its addresses are never
    // reserved for another chunk and handedOut() still knows them.
    if (++chunk->givenBack == kSlotsPerChunk) {
        decommitPages(chunk->first, kChunkBytes);
        residentBytes_ -= kChunkBytes;
    }
}

bool HandleSlots::handedOut(const void* address) const {
    const Chunk* chunk = chunkOf(address);
    if (!chunk)
        return false;
    const std::uintptr_t offset =
        reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(chunk->first);
    // With 8-byte pointers, offset 24 is slot 3, handed out only when taken is at least 4.
    return offset % sizeof(void*) == 0 && offset / sizeof(void*) < chunk->taken;
}

HandleSlots::Chunk* HandleSlots::chunkOf(const void* address) {
    return const_cast<Chunk*>(static_cast<const HandleSlots*>(this)->chunkOf(address));
}

// The chunk whose addresses hold `address`, or null.
const HandleSlots::Chunk* HandleSlots::chunkOf(const void* address) const {
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    auto after = chunks_.upper_bound(value);
    if (after == chunks_.begin())
        return nullptr;
    const auto& [first, chunk] = *std::prev(after);
    return value - first < kChunkBytes ? &chunk : nullptr;
}

}  // namespace Brightloom::EffectHost
