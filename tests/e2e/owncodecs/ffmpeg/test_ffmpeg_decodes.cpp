// The standard codecs the engine sends, decoded by a standard receiver:
// ffmpeg reads an SDP file naming the static payload type, takes the
// engine's stream on loopback and decodes it at the codec's own rate. The
// decoded tone must have the frequency and level that went into the engine
// (after the encoder's own 48 kHz decimator) and the codec's quality.
#include "engine/base/codectable.h"
#include "netbench/enginedriver.h"
#include "processes.h"
#include "toneanalysis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

using namespace owncodecs;

namespace {

struct StandardCase {
    const char* name;
    int32_t codec;
    int payloadType;
    const char* rtpmap;    // as a standard SDP names the stream
    int32_t decodedRate;   // what ffmpeg gives: the codec's sampling rate
    int32_t framesPerPacket; // decoded samples per 20 ms packet
    double toneHz;
    double gainDb;         // the decimator's response at the tone
    double minSnrDb;
};

void PrintTo(const StandardCase& c, std::ostream* out) { *out << c.name; }

class FfmpegDecodes : public ::testing::TestWithParam<StandardCase> {};

std::vector<int32_t> ReadS32le(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int32_t> samples(bytes.size() / 4);
    for (size_t i = 0; i < samples.size(); ++i) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data()) + 4 * i;
        samples[i] = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
    }
    return samples;
}

} // namespace

TEST_P(FfmpegDecodes, EngineStreamDecodesToTheTone)
{
    const StandardCase& c = GetParam();
    constexpr double kSeconds = 1.2;
    constexpr double kLevelDb = -6;
    const size_t packets = size_t(kSeconds * 50); // 20 ms each
    ScratchFolder folder;
    ASSERT_TRUE(folder.ok());
    const uint16_t port = FreeRtpPort();
    ASSERT_NE(port, 0);
    // The engine sends from its own even port; ffmpeg's receiver reports,
    // should it send any, go to the port after it, which the test holds.
    const uint16_t enginePort = FreeRtpPort();
    ASSERT_NE(enginePort, 0);
    const UdpPortHold engineRtcp(uint16_t(enginePort + 1));
    const std::string sdp = folder.File("stream.sdp");
    std::ofstream(sdp) << "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=zuvo test\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                       << "m=audio " << port << " RTP/AVP " << c.payloadType << "\r\n"
                       << "a=rtpmap:" << c.payloadType << " " << c.rtpmap << "\r\n";
    const std::string decoded = folder.File("decoded.raw");
    const std::string log = folder.File("ffmpeg.log");
    // ffmpeg is told how many packets to expect: a blocked RTP read does not
    // end on a signal.
    ChildProgram ffmpeg;
    ASSERT_TRUE(ffmpeg.Start({"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-protocol_whitelist",
                              "file,udp,rtp", "-reorder_queue_size", "0", "-i", sdp, "-frames:a",
                              std::to_string(packets), "-c:a", "pcm_s32le", "-f", "s32le", "-y", decoded},
                             log))
        << "ffmpeg cannot be started";
    bool listening = false;
    for (int i = 0; i < 500 && !listening; ++i) {
        listening = UdpPortBound(port);
        if (!listening)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(listening) << "ffmpeg did not open its port:\n" << FileText(log);

    netbench::DriverConfig config;
    config.protocol = 32;
    config.codec = c.codec;
    config.channels = 1;
    config.sampleRate = 48000;
    config.inputRate = 48000;
    config.destinationPort = port;
    config.listenPort = enginePort;
    config.toneHz = c.toneHz;
    config.toneLevel = std::pow(10.0, kLevelDb / 20);
    config.seconds = kSeconds;
    config.drainSeconds = 0;
    config.realTime = true;
    netbench::DriverResult result;
    ASSERT_TRUE(netbench::RunEngine(config, &result));
    ASSERT_EQ(result.frameSize, 960);
    EXPECT_GE(result.packetsSent, packets);
    ASSERT_TRUE(ffmpeg.Finish(5)) << "ffmpeg failed or missed packets:\n" << FileText(log);

    const std::vector<int32_t> samples = ReadS32le(decoded);
    ASSERT_EQ(samples.size(), packets * size_t(c.framesPerPacket));
    const std::vector<double> signal = ChannelOf(samples, 1, 0);
    // The first and last packets hold the encoder's and decimator's start.
    const Span span = Trimmed(Span{0, signal.size()}, c.decodedRate, 0.1);
    const ToneMeasure m = MeasureTone(signal, c.decodedRate, c.toneHz, span);
    printf("%-10s via ffmpeg: %.3f Hz, level %.2f dB (gain %.2f dB), SNR %.1f dB, worst 20 ms %.1f dB\n", c.name,
           m.frequencyHz, m.levelDb, m.levelDb - kLevelDb, m.snrDb, m.worstBlockSnrDb);
    EXPECT_NEAR(m.frequencyHz, c.toneHz, 0.05);
    EXPECT_NEAR(m.levelDb - kLevelDb, c.gainDb, 0.15);
    EXPECT_GE(m.snrDb, c.minSnrDb);
    EXPECT_GE(m.worstBlockSnrDb, c.minSnrDb - 3);
}

// The gains are the encoders' decimators' responses at the tone, from their
// taps: G.722 +0.10 dB at 997 Hz and -0.13 dB at 6 kHz (where the 2-bit upper
// band costs about 0.1 dB more), G.711 +0.39 dB at 997 Hz. Measured SNR:
// G.722 47.8 dB (26.2 dB in the upper band), A-law 38.1 dB, u-law 37.0 dB.
INSTANTIATE_TEST_SUITE_P(
    StandardCodecs, FfmpegDecodes,
    ::testing::Values(StandardCase{"G722", CodecG722, 9, "G722/8000", 16000, 320, 997, 0.10, 46},
                      StandardCase{"G722UpperBand", CodecG722, 9, "G722/8000", 16000, 320, 6000, -0.13 - 0.12, 24.5},
                      StandardCase{"PCMA", CodecG711A, 8, "PCMA/8000", 8000, 160, 997, 0.39, 36.5},
                      StandardCase{"PCMU", CodecG711U, 0, "PCMU/8000", 8000, 160, 997, 0.39, 35.5}),
    [](const ::testing::TestParamInfo<StandardCase>& info) { return std::string(info.param.name); });
