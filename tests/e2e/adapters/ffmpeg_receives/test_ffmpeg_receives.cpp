// The engine's MPEG audio, AAC and Opus streams decoded by a standard RTP
// receiver: ffmpeg reads an SDP file holding the media description the
// engine itself offers (its SDP builder), takes the stream on loopback and
// decodes it. A 1 kHz tone on the left and a 1.5 kHz tone on the right must
// come out at their frequencies and level, each on its own channel.
//
// MPA goes through the whole engine on a plain RTP link (static type 14 and
// the RFC 2250 header). The SIP forms (mpeg4-generic AAC-hbr with its
// AU-header section, RFC 7587 Opus without the one-byte bitrate header) run
// the engine's sender with the payload type its SDP builder chose, as the
// SIP context hands it over once the call is negotiated.
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/rtp/sender.h"
#include "engine/signalling/sdpbuilder.h"
#include "netbench/enginedriver.h"
#include "netbench/rtpsink.h"
#include "peerprocess.h"
#include "signalcheck.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace e2e;

namespace {

constexpr double kSeconds = 1.2;
// ffmpeg decodes this much and ends (a blocked RTP read does not end on a
// signal); less than is sent, whatever the codec's delay and packing.
constexpr double kDecodeSeconds = 1.0;
constexpr double kLevelDb = -10;
constexpr double kToneHz[2] = {1000.0, 1500.0}; // left, right

enum class Route { WholeEngine, SipSender };

struct SendCase {
    const char* name;
    Route route;
    int32_t protocol;
    int32_t codec;
    int32_t channels;
    int32_t rate;
    int32_t bitrate;
    uint8_t frames;        // codec frames per packet
    int32_t peerType;      // the type the peer's offer named (-1: the engine's own offer)
    int32_t expectedType;  // what the packets and the SDP carry
    double minSnrDb;
};

void PrintTo(const SendCase& c, std::ostream* out) { *out << c.name; }

// The input: left 1 kHz, right 1.5 kHz (a mono stream gets the left).
std::vector<int32_t> ToneInput(size_t frames, int32_t channels, int32_t rate)
{
    const double amplitude = std::pow(10.0, kLevelDb / 20) * 2147483647.0;
    std::vector<int32_t> samples(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int32_t c = 0; c < channels; ++c)
            samples[i * size_t(channels) + size_t(c)] =
                int32_t(std::lround(amplitude * std::sin(2 * M_PI * kToneHz[c] * double(i) / rate)));
    return samples;
}

// The packets of the sender driven here go to one UDP destination and are
// kept for inspection (the send callback is a plain function).
struct PacketTap {
    int fd = -1;
    sockaddr_in destination{};
    std::vector<std::vector<uint8_t>> packets;
};
std::atomic<PacketTap*> currentTap{nullptr};

int TapSend(const char* data, int32_t length, EngineSettings*)
{
    PacketTap* tap = currentTap.load();
    if (!tap || length <= 0)
        return 0;
    sendto(tap->fd, data, size_t(length), 0, reinterpret_cast<const sockaddr*>(&tap->destination),
           sizeof tap->destination);
    tap->packets.emplace_back(reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + length);
    return length;
}

// Settings as a station gives them; the engine fills in the rest.
void FillSettings(const SendCase& c, EngineSettings* s, char* ascText)
{
    s->protocol = c.protocol;
    s->codec = c.codec;
    s->channels = c.channels;
    s->sampleRate = c.rate;
    s->bitrate = c.bitrate;
    s->frames = c.frames;
    s->inputRate = c.rate;
    s->outputRate = c.rate;
    s->outputChannels = 2;
    s->ascText = ascText;
    s->sendCallback = &TapSend;
}

// The engine's own media description for the case, as its SDP builder
// writes it for a call (after the encoder set-up, as at connect); *type gets
// the payload type the builder chose.
std::string MediaDescription(const SendCase& c, EngineSettings* settings, uint16_t port, int32_t* type)
{
    SdpNegotiation negotiation;
    SdpNegotiationInit(&negotiation);
    negotiation.sendPayloadType = c.peerType; // an answer keeps the peer's number
    char media[kSdpBodySize];
    const int length = RovadBuildMedia(&negotiation, settings, port, settings->sampleRate, c.codec, c.bitrate,
                                       settings->channels, media, sizeof media);
    *type = negotiation.sendPayloadType;
    return length > 0 ? std::string(media, size_t(length)) : std::string();
}

using SenderHandle = std::unique_ptr<Sender, void (*)(Sender*)>;

// Sends the input through a sender set up for the case, paced in real time.
void RunSender(const SendCase& c, const std::vector<int32_t>& input, EngineSettings* settings, Sender* sender)
{
    const int32_t frameSize = settings->frameSize;
    const int32_t channels = settings->channels;
    std::vector<int32_t> block(size_t(frameSize * channels));
    const auto start = std::chrono::steady_clock::now();
    size_t done = 0;
    for (; (done + size_t(frameSize)) * size_t(channels) <= input.size(); done += size_t(frameSize)) {
        std::copy(input.begin() + long(done * size_t(channels)),
                  input.begin() + long((done + size_t(frameSize)) * size_t(channels)), block.begin());
        ResampleAndEncode(sender, block.data());
        std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t(done + size_t(frameSize)) *
                                                                         1000000 / c.rate));
    }
}

