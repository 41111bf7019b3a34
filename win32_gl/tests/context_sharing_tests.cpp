// Object sharing between contexts, checked on real textures: a texture made in one context must exist,
// with its texels, in the other.
#include "gl_api.h"
#include "wgl_test_support.h"

#include <ostream>

#include <array>

namespace win32_gl_test {
namespace {

using Texel = std::array<unsigned char, 4>;

// A 1 x 1 RGBA texture holding `texel`, made in the current context.
GLuint makeTexture(const GlApi& gl, const Texel& texel) {
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(GL_RGBA8), 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
    // Unbinding leaves the 2D binding at zero, so later code in this context starts with no
    // texture bound.
    gl.BindTexture(GL_TEXTURE_2D, 0);
    // glFinish completes the upload before the caller switches contexts, so a context sharing the
    // object sees the texels and not a pending upload.
    gl.Finish();
    return texture;
}

// The texel of `texture` as the current context sees it; nullopt-like {} when it is no texture there.
bool readTexel(const GlApi& gl, GLuint texture, Texel& texel) {
    // IsTexture is false for a name the current context's object space does not hold, which is how
    // an unshared context is told apart; the read is skipped then, and `texel` keeps what the
    // caller put in it.
    if (gl.IsTexture(texture) != GL_TRUE)
        return false;
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
    gl.BindTexture(GL_TEXTURE_2D, 0);
    // Any GL error from the bind or the read counts as a failed read, so true means the name
    // exists here and its level-0 texels were copied out.
    return gl.GetError() == GL_NO_ERROR;
}

// How the second context is tied to the root: wglShareLists after creating a 3.3 context,
// wglShareLists after creating a legacy one, the share argument of createVersionedContext, or not
// at all.
enum class ShareBy { ShareListsOnVersioned, ShareListsOnLegacy, AttributeShareContext, Nothing };

struct SharingCase {
    const char* name;
    ShareBy shareBy;
    // The expected outcome: whether textures cross between the two contexts in both directions.
    bool shares;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const SharingCase& c, std::ostream* out) { *out << c.name; }

class Sharing : public Win32GlTest, public ::testing::WithParamInterface<SharingCase> {};

TEST_P(Sharing, TexturesCrossBetweenRootAndNewContextOnlyWhenShared) {
    const SharingCase& c = GetParam();
    TestWindow window;
    GlApi gl;
    // The root is a legacy context made current first, because GL entry points can be fetched only
    // while a context is current; `gl` is loaded once here and reused in the other context.
    TestContext root(wglCreateContext(window.dc()));
    ASSERT_TRUE(wglMakeCurrent(window.dc(), root.get()));
    ASSERT_TRUE(gl.load());
    const Texel rootTexel{10, 20, 30, 40};
    const GLuint rootTexture = makeTexture(gl, rootTexel);
    // Nothing is current while the second context is created and shared.
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));

    // Only the attribute case passes the root at creation; the ShareLists cases create an unshared
    // context and link it below, and Nothing never links them.
    const HGLRC share = c.shareBy == ShareBy::AttributeShareContext ? root.get() : nullptr;
    TestContext other(
        c.shareBy == ShareBy::ShareListsOnLegacy
            ? wglCreateContext(window.dc())
            : createVersionedContext(window.dc(), share,
                                     {WGL_CONTEXT_MAJOR_VERSION_ARB, 3, WGL_CONTEXT_MINOR_VERSION_ARB, 3}));
    ASSERT_TRUE(other);
    if (c.shareBy == ShareBy::ShareListsOnVersioned || c.shareBy == ShareBy::ShareListsOnLegacy) {
        // The new context has never been current, which wglShareLists requires of its second
        // argument (see the refusal test below).
        ASSERT_TRUE(wglShareLists(root.get(), other.get())) << "last error " << GetLastError();
    }

