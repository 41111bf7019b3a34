// One GL object name per GL context, for the container objects (framebuffers, vertex arrays) that
// contexts never share. A name is made in, and only used in, the context that is current when it is
// asked for, so a render on any host thread gets objects that exist in its own context.
#pragma once

#include "gl_core/namespace.h"

#include <map>
#include <vector>

#include <glbinding/gl/types.h>

#include "gl_core/win32_platform.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

class PerContextGLName {
public:
    using GenerateFunction = void (*)(gl::GLsizei, gl::GLuint*);
    using DeleteFunction = void (*)(gl::GLsizei, const gl::GLuint*);

    // For example (gl::glGenFramebuffers, gl::glDeleteFramebuffers). Makes no GL call.
    PerContextGLName(GenerateFunction generate, DeleteFunction destroy);
    // Deletes the current context's name and forgets the others (see releaseAll).
    ~PerContextGLName();

    PerContextGLName(const PerContextGLName&) = delete;
    PerContextGLName& operator=(const PerContextGLName&) = delete;

    // The current context's name; made on its first use in that context.
    gl::GLuint obtain();
    // The current context's name, or 0 when it has none; no GL call.
    gl::GLuint find() const;
    // True when no context holds a name (stale ones included).
    bool empty() const;

    // Deletes the current context's name. Names of other contexts can only be deleted with their own
    // context current: they are deleted there at that context's next obtain() or release().
    void release();
    // Deletes the current context's name and forgets those of every other context. For teardown, when
    // the other contexts are about to be destroyed (which frees their objects); their handles may come
    // back for new contexts, so nothing of theirs may be kept.
    void releaseAll();
    // Drops every name without a GL call: for unloading, when no context of ours is current any more.
    void forgetAll();

private:
    void deleteStaleNames(HGLRC context);

    GenerateFunction generateNames;
    DeleteFunction deleteNames;
    std::map<HGLRC, gl::GLuint> liveNames;
    std::map<HGLRC, std::vector<gl::GLuint>> staleNames;
};

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
