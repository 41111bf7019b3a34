// The process-wide objects that an effect keeps beside the GL core's (its renderer), as global setup makes
// them and global setdown frees them; and, for an effect that keeps one renderer, the one piece that does both
// and frees it at unload.
#pragma once

#include "gl_core/namespace.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

// The effect's own process-wide objects. Both hooks run under the render lock.
struct EffectObjects {
    // Makes those that are missing (after a setdown, say); makes no GL call.
    void (*makeMissing)();
    // Frees them. With `rootCurrent` their GL objects are deleted in the root context; without, no GL call
    // may be made: their GL objects go with the contexts, which are destroyed next.
    void (*release)(bool rootCurrent);
};

// The objects of an effect that keeps one renderer, reached through the process-wide pointer `renderer`:
// made when missing, deleted at setdown (its GL names forgotten first when no root is current), so that a
// setup after a setdown makes it again and the deleted one is never used.
template <typename Renderer, Renderer*& renderer>
struct SingleRenderer {
    static void makeMissing() {
        if (!renderer)
            renderer = new Renderer();
    }
    static void release(bool rootCurrent) {
        if (!renderer)
            return;
        if (!rootCurrent)
            renderer->forgetGLObjects();
        delete renderer;
        renderer = nullptr;
    }
    static constexpr EffectObjects objects{&makeMissing, &release};

    // A host unloads the deliverable after global setdown, which has deleted the renderer. Should one unload
    // it without (a test host may), the renderer is freed when this object is destroyed, as at a setdown
    // without the root: no context of ours is current any more, and its GL objects go with the contexts.
    // The effect defines one beside the pointer.
    struct FreedAtUnload {
        FreedAtUnload() = default;
        FreedAtUnload(const FreedAtUnload&) = delete;
        FreedAtUnload& operator=(const FreedAtUnload&) = delete;
        ~FreedAtUnload() { release(false); }
    };
};

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
