// A listening link between two hosts in two processes, both set up by
// Connect: the studio listens on a port, the reporter connects to it on
// loopback and has to step past the port the studio holds; the studio learns
// the reporter from its first datagram and goes live, answers a third sender
// with the 12-byte refusal, and when the reporter vanishes while the studio
// transmits, its LED shows no return audio and it waits again.
#include "hostfixture.h"
#include "scriptedlink.h"

#include "engine/base/receiveresult.h"
#include "tests/support/childprocess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

using hosttest::SignalLog;
using hosttest::TapRecorder;

const char kListenPortVariable[] = "ZUVO_TEST_LISTEN_PORT";
using hosttest::kBlockFrames;
constexpr int kFixedPortStep = 4;   // the fixed-address bind's step
constexpr int kReporterSeconds = 60; // the parent stops it long before

// Device blocks paced as a device delivers them, until `run` goes false.
void PacedDevice(CLiveLib& host, const std::atomic<bool>& run, int seconds)
{
    std::vector<int32_t> block(2 * kBlockFrames);
    std::vector<int32_t> played(2 * kBlockFrames);
    int64_t frame = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < seconds * 100 && run.load(); ++n) {
        for (int i = 0; i < kBlockFrames; ++i, ++frame) {
            const int32_t sample = int32_t(0.5 * 2147483647.0 * std::sin(2 * M_PI * 1000.0 * double(frame) / 48000.0));
            block[2 * size_t(i)] = sample;
            block[2 * size_t(i) + 1] = sample;
        }
        host.DeviceSlots().AudioInputBuffer(block.data(), int(block.size() * sizeof(int32_t)), 0);
        host.DeviceSlots().AudioOutputBuffer(played.data(), int(played.size() * sizeof(int32_t)));
        std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * (n + 1)));
    }
}

// The reporter: runs in the child process until the parent kills it.
TEST(ListeningReporter, DISABLED_ConnectsAndTransmits)
{
    const char* listenPort = getenv(kListenPortVariable);
    ASSERT_NE(listenPort, nullptr);
    const int port = atoi(listenPort);
    CLiveLib host;
    const QByteArray server = QStringLiteral("127.0.0.1:%1").arg(port).toUtf8();
    StationProfile station = hosttest::Station(ProtocolRtp, server.constData());
    host.NewProfile(&station);
    Fields(host).audioRunning.store(true); // the paced blocks below are its devices
    ASSERT_EQ(host.Connect(true), QString(""));
    EXPECT_EQ(Fields(host).localPort, port + kFixedPortStep) << "the studio holds the port";
    ASSERT_EQ(host.SetMicOn(true).answer, MicAnswer::Done);
    std::atomic<bool> run{true};
    PacedDevice(host, run, kReporterSeconds);
}

TEST(ListeningLink, TheStudioLearnsItsSenderRefusesAThirdAndWaitsAgain)
{
    int port = 0;
    for (int tries = 0; tries < 50 && port == 0; ++tries) {
        const int candidate = hosttest::FreeTestPort();
        if (!hosttest::HoldPorts(candidate + kFixedPortStep, 1, 1).empty())
            port = candidate;
    }
    ASSERT_NE(port, 0);
    // Outlives the host: its datagram thread may hold the tap until the
    // host has joined it.
    TapRecorder tap;
    CLiveLib studio;
    hosttest::ScopedTap scopedTap(studio, tap);
    const QByteArray server = QStringLiteral(":%1").arg(port).toUtf8();
    StationProfile station = hosttest::Station(ProtocolRtp, server.constData());
    studio.NewProfile(&station);
    studio.SetPollInterval(100);
    Fields(studio).audioRunning.store(true);
    SignalLog log(studio);
    ASSERT_EQ(studio.Connect(true), QString(""));
    ASSERT_EQ(Fields(studio).state.load(), LiveLinkWaiting);
    // The studio's devices run from the connect on.
    std::atomic<bool> run{true};
    std::thread devices([&] { PacedDevice(studio, run, kReporterSeconds); });
    struct JoinDevices {
        std::atomic<bool>& run;
        std::thread& devices;
        ~JoinDevices()
        {
            run = false;
            if (devices.joinable())
                devices.join();
        }
    } joinDevices{run, devices};

    testsupport::ChildProcess reporter;
    const std::string childLog = "/tmp/zuvo-listening-reporter-" + std::to_string(getpid()) + ".log";
    ASSERT_TRUE(testsupport::StartThisProgram(reporter, {}, "ListeningReporter.DISABLED_ConnectsAndTransmits",
                                              {std::string(kListenPortVariable) + "=" + std::to_string(port)},
                                              childLog));
    ASSERT_TRUE(hosttest::WaitFor([&] { return Fields(studio).state.load() == LiveLinkLive; }, 20000));
    ASSERT_TRUE(hosttest::WaitFor([&] { return log.calls.size() >= 2; }));
    EXPECT_EQ(log.calls[0], (SignalLog::Call{QString(""), CallConnected}));
    EXPECT_EQ(log.calls[1], (SignalLog::Call{QStringLiteral("127.0.0.1"), CallStreamAccepted}));
    const auto destinations = hosttest::Destinations(studio);
    ASSERT_EQ(destinations.size(), 1u);
    ASSERT_EQ(destinations[0].size(), 1u);
    EXPECT_EQ(destinations[0][0].second, port + kFixedPortStep) << "the reporter's port, learned";

    // The reporter's stream reaches the studio's engine.
    EXPECT_TRUE(hosttest::WaitFor([&] { return tap.Snapshot().size() > 100; }));

    // A third sender is answered with a bare RTP header.
    hosttest::PeerSocket intruder;
    hosttest::Received answer;
    bool answered = false;
    for (uint16_t sequence = 0; sequence < 250 && !answered; ++sequence) {
        intruder.SendTo(hosttest::RtpDatagram(sequence, 0x7777, 172), QHostAddress(QHostAddress::LocalHost),
                        uint16_t(port));
        answered = intruder.Receive(&answer, 20);
    }
    ASSERT_TRUE(answered);
    EXPECT_EQ(answer.bytes, (std::vector<uint8_t>{0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Fields(studio).state.load(), LiveLinkLive) << "the learned sender stays";

    // The studio transmits; the reporter vanishes without a word.
    Fields(studio).transmitting.store(true);
    reporter.Kill();
    const bool waitsAgain = hosttest::WaitFor(
        [&] {
            studio.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return Fields(studio).state.load() == LiveLinkWaiting;
        },
        20000);
    run = false;
    devices.join();
    Fields(studio).transmitting.store(false);
    EXPECT_TRUE(waitsAgain) << "link state " << Fields(studio).settings.linkState.load();
    EXPECT_NE(std::find(log.leds.begin(), log.leds.end(), int(LinkNoReturn)), log.leds.end())
        << "the LED showed no return audio while live";
    EXPECT_TRUE(hosttest::Destinations(studio)[0].empty()) << "the learned destination is forgotten";
    unlink(childLog.c_str());
    studio.Connect(false);
}

} // namespace
