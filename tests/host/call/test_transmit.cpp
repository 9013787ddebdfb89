// A press of transmit as the call control runs it: the microphone, then the
// link with its poll; a release: the microphone, then the link. The window's
// steps in their order with what each step finds, the window's refusal and
// its "keep the link", the relay's link that outlives the press, the cue
// test's microphone alone, and the same presses without a window.
#include "hostfixture.h"

#include "host/call/transmitwindow.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// Records each step with what the host shows at that moment: the
// microphone, the link state and the poll's period (0: not polling).
class StepLog : public TransmitWindow {
public:
    void MicSwitched(bool on) override { Seen(on ? "mic on" : "mic off"); }
    void LinkConnecting() override { Seen("connecting"); }
    QString ConnectRefusal() override
    {
        Seen("refusal?");
        return refusal;
    }
    bool LinkMayEnd() override
    {
        Seen("may end?");
        return mayEnd;
    }
    void LinkEnded() override { Seen("ended"); }

    CLiveLib* host = nullptr;
    QString refusal;
    bool mayEnd = true;
    QStringList steps;

private:
    void Seen(const char* step)
    {
        ::CallControl& call = host->Call();
        steps << QStringLiteral("%1: mic %2, link %3, poll %4")
                     .arg(QLatin1String(step))
                     .arg(host->Call().Status().Transmitting() ? "on" : "off")
                     .arg(host->Call().Status().State())
                     .arg(call.PollRunning() ? call.PollPeriodMs() : 0);
    }
};

class Transmit : public ::testing::Test {
protected:
    // A host with a station of `protocol` towards a UDP peer on loopback;
    // the audio devices count as running (they are not what this looks at).
    void Make(int32_t protocol)
    {
        ASSERT_TRUE(peer.ok());
        char server[64];
        std::snprintf(server, sizeof server, "127.0.0.1:%d", int(peer.Port()));
        station = hosttest::Station(protocol, server);
        host->NewProfile(&station);
        DevicesRun();
        window.host = host.get();
        host->Call().SetWindow(&window);
    }
    // The audio devices count as running (they are not what this looks at);
    // a release stops them.
    void DevicesRun() { Fields(*host).audioRunning.store(true); }
    void TearDown() override
    {
        host->Call().SetWindow(nullptr);
        host->Call().DropLink();
        host->SetMicOn(false);
        Fields(*host).audioRunning.store(false);
    }

    hosttest::PeerSocket peer;
    std::unique_ptr<CLiveLib> host = std::make_unique<CLiveLib>();
    StationProfile station{};
    StepLog window;
};

TEST_F(Transmit, APressTurnsTheMicrophoneOnThenConnectsAndPollsAndAReleaseEndsBothInTurn)
{
    Make(ProtocolRtp);
    const TransmitAnswer on = host->Call().Transmit(true);
    EXPECT_EQ(on.mic.answer, MicAnswer::Done);
    EXPECT_TRUE(on.linkTried);
    EXPECT_EQ(on.link, QString(""));
    EXPECT_EQ(window.steps, (QStringList{"mic on: mic on, link 0, poll 0", "connecting: mic on, link 0, poll 0",
                                         "refusal?: mic on, link 0, poll 100"}));
    EXPECT_EQ(host->Call().Status().State(), LiveLinkLive) << "an RTP link knows its peer at once";
    EXPECT_TRUE(host->Call().LinkOn());
    EXPECT_EQ(Fields(*host).pollIntervalMs, 100);

    // Connected already: a second press (the microphone was turned off in
    // between by a call state, say) does not connect again.
    host->SetMicOn(false);
    DevicesRun();
    window.steps.clear();
    const TransmitAnswer again = host->Call().Transmit(true);
    EXPECT_FALSE(again.linkTried);
    EXPECT_EQ(window.steps, QStringList{"mic on: mic on, link 10, poll 100"});

    window.steps.clear();
    host->Call().Transmit(false);
    EXPECT_EQ(window.steps, (QStringList{"mic off: mic off, link 10, poll 100", "may end?: mic off, link 10, poll 100",
                                         "ended: mic off, link 0, poll 0"}));
    EXPECT_FALSE(host->Call().LinkOn());
    EXPECT_FALSE(host->EngineRuns());
}

