// Helpers shared by the stand-in's tests: hidden windows and GL contexts that clean up after themselves,
// a fixture that checks nothing leaked, and a worker thread that runs steps on demand.
#pragma once

#include "win32_gl/test_control.h"
#include "win32_gl/wglext.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace win32_gl_test {

// A pointer from wglGetProcAddress as the function it is (through void(*)(), which casts without warnings).
template <class Function>
Function procAs(PROC proc) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

// A class name no other test of the process uses.
std::string uniqueClassName();

// The descriptor the GL core asks for: GL on a window, single-buffered, 32-bit colour, 8 depth bits.
PIXELFORMATDESCRIPTOR glPixelFormatDescriptor();
// The same, double-buffered: a format of its own, which contexts of the first cannot be made current on.
PIXELFORMATDESCRIPTOR doubleBufferedDescriptor();

// A registered class with one window and its device context; with `pixelFormat` > 0 that format is set,
// with 0 the closest one to glPixelFormatDescriptor(), with -1 none.
class TestWindow {
public:
    explicit TestWindow(int pixelFormat = 0);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND window() const { return window_; }
    HDC dc() const { return dc_; }
    const std::string& className() const { return className_; }

private:
    std::string className_;
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

// Owns a WGL context: deletes it at scope end (releasing it first when it is current on this thread).
class TestContext {
public:
    explicit TestContext(HGLRC context = nullptr) : context_(context) {}
    ~TestContext();
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;

    HGLRC get() const { return context_; }
    explicit operator bool() const { return context_ != nullptr; }

private:
    HGLRC context_;
};

// wglCreateContextAttribsARB, fetched once through a temporary legacy context (the address stays valid).
PFNWGLCREATECONTEXTATTRIBSARBPROC createContextAttribs();
// A context from an attribute list (0-terminated), or null.
HGLRC createVersionedContext(HDC dc, HGLRC share, std::initializer_list<int> attributes);

// Resets the test controls and checks, at the end, that the test left no class, window, device context
// or GL context behind and no context current.
class Win32GlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    int classes_ = 0;
    int windows_ = 0;
    int deviceContexts_ = 0;
    int glContexts_ = 0;
};

// A thread that runs one step at a time for the test and waits until it is done, so two threads can take
// turns deterministically.
class WorkerThread {
public:
    WorkerThread();
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void run(const std::function<void()>& step);
    // Ends the thread (its thread-exit cleanup runs before this returns).
    void join();

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> step_;
    bool stepPending_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace win32_gl_test
