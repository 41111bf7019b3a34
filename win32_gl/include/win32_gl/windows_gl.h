// The subset of the Windows user/GDI and WGL API that the GL core calls, for builds that are not on
// Windows. It is implemented over EGL (Mesa, surfaceless) by one shared library that every module of the
// process loads, so the process sees one state, as with the system's own libraries.
#pragma once

#include <cstdint>

#if defined(__GNUC__)
// C linkage keeps the Win32 names unmangled, and default visibility exports them from the one
// shared library so every module resolves the same functions.
#define WIN32_GL_API extern "C" __attribute__((visibility("default")))
#else
// Without GCC-style attributes only C linkage is given.
#define WIN32_GL_API extern "C"
#endif

#define WINAPI
#define CALLBACK
#define APIENTRY

// Widths follow the Windows types: DWORD and UINT stay 32 bits even where long is 64, and the
// LONG_PTR, LRESULT, WPARAM and LPARAM types are pointer-sized.
typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef uint16_t ATOM;
typedef intptr_t LONG_PTR;
typedef intptr_t LRESULT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPVOID;

// Incomplete structs make each handle kind a distinct pointer type, so passing an HDC where an
// HWND is expected does not compile.
struct win32_gl_window;
struct win32_gl_device_context;
struct win32_gl_gl_context;
struct win32_gl_module;
struct win32_gl_gdi_object;
struct win32_gl_menu;

typedef struct win32_gl_window* HWND;
typedef struct win32_gl_device_context* HDC;
typedef struct win32_gl_gl_context* HGLRC;
typedef struct win32_gl_module* HINSTANCE;
// These aliases share one type, as HMODULE and HINSTANCE, the GDI object handles, and HCURSOR and
// HICON are interchangeable.
typedef HINSTANCE HMODULE;
typedef struct win32_gl_gdi_object* HGDIOBJ;
typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HICON;
typedef HICON HCURSOR;
typedef struct win32_gl_menu* HMENU;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// A generic function pointer; callers cast it to the exact signature, as with the typedefs of
// wglext.h.
typedef intptr_t (*PROC)();

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// The id is truncated to 16 bits and carried in the pointer value itself, so IDC_ARROW is the
// pointer value 32512, not a string.
#define MAKEINTRESOURCEA(i) ((LPSTR)(uintptr_t)((WORD)(i)))
#define IDC_ARROW MAKEINTRESOURCEA(32512)

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define BLACK_BRUSH 4
#define WS_OVERLAPPED 0x00000000L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_APPWINDOW 0x00040000L

// Single bits combined with | in PIXELFORMATDESCRIPTOR::dwFlags.
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_DRAW_TO_BITMAP 0x00000008
#define PFD_SUPPORT_GDI 0x00000010
#define PFD_DOUBLEBUFFER_DONTCARE 0x40000000
#define PFD_TYPE_RGBA 0
#define PFD_MAIN_PLANE 0

// Codes left for GetLastError by a call that fails.
#define ERROR_SUCCESS 0
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_NOT_SUPPORTED 50
#define ERROR_INVALID_PARAMETER 87
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_BUSY 170
#define ERROR_CLASS_ALREADY_EXISTS 1410
#define ERROR_CLASS_DOES_NOT_EXIST 1411
#define ERROR_CLASS_HAS_WINDOWS 1412
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814
#define ERROR_INVALID_PIXEL_FORMAT 2000
#define ERROR_INVALID_OPERATION 4317

// Fields keep the Win32 order; cbSize carries the structure's size.
typedef struct tagWNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA;

// Fields keep the Win32 order; nSize carries the structure's size and dwFlags takes the PFD_ bits
// above.
typedef struct tagPIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
} PIXELFORMATDESCRIPTOR;

// user32
WIN32_GL_API ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
WIN32_GL_API BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
WIN32_GL_API HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
WIN32_GL_API BOOL DestroyWindow(HWND window);
WIN32_GL_API HDC GetDC(HWND window);
WIN32_GL_API int ReleaseDC(HWND window, HDC deviceContext);
WIN32_GL_API HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName);
WIN32_GL_API LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// kernel32
WIN32_GL_API HMODULE GetModuleHandleA(LPCSTR moduleName);
// win32gl_fail_call never arms these two; a failing call of another function leaves its code here.
WIN32_GL_API DWORD GetLastError(void);
WIN32_GL_API void SetLastError(DWORD error);
// gdi32
WIN32_GL_API HGDIOBJ GetStockObject(int object);
WIN32_GL_API int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* descriptor);
WIN32_GL_API BOOL SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR* descriptor);
// opengl32 (WGL)
WIN32_GL_API HGLRC wglCreateContext(HDC deviceContext);
WIN32_GL_API BOOL wglDeleteContext(HGLRC context);
WIN32_GL_API BOOL wglMakeCurrent(HDC deviceContext, HGLRC context);
WIN32_GL_API HGLRC wglGetCurrentContext(void);
WIN32_GL_API HDC wglGetCurrentDC(void);
// Hands out the extension functions of wglext.h, which are declared only as pointer types there
// and not as functions here.
WIN32_GL_API PROC wglGetProcAddress(LPCSTR name);
WIN32_GL_API BOOL wglShareLists(HGLRC shareWith, HGLRC context);
