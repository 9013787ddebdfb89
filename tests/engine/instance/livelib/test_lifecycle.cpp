// The engine's lifecycle: start, apply, restart, reinit and end, repeated
// over link kinds and codecs, and what apply takes from the station.
#include "enginefixture.h"

#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/phonebook/stationprofile.h"
#include "engine/rtp/encoderthread.h"
#include "engine/rtp/sender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

using namespace enginetest;

// Each round starts an engine and applies every link in the table in turn. It checks what apply
// wrote back into the record and built in the instance, then restarts and reinitializes before the
// next link. The round ends the engine, so three rounds show that a start works again after an
// end.
TEST(EngineLifecycle, StartApplyRestartReinitEndRepeated)
{
    // One link to apply: the protocol, codec, channels and rate handed to HostSettings, and
    // whether that link is expected to run the encoder thread.
    struct Link {
        const char* name;
        int32_t protocol, codec, channels, rate;
        bool encoderThread;
    };
    const Link links[] = {
        {"RTP L16", ProtocolRtp, CodecL16, 2, 44100, false},
        {"RTP MP2", ProtocolRtp, CodecMp2, 2, 48000, true},
        {"relay Opus", ProtocolRelay, CodecOpusVoice, 1, 48000, true},
        {"SIP L24", ProtocolSip, CodecL24, 2, 48000, false},
        {"raw UDP G.722", ProtocolUdp, CodecG722, 1, 48000, true},
        {"Icecast MP2", ProtocolIcecast, CodecMp2, 2, 44100, true},
        {"DIDE-24", ProtocolRtp, CodecDide24, 2, 96000, false},
    };
    for (int round = 0; round < 3; ++round) {
        LiveLib* cell = nullptr;
        // LiveLibStart returns the address of the cell it was given and fills that cell with the
        // new instance.
        ASSERT_EQ(LiveLibStart(&cell), &cell);
        ASSERT_NE(cell, nullptr);
        // Two records in turn: the host never rewrites the one the engine uses.
        EngineSettings settings[2];
        int turn = 0;
        for (const Link& link : links) {
            SCOPED_TRACE(link.name);
            // turn++ % 2 alternates the records 0, 1, 0, and so on. After the seven links turn is
            // 7, so (turn - 1) % 2 picks settings[0], the record applied last, for the check after
            // the end.
            EngineSettings& s = settings[turn++ % 2];
            HostSettings(s, link.protocol, link.codec, link.channels, link.rate);
            s.server = "";
            // Apply must overwrite these: netInputCodec ends as -1 and linkState as 1, so a
            // leftover 7 or 5 would show that apply skipped them.
            s.netInputCodec = 7;
            s.linkState = 5;
            ASSERT_EQ(LiveLibApplySettings(&cell, &s), 0);
            EXPECT_EQ(s.linkState.load(), 1);
            // The record's ascText is the instance's own pointer, which is why the end has to
            // clear it in the record still in use.
            EXPECT_EQ(s.ascText, cell->ascText);
            EXPECT_EQ(s.netInputCodec.load(), -1);
            EXPECT_GT(s.frameSize.load(), 0);
            ASSERT_NE(cell->receiver, nullptr);
            ASSERT_NE(cell->sender, nullptr);
            EXPECT_EQ(cell->sender->receiver, cell->receiver);
            // The input block counts the samples of all channels, so two channels make it twice
            // frameSize.
            EXPECT_EQ(cell->inputBlockSamples, s.frameSize * s.channels);
            // In this table the thread runs for the MP2, Opus and G.722 links and not for L16, L24
            // or DIDE-24. Restart and reinit leave it as apply set it.
            EXPECT_EQ(EncoderThreadRunning(), link.encoderThread);
            // A stream client exists only for stream protocols and a SIP object only for SIP, as
            // IsStreamProtocol and IsSipProtocol decide.
            EXPECT_EQ(cell->streamClient != nullptr, IsStreamProtocol(link.protocol));
            EXPECT_EQ(cell->sip != nullptr, IsSipProtocol(link.protocol));
            Sender* sender = cell->sender;
            LiveLibRestart(&cell);
            EXPECT_EQ(cell->sender, sender); // kept, its codec state reset
            EXPECT_EQ(cell->streamClient, nullptr); // a restart does not make it again
            EXPECT_EQ(EncoderThreadRunning(), link.encoderThread);
            Receiver* receiver = cell->receiver;
            // Reinit keeps the receiver object that apply built.
            LiveLibReinit(&cell);
            EXPECT_EQ(cell->receiver, receiver);
            EXPECT_EQ(EncoderThreadRunning(), link.encoderThread);
        }
        // The end nulls the cell and stops the encoder thread, whichever link was applied last.
        LiveLibEnd(&cell);
        EXPECT_EQ(cell, nullptr);
        EXPECT_FALSE(EncoderThreadRunning());
        // The record in use no longer points into the freed instance.
        EXPECT_EQ(settings[(turn - 1) % 2].ascText, nullptr);
    }
}

