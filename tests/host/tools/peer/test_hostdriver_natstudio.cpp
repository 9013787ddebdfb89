// A studio behind a NAT and a stranger on the call's media port. baresip is
// the studio (a 700 Hz tone in G.722): its STUN server (the test's own)
// maps its media to 192.0.2.2, so its SDP names that address while it sends
// from 127.0.0.1, where its SIP comes from, as a studio behind a NAT does.
// A stranger on 127.0.0.2, who knows only the reporter's media port, sends
// an 1800 Hz tone in G.722 there from before the call, 1,000 packets a
// second; then one packet every 2 s; then three within a second. A headless
// host driver calls the studio and plays the return on a null sink of a
// private PulseAudio server. In each phase the reporter's speaker plays the
// studio's tone and not the stranger's. The driver, baresip, the STUN server
// and the stranger share a network namespace of the test's own (root).
#include "hostdriverprocess.h"
#include "pulseserver.h"
#include "sourcerecorder.h"
#include "studioandreporter.h"
#include "tests/support/baresippeer.h"
#include "tests/support/netnamespace.h"

#include "engine/codecs/g722.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

// Names of this file alone: the program compiles its files in batches.
namespace natstudiotest {

using hosttest::Driver;
using testsupport::BaresipOptions;
using testsupport::BaresipPeer;

constexpr int kStudioHz = 700;
constexpr int kStrangerHz = 1800;
constexpr int kRate = hosttest::kToneRate;
constexpr uint32_t kMappedAddress = 0xC0000202; // 192.0.2.2
const char kMappedText[] = "192.0.2.2";
// The NAT maps a port to this much above it (past baresip's RTP ports).
constexpr int kMappedPortOffset = 20000;
constexpr double kPhaseSeconds = 5.0;
// Judged from 1 s into a phase: what the speaker plays lags the network by
// the link's delay and the sink's, and the studio starts with the call.
constexpr double kSettleSeconds = 1.0;
// The studio's tone in at least this part of the windows that hold sound
// (a loaded machine's speaker misses its turn now and then, with or without
// a stranger: silent windows are no stranger's), the stranger's in at most
// this part of all windows.
constexpr double kStudioHeard = 0.95;
constexpr double kStrangerHeard = 0.02;

// A STUN server on a bound socket (taken over) that answers every Binding
// Request as a NAT's far side would see it: from 192.0.2.2, at the port it
// came from plus kMappedPortOffset.
class NatStunServer {
public:
    explicit NatStunServer(int fd) : fd_(fd)
    {
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0)
            return;
        port_ = ntohs(local.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~NatStunServer()
    {
        stop_.store(true);
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            close(fd_);
    }
    int Port() const { return port_; }
    int Answered() const { return answered_.load(); }
    // The lowest port mapped: the media's (its RTCP's is the next).
    int MediaPort() const { return lowestMapped_.load(); }

private:
    void Run()
    {
        uint8_t request[1500];
        while (!stop_.load()) {
            pollfd watch{fd_, POLLIN, 0};
            if (poll(&watch, 1, 100) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n =
                recvfrom(fd_, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            // A Binding Request: type 0x0001, its 12-byte transaction id
            // after the cookie (RFC 5389) or in its place (RFC 3489).
            if (n < 20 || request[0] != 0x00 || request[1] != 0x01)
                continue;
            const auto port = uint16_t(ntohs(from.sin_port) + kMappedPortOffset);
            std::vector<uint8_t> answer(request, request + 20);
            answer[0] = 0x01;
            answer[1] = 0x01;
            auto put16 = [&](uint16_t v) {
                answer.push_back(uint8_t(v >> 8));
                answer.push_back(uint8_t(v));
            };
            auto put32 = [&](uint32_t v) {
                put16(uint16_t(v >> 16));
                put16(uint16_t(v));
            };
            put16(0x0001); // MAPPED-ADDRESS
            put16(8);
            put16(0x0001);
            put16(port);
            put32(kMappedAddress);
            put16(0x0020); // XOR-MAPPED-ADDRESS
            put16(8);
            put16(0x0001);
            put16(uint16_t(port ^ 0x2112));
            put32(kMappedAddress ^ 0x2112A442u);
            const size_t body = answer.size() - 20;
            answer[2] = uint8_t(body >> 8);
            answer[3] = uint8_t(body);
            int lowest = lowestMapped_.load();
            while ((lowest == 0 || port < lowest) && !lowestMapped_.compare_exchange_weak(lowest, port)) {
            }
            if (sendto(fd_, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&from), fromLength) > 0)
                answered_.fetch_add(1);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::atomic<int> lowestMapped_{0};
    std::thread thread_;
};

// The stranger: G.722 packets of its tone from its socket (taken over, bound
// on 127.0.0.2) to the reporter's media port, at the rate it is told (0:
// none), and single packets when asked, on a thread of its own.
class ToneStranger {
public:
    ToneStranger(int fd, int port) : fd_(fd)
    {
        G722StateReset(&codec_);
        ok_ = fd_ >= 0;
        to_.sin_family = AF_INET;
        to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to_.sin_port = htons(uint16_t(port));
        if (ok_)
            thread_ = std::thread([this] { Run(); });
    }
    ~ToneStranger()
    {
        stop_.store(true);
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            close(fd_);
    }
    bool ok() const { return ok_; }
    int sent() const { return sent_.load(); }
    void SetRate(int perSecond) { perSecond_.store(perSecond); }
    void SendSingles(int count) { singles_.fetch_add(count); }

private:
    void SendOne()
    {
        // 20 ms of the tone at 16 kHz in 160 octets.
        int16_t samples[320];
        for (int16_t& s : samples) {
            s = int16_t(8000 * std::sin(2 * M_PI * kStrangerHz * double(frame_++) / 16000));
        }
        uint8_t packet[12 + 160] = {0x80, 9};
        packet[2] = uint8_t(sequence_ >> 8);
        packet[3] = uint8_t(sequence_);
        const uint32_t timestamp = uint32_t(sequence_) * 160;
        for (int i = 0; i < 4; ++i)
            packet[4 + i] = uint8_t(timestamp >> (24 - 8 * i));
        const uint8_t ssrc[] = {0x5E, 0x11, 0x22, 0x33};
        std::memcpy(packet + 8, ssrc, 4);
        G722EncodeSamples(&codec_, samples, 320, packet + 12, 160);
        ++sequence_;
        if (sendto(fd_, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_) > 0)
            sent_.fetch_add(1);
    }
    void Run()
    {
        // Paced by the clock, as a sender on the network is.
        auto next = std::chrono::steady_clock::now();
        while (!stop_.load()) {
            for (int n = singles_.exchange(0); n > 0; --n)
                SendOne();
            const int rate = perSecond_.load();
            if (rate <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                next = std::chrono::steady_clock::now();
                continue;
            }
            SendOne();
            next += std::chrono::microseconds(1000000 / rate);
            std::this_thread::sleep_until(next);
        }
    }

    G722State codec_{};
    int64_t frame_ = 0;
    uint16_t sequence_ = 0;
    int fd_ = -1;
    bool ok_ = false;
    sockaddr_in to_{};
    std::atomic<bool> stop_{false};
    std::atomic<int> perSecond_{0};
    std::atomic<int> singles_{0};
    std::atomic<int> sent_{0};
    std::thread thread_;
};

#define NAT_DRIVER_LINE(driver, pattern) \
    ASSERT_TRUE((driver).WaitForLine(pattern)) << (driver).Lines().toStdString()

TEST(DriverNatStudio, TheReturnIsTheStudiosBehindANatWhateverAStrangerSends)
{
    testsupport::NetworkNamespace network("natstudio");
    ASSERT_TRUE(network.ok()) << "network namespaces need root";
    // baresip takes a network address of a running interface besides
    // loopback to start its SIP transports.
    testsupport::NetworkNamespace lan("natlan");
    ASSERT_TRUE(lan.ok());
    std::string error;
    ASSERT_TRUE(testsupport::AddVethPair(network, "lan0", lan, "lan1", &error)) << error;
    ASSERT_TRUE(network.Ip({"addr", "add", "198.51.100.1/24", "dev", "lan0"}, &error)) << error;
    // The NAT's outside, where the studio's SDP says it receives.
    ASSERT_TRUE(network.Ip({"addr", "add", std::string(kMappedText) + "/32", "dev", "lan0"}, &error)) << error;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testaudio::PulseServer server(hosttest::kReporterDevices);
    ASSERT_TRUE(server.ok()) << server.logText();
    testaudio::PulseEnvironment environment(server);
    testaudio::SourceRecorder speaker("reporter_speaker.monitor", kRate);
    ASSERT_TRUE(hosttest::WaitFor([&] { return speaker.Running(); }, 20000));

    NatStunServer stun(testsupport::UdpSocketIn(network.Name(), "127.0.0.1", 0));
    ASSERT_GT(stun.Port(), 0);
    BaresipPeer studio(folder.filePath(QStringLiteral("baresip")).toStdString());
    BaresipOptions options;
    options.codecs = "G722/16000/1";
    options.toneHz = kStudioHz;
    options.toneRate = 16000;
    options.toneSeconds = 90; // longer than the call
    options.stunServer = "127.0.0.1:" + std::to_string(stun.Port());
    options.execPrefix = network.ExecPrefix();
    ASSERT_TRUE(studio.Start(options)) << studio.Log();
    const hosttest::SipReporterFiles files(studio.Address());
    ASSERT_TRUE(files.Written());
    const int mediaPort = files.MediaPort();
    Driver reporter(files.Phonebook(), QStringLiteral("Studio"), QString::fromStdString(network.Name()), files.Options());
    ASSERT_TRUE(reporter.Started());
    reporter.Send("connect");
    NAT_DRIVER_LINE(reporter, QStringLiteral("connect ok"));

    // The stranger blasts the media port from before the call.
    ToneStranger stranger(testsupport::UdpSocketIn(network.Name(), "127.0.0.2", 0), mediaPort);
    ASSERT_TRUE(stranger.ok());
    stranger.SetRate(1000);
    ASSERT_TRUE(hosttest::WaitFor([&] { return stranger.sent() >= 500; }, 20000));
    reporter.Send("transmit on");
    NAT_DRIVER_LINE(reporter, QStringLiteral("transmit ok"));
    ASSERT_TRUE(reporter.WaitForLine(QStringLiteral("State %1").arg(LiveLinkLive), 30000))
        << reporter.Lines().toStdString() << studio.Log();
    // The studio's media was mapped, and its SDP named the NAT's address:
    // the reporter sends there.
    ASSERT_GT(stun.Answered(), 0) << studio.Log();
    {
        const int outside = testsupport::UdpSocketIn(network.Name(), kMappedText, stun.MediaPort());
        ASSERT_GE(outside, 0);
        pollfd watch{outside, POLLIN, 0};
        EXPECT_EQ(poll(&watch, 1, 10000), 1) << "nothing came to the address the studio's SDP named";
        close(outside);
    }

    struct Phase {
        const char* name;
        int perSecond;
        int singles;
    };
    const Phase phases[] = {
        {"1,000 packets/s from before the call", 1000, 0},
        {"then one packet every 2 s", 0, 0},
        {"then three packets", 0, 3},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        stranger.SetRate(phase.perSecond);
        const size_t start = speaker.Size();
        const size_t from = start + size_t(kSettleSeconds * kRate);
        const size_t until = start + size_t(kPhaseSeconds * kRate);
        if (phase.singles > 0)
            stranger.SendSingles(phase.singles);
        for (int second = 1; second < int(kPhaseSeconds); ++second) {
            ASSERT_TRUE(hosttest::WaitFor([&] { return speaker.Size() >= start + size_t(second) * kRate; }, 30000))
                << "the speaker stopped playing";
            if (phase.perSecond == 0 && phase.singles == 0 && second % 2 == 0)
                stranger.SendSingles(1);
        }
        ASSERT_TRUE(hosttest::WaitFor([&] { return speaker.Size() >= until; }, 30000)) << "the speaker stopped playing";
        const std::vector<int32_t> played = speaker.Window(from, until - from);
        const std::vector<double> samples(played.begin(), played.end());
        const testsupport::ToneHeard studioTone = testsupport::ToneInWindows(samples, kRate, kStudioHz);
        const testsupport::ToneHeard strangerTone = testsupport::ToneInWindows(samples, kRate, kStrangerHz);
        const double sounding = 1.0 - studioTone.silent;
        const double studioHeard = sounding > 0 ? studioTone.windows / sounding : 0.0;
        std::printf("[ measure  ] %s: studio heard in %.1f %% of the windows with sound, stranger in %.1f %% "
                    "(silent %.1f %%)\n",
                    phase.name, 100 * studioHeard, 100 * strangerTone.windows, 100 * studioTone.silent);
        EXPECT_GE(studioHeard, kStudioHeard) << "missing at (s): " << studioTone.missing;
        EXPECT_LE(strangerTone.windows, kStrangerHeard);
        EXPECT_LE(studioTone.silent, 0.5) << "the return was silent at (s): " << studioTone.missing;
    }
    // Seconds of the blast went out.
    EXPECT_GT(stranger.sent(), 3000);
    reporter.Send("transmit off");
    NAT_DRIVER_LINE(reporter, QStringLiteral("transmit ok"));
}

} // namespace natstudiotest
