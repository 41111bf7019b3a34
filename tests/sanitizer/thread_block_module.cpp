// A module with a thread-local block of 24 bytes: loaded at run time, each thread's block is dynamic TLS,
// allocated at the thread's first touch.
extern "C" {

__attribute__((visibility("default"))) thread_local char threadBlock[24];

__attribute__((visibility("default"))) void* touchThreadBlock() {
    threadBlock[0] = 1;
    return threadBlock;
}
}
