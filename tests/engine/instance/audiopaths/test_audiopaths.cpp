#include "enginefixture.h"
#include "playfixture.h"

#include "engine/instance/audiopaths.h"
#include "engine/dsp/meters.h"
#include "engine/dsp/resampler.h"
#include "engine/dsp/sendprocessing.h"

#include "tests/support/packetcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace audiotest;

namespace {

constexpr int32_t kUnity = 1 << 24;

// First frame in an interleaved run whose channel `channel` is nonzero, or -1.
int32_t FirstNonZero(const std::vector<int32_t>& v, int32_t channels, int32_t channel = 0)
{
    for (size_t i = channel; i < v.size(); i += channels)
        if (v[i] != 0)
            return static_cast<int32_t>(i / channels);
    return -1;
}

TEST(AudioPaths, MonitorDelayMeasuredWithAnImpulse)
{
    struct Case {
        int32_t channels, outputChannels, latencyMs, param9Ms, block;
        int32_t delayFrames;
    } cases[] = {
        {1, 2, 0, -1, 480, 0},     // no added delay without latency
        {2, 2, 0, -1, 256, 0},
        {2, 2, 20, -1, 480, 2400}, // 50 ms with latency on
        {1, 1, 20, -1, 441, 2400},
        {2, 1, 0, 10, 480, 480},   // parameter 9 in ms
        {2, 2, 0, 100, 512, 4800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " -> " << c.outputChannels << " latency "
                                        << c.latencyMs << " param9 " << c.param9Ms << " block " << c.block);
        Engine engine({c.channels, c.outputChannels, c.latencyMs, 0});
        ASSERT_NE(engine.lib, nullptr);
        if (c.param9Ms >= 0)
            LiveLibSetParam(&engine.lib, ParamMonitorDelayMs, c.param9Ms);
        const int32_t impulseAt = 1000;
        std::vector<int32_t> output;
        std::vector<int32_t> in(static_cast<size_t>(c.block) * c.channels), out(static_cast<size_t>(c.block) * c.outputChannels);
        for (int32_t pos = 0; pos < 8000; pos += c.block) {
            std::fill(in.begin(), in.end(), 0);
            if (impulseAt >= pos && impulseAt < pos + c.block)
                in[(impulseAt - pos) * c.channels] = 0x40000000; // left (or only) channel
            LiveLibAudioIn(&engine.lib, in.data(), c.block, 0);
            LiveLibAudioOut(&engine.lib, out.data(), c.block);
            output.insert(output.end(), out.begin(), out.end());
        }
        int32_t found = FirstNonZero(output, c.outputChannels);
        EXPECT_EQ(found, impulseAt + c.delayFrames);
        ASSERT_GE(found, 0);
        // A stereo stream on one output channel is heard as (L >> 1) + (R >> 1).
        const int32_t heard = c.channels == 2 && c.outputChannels == 1 ? 0x20000000 : 0x40000000;
        EXPECT_EQ(output[static_cast<size_t>(found) * c.outputChannels], heard);
        if (c.outputChannels == 2) {
            // A mono stream is heard on both sides, a stereo one keeps its sides.
            EXPECT_EQ(output[static_cast<size_t>(found) * 2 + 1], c.channels == 1 ? 0x40000000 : 0);
        }
    }
}

TEST(AudioPaths, OutputPullingFarAheadJumpsToTheNewestFrames)
{
    Engine engine({1, 1, 0, 0});
    std::vector<int32_t> in(480), out(480);
    // 9600 frames captured without playback: the output side is more than
    // 8192 frames behind, i.e. its read position counts as ahead of the writer.
    for (int32_t i = 0; i < 20; ++i) {
        std::fill(in.begin(), in.end(), (i + 1) << 20);
        LiveLibAudioIn(&engine.lib, in.data(), 480, 0);
    }
    LiveLibAudioOut(&engine.lib, out.data(), 480);
    EXPECT_EQ(out, std::vector<int32_t>(480, 20 << 20));
}

// Sample value of the n-th frame a test sends down a path.
int32_t FrameValue(int32_t n)
{
    return (n + 1) << 8;
}

// An output that stalls for more than the monitor ring holds (40 blocks of
// 480 frames against 16383): the input keeps what the output has not played
// and drops what comes after the ring is full, so a reader held up in the
// middle of a copy never has its frames written over. The output then plays
// the last frames that fitted, and the newest input as soon as it is back.
TEST(AudioPaths, AStalledOutputKeepsTheMonitorFramesItHasNotPlayed)
{
    Engine engine({1, 1, 0, 0});
    std::vector<int32_t> in(480), out(480);
    int32_t sent = 0;
    auto send = [&](int32_t blocks) {
        for (int32_t b = 0; b < blocks; ++b) {
            for (int32_t& v : in)
                v = FrameValue(sent++);
            LiveLibAudioIn(&engine.lib, in.data(), 480, 0);
        }
    };
    send(40);
    LiveLibAudioOut(&engine.lib, out.data(), 480);
    constexpr int32_t kKept = 16383; // the ring less one frame
    for (int32_t i = 0; i < 480; ++i)
        ASSERT_EQ(out[i], FrameValue(kKept - 480 + i)) << "frame " << i;
    send(1);
    LiveLibAudioOut(&engine.lib, out.data(), 480);
    for (int32_t i = 0; i < 480; ++i)
        ASSERT_EQ(out[i], FrameValue(40 * 480 + i)) << "frame " << i;
}

TEST(AudioPaths, WithoutReceivedAudioTheOutputIsTheMonitorAndTheLinkWaits)
{
    Engine engine({2, 2, 0, 0});
    std::vector<int32_t> in(2 * 480, 0x10000000), out(2 * 480);
    for (int i = 0; i < 3; ++i) {
        engine.settings.linkState.store(0);
        LiveLibAudioIn(&engine.lib, in.data(), 480, 0);
        LiveLibAudioOut(&engine.lib, out.data(), 480);
        EXPECT_EQ(out, in);
        EXPECT_EQ(engine.settings.linkState.load() & 7, LinkWaiting);
    }
}

TEST(AudioPaths, OutputGainsAndInvertedLeft)
{
    struct Case {
        double outputDb, headLeftDb, headRightDb;
        int32_t invert;
        double left, right; // output / monitor
    } cases[] = {
        {0, 0, 0, 0, 1.0, 1.0},
        {-6.0206, 0, 0, 0, 0.5, 0.5},
        {-150, 0, 0, 0, 0.0, 0.0},         // below -99 dB: muted
        {-200, -6.0206, 0, 0, 0.5, 1.0},   // below -199 dB: the headphone gains apply
        {0, -6.0206, -150, 0, 1.0, 1.0},   // headphone gains alone leave the monitor alone
        {0, 0, 0, 1, -1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outputDb << " dB, headphones " << c.headLeftDb << "/"
                                        << c.headRightDb << " invert " << c.invert);
        Engine engine({2, 2, 0, 0});
        LiveLibSetOutputGain(&engine.lib, c.outputDb);
        LiveLibSetHeadphoneGain(&engine.lib, c.headLeftDb, c.headRightDb);
        LiveLibSetAudioParams(&engine.lib, AudioParams{}, 0, 0, c.invert);
        std::vector<int32_t> in(2 * 480, 0x20000000), out(2 * 480);
        LiveLibAudioIn(&engine.lib, in.data(), 480, 0);
        LiveLibAudioOut(&engine.lib, out.data(), 480);
        EXPECT_NEAR(out[200], c.left * 0x20000000, 1024);
        EXPECT_NEAR(out[201], c.right * 0x20000000, 1024);
    }
}

// Decoded blocks from the engine's own pool, filled by hand, as the receiver
// would queue them.
DecodedBlock* FillBlock(LiveLib* lib, int32_t slot, int32_t frames, int32_t channels, int32_t left, int32_t right)
{
    DecodedBlock* block = &lib->decodedPool->slots[slot];
    for (int32_t i = 0; i < frames; ++i) {
        block->samples[i * channels] = left;
        if (channels == 2)
            block->samples[i * channels + 1] = right;
    }
    block->frames = frames;
    block->ready.store(1);
    return block;
}

TEST(AudioPaths, ReceivedBlocksMixOverTheMonitorWithTheHeadphoneGains)
{
    struct Case {
        int32_t outputChannels;
        double headLeftDb;
        int32_t blockFrames;
    } cases[] = {{2, 0, 480}, {2, -6.0206, 300}, {1, 0, 300}, {1, -6.0206, 960}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outputChannels << " channels, " << c.headLeftDb << " dB, block "
                                        << c.blockFrames);
        Engine engine({1, c.outputChannels, 0, 0});
        LiveLibSetHeadphoneGain(&engine.lib, c.headLeftDb, 0);
        const int32_t oc = c.outputChannels;
        DecodedBlock* block = FillBlock(engine.lib, 0, c.blockFrames, oc, 0x10000000, 0x08000000);
        AcceptDecodedBlock(engine.lib, block);
        const double gain = c.headLeftDb < 0 ? 0.5 : 1.0;

        std::vector<int32_t> in(480, 0x20000000), out(static_cast<size_t>(oc) * 480);
        engine.settings.linkState.store(0);
        LiveLibAudioIn(&engine.lib, in.data(), 480, 0);
        LiveLibAudioOut(&engine.lib, out.data(), 480);
        const int32_t mixed = std::min(c.blockFrames, 480);
        for (int32_t i = 0; i < 480; ++i) {
            double expectLeft = 0x20000000 + (i < mixed ? gain * 0x10000000 : 0);
            ASSERT_NEAR(out[i * oc], expectLeft, 1024) << i;
            if (oc == 2) {
                ASSERT_NEAR(out[i * oc + 1], 0x20000000 + (i < mixed ? 0x08000000 : 0), 1024) << i;
            }
        }
        // A used-up block is released; a longer one keeps its offset for the
        // next call and does not leave the link waiting.
        EXPECT_EQ(block->ready.load(), c.blockFrames <= 480 ? 0 : 1);
        if (c.blockFrames > 480) {
            EXPECT_NE(engine.settings.linkState.load() & 7, LinkWaiting);
            LiveLibAudioIn(&engine.lib, in.data(), 480, 0);
            LiveLibAudioOut(&engine.lib, out.data(), 480);
            EXPECT_NEAR(out[479 * oc], 0x20000000 + gain * 0x10000000, 1024);
            EXPECT_EQ(block->ready.load(), 0);
        }
    }
}