    ASSERT_TRUE(wglMakeCurrent(window.dc(), other.get()));
    Texel seen{};
    // With sharing, the root's texture name resolves here to the same texels {10, 20, 30, 40};
    // without it, IsTexture is false and readTexel returns false.
    EXPECT_EQ(readTexel(gl, rootTexture, seen), c.shares);
    if (c.shares) {
        EXPECT_EQ(seen, rootTexel);
    }
    const Texel otherTexel{200, 150, 100, 50};
    const GLuint otherTexture = makeTexture(gl, otherTexel);
    // When unshared, the second context's texture is deleted while that context is current,
    // because the root cannot see the name to delete it later.
    if (!c.shares)
        gl.DeleteTextures(1, &otherTexture);
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));

    ASSERT_TRUE(wglMakeCurrent(window.dc(), root.get()));
    // Back in the root: when shared, the texture made in the second context must be visible here,
    // and it is deleted from here.
    if (c.shares) {
        EXPECT_TRUE(readTexel(gl, otherTexture, seen)) << "sharing works both ways";
        EXPECT_EQ(seen, otherTexel);
        gl.DeleteTextures(1, &otherTexture);
    }
    // The root texture is deleted in the root context, where it was made, in every case.
    gl.DeleteTextures(1, &rootTexture);
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
}

// Each case runs as its own test, named by SharingCase::name through the lambda, e.g.
// Ways/Sharing.TexturesCrossBetweenRootAndNewContextOnlyWhenShared/Nothing.
INSTANTIATE_TEST_SUITE_P(Ways, Sharing,
                         ::testing::Values(SharingCase{"ShareListsOnVersioned", ShareBy::ShareListsOnVersioned, true},
                                           SharingCase{"ShareListsOnLegacy", ShareBy::ShareListsOnLegacy, true},
                                           SharingCase{"AttributeShareContext", ShareBy::AttributeShareContext, true},
                                           SharingCase{"Nothing", ShareBy::Nothing, false}),
                         [](const ::testing::TestParamInfo<SharingCase>& info) {
                             return std::string(info.param.name);
                         });

using SharingRules = Win32GlTest;

TEST_F(SharingRules, ContextsSharedWithOneRootShareWithEachOther) {
    TestWindow window;
    TestContext root(wglCreateContext(window.dc()));
    // Each call creates a 3.3 context with no share argument, then joins it to the root with
    // wglShareLists; the context is returned even if sharing failed, so the EXPECT reports the
    // failure and the test carries on.
    const auto shared = [&] {
        const HGLRC context = createVersionedContext(
            window.dc(), nullptr, {WGL_CONTEXT_MAJOR_VERSION_ARB, 3, WGL_CONTEXT_MINOR_VERSION_ARB, 3});
        EXPECT_TRUE(wglShareLists(root.get(), context));
        return context;
    };
    // first and second never share with each other directly; the texture check below shows that
    // sharing with one root links them too.
    TestContext first(shared());
    TestContext second(shared());
    GlApi gl;
    ASSERT_TRUE(wglMakeCurrent(window.dc(), first.get()));
    ASSERT_TRUE(gl.load());
    const Texel texel{1, 2, 3, 4};
    const GLuint texture = makeTexture(gl, texel);
    ASSERT_TRUE(wglMakeCurrent(window.dc(), second.get()));
    Texel seen{};
    EXPECT_TRUE(readTexel(gl, texture, seen));
    EXPECT_EQ(seen, texel);
    gl.DeleteTextures(1, &texture);
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
}

TEST_F(SharingRules, ShareListsKeepsTheHandleAndTheAttributes) {
    TestWindow window;
    TestContext root(wglCreateContext(window.dc()));
    TestContext core(createVersionedContext(window.dc(), nullptr,
                                            {WGL_CONTEXT_MAJOR_VERSION_ARB, 3, WGL_CONTEXT_MINOR_VERSION_ARB, 3}));
    ASSERT_TRUE(wglShareLists(root.get(), core.get()));
    // Repeating the same pair succeeds, unlike joining a context already shared with a different
    // one, which is refused in the next test.
    EXPECT_TRUE(wglShareLists(root.get(), core.get())) << "sharing again with the same context changes nothing";

    ASSERT_TRUE(wglMakeCurrent(window.dc(), core.get()));
    EXPECT_EQ(wglGetCurrentContext(), core.get());
    GlApi gl;
    ASSERT_TRUE(gl.load());
    // The context made through attributes keeps its core profile and a version of at least 3.3 (33
    // by GlApi::version) after being shared with a legacy root, and the current handle is still
    // the one returned at creation.
    EXPECT_NE(gl.integer(GL_CONTEXT_PROFILE_MASK) & GL_CONTEXT_CORE_PROFILE_BIT, 0);
    EXPECT_GE(gl.version(), 33);
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
}

