// Strangers on a SIP call's media port. A headless host driver calls baresip
// (the studio, a 700 Hz tone in G.722) on loopback and plays the return on a
// null sink of a private PulseAudio server. A sender of the test's own on
// another loopback address (127.0.0.2) then sends to the driver's media
// port, a few seconds each: RTP with its own SSRC, RTCP reports at 1000/s,
// malformed datagrams, and RTP whose sequence numbers jump half the number
// space back and forth. The reporter's speaker plays the studio's tone all
// along, as in the seconds before any stranger came.
#include "hostdriverprocess.h"
#include "pulseserver.h"
#include "sourcerecorder.h"
#include "studioandreporter.h"
#include "tests/support/baresippeer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using hosttest::Driver;
using testsupport::BaresipOptions;
using testsupport::BaresipPeer;

constexpr int kStudioHz = 700;
constexpr int kRate = hosttest::kToneRate;
constexpr double kPhaseSeconds = 3.0;
// The first half second of a phase is not judged: what the speaker plays
// lags the network by the link's delay and the sink's.
constexpr double kSettleSeconds = 0.5;
// What a listener hears as the studio: its tone in this part of the 10 ms
// windows that hold any sound at least.
constexpr double kCleanWindows = 0.9;
// Windows of no sound at all are the speaker's stream played late: on a
// loaded machine the reporter's playback misses its turn now and then, with
// or without a stranger (a phase alone loses up to a fifth of its windows so
// while every packet of the studio's arrives in order and is stored), and
// what the stranger sends is sound (noise), not silence. A stranger that
// stopped the studio's stream (a receiver starting again at each of its
// datagrams) leaves the speaker silent most of the time: at most this part.
constexpr double kMostSilent = 0.5;

enum StrangerKind {
    StrangerNone,
    StrangerOwnSsrc,   // G.722 packets of noise with an SSRC of its own
    StrangerRtcp,      // sender reports with a source description
    StrangerMalformed, // RTP headers longer than their datagrams
    StrangerJumps,     // its own SSRC, numbers half the space apart in turn
};

struct Phase {
    const char* name;
    StrangerKind kind;
    int perSecond;
};

// The stranger: a UDP socket on 127.0.0.2 sending `phase` to the driver's
// media port on a thread of its own until told to stop.
class Stranger {
public:
    Stranger(const Phase& phase, int port) : phase_(phase)
    {
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(0x7F000002);
        ok_ = fd_ >= 0 && bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
        to_.sin_family = AF_INET;
        to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to_.sin_port = htons(uint16_t(port));
        if (ok_ && phase.kind != StrangerNone)
            thread_ = std::thread([this] { Run(); });
    }
    ~Stranger()
    {
        stop_.store(true);
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            close(fd_);
    }
    bool ok() const { return ok_; }
    int sent() const { return sent_.load(); }

private:
    std::vector<uint8_t> Next(uint32_t n)
    {
        noise_ = noise_ * 1103515245u + 12345u;
        if (phase_.kind == StrangerRtcp) {
            std::vector<uint8_t> bytes(48, 0);
            const uint8_t report[] = {0x80, 200, 0, 6, 0x5E, 0x11, 0x22, 0x33};
            std::memcpy(bytes.data(), report, sizeof report);
            for (size_t i = 8; i < 28; ++i)
                bytes[i] = uint8_t(noise_ >> (i % 24));
            const uint8_t sdes[] = {0x81, 202, 0, 4, 0x5E, 0x11, 0x22, 0x33, 1, 6, 's', 't', 'r', 'a', 'n', 'g'};
            std::memcpy(bytes.data() + 28, sdes, sizeof sdes);
            return bytes;
        }
        std::vector<uint8_t> bytes(12 + 160);
        uint16_t sequence = uint16_t(n);
        if (phase_.kind == StrangerJumps)
            sequence = uint16_t(n / 2 + (n % 2 ? 32768 : 0));
        bytes[0] = 0x80;
        bytes[1] = 9; // G.722
        bytes[2] = uint8_t(sequence >> 8);
        bytes[3] = uint8_t(sequence);
        const uint32_t timestamp = n * 160;
        for (int i = 0; i < 4; ++i)
            bytes[size_t(4 + i)] = uint8_t(timestamp >> (24 - 8 * i));
        const uint8_t ssrc[] = {0x5E, 0x11, 0x22, 0x33};
        std::memcpy(&bytes[8], ssrc, 4);
        for (size_t i = 12; i < bytes.size(); ++i) {
            noise_ = noise_ * 1103515245u + 12345u;
            bytes[i] = uint8_t(noise_ >> 24);
        }
        if (phase_.kind == StrangerMalformed && n % 2) {
            bytes[0] = 0xA0; // more padding than the datagram holds
            bytes.back() = 0xFF;
        } else if (phase_.kind == StrangerMalformed) {
            bytes[0] = 0x90; // an extension of 0xFFFF words
            bytes[14] = bytes[15] = 0xFF;
        }
        return bytes;
    }
    void Run()
    {
        // Paced by the clock, as a sender on the network is.
        const auto every = std::chrono::microseconds(1000000 / phase_.perSecond);
        auto next = std::chrono::steady_clock::now();
        for (uint32_t n = 0; !stop_.load(); ++n) {
            const std::vector<uint8_t> bytes = Next(n);
            if (sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_) > 0)
                sent_.fetch_add(1);
            next += every;
            std::this_thread::sleep_until(next);
        }
    }

    Phase phase_;
    int fd_ = -1;
    bool ok_ = false;
    sockaddr_in to_{};
    uint32_t noise_ = 99;
    std::atomic<bool> stop_{false};
    std::atomic<int> sent_{0};
    std::thread thread_;
};

