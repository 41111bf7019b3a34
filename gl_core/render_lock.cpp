#include "gl_core/render_lock.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

namespace {

std::recursive_mutex& renderMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

}  // namespace

RenderLock::RenderLock() : lock(renderMutex()) {}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
