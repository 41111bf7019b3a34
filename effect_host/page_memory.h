// Whole pages from the system, for memory whose addresses must stay reserved after the memory itself is
// given back. One implementation per platform: page_memory_posix.cpp (mmap), page_memory_windows.cpp
// (VirtualAlloc).
#pragma once

#include <cstddef>

namespace Brightloom::EffectHost {

// Readable, writable, zeroed pages at a fresh address; null when the system has none. `bytes` is a multiple
// of 64 KiB (the allocation granularity of Windows).
void* reservePages(std::size_t bytes);
// Gives the memory back to the system but keeps the addresses reserved; touching them faults.
void decommitPages(void* pages, std::size_t bytes);
// Gives the memory and the addresses back.
void releasePages(void* pages, std::size_t bytes);

}  // namespace Brightloom::EffectHost
