// The user agent on the real stack against sipp on 127.0.0.1: registration
// with digest, calls both ways, failures, hang-ups by either side, a
// challenged BYE, OPTIONS and presence. Every sipp run is one short scenario
// started and stopped here.
#include "sipprun.h"

#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/base/trace.h"
#include "engine/signalling/presence.h"
#include "engine/signalling/rovad.h"
#include "engine/signalling/sipconnectionguard.h"
#include "tests/engine/signalling/sip/reporteragentsettings.h"
#include "tests/support/junkconnections.h"
#include "tests/support/sipflood.h"
#include "tests/support/tracecapture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace siptest;
using testsupport::JunkSender;
using testsupport::JunkShape;
using testsupport::OpenDescriptors;
using testsupport::WaitForDescriptors;

namespace {

const char kPassword[] = "s3cret:Pa55";

struct Agent {
    EngineSettings settings;
    char ascText[kAscTextSize] = "";
    std::string server;
    Rovad* rovad = nullptr;
    std::vector<int32_t> seen;   // every code polled

    Agent(const std::string& destination, const char* user = "")
        : server(destination)
    {
        siptest::ReporterAgentSettings(&settings, ascText, server.c_str(), user, kPassword);
        settings.displayName = "Reporter";
        settings.userAgent = "ZUVO LIVE SE test";
        settings.ebuAcipJitter = 1;
        settings.jitterMs = 80;
        rovad = RovadCreate(&settings);
        // sipp as the registrar follows one scripted registration and takes
        // no keep-alive (an OPTIONS of a call of its own); keep-alives meet
        // real providers in the provider tests.
        if (rovad)
            RovadSetParam(rovad, ParamSipKeepAliveSeconds, kSipKeepAliveOff);
    }
    ~Agent()
    {
        if (rovad && rovad->initialised)
            RovadConnectOff(rovad);
        RovadDestroy(rovad);
    }
    // Polls every 10 ms until `done` holds for the event just polled (or
    // for none: kSipNoEvent); whether it did in time.
    template <typename Done>
    bool PollUntil(Done done, int timeoutMs = 5000)
    {
        const int64_t end = MonotonicMs() + timeoutMs;
        while (MonotonicMs() < end) {
            const char* peer = nullptr;
            const int32_t code = RovadPoll(rovad, &peer);
            if (code != kSipNoEvent)
                seen.push_back(code);
            if (done(code))
                return true;
            if (code == kSipNoEvent)
                SleepMs(10);
        }
        return false;
    }
    // Polls until an event of the type comes: its code, or -1.
    int32_t WaitFor(int32_t type, int timeoutMs = 5000)
    {
        int32_t found = -1;
        PollUntil(
            [&](int32_t code) {
                if (code == kSipNoEvent || SipEventTypeOf(code) != type)
                    return false;
                found = code;
                return true;
            },
            timeoutMs);
        return found;
    }
    bool Seen(int32_t type) const
    {
        for (int32_t c : seen)
            if (SipEventTypeOf(c) == type)
                return true;
        return false;
    }
    int32_t ListenPort() const { return rovad->port->ops->listenPort(rovad->port->impl); }
};

int32_t Code(int32_t type, int32_t status)
{
    return int32_t((uint32_t(type) & 0xFFFFu) | (uint32_t(status) << 16));
}

std::string Destination(const Sipp& sipp)
{
    return "studio@127.0.0.1:" + std::to_string(sipp.port());
}

} // namespace

TEST(SipPeer, RegistersWithDigestAndUnregisters)
{
    const std::string trace = "sip_register_trace.txt";
    unlink(trace.c_str());
    SetTraceFile(trace.c_str());
    SetTraceLevel(3);
    Sipp sipp;
    ASSERT_TRUE(sipp.Start("registrar.xml", FreeSipPort(), "", {{"user", "alice"}, {"password", kPassword}}));
    {
        Agent agent(Destination(sipp), "alice");
        ASSERT_EQ(RovadRegister(agent.rovad), 0);
        EXPECT_EQ(agent.WaitFor(SipRegistrationSuccess), Code(SipRegistrationSuccess, 200));
        EXPECT_EQ(agent.rovad->registrationState, Registered);
        // The challenge itself reaches the host as a failure with its status.
        EXPECT_EQ(agent.seen.front(), Code(SipRegistrationFailure, 401));
        EXPECT_EQ(RovadConnectOff(agent.rovad), 0);
    }
    EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
    SetTraceLevel(0);
    SetTraceFile(nullptr);
    std::ifstream file(trace);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("Registered Ok"), std::string::npos);
    EXPECT_EQ(text.str().find(kPassword), std::string::npos);
    unlink(trace.c_str());
}

// A challenge to the credentials that only renews the nonce (stale, written
// as a token or quoted, in any case) is answered again: the registration
// goes through instead of being taken as refused credentials.
TEST(SipPeer, StaleChallengeToTheCredentialsIsAnsweredAgain)
{
    for (const char* stale : {"true", "TRUE", "\"true\"", "\"True\""}) {
        SCOPED_TRACE(stale);
        const std::string scenario =
            ScenarioFromTemplate("registrar_stale.xml.in", {{"stale", stale}}, "registrar_stale.xml");
        Sipp sipp;
        ASSERT_TRUE(sipp.Start(scenario, FreeSipPort(), "", {{"user", "alice"}, {"password", kPassword}}));
        {
            Agent agent(Destination(sipp), "alice");
            ASSERT_EQ(RovadRegister(agent.rovad), 0);
            EXPECT_EQ(agent.WaitFor(SipRegistrationSuccess), Code(SipRegistrationSuccess, 200));
            EXPECT_EQ(agent.rovad->registrationState, Registered);
            EXPECT_EQ(RovadConnectOff(agent.rovad), 0);
        }
        EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
    }
}