TEST(AudioPaths, LoudMixIsLimitedBelowFullScale)
{
    Engine engine({2, 2, 0, 0});
    DecodedBlock* block = FillBlock(engine.lib, 0, 480, 2, 0x70000000, INT32_MIN);
    AcceptDecodedBlock(engine.lib, block);
    std::vector<int32_t> in(2 * 480, 0x70000000), out(2 * 480);
    for (int32_t i = 0; i < 480; ++i)
        in[2 * i + 1] = -0x70000000;
    LiveLibAudioIn(&engine.lib, in.data(), 480, 0);
    LiveLibAudioOut(&engine.lib, out.data(), 480);
    for (int32_t i = 0; i < 480; ++i) {
        ASSERT_GT(out[2 * i], 0x70000000) << i;
        ASSERT_LT(out[2 * i], 0x7FF00000) << i;
        ASSERT_LT(out[2 * i + 1], -0x70000000) << i;
        ASSERT_GT(out[2 * i + 1], -0x7FF00000) << i;
    }
}

// Recording mixes: received audio (stored by the output path) mixed into the
// block returned for the recorder, returnDelay (50 ms) later.
TEST(AudioPaths, RecordingMixesAndTheReturnDelay)
{
    struct Case {
        int32_t mode, channels, monoSelect, outputChannels;
        double returnGain;
        // recording at the impulse frame: own is (A, B), received (R, S)
        int32_t expectLeft, expectRight;
    } cases[] = {
        // own A = 0x20000000 (left), B = 0x10000000 (right); received R = 0x40000000, S = 0x08000000
        {RecordMixOwn, 2, 0, 2, 1.0, 0x20000000, 0x10000000},
        {RecordMixHalf, 2, 0, 2, 1.0, 0x30000000, 0x0C000000},
        {RecordMixReturnOnly, 2, 0, 2, 1.0, 0x40000000, 0x08000000},
        {RecordMixHalfGained, 2, 0, 2, 0.5, 0x20000000, 0x0A000000}, // received scaled by the return gains first
        {RecordMixSplit, 2, 0, 2, 1.0, 0x18000000, 0x24000000},
        {RecordMixSplit, 1, 1, 2, 1.0, 0x18000000, 0x24000000}, // mono stream: own left, received right
        {RecordMixHalf, 1, 0, 2, 1.0, 0x22000000, 0},          // two received channels into one
        {RecordMixHalf, 2, 0, 1, 1.0, 0x30000000, 0x28000000}, // one received channel to both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.channels << " channels, select "
                                        << c.monoSelect << ", received " << c.outputChannels);
        Engine engine({c.channels, c.outputChannels, 0, c.monoSelect});
        LiveLibSetParam(&engine.lib, ParamRecordMix, c.mode);
        engine.lib->returnGainLeft.store(static_cast<int32_t>(c.returnGain * kUnity));
        engine.lib->returnGainRight.store(static_cast<int32_t>(c.returnGain * kUnity));
        const int32_t rc = c.outputChannels, cc = engine.CaptureChannels();
        const int32_t block = 480, impulseAt = 100;
        std::vector<int32_t> recording;
        std::vector<int32_t> in(static_cast<size_t>(block) * cc), out(static_cast<size_t>(block) * rc);
        for (int32_t n = 0; n < 12; ++n) {
            int32_t right = rc == 2 ? 0x08000000 : 0;
            DecodedBlock* decoded = FillBlock(engine.lib, n % 4, block, rc, 0, 0);
            if (n == 0) {
                decoded->samples[impulseAt * rc] = 0x40000000;
                if (rc == 2)
                    decoded->samples[impulseAt * rc + 1] = right;
            }
            AcceptDecodedBlock(engine.lib, decoded);
            LiveLibAudioOut(&engine.lib, out.data(), block);
            for (int32_t i = 0; i < block; ++i) {
                in[i * cc] = 0x20000000;
                if (cc == 2)
                    in[i * cc + 1] = 0x10000000;
            }
            int32_t* processed = LiveLibAudioIn(&engine.lib, in.data(), block, 0);
            recording.insert(recording.end(), processed, processed + block * cc);
        }
        // The own signal passes unprocessed (no send processing set), so a
        // frame off the impulse shows the mix of the own signal with silence.
        const int32_t at = 2400 + impulseAt;
        EXPECT_EQ(recording[static_cast<size_t>(at) * cc], c.expectLeft);
        if (cc == 2) {
            EXPECT_EQ(recording[static_cast<size_t>(at) * cc + 1], c.expectRight);
        }
        // Only the impulse frame carries the received left channel (in a
        // split the received signal is on the right).
        const int32_t receivedChannel = c.mode == RecordMixSplit ? 1 : 0;
        const int32_t atImpulse = recording[static_cast<size_t>(at) * cc + receivedChannel];
        if (c.mode != RecordMixOwn) {
            EXPECT_NE(recording[static_cast<size_t>(at - 1) * cc + receivedChannel], atImpulse);
            EXPECT_NE(recording[static_cast<size_t>(at + 1) * cc + receivedChannel], atImpulse);
        }
    }
}

