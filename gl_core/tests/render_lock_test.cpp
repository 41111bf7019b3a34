// The render lock: nests on one thread, excludes other threads.
#include "gl_core/render_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Brightloom::BL_GL_CORE_NAMESPACE::RenderLock;

TEST(RenderLockTest, NestsOnTheSameThread) {
    RenderLock outer;
    RenderLock inner;  // a render the host nests inside one of our callbacks
    SUCCEED();
}

TEST(RenderLockTest, AnotherThreadWaitsUntilTheHolderIsDone) {
    std::atomic<bool> holderDone{false};
    std::atomic<bool> sawHolderDone{false};
    std::thread other;
    {
        RenderLock held;
        other = std::thread([&] {
            RenderLock waiting;
            sawHolderDone = holderDone.load();
        });
        // Gives the other thread every chance to get in early if the lock did not hold it back.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        holderDone = true;
    }
    other.join();
    EXPECT_TRUE(sawHolderDone);
}

}  // namespace