TEST(SipPeer, OutgoingCallAnsweredWithAnEbuAcipSdp)
{
    // "Supported: timer" always (a peer may ask this side to refresh); a
    // Session-Expires only with a session expiry of its own.
    struct Case {
        int32_t sessionExpires;
        int32_t transport;   // RovadSetParam value: 0 UDP, 1 TCP
        std::map<std::string, std::string> keys;
    } cases[] = {
        {0, 0, {{"timer_required", "Supported: timer\\r\\n"}, {"expiry_required", "INVITE"}, {"timer_forbidden", "Session-Expires|Require:"}}},
        {600, 0, {{"timer_required", "Supported: timer\\r\\n"}, {"expiry_required", "Session-Expires: 600"},
                  {"timer_forbidden", "100rel"}}},
        {0, 1, {{"timer_required", "Supported: timer\\r\\n"}, {"expiry_required", "SIP/2.0/TCP"}, {"timer_forbidden", "Session-Expires"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sessionExpires + c.transport);
        Sipp sipp;
        const std::string scenario = ScenarioFromTemplate(
            "call_answered.xml.in", c.keys,
            "call_answered_" + std::to_string(c.sessionExpires) + "_" + std::to_string(c.transport) + ".xml");
        ASSERT_TRUE(sipp.Start(scenario, FreeSipPort(), "", {}, 1, c.transport == 1 ? "t1" : "u1"));
        Agent agent(Destination(sipp));
        RovadSetParam(agent.rovad, ParamSipSessionExpires, c.sessionExpires);
        RovadSetParam(agent.rovad, ParamSipTransport, c.transport);
        ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
        EXPECT_EQ(agent.WaitFor(SipCallAnswered), Code(SipCallAnswered, 200));
        EXPECT_TRUE(agent.Seen(SipCallRinging));
        EXPECT_STREQ(agent.rovad->mediaAddress, "127.0.0.1");
        EXPECT_EQ(agent.rovad->remoteRtpPort, 6000);
        EXPECT_STREQ(agent.rovad->peerText, Destination(sipp).insert(0, "sip:").c_str());
        RovadHangUp(agent.rovad);
        EXPECT_EQ(agent.rovad->inCall, 0);
        EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
    }
}

TEST(SipPeer, OutgoingCallOverIpv6)
{
    const std::string scenario = ScenarioFromTemplate(
        "call_answered.xml.in", {{"timer_required", "INVITE"}, {"expiry_required", "c=IN IP6 ::1"}, {"timer_forbidden", "IN IP4"}},
        "call_answered_ipv6.xml");
    Sipp sipp;
    ASSERT_TRUE(sipp.Start(scenario, FreeSipPort(), "", {}, 1, "u1", "::1"));
    Agent agent("studio@[::1]:" + std::to_string(sipp.port()));
    agent.settings.bindAddress = "::1";
    RovadDestroy(agent.rovad);
    agent.rovad = RovadCreate(&agent.settings);
    RovadSetParam(agent.rovad, ParamSipIpv6, 1);
    EXPECT_EQ(agent.rovad->addressFamily, kFamilyIpv6);
    ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
    EXPECT_EQ(agent.WaitFor(SipCallAnswered), Code(SipCallAnswered, 200));
    EXPECT_STREQ(agent.rovad->mediaAddress, "::1");
    EXPECT_EQ(agent.rovad->remoteRtpPort, 6000);
    RovadHangUp(agent.rovad);
    EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
}

TEST(SipPeer, RegistrarThatNeverAnswersIsReportedWithoutStatus)
{
    // Nothing listens on the port: the stack gives up without a response.
    Agent agent("studio@127.0.0.1:" + std::to_string(FreeSipPort()), "alice");
    ASSERT_EQ(RovadRegister(agent.rovad), 0);
    EXPECT_EQ(agent.WaitFor(SipRegistrationFailure, 10000), Code(SipRegistrationFailure, 0xFFFF));
}

TEST(SipPeer, OutgoingCallRefusedReportsTheStatus)
{
    struct Case {
        const char* status;
        int32_t code;
    } cases[] = {
        {"486", Code(SipCallRequestFailure, 486)},
        {"404", Code(SipCallRequestFailure, 404)},
        {"603", Code(SipCallGlobalFailure, 603)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const std::string scenario = ScenarioFromTemplate("call_failed.xml.in", {{"status", c.status}},
                                                          std::string("call_failed_") + c.status + ".xml");
        Sipp sipp;
        ASSERT_TRUE(sipp.Start(scenario, FreeSipPort()));
        Agent agent(Destination(sipp));
        ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
        EXPECT_EQ(agent.WaitFor(c.code & 0xFFFF), c.code);
        EXPECT_EQ(agent.rovad->inCall, 0);
        EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
    }
}

TEST(SipPeer, HangingUpWhileRingingCancelsTheCall)
{
    Sipp sipp;
    ASSERT_TRUE(sipp.Start("call_cancelled.xml", FreeSipPort()));
    Agent agent(Destination(sipp));
    ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
    ASSERT_EQ(agent.WaitFor(SipCallRinging), Code(SipCallRinging, 180));
    testsupport::TraceCapture trace(1);
    ASSERT_TRUE(trace.ok());
    RovadHangUp(agent.rovad);
    // It ends with the call (the answer to the CANCEL, or the call's release),
    // not after the whole wait.
    const std::string log = trace.Finish();
    EXPECT_TRUE(log.find("EXOSIP_BYE_ANSWERED") != std::string::npos ||
                log.find("event:" + std::to_string(SipCallReleased) + "\n") != std::string::npos)
        << log;
    EXPECT_EQ(agent.rovad->inCall, 0);
    EXPECT_EQ(agent.rovad->callId, -1);
    EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
}

TEST(SipPeer, ChallengedByeIsAnsweredWithTheAccountsCredentials)
{
    Sipp sipp;
    ASSERT_TRUE(sipp.Start("call_bye_auth.xml", FreeSipPort(), "", {{"user", "alice"}, {"password", kPassword}}, 2));
    Agent agent(Destination(sipp), "alice");
    ASSERT_EQ(RovadRegister(agent.rovad), 0);
    ASSERT_EQ(agent.WaitFor(SipRegistrationSuccess), Code(SipRegistrationSuccess, 200));
    ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
    ASSERT_EQ(agent.WaitFor(SipCallAnswered), Code(SipCallAnswered, 200));
    EXPECT_EQ(agent.rovad->remoteRtpPort, 6002);
    RovadHangUp(agent.rovad);
    EXPECT_EQ(RovadConnectOff(agent.rovad), 0);
    EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
}

// A re-offer of an answered call's media port that the studio refuses (here
// with a challenge we have no account to answer) fails alone: the media is
// back on the port the studio knows, the own body says so, and the call
// stays up until the studio ends it.
TEST(SipPeer, ARefusedReofferPutsTheMediaBackAndLeavesTheCallUp)
{
    Sipp sipp;
    ASSERT_TRUE(sipp.Start("call_reoffer_challenged.xml", FreeSipPort()));
    Agent agent(Destination(sipp));
    ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
    ASSERT_EQ(agent.WaitFor(SipCallAnswered), Code(SipCallAnswered, 200));
    const std::string ownPort = "m=audio " + std::to_string(agent.rovad->rtpPort) + " ";
    ASSERT_NE(std::strstr(agent.rovad->sdp, ownPort.c_str()), nullptr) << agent.rovad->sdp;
    // As if the NAT detection had found a NAT in front: a re-offer may go.
    agent.rovad->natInFront = 1;
    const std::string movedPort = "m=audio " + std::to_string(agent.rovad->rtpPort + 2) + " ";
    ASSERT_EQ(RovadReofferMedia(agent.rovad, agent.rovad->rtpPort + 2), 0);
    EXPECT_NE(std::strstr(agent.rovad->sdp, movedPort.c_str()), nullptr) << agent.rovad->sdp;
    EXPECT_TRUE(agent.PollUntil([&](int32_t) { return agent.rovad->reofferRefused != 0; }));
    EXPECT_TRUE(RovadTakeReofferRefused(agent.rovad));
    EXPECT_FALSE(RovadTakeReofferRefused(agent.rovad)) << "said once";
    EXPECT_NE(std::strstr(agent.rovad->sdp, ownPort.c_str()), nullptr) << agent.rovad->sdp;
    EXPECT_EQ(agent.rovad->inCall, 1);
    EXPECT_EQ(agent.WaitFor(SipCallClosed) & 0xFFFF, SipCallClosed);
    EXPECT_FALSE(agent.Seen(SipCallReleased));
    EXPECT_EQ(agent.rovad->inCall, 0);
    EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
}

TEST(SipPeer, IncomingCallAnsweredThenClosedByThePeer)
{
    // The destination names no port: the Contact must still carry the one we listen on.
    Agent agent("studio@127.0.0.1");
    ASSERT_EQ(RovadRegister(agent.rovad), 0);
    const int32_t listen = agent.ListenPort();
    ASSERT_GT(listen, 0);
    Sipp sipp;
    ASSERT_TRUE(sipp.Start("uac_call.xml", FreeSipPort(), "127.0.0.1:" + std::to_string(listen)));
    ASSERT_EQ(agent.WaitFor(SipCallInvite) & 0xFFFF, SipCallInvite);
    // The name the caller gives, and beside it where the call really came from.
    EXPECT_STREQ(agent.rovad->peerText, "\"Studio 1\" (127.0.0.1)");
    const char* address = nullptr;
    EXPECT_EQ(RovadAnswerCall(agent.rovad, &address), 6004);
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_EQ(agent.WaitFor(SipCallAck) & 0xFFFF, SipCallAck);
    EXPECT_EQ(agent.rovad->inCall, 1);
    EXPECT_EQ(agent.WaitFor(SipCallClosed) & 0xFFFF, SipCallClosed);
    EXPECT_EQ(agent.rovad->inCall, 0);
    EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
    // The peer's BYE could only reach us through that Contact.
    const std::string log = sipp.Log();
    const size_t contact = log.find("\nContact: <sip:reporter@127.0.0.1:" + std::to_string(listen) + ">");
    EXPECT_NE(contact, std::string::npos) << log;
}

TEST(SipPeer, ReinviteAnsweredOrDeclinedAsConfigured)
{
    for (int32_t accept : {1, 0}) {
        SCOPED_TRACE(accept);
        Agent agent("studio@127.0.0.1");
        RovadSetParam(agent.rovad, ParamSipAcceptReinvite, accept);
        ASSERT_EQ(RovadRegister(agent.rovad), 0);
        const std::string scenario = ScenarioFromTemplate(
            "uac_reinvite.xml.in", {{"reinvite_answer", accept ? "200" : "603"}},
            std::string("uac_reinvite_") + (accept ? "200" : "603") + ".xml");
        Sipp sipp;
        ASSERT_TRUE(sipp.Start(scenario, FreeSipPort(), "127.0.0.1:" + std::to_string(agent.ListenPort())));
        ASSERT_EQ(agent.WaitFor(SipCallInvite) & 0xFFFF, SipCallInvite);
        ASSERT_EQ(RovadAnswerCall(agent.rovad, nullptr), 6004);
        ASSERT_EQ(agent.WaitFor(SipCallAck) & 0xFFFF, SipCallAck);
        if (accept) {
            EXPECT_EQ(agent.WaitFor(SipCallReinvite) & 0xFFFF, SipCallReinvite);
            EXPECT_EQ(agent.rovad->remoteRtpPort, 6010);
        }
        EXPECT_EQ(agent.WaitFor(SipCallClosed) & 0xFFFF, SipCallClosed);
        EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
        if (!accept) {
            EXPECT_EQ(agent.rovad->remoteRtpPort, 6004);
        }
    }
}

TEST(SipPeer, IncomingCallDeclined)
{
    Agent agent("studio@127.0.0.1");
    ASSERT_EQ(RovadRegister(agent.rovad), 0);
    Sipp sipp;
    ASSERT_TRUE(sipp.Start("uac_declined.xml", FreeSipPort(), "127.0.0.1:" + std::to_string(agent.ListenPort())));
    ASSERT_EQ(agent.WaitFor(SipCallInvite) & 0xFFFF, SipCallInvite);
    RovadDeclineCall(agent.rovad);
    EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
}

TEST(SipPeer, IncomingCallCancelledByThePeerWhileItRings)
{
    Agent agent("studio@127.0.0.1");
    ASSERT_EQ(RovadRegister(agent.rovad), 0);
    Sipp sipp;
    ASSERT_TRUE(sipp.Start("uac_cancelled.xml", FreeSipPort(), "127.0.0.1:" + std::to_string(agent.ListenPort())));
    ASSERT_EQ(agent.WaitFor(SipCallInvite) & 0xFFFF, SipCallInvite);
    EXPECT_EQ(agent.WaitFor(SipCallCancelled) & 0xFFFF, SipCallCancelled);
    EXPECT_EQ(agent.rovad->inCall, 0);
    EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
}

// What anyone who reaches the SIP port sends, which the stack answers by
// itself (or the port, for a new call while one is under way), reaches the
// poll as nothing at all: only the SUBSCRIBE sent after each burst, which
// the host must answer, comes out of the port, with the events of the own
// call under way.
TEST(SipPeer, RequestsTheStackAnswersByItselfMakeNoEvent)
{
    struct Case {
        const char* method;
        const char* headers;
        const char* body;
        int status;
    };
    const Case cases[] = {
        {"OPTIONS", "", "", 200},
        {"MESSAGE", "Content-Type: text/plain\r\n", "studio here", 200},
        {"INFO", "", "", 200},
        {"NOTAMETHOD", "", "", 501},
        {"INVITE", "", "", 486},
    };
    constexpr int kBurst = 20;
    Sipp studio;
    ASSERT_TRUE(studio.Start("call_cancelled.xml", FreeSipPort()));
    Agent agent(Destination(studio));
    ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
    SipPort* port = agent.rovad->port;
    const int32_t call = agent.rovad->callId;
    // Takes the port's events (as the host's poll does) until `done`; those
    // of other than the own call go to `others`, the last one to `last`.
    std::vector<int32_t> others;
    SipEvent last;
    auto takeUntil = [&](const std::function<bool()>& done) {
        const int64_t end = MonotonicMs() + 10000;
        while (MonotonicMs() < end) {
            SipEventClear(&last);
            if (port->ops->waitEvent(port->impl, 50, &last) && last.callId != call)
                others.push_back(last.type);
            if (done())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(takeUntil([&] { return last.type == SipCallRinging; })) << studio.Log();

    testsupport::SipFlood flood;
    ASSERT_TRUE(flood.ok());
    const uint16_t target = uint16_t(agent.ListenPort());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const int before = flood.Answered(c.status);
        for (int i = 0; i < kBurst; ++i)
            flood.Send(c.method, target, c.headers, c.body);
        EXPECT_TRUE(takeUntil([&] { return flood.Answered(c.status) >= before + kBurst; })) << flood.Summary();
        flood.Send("SUBSCRIBE", target, "Event: presence\r\nExpires: 60\r\n");
        ASSERT_TRUE(takeUntil([&] { return last.type == SipInSubscriptionNew; }));
        port->ops->answerSubscribe(port->impl, last.transactionId, 403);
        others.pop_back();
        EXPECT_TRUE(others.empty()) << others.size() << " events, the first of type " << others.front();
        others.clear();
    }
    RovadHangUp(agent.rovad);
    EXPECT_EQ(studio.Wait(10000), 0) << studio.Log();
}

// A subscriber the host refuses leaves no dialog behind (a flood of them would
// keep one each); one it accepts keeps its dialog for the NOTIFYs.
TEST(SipPeer, ARefusedSubscriberLeavesNoDialogBehind)
{
    Agent agent("studio@127.0.0.1");
    ASSERT_EQ(RovadRegister(agent.rovad), 0);
    SipPort* port = agent.rovad->port;
    testsupport::SipFlood subscriber;
    ASSERT_TRUE(subscriber.ok());
    for (const int status : {403, 200}) {
        SCOPED_TRACE(status);
        const std::string callId =
            subscriber.Send("SUBSCRIBE", uint16_t(agent.ListenPort()), "Event: presence\r\nExpires: 60\r\n");
        SipEvent e;
        SipEventClear(&e);
        const int64_t end = MonotonicMs() + 10000;
        while (MonotonicMs() < end && e.type != SipInSubscriptionNew)
            port->ops->waitEvent(port->impl, 50, &e);
        ASSERT_EQ(e.type, SipInSubscriptionNew);
        EXPECT_EQ(port->ops->answerSubscribe(port->impl, e.transactionId, status), 0);
        char local[kSipUriSize];
        EXPECT_EQ(port->ops->dialogLocalUri(port->impl, e.dialogId, local, sizeof(local)), status == 200 ? 0 : -1);
        // The answer goes out all the same (the port's wait hands it to the stack's thread).
        const int64_t answerEnd = MonotonicMs() + 10000;
        while (MonotonicMs() < answerEnd && subscriber.StatusOf(callId) == 0)
            port->ops->waitEvent(port->impl, 50, &e);
        EXPECT_EQ(subscriber.StatusOf(callId), status);
    }
}

// Requests that make events while the host does not poll fill what waits for
// the poll only up to its capacity; the SUBSCRIBEs beyond it are refused at
// once instead of being kept unanswered.
TEST(SipPeer, SubscribesBeyondWhatWaitsForThePollAreRefused)
{
    constexpr int kBeyond = 36;
    Agent agent("studio@127.0.0.1");
    ASSERT_EQ(RovadRegister(agent.rovad), 0);
    SipPort* port = agent.rovad->port;
    testsupport::SipFlood flood;
    ASSERT_TRUE(flood.ok());
    const uint16_t target = uint16_t(agent.ListenPort());
    for (int i = 0; i < kSipEventQueueCapacity + kBeyond; ++i)
        flood.Send("SUBSCRIBE", target, "Event: presence\r\nExpires: 60\r\n");
    // The stack takes its requests in order: once it has answered this one,
    // every SUBSCRIBE before it waits to be handed over.
    flood.Send("OPTIONS", target);
    ASSERT_TRUE(flood.WaitForAnswered(200, 1, 10000));
    int waiting = 0;
    SipEvent e;
    while (port->ops->waitEvent(port->impl, 0, &e))
        waiting += e.type == SipInSubscriptionNew ? 1 : 0;
    EXPECT_EQ(waiting, kSipEventQueueCapacity);
    EXPECT_TRUE(flood.WaitForAnswered(503, kBeyond, 10000)) << flood.Answered(503);
}

TEST(SipPeer, PresenceSubscriptionReadsThePeersState)
{
    Sipp sipp;
    ASSERT_TRUE(sipp.Start("presence_server.xml", FreeSipPort(), "", {}, 2));
    Agent agent(Destination(sipp), "alice");
    const std::string watched = "bob@127.0.0.1:" + std::to_string(sipp.port());
    const char* names[] = {watched.c_str(), nullptr};
    RovadSetSubscriptions(agent.rovad, names);
    ASSERT_EQ(RovadRegister(agent.rovad), 0);
    ASSERT_EQ(agent.WaitFor(SipRegistrationSuccess), Code(SipRegistrationSuccess, 200));
    EXPECT_EQ(agent.WaitFor(SipSubscriptionNotify) & 0xFFFF, SipSubscriptionNotify);
    presence* entries = nullptr;
    ASSERT_EQ(RovadGetPresence(agent.rovad, &entries), 1);
    EXPECT_EQ(entries[0].subscriptionState, 2);
    EXPECT_EQ(entries[0].shownState, PresenceOnThePhone);
    EXPECT_EQ(RovadConnectOff(agent.rovad), 0);
    EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
}

// Only a watched station subscribes to the own presence, and only the
// station itself (here: from the address its SIP address names); the own
// domain in a From is no one's proof, and with presence off (no list) every
// SUBSCRIBE is refused.
TEST(SipPeer, OnlyAWatchedStationItselfSubscribesToTheOwnPresence)
{
    struct Case {
        const char* what;
        bool presenceOn;
        const char* fromUser;
        const char* fromDomain;
        const char* sentFrom;
        bool accepted;
    };
    const Case cases[] = {
        {"presence off", false, "carol", "127.0.0.1", "127.0.0.1", false},
        {"not a watched station", true, "mallory", "evil.example", "127.0.0.1", false},
        {"the own domain only", true, "erin", "127.0.0.1", "127.0.0.1", false},
        {"a watched station's name from elsewhere", true, "carol", "127.0.0.1", "127.0.0.2", false},
        {"the watched station itself", true, "carol", "127.0.0.1", "127.0.0.1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Agent agent("studio@127.0.0.1");
        if (c.presenceOn) {
            const char* names[] = {"carol@127.0.0.1", nullptr};
            RovadSetSubscriptions(agent.rovad, names);
        }
        ASSERT_EQ(RovadRegister(agent.rovad), 0);
        RovadSetPresence(agent.rovad, 5);
        const std::string target = "127.0.0.1:" + std::to_string(agent.ListenPort());
        Sipp sipp;
        ASSERT_TRUE(sipp.Start(c.accepted ? "uac_subscribe.xml" : "uac_subscribe_refused.xml", FreeSipPort(), target,
                               {{"from_user", c.fromUser}, {"from_domain", c.fromDomain}}, 1, "u1", c.sentFrom));
        EXPECT_EQ(agent.WaitFor(SipInSubscriptionNew) & 0xFFFF, SipInSubscriptionNew);
        if (c.accepted)
            agent.WaitFor(SipNotificationAnswered, 2000);
        EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
    }
}

TEST(SipPeer, SignallingSocketCarriesTheDscpShiftedIntoTheTosByte)
{
    Agent agent("studio@127.0.0.1");
    RovadSetParam(agent.rovad, ParamSipDscp, 46);   // expedited forwarding
    ASSERT_EQ(RovadRegister(agent.rovad), 0);
    const int32_t listen = agent.ListenPort();
    // Find the stack's socket among the process's descriptors by its port.
    int tos = -1;
    for (int fd = 3; fd < 1024 && tos < 0; ++fd) {
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        int type = 0;
        socklen_t typeLength = sizeof(type);
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET ||
            ntohs(address.sin_port) != listen ||
            getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_DGRAM)
            continue;
        socklen_t tosLength = sizeof(tos);
        if (getsockopt(fd, IPPROTO_IP, IP_TOS, &tos, &tosLength) != 0)
            tos = -1;
    }
    EXPECT_EQ(tos, 46 << 2);
}

namespace {

// One look at the agent's events, each kept in `seen`; a short sleep when
// there was none.
void PollOnce(Agent& agent)
{
    const char* peer = nullptr;
    const int32_t code = RovadPoll(agent.rovad, &peer);
    if (code != kSipNoEvent)
        agent.seen.push_back(code);
    else
        SleepMs(10);
}

// Polls the agent while a sipp run goes on: sipp's exit code, or -1 when it
// had to be stopped after timeoutMs.
int WaitPolling(Agent& agent, Sipp& sipp, int timeoutMs)
{
    const int64_t end = MonotonicMs() + timeoutMs;
    int exitCode = -1;
    while (!sipp.Done(&exitCode)) {
        if (MonotonicMs() > end)
            return sipp.Wait(0);
        PollOnce(agent);
    }
    return exitCode;
}

struct HeldDialog {
    std::string callId;
    std::string peerTag;
    std::string ourTag;
};

// The dialog the studio wrote down once its call was up, polling the agent
// meanwhile; false when it never came.
bool WaitForDialog(Agent& agent, const std::string& path, HeldDialog* dialog, int timeoutMs)
{
    const int64_t end = MonotonicMs() + timeoutMs;
    while (MonotonicMs() < end) {
        std::ifstream file(path);
        if (file >> dialog->callId >> dialog->peerTag >> dialog->ourTag)
            return true;
        PollOnce(agent);
    }
    return false;
}

} // namespace

// Anyone who has seen a call's signalling over UDP or TCP knows its Call-ID
// and tags. A re-INVITE naming another media address, a BYE and a REFER from
// an address that is not the studio's are refused 403 and change nothing:
// the call stays up with its media where it was, and the own hang-up still
// reaches the studio (a stranger's re-INVITE must not have moved the
// dialog's target either).
TEST(SipPeer, RequestsInsideACallFromAnotherAddressAreRefused)
{
    struct Case {
        const char* transport;
        int32_t param;
    };
    const char kSdp[] = "Content-Type: application/sdp\nContent-Length: [len]\n\nv=0\no=intruder 1 1 IN IP4 127.0.0.2\n"
                        "s=intruder\nc=IN IP4 127.0.0.2\nt=0 0\nm=audio 7010 RTP/AVP 9\na=rtpmap:9 G722/8000";
    const char kAck[] = "  <send><![CDATA[\nACK sip:reporter@[remote_ip]:[remote_port] SIP/2.0\n[last_Via:]\n"
                        "From: \"Studio 1\" <sip:studio@[local_ip]:[local_port]>[from_tag]\n[last_To:]\n"
                        "Call-ID: [call_id]\nCSeq: [cseq] ACK\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>";
    // How the stranger writes the studio's tag: the stack matches tags
    // without regard to case; without a tag, or an empty one, the stack
    // itself finds no dialog or no valid From.
    enum TagForm { kTagAsIs, kTagUpper, kTagNone, kTagEmpty };
    struct Request {
        const char* method;
        const char* extra;
        const char* body;
        const char* ack;
        TagForm tag;
        const char* expected;
    };
    const Request requests[] = {
        {"INVITE", "", kSdp, kAck, kTagAsIs, "403"},
        {"BYE", "", "Content-Length: 0\n", "", kTagUpper, "403"},
        {"INVITE", "", kSdp, kAck, kTagUpper, "403"},
        {"BYE", "", "Content-Length: 0\n", "", kTagNone, "481"},
        {"BYE", "", "Content-Length: 0\n", "", kTagEmpty, "400"},
        {"BYE", "", "Content-Length: 0\n", "", kTagAsIs, "403"},
        {"REFER", "Refer-To: <sip:intruder@127.0.0.2>\n", "Content-Length: 0\n", "", kTagAsIs, "403"},
    };
    char cwd[4096];
    const std::string folder = getcwd(cwd, sizeof(cwd)) ? cwd : ".";
    for (const Case& c : {Case{"u1", SipTransportUdp}, Case{"t1", SipTransportTcp}}) {
        SCOPED_TRACE(c.transport);
        Agent agent("studio@127.0.0.1");
        RovadSetParam(agent.rovad, ParamSipTransport, c.param);
        ASSERT_EQ(RovadRegister(agent.rovad), 0);
        const std::string target = "127.0.0.1:" + std::to_string(agent.ListenPort());
        const std::string dialogFile = folder + "/held_dialog_" + c.transport + ".txt";
        unlink(dialogFile.c_str());
        const std::string held = ScenarioFromTemplate("uac_call_held.xml.in", {{"dialog_file", dialogFile}, {"record_route", ""}},
                                                      std::string("uac_call_held_") + c.transport + ".xml");
        Sipp studio;
        ASSERT_TRUE(studio.Start(held, FreeSipPort(), target, {}, 1, c.transport));
        ASSERT_EQ(agent.WaitFor(SipCallInvite) & 0xFFFF, SipCallInvite);
        ASSERT_EQ(RovadAnswerCall(agent.rovad, nullptr), 6004);
        ASSERT_EQ(agent.WaitFor(SipCallAck) & 0xFFFF, SipCallAck);
        HeldDialog dialog;
        ASSERT_TRUE(WaitForDialog(agent, dialogFile, &dialog, 10000)) << studio.Log();

        int cseq = 10;
        for (const Request& r : requests) {
            SCOPED_TRACE(std::string(r.method) + " tag form " + std::to_string(int(r.tag)));
            std::string peerTag = dialog.peerTag;
            if (r.tag == kTagUpper)
                for (char& ch : peerTag)
                    ch = char(toupper(static_cast<unsigned char>(ch)));
            ASSERT_TRUE(r.tag != kTagUpper || peerTag != dialog.peerTag) << "the tag has no letters: " << peerTag;
            const std::string scenario = ScenarioFromTemplate(
                "stranger_request.xml.in",
                {{"method", r.method}, {"extra", r.extra}, {"body", r.body}, {"ack", r.ack},
                 {"expected", r.expected}, {"from_tag", r.tag == kTagNone ? std::string() : ";tag=" + (r.tag == kTagEmpty ? "" : peerTag)},
                 {"our_tag", dialog.ourTag}, {"cseq", std::to_string(cseq++)}},
                std::string("stranger_") + r.method + "_" + std::to_string(int(r.tag)) + "_" + c.transport + ".xml");
            Sipp stranger;
            // sipp takes answers only for its own Call-ID: it is given the studio's.
            stranger.SetArguments({"-cid_str", dialog.callId});
            ASSERT_TRUE(stranger.Start(scenario, FreeSipPort(), target, {}, 1, c.transport, "127.0.0.2"));
            EXPECT_EQ(WaitPolling(agent, stranger, 20000), 0) << stranger.Log();
        }
        EXPECT_FALSE(agent.Seen(SipCallReinvite));
        EXPECT_FALSE(agent.Seen(SipCallClosed));
        EXPECT_FALSE(agent.Seen(SipCallReleased));
        EXPECT_EQ(agent.rovad->inCall, 1);
        EXPECT_EQ(agent.rovad->remoteRtpPort, 6004);
        RovadHangUp(agent.rovad);
        EXPECT_EQ(WaitPolling(agent, studio, 20000), 0) << studio.Log();
    }
}

// A provider's proxy that record-routes is the call's first hop: what it
// brings inside the dialog is the studio's and is taken, while the same
// request from anywhere else is still refused.
TEST(SipPeer, RequestsFromTheCallsFirstRouteHopAreTaken)
{
    Agent agent("studio@127.0.0.1");
    ASSERT_EQ(RovadRegister(agent.rovad), 0);
    const std::string target = "127.0.0.1:" + std::to_string(agent.ListenPort());
    char cwd[4096];
    const std::string dialogFile = std::string(getcwd(cwd, sizeof(cwd)) ? cwd : ".") + "/held_dialog_routed.txt";
    unlink(dialogFile.c_str());
    const int proxyPort = FreeSipPort();
    const std::string held = ScenarioFromTemplate(
        "uac_call_held.xml.in",
        {{"dialog_file", dialogFile}, {"record_route", "Record-Route: <sip:127.0.0.3:" + std::to_string(proxyPort) + ";lr>\n"}},
        "uac_call_held_routed.xml");
    Sipp studio;
    ASSERT_TRUE(studio.Start(held, FreeSipPort(), target));
    ASSERT_EQ(agent.WaitFor(SipCallInvite) & 0xFFFF, SipCallInvite);
    ASSERT_EQ(RovadAnswerCall(agent.rovad, nullptr), 6004);
    ASSERT_EQ(agent.WaitFor(SipCallAck) & 0xFFFF, SipCallAck);
    HeldDialog dialog;
    ASSERT_TRUE(WaitForDialog(agent, dialogFile, &dialog, 10000)) << studio.Log();

    struct From {
        const char* address;
        int port;
        const char* expected;
    };
    int cseq = 10;
    for (const From& f : {From{"127.0.0.2", FreeSipPort(), "403"}, From{"127.0.0.3", proxyPort, "200"}}) {
        SCOPED_TRACE(f.address);
        const std::string scenario = ScenarioFromTemplate(
            "stranger_request.xml.in",
            {{"method", "BYE"}, {"extra", ""}, {"body", "Content-Length: 0\n"}, {"ack", ""}, {"expected", f.expected},
             {"from_tag", ";tag=" + dialog.peerTag}, {"our_tag", dialog.ourTag}, {"cseq", std::to_string(cseq++)}},
            std::string("routed_bye_") + f.expected + ".xml");
        Sipp sender;
        sender.SetArguments({"-cid_str", dialog.callId});
        ASSERT_TRUE(sender.Start(scenario, f.port, target, {}, 1, "u1", f.address));
        EXPECT_EQ(WaitPolling(agent, sender, 20000), 0) << sender.Log();
    }
    // The proxy's BYE has been answered; its event may still wait for a poll.
    EXPECT_TRUE(agent.Seen(SipCallClosed) || (agent.WaitFor(SipCallClosed, 10000) & 0xFFFF) == SipCallClosed);
    EXPECT_EQ(agent.rovad->inCall, 0);
}

namespace {

// Lowers this process's descriptor limit for a scope.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t soft)
    {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = soft;
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

// Counts the lines this process writes on its standard error that hold a
// text, for a scope (what is written is read through a pipe and dropped).
class StderrCount {
public:
    explicit StderrCount(const std::string& text) : text_(text)
    {
        if (pipe(ends_) != 0)
            return;
        fflush(stderr);
        saved_ = dup(2);
        dup2(ends_[1], 2);
        close(ends_[1]);
        reader_ = std::thread([this] {
            std::string line;
            char buffer[4096];
            ssize_t n = 0;
            // Children started meanwhile hold the pipe too: the reader
            // ends when told to, not at the pipe's end.
            while (!stop_.load()) {
                pollfd ready{ends_[0], POLLIN, 0};
                if (poll(&ready, 1, 50) <= 0 || (n = read(ends_[0], buffer, sizeof(buffer))) <= 0)
                    continue;
                for (ssize_t k = 0; k < n; ++k) {
                    if (buffer[k] != '\n') {
                        if (line.size() < 1024)
                            line.push_back(buffer[k]);
                        continue;
                    }
                    if (line.find(text_) != std::string::npos)
                        ++count_;
                    line.clear();
                }
            }
        });
    }
    ~StderrCount() { Stop(); }
    // Ends the count: what it found.
    int Stop()
    {
        if (saved_ >= 0) {
            fflush(stderr);
            dup2(saved_, 2);
            close(saved_);
            saved_ = -1;
            stop_ = true;
            reader_.join();
            close(ends_[0]);
        }
        return count_.load();
    }

private:
    std::string text_;
    int ends_[2] = {-1, -1};
    int saved_ = -1;
    std::thread reader_;
    std::atomic<int> count_{0};
    std::atomic<bool> stop_{false};
};

} // namespace

// Whatever anyone opens towards the SIP port over TCP stays within the
// process's descriptors (a limit of 512 here). 700 connections held open
// with half a message each take no more than what leaves a reserve free and
// never make the stack spin on a failing accept; they go once their peer
// closes them. 2,000 that send what is not SIP and close leave nothing
// behind (RFC 3261 18.3). The next call is taken as usual.
TEST(SipPeer, JunkConnectionsOverTcpHoldNoDescriptors)
{
    const std::vector<std::string> junk = {
        std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11),   // a TLS hello
        "GET / HTTP/1.1\r\nHost: x\r\n\r\n",                                // another protocol
        "INVITE sip:reporter@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/TCP 127.0.0.1", // half a header
        "OPTIONS sip:x SIP/2.0\r\nContent-Length: 100000\r\n\r\nabc",       // a body that never comes
        "\r\n\r\n\x01\x02\x03 garbage \xff\xfe",                             // bytes
    };
    constexpr rlim_t kLimit = 512;
    DescriptorLimit limit(kLimit);
    Agent agent("studio@127.0.0.1");
    RovadSetParam(agent.rovad, ParamSipTransport, SipTransportTcp);
    ASSERT_EQ(RovadRegister(agent.rovad), 0);
    const int port = agent.ListenPort();
    ASSERT_GT(port, 0);
    const int before = OpenDescriptors();
    StderrCount accepts("Too many open files");
    {
        JunkShape heldShape;
        heldShape.texts = {junk[2], junk[3]};
        heldShape.count = 700;
        heldShape.together = 700;
        heldShape.hold = true;
        JunkSender held("127.0.0.1", port, heldShape);
        const int connected = held.Connected();
        const int during = OpenDescriptors();
        const int failedAccepts = accepts.Stop();
        RecordProperty("descriptors_before", before);
        RecordProperty("descriptors_while_held", during);
        EXPECT_GE(connected, 650);
        EXPECT_LE(during, int(kLimit - SipConnectionReserve(kLimit)) + 4) << "descriptors while 700 are held open";
        EXPECT_EQ(failedAccepts, 0) << "the stack's accept failed for want of descriptors";
        held.Release();
        const int after = WaitForDescriptors(before + 4, 60000);
        EXPECT_LE(after, before + 4) << "descriptors before " << before << ", after 700 half messages held " << after;
    }
    if (HasFailure())
        return;   // a port out of descriptors takes no more connections: the rest would only wait
    {
        JunkShape closingShape;
        closingShape.texts = junk;
        closingShape.count = 2000;
        JunkSender closing("127.0.0.1", port, closingShape);
        EXPECT_GE(closing.Connected(), 1900);
        const int after = WaitForDescriptors(before + 4, 60000);
        RecordProperty("descriptors_after_2000_junk_connections", after);
        EXPECT_LE(after, before + 4) << "descriptors before " << before << ", after 2000 junk connections " << after;
    }
    Sipp studio;
    ASSERT_TRUE(studio.Start("uac_call.xml", FreeSipPort(), "127.0.0.1:" + std::to_string(port), {}, 1, "t1"));
    ASSERT_EQ(agent.WaitFor(SipCallInvite, 10000) & 0xFFFF, SipCallInvite);
    EXPECT_EQ(RovadAnswerCall(agent.rovad, nullptr), 6004);
    EXPECT_EQ(agent.WaitFor(SipCallClosed, 10000) & 0xFFFF, SipCallClosed);
    EXPECT_EQ(studio.Wait(10000), 0) << studio.Log();
}

// A border controller answers the call asking this side to refresh the
// session (RFC 4028: "Session-Expires: 90;refresher=uac", "Require: timer"):
// the INVITE named the timer as supported, the refresh comes within the
// 90 s (at 40 to 50 s), and the call lasts until the studio hangs up.
TEST(SipPeer, AStudioThatAsksThisSideToRefreshTheSessionIsRefreshedInTime)
{
    Sipp sipp;
    sipp.SetArguments({"-timeout", "120s"});
    ASSERT_TRUE(sipp.Start("call_session_refreshed.xml", FreeSipPort()));
    Agent agent(Destination(sipp));
    ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
    EXPECT_EQ(agent.WaitFor(SipCallAnswered), Code(SipCallAnswered, 200));
    EXPECT_EQ(agent.WaitFor(SipCallClosed, 100000) & 0xFFFF, SipCallClosed) << sipp.Log();
    EXPECT_EQ(sipp.Wait(10000), 0) << sipp.Log();
}