// The same for received audio while the input (the return ring's reader)
// stalls and the output stores 40 blocks of 480 frames: what the recording
// then mixes in is 480 received frames in a row, all from before the ring
// filled, none written over by later blocks.
TEST(AudioPaths, AStalledInputKeepsTheReceivedFramesItHasNotRecorded)
{
    Engine engine({1, 1, 0, 0});
    LiveLibSetParam(&engine.lib, ParamRecordMix, RecordMixReturnOnly);
    std::vector<int32_t> out(480);
    for (int32_t b = 0; b < 40; ++b) {
        DecodedBlock* decoded = FillBlock(engine.lib, b % 4, 480, 1, 0, 0);
        for (int32_t i = 0; i < 480; ++i)
            decoded->samples[i] = FrameValue(b * 480 + i);
        AcceptDecodedBlock(engine.lib, decoded);
        LiveLibAudioOut(&engine.lib, out.data(), 480);
    }
    // Stored from the return delay (2400 frames) on, up to the ring less
    // one frame.
    constexpr int32_t kLastKept = 16383 - 2400 - 1;
    std::vector<int32_t> in(480, 0);
    const int32_t* recorded = LiveLibAudioIn(&engine.lib, in.data(), 480, 0);
    const int32_t first = recorded[0] / 256 - 1;
    ASSERT_GE(first, 0);
    EXPECT_LE(first + 479, kLastKept);
    for (int32_t i = 0; i < 480; ++i)
        ASSERT_EQ(recorded[i], FrameValue(first + i)) << "frame " << i;
}

