// The registry of per-thread contexts: numbering, one context (and banner) per thread, concurrent first
// lookups, destroyAll, and lookups after failures or setdown.
#include "gl_core/context_registry.h"
#include "gl_test_support.h"

#include <glbinding/gl/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Brightloom::BL_GL_CORE_NAMESPACE::AEOpenGLContext;
using Brightloom::BL_GL_CORE_NAMESPACE::AESDK_OpenGL_Fault;
using Brightloom::BL_GL_CORE_NAMESPACE::ContextRegistry;
using gl_core_test::CoutCapture;
using gl_core_test::LiveObjects;
using gl_core_test::occurrences;
using gl_core_test::Worker;

// What one thread saw on its lookups.
struct Lookup {
    // Tests ContextRegistry, which keeps one root context and one shared context per thread.
    // createRoot makes the root; contextForCurrentThread numbers a thread in order of first lookup
    // and, when the thread has no context, creates one that shares the root's objects, leaves it
    // current and prints a banner; destroyAll or destroyAllAtUnload tears everything down. lookUp
    // records what one lookup gave and then clears the current context, so each test sees whether
    // that lookup made its context current. The tests cover numbering across destroyAll, reuse,
    // six concurrent first lookups, teardown counts, recovery after a failed creation or a missing
    // root, and sharing with the root.
    int32_t number = -1;
    AEOpenGLContext* context = nullptr;
    // True only when the lookup returned a context and that context was current on the calling
    // thread right afterwards.
    bool leftCurrent = false;
};

// Looks up the calling thread's context; afterwards nothing is left current, as a render's guard does.
Lookup lookUp() {
    Lookup seen;
    seen.context = ContextRegistry::contextForCurrentThread();
    // Read after the lookup, so on a thread's first lookup the number has already been assigned.
    seen.number = ContextRegistry::currentThreadNumber();
    seen.leftCurrent = seen.context && wglGetCurrentContext() == seen.context->glContextHandle();
    // Clearing the current context lets the next lookup show whether it makes the context current
    // again.
    wglMakeCurrent(nullptr, nullptr);
    return seen;
}

// A fresh thread per call makes each lookup the first of its thread; the join completes before
// seen is returned.
Lookup lookUpOnNewThread() {
    Lookup seen;
    std::thread([&] { seen = lookUp(); }).join();
    return seen;
}

class ContextRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32gl_reset_controls();
        ContextRegistry::createRoot();
        // createRoot leaves the root current; clearing it starts each test with no context current
        // on the test thread.
        wglMakeCurrent(nullptr, nullptr);
    }
    void TearDown() override {
        // Frees the root and every thread context, so no test sees another's contexts.
        ContextRegistry::destroyAll();
        win32gl_reset_controls();
    }
};

TEST_F(ContextRegistryTest, FirstLookupOfAThreadMakesOneContextLaterLookupsReuseIt) {
    const LiveObjects before = LiveObjects::now();
    // The test expects both tasks to run on the worker's one thread, so the second lookup is a
    // repeat of the first.
    Worker worker;
    Lookup first, second;
    std::string firstOutput, secondOutput;
    worker.run([&] {
        CoutCapture capture;
        first = lookUp();
        firstOutput = capture.text();
    });
    worker.run([&] {
        CoutCapture capture;
        second = lookUp();
        secondOutput = capture.text();
    });

    ASSERT_NE(first.context, nullptr);
    EXPECT_TRUE(first.leftCurrent);
    EXPECT_EQ(occurrences(firstOutput, "OpenGL Version:"), 1);
    EXPECT_EQ(second.context, first.context);
    EXPECT_FALSE(second.leftCurrent) << "a later lookup does not make the context current";
    EXPECT_EQ(secondOutput, "");
    // before already includes the root, so exactly one more GL context means the two lookups made
    // only one.
    EXPECT_EQ(LiveObjects::now().glContexts, before.glContexts + 1);
    EXPECT_EQ(ContextRegistry::threadContextCount(), 1u);
}

