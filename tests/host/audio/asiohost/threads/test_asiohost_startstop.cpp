// The host's start and stop on the JACK driver again and again while the
// driver's audio thread runs the buffer switch into the slots (run under
// ThreadSanitizer too).
#include "host/audio/asiohost.h"
#include "jackpeer.h"
#include "jackserver.h"
#include "slotdouble.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace asiotest;

TEST(AsioHostThreads, StartAndStopInALoop)
{
    JackServer server;
    ASSERT_TRUE(server.Start()) << server.log();
    JackPeer peer;
    ASSERT_TRUE(peer.Open(server.name(), 2, 2, 0));
    const AsioDeviceChannels input = {{0, "capture_1"}, {1, "capture_2"}};
    const AsioDeviceChannels output = {{0, "playback_1"}, {1, "playback_2"}};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        SlotDouble slots;
        ASSERT_EQ(AsioStartAudio(server.driverName(), input, output, 48000, &slots), 0) << server.log();
        peer.Connect("zuvo-test:src_1", "zuvo-live:in_1");
        peer.Connect("zuvo-live:out_2", "zuvo-test:rec_2");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (slots.outputCalls.load() < 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GE(slots.outputCalls.load(), 2);
        EXPECT_EQ(AsioStop(), 0);
        const long calls = slots.outputCalls.load();
        EXPECT_FALSE(AsioState().loaded);
        EXPECT_EQ(slots.outputCalls.load(), calls); // nothing after the stop
        EXPECT_EQ(slots.inputCalls.load(), calls);
    }
}

} // namespace