TEST(AudioPaths, SendDelayLine)
{
    struct Case {
        int32_t channels, param15, delayFrames;
    } cases[] = {
        {2, 48, 48}, {1, 48, 48}, {2, 0, 0}, {1, 131071, 131071},
        {2, 131072, 0}, // beyond the line: no delay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, parameter 15 = " << c.param15);
        Engine engine({c.channels, 2, 0, 0});
        LiveLibSetParam(&engine.lib, ParamSendDelayFrames, c.param15);
        const int32_t block = 480, impulseAt = 10;
        std::vector<int32_t> sent;
        std::vector<int32_t> in(static_cast<size_t>(block) * c.channels);
        const int32_t total = c.delayFrames + 2 * block;
        for (int32_t pos = 0; pos < total; pos += block) {
            std::fill(in.begin(), in.end(), 0);
            if (pos == 0) {
                in[impulseAt * c.channels] = 0x30000000;
                if (c.channels == 2)
                    in[impulseAt * c.channels + 1] = -0x30000000;
            }
            LiveLibAudioIn(&engine.lib, in.data(), block, 1);
            sent.insert(sent.end(), in.begin(), in.end());
        }
        for (int32_t ch = 0; ch < c.channels; ++ch) {
            EXPECT_EQ(FirstNonZero(sent, c.channels, ch), impulseAt + c.delayFrames) << ch;
        }
        EXPECT_EQ(sent[static_cast<size_t>(impulseAt + c.delayFrames) * c.channels], 0x30000000);
    }
}

