// SIP calls between a headless host driver and baresip on loopback, as a
// reporter's codec meets a studio's softphone: the driver calls out and is
// answered, and (registered with sipp as the registrar) is called by baresip
// and takes the call; each time the driver's receive meter shows baresip's
// audio and baresip's recording of what it decoded holds the driver's tone.
// baresip refusing a ringing call answers 486, which shows as the callee
// busy. A decline (603) comes from a second driver that dismisses a ringing
// call: baresip hears "603 Decline" from it, and a calling driver sees the
// stack's global failure, which the live window passes over.
#include "hostdriverprocess.h"
#include "sipprun.h"
#include "tests/support/baresippeer.h"
#include "tests/support/kamailioprovider.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using hosttest::Driver;
using testsupport::BaresipOptions;
using testsupport::BaresipPeer;
using testsupport::KamailioOptions;
using testsupport::KamailioProvider;

constexpr int kDriverToneHz = 1000;  // the driver's own tone without devices
const char kAccountUser[] = "reporter";
const char kAccountPassword[] = "reporter-secret";

class DriverBaresip : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        phonebook = folder.filePath(QStringLiteral("stations.csv"));
    }
    void TearDown() override
    {
        if (HasFailure())
            folder.setAutoRemove(false); // baresip's log and recordings stay for reading
    }
    std::string PeerFolder(const char* name) const { return folder.filePath(QLatin1String(name)).toStdString(); }
    // A driver bound to loopback with its media from a port of its own.
    std::unique_ptr<Driver> StartDriver(const QString& station)
    {
        const QString settingsFile = folder.filePath(station + QStringLiteral(".ini"));
        hosttest::WriteLoopbackSettings(settingsFile, hosttest::FreeTestPort());
        // sipp as the registrar follows one scripted registration and takes
        // no keep-alive (an OPTIONS of a call of its own).
        QSettings(settingsFile, QSettings::IniFormat).setValue(QStringLiteral("network/sipKeepAlive"), kSipKeepAliveOff);
        auto driver = std::make_unique<Driver>(phonebook, station, QString(),
                                               QStringList{QStringLiteral("--settings"), settingsFile});
        EXPECT_TRUE(driver->Started());
        return driver;
    }
    // Waits until baresip's recording of what it decoded holds `seconds`
    // (16-bit mono at 48 kHz, the calls' format).
    static bool WaitForDecoded(const BaresipPeer& peer, double seconds)
    {
        return hosttest::WaitFor([&] {
            const QString path = QString::fromStdString(peer.DecodedRecording());
            return !path.isEmpty() && QFileInfo(path).size() > 44 + qint64(seconds * 48000 * 2);
        });
    }
    // The share of `hz` in what baresip decoded from the driver (after its
    // first half second), once baresip has ended and closed the file; judged
    // window by window, so a restart of baresip's jitter buffer behind a gap
    // on a loaded machine (a phase jump) takes nothing from the tone.
    static double DecodedShare(BaresipPeer& peer, int hz)
    {
        peer.Stop();
        int rate = 0;
        const std::vector<double> decoded = testsupport::ReadWavMono(peer.DecodedRecording(), &rate);
        if (rate <= 0 || decoded.size() < size_t(rate))
            return 0;
        const std::vector<double> tail(decoded.begin() + rate / 2, decoded.end());
        return testsupport::ToneInWindows(tail, rate, hz).share;
    }

    // A registrar (sipp) for a driver that takes calls: the SIP stack
    // listens once the driver has registered. The row of `station` registers
    // there with the account the registrar expects.
    bool StartRegistrar(const QString& station)
    {
        if (!registrar.Start("registrar.xml", siptest::FreeSipPort(), "",
                             {{"user", kAccountUser}, {"password", kAccountPassword}}))
            return false;
        return hosttest::WritePhonebook(phonebook, QStringLiteral("%1,studio@127.0.0.1:%2,%3,%4,sip,L16,100,\n\r")
                                                       .arg(station)
                                                       .arg(registrar.port())
                                                       .arg(QLatin1String(kAccountUser), QLatin1String(kAccountPassword)));
    }
    // Connects a driver of StartRegistrar's station; the port its SIP stack
    // listens on, or an empty text.
    static QString ConnectAndRegister(Driver& driver)
    {
        driver.Send("connect");
        if (!driver.WaitForLine(QStringLiteral("connect ok")) ||
            !driver.WaitForLine(QStringLiteral("State %1").arg(LiveLinkReady)))
            return QString();
        driver.Send("sipport");
        const QStringList fields = driver.WaitForFields(QStringLiteral("sipport [1-9][0-9]*"));
        return fields.size() == 2 ? fields[1] : QString();
    }

    QTemporaryDir folder;
    QString phonebook;
    siptest::Sipp registrar;
};