TEST_F(SharingRules, ShareListsIsRefusedWhenSharingCannotBeMadeSafely) {
    TestWindow window;
    TestContext root(wglCreateContext(window.dc()));
    // The last error is cleared first, so the check shows that the refusal itself set it; `what`
    // names the case in failure output.
    const auto expectRefused = [](HGLRC share, HGLRC context, DWORD error, const char* what) {
        SetLastError(0);
        EXPECT_FALSE(wglShareLists(share, context)) << what;
        EXPECT_EQ(GetLastError(), error) << what;
    };

    expectRefused(root.get(), root.get(), ERROR_INVALID_OPERATION, "with itself");
    expectRefused(reinterpret_cast<HGLRC>(0x4321), root.get(), ERROR_INVALID_HANDLE, "unknown share context");
    expectRefused(root.get(), reinterpret_cast<HGLRC>(0x4321), ERROR_INVALID_HANDLE, "unknown context");
    expectRefused(root.get(), nullptr, ERROR_INVALID_HANDLE, "null context");

    // `current` goes from current on this thread (ERROR_BUSY) to released but having been current
    // (ERROR_INVALID_OPERATION); a context that has ever been current cannot be joined.
    TestContext current(wglCreateContext(window.dc()));
    ASSERT_TRUE(wglMakeCurrent(window.dc(), current.get()));
    expectRefused(root.get(), current.get(), ERROR_BUSY, "current on this thread");
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    expectRefused(root.get(), current.get(), ERROR_INVALID_OPERATION, "has been current");

    TestContext sharedAlready(wglCreateContext(window.dc()));
    TestContext third(wglCreateContext(window.dc()));
    // third and sharedAlready now share; neither can then be joined to root, whichever side of
    // that pair it was on.
    ASSERT_TRUE(wglShareLists(third.get(), sharedAlready.get()));
    expectRefused(root.get(), sharedAlready.get(), ERROR_INVALID_OPERATION, "shares with another context");
    expectRefused(root.get(), third.get(), ERROR_INVALID_OPERATION, "another context shares with it");

    const PIXELFORMATDESCRIPTOR doubled = doubleBufferedDescriptor();
    // A window built with -1 has no pixel format yet, so the double-buffered one is set here,
    // giving a format that differs from window's.
    TestWindow otherFormat(-1);
    ASSERT_TRUE(SetPixelFormat(otherFormat.dc(), ChoosePixelFormat(otherFormat.dc(), &doubled), &doubled));
    TestContext otherFormatContext(wglCreateContext(otherFormat.dc()));
    expectRefused(root.get(), otherFormatContext.get(), ERROR_INVALID_PIXEL_FORMAT, "another pixel format");

    // A refused context is unharmed.
    EXPECT_TRUE(wglMakeCurrent(window.dc(), current.get()));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
}

TEST_F(SharingRules, ShareListsIsRefusedWhileTheContextIsCurrentOnAnotherThread) {
    TestWindow window;
    TestContext root(wglCreateContext(window.dc()));
    TestContext busy(wglCreateContext(window.dc()));
    WorkerThread worker;
    // busy is made current on the worker thread, so the refusal below is for a context current on
    // another thread.
    worker.run([&] { EXPECT_TRUE(wglMakeCurrent(window.dc(), busy.get())); });
    SetLastError(0);
    EXPECT_FALSE(wglShareLists(root.get(), busy.get()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
    // The release must run on the worker, because wglMakeCurrent(nullptr, nullptr) acts only on
    // the calling thread's current context.
    worker.run([] { EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr)); });
}

}  // namespace
}  // namespace win32_gl_test