TEST_F(ContextRegistryTest, ThreadsAreNumberedInOrderOfFirstLookupAndNeverReused) {
    const Lookup a = lookUpOnNewThread();
    const Lookup b = lookUpOnNewThread();
    const Lookup c = lookUpOnNewThread();
    ContextRegistry::destroyAll();
    ContextRegistry::createRoot();
    const Lookup d = lookUpOnNewThread();

    // Earlier tests have numbered threads too, so only the first number's sign is fixed and the
    // others are checked relative to it.
    EXPECT_GE(a.number, 0);
    EXPECT_EQ(b.number, a.number + 1);
    EXPECT_EQ(c.number, a.number + 2);
    EXPECT_EQ(d.number, a.number + 3) << "numbers are not reset by destroyAll";
}

TEST_F(ContextRegistryTest, AThreadKeepsItsNumberAcrossDestroyAllAndGetsANewContext) {
    Worker worker;
    Lookup before, after;
    worker.run([&] { before = lookUp(); });
    ContextRegistry::destroyAll();
    ContextRegistry::createRoot();
    // The new root was left current here by createRoot; cleared as in SetUp.
    wglMakeCurrent(nullptr, nullptr);
    std::string output;
    worker.run([&] {
        CoutCapture capture;
        after = lookUp();
        output = capture.text();
    });

    EXPECT_EQ(after.number, before.number);
    ASSERT_NE(after.context, nullptr);
    EXPECT_TRUE(after.leftCurrent);
    EXPECT_EQ(occurrences(output, "OpenGL Version:"), 1);
    EXPECT_EQ(ContextRegistry::threadContextCount(), 1u);
}

TEST_F(ContextRegistryTest, ConcurrentFirstLookupsGetTheirOwnContextsOneBannerEach) {
    constexpr int kThreads = 6;
    std::vector<Lookup> seen(kThreads);
    std::mutex mutex;
    std::condition_variable go;
    int waiting = 0;
    std::string output;
    {
        // The capture spans the threads' whole lives, so every banner printed by them falls inside
        // it.
        CoutCapture capture;
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                {
                    // All threads start their lookups together.
                    std::unique_lock<std::mutex> lock(mutex);
                    // Each arrival wakes the waiters, which go on only once all six threads have
                    // counted themselves in.
                    ++waiting;
                    go.notify_all();
                    go.wait(lock, [&] { return waiting == kThreads; });
                }
                seen[i] = lookUp();
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        output = capture.text();
    }

    std::set<int32_t> numbers;
    std::set<AEOpenGLContext*> contexts;
    for (const Lookup& lookup : seen) {
        numbers.insert(lookup.number);
        contexts.insert(lookup.context);
        EXPECT_NE(lookup.context, nullptr);
        EXPECT_TRUE(lookup.leftCurrent);
    }
    EXPECT_EQ(numbers.size(), size_t{kThreads});
    // Six distinct numbers whose largest and smallest differ by five, say 7 and 12, can only be a
    // consecutive run.
    EXPECT_EQ(*numbers.rbegin() - *numbers.begin(), kThreads - 1) << "numbers are consecutive";
    EXPECT_EQ(contexts.size(), size_t{kThreads});
    EXPECT_EQ(occurrences(output, "OpenGL Version:"), kThreads);
    EXPECT_EQ(ContextRegistry::threadContextCount(), size_t{kThreads});
}