#define DRIVER_LINE(driver, pattern) \
    ASSERT_TRUE((driver).WaitForLine(pattern)) << (driver).Lines().toStdString()

// The reporter hangs up: its link is ready again and baresip closed the call.
void ReporterHangsUpOnBaresip(Driver& reporter, const BaresipPeer& peer)
{
    reporter.Send("transmit off");
    DRIVER_LINE(reporter, QStringLiteral("transmit ok"));
    DRIVER_LINE(reporter, QStringLiteral("State %1").arg(LiveLinkReady));
    EXPECT_TRUE(peer.WaitForLog("session closed", 10000)) << peer.Log();
}

TEST_F(DriverBaresip, CallsOutIsAnsweredAndBothHearTheOther)
{
    BaresipPeer peer(PeerFolder("baresip"));
    ASSERT_TRUE(peer.Start(BaresipOptions())) << peer.Log();
    ASSERT_TRUE(hosttest::WritePhonebook(
        phonebook, QStringLiteral("Studio,%1,,,sip,L16,100,\n\r").arg(QString::fromStdString(peer.Address()))));
    const std::unique_ptr<Driver> reporter = StartDriver(QStringLiteral("Studio"));
    reporter->Send("connect");
    DRIVER_LINE(*reporter, QStringLiteral("connect ok"));
    DRIVER_LINE(*reporter, QStringLiteral("State %1").arg(LiveLinkReady));
    const int placing = reporter->Mark();
    reporter->Send("transmit on");
    DRIVER_LINE(*reporter, QStringLiteral("transmit ok"));
    // The call placed shows by its event, which comes with the command's
    // answer in either order. The calling state is only what a poll finds,
    // and baresip may answer within one poll's interval.
    EXPECT_TRUE(reporter->WaitForLineSince(placing, QStringLiteral("UpdateCall %1( .*)?").arg(CallPlaced)))
        << reporter->Lines().toStdString();
    DRIVER_LINE(*reporter, QStringLiteral("UpdateCall %1 .*").arg(CallUp));
    DRIVER_LINE(*reporter, QStringLiteral("State %1").arg(LiveLinkLive));
    EXPECT_TRUE(hosttest::HearsSomething(*reporter)) << reporter->Lines().toStdString();
    EXPECT_TRUE(WaitForDecoded(peer, 2.0)) << peer.Log();

    ASSERT_NO_FATAL_FAILURE(ReporterHangsUpOnBaresip(*reporter, peer));
    EXPECT_GT(DecodedShare(peer, kDriverToneHz), 0.5) << peer.Log();
}

// The studio reached through the reporter's provider, which registers the
// reporter and challenges the call (407): the stack answers the challenge,
// and the studio's answer makes the call live with audio both ways.
TEST_F(DriverBaresip, CallsThroughAProviderThatChallengesTheCallAndBothHearTheOther)
{
    BaresipPeer peer(PeerFolder("baresip"));
    ASSERT_TRUE(peer.Start(BaresipOptions())) << peer.Log();
    KamailioProvider provider(PeerFolder("kamailio"));
    KamailioOptions options;
    options.user = kAccountUser;
    options.password = kAccountPassword;
    options.studio = peer.Address();
    ASSERT_TRUE(provider.Start(options)) << provider.Log();
    ASSERT_TRUE(hosttest::WritePhonebook(phonebook, QStringLiteral("Studio,studio@127.0.0.1:%1,%2,%3,sip,L16,100,\n\r")
                                                        .arg(provider.Port())
                                                        .arg(QLatin1String(kAccountUser), QLatin1String(kAccountPassword))));
    const std::unique_ptr<Driver> reporter = StartDriver(QStringLiteral("Studio"));
    reporter->Send("connect");
    DRIVER_LINE(*reporter, QStringLiteral("connect ok"));
    DRIVER_LINE(*reporter, QStringLiteral("State %1").arg(LiveLinkReady)) << provider.Log();
    reporter->Send("transmit on");
    DRIVER_LINE(*reporter, QStringLiteral("transmit ok"));
    DRIVER_LINE(*reporter, QStringLiteral("UpdateCall %1 .*").arg(CallUp)) << provider.Log() << peer.Log();
    DRIVER_LINE(*reporter, QStringLiteral("State %1").arg(LiveLinkLive));
    EXPECT_EQ(provider.Requests("INVITE", false), 1) << provider.Log();
    EXPECT_EQ(provider.Requests("INVITE", true), 1) << provider.Log();
    EXPECT_TRUE(hosttest::HearsSomething(*reporter)) << reporter->Lines().toStdString();
    EXPECT_TRUE(WaitForDecoded(peer, 2.0)) << peer.Log();

    ASSERT_NO_FATAL_FAILURE(ReporterHangsUpOnBaresip(*reporter, peer));
    const double share = DecodedShare(peer, kDriverToneHz);
    std::printf("the reporter's tone in what the studio decoded: share %.4f\n", share);
    EXPECT_GT(share, 0.5) << peer.Log();
    if (HasFailure())
        provider.Keep();
}