TEST(EngineLifecycle, OneEnginePerProcess)
{
    LiveLib* first = nullptr;
    LiveLib* second = nullptr;
    ASSERT_NE(*LiveLibStart(&first), nullptr);
    // While the first instance lives, a second start leaves its cell null rather than making a
    // second engine.
    EXPECT_EQ(*LiveLibStart(&second), nullptr);
    LiveLibEnd(&second); // an empty cell: nothing happens
    LiveLibEnd(&first);
    ASSERT_NE(*LiveLibStart(&second), nullptr); // after the end a new one starts
    LiveLibEnd(&second);
}

// With a null cell each entry point answers a fixed value and leaves the caller's outputs as they
// were, except the receive levels, which are still written.
TEST(EngineLifecycle, NothingResultsWithoutAnInstance)
{
    LiveLib* cell = nullptr;
    // These are preset values that a write would change: 5 in the output pair and 7 in the first
    // stats value.
    int32_t out[2] = {5, 5};
    LinkStats stats{};
    stats.values[0] = 7;
    LiveLibGetStats(&cell, out, &stats);
    EXPECT_EQ(out[0], 5); // untouched
    EXPECT_EQ(stats.values[0], 7);
    const uint8_t datagram[20] = {0x80};
    // A datagram is refused with -1, while the video entry point answers 0 for the same bytes.
    EXPECT_EQ(LiveLibReceiveDatagram(&cell, datagram, sizeof datagram), -1);
    EXPECT_EQ(LiveLibReceiveVideoRtp(&cell, datagram, sizeof datagram), 0);
    LiveLibResetReceiver(&cell);
    int32_t hold[2] = {0, 0};
    int32_t peak[2] = {0, 0};
    LiveLibGetReceiveLevels(&cell, hold, peak);
    // Without an instance the level call still fills its arrays: peak[0] and hold[1] read 79.
    EXPECT_EQ(peak[0], 79);
    EXPECT_EQ(hold[1], 79);
    int32_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Without an instance AudioIn hands back the caller's own block, not a processed one.
    EXPECT_EQ(LiveLibAudioIn(&cell, block, 4, 1), block);
    LiveLibAudioOut(&cell, block, 4);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(LiveLibPoll(&cell, nullptr), -1);
    EXPECT_EQ(LiveLibPlayTimer(&cell), 0);
    EXPECT_EQ(LiveLibPlayInfo(&cell), nullptr);
    // ConnectOn is given a null pointer instead of a cell address and answers -1.
    EXPECT_EQ(LiveLibConnectOn(nullptr), -1);
}

