/*
 * One process-wide recursive mutex, made on first use by the function-local static, is held for as
 * long as a RenderLock lives.
 */
#include "gl_core/render_lock.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

namespace {

std::recursive_mutex& renderMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

}  // namespace

RenderLock::RenderLock() : lock(renderMutex()) {}

RenderLock::RenderLock(std::try_to_lock_t) : lock(renderMutex(), std::try_to_lock) {}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
