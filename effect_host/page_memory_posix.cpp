#include "effect_host/page_memory.h"

#include <sys/mman.h>

namespace Brightloom::EffectHost {

void* reservePages(std::size_t bytes) {
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

void decommitPages(void* pages, std::size_t bytes) {
    // A fresh inaccessible mapping in place of the old one: its memory is freed, its addresses stay ours.
    mmap(pages, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
}

void releasePages(void* pages, std::size_t bytes) { munmap(pages, bytes); }

}  // namespace Brightloom::EffectHost
