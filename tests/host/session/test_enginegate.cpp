// The gate in front of the engine: entrants pass only while it is open, a
// close waits for those inside, and closes nest.
#include "host/session/enginegate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(EngineGate, EntrantsPassOnlyWhileOpen)
{
    EngineGate gate;
    EXPECT_FALSE(gate.Enter()); // closed until an engine runs
    gate.Close();
    gate.Reopen(true);
    EXPECT_TRUE(gate.IsOpen());
    ASSERT_TRUE(gate.Enter());
    gate.Leave();
    gate.Close();
    EXPECT_FALSE(gate.Enter());
    gate.Reopen(false); // no engine: it stays closed
    EXPECT_FALSE(gate.Enter());
}

TEST(EngineGate, ClosesNestAndOnlyTheOutermostOpens)
{
    EngineGate gate;
    gate.Close();
    gate.Reopen(true);
    gate.Close();
    gate.Close();
    gate.Reopen(true);
    EXPECT_FALSE(gate.IsOpen());
    EXPECT_EQ(gate.CloseDepth(), 1);
    gate.Reopen(true);
    EXPECT_TRUE(gate.IsOpen());
    EXPECT_EQ(gate.CloseDepth(), 0);
}

TEST(EngineGate, CloseWaitsForTheEntrantInside)
{
    EngineGate gate;
    gate.Close();
    gate.Reopen(true);
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<bool> closeReturned{false};
    std::thread entrant([&] {
        EngineGateScope scope(gate);
        if (!scope)
            return;
        inside = true;
        while (!release.load())
            std::this_thread::yield();
    });
    while (!inside.load())
        std::this_thread::yield();
    std::thread closer([&] {
        gate.Close();
        closeReturned = true;
    });
    while (gate.IsOpen())
        std::this_thread::yield();
    // Closed, but the entrant is still inside: the close has not returned,
    // and nobody new gets in.
    EXPECT_FALSE(gate.Enter());
    EXPECT_FALSE(closeReturned.load());
    release = true;
    closer.join();
    entrant.join();
    EXPECT_TRUE(closeReturned.load());
    gate.Reopen(true);
    EXPECT_TRUE(gate.IsOpen());
}

} // namespace
