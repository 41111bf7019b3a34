/*
 * Keeps one GL name per context in liveNames, keyed by the HGLRC current at each call. A name
 * whose context is not current when release() runs moves to staleNames. It is deleted only when
 * obtain() or release() next runs with that context current. releaseAll() and the destructor
 * delete the current context's name and drop the rest, and forgetAll() drops everything without a
 * GL call.
 */
#include "gl_core/per_context_gl_name.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

PerContextGLName::PerContextGLName(GenerateFunction generate, DeleteFunction destroy)
    : generateNames(generate), deleteNames(destroy) {}

PerContextGLName::~PerContextGLName() {
    // Holding nothing (after forgetAll at unload, say), it asks the platform nothing either.
    if (!empty()) {
        releaseAll();
    }
}

gl::GLuint PerContextGLName::obtain() {
    const HGLRC context = wglGetCurrentContext();
    deleteStaleNames(context);
    // operator[] inserts a zero-valued entry on a context's first use, so 0 means "not generated
    // yet" and generateNames fills the map slot in place.
    gl::GLuint& name = liveNames[context];
    if (name == 0) {
        generateNames(1, &name);
    }
    return name;
}

gl::GLuint PerContextGLName::find() const {
    const auto found = liveNames.find(wglGetCurrentContext());
    return found == liveNames.end() ? 0 : found->second;
}

bool PerContextGLName::empty() const { return liveNames.empty() && staleNames.empty(); }

void PerContextGLName::release() {
    const HGLRC context = wglGetCurrentContext();
    deleteStaleNames(context);
    for (auto entry = liveNames.begin(); entry != liveNames.end();) {
        if (entry->first == context) {
            deleteNames(1, &entry->second);
        } else {
            // Deleting a name needs its own context current, so it waits here under that context's
            // handle.
            staleNames[entry->first].push_back(entry->second);
        }
        entry = liveNames.erase(entry);
    }
}

void PerContextGLName::releaseAll() {
    const HGLRC context = wglGetCurrentContext();
    deleteStaleNames(context);
    const auto own = liveNames.find(context);
    if (own != liveNames.end()) {
        deleteNames(1, &own->second);
    }
    liveNames.clear();
    staleNames.clear();
}

void PerContextGLName::forgetAll() {
    liveNames.clear();
    staleNames.clear();
}

void PerContextGLName::deleteStaleNames(HGLRC context) {
    const auto stale = staleNames.find(context);
    if (stale == staleNames.end()) {
        return;
    }
    // All of the context's queued names go in one call: three queued names become deleteNames(3,
    // data).
    deleteNames(static_cast<gl::GLsizei>(stale->second.size()), stale->second.data());
    staleNames.erase(stale);
}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
