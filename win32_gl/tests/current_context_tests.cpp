// The current context: per thread, on at most one thread at a time, and unchanged by a failed call.
#include "wgl_test_support.h"

#include <EGL/egl.h>

namespace win32_gl_test {
namespace {

using CurrentContext = Win32GlTest;

TEST_F(CurrentContext, MakeCurrentSetsTheThreadsContextAndDeviceContext) {
    TestWindow window;
    TestWindow secondWindow;
    TestContext context(wglCreateContext(window.dc()));
    // Nothing is current on a fresh test thread; both queries report null until wglMakeCurrent
    // succeeds.
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    ASSERT_TRUE(wglMakeCurrent(window.dc(), context.get()));
    EXPECT_EQ(wglGetCurrentContext(), context.get());
    EXPECT_EQ(wglGetCurrentDC(), window.dc());
    EXPECT_TRUE(wglMakeCurrent(window.dc(), context.get())) << "again on the same thread";
    // Rebinding the same context to another window of the same format changes the thread's current
    // device context to that window's.
    EXPECT_TRUE(wglMakeCurrent(secondWindow.dc(), context.get())) << "on another window of the same format";
    EXPECT_EQ(wglGetCurrentDC(), secondWindow.dc());
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
}

TEST_F(CurrentContext, ReleasingNeedsNoDeviceContextAndMayFindNothingCurrent) {
    TestWindow window;
    TestContext context(wglCreateContext(window.dc()));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr)) << "nothing current";
    ASSERT_TRUE(wglMakeCurrent(window.dc(), context.get()));
    // A null context releases whatever is current without checking the device context, and the EGL
    // context behind it is released too.
    EXPECT_TRUE(wglMakeCurrent(window.dc(), nullptr)) << "the device context is ignored";
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

TEST_F(CurrentContext, FailedCallsLeaveThePreviousContextCurrent) {
    TestWindow window;
    TestContext current(wglCreateContext(window.dc()));
    TestContext other(wglCreateContext(window.dc()));
    ASSERT_TRUE(wglMakeCurrent(window.dc(), current.get()));
    struct Case {
        const char* what;
        HDC dc;
        HGLRC context;
        DWORD error;
    };
    // Every case but the unknown-context one passes the valid context `other`, so each failure
    // comes from the named argument; a window handle is not accepted as a device context.
    const Case cases[] = {
        {"null device context", nullptr, other.get(), ERROR_INVALID_HANDLE},
        {"unknown device context", reinterpret_cast<HDC>(0x2468), other.get(), ERROR_INVALID_HANDLE},
        {"unknown context", window.dc(), reinterpret_cast<HGLRC>(0x2468), ERROR_INVALID_HANDLE},
        {"window handle as device context", reinterpret_cast<HDC>(window.window()), other.get(), ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(wglMakeCurrent(c.dc, c.context)) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        // After each failure, the thread's WGL context, its device context and the EGL context
        // behind it (win32gl_egl_context) are still those of `current`.
        EXPECT_EQ(wglGetCurrentContext(), current.get()) << c.what;
        EXPECT_EQ(wglGetCurrentDC(), window.dc()) << c.what;
        EXPECT_EQ(eglGetCurrentContext(), win32gl_egl_context(current.get())) << c.what;
    }
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
}

TEST_F(CurrentContext, AContextIsCurrentOnOneThreadAtATime) {
    TestWindow window;
    TestContext shared(wglCreateContext(window.dc()));
    TestContext mine(wglCreateContext(window.dc()));
    ASSERT_TRUE(wglMakeCurrent(window.dc(), mine.get()));

    WorkerThread worker;
    // The worker starts with nothing current, takes `shared`, and then cannot take `mine`, which
    // this thread holds.
    worker.run([&] {
        EXPECT_EQ(wglGetCurrentContext(), nullptr) << "current contexts are per thread";
        EXPECT_TRUE(wglMakeCurrent(window.dc(), shared.get()));
        SetLastError(0);
        EXPECT_FALSE(wglMakeCurrent(window.dc(), mine.get()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
        EXPECT_EQ(wglGetCurrentContext(), shared.get()) << "the failed call kept the thread's context";
    });
    SetLastError(0);
    // In the same way, this thread cannot take `shared` while the worker holds it, nor delete it;
    // both give ERROR_BUSY and leave `mine` current.
    EXPECT_FALSE(wglMakeCurrent(window.dc(), shared.get()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
    EXPECT_EQ(wglGetCurrentContext(), mine.get());
    SetLastError(0);
    EXPECT_FALSE(wglDeleteContext(shared.get())) << "current on another thread";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));

    worker.run([] { EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr)); });
    // Once the worker releases `shared`, this thread takes it, which also releases `mine`, so the
    // worker can take `mine`.
    EXPECT_TRUE(wglMakeCurrent(window.dc(), shared.get()));
    // Switching contexts frees the one before for other threads.
    worker.run([&] {
        EXPECT_TRUE(wglMakeCurrent(window.dc(), mine.get()));
        EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    });
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
}

TEST_F(CurrentContext, AThreadThatEndsGivesItsContextUp) {
    TestWindow window;
    TestContext context(wglCreateContext(window.dc()));
    {
        WorkerThread worker;
        worker.run([&] { EXPECT_TRUE(wglMakeCurrent(window.dc(), context.get())); });
        // The worker made the context current and never released it; after the join and the end of
        // this scope, the context must be free for this thread.
        worker.join();
    }
    EXPECT_TRUE(wglMakeCurrent(window.dc(), context.get()));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
}

TEST_F(CurrentContext, ManyThreadsTakeTurnsWithOneContext) {
    TestWindow window;
    TestContext context(wglCreateContext(window.dc()));
    WorkerThread first;
    WorkerThread second;
    // Three rounds, each worker in turn, give six acquire-and-release pairs on one context, each
    // checked against its EGL context.
    for (int round = 0; round < 3; ++round) {
        for (WorkerThread* worker : {&first, &second}) {
            worker->run([&] {
                EXPECT_TRUE(wglMakeCurrent(window.dc(), context.get()));
                EXPECT_EQ(eglGetCurrentContext(), win32gl_egl_context(context.get()));
                EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
            });
        }
    }
}

}  // namespace
}  // namespace win32_gl_test
