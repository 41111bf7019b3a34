// The test controls: failure injection, hidden extensions, call counts and live-object counts.
#include "win32_gl/test_control.h"

#include "api_call.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

using namespace win32_gl;

namespace {

// Returning the non-movable lock_guard by value depends on C++17 guaranteed copy elision; each
// caller holds the state mutex until its `lock` variable leaves scope.
std::lock_guard<std::mutex> lockState() { return std::lock_guard<std::mutex>(state().mutex); }

}  // namespace

// The name lookup and the canFail check run before the lock is taken. Each refusal is only printed
// to stderr: the caller gets no result and the controls stay as they were.
void win32gl_fail_call(const char* function, int nth) {
    ApiFunction found;
    if (!findApiFunction(function, found)) {
        std::fprintf(stderr, "win32gl_fail_call: no function named '%s'\n", function != nullptr ? function : "");
        return;
    }
    if (!apiFunctionInfo(found).canFail) {
        std::fprintf(stderr, "win32gl_fail_call: %s cannot fail\n", function);
        return;
    }
    auto lock = lockState();
    if (!state().controls.armFailure(found, nth)) {
        std::fprintf(stderr, "win32gl_fail_call: cannot arm call %d of %s\n", nth, function);
    }
}

void win32gl_hide_extension(const char* extension) {
    if (extension == nullptr)
        return;
    auto lock = lockState();
    state().controls.hideExtension(extension);
}

// An unknown function name reads as 0 calls rather than as an error.
int win32gl_call_count(const char* function) {
    ApiFunction found;
    if (!findApiFunction(function, found))
        return 0;
    auto lock = lockState();
    return state().controls.callCount(found);
}

void win32gl_reset_controls(void) {
    auto lock = lockState();
    state().controls.reset();
}

int win32gl_live_classes(void) {
    auto lock = lockState();
    return static_cast<int>(state().classes.size());
}

int win32gl_live_windows(void) {
    auto lock = lockState();
    return static_cast<int>(state().windows.size());
}

// Counts device contexts handed out and not yet released: the orphaned gets plus each window's
// gets. For example, windows holding 3 and 2 gets with 1 orphaned give 6. The sum is 64-bit and is
// clamped to INT_MAX before the cast.
int win32gl_live_device_contexts(void) {
    auto lock = lockState();
    std::int64_t gets = state().orphanedDeviceContextGets;
    for (const auto& window : state().windows)
        gets += window.second.deviceContextGets;
    return static_cast<int>(std::min<std::int64_t>(gets, std::numeric_limits<int>::max()));
}

int win32gl_live_gl_contexts(void) {
    auto lock = lockState();
    return static_cast<int>(state().glContexts.size());
}

// Null for any handle that is not a live GL context, including a handle of another kind.
void* win32gl_egl_context(HGLRC context) {
    auto lock = lockState();
    const GlContextRecord* record = state().findGlContext(context);
    return record != nullptr ? record->egl : nullptr;
}
