// When the graphics driver cannot give a render the memory it needs. GL says so through its error flags
// (GL_OUT_OF_MEMORY), which hold what any call raised since they were last read; the render target stack
// clears them when a render begins, so that what earlier work left is never blamed on this render.
#pragma once

#include "gl_core/namespace.h"

#include <new>

namespace Brightloom::BL_GL_CORE_NAMESPACE {

// Thrown when a layer texture or the read-back finds that GL ran out of memory. A std::bad_alloc, which
// the entry point answers with PF_Err_OUT_OF_MEMORY.
class GLOutOfMemory : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};

// Clears the current context's error flags: a later check sees only what follows.
void discardGLErrors();

// Clears the current context's error flags and tells whether one of them was GL_OUT_OF_MEMORY.
bool glRanOutOfMemory();

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
