// The pixel formats the stand-in offers. GL renders off-screen here, so a format only decides whether a
// window's device context can take a GL context and which contexts may share.
#pragma once

#include "win32_gl/windows_gl.h"

namespace win32_gl {

struct PixelFormat {
    DWORD flags;
    BYTE colorBits;
    BYTE alphaBits;
    BYTE depthBits;
    BYTE stencilBits;
};

int pixelFormatCount();
// Format `index` (1-based, as Windows numbers them); nullptr when out of range.
const PixelFormat* pixelFormat(int index);
bool pixelFormatSupportsOpenGl(int index);
// The format closest to `request`, as ChoosePixelFormat picks it; never 0.
int closestPixelFormat(const PIXELFORMATDESCRIPTOR& request);

}  // namespace win32_gl
