/*
 * Windows pages: reserved and committed in one call, decommitted in place to keep the addresses,
 * released whole.
 */
#include "effect_host/page_memory.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace Brightloom::EffectHost {

void* reservePages(std::size_t bytes) { return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }

void decommitPages(void* pages, std::size_t bytes) { VirtualFree(pages, bytes, MEM_DECOMMIT); }

// MEM_RELEASE needs a size of 0 and frees the whole reservation made at this base address, so
// `bytes` goes unused.
void releasePages(void* pages, std::size_t) { VirtualFree(pages, 0, MEM_RELEASE); }

}  // namespace Brightloom::EffectHost
