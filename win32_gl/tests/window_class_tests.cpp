// Window classes, windows, device contexts and the fixed system handles, with the rules Windows applies.
#include "wgl_test_support.h"

#include <cctype>

namespace win32_gl_test {
namespace {

WNDCLASSEXA classDescription(const char* name, HINSTANCE instance = nullptr) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = name;
    return windowClass;
}

// Creates a small top-level window with no parent and a null instance.
HWND createWindow(LPCSTR className) {
    return CreateWindowExA(WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, className, "test", WS_OVERLAPPED, 0, 0, 8, 8, nullptr,
                           nullptr, nullptr, nullptr);
}

using WindowClasses = Win32GlTest;

TEST_F(WindowClasses, RegisterGivesAClassAtomAndTheNameCanBeUsedOnce) {
    const std::string name = uniqueClassName();
    const WNDCLASSEXA description = classDescription(name.c_str(), GetModuleHandleA(nullptr));
    const int classesBefore = win32gl_live_classes();
    const ATOM atom = RegisterClassExA(&description);
    EXPECT_GE(atom, 0xC000);
    EXPECT_EQ(win32gl_live_classes(), classesBefore + 1);

    // Class names ignore case, as on Windows.
    std::string upperCase = name;
    // Each byte goes through unsigned char, because std::toupper needs a non-negative value.
    for (char& c : upperCase)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Both spellings must clash. The second description has a null instance, so the clash does not
    // depend on which instance registers.
    for (const std::string& again : {name, upperCase}) {
        const WNDCLASSEXA second = classDescription(again.c_str());
        // Clearing the error first means a stale code cannot satisfy the check below.
        SetLastError(0);
        EXPECT_EQ(RegisterClassExA(&second), 0) << again;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS)) << again;
    }

    const std::string other = uniqueClassName();
    const WNDCLASSEXA otherDescription = classDescription(other.c_str());
    const ATOM otherAtom = RegisterClassExA(&otherDescription);
    EXPECT_NE(otherAtom, 0);
    EXPECT_NE(otherAtom, atom);
    EXPECT_TRUE(UnregisterClassA(name.c_str(), nullptr));
    EXPECT_TRUE(UnregisterClassA(other.c_str(), nullptr));
    // A name is free again once its class is gone.
    EXPECT_NE(RegisterClassExA(&description), 0);
    // Unregistering with the module handle succeeds just as it does with null.
    EXPECT_TRUE(UnregisterClassA(name.c_str(), GetModuleHandleA(nullptr)));
}