// A registrar that answers wrong credentials with a fresh challenge, as
// most do (401, or 407): the reporter is told the user name or password is
// wrong, not that the server is unknown.
TEST_F(DriverBaresip, AWrongPasswordIsSaidAsSuch)
{
    for (const int challenge : {401, 407}) {
        SCOPED_TRACE(challenge);
        KamailioProvider provider(PeerFolder(challenge == 401 ? "kamailio401" : "kamailio407"));
        KamailioOptions options;
        options.user = kAccountUser;
        options.password = kAccountPassword;
        options.registerChallenge = challenge;
        options.studio = "studio@127.0.0.1:9"; // never called
        ASSERT_TRUE(provider.Start(options)) << provider.Log();
        ASSERT_TRUE(hosttest::WritePhonebook(phonebook, QStringLiteral("Studio,studio@127.0.0.1:%1,%2,not-%3,sip,L16,100,\n\r")
                                                            .arg(provider.Port())
                                                            .arg(QLatin1String(kAccountUser), QLatin1String(kAccountPassword))));
        const std::unique_ptr<Driver> reporter = StartDriver(QStringLiteral("Studio"));
        const int connecting = reporter->Mark();
        reporter->Send("connect");
        DRIVER_LINE(*reporter, QStringLiteral("UpdateCall %1( .*)?").arg(CallWrongCredentials)) << provider.Log();
        const QStringList lines = reporter->Lines().split(QLatin1Char('\n'));
        qint64 sentAt = -1;
        qint64 saidAt = -1;
        for (int i = connecting; i < lines.size(); ++i) {
            const QStringList fields = lines[i].split(QLatin1Char(' '));
            if (fields.size() >= 3 && fields[1] == QLatin1String("UpdateCall") && fields[2].toInt() == CallRegistering && sentAt < 0)
                sentAt = fields[0].toLongLong();
            if (fields.size() >= 3 && fields[1] == QLatin1String("UpdateCall") && fields[2].toInt() == CallWrongCredentials)
                saidAt = fields[0].toLongLong();
        }
        std::printf("wrong password said %lld ms after the registration went out\n", static_cast<long long>(saidAt - sentAt));
        EXPECT_FALSE(reporter->Lines().contains(QStringLiteral(" UpdateCall %1 ").arg(CallServerNotFound)))
            << reporter->Lines().toStdString();
        EXPECT_EQ(provider.Requests("REGISTER", true), 1) << provider.Log();
        reporter->Send("disconnect");
        DRIVER_LINE(*reporter, QStringLiteral("disconnect .*"));
        if (HasFailure())
            provider.Keep();
    }
}

TEST_F(DriverBaresip, AnIncomingCallRingsIsTakenAndEndsWhenTheCallerHangsUp)
{
    ASSERT_TRUE(StartRegistrar(QStringLiteral("Reporter"))) << registrar.Log();
    const std::unique_ptr<Driver> reporter = StartDriver(QStringLiteral("Reporter"));
    const QString port = ConnectAndRegister(*reporter);
    ASSERT_FALSE(port.isEmpty()) << reporter->Lines().toStdString() << registrar.Log();

    BaresipPeer peer(PeerFolder("baresip"));
    BaresipOptions options;
    options.dial = "sip:reporter@127.0.0.1:" + port.toStdString();
    ASSERT_TRUE(peer.Start(options)) << peer.Log();
    DRIVER_LINE(*reporter, QStringLiteral("UpdateCall %1 .*").arg(CallIncoming));
    DRIVER_LINE(*reporter, QStringLiteral("State %1").arg(LiveLinkRinging));
    reporter->Send("transmit on");
    DRIVER_LINE(*reporter, QStringLiteral("transmit ok"));
    DRIVER_LINE(*reporter, QStringLiteral("State %1").arg(LiveLinkLive));
    EXPECT_TRUE(hosttest::HearsSomething(*reporter)) << reporter->Lines().toStdString();
    EXPECT_TRUE(WaitForDecoded(peer, 2.0)) << peer.Log();

    // The studio hangs up: the reporter is ready for the next call.
    ASSERT_TRUE(peer.Command("hangup")) << peer.Log();
    DRIVER_LINE(*reporter, QStringLiteral("State %1").arg(LiveLinkReady));
    EXPECT_GT(DecodedShare(peer, kDriverToneHz), 0.5) << peer.Log();
    reporter->Send("disconnect");
    DRIVER_LINE(*reporter, QStringLiteral("disconnect ok"));
    EXPECT_EQ(registrar.Wait(10000), 0) << registrar.Log();
}

