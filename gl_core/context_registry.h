// The process-wide set of GL contexts of one deliverable: a root context made at global setup and one
// context per rendering thread, shared with the root. The registry owns them all.
#pragma once

#include "gl_core/ae_opengl_context.h"
#include "gl_core/namespace.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace Brightloom::BL_GL_CORE_NAMESPACE {

class ContextRegistry {
public:
    ContextRegistry() = delete;

    // The calling thread's context, made (shared with the root, current, banner printed) when the thread
    // has none yet; never null. Does not make an existing context current: call makeCurrent next.
    // Throws AESDK_OpenGL_Fault when the context cannot be made, also when there is no root to share with.
    static AEOpenGLContext* contextForCurrentThread();
    // Makes the root context; keeps the existing one when there is already a root.
    static void createRoot();
    static AEOpenGLContext* root();
    // Destroys every thread's context, then the root. Thread numbers stay taken.
    static void destroyAll();
    // The same when the deliverable is unloaded without global setdown, through
    // AEOpenGLContext::releaseAtUnload (the calling thread's current context is the host's).
    static void destroyAllAtUnload();

    // The calling thread's number, -1 before its first lookup.
    static int32_t currentThreadNumber();
    // How many threads have a context.
    static std::size_t threadContextCount();

private:
    static void destroyContexts(bool atUnload);

    static std::recursive_mutex registryMutex;
    static std::map<int32_t, AEOpenGLContext*> contextsByThread;
    static thread_local int32_t threadNumber;
    static std::atomic<int32_t> nextThreadNumber;
    static AEOpenGLContext* rootContext;
};

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
