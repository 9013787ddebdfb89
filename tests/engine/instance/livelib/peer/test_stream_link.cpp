// The instance's stream link against Debian's icecast2 on 127.0.0.1: the send
// path reaches the stream client only through the hooks the instance sets,
// so this is where a wrong or missing hook would show; the station's title
// goes out from the engine's poll.
#include "engine/base/codectable.h"
#include "engine/livelib.h"
#include "tests/engine/instance/livelib/enginefixture.h"

#include "support/icecastserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace enginetest;
using namespace icecasttest;

// True when the bytes hold an MPEG audio frame header (11 sync bits, Layer II).
bool HoldsMpegLayer2Frame(const std::vector<uint8_t>& bytes)
{
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && (bytes[i + 1] & 0xE6) == 0xE4)
            return true;
    return false;
}

TEST(EngineStreamLink, CapturedAudioReachesTheServerThroughTheInstance)
{
    IcecastServer server;
    std::string reason;
    if (!server.Start(&reason))
        GTEST_SKIP() << reason;
    const std::string serverText = server.Server();

    Engine engine;
    HostSettings(engine.settings, ProtocolIcecast, CodecMp2, 2, 48000);
    engine.settings.bitrate = 128000;
    engine.settings.server = serverText.c_str();
    engine.settings.user = "";
    engine.settings.password = kSourcePassword;
    engine.settings.mount = "/live";
    engine.settings.description = "Field reporter";
    engine.settings.streamTitle = "Morning show";
    LiveLibApplySettings(&engine.cell, &engine.settings);
    ASSERT_EQ(LiveLibConnectOn(&engine.cell), kConnectOk);
    EXPECT_EQ(server.MountValue("/live", "server_type"), "audio/mpeg");

    MountListener listener;
    ASSERT_TRUE(listener.Open(server.Port(), "/live"));
    // Two seconds of a tone at about the pace of a capture device (10 ms
    // blocks), so the stream client's queue never drops a frame.
    const double frequency[2] = {1000, 1000};
    const double level[2] = {-12, -12};
    const int32_t blockFrames = 480;
    std::vector<int32_t> tone = audiotest::Tone(48000, 2, 48000 * 2, frequency, level);
    // The host polls every 100 ms.
    int block = 0;
    for (size_t at = 0; at + size_t(blockFrames) * 2 <= tone.size(); at += size_t(blockFrames) * 2) {
        LiveLibAudioIn(&engine.cell, tone.data() + at, blockFrames, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (++block % 10 == 0)
            EXPECT_EQ(LiveLibPoll(&engine.cell, nullptr), kStreamPollNothing);
    }
    // 128 kbit/s for 2 s is 32000 bytes; the server passes on whole blocks.
    const std::vector<uint8_t> received = listener.Take(16000, 10000);
    EXPECT_GE(received.size(), 16000u);
    EXPECT_TRUE(HoldsMpegLayer2Frame(received));
    // The title went out from the engine's poll; the server shows it with
    // the audio that follows.
    std::string title;
    for (int poll = 0; poll < 50 && title.empty(); ++poll) {
        for (size_t at = 0; at < size_t(blockFrames) * 2 * 10; at += size_t(blockFrames) * 2) {
            LiveLibAudioIn(&engine.cell, tone.data() + at, blockFrames, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(LiveLibPoll(&engine.cell, nullptr), kStreamPollNothing);
        title = server.MountValueNow("/live", "title");
    }
    EXPECT_EQ(title, "Morning show");
    LiveLibConnectOff(&engine.cell);
}

} // namespace