// The block LiveLibAudioIn returns belongs to the input thread: a rebuild on
// the GUI thread (apply, restart, reinit) leaves it as it was, so a recorder
// may still be reading it while the rebuild runs. Before any settings, the
// block returned is silence, not what an earlier link left in it.
TEST(EngineLifecycle, RebuildsLeaveTheReturnedBlockAlone)
{
    // This is the number of samples per channel. The buffers hold two channels, kBlock * 2 values.
    constexpr int32_t kBlock = 480;
    LiveLib* cell = nullptr;
    ASSERT_NE(*LiveLibStart(&cell), nullptr);
    // The fill is non-zero, so silence returned before any settings cannot be this input passed
    // through.
    std::vector<int32_t> in(kBlock * 2, 0x12345600);
    const int32_t* unset = LiveLibAudioIn(&cell, in.data(), kBlock, 1);
    ASSERT_NE(unset, in.data());
    EXPECT_EQ(std::vector<int32_t>(unset, unset + kBlock * 2), std::vector<int32_t>(kBlock * 2, 0));

    EngineSettings records[2];
    HostSettings(records[0], ProtocolRtp, CodecL16, 2, 44100);
    HostSettings(records[1], ProtocolRtp, CodecMp2, 2, 48000);
    ASSERT_EQ(LiveLibApplySettings(&cell, &records[0]), 0);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = int32_t((i * 2654435761u) & 0x7FFF0000u) - 0x40000000;
    const int32_t* processed = LiveLibAudioIn(&cell, in.data(), kBlock, 1);
    ASSERT_NE(processed, nullptr);
    // This copy is the snapshot, because the checks below read the returned memory itself after
    // each rebuild.
    const std::vector<int32_t> held(processed, processed + kBlock * 2);
    // The processed block must not be silence, or a rebuild that zeroed it would pass unnoticed.
    ASSERT_NE(held, std::vector<int32_t>(kBlock * 2, 0));
    // The rebuilds run one after another on the same instance. Apply switches to the MP2 record,
    // so it changes the codec rather than repeating the same settings.
    const struct {
        const char* name;
        std::function<void()> rebuild;
    } rebuilds[] = {
        {"apply", [&] { LiveLibApplySettings(&cell, &records[1]); }},
        {"restart", [&] { LiveLibRestart(&cell); }},
        {"reinit", [&] { LiveLibReinit(&cell); }},
    };
    for (const auto& r : rebuilds) {
        SCOPED_TRACE(r.name);
        r.rebuild();
        EXPECT_EQ(std::vector<int32_t>(processed, processed + kBlock * 2), held);
    }
    LiveLibEnd(&cell);
}

// A rebuild waits for every audio entry point to leave, however long one is
// held back: going on after a deadline would free the sender or the
// receiver under a callback that still uses them.
TEST(EngineLifecycle, RebuildWaitsForACallbackStillInside)
{
    LiveLib* cell = nullptr;
    ASSERT_NE(*LiveLibStart(&cell), nullptr);
    EngineSettings settings;
    HostSettings(settings, ProtocolRtp, CodecL16, 2, 44100);
    ASSERT_EQ(LiveLibApplySettings(&cell, &settings), 0);
    std::atomic<bool> inside{false};
    std::atomic<bool> left{false};
    // The callback thread enters the audio path and stays inside for three seconds before leaving.
    std::thread callback([&] {
        // If entering fails, inside stays false, and the wait below runs to its deadline before
        // the assertion fails.
        const bool entered = EnterAudio(&cell) != nullptr;
        inside.store(entered);
        if (!entered)
            return;
        // A callback that a loaded machine holds back for three seconds, longer
        // than the rebuild once waited.
        SleepMs(3000);
        // left is set before LeaveAudio, so a reinit that waited for the leave sees it true.
        left.store(true);
        LeaveAudio();
    });
    // The thread has up to 60 seconds to get inside, so the reinit starts only while the callback
    // holds the audio path.
    const int64_t deadline = MonotonicMs() + 60000;
    while (!inside.load() && MonotonicMs() < deadline)
        SleepMs(1);
    ASSERT_TRUE(inside.load());
    // Reinit has to block until LeaveAudio; returning earlier would leave left false.
    LiveLibReinit(&cell);
    EXPECT_TRUE(left.load()) << "the rebuild ran while a callback was inside";
    callback.join();
    LiveLibEnd(&cell);
}