#define DRIVER_LINE(driver, pattern) \
    ASSERT_TRUE((driver).WaitForLine(pattern)) << (driver).Lines().toStdString()

TEST(DriverStrangers, TheReturnIsTheStudiosWhateverStrangersSendToTheMediaPort)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testaudio::PulseServer server(hosttest::kReporterDevices);
    ASSERT_TRUE(server.ok()) << server.logText();
    testaudio::PulseEnvironment environment(server);
    testaudio::SourceRecorder speaker("reporter_speaker.monitor", kRate);
    ASSERT_TRUE(hosttest::WaitFor([&] { return speaker.Running(); }, 20000));

    BaresipPeer studio(folder.filePath(QStringLiteral("baresip")).toStdString());
    BaresipOptions options;
    options.codecs = "G722/16000/1";
    options.toneHz = kStudioHz;
    options.toneRate = 16000;
    options.toneSeconds = 90; // longer than the call
    ASSERT_TRUE(studio.Start(options)) << studio.Log();
    const hosttest::SipReporterFiles files(studio.Address());
    ASSERT_TRUE(files.Written());
    const int mediaPort = files.MediaPort();
    Driver reporter(files.Phonebook(), QStringLiteral("Studio"), QString(), files.Options());
    ASSERT_TRUE(reporter.Started());
    reporter.Send("connect");
    DRIVER_LINE(reporter, QStringLiteral("connect ok"));
    reporter.Send("transmit on");
    DRIVER_LINE(reporter, QStringLiteral("transmit ok"));
    ASSERT_TRUE(reporter.WaitForLine(QStringLiteral("State %1").arg(LiveLinkLive), 30000))
        << reporter.Lines().toStdString() << studio.Log();
    testaudio::Tone heard;
    ASSERT_TRUE(hosttest::WaitForTone(speaker, kStudioHz, &heard))
        << heard.hz << " Hz at " << heard.rmsDb << " dB\n"
        << reporter.Lines().toStdString();

    const Phase phases[] = {
        {"no stranger", StrangerNone, 0},
        {"its own SSRC at 10 packets/s", StrangerOwnSsrc, 10},
        {"RTCP at 1000/s", StrangerRtcp, 1000},
        {"malformed datagrams at 200/s", StrangerMalformed, 200},
        {"numbers half the space apart in turn at 500/s", StrangerJumps, 500},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        Stranger stranger(phase, mediaPort);
        ASSERT_TRUE(stranger.ok());
        const size_t from = speaker.Size() + size_t(kSettleSeconds * kRate);
        const size_t until = speaker.Size() + size_t(kPhaseSeconds * kRate);
        ASSERT_TRUE(hosttest::WaitFor([&] { return speaker.Size() >= until; }, 30000))
            << "the speaker stopped playing";
        // At least a second's worth went out (a speaker catching up after a
        // hold-up plays the phase in less than its length).
        if (phase.kind != StrangerNone) {
            EXPECT_GT(stranger.sent(), phase.perSecond);
        }
        const std::vector<int32_t> played = speaker.Window(from, until - from);
        const std::vector<double> samples(played.begin(), played.end());
        const testsupport::ToneHeard tone = testsupport::ToneInWindows(samples, kRate, kStudioHz);
        const double sounding = 1.0 - tone.silent;
        const double toneOfSound = sounding > 0 ? tone.windows / sounding : 0.0;
        std::printf("[ measure  ] %s: the studio's tone in %.1f %% of the windows with sound (%.1f %% of the "
                    "power), silent %.1f %%\n",
                    phase.name, 100 * toneOfSound, 100 * tone.share, 100 * tone.silent);
        EXPECT_GE(toneOfSound, kCleanWindows) << "missing at (s): " << tone.missing;
        EXPECT_LE(tone.silent, kMostSilent) << "missing at (s): " << tone.missing;
    }
    reporter.Send("transmit off");
    DRIVER_LINE(reporter, QStringLiteral("transmit ok"));
}

} // namespace
