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
#include <fcntl.h>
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

// What the kernel says of the UDP socket bound to port (ffmpeg binds it on
// every address): the bytes waiting in its queue and the datagrams it
// dropped because the queue was full (false when no such socket is listed).
bool FfmpegSocketQueue(uint16_t port, long* queued, long* drops)
{
    char wanted[8];
    snprintf(wanted, sizeof wanted, ":%04X", unsigned(port));
    std::ifstream table("/proc/net/udp");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, field;
        fields >> slot >> local >> remote >> state >> queues;
        if (local.size() < 5 || local.compare(local.size() - 5, 5, wanted) != 0)
            continue;
        const size_t colon = queues.find(':');
        *queued = colon == std::string::npos ? -1 : std::strtol(queues.c_str() + colon + 1, nullptr, 16);
        *drops = -1;
        while (fields >> field)
            *drops = std::strtol(field.c_str(), nullptr, 10); // the last column
        return true;
    }
    return false;
}

// A generous end for a peer that is stuck: a loaded machine only makes
// ffmpeg slower to start and to work through what it has queued.
constexpr int kPeerDeadlineMs = 60000;
// ffmpeg's receive queue: the kernel holds what comes while ffmpeg is held
// up (still starting after it bound its port, or not scheduled). ffmpeg's
// own default (768 KB of the kernel's accounting, which counts some 2 KB per
// datagram of these sizes) holds about 340 packets, less than the 375 of the
// longest case: a loaded machine that held ffmpeg up for most of the stream
// made the kernel drop the last ones, and ffmpeg then waited for them. This
// holds every case whole (the kernel grants up to net.core.rmem_max).
constexpr int kReceiveBufferBytes = 4 << 20;

struct Peer {
    pid_t pid = -1;
    uint16_t port = 0;
    std::string directory;
    std::string output;
    std::string log;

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
        log = directory + "/ffmpeg.log";
        this->port = port;
        std::ofstream(sdp) << "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=zuvo test\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                           << "m=audio " << port << " RTP/AVP " << payloadType << "\r\n"
                           << "a=rtpmap:" << payloadType << " " << rtpmap << "\r\n";
        std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin",
                                         "-protocol_whitelist", "file,udp,rtp", "-reorder_queue_size", "0",
                                         "-buffer_size", std::to_string(kReceiveBufferBytes),
                                         "-i", sdp, "-frames:a", std::to_string(packets),
                                         "-c:a", "pcm_s32le", "-f", "s32le", "-y", output};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int spawned = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid = -1;
            return false;
        }
        return testsupport::WaitUdpPortBound(port, kPeerDeadlineMs);
    }

    // Waits for ffmpeg to end by itself; false when it fails, when the
    // kernel dropped datagrams at its socket (it would wait for them for
    // ever) or when it is stuck (then it is killed), with what happened in
    // *why: how it ended, what the kernel dropped, how much it wrote and what
    // it said.
    bool Finish(std::string* why)
    {
        int status = 0;
        for (int waited = 0; waited < kPeerDeadlineMs; waited += 10) {
            pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                pid = -1;
                if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    return true;
                *why = "ffmpeg ended with status " + std::to_string(status) + "; " + Said();
                return false;
            }
            long queued = -1;
            long drops = -1;
            if (FfmpegSocketQueue(port, &queued, &drops) && drops > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        long queued = -1;
        long drops = -1;
        const bool listed = FfmpegSocketQueue(port, &queued, &drops);
        *why = "ffmpeg did not end; " +
               (listed ? "the kernel dropped " + std::to_string(drops) + " datagrams at its socket, " +
                             std::to_string(queued) + " bytes were still queued there"
                       : std::string("its socket was gone")) +
               "; it had written " + std::to_string(Decoded().size()) + " samples; " + Said();
        return false;
    }

    std::string Said() const
    {
        std::ifstream file(log);
        std::stringstream text;
        text << file.rdbuf();
        return "its messages: \"" + text.str() + "\"";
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
        std::string why;
        ASSERT_TRUE(peer.Finish(&why)) << why;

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
