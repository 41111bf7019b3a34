// Places the main thread's dynamic TLS block of a module loaded at run time 16 bytes into a page, as heap
// layout may place the block of LLVM under Mesa's llvmpipe in any test program, and ends normally so that
// the leak check runs at exit. GCC 12's runtime takes such a block for one with a glibc 2.19 header and
// the leak check crashes ("Tracer caught signal 11") unless the build's default options switch that guess
// off (cmake/sanitizer_default_options.cpp). Exit status 0: the block was placed and the check passed.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kSuspectOffset = 16;  // the runtime's sign of a glibc 2.19 block
constexpr std::size_t kBlockBytes = 24;        // the module's thread-local block

std::uintptr_t address(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dynamic_tls_leak_check <thread_block_module>\n");
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 2;
    }
    auto touch = reinterpret_cast<void* (*)()>(dlsym(module, "touchThreadBlock"));
    if (!touch) {
        std::fprintf(stderr, "%s has no touchThreadBlock\n", argv[1]);
        return 2;
    }

    // The allocator hands out chunks of one size in address order: fill the block's size class until the
    // next chunk starts at the suspect offset, then let glibc allocate the block.
    constexpr int kMostChunks = 1 << 16;
    std::vector<void*> kept;
    kept.reserve(kMostChunks + 2);  // no allocation of the vector's own in between
    kept.push_back(std::malloc(kBlockBytes));
    kept.push_back(std::malloc(kBlockBytes));
    const std::uintptr_t stride = address(kept[1]) - address(kept[0]);
    for (int i = 0; i < kMostChunks && (address(kept.back()) + stride) % kPage != kSuspectOffset; ++i)
        kept.push_back(std::malloc(kBlockBytes));
    const void* block = touch();
    for (void* chunk : kept)
        std::free(chunk);
    if (address(block) % kPage != kSuspectOffset) {
        std::fprintf(stderr,
                     "the block landed at %p, not %u bytes into a page: this allocator lays chunks out "
                     "differently and the check needs another way to place it\n",
                     block, unsigned(kSuspectOffset));
        return 3;
    }
    std::printf("block at %p; the leak check runs at exit\n", block);
    return 0;
}
