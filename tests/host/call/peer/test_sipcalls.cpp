// SIP calls through the host against sipp on loopback: the host connects,
// transmit on places the call, the live panel's 100 ms poll follows it to
// the answer (the media socket then points at the peer's SDP address) or to
// the call state of the peer's refusal, and transmit off hangs up.
#include "hostfixture.h"
#include "scriptedlink.h"
#include "sipprun.h"

#include "engine/base/codectable.h"
#include "engine/base/engineparam.h"
#include "engine/instance/livelib_internal.h"
#include "engine/signalling/rovad.h"
#include "engine/signalling/sipport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace siptest;
using hosttest::SignalLog;

namespace {

constexpr int kPollMs = 100;
// The media port call_answered.xml.in offers in its SDP.
constexpr uint16_t kScenarioMediaPort = 6000;

// Polls as the live panel does, every 100 ms, until `done` or the deadline.
bool PollUntil(CLiveLib& host, const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        host.Poll();
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(kPollMs);
    }
    return false;
}

bool Saw(const SignalLog& log, int callState)
{
    const std::vector<int> states = log.States();
    return std::find(states.begin(), states.end(), callState) != states.end();
}

// A host with a SIP station calling `destination` from loopback, without a
// registration.
struct SipHost {
    CLiveLib host;
    StationProfile station{};
    SignalLog log{host};

    explicit SipHost(const std::string& destination)
    {
        station = hosttest::Station(ProtocolSip, destination.c_str());
        station.codec = CodecG722;
        station.bitrate = 64000;
        station.user[0] = '\0'; // no account: the call goes out without a registration
        Fields(host).ipv4BindAddress = QHostAddress(QHostAddress::LocalHost);
        Fields(host).ipv4BindText = "127.0.0.1";
        host.SetNetworkOptions(hosttest::FreeTestPort(), QString(), 0, 0, 0, 0, {});
        host.NewProfile(&station);
        host.SetPollInterval(kPollMs);
        // Devices count as running: these calls carry no sound.
        Fields(host).audioRunning.store(true);
    }
    // The account the station registers with.
    void SignIn(const char* user, const char* password)
    {
        snprintf(station.user, sizeof station.user, "%s", user);
        snprintf(station.password, sizeof station.password, "%s", password);
        host.NewProfile(&station);
        // sipp as the registrar follows one scripted registration and takes
        // no keep-alive (an OPTIONS of a call of its own).
        host.SetSipIntervals(kSipKeepAliveOff, 0);
    }
    ~SipHost()
    {
        Fields(host).audioRunning.store(false);
        host.Connect(false);
    }
};

} // namespace

