/*
 * Builds the shared pieces the GL tests run on: windows and WGL contexts that clean up after
 * themselves, a one-time lookup of wglCreateContextAttribsARB, a gtest fixture that checks for
 * leaks, and a worker thread that runs one step at a time. TestWindow registers a uniquely named
 * class, creates a window, takes its device context and can set a pixel format on it.
 * createContextAttribs uses a temporary TestWindow and TestContext to make a legacy context
 * current just long enough to look up the extension. Win32GlTest records the win32gl_live_*
 * counters in SetUp and compares them in TearDown. WorkerThread passes each step to its thread
 * through one mutex and one condition variable.
 */
#include "wgl_test_support.h"

#include <atomic>

namespace win32_gl_test {

std::string uniqueClassName() {
    // The counter is atomic so threads calling at once still get distinct names: the first call
    // yields "Win32GlTestClass_0", the next "Win32GlTestClass_1".
    static std::atomic<int> counter{0};
    return "Win32GlTestClass_" + std::to_string(counter++);
}

PIXELFORMATDESCRIPTOR glPixelFormatDescriptor() {
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 8;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

PIXELFORMATDESCRIPTOR doubleBufferedDescriptor() {
    PIXELFORMATDESCRIPTOR descriptor = glPixelFormatDescriptor();
    // Double buffering is the only difference, which is enough to make a pixel format separate
    // from the single-buffered one.
    descriptor.dwFlags |= PFD_DOUBLEBUFFER;
    return descriptor;
}

TestWindow::TestWindow(int pixelFormat) : className_(uniqueClassName()) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = className_.c_str();
    // A failed registration is recorded but construction goes on, so the calls that follow may
    // work on null handles.
    EXPECT_NE(RegisterClassExA(&windowClass), 0);
    window_ =
        CreateWindowExA(0, className_.c_str(), "test", WS_OVERLAPPED, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(window_, nullptr);
    dc_ = GetDC(window_);
    EXPECT_NE(dc_, nullptr);
    // With -1 the window keeps no pixel format. With 0 ChoosePixelFormat picks one, and a positive
    // number is used as given; both go to SetPixelFormat with the same GL descriptor.
    if (pixelFormat < 0)
        return;
    const PIXELFORMATDESCRIPTOR descriptor = glPixelFormatDescriptor();
    const int format = pixelFormat > 0 ? pixelFormat : ChoosePixelFormat(dc_, &descriptor);
    EXPECT_TRUE(SetPixelFormat(dc_, format, &descriptor));
}

TestWindow::~TestWindow() {
    // The DC is released before the window is destroyed, because a DC still held when its window
    // dies can no longer be released. The class is unregistered last, because unregistering fails
    // while a window of the class exists.
    if (dc_ != nullptr)
        ReleaseDC(window_, dc_);
    if (window_ != nullptr)
        DestroyWindow(window_);
    UnregisterClassA(className_.c_str(), nullptr);
}

TestContext::~TestContext() {
    if (context_ == nullptr)
        return;
    // The context is released first only when it is current on this thread; otherwise it is
    // deleted as it is.
    if (wglGetCurrentContext() == context_)
        wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context_);
}

PFNWGLCREATECONTEXTATTRIBSARBPROC createContextAttribs() {
    // The local static is initialised once, even when several threads call at once, so the legacy
    // context is created only on the first call.
    static const PFNWGLCREATECONTEXTATTRIBSARBPROC function = [] {
        const HGLRC previous = wglGetCurrentContext();
        const HDC previousDc = wglGetCurrentDC();
        TestWindow window;
        TestContext legacy(wglCreateContext(window.dc()));
        // wglGetProcAddress returns extension functions only while a context is current, hence the
        // legacy context.
        wglMakeCurrent(window.dc(), legacy.get());
        const auto fetched = procAs<PFNWGLCREATECONTEXTATTRIBSARBPROC>(wglGetProcAddress("wglCreateContextAttribsARB"));
        // Restores the caller's context, or none at all. The temporary window and context are
        // destroyed when the lambda returns.
        wglMakeCurrent(previousDc, previous);
        return fetched;
    }();
    return function;
}

HGLRC createVersionedContext(HDC dc, HGLRC share, std::initializer_list<int> attributes) {
    std::vector<int> list(attributes);
    // Adds the terminating 0 the attribute list needs, so callers pass only pairs: for example
    // {major, 3, minor, 3} becomes five ints.
    list.push_back(0);
    return createContextAttribs()(dc, share, list.data());
}

void Win32GlTest::SetUp() {
    // If the extension is missing, the test stops here before its body runs.
    ASSERT_NE(createContextAttribs(), nullptr) << "no wglCreateContextAttribsARB";
    // The counters are recorded after the reset, so only objects the test creates count against
    // it.
    win32gl_reset_controls();
    classes_ = win32gl_live_classes();
    windows_ = win32gl_live_windows();
    deviceContexts_ = win32gl_live_device_contexts();
    glContexts_ = win32gl_live_gl_contexts();
}

void Win32GlTest::TearDown() {
    EXPECT_EQ(wglGetCurrentContext(), nullptr) << "the test left a context current";
    // TearDown checks first, then releases the context anyway, so a failing test cannot leave a
    // current context for the next one.
    wglMakeCurrent(nullptr, nullptr);
    win32gl_reset_controls();
    EXPECT_EQ(win32gl_live_classes(), classes_) << "window classes leaked";
    EXPECT_EQ(win32gl_live_windows(), windows_) << "windows leaked";
    EXPECT_EQ(win32gl_live_device_contexts(), deviceContexts_) << "device contexts leaked";
    EXPECT_EQ(win32gl_live_gl_contexts(), glContexts_) << "GL contexts leaked";
}

// thread_ is declared last, so the mutex, condition variable and flags exist before loop() starts.
WorkerThread::WorkerThread() : thread_([this] { loop(); }) {}

WorkerThread::~WorkerThread() { join(); }

// Blocks the caller until the worker has finished the step. The worker holds mutex_ while the step
// runs, so a step must not call run() on the same worker.
void WorkerThread::run(const std::function<void()>& step) {
    std::unique_lock<std::mutex> lock(mutex_);
    step_ = step;
    stepPending_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !stepPending_; });
}

void WorkerThread::join() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        changed_.notify_all();
    }
    // The joinable check makes a second join, such as the one in the destructor, do nothing.
    if (thread_.joinable())
        thread_.join();
}

void WorkerThread::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stepPending_ || stop_; });
        // stepPending_ is checked before stop_, so a step queued before join still runs before the
        // thread ends.
        if (stepPending_) {
            step_();
            stepPending_ = false;
            changed_.notify_all();
        } else {
            return;
        }
    }
}

}  // namespace win32_gl_test
