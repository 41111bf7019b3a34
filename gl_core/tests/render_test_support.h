// Helpers for the rendering tests and the round-trip benchmark: GL contexts made through the core's own
// context class, a small fake host (pixel access and the handle suite, with faults on demand), worlds with
// padded rows, a recorder of GL calls, live GL object counts, and one full render road.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glbinding/gl/types.h>

#include <host_api/effect_api.h>
#include <host_api/suites.h>

#include "gl_core/ae_opengl_context.h"
#include "gl_core/copy_renderer.h"
#include "gl_core/render_target_stack.h"

namespace render_test {

namespace core = Brightloom::BL_GL_CORE_NAMESPACE;

// A root context and a context shared with it, made once on the calling (main) thread; the shared one is
// made current again by every call.
core::AEOpenGLContext& mainContext();
core::AEOpenGLContext& rootContext();

struct Pixel {
    std::uint8_t alpha, red, green, blue;
    bool operator==(const Pixel& other) const {
        return alpha == other.alpha && red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const Pixel& other) const { return !(*this == other); }
};
std::ostream& operator<<(std::ostream& out, const Pixel& pixel);

// A host world in memory of its own: `rowbytes` may exceed width x 4, and the padding holds a marker.
class TestWorld {
public:
    static constexpr std::uint8_t paddingMarker = 0xCD;

    TestWorld(std::int32_t width, std::int32_t height, std::int32_t rowbytes, Pixel fill = {0, 0, 0, 0});
    // The world record points into the memory, which a move keeps and a copy would not.
    TestWorld(TestWorld&&) = default;
    TestWorld& operator=(TestWorld&&) = default;
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    PF_EffectWorld* world() { return &def; }
    Pixel& at(std::int32_t x, std::int32_t y);
    const Pixel& at(std::int32_t x, std::int32_t y) const;
    std::int32_t width() const { return def.width; }
    std::int32_t height() const { return def.height; }
    // True when every byte past width x 4 in every row still holds the marker.
    bool paddingUntouched() const;
    const std::vector<std::uint8_t>& bytes() const { return memory; }

private:
    std::vector<std::uint8_t> memory;
    PF_EffectWorld def{};
};

// The host side of a render: in_data with get_pixel_data8 and a basic suite that hands out the
// "PF Handle Suite" (handles on the C heap). One at a time per process.
class FakeHost {
public:
    FakeHost();
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    PF_InData* inData() { return &in; }

    // Faults on demand.
    bool refuseHandleSuite = false;
    bool failNewHandle = false;
    bool failLock = false;
    bool nullPixelData = false;

    // What the effect did.
    int suitesAcquired = 0;
    int suitesReleased = 0;
    int handlesMade = 0;
    int handlesDisposed = 0;
    int locks = 0;
    int unlocks = 0;
    A_HandleSize lastHandleSize = 0;

private:
    static FakeHost* current;
    static SPErr acquireSuite(const char* name, int32_t version, const void** suite);
    static SPErr releaseSuite(const char* name, int32_t version);
    static PF_Err getPixelData8(PF_EffectWorld* world, PF_PixelPtr pixels0, PF_Pixel8** pixels);
    static PF_Handle newHandle(A_HandleSize size);
    static void* lockHandle(PF_Handle handle);
    static void unlockHandle(PF_Handle handle);
    static void disposeHandle(PF_Handle handle);
    static A_HandleSize handleSize(PF_Handle handle);

    PF_InData in{};
    PF_UtilCallbacks utils{};
    SPBasicSuite basic{};
    PF_HandleSuite2 handleSuite{};
};

// Records every GL call made through glbinding in the current context while it lives.
class GLCallRecorder {
public:
    struct Call {
        std::string name;
        std::vector<std::string> arguments;
    };

    GLCallRecorder();
    ~GLCallRecorder();
    GLCallRecorder(const GLCallRecorder&) = delete;
    GLCallRecorder& operator=(const GLCallRecorder&) = delete;

    const std::vector<Call>& calls() const { return recorded; }
    std::vector<std::string> names() const;
    int count(const std::string& name) const;
    // Names joined with blanks, for failure messages.
    std::string summary() const;

private:
    std::vector<Call> recorded;
};

// GL objects alive in the current context, found by asking GL about every name up to a bound.
struct LiveGLObjects {
    int textures = 0, renderbuffers = 0, framebuffers = 0, vertexArrays = 0, buffers = 0, programs = 0, shaders = 0;
    static LiveGLObjects now();
    bool operator==(const LiveGLObjects& other) const;
};
std::ostream& operator<<(std::ostream& out, const LiveGLObjects& live);
// Names are probed up to this bound; a test checks that fresh names stay below it.
constexpr gl::GLuint probedNameBound = 8192;

// The stack's calls that differ between the two builds of the core.
[[nodiscard]] bool resizeTarget(core::RenderTargetStack& stack, std::int32_t width, std::int32_t height);
[[nodiscard]] bool beginTarget(core::RenderTargetStack& stack);
[[nodiscard]] bool pushLayer(core::RenderTargetStack& stack);

// Draws a texture over the whole viewport the way the effects sample host pixels: (g, b, a, r) read as
// RGBA, scaled by the multiplier, written premultiplied. It is the copy pass's quad with a sampling shader,
// so its vertex array is kept per context as the copy pass keeps its own.
class SamplingPass {
public:
    SamplingPass();
    void draw(gl::GLuint texture, float multiplier) { quad.draw(texture, multiplier); }

private:
    core::CopyRenderer quad;
};

// One render road: resize and begin, then drawAndReadBack.
void renderRoundTrip(FakeHost& host, SamplingPass& pass, TestWorld& input, TestWorld& output);
// The road on the stack as it was begun: upload, draw, delete the texture, finish, read back.
void drawAndReadBack(FakeHost& host, SamplingPass& pass, TestWorld& input, TestWorld& output);

// One integer of GL state (glGetIntegerv); -1 when GL wrote nothing.
gl::GLint integer(gl::GLenum what);
// The renderbuffer or texture at colour attachment 0 of the bound draw framebuffer.
gl::GLuint colourAttachment();

// A rectangle of framebuffer pixels read from the bound read framebuffer, rows bottom-up as GL gives them.
std::vector<Pixel> readFramebuffer(std::int32_t width, std::int32_t height);

}  // namespace render_test