// Duration of an Opus packet in 48 kHz samples from its table of contents
// (RFC 6716 section 3.1: frame size by configuration, frame count by code);
// 0 when the packet is too short to say.
int OpusPacketSamples(const uint8_t* packet, int length)
{
    if (length < 1)
        return 0;
    const int config = packet[0] >> 3;
    static const int silk[4] = {480, 960, 1920, 2880};
    static const int hybrid[2] = {480, 960};
    static const int celt[4] = {120, 240, 480, 960};
    const int frame = config < 12 ? silk[config & 3] : config < 16 ? hybrid[config & 1] : celt[config & 3];
    switch (packet[0] & 3) {
    case 0: return frame;
    case 1: case 2: return 2 * frame;
    default: return length >= 2 ? (packet[1] & 0x3F) * frame : 0;
    }
}

// The payload rules of the SIP forms, checked on every packet sent; the
// first packet that breaks one ends the check.
void CheckSipPackets(const SendCase& c, const std::vector<std::vector<uint8_t>>& packets, int32_t frameSize,
                     int32_t type)
{
    ASSERT_GE(packets.size(), 10u);
    const bool mpeg = c.codec == CodecMp2;
    uint32_t firstTimestamp = 0;
    for (size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE(i);
        netbench::RtpView view;
        ASSERT_TRUE(netbench::RtpParse(packets[i].data(), int(packets[i].size()), &view));
        ASSERT_EQ(view.payloadType, type);
        if (i == 0)
            firstTimestamp = view.timestamp;
        // RFC 2250 counts 90 kHz whatever the audio rate (the fraction is
        // carried on); the others count samples of the audio rate.
        const uint64_t samples = uint64_t(i) * uint64_t(c.frames) * uint64_t(frameSize);
        const uint64_t clock = mpeg ? samples * 90000 / uint64_t(c.rate) : samples;
        ASSERT_EQ(view.timestamp - firstTimestamp, uint32_t(clock));
        const uint8_t* p = view.payload;
        if (mpeg) {
            // Must-be-zero and fragment offset 0, then a Layer II frame header.
            ASSERT_GE(view.payloadLength, 8);
            ASSERT_EQ(p[0] | p[1] | p[2] | p[3], 0);
            ASSERT_EQ(p[4], 0xFF);
            ASSERT_EQ(p[5] & 0xFE, 0xFC);
        } else if (c.codec == CodecOpusAudio) {
            // RFC 7587: the payload is one Opus packet (no bitrate byte), and
            // the audio its table of contents declares is the packet's
            // share of the RTP clock.
            ASSERT_GE(view.payloadLength, 2);
            ASSERT_EQ(OpusPacketSamples(p, view.payloadLength), c.frames * frameSize)
                << "TOC " << int(p[0]) << " in a payload of " << view.payloadLength << " bytes";
            ASSERT_EQ((p[0] & 0x04) != 0, c.channels == 2) << "TOC stereo flag";
        } else {
            // RFC 3640 AAC-hbr: one AU-header section (13-bit size, 3-bit
            // index 0) for all access units of the packet, marker on each.
            ASSERT_TRUE(view.marker);
            ASSERT_GE(view.payloadLength, 2 + 2 * c.frames);
            ASSERT_EQ((p[0] << 8) | p[1], 16 * c.frames) << "AU-headers-length";
            int sizes = 0;
            for (int a = 0; a < c.frames; ++a) {
                const int word = (p[2 + 2 * a] << 8) | p[3 + 2 * a];
                ASSERT_EQ(word & 7, 0) << "AU-index";
                ASSERT_GT(word >> 3, 0);
                sizes += word >> 3;
            }
            ASSERT_EQ(2 + 2 * c.frames + sizes, view.payloadLength);
        }
    }
}

