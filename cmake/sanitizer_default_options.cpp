// Options every program of the sanitizer build (BL_SANITIZE) starts with; ASAN_OPTIONS still overrides them.
//
// intercept_tls_get_addr=0: GCC 12's sanitizer runtime watches __tls_get_addr to learn where each thread's
// dynamic TLS blocks (those of modules loaded at run time, such as LLVM under Mesa's llvmpipe) lie, and
// guesses a block's extent from its address: one that starts 16 bytes into a page is taken for a block
// with a {size, start} header in front, as glibc 2.19 laid them out. glibc now takes those blocks from
// malloc, so the "header" is the allocator's own chunk header, and the leak check at exit scans a range
// that does not exist ("Tracer caught signal 11"). Without the watch the blocks are what they are, heap
// chunks reachable from the thread's DTV, which the leak check follows like any other; no root is lost.
// Newer runtimes ask the allocator instead (tests/sanitizer shows the fault).
extern "C" __attribute__((weak, visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