// Each case starts a fresh engine with a SIP L16 mono host record and its own account. It then
// points the record at a station and checks which fields apply takes from the station.
TEST(EngineApply, CopiesTheStation)
{
    struct Case {
        const char* name;
        const char* user;
        const char* streamTitle;
        uint8_t channels;
        int32_t sampleRate, bitrate;
        bool keepsHostAccount;
        int32_t expectChannels, expectRate, expectBitrate;
    };
    // In the second case the user "DEFAULT user" keeps the host's account, and station bitrate 0
    // ends as 64000. In the third, channels 0x82 give one channel and rate 0 gives 48000.
    const Case cases[] = {
        {"own account", "alice", "Morning show", 2, 48000, 128000, false, 2, 48000, 128000},
        {"default user keeps the host's account", "DEFAULT user", "", 1, 44100, 0, true, 1, 44100, 64000},
        {"channels with bit 7 read as one", "bob", "", 0x82, 0, 96000, false, 1, 48000, 96000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        StationProfile station{};
        snprintf(station.name, sizeof station.name, "Studio 3");
        snprintf(station.server, sizeof station.server, "studio3.example:5004");
        snprintf(station.user, sizeof station.user, "%s", c.user);
        snprintf(station.password, sizeof station.password, "pw-%s", c.user);
        snprintf(station.streamTitle, sizeof station.streamTitle, "%s", c.streamTitle);
        station.protocol = ProtocolRtp;
        station.codec = CodecAacLc;
        station.channels = c.channels;
        station.sampleRate = c.sampleRate;
        station.bitrate = c.bitrate;
        station.extraJitterMs = 120;
        station.dynamicJitter = 300;
        station.frames = 2;
        station.compMode = 0;
        station.reqBitrate = 96000;
        station.reqChannels = 2;
        station.reqSampleRate = 44100;
        station.reqCodec = CodecOpusAudio;
        EngineSettings& s = engine.settings;
        HostSettings(s, ProtocolSip, CodecL16, 1, 48000);
        s.user = "host-user";
        s.password = "host-password";
        s.displayName = "Reporter";
        s.profile = &station;
        LiveLibApplySettings(&engine.cell, &s);
        EXPECT_EQ(s.protocol, 32);
        EXPECT_EQ(s.codec, CodecAacLc);
        EXPECT_EQ(s.server, station.server);
        EXPECT_EQ(s.channels, c.expectChannels);
        EXPECT_EQ(s.sampleRate.load(), c.expectRate);
        EXPECT_EQ(s.bitrate, c.expectBitrate);
        // jitterMs packs the station's extra jitter into the low 16 bits and its dynamic jitter
        // above them: 120 | (300 << 16) = 19660920.
        EXPECT_EQ(uint32_t(s.jitterMs.load()), 120u | (300u << 16));
        EXPECT_EQ(s.frames, 2);
        // An empty stream title falls back to the station's name.
        EXPECT_STREQ(s.streamTitle, c.streamTitle[0] ? c.streamTitle : "Studio 3");
        if (c.keepsHostAccount) {
            EXPECT_STREQ(s.user, "host-user");
            EXPECT_STREQ(s.password, "host-password");
            EXPECT_STREQ(s.displayName, "Reporter");
        } else {
            // EXPECT_EQ on these char pointers compares addresses: the record now points at the
            // station's own user and password buffers.
            EXPECT_EQ(s.user, station.user);
            EXPECT_EQ(s.password, station.password);
            // With the station's account, the host's display name is dropped.
            EXPECT_EQ(s.displayName, nullptr);
        }
        // Of the requested receive format only bitrate and channels remain.
        EXPECT_EQ(s.netInputCodec.load(), -1);
        EXPECT_EQ(s.netInputRate.load(), 0);
        EXPECT_EQ(s.netInputBitrate.load(), 96000);
        EXPECT_EQ(s.netInputChannels.load(), 2);
    }
}

// Without a station, apply fills zero channels, rate and bitrate with 1, 48000 and 64000 and
// clears the remote address.
TEST(EngineApply, DefaultsWithoutAStationAndNoStaleAddress)
{
    Engine engine;
    EngineSettings& s = engine.settings;
    HostSettings(s, ProtocolRtp, CodecL24, 0, 0);
    s.bitrate = 0;
    snprintf(s.remoteAddress, sizeof s.remoteAddress, "192.0.2.7");
    LiveLibApplySettings(&engine.cell, &s);
    EXPECT_EQ(s.sampleRate.load(), 48000);
    EXPECT_EQ(s.channels, 1);
    EXPECT_EQ(s.bitrate, 64000);
    EXPECT_STREQ(s.remoteAddress, "");
    // An address written after apply is cleared by the end too. The Engine destructor's later
    // LiveLibEnd then meets a null cell.
    snprintf(s.remoteAddress, sizeof s.remoteAddress, "192.0.2.8");
    LiveLibEnd(&engine.cell);
    EXPECT_STREQ(s.remoteAddress, "");
}