TEST(HostSipCalls, AnAnsweredCallGoesLiveTowardsThePeersMediaAndHangsUp)
{
    const std::string scenario = ScenarioFromTemplate(
        "call_answered.xml.in", {{"timer_required", "INVITE"}, {"expiry_required", "INVITE"}, {"timer_forbidden", "100rel"}},
        "host_call_answered.xml");
    Sipp sipp;
    ASSERT_TRUE(sipp.Start(scenario, FreeSipPort()));
    SipHost side("studio@127.0.0.1:" + std::to_string(sipp.port()));
    CLiveLib& host = side.host;

    // This studio insists on the EBU ACIP jitter attribute in the offer.
    host.StartEngine(EngineStartMake);
    Fields(host).settings.ebuAcipJitter = 1;
    ASSERT_EQ(host.Connect(true), QString(""));
    EXPECT_EQ(Fields(host).state.load(), LiveLinkReady);
    ASSERT_EQ(host.SetMicOn(true).answer, MicAnswer::Done);
    EXPECT_EQ(Fields(host).state.load(), LiveLinkCalling);
    EXPECT_TRUE(Saw(side.log, CallPlaced));

    ASSERT_TRUE(PollUntil(host, [&] { return Fields(host).state.load() == LiveLinkLive; })) << sipp.Log();
    EXPECT_TRUE(Saw(side.log, CallUp));
    const auto destinations = hosttest::Destinations(host);
    ASSERT_EQ(destinations.size(), 1u);
    ASSERT_EQ(destinations[0].size(), 1u);
    EXPECT_EQ(destinations[0][0].first, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(destinations[0][0].second, kScenarioMediaPort);

    side.log.Clear();
    EXPECT_EQ(host.SetMicOn(false).answer, MicAnswer::Done);
    EXPECT_EQ(Fields(host).state.load(), LiveLinkReady);
    EXPECT_EQ(side.log.calls.front(), (SignalLog::Call{QStringLiteral("Mic off"), CallIdle}));
    EXPECT_EQ(sipp.Wait(10000), 0) << sipp.Log();
}

TEST(HostSipCalls, ARefusedCallReportsTheCallStateOfItsStatus)
{
    struct Case {
        const char* status;
        int callState;
    };
    const Case cases[] = {
        {"486", CallCalleeBusy},
        // A 6xx comes as a global failure: 603 is reported as one.
        {"603", CallGlobalFailure},
        {"606", CallFormatRefused},
        {"480", CallCalleeOffline},
        {"404", CallCalleeUnknown},
        {"488", CallFormatRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const std::string scenario = ScenarioFromTemplate("call_failed.xml.in", {{"status", c.status}},
                                                          std::string("host_call_failed_") + c.status + ".xml");
        Sipp sipp;
        ASSERT_TRUE(sipp.Start(scenario, FreeSipPort()));
        SipHost side("studio@127.0.0.1:" + std::to_string(sipp.port()));
        ASSERT_EQ(side.host.Connect(true), QString(""));
        ASSERT_EQ(side.host.SetMicOn(true).answer, MicAnswer::Done);
        EXPECT_TRUE(PollUntil(side.host, [&] { return Saw(side.log, c.callState); })) << sipp.Log();
        for (const SignalLog::Call& call : side.log.calls) {
            if (call.state == c.callState) {
                EXPECT_EQ(call.text, QStringLiteral("studio"));
            }
        }
        EXPECT_EQ(sipp.Wait(10000), 0) << sipp.Log();
        side.host.SetMicOn(false);
    }
}

TEST(HostSipCalls, AnIncomingCallRegistersRingsIsTakenAndFollowsAReinvite)
{
    const char kPassword[] = "reporter-secret";
    Sipp registrar;
    ASSERT_TRUE(registrar.Start("registrar.xml", FreeSipPort(), "", {{"user", "reporter"}, {"password", kPassword}}));
    SipHost side("studio@127.0.0.1:" + std::to_string(registrar.port()));
    CLiveLib& host = side.host;
    side.SignIn("reporter", kPassword);

    ASSERT_EQ(host.Connect(true), QString(""));
    EXPECT_EQ(Fields(host).state.load(), LiveLinkRegistering);
    EXPECT_EQ(side.log.calls.front().state, CallRegistering);
    ASSERT_TRUE(PollUntil(host, [&] { return Fields(host).state.load() == LiveLinkReady; })) << registrar.Log();
    EXPECT_TRUE(Saw(side.log, CallConnected));

    // The studio calls the port the user agent listens on.
    ASSERT_NE(Fields(host).engine, nullptr);
    ASSERT_NE(Fields(host).engine->sip, nullptr);
    SipPort* port = Fields(host).engine->sip->port;
    const int32_t listen = port->ops->listenPort(port->impl);
    ASSERT_GT(listen, 0);
    const std::string scenario =
        ScenarioFromTemplate("uac_reinvite.xml.in", {{"reinvite_answer", "200"}}, "host_reinvite.xml");
    Sipp studio;
    ASSERT_TRUE(studio.Start(scenario, FreeSipPort(), "127.0.0.1:" + std::to_string(listen)));
    ASSERT_TRUE(PollUntil(host, [&] { return Fields(host).state.load() == LiveLinkRinging; })) << studio.Log();
    EXPECT_TRUE(Saw(side.log, CallIncoming));
    ASSERT_FALSE(side.log.notices.empty());
    EXPECT_EQ(side.log.notices.front().type, 1);

    // Transmit on takes the call; the ACK makes it live towards the offer.
    ASSERT_EQ(host.SetMicOn(true).answer, MicAnswer::Done);
    ASSERT_TRUE(PollUntil(host, [&] { return Fields(host).state.load() == LiveLinkLive; })) << studio.Log();
    auto destinationPort = [&]() -> int {
        const auto destinations = hosttest::Destinations(host);
        return destinations.size() == 1 && destinations[0].size() == 1 ? destinations[0][0].second : -1;
    };
    EXPECT_EQ(destinationPort(), 6004);
    // The new offer moves the media: the socket follows it.
    EXPECT_TRUE(PollUntil(host, [&] { return destinationPort() == 6010; })) << studio.Log();
    // The studio hangs up.
    EXPECT_TRUE(PollUntil(host, [&] { return Fields(host).state.load() == LiveLinkReady; })) << studio.Log();
    EXPECT_EQ(studio.Wait(10000), 0) << studio.Log();
    host.SetMicOn(false);
    host.Connect(false);
    EXPECT_EQ(registrar.Wait(10000), 0) << registrar.Log();
}

namespace {

// A UDP socket on loopback that stands for one of the studio's media ports:
// it counts the RTP packets that reach it by payload type, and apart the
// keep-alives (a header without payload, of a type neither side maps).
struct MediaPort {
    int fd = -1;
    uint16_t port = 0;
    std::map<int, int> packetsByType;
    int keepAlives = 0;

    MediaPort()
    {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~MediaPort()
    {
        if (fd >= 0)
            close(fd);
    }
    void Drain()
    {
        uint8_t datagram[2048];
        ssize_t n;
        while ((n = recv(fd, datagram, sizeof datagram, 0)) > 0) {
            if (n == 12 && (datagram[0] >> 6) == 2)
                ++keepAlives;
            else if (n > 12 && (datagram[0] >> 6) == 2)
                ++packetsByType[datagram[1] & 0x7F];
        }
    }
    int Total() const
    {
        int total = 0;
        for (const auto& entry : packetsByType)
            total += entry.second;
        return total;
    }
};

// The reporter talks (10 ms of tone a step) while the panel's poll follows
// the call, and the studio's media ports take what arrives, until `done`
// or the deadline.
bool TalkUntil(CLiveLib& host, const std::vector<MediaPort*>& media, const std::function<bool()>& done,
               int timeoutMs = 30000)
{
    std::vector<int32_t> block(2 * 480);
    int64_t phase = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        host.Poll();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (Fields(host).engine) {
            for (size_t i = 0; i < block.size(); i += 2, ++phase)
                block[i] = block[i + 1] = int32_t(6000.0 * std::sin(2.0 * M_PI * 1000.0 * double(phase) / 48000.0)) * 65536;
            LiveLibAudioIn(&Fields(host).engine, block.data(), 480, AudioInSend);
        }
        for (MediaPort* port : media)
            port->Drain();
        if (done())
            return true;
        QThread::msleep(10);
    }
    return false;
}

std::string Counts(const MediaPort& media)
{
    std::string text;
    for (const auto& entry : media.packetsByType)
        text += " " + std::to_string(entry.first) + ":" + std::to_string(entry.second);
    return text;
}

} // namespace

// A studio that numbers Opus otherwise than the reporter: in its answer to
// the reporter's call (Opus offered as 96, answered as 111), and in its
// offers to a reporter that answers in its own format (111 beside G.722,
// then 112 alone in a re-offer). Every packet that reaches the studio
// carries the number its SDP named at the time, and the answers name the
// studio's numbers (sipp checks them).
TEST(HostSipCalls, OpusGoesOutUnderTheNumberTheStudiosSdpNames)
{
    const auto opusStation = [](SipHost& side, uint8_t answerMode) {
        side.station.codec = CodecOpusAudio;
        side.station.channels = 2;
        side.station.bitrate = 128000;
        side.station.answerMode = answerMode;
        side.host.NewProfile(&side.station);
    };
    {
        SCOPED_TRACE("the reporter calls");
        MediaPort media;
        ASSERT_NE(media.port, 0);
        const std::string scenario = ScenarioFromTemplate(
            "call_answered_renumbered.xml.in", {{"studio_port", std::to_string(media.port)}, {"payload", "111"}},
            "host_call_answered_renumbered.xml");
        Sipp sipp;
        ASSERT_TRUE(sipp.Start(scenario, FreeSipPort()));
        SipHost side("studio@127.0.0.1:" + std::to_string(sipp.port()));
        opusStation(side, kStationAnswerSymmetric);
        ASSERT_EQ(side.host.Connect(true), QString(""));
        ASSERT_EQ(side.host.SetMicOn(true).answer, MicAnswer::Done);
        EXPECT_TRUE(TalkUntil(side.host, {&media}, [&] {
            return Fields(side.host).state.load() == LiveLinkLive && media.Total() >= 50;
        })) << sipp.Log() << Counts(media);
        side.host.SetMicOn(false);
        EXPECT_EQ(sipp.Wait(10000), 0) << sipp.Log();
        EXPECT_GT(media.Total(), 0);
        EXPECT_EQ(media.packetsByType[111], media.Total()) << Counts(media);
    }
    {
        SCOPED_TRACE("the studio calls");
        const char kPassword[] = "reporter-secret";
        Sipp registrar;
        ASSERT_TRUE(registrar.Start("registrar.xml", FreeSipPort(), "", {{"user", "reporter"}, {"password", kPassword}}));
        SipHost side("studio@127.0.0.1:" + std::to_string(registrar.port()));
        opusStation(side, kStationAnswerOwnFormat);
        side.SignIn("reporter", kPassword);
        CLiveLib& host = side.host;
        ASSERT_EQ(host.Connect(true), QString(""));
        ASSERT_TRUE(PollUntil(host, [&] { return Fields(host).state.load() == LiveLinkReady; })) << registrar.Log();
        SipPort* port = Fields(host).engine->sip->port;
        const int32_t listen = port->ops->listenPort(port->impl);
        ASSERT_GT(listen, 0);

        MediaPort media;
        ASSERT_NE(media.port, 0);
        const std::string scenario = ScenarioFromTemplate(
            "uac_offer_renumbered.xml.in",
            {{"studio_port", std::to_string(media.port)}, {"payload", "111"}, {"payload2", "112"}},
            "host_offer_renumbered.xml");
        Sipp studio;
        ASSERT_TRUE(studio.Start(scenario, FreeSipPort(), "127.0.0.1:" + std::to_string(listen)));
        ASSERT_TRUE(PollUntil(host, [&] { return Fields(host).state.load() == LiveLinkRinging; })) << studio.Log();
        ASSERT_EQ(host.SetMicOn(true).answer, MicAnswer::Done);
        bool wasLive = false;
        EXPECT_TRUE(TalkUntil(host, {&media}, [&] {
            const int32_t state = Fields(host).state.load();
            wasLive = wasLive || state == LiveLinkLive;
            return wasLive && state == LiveLinkReady;
        })) << studio.Log() << Counts(media);
        EXPECT_EQ(studio.Wait(10000), 0) << studio.Log();
        media.Drain();
        EXPECT_GT(media.packetsByType[111], 0) << Counts(media);
        EXPECT_GT(media.packetsByType[112], 0) << Counts(media);
        EXPECT_EQ(media.packetsByType[111] + media.packetsByType[112], media.Total()) << Counts(media);
        host.SetMicOn(false);
        host.Connect(false);
        EXPECT_EQ(registrar.Wait(10000), 0) << registrar.Log();
    }
}

// The studio holds the call and takes it back in another format, each time
// towards a new port: what the program sends follows the answers (nothing
// while held, PCMA once the offer holds only PCMA), the answers name only
// the offered formats with RFC 3264's directions (sipp checks them), and
// the panel hears of the hold, its end and the format change.
TEST(HostSipCalls, ReoffersAreAnsweredWithTheirFormatsAndTheMediaFollowsTheAnswers)
{
    const char kPassword[] = "reporter-secret";
    Sipp registrar;
    ASSERT_TRUE(registrar.Start("registrar.xml", FreeSipPort(), "", {{"user", "reporter"}, {"password", kPassword}}));
    SipHost side("studio@127.0.0.1:" + std::to_string(registrar.port()));
    CLiveLib& host = side.host;
    side.SignIn("reporter", kPassword);
    ASSERT_EQ(host.Connect(true), QString(""));
    ASSERT_TRUE(PollUntil(host, [&] { return Fields(host).state.load() == LiveLinkReady; })) << registrar.Log();
    SipPort* port = Fields(host).engine->sip->port;
    const int32_t listen = port->ops->listenPort(port->impl);
    ASSERT_GT(listen, 0);

    MediaPort first, hold, switched;
    ASSERT_TRUE(first.port && hold.port && switched.port);
    const std::string scenario = ScenarioFromTemplate(
        "uac_reoffers.xml.in",
        {{"port0", std::to_string(first.port)}, {"port1", std::to_string(hold.port)},
         {"port2", std::to_string(switched.port)}},
        "host_reoffers.xml");
    Sipp studio;
    ASSERT_TRUE(studio.Start(scenario, FreeSipPort(), "127.0.0.1:" + std::to_string(listen)));
    ASSERT_TRUE(PollUntil(host, [&] { return Fields(host).state.load() == LiveLinkRinging; })) << studio.Log();
    ASSERT_EQ(host.SetMicOn(true).answer, MicAnswer::Done);

    // The reporter talks all through the call: 10 ms of tone per poll,
    // coded on this thread (G.711 has no encoder thread), so every packet
    // is on its way before the next poll can move the media.
    std::vector<int32_t> block(2 * 480);
    int64_t phase = 0;
    bool wasLive = false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        host.Poll();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const int32_t state = Fields(host).state.load();
        wasLive = wasLive || state == LiveLinkLive;
        if (wasLive && state == LiveLinkReady)
            break;
        if (Fields(host).engine) {
            for (size_t i = 0; i < block.size(); i += 2, ++phase)
                block[i] = block[i + 1] = int32_t(6000.0 * std::sin(2.0 * M_PI * 1000.0 * double(phase) / 48000.0)) * 65536;
            LiveLibAudioIn(&Fields(host).engine, block.data(), 480, AudioInSend);
        }
        for (MediaPort* media : {&first, &hold, &switched})
            media->Drain();
        QThread::msleep(10);
    }
    EXPECT_EQ(studio.Wait(10000), 0) << studio.Log();
    for (MediaPort* media : {&first, &hold, &switched})
        media->Drain();

    EXPECT_GT(first.Total(), 0);
    EXPECT_EQ(first.packetsByType[0], first.Total());
    EXPECT_EQ(hold.Total(), 0) << "sent while held";
    EXPECT_GT(hold.keepAlives, 0) << "the way back not kept while held";
    EXPECT_GT(switched.Total(), 0);
    EXPECT_EQ(switched.packetsByType[8], switched.Total()) << "PCMU packets: " << switched.packetsByType[0];
    const std::vector<int> states = side.log.States();
    const auto held = std::find(states.begin(), states.end(), int(CallHeld));
    EXPECT_TRUE(held != states.end());
    EXPECT_TRUE(std::find(held, states.end(), int(CallResumed)) != states.end());
    EXPECT_TRUE(std::any_of(side.log.calls.begin(), side.log.calls.end(), [](const SignalLog::Call& call) {
        return call.state == CallFormatChanged && call.text == QStringLiteral("G711-A");
    }));
    host.SetMicOn(false);
    host.Connect(false);
    EXPECT_EQ(registrar.Wait(10000), 0) << registrar.Log();
}

// A provider that loses the registration it granted: a refresh answered 503
// without Retry-After, or not answered at all; then the provider comes back. The station line says the registration is lost and retried while
// the station keeps waiting; the registration goes again by itself, and
// once it holds a studio's call rings.
TEST(HostSipCalls, ARegistrationTheProviderLosesIsSentAgainAndCallsRingOnceItHolds)
{
    const char kPassword[] = "reporter-secret";
    for (const char* answer : {"503", "silent"}) {
        SCOPED_TRACE(answer);
        const bool silent = std::string(answer) == "silent";
        const std::string scenario = ScenarioFromTemplate("registrar_outage.xml.in", {{"refresh_answer", answer}},
                                                          std::string("host_registrar_") + answer + ".xml");
        const int port = FreeSipPort();
        auto registrar = std::make_unique<Sipp>();
        ASSERT_TRUE(registrar->Start(scenario, port));
        SipHost side("studio@127.0.0.1:" + std::to_string(port));
        CLiveLib& host = side.host;
        side.SignIn("reporter", kPassword);
        ASSERT_EQ(host.Connect(true), QString(""));
        ASSERT_TRUE(PollUntil(host, [&] { return Fields(host).state.load() == LiveLinkReady; })) << registrar->Log();

        // The refresh (within the 10 s granted) fails: at once with the 503;
        // without an answer once the stack gives up on it (32 s).
        ASSERT_TRUE(PollUntil(host, [&] { return Saw(side.log, CallRegistrationLost); }, 60000)) << registrar->Log();
        QElapsedTimer sinceBack;
        sinceBack.start();
        // The provider comes back: a registrar on its port, with digest.
        registrar.reset();
        Sipp returned;
        ASSERT_TRUE(returned.Start("registrar.xml", port, "", {{"user", "reporter"}, {"password", kPassword}}));
        sinceBack.start();
        for (const SignalLog::Call& call : side.log.calls)
            if (call.state == CallRegistrationLost)
                EXPECT_EQ(call.text, silent ? QStringLiteral("Registration lost (no answer): trying again")
                                            : QStringLiteral("Registration lost (503): trying again"));
        // Still waiting for calls: nothing ended the link or said it failed.
        EXPECT_EQ(Fields(host).state.load(), LiveLinkReady);
        for (const int ending : {int(CallServerNotFound), int(CallServerDown), int(CallCannotConnect),
                                 int(CallWrongCredentials), int(CallRegistrationKeepsFailing)})
            EXPECT_FALSE(Saw(side.log, ending)) << ending;

        ASSERT_TRUE(PollUntil(host, [&] { return Saw(side.log, CallRegistrationRegained); }, 30000))
            << returned.Log();
        EXPECT_EQ(Fields(host).state.load(), LiveLinkReady);
        ASSERT_NE(Fields(host).engine, nullptr);
        ASSERT_NE(Fields(host).engine->sip, nullptr);
        SipPort* sipPort = Fields(host).engine->sip->port;
        const int32_t listen = sipPort->ops->listenPort(sipPort->impl);
        ASSERT_GT(listen, 0);
        Sipp studio;
        ASSERT_TRUE(studio.Start("uac_declined.xml", FreeSipPort(), "127.0.0.1:" + std::to_string(listen)));
        ASSERT_TRUE(PollUntil(host, [&] { return Fields(host).state.load() == LiveLinkRinging; })) << studio.Log();
        std::printf("%s: a call rang %.1f s after the registrar was back\n", answer, sinceBack.elapsed() / 1000.0);
        host.CallDismiss();
        EXPECT_EQ(studio.Wait(10000), 0) << studio.Log();
        host.Connect(false);
        EXPECT_EQ(returned.Wait(10000), 0) << returned.Log();
    }
}

TEST(HostSipCalls, ACallToAPortNothingListensOnIsSaidAtOnce)
{
    // A port found free and left closed: the studio's machine answers the
    // INVITE with ICMP port unreachable (UDP) or refuses the connection (TCP).
    for (const int32_t transport : {int32_t(SipTransportUdp), int32_t(SipTransportTcp)}) {
        SCOPED_TRACE(transport == SipTransportTcp ? "TCP" : "UDP");
        const int type = transport == SipTransportTcp ? SOCK_STREAM : SOCK_DGRAM;
        uint16_t port = 0;
        {
            const int probe = socket(AF_INET, type, 0);
            ASSERT_GE(probe, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            socklen_t length = sizeof address;
            ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
            port = ntohs(address.sin_port);
            close(probe);
        }
        SipHost side("studio@127.0.0.1:" + std::to_string(port));
        side.host.SetNetworkOptions(hosttest::FreeTestPort(), QString(), 0, 0, 0, transport, {});
        side.host.NewProfile(&side.station);
        ASSERT_EQ(side.host.Connect(true), QString(""));
        QElapsedTimer timer;
        timer.start();
        ASSERT_EQ(side.host.SetMicOn(true).answer, MicAnswer::Done);
        // Generous for a loaded machine; the refusal comes back within
        // milliseconds, the call's own countdown would take 20 s.
        EXPECT_TRUE(PollUntil(side.host, [&] { return Saw(side.log, CallUnreachable); }, 10000));
        std::printf("the refused call was said after %lld ms\n", static_cast<long long>(timer.elapsed()));
        for (const SignalLog::Call& call : side.log.calls)
            if (call.state == CallUnreachable)
                EXPECT_EQ(call.text.toStdString(), "The call to studio@127.0.0.1:" + std::to_string(port) +
                                                       " was refused: nothing takes calls at that address and port.");
        EXPECT_FALSE(Saw(side.log, CallNoAnswer));
        side.host.SetMicOn(false);
        EXPECT_EQ(Fields(side.host).state.load(), LiveLinkReady);
    }
}
