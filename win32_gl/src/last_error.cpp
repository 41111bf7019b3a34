// GetLastError/SetLastError: a per-thread value, as on Windows.
#include "api_call.h"

namespace win32_gl {
namespace {
// Each thread starts at ERROR_SUCCESS and sees only its own value.
thread_local DWORD threadLastError = ERROR_SUCCESS;
}

void setLastError(DWORD error) { threadLastError = error; }
DWORD lastError() { return threadLastError; }

}  // namespace win32_gl

using namespace win32_gl;

// Takes the lock and counts the call but never checks for an injected failure.
DWORD GetLastError(void) {
    ApiCall call(ApiFunction::GetLastError);
    return lastError();
}

void SetLastError(DWORD error) {
    ApiCall call(ApiFunction::SetLastError);
    setLastError(error);
}
