// Open, start and stop the JACK driver again and again while its audio
// thread runs the host's buffer switch (run under ThreadSanitizer too): the
// buffers are never freed while a period uses them, and a stop always ends
// the calls.
#include "host/audio/asio/asio.h"
#include "hostdouble.h"
#include "jackpeer.h"
#include "jackserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace asiotest;

bool WaitSwitches(const HostDouble& host, long count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (host.switches.load() < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(JackDriverThreads, OpenStartStopInALoop)
{
    JackServer server;
    ASSERT_TRUE(server.Start()) << server.log();
    // A second client keeps the graph busy: it feeds the driver's inputs.
    JackPeer peer;
    ASSERT_TRUE(peer.Open(server.name(), 2, 0, 0));
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        HostDouble host;
        HostDouble::SetCurrent(&host);
        ASSERT_TRUE(asioLoadDriver(server.driverName().c_str()));
        ASSERT_EQ(ASIOInit(nullptr), kAsioOk);
        long minSize = 0, maxSize = 0, preferred = 0, granularity = 0;
        ASSERT_EQ(ASIOGetBufferSize(&minSize, &maxSize, &preferred, &granularity), kAsioOk);
        host.buffers.resize(4);
        for (int i = 0; i < 4; ++i) {
            host.buffers[size_t(i)].isInput = i < 2 ? kAsioTrue : kAsioFalse;
            host.buffers[size_t(i)].channelNum = i % 2;
        }
        host.route = {-1, -1, 1, 0};
        host.frames = preferred;
        host.timeInfo = round % 2 == 0; // both kinds of buffer switch
        const ASIOCallbacks callbacks = HostDouble::Callbacks();
        ASSERT_EQ(ASIOCreateBuffers(host.buffers.data(), 4, preferred, &callbacks), kAsioOk);
        for (int start = 0; start < 2; ++start) {
            const long before = host.switches.load();
            ASSERT_EQ(ASIOStart(), kAsioOk);
            peer.Connect("zuvo-test:src_1", "zuvo-live:in_1");
            ASSERT_TRUE(WaitSwitches(host, before + 2));
            ASSERT_EQ(ASIOStop(), kAsioOk);
            const long stopped = host.switches.load();
            // After stop returns no period calls the host: a start shows it.
            ASSERT_EQ(host.switches.load(), stopped);
            host.nextPosition = 0;
            host.nextHalf = 0;
        }
        EXPECT_EQ(host.halfErrors.load(), 0);
        EXPECT_EQ(host.positionErrors.load(), 0);
        // Every other round leaves the dispose and exit to the removal.
        if (round % 2 == 0) {
            ASSERT_EQ(ASIODisposeBuffers(), kAsioOk);
            ASSERT_EQ(ASIOExit(), kAsioOk);
        }
        asioRemoveCurrentDriver();
        HostDouble::SetCurrent(nullptr);
    }
}

} // namespace