TEST(AudioPaths, ConvertedPacketsLeaveAsSoonAsTheirInputHasCome)
{
    // L16 at 44.1 kHz from a 48 kHz input: 256-frame packets. Handed over in
    // pieces of any size, each packet leaves with the piece that completes
    // the input its converted frames need, and carries the frames the
    // converter makes of the whole input, whatever the pieces.
    using testsupport::PacketCapture;
    constexpr int32_t kInputFrames = 9600;
    constexpr int32_t kPacketFrames = 256;
    const int32_t pieces[] = {1, 7, 240, 256, 441, 480, 1024};
    for (int32_t piece : pieces) {
        SCOPED_TRACE(testing::Message() << "pieces of " << piece << " frames");
        EngineConfig config;
        config.networkRate = 44100;
        config.sendCallback = &PacketCapture::Callback;
        Engine engine(config);
        ASSERT_EQ(engine.settings.frameSize.load(), kPacketFrames);
        PacketCapture::Take();
        std::vector<int32_t> network;   // the input as it goes to the sender
        std::vector<int32_t> firstSeen; // input frames handed over when packet k left
        std::vector<testsupport::Packet> packets;
        std::vector<int32_t> in;
        for (int32_t fed = 0; fed < kInputFrames; ) {
            const int32_t n = std::min(piece, kInputFrames - fed);
            in.assign(size_t(n) * 2, 0);
            for (int32_t i = 0; i < n; ++i) {
                const double t = double(fed + i) / 48000.0;
                in[size_t(2 * i)] = int32_t(0x20000000 * std::sin(2 * M_PI * 997.0 * t));
                in[size_t(2 * i + 1)] = int32_t(0x18000000 * std::sin(2 * M_PI * 3001.0 * t));
            }
            LiveLibAudioIn(&engine.lib, in.data(), n, 1);
            network.insert(network.end(), in.begin(), in.end());
            fed += n;
            for (testsupport::Packet& p : PacketCapture::Take()) {
                packets.push_back(std::move(p));
                firstSeen.push_back(fed);
            }
        }
        // The converter alone on the same input: the input frames each packet needs, and its frames.
        SrcState* converter = SrcCreate();
        ASSERT_EQ(SrcSetup(converter, 48000, 44100), 0);
        std::vector<int32_t> needed;
        std::vector<int32_t> converted;
        std::vector<int32_t> frame(size_t(kPacketFrames) * 2);
        for (int32_t consumed = 0;;) {
            const int32_t need = consumed + SrcInputFrames(converter, kPacketFrames);
            if (need > kInputFrames)
                break;
            needed.push_back(need);
            consumed += SrcConvertStereo(network.data() + size_t(consumed) * 2, frame.data(), kPacketFrames, converter);
            converted.insert(converted.end(), frame.begin(), frame.end());
        }
        SrcDestroy(converter);
        ASSERT_EQ(firstSeen.size(), needed.size());
        for (size_t k = 0; k < needed.size(); ++k) {
            // Left with the piece that brought the input up to what it needs.
            EXPECT_GE(firstSeen[k], needed[k]) << "packet " << k;
            EXPECT_LT(firstSeen[k] - piece, needed[k]) << "packet " << k;
            // Its payload: the converted frames' upper 16 bits, big-endian.
            const testsupport::Packet& p = packets[k];
            size_t at = 12;
            if (p[0] & 0x10)
                at += 4 + 4 * size_t(testsupport::Be16(p, 14));
            ASSERT_EQ(p.size(), at + size_t(kPacketFrames) * 2 * 2) << "packet " << k;
            for (size_t i = 0; i < size_t(kPacketFrames) * 2; ++i)
                ASSERT_EQ(testsupport::Be16(p, at + 2 * i), uint16_t(uint32_t(converted[k * kPacketFrames * 2 + i]) >> 16))
                    << "packet " << k << " sample " << i;
        }
    }
}

TEST(AudioPaths, SendProcessingMeteringAndChannelSelection)
{
    struct Case {
        int32_t monoSelect;
        double micDb;
        int32_t left, right;     // captured sample values
        int32_t expectNetwork;   // first network sample
        bool overload;
    } cases[] = {
        {1, 0, 0x30000000, 0x10000000, 0x30000000, false},
        {2, 0, 0x30000000, 0x10000000, 0x10000000, false},
        {3, 0, 0x30000000, 0x10000000, 0x40000000, false},
        {3, 0, INT32_MAX, INT32_MAX, INT32_MAX, false}, // the sum saturates (no processing: no overload)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "select " << c.monoSelect);
        Engine engine({1, 2, 0, c.monoSelect});
        std::vector<int32_t> in(2 * 480);
        for (int32_t i = 0; i < 480; ++i) {
            in[2 * i] = c.left;
            in[2 * i + 1] = c.right;
        }
        LiveLibAudioIn(&engine.lib, in.data(), 480, 0);
        EXPECT_EQ(in[0], c.expectNetwork);
        int32_t hold[2], peak[2];
        LiveLibGetSendLevels(&engine.lib, hold, peak, 0);
        EXPECT_LT(peak[0], 79); // the network block reached the send meter
    }

    // With processing on: negative full scale lights the overload bit, and a
    // mic gain at -60 dB mutes the stream and the recording.
    Engine engine({2, 2, 0, 0});
    AudioParams params;
    params.processingOn = 1;
    LiveLibSetAudioParams(&engine.lib, params, 0, -60, 0);
    std::vector<int32_t> in(2 * 480, 0x10000000);
    in[0] = INT32_MIN;
    int32_t* recording = LiveLibAudioIn(&engine.lib, in.data(), 480, 0);
    int32_t hold[2], peak[2];
    LiveLibGetSendLevels(&engine.lib, hold, peak, 0);
    EXPECT_EQ(hold[0] & kMeterOverloadBit, kMeterOverloadBit);
    EXPECT_EQ(hold[1] & kMeterOverloadBit, 0);
    EXPECT_EQ(peak[1], 79);
    for (int32_t i = 0; i < 480; ++i) {
        ASSERT_EQ(in[2 * i + 1], 0) << i;
        ASSERT_EQ(recording[2 * i + 1], 0) << i;
    }
}

