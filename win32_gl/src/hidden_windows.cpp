// Hidden windows and their device contexts. A window never shows anything here; it only carries the pixel
// format and the device context that WGL needs. Each window has one device context, handed out by every
// GetDC, and counted until the matching ReleaseDC.
#include "api_call.h"
#include "class_names.h"

using namespace win32_gl;

HWND CreateWindowExA(DWORD /*exStyle*/, LPCSTR className, LPCSTR /*windowName*/, DWORD /*style*/, int /*x*/, int /*y*/,
                     int /*width*/, int /*height*/, HWND parent, HMENU /*menu*/, HINSTANCE /*instance*/,
                     LPVOID /*param*/) {
    ApiCall call(ApiFunction::CreateWindowExA);
    if (call.injectedFailure())
        return call.injectedResult<HWND>(nullptr);
    State& state = call.state();
    WindowClassRecord* windowClass = findClass(state, className);
    if (windowClass == nullptr)
        return failWith<HWND>(ERROR_CLASS_DOES_NOT_EXIST, nullptr);
    if (parent != nullptr && state.findWindow(parent) == nullptr) {
        return failWith<HWND>(ERROR_INVALID_HANDLE, nullptr);
    }
    if (state.windows.size() >= maxWindows)
        return failWith<HWND>(ERROR_NOT_ENOUGH_MEMORY, nullptr);

    WindowRecord record;
    record.classKey = classKey(windowClass->name);
    const HandleValue window = state.newHandle();
    state.windows.emplace(window, record);
    ++windowClass->windowCount;
    return toHandle<HWND>(window);
}

BOOL DestroyWindow(HWND window) {
    ApiCall call(ApiFunction::DestroyWindow);
    if (call.injectedFailure())
        return call.injectedResult<BOOL>(FALSE);
    State& state = call.state();
    WindowRecord* record = state.findWindow(window);
    if (record == nullptr)
        return failWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);

    const auto windowClass = state.classes.find(record->classKey);
    if (windowClass != state.classes.end())
        --windowClass->second.windowCount;
    if (record->deviceContext != 0)
        state.deviceContextWindows.erase(record->deviceContext);
    state.orphanedDeviceContextGets += record->deviceContextGets;
    state.windows.erase(handleValue(window));
    return TRUE;
}

HDC GetDC(HWND window) {
    ApiCall call(ApiFunction::GetDC);
    if (call.injectedFailure())
        return call.injectedResult<HDC>(nullptr);
    State& state = call.state();
    // A null window would mean the screen, which has no pixel format to give GL.
    WindowRecord* record = state.findWindow(window);
    if (record == nullptr)
        return failWith<HDC>(ERROR_INVALID_HANDLE, nullptr);
    if (record->deviceContextGets >= maxDeviceContextGets)
        return failWith<HDC>(ERROR_NOT_ENOUGH_MEMORY, nullptr);

    if (record->deviceContext == 0) {
        record->deviceContext = state.newHandle();
        state.deviceContextWindows.emplace(record->deviceContext, handleValue(window));
    }
    ++record->deviceContextGets;
    return toHandle<HDC>(record->deviceContext);
}

int ReleaseDC(HWND window, HDC deviceContext) {
    ApiCall call(ApiFunction::ReleaseDC);
    if (call.injectedFailure())
        return call.injectedResult<int>(0);
    State& state = call.state();
    const auto owner = state.deviceContextWindows.find(handleValue(deviceContext));
    if (owner == state.deviceContextWindows.end() || owner->second != handleValue(window)) {
        return failWith<int>(ERROR_INVALID_HANDLE, 0);
    }
    WindowRecord* record = state.findWindow(window);
    if (record == nullptr || record->deviceContextGets == 0)
        return 0;  // not got, so not released
    --record->deviceContextGets;
    return 1;
}

LRESULT DefWindowProcA(HWND /*window*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    ApiCall call(ApiFunction::DefWindowProcA);
    // No message is ever delivered to the hidden windows, so the default handling has nothing to do.
    return 0;
}