TEST_F(Transmit, WhatTheWindowSaysStopsTheConnectOrKeepsTheLink)
{
    Make(ProtocolRtp);
    // A refusal (a PIN not given) is the connect's answer: nothing connects,
    // and the poll runs until the link is ended.
    window.refusal = QStringLiteral("Pincode incorrect");
    const TransmitAnswer refused = host->Call().Transmit(true);
    EXPECT_TRUE(refused.linkTried);
    EXPECT_EQ(refused.link, QStringLiteral("Pincode incorrect"));
    EXPECT_EQ(host->Call().Status().State(), LiveLinkIdle);
    EXPECT_TRUE(host->Call().PollRunning());
    EXPECT_TRUE(host->Call().EndLink());
    EXPECT_FALSE(host->Call().PollRunning());
    host->SetMicOn(false);
    DevicesRun();

    // A "no" at the end keeps the link and its poll; the microphone is off.
    window.refusal.clear();
    ASSERT_EQ(host->Call().Transmit(true).link, QString(""));
    window.mayEnd = false;
    window.steps.clear();
    host->Call().Transmit(false);
    EXPECT_EQ(window.steps, (QStringList{"mic off: mic off, link 10, poll 100", "may end?: mic off, link 10, poll 100"}));
    EXPECT_TRUE(host->Call().LinkOn());
    EXPECT_TRUE(host->Call().PollRunning());
    EXPECT_EQ(host->Call().Status().State(), LiveLinkLive);
}

TEST_F(Transmit, WhichPressesTouchTheLink)
{
    struct Case {
        const char* name;
        int32_t protocol;
        bool connect;      // Transmit's connect argument
        bool linkFirst;    // the link was connected before the press
        bool linkAfterOn;  // after the press
        bool linkAfterOff; // after the release
    };
    const Case cases[] = {
        {"a press connects, a release ends", ProtocolRtp, true, false, true, false},
        {"the cue test's microphone alone", ProtocolRtp, false, false, false, false},
        {"a relay station's link is the station's, not the press's", ProtocolRelay, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->Call().SetWindow(nullptr);
        host = std::make_unique<CLiveLib>();
        Make(c.protocol);
        // The relay's account; its service is not asked (the link is not up).
        host->SetRelayUser(QStringLiteral("reporter"), QStringLiteral("secret"), QString());
        if (c.linkFirst) {
            host->Call().StartPoll(::CallControl::kPollMs);
            Fields(*host).linkOn = true;
        }
        host->Call().Transmit(true, c.connect);
        EXPECT_TRUE(host->Call().Status().Transmitting());
        EXPECT_EQ(host->Call().LinkOn(), c.linkAfterOn);
        EXPECT_EQ(host->Call().PollRunning(), c.linkAfterOn);
        host->Call().Transmit(false);
        EXPECT_FALSE(host->Call().Status().Transmitting());
        EXPECT_EQ(host->Call().LinkOn(), c.linkAfterOff);
        EXPECT_EQ(host->Call().PollRunning(), c.linkAfterOff);
    }
}

TEST_F(Transmit, WithoutAWindowAPressStillConnectsAndPolls)
{
    Make(ProtocolRtp);
    host->Call().SetWindow(nullptr);
    const TransmitAnswer on = host->Call().Transmit(true);
    EXPECT_EQ(on.link, QString(""));
    EXPECT_EQ(host->Call().Status().State(), LiveLinkLive);
    EXPECT_TRUE(host->Call().PollRunning());
    host->Call().Transmit(false);
    EXPECT_EQ(host->Call().Status().State(), LiveLinkIdle);
    EXPECT_FALSE(host->Call().PollRunning());
    EXPECT_TRUE(window.steps.isEmpty());
}

} // namespace
