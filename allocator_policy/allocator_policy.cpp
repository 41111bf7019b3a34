/*
 * Makes glibc's malloc keep large blocks in the heap instead of returning them to the system;
 * elsewhere it does nothing.
 */
#include "allocator_policy/allocator_policy.h"

#include <climits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Brightloom::AllocatorPolicy {

bool keepLargeBuffers() {
#if defined(__GLIBC__)
    // mallopt returns 1 on success, so the result is true only if both settings took.
    return mallopt(M_MMAP_THRESHOLD, 1 << 30) == 1 && mallopt(M_TRIM_THRESHOLD, INT_MAX) == 1;
#else
    return false;
#endif
}

}  // namespace Brightloom::AllocatorPolicy
