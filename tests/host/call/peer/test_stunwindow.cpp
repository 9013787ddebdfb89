// A station that names a STUN server registers without holding the window:
// the host's poll runs on a timer of the event loop, as the live panel's
// does, beside a probe timer that notes the longest pause between its ticks,
// while the NAT detection asks a STUN server that answers, answers slowly or
// never answers (the tests' responder on 127.0.0.1 and 127.0.0.2); kamailio
// is the registrar. The address the detection finds is the agent's all the
// same.
#include "hostfixture.h"
#include "stunresponder.h"

#include "engine/instance/livelib_internal.h"
#include "engine/signalling/rovad.h"
#include "tests/support/kamailioprovider.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace stunwindow {

constexpr uint32_t kPublicIp = 0xCB007107; // 203.0.113.7, the router's public side
const char kPublicText[] = "203.0.113.7";
constexpr int kPollMs = 100;
constexpr int kProbeMs = 10;
// No load alone holds an event loop this long, a blocking STUN wait does
// (the NAT test's rounds are 500 ms each, a mapping's wait 1 s).
constexpr qint64 kLongestPauseMs = 800;
// The detection with these servers takes at least this long (see the
// engine's NAT detection tests): long enough that a block would show.
constexpr qint64 kShortestDetectionMs = 1000;
constexpr int kDeadlineMs = 30000;

// The event loop runs with the host's poll timer and a probe timer until
// `done`; the longest pause the probe saw between two of its ticks.
qint64 RunWindowUntil(CLiveLib& host, const std::function<bool()>& done, bool* reached)
{
    QEventLoop loop;
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longest = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.restart());
        if (done())
            loop.quit();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] { host.Poll(); });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    probe.start(kProbeMs);
    poll.start(kPollMs);
    deadline.start(kDeadlineMs);
    loop.exec();
    *reached = done();
    return longest;
}

} // namespace stunwindow

TEST(StunAtRegistration, TheWindowIsNeverHeldAndTheAddressFoundIsUsed)
{
    testsupport::KamailioOptions options;
    testsupport::KamailioProvider registrar("/tmp/zuvo-stunwindow-" + std::to_string(getpid()));
    ASSERT_TRUE(registrar.Start(options)) << registrar.Log();
    for (const stuntest::DetectionServer& server : stuntest::DetectionServers(stunwindow::kPublicIp)) {
        SCOPED_TRACE(server.name);
        stuntest::Responder responder(server.config);
        ASSERT_NE(responder.port(), 0);

        CLiveLib host;
        StationProfile station =
            hosttest::Station(ProtocolSip, ("studio@127.0.0.1:" + std::to_string(registrar.Port())).c_str());
        snprintf(station.user, sizeof station.user, "%s", options.user.c_str());
        snprintf(station.password, sizeof station.password, "%s", options.password.c_str());
        snprintf(station.stunServer, sizeof station.stunServer, "127.0.0.1:%d", int(responder.port()));
        Fields(host).ipv4BindAddress = QHostAddress(QHostAddress::LocalHost);
        Fields(host).ipv4BindText = "127.0.0.1";
        host.SetNetworkOptions(hosttest::FreeTestPort(), QString(), 0, 0, 0, 0, {});
        host.NewProfile(&station);
        host.SetPollInterval(stunwindow::kPollMs);
        Fields(host).audioRunning.store(true);

        ASSERT_EQ(host.Connect(true), QString(""));
        ASSERT_NE(Fields(host).engine, nullptr);
        ASSERT_NE(Fields(host).engine->sip, nullptr);
        const Rovad* agent = Fields(host).engine->sip;
        QElapsedTimer detection;
        detection.start();
        bool reached = false;
        const qint64 longest = stunwindow::RunWindowUntil(
            host,
            [&] {
                return Fields(host).state.load() == LiveLinkReady && agent->natDetected &&
                       !RovadNatDiscoveryRunning(agent);
            },
            &reached);
        const qint64 took = detection.elapsed();
        std::printf("[ %s ] registered and NAT detected after %lld ms, the window's longest pause %lld ms\n",
                    server.name, static_cast<long long>(took), static_cast<long long>(longest));
        EXPECT_TRUE(reached) << registrar.Log();
        EXPECT_GE(took, stunwindow::kShortestDetectionMs);
        EXPECT_LT(longest, stunwindow::kLongestPauseMs);
        EXPECT_STREQ(agent->localAddress, server.mapped ? stunwindow::kPublicText : "127.0.0.1");

        Fields(host).audioRunning.store(false);
        host.Connect(false);
    }
}
