// The test controls themselves: every function can be made to fail once, as the real one fails; calls are
// counted; live objects are counted for leak checks.
#include "wgl_test_support.h"

#include <ostream>

#include <vector>

namespace win32_gl_test {
namespace {

// A window with a current legacy context, and whatever the calls under test leave behind, cleaned up at
// the end whether those calls failed or not.
struct World {
    TestWindow window;
    // Members are built in order and destroyed in reverse, so window exists before context uses
    // its device context and outlives it.
    TestContext context{wglCreateContext(window.dc())};
    // Fetched in the constructor while `context` is current, so the wglGetExtensionsStringARB case
    // can call it later.
    PFNWGLGETEXTENSIONSSTRINGARBPROC extensionsString = nullptr;
    // Objects made by the failure cases; the destructor releases them in the order contexts,
    // device contexts, windows, classes.
    std::vector<std::string> classes;
    std::vector<HWND> windows;
    std::vector<HGLRC> contexts;
    // GetDC calls not yet matched by a ReleaseDC; the destructor releases exactly that many.
    int deviceContextGets = 0;

    World() {
        EXPECT_TRUE(wglMakeCurrent(window.dc(), context.get()));
        extensionsString = procAs<PFNWGLGETEXTENSIONSSTRINGARBPROC>(wglGetProcAddress("wglGetExtensionsStringARB"));
    }
    ~World() {
        // Nothing is current when the kept contexts are deleted.
        wglMakeCurrent(nullptr, nullptr);
        for (HGLRC made : contexts)
            wglDeleteContext(made);
        for (; deviceContextGets > 0; --deviceContextGets)
            ReleaseDC(window.window(), window.dc());
        // Windows are destroyed before their classes are unregistered, because UnregisterClassA
        // fails while a class still has windows.
        for (HWND made : windows)
            DestroyWindow(made);
        for (const std::string& name : classes)
            UnregisterClassA(name.c_str(), nullptr);
    }

