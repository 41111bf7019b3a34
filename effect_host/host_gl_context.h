// The host's own GL context: a legacy WGL context on a hidden window of the host's, made current before a
// command so that tests can check that an effect puts it back. The same code builds against the real
// Windows headers or the Win32/WGL stand-in.
#pragma once

#include <memory>

namespace Brightloom::EffectHost {

// The WGL context and device context current on the calling thread.
struct CurrentGlContext {
    void* context = nullptr;        // HGLRC
    void* deviceContext = nullptr;  // HDC
    bool operator==(const CurrentGlContext& other) const {
        return context == other.context && deviceContext == other.deviceContext;
    }
    bool operator!=(const CurrentGlContext& other) const { return !(*this == other); }
};

CurrentGlContext currentGlContext();
// Makes no context current on the calling thread; false when the platform refuses.
bool releaseCurrentGlContext();

class HostGlContext {
public:
    // Throws HostError naming the call that failed.
    HostGlContext();
    ~HostGlContext();
    HostGlContext(const HostGlContext&) = delete;
    HostGlContext& operator=(const HostGlContext&) = delete;

    // Makes this context current on the calling thread; false when the platform refuses.
    bool makeCurrent();
    CurrentGlContext handles() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Brightloom::EffectHost
