// How a long-running host treats large buffers. glibc hands every block above its mmap threshold (32 MiB at
// most) back to the system when it is freed, so per-render buffers of a 4K frame are faulted in again,
// zeroed, at every render. A host keeps such memory; the stand-in host and the benchmarks ask for the same.
#pragma once

namespace Brightloom::AllocatorPolicy {

// Blocks up to 1 GiB come from the heap, and the heap is never trimmed back to the system (the same as
// GLIBC_TUNABLES=glibc.malloc.mmap_threshold=1073741824:glibc.malloc.trim_threshold=4294967295). Call it
// at start-up, before large buffers are made; once set, glibc's own threshold cannot be restored. True when
// the allocator took the settings; false where there is no such allocator (Windows).
bool keepLargeBuffers();

}  // namespace Brightloom::AllocatorPolicy