    std::string registerClass() {
        classes.push_back(uniqueClassName());
        WNDCLASSEXA description{};
        description.cbSize = sizeof(WNDCLASSEXA);
        description.lpfnWndProc = DefWindowProcA;
        description.lpszClassName = classes.back().c_str();
        // An empty name means registration failed, which the RegisterClassExA case reads as
        // failure; the name stays in `classes` either way.
        return RegisterClassExA(&description) != 0 ? classes.back() : std::string();
    }
    HWND createWindow() {
        // Creates an 8 x 8 window of window's own class; the handle is stored even when creation
        // fails and gives null.
        windows.push_back(
            CreateWindowExA(0, window.className().c_str(), "w", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr));
        return windows.back();
    }
    // Records the context for deletion in the destructor and passes it through, so a case can use
    // it in one expression.
    HGLRC keep(HGLRC made) {
        contexts.push_back(made);
        return made;
    }
};

struct FailureCase {
    const char* function;
    DWORD error;  // the last error the failure leaves
    // Calls `function` once, in a way that succeeds unless a failure is armed; true on success.
    bool (*call)(World& world);
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.function; }

// The attributes for version 3.3, closed by the 0 that ends a WGL attribute list.
const int kVersion33[] = {WGL_CONTEXT_MAJOR_VERSION_ARB, 3, WGL_CONTEXT_MINOR_VERSION_ARB, 3, 0};

// One case per controllable function, each call succeeding when nothing is armed; an error of 0
// marks functions whose armed failure must leave the last error as it was.
const FailureCase failureCases[] = {
    {"RegisterClassExA", ERROR_NOT_ENOUGH_MEMORY, [](World& w) { return !w.registerClass().empty(); }},
    {"UnregisterClassA", ERROR_CLASS_HAS_WINDOWS,
     [](World& w) { return UnregisterClassA(w.registerClass().c_str(), nullptr) != FALSE; }},
    {"CreateWindowExA", ERROR_NOT_ENOUGH_MEMORY, [](World& w) { return w.createWindow() != nullptr; }},
    {"DestroyWindow", ERROR_INVALID_HANDLE, [](World& w) { return DestroyWindow(w.createWindow()) != FALSE; }},
    {"GetDC", ERROR_INVALID_HANDLE,
     [](World& w) {
         // Only a GetDC that succeeds is counted, so the destructor balances exactly the device
         // contexts obtained.
         const bool got = GetDC(w.window.window()) != nullptr;
         w.deviceContextGets += got ? 1 : 0;
         return got;
     }},
    {"ReleaseDC", ERROR_INVALID_HANDLE,
     [](World& w) {
         // The count is raised before GetDC, so a failed ReleaseDC still leaves one release owed
         // to the destructor; it is lowered only when ReleaseDC returns 1.
         ++w.deviceContextGets;
         EXPECT_EQ(GetDC(w.window.window()), w.window.dc());
         const bool released = ReleaseDC(w.window.window(), w.window.dc()) == 1;
         w.deviceContextGets -= released ? 1 : 0;
         return released;
     }},
    {"LoadCursorA", ERROR_RESOURCE_NAME_NOT_FOUND, [](World&) { return LoadCursorA(nullptr, IDC_ARROW) != nullptr; }},
    {"GetModuleHandleA", ERROR_MOD_NOT_FOUND, [](World&) { return GetModuleHandleA(nullptr) != nullptr; }},
    {"GetStockObject", ERROR_INVALID_PARAMETER, [](World&) { return GetStockObject(BLACK_BRUSH) != nullptr; }},
    {"ChoosePixelFormat", ERROR_INVALID_PIXEL_FORMAT,
     [](World& w) {
         const PIXELFORMATDESCRIPTOR descriptor = glPixelFormatDescriptor();
         return ChoosePixelFormat(w.window.dc(), &descriptor) > 0;
     }},
    {"SetPixelFormat", ERROR_INVALID_PIXEL_FORMAT,
     [](World& w) {
         const PIXELFORMATDESCRIPTOR descriptor = glPixelFormatDescriptor();
         return SetPixelFormat(w.window.dc(), ChoosePixelFormat(w.window.dc(), &descriptor), &descriptor) != FALSE;
     }},
    {"wglCreateContext", ERROR_INVALID_PIXEL_FORMAT,
     [](World& w) { return w.keep(wglCreateContext(w.window.dc())) != nullptr; }},
    {"wglCreateContextAttribsARB", ERROR_INVALID_VERSION_ARB,
     [](World& w) { return w.keep(createContextAttribs()(w.window.dc(), nullptr, kVersion33)) != nullptr; }},
    {"wglDeleteContext", ERROR_INVALID_HANDLE,
     [](World& w) { return wglDeleteContext(w.keep(wglCreateContext(w.window.dc()))) != FALSE; }},
    {"wglMakeCurrent", ERROR_BUSY, [](World& w) { return wglMakeCurrent(w.window.dc(), w.context.get()) != FALSE; }},
    {"wglGetCurrentContext", 0, [](World& w) { return wglGetCurrentContext() == w.context.get(); }},
    {"wglGetCurrentDC", 0, [](World& w) { return wglGetCurrentDC() == w.window.dc(); }},
    {"wglGetProcAddress", ERROR_PROC_NOT_FOUND, [](World&) { return wglGetProcAddress("glGetString") != nullptr; }},
    {"wglShareLists", ERROR_BUSY,
     [](World& w) {
         // Both contexts are new and have never been current, so wglShareLists succeeds when
         // unarmed.
         const HGLRC root = w.keep(wglCreateContext(w.window.dc()));
         return wglShareLists(root, w.keep(wglCreateContext(w.window.dc()))) != FALSE;
     }},
    {"wglGetExtensionsStringARB", ERROR_INVALID_HANDLE,
     [](World& w) { return w.extensionsString(w.window.dc()) != nullptr; }},
};

class InjectedFailure : public Win32GlTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InjectedFailure, FailsTheArmedCallOnceAsTheRealCallFails) {
    const FailureCase& c = GetParam();
    World world;
    ASSERT_NE(world.extensionsString, nullptr);
    // Counts are cleared after World's setup so its calls are not counted; the three calls below
    // then give a count of 3.
    win32gl_reset_controls();

    EXPECT_TRUE(c.call(world)) << "unarmed";
    win32gl_fail_call(c.function, 1);
    // A marker value: when c.error is 0, the failed call must leave it in place.
    const DWORD untouched = 0xBEEF;
    SetLastError(untouched);
    EXPECT_FALSE(c.call(world)) << "armed";
    EXPECT_EQ(GetLastError(), c.error != 0 ? c.error : untouched);
    EXPECT_TRUE(c.call(world)) << "an armed failure fires once";
    EXPECT_EQ(win32gl_call_count(c.function), 3) << "failed calls count too";
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, InjectedFailure, ::testing::ValuesIn(failureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.function);
                         });

using Controls = Win32GlTest;

