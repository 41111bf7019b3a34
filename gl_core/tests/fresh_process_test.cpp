// Behaviour that depends on the process's history (the class counter, the stored extension function):
// each case runs in a newly started copy of this test program.
#include "gl_core/ae_opengl_context.h"
#include "gl_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Brightloom::BL_GL_CORE_NAMESPACE::AEOpenGLContext;
using Brightloom::BL_GL_CORE_NAMESPACE::AESDK_OpenGL_Fault;
using gl_core_test::LiveObjects;

// Ends the fresh process: exit code 0 when every check held, else 1 with the reason on stderr.
[[noreturn]] void finish(bool ok, const std::string& why) {
    if (!ok)
        std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(ok ? 0 : 1);
}

class FreshProcessTest : public ::testing::Test {
protected:
    // Re-executes the program for each case instead of forking a process that may hold GL state.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FreshProcessTest, FirstContextOfTheProcessHasCounterZero) {
    EXPECT_EXIT(
        {
            auto root = std::make_unique<AEOpenGLContext>(nullptr);
            const std::string name = root->windowClass();
            const std::string suffix = "_0";
            const bool endsInZero =
                name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
            finish(endsInZero && AEOpenGLContext::windowClassCounter == 1, "first class name: " + name);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FreshProcessTest, FirstRootWithoutCreateContextExtensionFailsAfterMakingTheLegacyContextCurrent) {
    EXPECT_EXIT(
        {
            const LiveObjects before = LiveObjects::now();
            win32gl_hide_extension("WGL_ARB_create_context");
            int code = 0;
            try {
                AEOpenGLContext root(nullptr);
            } catch (const AESDK_OpenGL_Fault& fault) {
                code = fault.code;
            }
            const bool legacyMadeCurrent =
                win32gl_call_count("wglCreateContext") == 1 && win32gl_call_count("wglMakeCurrent") >= 1;
            const bool nothingLeft = LiveObjects::now() == before;
            finish(code == 1 && legacyMadeCurrent && nothingLeft && win32gl_call_count("wglGetProcAddress") == 1,
                   "code " + std::to_string(code) + ", legacy made current " + std::to_string(legacyMadeCurrent) +
                       ", nothing left " + std::to_string(nothingLeft));
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
