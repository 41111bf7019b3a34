/*
 * Fills GlApi's function pointers through wglGetProcAddress, and wraps glGetIntegerv to read
 * single values and a combined version number. load must run while a context is current, and it
 * stops at the first name that cannot be fetched; integer and version then call the stored
 * pointers.
 */
#include "gl_api.h"

#include "wgl_test_support.h"

namespace win32_gl_test {
namespace {

template <class Function>
bool fetch(Function& function, const char* name) {
    function = procAs<Function>(wglGetProcAddress(name));
    return function != nullptr;
}

}  // namespace

bool GlApi::load() {
    return fetch(GetString, "glGetString") && fetch(GetIntegerv, "glGetIntegerv") && fetch(GetError, "glGetError") &&
           fetch(GenTextures, "glGenTextures") && fetch(DeleteTextures, "glDeleteTextures") &&
           fetch(BindTexture, "glBindTexture") && fetch(IsTexture, "glIsTexture") &&
           fetch(TexImage2D, "glTexImage2D") && fetch(GetTexImage, "glGetTexImage") && fetch(Finish, "glFinish");
}

GLint GlApi::integer(GLenum name) const {
    // Starts at -1, so a query that writes nothing returns -1 rather than garbage.
    GLint value = -1;
    GetIntegerv(name, &value);
    return value;
}

int GlApi::version() const { return integer(GL_MAJOR_VERSION) * 10 + integer(GL_MINOR_VERSION); }

}  // namespace win32_gl_test