TEST(AudioPaths, NoReturnDetection)
{
    struct Case {
        int32_t seconds, transmit, initialState;
        int32_t framesFed, expectState;
    } cases[] = {
        {1, 1, LinkWaiting, 48000 + 480, LinkNoReturn}, // beyond one second of the output rate
        {1, 1, LinkWaiting, 48000, LinkWaiting},        // not yet beyond
        {1, 0, LinkWaiting, 96000, LinkWaiting},        // not transmitting
        {0, 1, LinkWaiting, 96000, LinkWaiting},        // detection off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, transmit " << c.transmit << ", frames " << c.framesFed);
        Engine engine({1, 2, 0, 0});
        LiveLibSetParam(&engine.lib, ParamNoReturnSeconds, c.seconds);
        engine.settings.linkState.store(c.initialState);
        std::vector<int32_t> in(480);
        for (int32_t fed = 0; fed < c.framesFed; fed += 480)
            LiveLibAudioIn(&engine.lib, in.data(), 480, c.transmit);
        EXPECT_EQ(engine.settings.linkState.load() & 7, c.expectState);
    }
}

TEST(AudioPaths, NoReturnHoldsThroughEmptyOutputBlocksUntilAReset)
{
    Engine engine({1, 2, 0, 0});
    LiveLibSetParam(&engine.lib, ParamNoReturnSeconds, 1);
    engine.settings.linkState.store(LinkWaiting);
    std::vector<int32_t> in(480);
    std::vector<int32_t> out(960);
    // Input and output blocks in turn, as one device thread runs them, with
    // nothing received: every output block runs dry.
    bool seen = false;
    for (int block = 0; block < 150; ++block) {
        LiveLibAudioIn(&engine.lib, in.data(), 480, 1);
        LiveLibAudioOut(&engine.lib, out.data(), 480);
        if ((engine.settings.linkState.load() & 7) == LinkNoReturn)
            seen = true;
        else
            EXPECT_FALSE(seen) << "no return audio was cleared at block " << block;
    }
    EXPECT_TRUE(seen);
    LiveLibResetReceiver(&engine.lib);
    EXPECT_EQ(engine.settings.linkState.load() & 7, LinkWaiting);
}

TEST(AudioPaths, ReceiveMeterFollowsStoredBlocksAndFallsWhileNothingArrives)
{
    for (int32_t oc : {1, 2}) {
        SCOPED_TRACE(testing::Message() << oc << " output channels");
        Engine engine({2, oc, 0, 0});
        int32_t hold[2], peak[2];
        LiveLibGetReceiveLevels(&engine.lib, hold, peak);
        EXPECT_EQ(peak[0], 79);
        AcceptDecodedBlock(engine.lib, FillBlock(engine.lib, 0, 480, oc, 0x40000000, 0));
        LiveLibGetReceiveLevels(&engine.lib, hold, peak);
        EXPECT_LT(peak[0], 79);
        EXPECT_EQ(peak[1], oc == 2 ? 79 : peak[0]);
        const int32_t loud = peak[0];

        // The block plays, then nothing more comes (the studio sends no
        // packets) for three seconds of 10 ms periods: the level falls at
        // the release, the hold a second later, both to silence.
        std::vector<int32_t> in(2 * 480, 0), out(static_cast<size_t>(oc) * 480);
        int32_t lastPeak = loud;
        int32_t heldFor = 0;
        for (int i = 0; i < 300; ++i) {
            LiveLibAudioIn(&engine.lib, in.data(), 480, 0);
            LiveLibAudioOut(&engine.lib, out.data(), 480);
            LiveLibGetReceiveLevels(&engine.lib, hold, peak);
            ASSERT_LE(peak[0], 79);
            EXPECT_GE(peak[0], lastPeak) << "period " << i;
            lastPeak = peak[0];
            if (hold[0] == loud)
                ++heldFor;
        }
        EXPECT_EQ(peak[0], 79);
        EXPECT_EQ(hold[0], 79);
        EXPECT_EQ(peak[1], 79);
        EXPECT_EQ(hold[1], 79);
        // The hold keeps the last level received for its second, no longer.
        EXPECT_GE(heldFor, 90);
        EXPECT_LE(heldFor, 101);
    }
}