TEST_F(WindowClasses, RegisterRefusesBadDescriptions) {
    // One character past the 256-character limit tested below.
    const std::string tooLong(257, 'x');
    struct Case {
        const char* what;
        UINT cbSize;
        const char* name;
    };
    // Each case changes one field of an otherwise valid description.
    const Case cases[] = {
        {"size of another structure", sizeof(WNDCLASSEXA) - 8, "Win32GlBadSize"},
        {"zero size", 0, "Win32GlZeroSize"},
        {"no name", sizeof(WNDCLASSEXA), nullptr},
        {"empty name", sizeof(WNDCLASSEXA), ""},
        {"name longer than 256", sizeof(WNDCLASSEXA), tooLong.c_str()},
    };
    for (const Case& c : cases) {
        WNDCLASSEXA description = classDescription(c.name);
        description.cbSize = c.cbSize;
        SetLastError(0);
        EXPECT_EQ(RegisterClassExA(&description), 0) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
    }
    SetLastError(0);
    EXPECT_EQ(RegisterClassExA(nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(WindowClasses, UnregisterFollowsWindowsAndInstances) {
    const std::string name = uniqueClassName();
    const WNDCLASSEXA description = classDescription(name.c_str(), GetModuleHandleA(nullptr));
    ASSERT_NE(RegisterClassExA(&description), 0);
    const HWND window = createWindow(name.c_str());
    ASSERT_NE(window, nullptr);
    // Counted after registering, so the check below shows that no refusal removed the class.
    const int classesBefore = win32gl_live_classes();

    struct Case {
        const char* what;
        const char* name;
        HINSTANCE instance;
        DWORD error;
    };
    // The last case uses a handle that is not the module, so the class cannot be found under it.
    const Case refusals[] = {
        {"while a window of the class exists", name.c_str(), nullptr, ERROR_CLASS_HAS_WINDOWS},
        {"unknown name", "Win32GlNeverRegistered", nullptr, ERROR_CLASS_DOES_NOT_EXIST},
        {"no name", nullptr, nullptr, ERROR_CLASS_DOES_NOT_EXIST},
        {"another instance", name.c_str(), reinterpret_cast<HINSTANCE>(0x7000000), ERROR_CLASS_DOES_NOT_EXIST},
    };
    for (const Case& c : refusals) {
        SetLastError(0);
        EXPECT_FALSE(UnregisterClassA(c.name, c.instance)) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    EXPECT_EQ(win32gl_live_classes(), classesBefore);

    EXPECT_TRUE(DestroyWindow(window));
    // A null instance stands for the process module, which registered the class.
    EXPECT_TRUE(UnregisterClassA(name.c_str(), nullptr));
    SetLastError(0);
    EXPECT_FALSE(UnregisterClassA(name.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
}

TEST_F(WindowClasses, AnAtomStandsForItsClassName) {
    const std::string name = uniqueClassName();
    const WNDCLASSEXA description = classDescription(name.c_str());
    const ATOM atom = RegisterClassExA(&description);
    ASSERT_NE(atom, 0);
    // MAKEINTRESOURCEA packs the atom into a pointer, which both CreateWindowExA and
    // UnregisterClassA accept in place of the name.
    const LPCSTR byAtom = MAKEINTRESOURCEA(atom);
    const HWND window = createWindow(byAtom);
    EXPECT_NE(window, nullptr);
    // Refused because a window of the class still exists.
    EXPECT_FALSE(UnregisterClassA(byAtom, nullptr));
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassA(byAtom, nullptr));
}

using Windows = Win32GlTest;

TEST_F(Windows, CreateNeedsARegisteredClassAndAKnownParent) {
    SetLastError(0);
    EXPECT_EQ(createWindow("Win32GlNeverRegistered"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
    EXPECT_EQ(createWindow(nullptr), nullptr);

    // Only the class and window are needed, so no pixel format is set.
    TestWindow parent(-1);
    SetLastError(0);
    // The parent handle was never created, so creation fails with ERROR_INVALID_HANDLE.
    EXPECT_EQ(CreateWindowExA(0, parent.className().c_str(), "child", 0, 0, 0, 8, 8, reinterpret_cast<HWND>(0x1234),
                              nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    const HWND child = CreateWindowExA(0, parent.className().c_str(), "child", 0, 0, 0, 8, 8, parent.window(), nullptr,
                                       nullptr, nullptr);
    EXPECT_NE(child, nullptr);
    EXPECT_NE(child, parent.window());
    EXPECT_TRUE(DestroyWindow(child));
}

TEST_F(Windows, DestroyedWindowIsGoneWithItsDeviceContext) {
    const std::string name = uniqueClassName();
    const WNDCLASSEXA description = classDescription(name.c_str());
    ASSERT_NE(RegisterClassExA(&description), 0);
    const int windowsBefore = win32gl_live_windows();
    const HWND window = createWindow(name.c_str());
    const HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_EQ(win32gl_live_windows(), windowsBefore + 1);

    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(win32gl_live_windows(), windowsBefore);
    SetLastError(0);
    // The handle is stale after the first destroy, so a second destroy fails.
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetDC(window), nullptr);
    const PIXELFORMATDESCRIPTOR descriptor = glPixelFormatDescriptor();
    // The DC handle is stale too, so no pixel format can be chosen on it.
    EXPECT_EQ(ChoosePixelFormat(dc, &descriptor), 0) << "the device context went with its window";
    EXPECT_TRUE(UnregisterClassA(name.c_str(), nullptr));
}

using DeviceContexts = Win32GlTest;

TEST_F(DeviceContexts, EachGetIsMatchedByOneRelease) {
    const int before = win32gl_live_device_contexts();
    TestWindow window(-1);  // holds one GetDC of its own
    const HDC first = GetDC(window.window());
    const HDC second = GetDC(window.window());
    EXPECT_EQ(first, window.dc()) << "a window has one device context";
    EXPECT_EQ(second, first);
    // One DC from the TestWindow constructor and two from the calls above: before + 3. After both
    // releases it is before + 1.
    EXPECT_EQ(win32gl_live_device_contexts(), before + 3);

    EXPECT_EQ(ReleaseDC(window.window(), first), 1);
    EXPECT_EQ(ReleaseDC(window.window(), second), 1);
    EXPECT_EQ(win32gl_live_device_contexts(), before + 1);

    TestWindow other(-1);
    SetLastError(0);
    EXPECT_EQ(ReleaseDC(other.window(), window.dc()), 0) << "a device context is released with its own window";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // other holds its own DC, so the count is before + 2, and the refused release left it
    // unchanged.
    EXPECT_EQ(win32gl_live_device_contexts(), before + 2);
}

// Not a Win32GlTest: the device context it leaks on purpose can never be given back.
TEST(DeviceContextLeaks, ADeviceContextNotReleasedBeforeItsWindowIsDestroyedStaysCounted) {
    // A plain TEST because Win32GlTest's TearDown would report the deliberately leaked DC.
    const std::string name = uniqueClassName();
    const WNDCLASSEXA description = classDescription(name.c_str());
    ASSERT_NE(RegisterClassExA(&description), 0);
    const int before = win32gl_live_device_contexts();
    const HWND window = createWindow(name.c_str());
    const HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);

    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(win32gl_live_device_contexts(), before + 1) << "destroying the window does not release its DC";
    EXPECT_EQ(ReleaseDC(window, dc), 0) << "nor can it be released once the window is gone";
    EXPECT_EQ(win32gl_live_device_contexts(), before + 1);
    // The class can still be unregistered: once the window is gone, the held DC does not block it.
    EXPECT_TRUE(UnregisterClassA(name.c_str(), nullptr));
}

TEST_F(DeviceContexts, ReleasingMoreThanWasGotFails) {
    TestWindow window(-1);
    // This gives back the DC the TestWindow constructor took, so a second release has nothing left
    // to release.
    EXPECT_EQ(ReleaseDC(window.window(), window.dc()), 1);
    EXPECT_EQ(ReleaseDC(window.window(), window.dc()), 0);
    EXPECT_EQ(GetDC(window.window()), window.dc());  // the destructor releases it again
}

using SystemHandles = Win32GlTest;

TEST_F(SystemHandles, ModuleCursorAndStockObjects) {
    const HMODULE module = GetModuleHandleA(nullptr);
    EXPECT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), module);
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleA("missing.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    // The cursor is found only with a null module.
    EXPECT_EQ(LoadCursorA(module, IDC_ARROW), nullptr) << "the module carries no cursor resources";

    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
    EXPECT_NE(GetStockObject(BLACK_BRUSH), GetStockObject(0));
    // Indexes outside the stock table give null.
    for (int missing : {-1, 9, 20})
        EXPECT_EQ(GetStockObject(missing), nullptr) << missing;

    EXPECT_EQ(DefWindowProcA(nullptr, 0x0001, 0, 0), 0);
}

TEST_F(SystemHandles, LastErrorIsPerThread) {
    SetLastError(1234);
    // SetLastError(1234) on this thread must not reach the new thread, which starts at 0.
    WorkerThread worker;
    DWORD seenThere = 0;
    worker.run([&] {
        seenThere = GetLastError();
        SetLastError(42);
    });
    // run() has returned, so the step has finished and seenThere can be read here; the worker's 42
    // stays on its own thread.
    EXPECT_EQ(seenThere, 0u);
    EXPECT_EQ(GetLastError(), 1234u);
}

}  // namespace
}  // namespace win32_gl_test
