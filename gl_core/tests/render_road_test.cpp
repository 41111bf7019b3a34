// Whole renders (upload, target, draw, copy pass, read-back) on several host threads, each with a
// context of its own, and many renders in a row: right pixels everywhere and no GL object left behind.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <glbinding/gl/gl.h>

#include "gl_error_recorder.h"
#include "gl_test_support.h"
#include "render_test_fixture.h"

namespace render_test {
namespace {

// A host thread with a GL context of its own, made at its first step (as the registry does).
class RenderThread {
public:
    ~RenderThread() {
        worker.run([this] {
            if (context) {
                EXPECT_TRUE(context->makeCurrent());
                context.reset();
            }
        });
    }
    void run(const std::function<void()>& step) {
        worker.run([&] {
            if (!context) {
                context = std::make_unique<core::AEOpenGLContext>(&rootContext());
            }
            EXPECT_TRUE(context->makeCurrent());
            step();
        });
    }

private:
    gl_core_test::Worker worker;
    std::unique_ptr<core::AEOpenGLContext> context;
};

class RenderRoadTest : public FreshStackTest {
protected:
    void TearDown() override { tearDownAsAtSetdown(); }
    // As at global setdown: the main context deletes its objects and forgets the other contexts' before
    // those contexts go.
    void tearDownAsAtSetdown() {
        mainContext();
        pass.reset();
        stack.destroy();
    }

    FakeHost host;
    std::unique_ptr<SamplingPass> pass = std::make_unique<SamplingPass>();
};

// Every GL call of a render succeeds: in a context that renders for the first time (nothing of ours bound
// yet), again at the same size, and at a new size.
TEST_F(RenderRoadTest, ARenderRaisesNoGLError) {
    RenderThread thread;
    {
        gl_core_test::GLErrorRecorder recorder;
        thread.run([&] {
            EXPECT_TRUE(rendersExactly(host, *pass, 9, 7, 1));
            EXPECT_TRUE(rendersExactly(host, *pass, 9, 7, 2));
            EXPECT_TRUE(rendersExactly(host, *pass, 12, 5, 3));
        });
        EXPECT_TRUE(recorder.errors().empty()) << recorder.summary();
    }
    tearDownAsAtSetdown();
}

// The recorder names the call that raised an error, here the draw buffer that the default framebuffer
// does not have.
TEST_F(RenderRoadTest, TheErrorRecorderNamesTheCallThatRaisedAnError) {
    mainContext();
    gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, 0);
    gl_core_test::GLErrorRecorder recorder;
    gl::glDrawBuffer(gl::GL_COLOR_ATTACHMENT0);
    gl::glFlush();
    const std::vector<gl_core_test::GLErrorRecorder::Error> errors = recorder.errors();
    ASSERT_EQ(errors.size(), 1u) << recorder.summary();
    EXPECT_EQ(errors[0].call, "glDrawBuffer");
    EXPECT_EQ(errors[0].error, gl::GL_INVALID_OPERATION);
}

TEST_F(RenderRoadTest, RendersAlternatingBetweenTwoThreadsAreRight) {
    RenderThread first;
    RenderThread second;
    // Same sizes (the second thread finds framebuffers made by the first) and changing ones.
    const std::int32_t sizes[][2] = {{17, 9}, {17, 9}, {17, 9}, {11, 13}, {11, 13}, {17, 9}, {4, 4}, {17, 9}};
    int seed = 0;
    for (const auto& size : sizes) {
        RenderThread& thread = seed % 2 == 0 ? first : second;
        thread.run([&] { EXPECT_TRUE(rendersExactly(host, *pass, size[0], size[1], seed)); });
        ++seed;
    }
    mainContext();
    EXPECT_TRUE(rendersExactly(host, *pass, 17, 9, seed));
    tearDownAsAtSetdown();
}

TEST_F(RenderRoadTest, FourThreadsRenderingAtOnceUnderALockAreRight) {
    constexpr int threadCount = 4;
    constexpr int rendersPerThread = 6;
    std::mutex renderLock;
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    int rendering = threadCount;
    bool tornDown = false;

    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        threads.emplace_back([&, index] {
            std::unique_ptr<core::AEOpenGLContext> context;
            for (int render = 0; render < rendersPerThread; ++render) {
                std::lock_guard<std::mutex> lock(renderLock);
                if (!context) {
                    context = std::make_unique<core::AEOpenGLContext>(&rootContext());
                }
                EXPECT_TRUE(context->makeCurrent());
                const std::int32_t width = 9 + (render % 2) * index;
                EXPECT_TRUE(rendersExactly(host, *pass, width, 7, index * 100 + render));
            }
            // Contexts stay until the main thread has torn down, as at global setdown.
            std::unique_lock<std::mutex> done(doneMutex);
            --rendering;
            doneChanged.notify_all();
            doneChanged.wait(done, [&] { return tornDown; });
            std::lock_guard<std::mutex> lock(renderLock);
            EXPECT_TRUE(context->makeCurrent());
            context.reset();
        });
    }
    {
        std::unique_lock<std::mutex> done(doneMutex);
        doneChanged.wait(done, [&] { return rendering == 0; });
        std::lock_guard<std::mutex> lock(renderLock);
        tearDownAsAtSetdown();
        tornDown = true;
        doneChanged.notify_all();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

TEST_F(RenderRoadTest, AThousandRendersLeaveTheLiveObjectCountOfTheFirst) {
    ASSERT_TRUE(rendersExactly(host, *pass, 8, 6, 1));
    const LiveGLObjects afterFirst = LiveGLObjects::now();
    for (int render = 2; render <= 1000; ++render) {
        ASSERT_TRUE(rendersExactly(host, *pass, 8, 6, render % 7));
    }
    EXPECT_EQ(LiveGLObjects::now(), afterFirst);
    EXPECT_EQ(host.handlesMade, 1000);
    EXPECT_EQ(host.handlesDisposed, 1000);

    // The count only sees names below the probed bound.
    gl::GLuint texture = 0;
    gl::GLuint renderbuffer = 0;
    gl::glGenTextures(1, &texture);
    gl::glGenRenderbuffers(1, &renderbuffer);
    EXPECT_LT(texture, probedNameBound);
    EXPECT_LT(renderbuffer, probedNameBound);
    gl::glDeleteTextures(1, &texture);
    gl::glDeleteRenderbuffers(1, &renderbuffer);
}

TEST_F(RenderRoadTest, SizeChangesAcrossContextsLeaveNoFramebufferBehind) {
    RenderThread other;
    const auto renderBoth = [&](std::int32_t width, int seed) {
        mainContext();
        EXPECT_TRUE(rendersExactly(host, *pass, width, 5, seed));
        other.run([&] { EXPECT_TRUE(rendersExactly(host, *pass, width + 1, 5, seed + 1)); });
    };
    renderBoth(6, 0);
    mainContext();
    const LiveGLObjects mainAfterFirst = LiveGLObjects::now();
    LiveGLObjects otherAfterFirst;
    other.run([&] { otherAfterFirst = LiveGLObjects::now(); });

    for (int round = 1; round < 40; ++round) {
        renderBoth(6 + round % 3, round * 2);
    }
    // Each context last rendered at another size than the other: the other's framebuffers wait for it.
    mainContext();
    EXPECT_EQ(LiveGLObjects::now(), mainAfterFirst);
    other.run([&] { EXPECT_EQ(LiveGLObjects::now(), otherAfterFirst); });
    tearDownAsAtSetdown();
}

}  // namespace
}  // namespace render_test