// A file plays through the input path in the microphone's place. While the
// input runs, the file goes into the network block frame after frame and the
// output only hears it through the monitor; while the input hands over
// nothing, the output reads on in the file itself (after 400 ms of output
// without input); when the input is back, it goes on where the output left
// off: no frame lost, none twice.
TEST(AudioPaths, AFileGoesOnThroughTheOutputWhileTheInputHandsOverNothing)
{
    constexpr int32_t kBlock = 480;
    Engine engine({2, 2, 0, 0});
    ASSERT_NE(engine.lib, nullptr);
    PlayingFile file(engine, "stall.wav", 10 * 48000);
    std::vector<int32_t> in(2 * kBlock), out(2 * kBlock);
    std::vector<int32_t> sent;   // the file's values in the network blocks
    std::vector<int32_t> heard;  // the output's values while the input is silent
    const auto runInput = [&](int blocks) {
        for (int b = 0; b < blocks; ++b) {
            LiveLibPlayTimer(&engine.lib);
            std::fill(in.begin(), in.end(), 0x00010000 * 7777); // the microphone: never a ramp value
            LiveLibAudioIn(&engine.lib, in.data(), kBlock, 0);
            LiveLibAudioOut(&engine.lib, out.data(), kBlock);
            for (int32_t i = 0; i < kBlock; ++i)
                sent.push_back(RampValue(in[size_t(2 * i)]));
        }
    };
    runInput(20);
    const size_t sentBefore = sent.size();
    const int64_t readByInput = FilePlayerPosition(engine.lib->player);
    EXPECT_EQ(readByInput, int64_t(sentBefore)) << "only the input reads the file while it runs";

    // 800 ms of output without input.
    for (int b = 0; b < 80; ++b) {
        LiveLibPlayTimer(&engine.lib);
        LiveLibAudioOut(&engine.lib, out.data(), kBlock);
        for (int32_t i = 0; i < kBlock; ++i)
            heard.push_back(RampValue(out[size_t(2 * i)]));
    }
    const auto firstHeard = std::find_if(heard.begin(), heard.end(), [](int32_t v) { return v != 0; });
    ASSERT_NE(firstHeard, heard.end()) << "the file is heard while the input is silent";
    EXPECT_LE(firstHeard - heard.begin(), 48000 * 400 / 1000 + kBlock) << "after the input's 400 ms of silence";
    std::vector<int32_t> fileHeard(firstHeard, heard.end());

    runInput(20);
    std::vector<int32_t> sentAfter(sent.begin() + long(sentBefore), sent.end());

    // The file's frames in order: the input's, the output's, the input's again.
    std::vector<int32_t> order(sent.begin(), sent.begin() + long(sentBefore));
    order.insert(order.end(), fileHeard.begin(), fileHeard.end());
    order.insert(order.end(), sentAfter.begin(), sentAfter.end());
    EXPECT_EQ(order.front(), 1);
    int32_t breaks = 0;
    for (size_t i = 1; i < order.size(); ++i)
        if (order[i] != NextRampValue(order[i - 1]) && breaks++ < 5)
            ADD_FAILURE() << "frame " << i << ": " << order[i - 1] << " then " << order[i];
    EXPECT_EQ(breaks, 0);
    EXPECT_EQ(FilePlayerPosition(engine.lib->player), int64_t(order.size()));
}

// A microphone that never started: the file is heard from the output alone,
// from its first frame on.
TEST(AudioPaths, AFileIsHeardWhenTheInputNeverRan)
{
    constexpr int32_t kBlock = 480;
    Engine engine({2, 2, 20, 0});
    ASSERT_NE(engine.lib, nullptr);
    PlayingFile file(engine, "noinput.wav", 48000);
    std::vector<int32_t> out(2 * kBlock), heard;
    for (int b = 0; b < 60; ++b) {
        LiveLibPlayTimer(&engine.lib);
        LiveLibAudioOut(&engine.lib, out.data(), kBlock);
        for (int32_t i = 0; i < kBlock; ++i)
            heard.push_back(RampValue(out[size_t(2 * i)]));
    }
    const auto first = std::find_if(heard.begin(), heard.end(), [](int32_t v) { return v != 0; });
    ASSERT_NE(first, heard.end());
    EXPECT_EQ(*first, 1);
    EXPECT_EQ(heard.back(), int32_t((heard.end() - first - 1) % kRampPeriod + 1)) << "every frame once, in order";
}