class FfmpegReceives : public ::testing::TestWithParam<SendCase> {};

} // namespace

TEST_P(FfmpegReceives, EngineStreamDecodesToTheTones)
{
    const SendCase& c = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const uint16_t port = FreeRtpPort();
    ASSERT_NE(port, 0);
    const size_t inputFrames = size_t(kSeconds * c.rate);
    const std::vector<int32_t> input = ToneInput(inputFrames, c.channels, c.rate);

    // The engine's set-up and its SDP. The encoder is opened first, as a
    // call's SDP is built after the settings are applied.
    char ascText[kAscTextSize] = {};
    EngineSettings settings;
    FillSettings(c, &settings, ascText);
    SenderHandle sender(SenderCreate(), &SenderDestroy);
    ASSERT_NE(sender, nullptr);
    SenderInit(sender.get(), &settings);
    const int32_t frameSize = settings.frameSize;
    ASSERT_GT(frameSize, 0);
    int32_t type = -1;
    const std::string media = MediaDescription(c, &settings, port, &type);
    ASSERT_FALSE(media.empty());
    ASSERT_EQ(type, c.expectedType) << media;
    printf("%s", media.c_str());

    const size_t packets = inputFrames / size_t(frameSize) / c.frames;
    const std::string sdp = dir.File("stream.sdp");
    std::ofstream(sdp) << "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=zuvo test\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n" << media;
    const std::string decodedPath = dir.File("decoded.raw");
    const std::string log = dir.File("ffmpeg.log");
    Child ffmpeg;
    ASSERT_TRUE(ffmpeg.Start({"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-protocol_whitelist",
                              "file,udp,rtp", "-reorder_queue_size", "0", "-i", sdp, "-t",
                              std::to_string(kDecodeSeconds), "-ac", std::to_string(c.channels), "-c:a", "pcm_s32le", "-f", "s32le", "-y",
                              decodedPath},
                             log));
    ASSERT_TRUE(WaitUdpPortBound(port, 5000)) << "ffmpeg did not open its port:\n" << FileText(log);

    if (c.route == Route::WholeEngine) {
        // The same settings through the whole engine: send processing,
        // encoder thread and the plain RTP link.
        sender.reset();
        netbench::DriverConfig config;
        config.protocol = c.protocol;
        config.codec = c.codec;
        config.channels = c.channels;
        config.sampleRate = c.rate;
        config.bitrate = c.bitrate;
        config.frames = c.frames;
        config.inputRate = c.rate;
        config.blockFrames = c.rate / 100;
        config.destinationPort = port;
        config.input = &input;
        config.seconds = kSeconds;
        config.drainSeconds = 0.1;
        netbench::DriverResult result;
        ASSERT_TRUE(netbench::RunEngine(config, &result));
        ASSERT_EQ(result.frameSize, frameSize);
        EXPECT_GE(result.packetsSent, packets);
    } else {
        PacketTap tap;
        tap.fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(tap.fd, 0);
        tap.destination.sin_family = AF_INET;
        tap.destination.sin_port = htons(port);
        tap.destination.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // What SenderUpdateSipPayloadType takes from the SIP context once
        // the call is negotiated.
        sender->sipPayloadType.store(type);
        currentTap.store(&tap);
        RunSender(c, input, &settings, sender.get());
        currentTap.store(nullptr);
        sender.reset();
        close(tap.fd);
        CheckSipPackets(c, tap.packets, frameSize, type);
    }
    ASSERT_TRUE(ffmpeg.Finish(5)) << "ffmpeg failed or did not get " << kDecodeSeconds << " s of audio:\n"
                                  << FileText(log);

    const std::vector<int32_t> decoded = ReadS32le(decodedPath);
    ASSERT_GE(decoded.size(), size_t(kDecodeSeconds * c.rate) * size_t(c.channels));
    for (int channel = 0; channel < c.channels; ++channel) {
        SCOPED_TRACE(channel);
        const std::vector<double> signal = ChannelOf(decoded, c.channels, channel);
        // The codecs' start-up (priming, encoder delay) is left out.
        const Span span = Shrunk(ActiveSpan(signal, c.rate), c.rate, 0.1);
        ASSERT_GT(span.length(), size_t(c.rate / 2));
        const ToneFit fit = FitTone(signal, span, c.rate);
        const double worst = WorstBlockSnrDb(signal, span, c.rate, 0.1);
        printf("%-20s ch %d: %.3f Hz, level %.2f dBFS, SNR %.1f dB (worst 100 ms %.1f dB)\n", c.name, channel,
               fit.frequencyHz, fit.levelDb, fit.snrDb, worst);
        EXPECT_NEAR(fit.frequencyHz, kToneHz[channel], 0.1);
        EXPECT_NEAR(fit.levelDb, kLevelDb, 0.5);
        EXPECT_GE(fit.snrDb, c.minSnrDb);
        EXPECT_GE(worst, c.minSnrDb - 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    StandardPayloads, FfmpegReceives,
    ::testing::Values(
        // Plain RTP: static type 14 behind the RFC 2250 header, 90 kHz clock.
        SendCase{"MPA_48k_stereo", Route::WholeEngine, 32, CodecMp2, 2, 48000, 192000, 1, -1, 14, 40},
        // The same type over SIP at 44.1 kHz (a clock step that does not divide).
        SendCase{"MPA_44k1_mono_SIP", Route::SipSender, 34, CodecMp2, 1, 44100, 128000, 1, -1, 14, 40},
        // mpeg4-generic AAC-hbr: three AUs behind one section, the peer's type.
        SendCase{"AAC_LC_3AU_SIP", Route::SipSender, 34, CodecAacLc, 2, 48000, 128000, 3, 96, 96, 35},
        // HE-AAC (SBR signalled in the config), one AU per packet, the own offer.
        SendCase{"HE_AAC_SIP", Route::SipSender, 34, CodecAacHe, 2, 48000, 64000, 1, -1, 97, 30},
        SendCase{"HE_AAC_44k1_mono_SIP", Route::SipSender, 34, CodecAacHe, 1, 44100, 48000, 1, -1, 97, 35},
        // HE-AAC v2: parametric stereo rebuilds the two tones only roughly.
        SendCase{"HE_AACv2_SIP", Route::SipSender, 34, CodecAacHeV2, 2, 48000, 48000, 1, -1, 97, 17},
        // AAC-ELD: the config is the encoder's own AudioSpecificConfig.
        SendCase{"AAC_ELD_SIP", Route::SipSender, 34, CodecAacEld, 2, 48000, 128000, 1, -1, 97, 24},
        // RFC 7587 Opus with the type the peer offered.
        SendCase{"Opus_RFC7587_SIP", Route::SipSender, 34, CodecOpusAudio, 2, 48000, 64000, 1, 111, 111, 25},
        // Two Opus frames per packet, as a station may ask: still one Opus
        // packet per RTP packet (RFC 7587), declaring both frames.
        SendCase{"Opus_2frames_RFC7587_SIP", Route::SipSender, 34, CodecOpusAudio, 2, 48000, 64000, 2, 111, 111, 25}),
    [](const ::testing::TestParamInfo<SendCase>& info) { return std::string(info.param.name); });
