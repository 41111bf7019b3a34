// Drops the layers that a render cut short (an exception between the stack's begin and finish) leaves on
// the render target stack, while the render's own context is still current. Left for later, they would be
// deleted at global setdown in the root context, where the driver cannot free what they were drawn with.
// A render command holds one from just before the stack's resize (after everything has been read from the
// host, with its own context current) to its end; after finish there is nothing left, and it makes no GL
// call.
#pragma once

#include "gl_core/namespace.h"
#include "gl_core/win32_platform.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

class LeftoverLayers {
public:
    LeftoverLayers();
    // Drops what is left only while the context current at construction still is: once the host's
    // context is back, the next render's begin drops it instead.
    ~LeftoverLayers();

    LeftoverLayers(const LeftoverLayers&) = delete;
    LeftoverLayers& operator=(const LeftoverLayers&) = delete;

private:
    HGLRC renderContext;
};

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
