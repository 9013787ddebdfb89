// The streams' thread ends while work is still being posted to it: the work
// queued before the end runs first, and the end's own wake never reaches a
// counter the ending thread has already closed (ThreadSanitizer sees a
// write to a closed descriptor as a race).

#include "host/audio/toolkit/streamthread.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Each round, a piece of work holds the thread inside its queue until the
// GUI thread starts to end it, so that the end's quit is often taken in the
// same pass as that work, before the end's own wake is written.
TEST(ToolkitStreamThreadEnd, WorkQueuedBeforeTheEndRunsAndTheEndsWakeFindsItsCounter)
{
    int argc = 1;
    char name[] = "test_streamthread";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    constexpr int kRounds = 200;
    constexpr int kPosts = 8;
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<bool> ending{false};
        std::atomic<int> ran{0};
        {
            ToolkitStreamThread thread(false, "zuvo-test-end");
            ASSERT_TRUE(thread.Start());
            thread.Post([&ending, &ran] {
                while (!ending.load())
                    std::this_thread::yield();
                ran.fetch_add(1);
            });
            for (int i = 1; i < kPosts; ++i)
                thread.Post([&ran] { ran.fetch_add(1); });
            ending.store(true);
        }
        ASSERT_EQ(ran.load(), kPosts) << "round " << round;
    }
}

} // namespace