TEST_F(DriverBaresip, BaresipRefusingARingingCallShowsTheCalleeBusy)
{
    BaresipPeer peer(PeerFolder("baresip"));
    BaresipOptions options;
    options.answersByItself = false;
    ASSERT_TRUE(peer.Start(options)) << peer.Log();
    ASSERT_TRUE(hosttest::WritePhonebook(
        phonebook, QStringLiteral("Studio,%1,,,sip,L16,100,\n\r").arg(QString::fromStdString(peer.Address()))));
    const std::unique_ptr<Driver> reporter = StartDriver(QStringLiteral("Studio"));
    reporter->Send("connect");
    DRIVER_LINE(*reporter, QStringLiteral("connect ok"));
    reporter->Send("transmit on");
    DRIVER_LINE(*reporter, QStringLiteral("transmit ok"));
    ASSERT_TRUE(peer.WaitForLog("Incoming call", 10000)) << peer.Log();
    ASSERT_TRUE(peer.Command("hangup")) << peer.Log();
    EXPECT_TRUE(peer.WaitForLog("486", 10000)) << peer.Log();
    DRIVER_LINE(*reporter, QStringLiteral("UpdateCall %1 .*").arg(CallCalleeBusy));
    reporter->Send("transmit off");
    DRIVER_LINE(*reporter, QStringLiteral("transmit .*"));
}

TEST_F(DriverBaresip, ADismissedCallIsDeclinedAndTheCallerSeesAGlobalFailure)
{
    // The callee driver listens; baresip calls it first, then the caller
    // driver does. Each time the callee dismisses the ringing call.
    ASSERT_TRUE(StartRegistrar(QStringLiteral("Callee"))) << registrar.Log();
    const std::unique_ptr<Driver> callee = StartDriver(QStringLiteral("Callee"));
    const QString port = ConnectAndRegister(*callee);
    ASSERT_FALSE(port.isEmpty()) << callee->Lines().toStdString() << registrar.Log();
    const QString calleeAddress = QStringLiteral("callee@127.0.0.1:%1").arg(port);

    {
        BaresipPeer peer(PeerFolder("baresip"));
        BaresipOptions options;
        options.dial = "sip:" + calleeAddress.toStdString();
        ASSERT_TRUE(peer.Start(options)) << peer.Log();
        DRIVER_LINE(*callee, QStringLiteral("State %1").arg(LiveLinkRinging));
        callee->Send("dismiss");
        DRIVER_LINE(*callee, QStringLiteral("State %1").arg(LiveLinkReady));
        EXPECT_TRUE(peer.WaitForLog("603 Decline", 10000)) << peer.Log();
    }

    ASSERT_TRUE(hosttest::WritePhonebook(phonebook, QStringLiteral("Caller,%1,,,sip,L16,100,\n\r").arg(calleeAddress)));
    const std::unique_ptr<Driver> caller = StartDriver(QStringLiteral("Caller"));
    caller->Send("connect");
    DRIVER_LINE(*caller, QStringLiteral("connect ok"));
    caller->Send("transmit on");
    DRIVER_LINE(*caller, QStringLiteral("transmit ok"));
    DRIVER_LINE(*callee, QStringLiteral("State %1").arg(LiveLinkRinging));
    callee->Send("dismiss");
    // The stack reports a 603 as a global failure: the caller's call state
    // is the global failure's, not the callee's decline ...
    DRIVER_LINE(*caller, QStringLiteral("UpdateCall %1 .*").arg(CallGlobalFailure));
    EXPECT_FALSE(caller->Lines().contains(QStringLiteral(" UpdateCall %1 ").arg(CallCalleeDeclined)))
        << caller->Lines().toStdString();
    // ... which the live window passes over: the call still counts as
    // under way and repeats its calling state (until the call countdown
    // ends it as unanswered, or transmit goes off).
    DRIVER_LINE(*caller, QStringLiteral("UpdateCall %1 .*").arg(CallCalling));
    caller->Send("transmit off");
    DRIVER_LINE(*caller, QStringLiteral("transmit .*"));
}

} // namespace
