// Opus engine to engine with one to three frames per packet: the sender's
// packets (type 21 behind the bitrate byte, or the negotiated type over SIP)
// go straight into a receiver, whose output must carry the two tones at their
// level for the whole stream: nothing dropped, nothing played twice.
#include "engine/base/codectable.h"
#include "engine/rtp/receiver.h"
#include "engine/rtp/sender.h"
#include "receivertesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

using namespace receivertest;

namespace {

constexpr double kLevelDb = -10;
constexpr double kToneHz[2] = {1000.0, 1500.0}; // left, right
constexpr int32_t kSipType = 111;

std::vector<std::vector<uint8_t>>& SentPackets()
{
    static std::vector<std::vector<uint8_t>> packets;
    return packets;
}

int KeepPacket(const char* data, int32_t length, EngineSettings*)
{
    SentPackets().emplace_back(reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + length);
    return length;
}

bool QueryOpusCall(void*, SipReceiveFormat* out)
{
    out->receiveType = kSipType;
    std::strcpy(out->encoding, "OPUS");
    out->rate = 48000;
    out->channels = 2;
    return true;
}

// Level in dBFS of the tone at hz on one channel (Goertzel), over frames from `from`.
double ToneLevelDb(const std::vector<int32_t>& out, int32_t channels, int32_t channel, size_t from, size_t frames,
                   double hz, int32_t rate)
{
    const double w = 2 * M_PI * hz / rate;
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double x = out[(from + i) * size_t(channels) + size_t(channel)] / 2147483648.0;
        const double s = x + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return 20 * std::log10(2 * std::sqrt(std::max(power, 0.0)) / double(frames));
}

} // namespace

TEST(OpusRoundTrip, SeveralFramesPerPacketPlayWholeAtTheirLevel)
{
    struct Case {
        const char* name;
        int32_t protocol;
        uint8_t frames;
        int32_t ptime;      // ms per Opus frame, 0 = 20
        int32_t outputRate; // of the output device
    };
    const Case cases[] = {
        {"type 21, one frame", 32, 1, 0, 48000},
        {"type 21, two frames", 32, 2, 0, 48000},
        {"type 21, three frames", 32, 3, 0, 48000},
        {"SIP, two frames", 34, 2, 0, 48000},
        {"SIP, three frames", 34, 3, 0, 48000},
        // 120 ms packets, the longest Opus packet, also through the rate converter.
        {"type 21, two 60 ms frames", 32, 2, 60, 48000},
        {"SIP, two 60 ms frames into 44.1 kHz", 34, 2, 60, 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineSettings sendSettings;
        sendSettings.protocol = c.protocol;
        sendSettings.codec = CodecOpusAudio;
        sendSettings.channels = 2;
        sendSettings.sampleRate = 48000;
        sendSettings.inputRate = 48000;
        sendSettings.bitrate = 96000;
        sendSettings.frames = c.frames;
        sendSettings.ptime = c.ptime;
        sendSettings.sendCallback = &KeepPacket;
        Sender* sender = SenderCreate();
        ASSERT_NE(sender, nullptr);
        SenderSetParam(sender, 17, 0);
        SenderInit(sender, &sendSettings);
        sender->sipPayloadType.store(kSipType);
        const int32_t frameSize = sendSettings.frameSize;

        EngineSettings settings;
        PlainRtpSettings(&settings, c.outputRate, 2, 150);
        settings.protocol = c.protocol;
        DecodedPool* pool = DecodedPoolCreate();
        Receiver* receiver = ReceiverCreate(&settings, pool);
        ReceiverSetClock(receiver, SimulatedClock);
        ReceiverSipHooks hooks;
        hooks.query = QueryOpusCall;
        if (c.protocol == 34)
            ReceiverSetSip(receiver, &hooks);
        OutputDevice device;
        device.receiver = receiver;
        device.channels = 2;

        // 3 s of the tone pair, one codec frame at a time, the output device
        // playing in step.
        const double amplitude = std::pow(10.0, kLevelDb / 20) * 2147483647.0;
        const int32_t blocks = 3 * 48000 / frameSize;
        const int32_t pull = frameSize * c.outputRate / 48000;
        std::vector<int32_t> out;
        SentPackets().clear();
        size_t stored = 0;
        for (int32_t b = 0; b < blocks; ++b) {
            std::vector<int32_t> block(size_t(frameSize * 2));
            for (int32_t i = 0; i < frameSize; ++i)
                for (int32_t ch = 0; ch < 2; ++ch)
                    block[size_t(i * 2 + ch)] = int32_t(
                        std::lround(amplitude * std::sin(2 * M_PI * kToneHz[ch] * (b * frameSize + i) / 48000.0)));
            ResampleAndEncode(sender, block.data());
            for (; stored < SentPackets().size(); ++stored)
                ASSERT_EQ(Store(receiver, SentPackets()[stored]), ReceiveStored);
            SimulatedMs() += frameSize / 48;
            device.Pull(pull, &out);
        }
        ASSERT_EQ(sender->framesDropped.load(), 0u);
        if (c.protocol == 32) {
            EXPECT_EQ(settings.netInputCodec.load(), CodecOpusAudio);
            EXPECT_EQ(settings.netInputChannels.load(), 2);
        }
        EXPECT_EQ(ReceiverDecodeErrors(receiver), 0);
        LinkStats stats;
        ReceiverGetLinkStats(receiver, &stats);
        EXPECT_EQ(stats.values[StatLostPackets], 0);

        // Once sound starts it never stops, and what was decoded (played and
        // still queued) is what was sent less what still waits in the store,
        // give or take one block the jitter buffer may insert: no packet's
        // later frames lost, none played twice.
        const int64_t played = int64_t(out.size() / 2) - device.silentFrames;
        size_t start = 0;
        while (start < out.size() / 2 && out[start * 2] == 0)
            ++start;
        EXPECT_LE(device.silentFrames, int64_t(start) + 1) << "silence after the first sound";
        const double decodedMs = double(played + device.QueuedFrames()) * 1000 / c.outputRate;
        const double packetMs = double(frameSize) * c.frames / 48;
        EXPECT_LE(decodedMs, 3000 + packetMs);
        EXPECT_GE(decodedMs, 3000 - 150 - 2 * packetMs);
        // The last second: both tones at the level sent.
        const size_t frames = size_t(c.outputRate);
        ASSERT_GT(out.size() / 2, start + frames);
        for (int32_t ch = 0; ch < 2; ++ch) {
            SCOPED_TRACE(ch);
            EXPECT_NEAR(ToneLevelDb(out, 2, ch, out.size() / 2 - frames, frames, kToneHz[ch], c.outputRate), kLevelDb,
                        1.0);
        }
        ReceiverDestroy(receiver);
        DecodedPoolDestroy(pool);
        SenderReset(sender);
        SenderDestroy(sender);
    }
}
