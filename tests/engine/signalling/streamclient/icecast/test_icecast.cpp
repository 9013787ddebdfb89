// The stream client against Debian's icecast2 on 127.0.0.1: connect, content
// type and title, the bytes a listener reads back, connecting again right
// after the own stream closed, log-on failures, a server that never answers,
// a server that stops mid-stream, and the queue cap.
#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/base/protocolcode.h"
#include "engine/base/trace.h"
#include "engine/codecs/adapters/aacencoder.h"
#include "engine/codecs/adapters/dither.h"
#include "engine/codecs/adapters/mp2encoder.h"
#include "engine/codecs/adapters/audioframes.h"
#include "engine/signalling/streamclient.h"
#include "support/audiotest.h"
#include "support/icecastserver.h"
#include "tests/support/tracecapture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace icecasttest;

// Two seconds of encoded frames of a tone, as the encoder thread hands them on.
std::vector<std::vector<uint8_t>> EncodedFrames(int32_t codec)
{
    std::vector<std::vector<uint8_t>> frames;
    const double frequency[2] = {1000, 1000};
    const double level[2] = {-12, -12};
    std::vector<int32_t> tone = audiotest::Tone(48000, 2, 48000 * 2, frequency, level);
    DitherState dither;
    if (codec == CodecMp2) {
        Mp2EncoderState* encoder = Mp2EncoderOpen(48000, 128000, 2);
        int16_t left[kMpegFrameSamples], right[kMpegFrameSamples];
        uint8_t frame[kMpegMaxFrameBytes];
        for (size_t at = 0; at + kMpegFrameSamples * 2 <= tone.size(); at += kMpegFrameSamples * 2) {
            DitherToPlanes16(&dither, tone.data() + at, kMpegFrameSamples, 2, left, right);
            int32_t bytes = Mp2Encode(encoder, left, right, frame, sizeof frame);
            frames.emplace_back(frame, frame + bytes);
        }
        Mp2EncoderClose(encoder);
        return frames;
    }
    AacEncoderState* encoder = nullptr;
    AacEncoderOpen(&encoder, 48000, codec == CodecAacLc ? AacProfileLc : AacProfileHe, 2, 64000, 0, false);
    int32_t length = AacEncoderFrameLength(encoder) * 2;
    std::vector<int16_t> pcm(static_cast<size_t>(length));
    std::vector<uint8_t> frame(kAacMaxFrameBytes);
    for (size_t at = 0; at + size_t(length) <= tone.size(); at += size_t(length)) {
        DitherTo16(&dither, tone.data() + at, pcm.data(), length);
        int32_t bytes = AacEncode(encoder, pcm.data(), length, frame.data(), int32_t(frame.size()));
        if (bytes > 0)
            frames.emplace_back(frame.begin(), frame.begin() + bytes);
    }
    AacEncoderClose(encoder);
    return frames;
}

class IcecastStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string reason;
        if (!server_.Start(&reason))
            GTEST_SKIP() << reason;
    }

    EngineSettings& Settings(int32_t protocol, int32_t codec, const char* password = kSourcePassword)
    {
        server_text_ = server_.Server();
        settings_.protocol = protocol;
        settings_.codec = codec;
        settings_.bitrate = 64000;
        settings_.server = server_text_.c_str();
        settings_.user = "";
        settings_.password = password;
        settings_.mount = "/live";
        settings_.description = "Field reporter";
        settings_.streamTitle = "Morning show";
        return settings_;
    }

    static std::string Mount(int32_t protocol) { return protocol == ProtocolShoutcast ? kShoutcastMount : "/live"; }

    IcecastServer server_;
    EngineSettings settings_;
    std::string server_text_;
};

