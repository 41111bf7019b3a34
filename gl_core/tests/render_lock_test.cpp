// The render lock: nests on one thread, excludes other threads.
#include "gl_core/render_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>  // std::try_to_lock
#include <thread>

namespace {

using Brightloom::BL_GL_CORE_NAMESPACE::RenderLock;

// Runs `step` on a thread of its own and says whether it finished; a step stuck on a lock that is never
// released fails the test instead of hanging it.
template <class Step>
bool finishesOnAnotherThread(Step step) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, step] {
        step();
        done->set_value();
    }).detach();
    return finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

TEST(RenderLockTest, NestsOnTheSameThread) {
    EXPECT_TRUE(finishesOnAnotherThread([] {
        RenderLock outer;
        RenderLock inner;  // a render the host nests inside one of our callbacks
    })) << "the nested lock did not get through";
}

TEST(RenderLockTest, AnotherThreadCannotTakeItWhileItIsHeldAndTakesItOnceReleased) {
    auto held = std::make_unique<RenderLock>();
    auto takenWhileHeld = std::make_shared<std::atomic<bool>>(true);
    ASSERT_TRUE(finishesOnAnotherThread([takenWhileHeld] {
        RenderLock attempt(std::try_to_lock);
        *takenWhileHeld = attempt.holds();
    }));
    EXPECT_FALSE(*takenWhileHeld) << "another thread took the lock while this one held it";

    held.reset();
    EXPECT_TRUE(finishesOnAnotherThread([] { RenderLock waiting; })) << "the released lock stayed taken";
}

TEST(RenderLockTest, TheHolderCanTakeItAgainWithoutWaiting) {
    auto tookIt = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(finishesOnAnotherThread([tookIt] {
        RenderLock outer;
        RenderLock again(std::try_to_lock);
        *tookIt = again.holds();
    }));
    EXPECT_TRUE(*tookIt);
}

}  // namespace
