// A SIP flood against a headless host driver in a call, as anyone who
// reaches its SIP port can send one: OPTIONS and INVITEs at 400 a second
// from a UDP socket for 20 s while a sipp studio rings, answers and then
// hangs up. The answer and the hang-up are acted on while the flood still
// runs, the RTP towards the studio stops with the call, and the driver's
// memory grows by no more than a few megabytes.
#include "hostdriverprocess.h"
#include "sipprun.h"
#include "tests/support/sipflood.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

using hosttest::Driver;

constexpr int kFloodPerSecond = 400;
constexpr int kFloodMs = 20000;
// What the studio scenario waits: ringing before its answer (the flood is
// under way by then), and the talk after our ACK before it hangs up.
constexpr int kRingMs = 2000;
constexpr int kTalkMs = 3000;
// The driver's memory may grow by this much over the flood. Holding every
// request for the poll (and the stack's 32 s of answered ones) grew it by
// 170 MB under this flood; now it grows by about 8 MB.
constexpr long kMemoryGrowthKb = 30 * 1024;

// The resident memory of a process in kB (VmRSS), -1 when unreadable.
long ResidentKb(qint64 pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = -1;
            status >> kb;
            return kb;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

#define AWAIT_LINE(driver, pattern, timeoutMs) \
    ASSERT_TRUE((driver).WaitForLine(pattern, timeoutMs)) << (driver).Lines().toStdString()

TEST(DriverSipFlood, TheStudiosAnswerAndHangUpAreActedOnWhileTheFloodRuns)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    hosttest::PeerSocket studioAudio("127.0.0.1");
    ASSERT_TRUE(studioAudio.ok());
    const std::string scenario = siptest::ScenarioFromTemplate(
        "call_hung_up.xml.in",
        {{"ring_ms", std::to_string(kRingMs)},
         {"talk_ms", std::to_string(kTalkMs)},
         {"audio_port", std::to_string(studioAudio.Port())}},
        "host_call_hung_up.xml");
    siptest::Sipp studio;
    ASSERT_TRUE(studio.Start(scenario, siptest::FreeSipPort()));

    const QString phonebook = folder.filePath(QStringLiteral("stations.csv"));
    ASSERT_TRUE(hosttest::WritePhonebook(
        phonebook, QStringLiteral("Studio,studio@127.0.0.1:%1,,,sip,G722,100,\n\r").arg(studio.port())));
    const QString settingsFile = folder.filePath(QStringLiteral("driver.ini"));
    hosttest::WriteLoopbackSettings(settingsFile, hosttest::FreeTestPort());
    Driver driver(phonebook, QStringLiteral("Studio"), QString(),
                  QStringList{QStringLiteral("--settings"), settingsFile});
    ASSERT_TRUE(driver.Started());
    driver.Send("connect");
    AWAIT_LINE(driver, QStringLiteral("connect ok"), 20000);
    AWAIT_LINE(driver, QStringLiteral("State %1").arg(LiveLinkReady), 20000);

    const qint64 pid = driver.Pid();
    long peakKb = ResidentKb(pid);
    const long startKb = peakKb;
    ASSERT_GT(startKb, 0);
    auto sampled = [&](bool condition) {
        peakKb = std::max(peakKb, ResidentKb(pid));
        return condition;
    };

    driver.Send("transmit on");
    AWAIT_LINE(driver, QStringLiteral("transmit ok"), 20000);
    AWAIT_LINE(driver, QStringLiteral("State %1").arg(LiveLinkCalling), 20000);
    // Without an account the SIP stack listens from the call on.
    driver.Send("sipport");
    const QStringList sipPort = driver.WaitForFields(QStringLiteral("sipport [1-9][0-9]*"));
    ASSERT_EQ(sipPort.size(), 2) << driver.Lines().toStdString();
    testsupport::SipFlood flood;
    ASSERT_TRUE(flood.ok());
    flood.Start({"OPTIONS", "INVITE"}, uint16_t(sipPort[1].toInt()), kFloodPerSecond, kFloodMs);

    // The answer comes while the studio's port is flooded.
    AWAIT_LINE(driver, QStringLiteral("State %1").arg(LiveLinkLive), kFloodMs);
    EXPECT_TRUE(sampled(flood.Running())) << "went live only after the flood";
    hosttest::Received packet;
    ASSERT_TRUE(studioAudio.Receive(&packet, 10000)) << "no RTP towards the studio";

    // The studio hangs up: the call ends before the flood does.
    AWAIT_LINE(driver, QStringLiteral("State %1").arg(LiveLinkReady), kFloodMs);
    EXPECT_TRUE(sampled(flood.Running())) << "the hang-up was acted on only after the flood, "
                                          << flood.Sent() << " requests sent";
    // And the RTP with it: a second passes without a packet.
    EXPECT_TRUE(hosttest::WaitFor([&] { return sampled(!studioAudio.Receive(&packet, 1000)); }, 10000))
        << "the RTP goes on after the hang-up";

    // The memory over the whole flood.
    EXPECT_TRUE(hosttest::WaitFor([&] { return sampled(!flood.Running()); }, 2 * kFloodMs));
    flood.Stop();
    EXPECT_LT(peakKb - startKb, kMemoryGrowthKb)
        << "from " << startKb << " kB to " << peakKb << " kB over " << flood.Sent() << " requests";
    EXPECT_GT(flood.Answered(486), 0) << flood.Summary();
    EXPECT_EQ(studio.Wait(10000), 0) << studio.Log();
    driver.Send("disconnect");
    AWAIT_LINE(driver, QStringLiteral("disconnect ok"), 20000);
}

#undef AWAIT_LINE

} // namespace