TEST_F(ContextRegistryTest, DestroyAllDestroysEveryThreadsContextThenTheRoot) {
    struct Case {
        const char* label;
        int threads;
        bool root;
    };
    const Case cases[] = {{"two threads and the root", 2, true}, {"the root only", 0, true}, {"nothing", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from nothing, clearing SetUp's root or whatever the previous case left.
        ContextRegistry::destroyAll();
        if (c.root)
            ContextRegistry::createRoot();
        wglMakeCurrent(nullptr, nullptr);
        for (int i = 0; i < c.threads; ++i)
            lookUpOnNewThread();
        const LiveObjects before = LiveObjects::now();
        // Counts restart here, so wglDeleteContext counts only the deletions made by the
        // destroyAll below.
        win32gl_reset_controls();

        ContextRegistry::destroyAll();

        // Two threads and the root give 3, the root alone 1, and nothing 0, in which case
        // destroyAll deletes nothing.
        const int destroyed = c.threads + (c.root ? 1 : 0);
        EXPECT_EQ(win32gl_call_count("wglDeleteContext"), destroyed);
        EXPECT_EQ(LiveObjects::now(), (LiveObjects{before.classes - destroyed, before.windows - destroyed,
                                                   before.deviceContexts - destroyed, before.glContexts - destroyed}));
        EXPECT_EQ(ContextRegistry::root(), nullptr);
        EXPECT_EQ(ContextRegistry::threadContextCount(), 0u);
    }
}

TEST_F(ContextRegistryTest, DestroyAllAtUnloadDestroysEveryContextAndLeavesTheHostsContextCurrent) {
    lookUpOnNewThread();
    lookUpOnNewThread();
    // Baseline with the root and two thread contexts, taken before the host context exists.
    const LiveObjects withContexts = LiveObjects::now();
    {
        AEOpenGLContext host(nullptr);  // stands for the host's own context, current on this thread
        win32gl_reset_controls();

        ContextRegistry::destroyAllAtUnload();

        EXPECT_EQ(wglGetCurrentContext(), host.glContextHandle());
        // No wglMakeCurrent at all: the registry's contexts are deleted without touching what is
        // current on this thread.
        EXPECT_EQ(win32gl_call_count("wglMakeCurrent"), 0);
        // Two thread contexts plus the root.
        EXPECT_EQ(win32gl_call_count("wglDeleteContext"), 3);
    }
    // host is gone by now, so only the three registry contexts are missing from the baseline.
    EXPECT_EQ(LiveObjects::now(), (LiveObjects{withContexts.classes - 3, withContexts.windows - 3,
                                               withContexts.deviceContexts - 3, withContexts.glContexts - 3}));
    EXPECT_EQ(ContextRegistry::root(), nullptr);
    EXPECT_EQ(ContextRegistry::threadContextCount(), 0u);
}

TEST_F(ContextRegistryTest, FailedCreationKeepsTheNumberReleasesTheLockAndTheNextLookupRetries) {
    Worker worker;
    const LiveObjects before = LiveObjects::now();
    int32_t numberAfterFailure = -1;
    worker.run([&] {
        // Arms the first wglCreateContextAttribsARB call, which this thread's context creation
        // reaches.
        win32gl_fail_call("wglCreateContextAttribsARB", 1);
        EXPECT_THROW(ContextRegistry::contextForCurrentThread(), AESDK_OpenGL_Fault);
        // The number survives the failed lookup.
        numberAfterFailure = ContextRegistry::currentThreadNumber();
    });
    EXPECT_GE(numberAfterFailure, 0);
    EXPECT_EQ(ContextRegistry::threadContextCount(), 0u);
    EXPECT_EQ(LiveObjects::now(), before);

    // Another thread can take the lock: the failed lookup released it.
    const Lookup other = lookUpOnNewThread();
    EXPECT_NE(other.context, nullptr);

    Lookup retried;
    // Same worker thread: the retry keeps its number and this time gets a context that it leaves
    // current.
    worker.run([&] { retried = lookUp(); });
    EXPECT_EQ(retried.number, numberAfterFailure);
    EXPECT_NE(retried.context, nullptr);
    EXPECT_TRUE(retried.leftCurrent);
}

TEST_F(ContextRegistryTest, LookupWithoutARootMakesNoUnsharedContextAndWorksOnceARootExists) {
    // Starts with no root at all.
    ContextRegistry::destroyAll();
    win32gl_reset_controls();
    Worker worker;
    const LiveObjects before = LiveObjects::now();
    worker.run([&] {
        EXPECT_THROW(ContextRegistry::contextForCurrentThread(), AESDK_OpenGL_Fault);
        EXPECT_EQ(wglGetCurrentContext(), nullptr);
    });
    EXPECT_EQ(win32gl_call_count("wglCreateContext"), 0) << "no legacy context stands in for a root";
    EXPECT_EQ(LiveObjects::now(), before);
    EXPECT_EQ(ContextRegistry::threadContextCount(), 0u);

    // With a root, the same thread gets a context that sees the root's objects.
    ContextRegistry::createRoot();
    gl::GLuint texture = 0;
    // createRoot left the root current, so the texture is made in the root.
    gl::glGenTextures(1, &texture);
    gl::glBindTexture(gl::GL_TEXTURE_2D, texture);
    gl::glFinish();
    wglMakeCurrent(nullptr, nullptr);
    bool seesRootTexture = false;
    worker.run([&] {
        ContextRegistry::contextForCurrentThread();
        seesRootTexture = gl::glIsTexture(texture) == gl::GL_TRUE;
        wglMakeCurrent(nullptr, nullptr);
    });
    EXPECT_TRUE(ContextRegistry::root()->makeCurrent());
    gl::glDeleteTextures(1, &texture);
    wglMakeCurrent(nullptr, nullptr);

    EXPECT_TRUE(seesRootTexture);
    // The failed first attempt registered nothing, so this is the only thread context.
    EXPECT_EQ(ContextRegistry::threadContextCount(), 1u);
}

TEST_F(ContextRegistryTest, SecondCreateRootKeepsTheExistingRoot) {
    AEOpenGLContext* root = ContextRegistry::root();
    ASSERT_NE(root, nullptr);
    const LiveObjects before = LiveObjects::now();
    // The capture stays open through the call, so empty text means no banner was printed.
    CoutCapture capture;

    ContextRegistry::createRoot();

    EXPECT_EQ(ContextRegistry::root(), root);
    EXPECT_EQ(LiveObjects::now(), before);
    EXPECT_EQ(capture.text(), "");
}

TEST_F(ContextRegistryTest, CreateRootLeavesTheRootCurrentAndAFailedOneLeavesNoRoot) {
    ContextRegistry::destroyAll();
    ContextRegistry::createRoot();
    ASSERT_NE(ContextRegistry::root(), nullptr);
    EXPECT_EQ(wglGetCurrentContext(), ContextRegistry::root()->glContextHandle());

    ContextRegistry::destroyAll();
    const LiveObjects before = LiveObjects::now();
    // Failing the first SetPixelFormat call makes the root's creation throw.
    win32gl_fail_call("SetPixelFormat", 1);
    EXPECT_THROW(ContextRegistry::createRoot(), AESDK_OpenGL_Fault);
    EXPECT_EQ(ContextRegistry::root(), nullptr);
    EXPECT_EQ(LiveObjects::now(), before);
}

TEST_F(ContextRegistryTest, ThreadContextsShareObjectsWithTheRoot) {
    EXPECT_TRUE(ContextRegistry::root()->makeCurrent());
    gl::GLuint buffer = 0;
    gl::glGenBuffers(1, &buffer);
    gl::glBindBuffer(gl::GL_ARRAY_BUFFER, buffer);
    const float data[2] = {1.5f, -2.0f};
    gl::glBufferData(gl::GL_ARRAY_BUFFER, sizeof data, data, gl::GL_STATIC_DRAW);
    // The data must reach the buffer before another context reads it.
    gl::glFinish();
    wglMakeCurrent(nullptr, nullptr);

    float readBack[2] = {0, 0};
    std::thread([&] {
        ContextRegistry::contextForCurrentThread();
        // Bindings belong to each context, so the thread's context binds the shared name itself.
        gl::glBindBuffer(gl::GL_ARRAY_BUFFER, buffer);
        gl::glGetBufferSubData(gl::GL_ARRAY_BUFFER, 0, sizeof readBack, readBack);
        wglMakeCurrent(nullptr, nullptr);
    }).join();
    EXPECT_TRUE(ContextRegistry::root()->makeCurrent());
    gl::glDeleteBuffers(1, &buffer);

    EXPECT_EQ(readBack[0], 1.5f);
    EXPECT_EQ(readBack[1], -2.0f);
}

}  // namespace