TEST_F(Controls, TheNthCallFails) {
    // Arms the 3rd and 5th calls from now, so six calls give true, true, false, true, false, true.
    win32gl_fail_call("GetStockObject", 3);
    win32gl_fail_call("GetStockObject", 5);
    std::vector<bool> succeeded;
    for (int call = 0; call < 6; ++call)
        succeeded.push_back(GetStockObject(BLACK_BRUSH) != nullptr);
    EXPECT_EQ(succeeded, (std::vector<bool>{true, true, false, true, false, true}));

    // Failures armed for the next call and the one after fire one each.
    win32gl_fail_call("GetModuleHandleA", 1);
    // Arming 1 and 2 fails the next two calls; the third succeeds.
    win32gl_fail_call("GetModuleHandleA", 2);
    EXPECT_EQ(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

TEST_F(Controls, ResetClearsCountsAndArmedFailures) {
    GetStockObject(BLACK_BRUSH);
    // Calls are counted whether or not they succeed, so these two give a count of 2.
    GetStockObject(-1);
    EXPECT_EQ(win32gl_call_count("GetStockObject"), 2);
    EXPECT_EQ(win32gl_call_count("GetModuleHandleA"), 0);
    win32gl_fail_call("GetStockObject", 1);
    // Reset disarms the pending failure and sets every count back to 0.
    win32gl_reset_controls();
    EXPECT_EQ(win32gl_call_count("GetStockObject"), 0);
    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr) << "disarmed";
    EXPECT_EQ(win32gl_call_count("GetStockObject"), 1);
}

TEST_F(Controls, UnknownOrUnfailableNamesChangeNothing) {
    // An unknown name, null, a function that cannot be made to fail, and n = 0 all arm nothing.
    win32gl_fail_call("NoSuchFunction", 1);
    win32gl_fail_call(nullptr, 1);
    win32gl_fail_call("GetLastError", 1);
    win32gl_fail_call("GetStockObject", 0);
    SetLastError(77);
    EXPECT_EQ(GetLastError(), 77u);
    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
    EXPECT_EQ(win32gl_call_count("NoSuchFunction"), 0);
    EXPECT_EQ(win32gl_call_count(nullptr), 0);
    // GetLastError and SetLastError cannot be armed but are still counted, once each here; unknown
    // names and null count 0.
    EXPECT_EQ(win32gl_call_count("GetLastError"), 1);
    EXPECT_EQ(win32gl_call_count("SetLastError"), 1);
}

TEST_F(Controls, InjectedMakeCurrentFailureKeepsThePreviousContext) {
    TestWindow window;
    TestContext first(wglCreateContext(window.dc()));
    TestContext second(wglCreateContext(window.dc()));
    ASSERT_TRUE(wglMakeCurrent(window.dc(), first.get()));
    // An injected wglMakeCurrent failure leaves `first` current, whether the call was switching
    // contexts or releasing.
    win32gl_fail_call("wglMakeCurrent", 1);
    EXPECT_FALSE(wglMakeCurrent(window.dc(), second.get()));
    EXPECT_EQ(wglGetCurrentContext(), first.get());
    win32gl_fail_call("wglMakeCurrent", 1);
    EXPECT_FALSE(wglMakeCurrent(nullptr, nullptr)) << "a release can be made to fail too";
    EXPECT_EQ(wglGetCurrentContext(), first.get());
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
}

TEST_F(Controls, LiveObjectsAreCounted) {
    // Baselines are taken first, so the checks hold whatever earlier tests left alive.
    const int classes = win32gl_live_classes();
    const int windows = win32gl_live_windows();
    const int deviceContexts = win32gl_live_device_contexts();
    const int glContexts = win32gl_live_gl_contexts();
    {
        TestWindow window;
        TestContext context(wglCreateContext(window.dc()));
        // One TestWindow adds a class, a window and a device context, and one context adds a GL
        // context; leaving the scope takes all four back.
        EXPECT_EQ(win32gl_live_classes(), classes + 1);
        EXPECT_EQ(win32gl_live_windows(), windows + 1);
        EXPECT_EQ(win32gl_live_device_contexts(), deviceContexts + 1);
        EXPECT_EQ(win32gl_live_gl_contexts(), glContexts + 1);
    }
    EXPECT_EQ(win32gl_live_classes(), classes);
    EXPECT_EQ(win32gl_live_windows(), windows);
    EXPECT_EQ(win32gl_live_device_contexts(), deviceContexts);
    EXPECT_EQ(win32gl_live_gl_contexts(), glContexts);
}

TEST_F(Controls, CountsStayExactUnderConcurrentCalls) {
    // 4 threads of 2000 calls give 8000 calls, which the count must match exactly after all
    // threads are joined.
    constexpr int threads = 4;
    constexpr int callsPerThread = 2000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([] {
            for (int i = 0; i < callsPerThread; ++i)
                GetStockObject(BLACK_BRUSH);
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(win32gl_call_count("GetStockObject"), threads * callsPerThread);
}

}  // namespace
}  // namespace win32_gl_test
