#include "effect_host/driver_limits.h"

#include "effect_host/host.h"
#include "effect_host/host_error.h"
#include "effect_host/parameter_names.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <win32_gl/windows_gl.h>
#endif

#include <cstdint>

namespace Brightloom::EffectHost {

namespace {

// The few GL names the question needs, as GL defines them.
using GLenum = unsigned int;
using GLint = int;
constexpr GLenum kGlNoError = 0;
constexpr GLenum kGlProxyTexture2d = 0x8064;
constexpr GLenum kGlTextureWidth = 0x1000;
constexpr GLenum kGlTextureHeight = 0x1001;
constexpr GLenum kGlRgba = 0x1908;
constexpr GLenum kGlFloat = 0x1406;
constexpr GLenum kGlRgba32f = 0x8814;
constexpr int kMaxErrorFlags = 16;  // GL keeps one flag per kind of error; a lost context may keep raising

using GetError = GLenum(APIENTRY*)();
using TexImage2d = void(APIENTRY*)(GLenum, GLint, GLint, GLint, GLint, GLint, GLenum, GLenum, const void*);
using GetTexLevelParameteriv = void(APIENTRY*)(GLenum, GLint, GLenum, GLint*);

// A GL function of the current context. The system's GL library exports the oldest ones itself.
template <typename Function>
Function glFunction(const char* name) {
    PROC function = wglGetProcAddress(name);
#ifdef _WIN32
    const auto value = reinterpret_cast<std::intptr_t>(function);
    if (value >= -1 && value <= 3)
        function = GetProcAddress(GetModuleHandleA("opengl32.dll"), name);
#endif
    if (!function)
        throw HostError(std::string("the graphics driver offers no ") + name);
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(function));
}

// Makes the host's context current for one question and puts back whatever was current.
class HostContextScope {
public:
    explicit HostContextScope(HostGlContext& host)
        : context_(wglGetCurrentContext()), deviceContext_(wglGetCurrentDC()) {
        if (!host.makeCurrent())
            throw HostError("the host's GL context cannot be made current");
    }
    ~HostContextScope() { wglMakeCurrent(deviceContext_, context_); }
    HostContextScope(const HostContextScope&) = delete;
    HostContextScope& operator=(const HostContextScope&) = delete;

private:
    HGLRC context_;
    HDC deviceContext_;
};

}  // namespace

bool driverHoldsLayer(HostGlContext& context, int width, int height) {
    const HostContextScope scope(context);
    const auto getError = glFunction<GetError>("glGetError");
    const auto texImage2d = glFunction<TexImage2d>("glTexImage2D");
    const auto getTexLevelParameteriv = glFunction<GetTexLevelParameteriv>("glGetTexLevelParameteriv");
    for (int flag = 0; flag < kMaxErrorFlags && getError() != kGlNoError; ++flag) {
    }
    // A proxy the driver cannot hold comes back with a size of 0.
    texImage2d(kGlProxyTexture2d, 0, static_cast<GLint>(kGlRgba32f), width, height, 0, kGlRgba, kGlFloat, nullptr);
    GLint heldWidth = 0;
    GLint heldHeight = 0;
    getTexLevelParameteriv(kGlProxyTexture2d, 0, kGlTextureWidth, &heldWidth);
    getTexLevelParameteriv(kGlProxyTexture2d, 0, kGlTextureHeight, &heldHeight);
    bool clean = true;
    for (int flag = 0; flag < kMaxErrorFlags && getError() != kGlNoError; ++flag)
        clean = false;
    return clean && heldWidth == width && heldHeight == height;
}

std::vector<std::string> layersBeyondTheDriver(Host& host) {
    std::vector<std::string> beyond;
    const ParameterStore& params = host.params();
    const ParameterNames names(params);
    try {
        for (int index = 1; index < params.count(); ++index) {
            if (params.at(index).declared.param_type != PF_Param_LAYER)
                continue;
            const PF_ParamDef record = params.record(index, host.input());
            const int width = record.u.ld.width;
            const int height = record.u.ld.height;
            if (width > 0 && height > 0 && !driverHoldsLayer(host.glContext(), width, height))
                beyond.push_back(names.label(index) + " (" + std::to_string(index) + ") is " + std::to_string(width) +
                                 " x " + std::to_string(height) + " pixels");
        }
    } catch (const HostError&) {
        return {};  // nothing to ask: the sentence names no layer
    }
    return beyond;
}

}  // namespace Brightloom::EffectHost