TEST_F(IcecastStream, StreamsMpegAndAacWithTheirContentTypesAndEveryByte)
{
    struct Case {
        int32_t protocol, codec;
        const char* contentType;
    };
    const Case cases[] = {
        {ProtocolIcecast, CodecMp2, "audio/mpeg"},
        {ProtocolIcecast, CodecAacHe, "audio/aacp"},
        {ProtocolIcecast, CodecAacLc, "audio/aacp"},
        {ProtocolShoutcast, CodecMp2, "audio/mpeg"},
        {ProtocolShoutcast, CodecAacHe, "audio/aacp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "protocol " << c.protocol << ", codec " << c.codec);
        StreamClient* client = StreamClientCreate(&Settings(c.protocol, c.codec));
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(StreamClientConnect(client), kStreamConnected);
        EXPECT_EQ(StreamClientGetState(client), StreamLive);
        std::string mount = Mount(c.protocol);
        // The first frame, before a listener comes: the server hands new
        // listeners what it holds from the start (burst on connect).
        std::vector<std::vector<uint8_t>> frames = EncodedFrames(c.codec);
        StreamClientSend(client, frames[0].data(), int32_t(frames[0].size()));
        std::vector<uint8_t> sent(frames[0]);
        EXPECT_EQ(StreamClientPoll(client), kStreamPollNothing);
        EXPECT_EQ(server_.MountValue(mount, "server_type"), c.contentType);
        EXPECT_EQ(server_.MountValue(mount, "server_name"), "Field reporter");

        MountListener listener;
        ASSERT_TRUE(listener.Open(server_.Port(), mount));
        for (size_t i = 1; i < frames.size(); i++) {
            StreamClientSend(client, frames[i].data(), int32_t(frames[i].size()));
            sent.insert(sent.end(), frames[i].begin(), frames[i].end());
        }
        ASSERT_GT(sent.size(), 10000u);
        // The server hands its listeners whole blocks of what it read: a few
        // more frames push the last compared bytes out.
        for (size_t i = 0; i < 10; i++)
            StreamClientSend(client, frames[i].data(), int32_t(frames[i].size()));
        std::vector<uint8_t> received = listener.Take(sent.size(), 5000);
        size_t from = 0;
        if (c.protocol == ProtocolShoutcast && c.codec == CodecMp2) {
            // libshout sends its SHOUTcast log-on and the first frame together,
            // and icecast's SHOUTcast door takes what came with the headers as
            // part of them. The mount must carry every frame from there on.
            size_t first = 0;
            while (first < 4 && !std::equal(frames[first].begin(), frames[first].end(), received.begin()))
                first++;
            ASSERT_LT(first, 4u) << "the mount does not start with one of the first frames";
            for (size_t f = 0; f < first; f++)
                from += frames[f].size();
        }
        ASSERT_GE(received.size() + from, sent.size());
        received.resize(sent.size() - from);
        EXPECT_TRUE(std::equal(received.begin(), received.end(), sent.begin() + long(from)))
            << "the mount carries other bytes than were sent";
        // The engine polls every 100 ms; a SHOUTcast title goes out from there.
        std::string title;
        for (int i = 0; i < 20 && title.empty(); i++) {
            EXPECT_EQ(StreamClientPoll(client), kStreamPollNothing);
            title = server_.MountValueNow(mount, "title");
            SleepMs(100);
        }
        EXPECT_EQ(title, "Morning show");
        StreamClientStop(client);
        EXPECT_EQ(StreamClientGetState(client), StreamIdle);
        EXPECT_TRUE(server_.WaitMountGone(mount, 5000));
        StreamClientDestroy(client);
    }
}

// A server takes a title only from a source whose stream has begun: one
// sent with the log-on is logged as changed and then dropped when the stream
// starts. So the title waits for the first frame, whatever the format, and
// then shows in the server's status as the station wrote it (UTF-8).
TEST_F(IcecastStream, TheTitleGoesOutOnceTheStreamHasBegun)
{
    struct Case {
        int32_t codec;
        const char* title;
        const char* shown; // as the statistics page writes it
    };
    const Case cases[] = {
        {CodecMp2, "Morning show", "Morning show"},
        {CodecAacLc, "Morning show", "Morning show"},
        {CodecAacHe, "Fr\xC3\xBChsendung Z\xC3\xBCrich", "Fr&#xFC;hsendung Z&#xFC;rich"},
        {CodecMp2, "Fr\xC3\xBChsendung Z\xC3\xBCrich", "Fr&#xFC;hsendung Z&#xFC;rich"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "codec " << c.codec << ", " << c.title);
        EngineSettings& settings = Settings(ProtocolIcecast, c.codec);
        settings.streamTitle = c.title;
        StreamClient* client = StreamClientCreate(&settings);
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(StreamClientConnect(client), kStreamConnected);
        ASSERT_EQ(server_.MountValue("/live", "server_name"), "Field reporter");
        // The engine's polls, 100 ms apart, before the devices deliver: they
        // use up none of the title's tries.
        for (int i = 0; i < 30; i++) {
            EXPECT_EQ(StreamClientPoll(client), kStreamPollNothing);
            SleepMs(10);
        }

        std::vector<std::vector<uint8_t>> frames = EncodedFrames(c.codec);
        std::string title;
        for (size_t i = 0; i < frames.size() && title.empty(); i++) {
            StreamClientSend(client, frames[i].data(), int32_t(frames[i].size()));
            if (i % 4 != 3)
                continue;
            EXPECT_EQ(StreamClientPoll(client), kStreamPollNothing);
            title = server_.MountValueNow("/live", "title");
            SleepMs(100);
        }
        EXPECT_EQ(title, c.shown) << server_.Logs();
        StreamClientStop(client);
        EXPECT_TRUE(server_.WaitMountGone("/live", 5000));
        StreamClientDestroy(client);
    }
}

// The server lets a mount go a moment after its source closed, and refuses
// a source on it until then: a connect right after the client's own stream
// closed (a stop, or a connect while live) must still take the mount back.
TEST_F(IcecastStream, ConnectsAgainRightAfterItsOwnStreamClosed)
{
    struct Case {
        int32_t protocol, codec;
        bool stopFirst;
    };
    const Case cases[] = {
        {ProtocolIcecast, CodecMp2, true},    {ProtocolIcecast, CodecAacHe, true},
        {ProtocolIcecast, CodecMp2, false},   {ProtocolIcecast, CodecAacHe, false},
        {ProtocolShoutcast, CodecMp2, true},  {ProtocolShoutcast, CodecAacHe, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "protocol " << c.protocol << ", codec " << c.codec << ", stop first "
                                          << c.stopFirst);
        std::vector<std::vector<uint8_t>> frames = EncodedFrames(c.codec);
        StreamClient* client = StreamClientCreate(&Settings(c.protocol, c.codec));
        ASSERT_EQ(StreamClientConnect(client), kStreamConnected);
        std::string mount = Mount(c.protocol);
        for (int round = 0; round < 5; round++) {
            SCOPED_TRACE(::testing::Message() << "round " << round);
            for (size_t i = 0; i < 10; i++)
                StreamClientSend(client, frames[i].data(), int32_t(frames[i].size()));
            ASSERT_FALSE(server_.MountValue(mount, "server_type").empty());
            if (c.stopFirst)
                StreamClientStop(client);
            ASSERT_EQ(StreamClientConnect(client), kStreamConnected);
            EXPECT_EQ(StreamClientGetState(client), StreamLive);
        }
        // The last log-on's source runs before it is stopped: only then does
        // the mount's going say that the server has let go of it.
        for (size_t i = 0; i < 10; i++)
            StreamClientSend(client, frames[i].data(), int32_t(frames[i].size()));
        EXPECT_FALSE(server_.MountValue(mount, "server_type").empty());
        StreamClientStop(client);
        EXPECT_TRUE(server_.WaitMountGone(mount, 5000));
        StreamClientDestroy(client);
    }
}

TEST_F(IcecastStream, WrongLogOnIsRefusedWithTheLogOnCode)
{
    struct Case {
        int32_t protocol, codec;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {ProtocolIcecast, CodecMp2, "", "wrong"},
        {ProtocolIcecast, CodecAacHe, "", "wrong"},
        {ProtocolIcecast, CodecMp2, "someone", kSourcePassword}, // an empty user logs on as "source"
        {ProtocolIcecast, CodecAacHe, "someone", kSourcePassword},
        {ProtocolShoutcast, CodecMp2, "", "wrong"},
        {ProtocolShoutcast, CodecAacHe, "", "wrong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "protocol " << c.protocol << ", codec " << c.codec << ", user "
                                          << c.user);
        EngineSettings& settings = Settings(c.protocol, c.codec, c.password);
        settings.user = c.user;
        StreamClient* client = StreamClientCreate(&settings);
        EXPECT_EQ(StreamClientConnect(client), kStreamLogonRefused);
        EXPECT_EQ(StreamClientGetState(client), StreamIdle);
        StreamClientDestroy(client);
    }
}

TEST_F(IcecastStream, TracesTheConnectionWithoutThePassword)
{
    audiotest::TempDir dir;
    std::string trace = dir.File("trace.txt");
    SetTraceFile(trace.c_str());
    int previous = TraceLevel();
    SetTraceLevel(3);
    for (int32_t codec : {CodecMp2, CodecAacHe}) {
        SCOPED_TRACE(codec);
        StreamClient* client = StreamClientCreate(&Settings(ProtocolIcecast, codec));
        EXPECT_EQ(StreamClientConnect(client), kStreamConnected) << server_.Logs();
        // The source runs on the mount (a log-on the server has taken but
        // not yet started shows nowhere, and would read as gone below).
        EXPECT_FALSE(server_.MountValue(Mount(ProtocolIcecast), "server_type").empty());
        StreamClientDestroy(client);
        // The server lets go of the mount a moment after its source left; a
        // new client's log-on before then is refused as the mount's.
        EXPECT_TRUE(server_.WaitMountGone(Mount(ProtocolIcecast), 5000));
        client = StreamClientCreate(&Settings(ProtocolIcecast, codec, "wrong-Secret"));
        EXPECT_EQ(StreamClientConnect(client), kStreamLogonRefused);
        StreamClientDestroy(client);
    }
    SetTraceLevel(previous);
    SetTraceFile(nullptr);
    std::vector<uint8_t> bytes = audiotest::ReadFile(trace);
    std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("Shout connected"), std::string::npos);
    EXPECT_NE(text.find("password ok"), std::string::npos);
    EXPECT_EQ(text.find(kSourcePassword), std::string::npos);
    EXPECT_EQ(text.find("wrong-Secret"), std::string::npos);
}

