// The encoder thread sends while the GUI thread connects and stops the same
// client: no race, no crash (also run under ThreadSanitizer).
#include "engine/base/clock.h"
#include "engine/base/connectresult.h"
#include "engine/base/enginesettings.h"
#include "engine/base/protocolcode.h"
#include "engine/signalling/streamclient.h"
#include "support/icecastserver.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

TEST(StreamClientThreads, SendOnTheEncoderThreadMeetsConnectAndStopSafely)
{
    icecasttest::IcecastServer server;
    std::string reason;
    if (!server.Start(&reason))
        GTEST_SKIP() << reason;
    std::string text = server.Server();
    for (int32_t codec : {0, 3}) {
        EngineSettings settings;
        settings.protocol = ProtocolIcecast;
        settings.codec = codec;
        settings.bitrate = 128000;
        settings.server = text.c_str();
        settings.password = icecasttest::kSourcePassword;
        settings.mount = "/race";
        StreamClient* client = StreamClientCreate(&settings);
        std::atomic<bool> running{true};
        std::atomic<int> sends{0};
        std::thread encoder([&] {
            std::vector<uint8_t> frame(417, 0);
            frame[0] = 0xFF;
            frame[1] = 0xFD;
            while (running) {
                StreamClientSend(client, frame.data(), int32_t(frame.size()));
                sends++;
                SleepMs(2);
            }
        });
        int connected = 0;
        for (int round = 0; round < 4; round++) {
            // The client gives a server two seconds; a loaded machine (and a
            // sanitizer) can hold icecast2 back longer. That is no fault of
            // the client: it connects again once the server let go of the
            // half-made source.
            int32_t result = StreamClientConnect(client);
            const int64_t deadline = MonotonicMs() + 60000;
            while (result == kStreamTimeout && MonotonicMs() < deadline) {
                EXPECT_TRUE(server.WaitMountGone("/race", 5000));
                result = StreamClientConnect(client);
            }
            connected += result == kStreamConnected ? 1 : 0;
            SleepMs(150);
            StreamClientStop(client);
            EXPECT_TRUE(server.WaitMountGone("/race", 5000));
        }
        running = false;
        encoder.join();
        StreamClientDestroy(client);
        EXPECT_EQ(connected, 4) << "codec " << codec;
        EXPECT_GT(sends.load(), 100);
    }
}

} // namespace