// The player runs at the input's rate: the output reads it in the input's
// place only when it runs at that rate too; otherwise it leaves the file
// where it is (silence) rather than play it at the wrong speed, and the
// input takes the file up from its start when it runs.
TEST(AudioPaths, TheOutputReadsTheFileOnlyAtTheInputsRate)
{
    constexpr int32_t kBlock = 480;
    struct Rates {
        int32_t input, output;
        bool heard;
    } cases[] = {{48000, 48000, true}, {44100, 48000, false}, {48000, 44100, false}};
    for (const Rates& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input << " Hz in, " << c.output << " Hz out");
        // The input's first block after `outputBlocks` of output alone; the
        // samples the output heard in *heard.
        const auto firstInputBlock = [&](int outputBlocks, int64_t* heard) {
            Engine engine({2, 2, 20, 0});
            engine.settings.inputRate = c.input;
            engine.settings.outputRate = c.output;
            PlayingFile file(engine, "rates.wav", 48000);
            std::vector<int32_t> out(2 * kBlock), in(2 * kBlock, 0);
            for (int b = 0; b < outputBlocks; ++b) {
                LiveLibPlayTimer(&engine.lib);
                LiveLibAudioOut(&engine.lib, out.data(), kBlock);
                *heard += std::count_if(out.begin(), out.end(), [](int32_t v) { return v != 0; });
            }
            LiveLibPlayTimer(&engine.lib);
            LiveLibAudioIn(&engine.lib, in.data(), kBlock, 1);
            return in;
        };
        int64_t heard = 0, none = 0;
        const std::vector<int32_t> after = firstInputBlock(60, &heard);
        EXPECT_EQ(heard > 0, c.heard) << heard << " samples heard";
        if (!c.heard)
            EXPECT_EQ(after, firstInputBlock(0, &none)) << "the input takes the file up from its start";
    }
}

// A block the host keeps off the air for the recorder alone: processed and
// handed back for the recording, and nothing else: no packet, no codec frame
// filled, no local monitor, and the playing file does not take its place
// (the file goes on in the next block on air from where it was).
TEST(AudioPaths, ABlockForTheRecorderOnlyGoesToTheRecordingAlone)
{
    constexpr int32_t kBlock = 480;
    Engine engine({2, 2, 20, 0});
    ASSERT_NE(engine.lib, nullptr);
    PlayingFile file(engine, "recordonly.wav", 48000);
    const int32_t kMicrophone = 0x00010000 * 7777; // never a ramp value
    const int32_t kShed = 0x00010000 * 5555;
    std::vector<int32_t> in(2 * kBlock);
    // A block on air; the file's first and last values in it.
    const auto sendBlock = [&] {
        LiveLibPlayTimer(&engine.lib);
        std::fill(in.begin(), in.end(), kMicrophone);
        LiveLibAudioIn(&engine.lib, in.data(), kBlock, AudioInSend);
        return std::make_pair(RampValue(in.front()), RampValue(in[size_t(2 * (kBlock - 1))]));
    };
    std::pair<int32_t, int32_t> sent;
    for (int b = 0; b < 10; ++b)
        sent = sendBlock();
    ASSERT_NE(sent.first, 0) << "the file is on air";
    ASSERT_GT(packetsSent.load(), 0);

    const int packets = packetsSent.load();
    const int32_t toFrame = LiveLibInputFramesToFrame(&engine.lib);
    const int64_t filePosition = FilePlayerPosition(engine.lib->player);
    const int32_t monitorWrite = engine.lib->monitorWrite.load();
    std::fill(in.begin(), in.end(), kShed);
    const int32_t* recorded = LiveLibAudioIn(&engine.lib, in.data(), kBlock, AudioInRecordOnly);
    ASSERT_NE(recorded, nullptr);
    for (int32_t i = 0; i < 2 * kBlock; ++i)
        ASSERT_EQ(recorded[i], kShed) << "sample " << i;
    EXPECT_EQ(packetsSent.load(), packets);
    EXPECT_EQ(LiveLibInputFramesToFrame(&engine.lib), toFrame);
    EXPECT_EQ(FilePlayerPosition(engine.lib->player), filePosition);
    EXPECT_EQ(engine.lib->monitorWrite.load(), monitorWrite);

    EXPECT_EQ(sendBlock().first, NextRampValue(sent.second)) << "the file goes on where it was";
}

TEST(AudioPaths, WithoutAnEngineNothingHappens)
{
    LiveLib* none = nullptr;
    std::vector<int32_t> block(960, 7);
    EXPECT_EQ(LiveLibAudioIn(&none, block.data(), 480, 1), block.data());
    LiveLibAudioOut(&none, block.data(), 480);
    EXPECT_EQ(block, std::vector<int32_t>(960, 7));
}

} // namespace
