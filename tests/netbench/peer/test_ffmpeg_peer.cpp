// Linear PCM sent by the engine, received by a standard RTP receiver:
// ffmpeg reads an SDP file, takes the stream on loopback and decodes it; the
// decoded samples must equal what went into the engine, sample for sample.
#include "engine/base/codectable.h"
#include "netbench/enginedriver.h"
#include "tests/support/loopbackports.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace netbench;

namespace {

struct Peer {
    pid_t pid = -1;
    std::string directory;
    std::string output;

    ~Peer()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (!directory.empty()) {
            std::string command = "rm -rf '" + directory + "'";
            if (system(command.c_str()) != 0) {
            }
        }
    }

    // Starts ffmpeg on an SDP describing one audio stream to port; it decodes
    // `packets` packets (one audio frame each) and writes them as raw 32-bit
    // little-endian samples. (A blocked RTP read does not end on a signal,
    // so ffmpeg is told how much to expect.)
    bool Start(uint16_t port, int payloadType, const std::string& rtpmap, size_t packets)
    {
        char pattern[] = "/tmp/zuvo-ffmpeg-peer-XXXXXX";
        if (!mkdtemp(pattern))
            return false;
        directory = pattern;
        const std::string sdp = directory + "/stream.sdp";
        output = directory + "/decoded.raw";
        std::ofstream(sdp) << "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=zuvo test\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                           << "m=audio " << port << " RTP/AVP " << payloadType << "\r\n"
                           << "a=rtpmap:" << payloadType << " " << rtpmap << "\r\n";
        std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin",
                                         "-protocol_whitelist", "file,udp,rtp", "-reorder_queue_size", "0",
                                         "-i", sdp, "-frames:a", std::to_string(packets),
                                         "-c:a", "pcm_s32le", "-f", "s32le", "-y", output};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) {
            pid = -1;
            return false;
        }
        return testsupport::WaitUdpPortBound(port, 5000);
    }

    // Waits for ffmpeg to end by itself; false when it fails or has not
    // received every packet within a few seconds (then it is killed).
    bool Finish()
    {
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                pid = -1;
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::vector<int32_t> Decoded() const
    {
        std::ifstream file(output, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<int32_t> samples(bytes.size() / 4);
        for (size_t i = 0; i < samples.size(); ++i) {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data()) + 4 * i;
            samples[i] = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
        }
        return samples;
    }
};

struct PcmCase {
    const char* name;
    int32_t protocol, codec, channels, rate, bits;
    int payloadType;       // what the engine sends and the SDP names
    const char* rtpmap;
    int32_t framesPerPacket;
};

} // namespace

TEST(FfmpegPeer, LinearPcmIsDecodedSampleExact)
{
    const PcmCase cases[] = {
        {"L16 stereo, static type 10", 32, CodecL16, 2, 44100, 16, 10, "L16/44100/2", 256},
        {"L16 mono, static type 11", 32, CodecL16, 1, 44100, 16, 11, "L16/44100/1", 512},
        {"L16 stereo over SIP at 48 kHz", 34, CodecL16, 2, 48000, 16, 97, "L16/48000/2", 256},
        {"L24 stereo over SIP", 34, CodecL24, 2, 48000, 24, 97, "L24/48000/2", 192},
        {"L24 mono over SIP at 96 kHz", 34, CodecL24, 1, 96000, 24, 97, "L24/96000/1", 384},
    };
    for (const PcmCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double seconds = 1.5;
        // Every whole packet of the input is sent.
        const size_t packets = size_t(seconds * c.rate) / size_t(c.framesPerPacket);
        // ffmpeg binds the RTP port and the next one (RTCP): both must be free.
        const uint16_t port = testsupport::FreeRtpPort();
        ASSERT_NE(port, 0) << "no free RTP port pair on loopback";
        Peer peer;
        ASSERT_TRUE(peer.Start(port, c.payloadType, c.rtpmap, packets)) << "ffmpeg did not start listening";

        const std::vector<int32_t> input =
            NoiseSignal(size_t(seconds * c.rate) * size_t(c.channels), c.bits, 0x2468ACE1u + uint32_t(c.rate));
        DriverConfig config;
        config.protocol = c.protocol;
        config.codec = c.codec;
        config.channels = c.channels;
        config.sampleRate = c.rate;
        config.inputRate = c.rate; // no rate conversion on the way
        config.blockFrames = c.rate / 100;
        config.destinationPort = port;
        config.input = &input;
        config.seconds = seconds;
        config.realTime = true;
        config.drainSeconds = 0.0;
        DriverResult result;
        ASSERT_TRUE(RunEngine(config, &result));
        ASSERT_EQ(result.frameSize, c.framesPerPacket);
        ASSERT_TRUE(peer.Finish()) << "ffmpeg failed or missed packets";

        // Every packet's samples, nothing else, in order.
        ASSERT_EQ(result.transmitted.size(), input.size());
        EXPECT_GE(result.packetsSent, packets);
        const std::vector<int32_t> decoded = peer.Decoded();
        ASSERT_EQ(decoded.size(), packets * size_t(c.framesPerPacket * c.channels));
        size_t mismatches = 0;
        size_t first = decoded.size();
        for (size_t i = 0; i < decoded.size(); ++i) {
            if (decoded[i] != input[i]) {
                ++mismatches;
                first = std::min(first, i);
            }
        }
        EXPECT_EQ(mismatches, 0u) << "first at sample " << first;
    }
}
