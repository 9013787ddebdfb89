// Two hosts, each in a process of its own (one engine per process), linked
// over loopback: a reporter's host sends a tone from its device thread
// through its engine and link socket; the studio's host listens, learns the
// reporter from the first datagram, goes live and plays the tone.
#include "hostfixture.h"

#include "engine/base/receiveresult.h"
#include "engine/dsp/meters.h"
#include "tests/support/childprocess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using hosttest::TapRecorder;

const char kStudioPortVariable[] = "ZUVO_TEST_STUDIO_PORT";
using hosttest::kBlockFrames;
constexpr int kToneSeconds = 4;

std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The reporter: runs in the child process.
TEST(ReporterHost, DISABLED_SendsAToneToTheStudio)
{
    const char* studioPort = getenv(kStudioPortVariable);
    ASSERT_NE(studioPort, nullptr);
    CLiveLib host;
    StationProfile station = hosttest::Station(ProtocolRtp, "127.0.0.1");
    host.NewProfile(&station);
    host.StartEngine(0);
    ASSERT_NE(Fields(host).engine, nullptr);
    Fields(host).peerAddress = QHostAddress(QHostAddress::LocalHost);
    Fields(host).peerPort = atoi(studioPort);
    Fields(host).localPort = 0;
    ASSERT_EQ(host.OpenMediaSocket(true), QString());
    Fields(host).state.store(LiveLinkLive);
    Fields(host).transmitting.store(true);
    Fields(host).audioRunning.store(true);

    // The device thread's blocks, paced as a device delivers them.
    std::vector<int32_t> block(2 * kBlockFrames);
    int64_t frame = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < kToneSeconds * 100; ++n) {
        for (int i = 0; i < kBlockFrames; ++i, ++frame) {
            const int32_t sample = int32_t(0.5 * 2147483647.0 * std::sin(2 * M_PI * 1000.0 * double(frame) / 48000.0));
            block[2 * size_t(i)] = sample;
            block[2 * size_t(i) + 1] = sample;
        }
        ASSERT_EQ(host.DeviceSlots().AudioInputBuffer(block.data(), int(block.size() * sizeof(int32_t)), 0),
                  int(block.size() * sizeof(int32_t)));
        std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * (n + 1)));
    }
}

TEST(TwoHosts, TheStudioLearnsTheReporterAndPlaysItsTone)
{
    // Outlives the host: its datagram thread may hold the tap until the
    // host has joined it.
    TapRecorder tap;
    CLiveLib studio;
    hosttest::ScopedTap scopedTap(studio, tap);
    StationProfile station = hosttest::Station(ProtocolRtp, ":5004");
    studio.NewProfile(&station);
    studio.StartEngine(0);
    ASSERT_NE(Fields(studio).engine, nullptr);
    const uint16_t port = hosttest::ListenOn(studio, QHostAddress(QHostAddress::LocalHost));
    ASSERT_NE(port, 0);
    Fields(studio).audioRunning.store(true);
    hosttest::CallRecorder recorder(studio);

    testsupport::ChildProcess reporter;
    const std::string log = "/tmp/zuvo-reporter-" + std::to_string(getpid()) + ".log";
    const std::string reporterTest = "ReporterHost.DISABLED_SendsAToneToTheStudio";
    ASSERT_TRUE(testsupport::StartThisProgram(reporter, {}, reporterTest,
                                              {std::string(kStudioPortVariable) + "=" + std::to_string(port)}, log));

    // The studio's output device: a block every 10 ms while the tone comes.
    std::vector<int32_t> played(2 * kBlockFrames);
    int32_t loudest = kMeterSilent;
    const bool heard = hosttest::WaitFor(
        [&] {
            studio.DeviceSlots().AudioOutputBuffer(played.data(), int(played.size() * sizeof(int32_t)));
            int32_t peak[2] = {kMeterSilent, kMeterSilent};
            LiveLibGetReceiveLevels(&Fields(studio).engine, nullptr, peak);
            loudest = std::min(loudest, peak[0]);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return loudest < kMeterSilent - 20;
        },
        (kToneSeconds + 10) * 1000);
    const bool reporterPassed = reporter.Finish(30) && testsupport::ChildTestPassed(log, reporterTest);
    EXPECT_TRUE(reporterPassed) << FileText(log);
    unlink(log.c_str());
    EXPECT_TRUE(heard) << "the loudest receive meter index was " << loudest;

    EXPECT_EQ(Fields(studio).state.load(), LiveLinkLive);
    // The call's line is queued to this thread: it may still wait in the
    // event queue when the tone already shows on the meter.
    ASSERT_TRUE(hosttest::WaitFor([&] { return !recorder.calls.empty(); }));
    EXPECT_EQ(recorder.calls.at(0).first, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(recorder.calls.at(0).second, int(CallStreamAccepted));
    const auto destinations = hosttest::Destinations(studio);
    ASSERT_EQ(destinations.size(), 1u);
    EXPECT_EQ(destinations[0].size(), 1u);
    int stored = 0;
    for (const TapRecorder::Seen& seen : tap.Snapshot())
        stored += seen.result == ReceiveStored ? 1 : 0;
    EXPECT_GT(stored, 50);
}

} // namespace