TEST(StreamClientSilentServer, GivesUpAfterFortyPolls)
{
    icecasttest::SilentListener silent;
    ASSERT_GT(silent.Port(), 0);
    std::string server = "127.0.0.1:" + std::to_string(silent.Port());
    for (int32_t codec : {CodecMp2, CodecAacHe}) {
        EngineSettings settings;
        settings.protocol = ProtocolIcecast;
        settings.codec = codec;
        settings.bitrate = 64000;
        settings.server = server.c_str();
        settings.password = "secret";
        settings.mount = "/live";
        StreamClient* client = StreamClientCreate(&settings);
        testsupport::TraceCapture trace(1);
        ASSERT_TRUE(trace.ok());
        int64_t start = MonotonicMs();
        EXPECT_EQ(StreamClientConnect(client), kStreamTimeout) << "codec " << codec;
        int64_t elapsed = MonotonicMs() - start;
        EXPECT_GE(elapsed, kStreamConnectPolls * kStreamPollIntervalMs * 9 / 10) << "codec " << codec;
        // It gives up after its polls, not later.
        const std::string log = trace.Finish();
        size_t polls = 0;
        for (size_t at = log.find("Connection pending"); at != std::string::npos;
             at = log.find("Connection pending", at + 1))
            ++polls;
        EXPECT_EQ(polls, size_t(kStreamConnectPolls)) << "codec " << codec;
        StreamClientDestroy(client);
    }
}

