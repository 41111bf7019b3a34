// The process module handle, the system cursors and the stock GDI objects: fixed handles that need no
// registry, since nothing can destroy them.
#include "api_call.h"

using namespace win32_gl;

namespace {

bool isSystemCursor(std::uintptr_t id) { return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651); }

// Stock objects 0..19, without 9, which Windows never defined.
bool isStockObject(int object) { return object >= 0 && object <= 19 && object != 9; }

}  // namespace

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    ApiCall call(ApiFunction::GetModuleHandleA);
    if (call.injectedFailure())
        return call.injectedResult<HMODULE>(nullptr);
    // Only the process's own module is known; no library of the stand-in process has a Windows name.
    if (moduleName != nullptr)
        return failWith<HMODULE>(ERROR_MOD_NOT_FOUND, nullptr);
    return processModule();
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    ApiCall call(ApiFunction::LoadCursorA);
    if (call.injectedFailure())
        return call.injectedResult<HCURSOR>(nullptr);
    const auto id = reinterpret_cast<std::uintptr_t>(cursorName);
    // Modules carry no cursor resources here; only the system's cursors (null instance) load.
    if (instance != nullptr || !isSystemCursor(id)) {
        return failWith<HCURSOR>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
    }
    return toHandle<HCURSOR>(0x20000 + id * 0x10);
}

HGDIOBJ GetStockObject(int object) {
    ApiCall call(ApiFunction::GetStockObject);
    if (call.injectedFailure())
        return call.injectedResult<HGDIOBJ>(nullptr);
    if (!isStockObject(object))
        return failWith<HGDIOBJ>(ERROR_INVALID_PARAMETER, nullptr);
    return toHandle<HGDIOBJ>(0x10000 + static_cast<std::uintptr_t>(object) * 0x10);
}
