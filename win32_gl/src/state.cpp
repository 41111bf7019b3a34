/*
 * Allocates handle values and looks up the records they name; each lookup returns nullptr for a
 * value not in its registry.
 */
#include "state.h"

namespace win32_gl {

HandleValue State::newHandle() {
    // Values step by 0x10 upward from 0x10000010, so none repeats.
    nextHandle_ += 0x10;
    return nextHandle_;
}

WindowRecord* State::findWindow(HWND window) {
    const auto found = windows.find(handleValue(window));
    return found == windows.end() ? nullptr : &found->second;
}

WindowRecord* State::findWindowOfDc(HDC deviceContext) {
    const auto found = deviceContextWindows.find(handleValue(deviceContext));
    if (found == deviceContextWindows.end())
        return nullptr;
    return findWindow(toHandle<HWND>(found->second));
}

GlContextRecord* State::findGlContext(HGLRC context) {
    const auto found = glContexts.find(handleValue(context));
    return found == glContexts.end() ? nullptr : &found->second;
}

State& state() {
    // Allocated and never deleted, so no static destructor tears it down.
    static State* const instance = new State();
    return *instance;
}

}  // namespace win32_gl