TEST_F(IcecastStream, ServerStoppedMidStreamIsReportedOnceAsDied)
{
    for (int32_t codec : {CodecMp2, CodecAacHe}) {
        SCOPED_TRACE(::testing::Message() << "codec " << codec);
        if (codec != CodecMp2) {
            std::string reason;
            ASSERT_TRUE(server_.Start(&reason)) << reason;
        }
        StreamClient* client = StreamClientCreate(&Settings(ProtocolIcecast, codec));
        ASSERT_EQ(StreamClientConnect(client), kStreamConnected);
        std::vector<std::vector<uint8_t>> frames = EncodedFrames(codec);
        for (size_t i = 0; i < 10; i++)
            StreamClientSend(client, frames[i].data(), int32_t(frames[i].size()));
        server_.Stop();
        int64_t deadline = MonotonicMs() + 3000;
        int32_t polled = kStreamPollNothing;
        for (size_t i = 10; polled == kStreamPollNothing && MonotonicMs() < deadline; i++) {
            const std::vector<uint8_t>& frame = frames[i % frames.size()];
            StreamClientSend(client, frame.data(), int32_t(frame.size()));
            SleepMs(20);
            polled = StreamClientPoll(client);
        }
        EXPECT_EQ(polled, kStreamPollDied);
        EXPECT_EQ(StreamClientGetState(client), StreamDied);
        EXPECT_EQ(StreamClientPoll(client), kStreamPollNothing); // reported once
        StreamClientSend(client, frames[0].data(), int32_t(frames[0].size())); // ignored now
        StreamClientStop(client);
        EXPECT_EQ(StreamClientGetState(client), StreamIdle);
        StreamClientDestroy(client);
    }
}

TEST_F(IcecastStream, DropsWholeFramesBeyondTenSecondsOfQueuedAudio)
{
    for (int32_t codec : {CodecMp2, CodecAacHe}) {
        SCOPED_TRACE(::testing::Message() << "codec " << codec);
        EngineSettings& settings = Settings(ProtocolIcecast, codec);
        settings.bitrate = 32000; // ten seconds: 40000 bytes
        settings.mount = codec == CodecMp2 ? "/slow-mpeg" : "/slow-aac";
        StreamClient* client = StreamClientCreate(&settings);
        ASSERT_EQ(StreamClientConnect(client), kStreamConnected);
        // A server that stops reading: the socket buffers fill, then the queue.
        server_.Pause(true);
        std::vector<uint8_t> frame(1000, 0x55);
        for (int i = 0; i < 20000 && StreamClientDroppedFrames(client) < 10; i++)
            StreamClientSend(client, frame.data(), int32_t(frame.size()));
        server_.Pause(false);
        EXPECT_GE(StreamClientDroppedFrames(client), 10);
        EXPECT_EQ(StreamClientGetState(client), StreamLive); // a slow server is not a dead one
        StreamClientStop(client);
        StreamClientDestroy(client);
    }
}

} // namespace
