// Process-wide state of the stand-in: every live class, window, device context and GL context, kept in
// registries so that a handle we did not make is refused instead of followed. One lock guards it all.
#pragma once

#include "call_controls.h"

#include <EGL/egl.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace win32_gl {

using HandleValue = std::uintptr_t;

template <class Handle>
HandleValue handleValue(Handle handle) {
    return reinterpret_cast<HandleValue>(handle);
}
template <class Handle>
Handle toHandle(HandleValue value) {
    return reinterpret_cast<Handle>(value);
}

// The module handle GetModuleHandleA(nullptr) returns (the classic base address of an executable).
inline HINSTANCE processModule() { return toHandle<HINSTANCE>(0x400000); }

struct WindowClassRecord {
    std::string name;  // as registered (lookups ignore case, as Windows does)
    ATOM atom = 0;
    HINSTANCE instance = nullptr;
    int windowCount = 0;
};

struct WindowRecord {
    std::string classKey;
    HandleValue deviceContext = 0;  // made on the first GetDC and kept for the window's life
    int deviceContextGets = 0;      // GetDC calls not yet matched by ReleaseDC
    int pixelFormat = 0;            // 0 until SetPixelFormat; a window's format is set once
};

struct GlContextRecord {
    EGLContext egl = EGL_NO_CONTEXT;
    std::vector<EGLint> eglAttributes;  // kept to re-create the context when it joins a share group
    int pixelFormat = 0;
    int shareGroup = 0;     // contexts with the same number share objects
    std::thread::id owner;  // the thread it is current on; default id when none
    bool everCurrent = false;
};

struct State {
    std::mutex mutex;
    CallControls controls;
    std::map<std::string, WindowClassRecord> classes;  // by lower-case name
    std::map<HandleValue, WindowRecord> windows;
    std::map<HandleValue, HandleValue> deviceContextWindows;  // device context -> window
    std::map<HandleValue, GlContextRecord> glContexts;
    int nextShareGroup = 1;
    // GetDC calls of windows destroyed before the matching ReleaseDC: a common device context that is never
    // released stays taken, as on Windows, so it still counts as live.
    std::int64_t orphanedDeviceContextGets = 0;

    // A fresh handle value, never handed out before, so a stale handle can never name a newer object.
    HandleValue newHandle();
    WindowRecord* findWindow(HWND window);
    WindowRecord* findWindowOfDc(HDC deviceContext);
    GlContextRecord* findGlContext(HGLRC context);

private:
    HandleValue nextHandle_ = 0x10000000;
};

// The one state of the process; never destroyed, so thread-exit hooks may still use it.
State& state();

// Windows caps USER and GDI objects per process; the stand-in caps its registries alike.
constexpr std::size_t maxWindows = 10000;
constexpr std::size_t maxWindowClasses = 0x4000;  // the atom range 0xC000..0xFFFF
constexpr std::size_t maxGlContexts = 1024;
constexpr int maxDeviceContextGets = 10000;

}  // namespace win32_gl
