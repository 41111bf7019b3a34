// Serialises a deliverable's renders, global setup and global setdown. The render target stack and the
// effect's renderer are single process-wide objects, and glbinding must not be initialised or switched
// while another thread makes GL calls. Recursive, so that a render the host nests inside one of our
// check-outs on the same thread (a layer carrying this effect too) still runs: every render asks the host
// for all it needs before it touches those objects, so the nested one is over by then.
#pragma once

#include "gl_core/namespace.h"

#include <mutex>

namespace Brightloom::BL_GL_CORE_NAMESPACE {

class RenderLock {
public:
    RenderLock();  // throws std::system_error when the lock cannot be taken
    // Takes the lock only when no other thread holds it, without waiting; holds() says whether it did.
    explicit RenderLock(std::try_to_lock_t);

    RenderLock(const RenderLock&) = delete;
    RenderLock& operator=(const RenderLock&) = delete;

    bool holds() const { return lock.owns_lock(); }

private:
    std::unique_lock<std::recursive_mutex> lock;
};

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
