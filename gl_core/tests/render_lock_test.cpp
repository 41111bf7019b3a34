// The render lock: nests on one thread, excludes other threads.
#include "gl_core/render_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

using Brightloom::BL_GL_CORE_NAMESPACE::RenderLock;

TEST(RenderLockTest, NestsOnTheSameThread) {
    // On a thread of its own, so that a lock that does not nest fails the test instead of hanging it.
    auto nested = std::make_shared<std::promise<void>>();
    std::future<void> through = nested->get_future();
    std::thread([nested] {
        RenderLock outer;
        RenderLock inner;  // a render the host nests inside one of our callbacks
        nested->set_value();
    }).detach();
    EXPECT_EQ(through.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the nested lock did not get through";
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
