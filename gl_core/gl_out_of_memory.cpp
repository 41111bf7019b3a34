#include "gl_core/gl_out_of_memory.h"

#include <glbinding/gl/gl.h>

namespace Brightloom::BL_GL_CORE_NAMESPACE {

namespace {

// GL keeps at most one flag per kind of error; a lost context may report one at every call, so the
// reading stops after a bound.
constexpr int maxErrorFlags = 16;

}  // namespace

const char* GLOutOfMemory::what() const noexcept { return "the graphics driver ran out of memory"; }

void discardGLErrors() { static_cast<void>(glRanOutOfMemory()); }

bool glRanOutOfMemory() {
    bool outOfMemory = false;
    for (int flag = 0; flag < maxErrorFlags; ++flag) {
        const gl::GLenum error = gl::glGetError();
        if (error == gl::GL_NO_ERROR) {
            break;
        }
        outOfMemory = outOfMemory || error == gl::GL_OUT_OF_MEMORY;
    }
    return outOfMemory;
}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
