#include "gl_core/context_registry.h"

#include <memory>

namespace Brightloom::BL_GL_CORE_NAMESPACE {

std::recursive_mutex ContextRegistry::registryMutex;
std::map<int32_t, AEOpenGLContext*> ContextRegistry::contextsByThread;
thread_local int32_t ContextRegistry::threadNumber = -1;
std::atomic<int32_t> ContextRegistry::nextThreadNumber{0};
AEOpenGLContext* ContextRegistry::rootContext = nullptr;

namespace {

// A host unloads the deliverable after global setdown, which has destroyed every context. Should it unload
// without one, the contexts are freed here, before the map and its mutex go (they are made before it).
struct ContextsAtUnload {
    ~ContextsAtUnload() { ContextRegistry::destroyAllAtUnload(); }
} contextsAtUnload;

}  // namespace

AEOpenGLContext* ContextRegistry::contextForCurrentThread() {
    std::lock_guard<std::recursive_mutex> lock(registryMutex);
    if (threadNumber == -1)
        threadNumber = nextThreadNumber.fetch_add(1);

    const auto found = contextsByThread.find(threadNumber);
    if (found != contextsByThread.end() && found->second)
        return found->second;

    // No context under this number: the thread's first lookup, an earlier creation that failed, or a
    // lookup after destroyAll. Making one here means the caller never gets null. Without a root there is
    // nothing to share with, and a context made from null would be an unshared root of its own that sees
    // none of the objects the other threads make.
    if (!rootContext)
        throw AESDK_OpenGL_Fault(1);
    auto context = std::make_unique<AEOpenGLContext>(rootContext);
    contextsByThread[threadNumber] = context.get();
    return context.release();
}

void ContextRegistry::createRoot() {
    if (rootContext)
        return;  // a second global setup without setdown keeps the root it has
    rootContext = new AEOpenGLContext(nullptr);
}

AEOpenGLContext* ContextRegistry::root() { return rootContext; }

void ContextRegistry::destroyAll() { destroyContexts(false); }

void ContextRegistry::destroyAllAtUnload() { destroyContexts(true); }

void ContextRegistry::destroyContexts(bool atUnload) {
    const auto destroy = [atUnload](AEOpenGLContext* context) {
        if (context && atUnload)
            context->releaseAtUnload();
        delete context;
    };
    for (auto& entry : contextsByThread) {
        destroy(entry.second);
        entry.second = nullptr;
    }
    contextsByThread.clear();
    destroy(rootContext);
    rootContext = nullptr;
}

int32_t ContextRegistry::currentThreadNumber() { return threadNumber; }

std::size_t ContextRegistry::threadContextCount() {
    std::lock_guard<std::recursive_mutex> lock(registryMutex);
    return contextsByThread.size();
}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
