// ChoosePixelFormat and SetPixelFormat, over a small fixed table of formats.
#include "pixel_formats.h"

#include "api_call.h"

#include <iterator>

namespace win32_gl {
namespace {

constexpr DWORD glWindow = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;

// Format 1 is the first entry; the last one lacks PFD_SUPPORT_OPENGL, so pixelFormatSupportsOpenGl
// refuses it.
const PixelFormat formats[] = {
    {glWindow | PFD_DOUBLEBUFFER, 32, 8, 24, 8},
    {glWindow, 32, 8, 24, 8},
    {glWindow | PFD_DOUBLEBUFFER, 32, 8, 0, 0},
    {PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI, 32, 8, 0, 0},
};

// Lower is closer. A format that lacks a requested capability is never chosen over one that has it.
int distance(const PixelFormat& format, const PIXELFORMATDESCRIPTOR& request) {
    constexpr DWORD capabilities = PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL;
    int score = 0;
    // Missing any requested capability outweighs all other differences: 1000 exceeds the at most
    // 130 the later checks can add.
    if ((format.flags & request.dwFlags & capabilities) != (request.dwFlags & capabilities))
        score += 1000;
    // Double buffering counts only when the request does not say PFD_DOUBLEBUFFER_DONTCARE.
    if ((request.dwFlags & PFD_DOUBLEBUFFER_DONTCARE) == 0 &&
        (format.flags & PFD_DOUBLEBUFFER) != (request.dwFlags & PFD_DOUBLEBUFFER)) {
        score += 100;
    }
    // Fewer bits than asked cost 10 each; more bits cost nothing.
    if (format.depthBits < request.cDepthBits)
        score += 10;
    if (format.stencilBits < request.cStencilBits)
        score += 10;
    if (format.alphaBits < request.cAlphaBits)
        score += 10;
    return score;
}

}  // namespace

int pixelFormatCount() { return static_cast<int>(std::size(formats)); }

const PixelFormat* pixelFormat(int index) {
    if (index < 1 || index > pixelFormatCount())
        return nullptr;
    return &formats[index - 1];
}

bool pixelFormatSupportsOpenGl(int index) {
    const PixelFormat* format = pixelFormat(index);
    return format != nullptr && (format->flags & PFD_SUPPORT_OPENGL) != 0;
}

int closestPixelFormat(const PIXELFORMATDESCRIPTOR& request) {
    // Ties keep the lower index, since only a strictly smaller distance replaces best. A
    // double-buffered GL window asking for 24 depth bits scores 0 on format 1; the same without
    // PFD_DOUBLEBUFFER scores 100 there and 0 on format 2, so 2 is returned.
    int best = 1;
    for (int index = 2; index <= pixelFormatCount(); ++index) {
        if (distance(formats[index - 1], request) < distance(formats[best - 1], request))
            best = index;
    }
    return best;
}

}  // namespace win32_gl

using namespace win32_gl;

int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* descriptor) {
    ApiCall call(ApiFunction::ChoosePixelFormat);
    if (call.injectedFailure())
        return call.injectedResult<int>(0);
    // The device context must be one that GetDC handed out for a live window.
    if (call.state().findWindowOfDc(deviceContext) == nullptr)
        return failWith<int>(ERROR_INVALID_HANDLE, 0);
    // nSize and nVersion are checked so that an incomplete or foreign descriptor is not read.
    if (descriptor == nullptr || descriptor->nSize != sizeof(PIXELFORMATDESCRIPTOR) || descriptor->nVersion != 1) {
        return failWith<int>(ERROR_INVALID_PARAMETER, 0);
    }
    return closestPixelFormat(*descriptor);
}

// The descriptor is ignored; only the index decides.
BOOL SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR* /*descriptor*/) {
    ApiCall call(ApiFunction::SetPixelFormat);
    if (call.injectedFailure())
        return call.injectedResult<BOOL>(FALSE);
    WindowRecord* window = call.state().findWindowOfDc(deviceContext);
    if (window == nullptr)
        return failWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
    // Any index from 1 to pixelFormatCount is accepted here, including the format without OpenGL.
    if (pixelFormat(format) == nullptr)
        return failWith<BOOL>(ERROR_INVALID_PIXEL_FORMAT, FALSE);
    // A window's pixel format is set once; setting the same one again is harmless, as on Windows.
    if (window->pixelFormat != 0 && window->pixelFormat != format) {
        return failWith<BOOL>(ERROR_INVALID_PIXEL_FORMAT, FALSE);
    }
    window->pixelFormat = format;
    return TRUE;
}
