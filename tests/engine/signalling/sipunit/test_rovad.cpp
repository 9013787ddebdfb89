// The user agent's logic against the fake port: destinations, identities,
// the answers it sends and the codes it reports to the host.
#include "fakeport.h"

#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/base/trace.h"
#include "engine/signalling/presence.h"
#include "engine/signalling/rovad.h"
#include "engine/signalling/sipintervals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace siptest;

namespace {

const char kOffer[] =
    "v=0\r\no=- 1 1 IN IP4 198.51.100.20\r\ns=studio\r\nc=IN IP4 198.51.100.20\r\nt=0 0\r\n"
    "m=audio 7000 RTP/AVP 9\r\na=rtpmap:9 G722/8000\r\n";
const char kAnswer[] =
    "v=0\r\no=- 1 1 IN IP4 198.51.100.30\r\ns=studio\r\nc=IN IP4 198.51.100.30\r\nt=0 0\r\n"
    "m=audio 7100 RTP/AVP 9\r\na=rtpmap:9 G722/8000\r\n";

// The constructor only fills settings, and Make creates the agent. This lets a test change
// settings (sipDomain, identities) in between. ascText is handed to the agent through
// settings.ascText.
struct RovadAgent {
    EngineSettings settings;
    char ascText[kAscTextSize] = "";
    FakePort fake;
    Rovad* rovad = nullptr;

    explicit RovadAgent(const char* server, const char* user = "", const char* displayName = "")
    {
        settings.codec = CodecG722;
        settings.sampleRate = 48000;
        settings.channels = 1;
        settings.bitrate = 64000;
        settings.ascText = ascText;
        settings.server = server;
        settings.user = user;
        settings.password = "Pa55-Word!";
        settings.displayName = displayName;
        settings.userAgent = "ZUVO LIVE SE, 1.0";
        settings.bindAddress = "127.0.0.1";
        // Only the server, user and display name vary between tests; the rest are the same for
        // every agent.
        settings.remotePort = 5004;
    }
    void Make()
    {
        rovad = RovadCreateWithPort(&settings, fake.Take());
        ASSERT_NE(rovad, nullptr);
    }
    ~RovadAgent() { RovadDestroy(rovad); }
    int32_t Poll()
    {
        const char* peer = nullptr;
        return RovadPoll(rovad, &peer);
    }
    // An incoming call with an offer, answered and acknowledged: the call is up.
    void CallIn(int32_t id)
    {
        SipEvent invite = MakeEvent(SipCallInvite, id);
        SetBody(&invite, kOffer);
        std::strcpy(invite.fromDisplay, "\"Studio 1\"");
        std::strcpy(invite.allow, "INVITE, ACK, BYE, CANCEL");
        invite.fromRegistrar = 1;   // through the provider
        fake.Queue(invite);
        // 0xFFFF0000 | SipCallInvite is the INVITE type with status -1 in the high half, since an
        // INVITE carries no response status.
        ASSERT_EQ(Poll(), int32_t(0xFFFF0000u | SipCallInvite));
        const char* address = nullptr;
        // RovadAnswerCall returns the peer's media port taken from the offer (7000).
        ASSERT_EQ(RovadAnswerCall(rovad, &address), 7000);
        fake.Queue(MakeEvent(SipCallAck, id));
        ASSERT_EQ(Poll() & 0xFFFF, SipCallAck);
        ASSERT_EQ(rovad->inCall, 1);
    }
};

// Packs the type into the low 16 bits and the status into the high 16. For example, Code(t, 401)
// is t | 0x01910000, and a status of -1 becomes uint32 0xFFFFFFFF, which shifted by 16 leaves
// 0xFFFF in the high half.
int32_t Code(int32_t type, int32_t status)
{
    return int32_t((uint32_t(type) & 0xFFFFu) | (uint32_t(status) << 16));
}

} // namespace

TEST(RovadDestination, ParsesUserHostPortAndFamily)
{
    struct Case {
        const char* server;
        const char* sipDomain;
        const char* remoteUser;
        const char* remoteHost;
        int32_t sipPort;
        int32_t family;
        const char* toUri;
    } cases[] = {
        {"1234", "example.org", "1234", "example.org", 5060, kFamilyIpv4, "sip:1234@example.org"},
        {"1234", nullptr, "anonymous", "1234", 5060, kFamilyIpv4, "sip:anonymous@1234"},
        {"studio@[2001:db8::1]:5070", nullptr, "studio", "[2001:db8::1]", 5070, kFamilyIpv6,
         "sip:studio@[2001:db8::1]:5070"},
        {"studio@codec.example:5080", "own.example", "studio", "codec.example", 5080, kFamilyIpv4,
         "sip:studio@codec.example:5080"},
        // Control characters from the phonebook never reach the URI.
        {"stu\r\ndio@codec.example", nullptr, "studio", "codec.example", 5060, kFamilyIpv4,
         "sip:studio@codec.example"},
        // A user that would break the URI leaves no destination to call.
        {"a>b@codec.example", nullptr, "a>b", "codec.example", 5060, kFamilyIpv4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        RovadAgent agent(c.server);
        agent.settings.sipDomain = c.sipDomain;
        agent.Make();
        EXPECT_STREQ(agent.rovad->remoteUser, c.remoteUser);
        EXPECT_STREQ(agent.rovad->remoteHost, c.remoteHost);
        EXPECT_EQ(agent.rovad->sipPort, c.sipPort);
        // In these cases, portGiven is set exactly when the port differs from 5060.
        EXPECT_EQ(agent.rovad->portGiven, c.sipPort != 5060);
        EXPECT_EQ(agent.rovad->addressFamily, c.family);
        const int32_t result = RovadConnectOn(agent.rovad);
        EXPECT_STREQ(agent.rovad->toUri, c.toUri);
        // An empty toUri means no usable destination: ConnectOn returns -1 and no INVITE is
        // recorded.
        if (c.toUri[0]) {
            EXPECT_EQ(result, 0);
            ASSERT_EQ(agent.fake.inviteTos.size(), 1u);
            EXPECT_EQ(agent.fake.inviteTos[0], c.toUri);
            // Every outgoing INVITE carries this subject and this Allow list in its SDP part,
            // whatever the destination.
            EXPECT_STREQ(agent.fake.invites[0].subject, "This is a N/ACIP call");
            EXPECT_STREQ(agent.fake.invites[0].sdp.allow,
                         "INVITE, ACK, BYE, OPTIONS, CANCEL, INFO, UPDATE, REFER, NOTIFY, MESSAGE");
            EXPECT_NE(agent.fake.inviteBodies[0].find("m=audio"), std::string::npos);
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_TRUE(agent.fake.invites.empty());
        }
    }
}

// With no server, the stack is never started and building the remote URI fails too.
TEST(RovadDestination, EmptyServerLeavesNothingToStart)
{
    RovadAgent agent("");
    agent.Make();
    EXPECT_EQ(RovadConnectOn(agent.rovad), -1);
    EXPECT_EQ(agent.fake.startCount, 0);
    EXPECT_EQ(RovadBuildRemoteUri(agent.rovad), -1);
}

// In the display name, the quote and backslash are escaped with a backslash, the \x01 byte is
// dropped, and the result is wrapped in quotes. In the user agent, the comma becomes '.' and the
// CR LF pair is removed, so no extra header line can form.
TEST(RovadInit, StackOptionsUserAgentDisplayNameAndContact)
{
    RovadAgent agent("studio@codec.example", "", "Re\"porter\\ \x01One");
    agent.settings.userAgent = "ZUVO, LIVE\r\nX-Evil: 1";
    agent.Make();
    // Parameters set after creation but before ConnectOn still reach the stack options.
    RovadSetParam(agent.rovad, ParamSipDscp, 46);
    RovadSetParam(agent.rovad, ParamSipSessionExpires, 600);
    ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
    const SipStackOptions& o = agent.fake.options;
    EXPECT_EQ(agent.fake.userAgent, "ZUVO. LIVEX-Evil: 1");
    EXPECT_STREQ(agent.rovad->displayName, "\"Re\\\"porter\\\\ One\"");
    // Without these parameters, the defaults are 20000 ms for keep-alive, 600 s for registration
    // expiry, and certificate checking on.
    EXPECT_EQ(o.keepAliveMs, 20000);
    EXPECT_EQ(o.registerExpiry, 600);
    EXPECT_EQ(o.dscp, 46);
    EXPECT_EQ(o.sessionExpires, 600);
    EXPECT_EQ(o.tlsVerify, 1);
    // Without an account the Contact names the port the SIP socket listens on.
    EXPECT_EQ(agent.fake.masqueradeAddress, "127.0.0.1");
    // The fake's listenPort starts at 40000; the Contact must use exactly that port.
    EXPECT_EQ(agent.fake.masqueradePort, agent.fake.listenPort);
    // Without an account, From has no user part: the display name followed by sip: and the bind
    // address.
    EXPECT_EQ(std::string(agent.rovad->from), "\"Re\\\"porter\\\\ One\"<sip:127.0.0.1>");
    EXPECT_TRUE(SipUriIsValid(agent.rovad->from));
}

TEST(RovadParams, TransportsAndTheirFallbacks)
{
    // The file is removed first so the read below sees only this run's trace.
    const char* trace = "rovad_params_trace.txt";
    unlink(trace);
    SetTraceFile(trace);
    SetTraceLevel(1);
    RovadAgent agent("studio@codec.example");
    agent.Make();
    struct Case {
        int32_t value;
        int32_t transport;
        int32_t secure;
    } cases[] = {
        {SipTransportTcp, kSipOverTcp, 0},
        {SipTransportTls, kSipOverTcp, 1},
        {SipTransportUdp, kSipOverUdp, 0},
        {SipTransportSecureUdp, kSipOverTcp, 1}, // runs as TLS
        {7, kSipOverTcp, 1},                     // unknown: the last choice stays
    };
    // Each value is applied on top of the previous one, which is why the unknown 7 can show that
    // the last choice is kept.
    for (const Case& c : cases) {
        RovadSetParam(agent.rovad, ParamSipTransport, c.value);
        EXPECT_EQ(agent.rovad->transport, c.transport) << c.value;
        EXPECT_EQ(agent.rovad->secure, c.secure) << c.value;
    }
    // Tracing is switched off and the file released before it is read, so the line is there to
    // find.
    SetTraceLevel(0);
    SetTraceFile(nullptr);
    std::ifstream file(trace);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    unlink(trace);
    EXPECT_NE(text.find("secure UDP runs as TLS"), std::string::npos);
    // Accepting any certificate turns tlsVerify off in the options handed to the stack.
    RovadSetParam(agent.rovad, ParamSipTlsAnyCertificate, 1);
    ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
    EXPECT_EQ(agent.fake.options.secure, 1);
    EXPECT_EQ(agent.fake.options.tlsVerify, 0);
    // Without a port, TLS goes to the TLS port (unless SRV look-ups choose it).
    EXPECT_STREQ(agent.rovad->toUri, "sip:studio@codec.example:5061");
}

// An explicit port in the server is kept as given. With SRV look-ups on, no port is added, so the
// look-up can pick one.
TEST(RovadParams, TlsRegistrarWithoutPortUsesTheTlsPort)
{
    struct Case {
        const char* server;
        int32_t dnsSrv;
        const char* registrar;
    } cases[] = {
        {"studio@codec.example", 0, "sip:codec.example:5061"},
        {"studio@codec.example:5071", 0, "sip:codec.example:5071"},
        {"studio@codec.example", 1, "sip:codec.example"},
    };
    for (const Case& c : cases) {
        RovadAgent agent(c.server, "alice");
        agent.Make();
        // Transport 2 is set before registering, so the registrar URI is built for that transport.
        RovadSetParam(agent.rovad, ParamSipTransport, 2);
        RovadSetParam(agent.rovad, ParamSipDnsSrv, c.dnsSrv);
        ASSERT_EQ(RovadRegister(agent.rovad), 0);
        ASSERT_EQ(agent.fake.registrations.size(), 1u);
        EXPECT_EQ(agent.fake.registrations[0].registrar, c.registrar) << c.server;
    }
}

// Each identity is comma-separated: a label, the registrar host with an optional port, a third
// field, the user and the password. id2 has no user and is skipped, so three registrations go out:
// the account, id1 and id3.
TEST(RovadRegistration, AccountsExtraIdentitiesAndPollCodes)
{
    char id1[] = "work,sip2.example:5070,Desk,bob,pw2";
    char id2[] = "broken,sip3.example";          // no user: skipped
    char id3[] = "nopass,sip4.example,,carol";   // no password: empty, still registered
    char* identities[] = {id1, id2, id3};
    RovadAgent agent("studio@codec.example", "alice", "Alice");
    agent.settings.identities = identities;
    agent.settings.identityCount = 3;
    agent.Make();
    const char* names[] = {"bob@codec.example", nullptr};
    RovadSetSubscriptions(agent.rovad, names);
    ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
    ASSERT_EQ(agent.fake.registrations.size(), 3u);
    // Extra identities reuse the account's display name "Alice"; id1's third field "Desk" does not
    // appear in the identity.
    EXPECT_EQ(agent.fake.registrations[0].identity, "\"Alice\"<sip:alice@codec.example>");
    EXPECT_EQ(agent.fake.registrations[0].registrar, "sip:codec.example");
    EXPECT_EQ(agent.fake.registrations[0].expires, 600);
    EXPECT_EQ(agent.fake.registrations[0].allow, "INVITE, OPTIONS, ACK, BYE, CANCEL, INFO, NOTIFY, MESSAGE, UPDATE");
    EXPECT_EQ(agent.fake.registrations[1].identity, "\"Alice\"<sip:bob@sip2.example>");
    EXPECT_EQ(agent.fake.registrations[1].registrar, "sip:sip2.example:5070");
    EXPECT_EQ(agent.fake.registrations[2].user, "carol");
    EXPECT_EQ(agent.rovad->registrationState, RegistrationSent);
    // Registered, no INVITE yet: the call waits for transmit.
    EXPECT_TRUE(agent.fake.invites.empty());

    // With nothing queued, the poll reports -1.
    EXPECT_EQ(agent.Poll(), -1);
    SipEvent failed = MakeEvent(SipRegistrationFailure, 100, 401);
    agent.fake.Queue(failed);
    // A 401 challenge is still reported to the host, with its status.
    EXPECT_EQ(agent.Poll(), Code(SipRegistrationFailure, 401));
    SipEvent ok = MakeEvent(SipRegistrationSuccess, 100, 200);
    std::strcpy(ok.viaHost, "127.0.0.1");
    agent.fake.Queue(ok);
    // The first success moves the state to Registered and sends the SUBSCRIBEs for the watched
    // list.
    EXPECT_EQ(agent.Poll(), Code(SipRegistrationSuccess, 200));
    EXPECT_EQ(agent.rovad->registrationState, Registered);
    ASSERT_EQ(agent.fake.subscribeTos.size(), 1u);
    EXPECT_EQ(agent.fake.subscribeTos[0], "sip:bob@codec.example");
    // A second success neither subscribes again nor changes the state.
    agent.fake.Queue(ok);
    // The second success reports the same code but sends no second SUBSCRIBE.
    EXPECT_EQ(agent.Poll(), Code(SipRegistrationSuccess, 200));
    EXPECT_EQ(agent.fake.subscribeTos.size(), 1u);
    // No response at all: status -1 reads as 0xFFFF in the high half.
    agent.fake.Queue(MakeEvent(SipRegistrationFailure, 100));
    // MakeEvent's default status kSipNoStatus is shown here as 0xFFFF in the high half.
    EXPECT_EQ(agent.Poll(), Code(SipRegistrationFailure, 0xFFFF));
    // A refused registrar certificate keeps its reason in the code.
    agent.fake.Queue(MakeEvent(SipRegistrationFailure, 100, kSipCertificateNameMismatch));
    // SipEventStatusOf reads the status back from the high half, so the certificate reason
    // survives the packing.
    EXPECT_EQ(SipEventStatusOf(agent.Poll()), kSipCertificateNameMismatch);
    agent.fake.Queue(MakeEvent(SipRegistrationFailure, 100, 404));
    EXPECT_EQ(agent.Poll(), Code(SipRegistrationFailure, 404));
    // After a 404 the registration is dropped entirely, not kept as sent.
    EXPECT_EQ(agent.rovad->registrationState, RegistrationNone);
    // Transmit now places the call from the account's identity.
    ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
    // Now that it is no longer just registering, ConnectOn sends the INVITE, with From set to the
    // account identity.
    ASSERT_EQ(agent.fake.invites.size(), 1u);
    EXPECT_STREQ(agent.fake.invites[0].from, "\"Alice\"<sip:alice@codec.example>");
}

// Who really calls shows beside the name the caller gives: the address its
// INVITE came from. A call that did not come through the provider the
// account registers with rings marked (kSipCallDirect), or is refused 403
// without ringing when the reporter asked for that.
TEST(RovadCalls, ACallNotThroughTheProviderIsMarkedOrRefused)
{
    // Each row gives the route and source of the INVITE, whether direct calls are refused, the
    // expected poll code, the first answer sent, and the peer text. A direct call that is refused
    // gets 403 and reports kSipNoEvent with an empty peer text. With no source address, the text
    // is the display name without parentheses.
    struct Case {
        const char* what;
        int32_t fromRegistrar;
        int32_t refuse;
        const char* source;
        int32_t code;            // what the poll gives (kSipNoEvent: nothing rings)
        int32_t firstAnswer;
        const char* peerText;
    };
    const int32_t ringing = int32_t(0xFFFF0000u | SipCallInvite);
    // A direct call rings with kSipCallDirect in the status half instead of 0xFFFF.
    const int32_t direct = SipEventCode(SipCallInvite, kSipCallDirect);
    const Case cases[] = {
        {"through the provider", 1, 0, "198.51.100.1", ringing, 180, "\"Studio\" (198.51.100.1)"},
        {"through the provider, direct calls refused", 1, 1, "198.51.100.1", ringing, 180, "\"Studio\" (198.51.100.1)"},
        {"straight to the port", 0, 0, "203.0.113.9", direct, 180, "\"Studio\" (203.0.113.9)"},
        {"straight to the port, direct calls refused", 0, 1, "203.0.113.9", kSipNoEvent, 403, ""},
        {"no address known", 0, 0, "", direct, 180, "\"Studio\""},
    };
    // Each case builds a fresh agent, so answers[0] is always this INVITE's first answer.
    int32_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RovadAgent agent("studio@codec.example");
        agent.Make();
        RovadSetParam(agent.rovad, ParamSipRefuseDirectCalls, c.refuse);
        ASSERT_EQ(RovadRegister(agent.rovad), 0);
        SipEvent invite = MakeEvent(SipCallInvite, ++id);
        SetBody(&invite, kOffer);
        std::strcpy(invite.fromDisplay, "\"Studio\"");
        std::strcpy(invite.sourceAddress, c.source);
        invite.fromRegistrar = c.fromRegistrar;
        agent.fake.Queue(invite);
        EXPECT_EQ(agent.Poll(), c.code);
        ASSERT_FALSE(agent.fake.answers.empty());
        EXPECT_EQ(agent.fake.answers[0].status, c.firstAnswer);
        // The source address is shown in parentheses after the caller's own display name.
        EXPECT_STREQ(agent.rovad->peerText, c.peerText);
    }
}

TEST(RovadCalls, IncomingCallAnswersAndBusyWhileInCall)
{
    RovadAgent agent("studio@codec.example");
    agent.Make();
    // Listening for calls without an account: the stack starts, nothing is sent.
    ASSERT_EQ(RovadRegister(agent.rovad), 0);
    // With no user, RovadRegister only starts the stack to listen: no REGISTER and no INVITE go
    // out.
    EXPECT_TRUE(agent.fake.registrations.empty());
    EXPECT_TRUE(agent.fake.invites.empty());
    agent.CallIn(7);
    EXPECT_STREQ(agent.rovad->peerText, "\"Studio 1\"");
    // The first answer is 180 ringing when the INVITE arrives; the second is the 200 sent when the
    // host answers.
    ASSERT_EQ(agent.fake.answers.size(), 2u);
    EXPECT_EQ(agent.fake.answers[0].status, 180);
    EXPECT_EQ(agent.fake.answers[1].status, 200);
    // The 200 answer's Allow copies the INVITE's own list rather than the agent's default.
    EXPECT_EQ(agent.fake.answers[1].allow, "INVITE, ACK, BYE, CANCEL");   // the INVITE's own list
    EXPECT_NE(agent.fake.answers[1].body.find("m=audio"), std::string::npos);
    EXPECT_STREQ(agent.rovad->mediaAddress, "198.51.100.20");

    // A second INVITE during the call: 486, not reported.
    SipEvent other = MakeEvent(SipCallInvite, 8);
    // A second INVITE while a call is up gets 486 on its own transaction, is not reported (-1),
    // and leaves the call standing.
    SetBody(&other, kOffer);
    agent.fake.Queue(other);
    EXPECT_EQ(agent.Poll(), -1);
    EXPECT_EQ(agent.fake.answers.back().transaction, 8);
    EXPECT_EQ(agent.fake.answers.back().status, 486);
    EXPECT_EQ(agent.rovad->inCall, 1);

    // The peer's BYE ends it; a BYE of another dialog is not ours.
    agent.fake.Queue(MakeEvent(SipCallClosed, 9));
    // Dialog 9 is not this call's (7), so its close is not reported and the call stays up.
    EXPECT_EQ(agent.Poll(), -1);
    agent.fake.Queue(MakeEvent(SipCallClosed, 7));
    EXPECT_EQ(agent.Poll() & 0xFFFF, SipCallClosed);
    EXPECT_EQ(agent.rovad->inCall, 0);
}

// An INVITE without a body gets a 400 as its second answer and is reported as a request failure.
// inviteTransaction is reset to -1, so a later RovadAnswerCall has nothing to answer and returns
// -1.
TEST(RovadCalls, IncomingCallWithoutUsableOfferIsRefusedAtOnce)
{
    RovadAgent agent("studio@codec.example");
    agent.Make();
    ASSERT_EQ(RovadRegister(agent.rovad), 0);
    agent.fake.Queue(MakeEvent(SipCallInvite, 5));
    EXPECT_EQ(agent.Poll(), Code(SipCallRequestFailure, 400));
    ASSERT_EQ(agent.fake.answers.size(), 2u);
    EXPECT_EQ(agent.fake.answers[1].status, 400);
    EXPECT_EQ(agent.rovad->inviteTransaction, -1);
    const char* address = nullptr;
    EXPECT_EQ(RovadAnswerCall(agent.rovad, &address), -1);
}

TEST(RovadCalls, ReinviteAcceptedOrDeclinedAsConfigured)
{
    for (int32_t accept : {1, 0}) {
        SCOPED_TRACE(accept);
        RovadAgent agent("studio@codec.example");
        agent.Make();
        RovadSetParam(agent.rovad, ParamSipAcceptReinvite, accept);
        ASSERT_EQ(RovadRegister(agent.rovad), 0);
        agent.CallIn(3);
        SipEvent reinvite = MakeEvent(SipCallReinvite, 3);
        SetBody(&reinvite, kAnswer);
        std::strcpy(reinvite.allow, "INVITE, ACK, BYE");
        agent.fake.Queue(reinvite);
        const int32_t code = agent.Poll();
        const Answer& last = agent.fake.answers.back();
        if (accept) {
            EXPECT_EQ(code & 0xFFFF, SipCallReinvite);
            EXPECT_EQ(last.status, 200);
            EXPECT_EQ(last.allow, "INVITE, ACK, BYE");
            EXPECT_NE(last.body.find("m=audio"), std::string::npos);
            EXPECT_STREQ(agent.rovad->mediaAddress, "198.51.100.30");
            EXPECT_EQ(agent.rovad->remoteRtpPort, 7100);
        } else {
            EXPECT_EQ(code, -1);
            EXPECT_EQ(last.status, 603);
            EXPECT_STREQ(agent.rovad->mediaAddress, "198.51.100.20");
        }
    }
}

TEST(RovadCalls, OutgoingAnswerAndItsRepeat)
{
    RovadAgent agent("studio@codec.example");
    agent.Make();
    ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
    const int32_t call = agent.rovad->callId;
    agent.fake.Queue(MakeEvent(SipCallRinging, call, 180));
    EXPECT_EQ(agent.Poll(), Code(SipCallRinging, 180));
    SipEvent ok = MakeEvent(SipCallAnswered, call, 200);
    SetBody(&ok, kAnswer);
    agent.fake.Queue(ok);
    // Queued twice to stand for the repeated 200 the stack delivers when its ACK was lost.
    agent.fake.Queue(ok);
    EXPECT_EQ(agent.Poll(), Code(SipCallAnswered, 200));
    EXPECT_STREQ(agent.rovad->mediaAddress, "198.51.100.30");
    EXPECT_EQ(agent.rovad->remoteRtpPort, 7100);
    // Once answered, the dialog id takes the call's id.
    EXPECT_EQ(agent.rovad->dialogId, call);
    // The repeat sends nothing of its own (the stack ACKs it as before).
    const size_t invites = agent.fake.invites.size();
    // The repeat is reported again but sends nothing: no new INVITE, no answer and no termination.
    EXPECT_EQ(agent.Poll(), Code(SipCallAnswered, 200));
    EXPECT_EQ(agent.fake.invites.size(), invites);
    EXPECT_TRUE(agent.fake.answers.empty());
    EXPECT_TRUE(agent.fake.terminations.empty());
}

TEST(RovadCalls, AnswerWithoutSdpEndsTheCall)
{
    RovadAgent agent("studio@codec.example");
    agent.Make();
    ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
    const int32_t call = agent.rovad->callId;
    agent.fake.Queue(MakeEvent(SipCallAnswered, call, 200));
    // A 200 without SDP leaves no media, so the agent ends the call and reports it as a 400
    // request failure.
    EXPECT_EQ(agent.Poll(), Code(SipCallRequestFailure, 400));
    ASSERT_EQ(agent.fake.terminations.size(), 1u);
    EXPECT_EQ(agent.fake.terminations[0].first, call);
    EXPECT_EQ(agent.rovad->inCall, 0);
}

TEST(RovadCalls, FailuresCarryTheirStatus)
{
    // 407: a challenge the port could not answer; refused credentials carry no response status of their own.
    for (int32_t status : {486, 603, 404, 407, kSipCredentialsRefused}) {
        SCOPED_TRACE(status);
        RovadAgent agent("studio@codec.example");
        agent.Make();
        ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
        // Statuses from 600 up arrive as global failures; lower ones arrive as request failures.
        // Either way the type and status are reported as received.
        const int32_t type = status >= 600 ? SipCallGlobalFailure : SipCallRequestFailure;
        agent.fake.Queue(MakeEvent(type, agent.rovad->callId, status));
        EXPECT_EQ(agent.Poll(), Code(type, status));
        EXPECT_EQ(agent.rovad->inCall, 0);
        // A failed call clears callId to -1 and leaves no call up.
        EXPECT_EQ(agent.rovad->callId, -1);
    }
}

TEST(RovadCalls, AChallengeThePortAnswersKeepsTheCallForItsAnswer)
{
    RovadAgent agent("studio@codec.example");
    agent.Make();
    ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
    const int32_t call = agent.rovad->callId;
    agent.fake.Queue(MakeEvent(SipCallProceeding, call, 407));
    // A 407 carried as proceeding is reported, but the call id is kept so the answer that follows
    // is still matched to it.
    EXPECT_EQ(agent.Poll(), Code(SipCallProceeding, 407));
    EXPECT_EQ(agent.rovad->callId, call);
    SipEvent ok = MakeEvent(SipCallAnswered, call, 200);
    SetBody(&ok, kAnswer);
    agent.fake.Queue(ok);
    EXPECT_EQ(agent.Poll(), Code(SipCallAnswered, 200));
    EXPECT_EQ(agent.rovad->dialogId, call);
    EXPECT_EQ(agent.rovad->remoteRtpPort, 7100);
}

TEST(RovadConnectOff, WithoutCallOrRegistrationStopsAtOnce)
{
    RovadAgent agent("studio@codec.example");
    agent.Make();
    // Forcing initialised to 0 makes the agent look never started, so going off does nothing and
    // stops nothing.
    agent.rovad->initialised = 0;
    EXPECT_EQ(RovadConnectOff(agent.rovad), 0);   // never started: nothing to do
    EXPECT_EQ(agent.fake.stopCount, 0);
    // Listening for calls: no call, no account.
    ASSERT_EQ(RovadRegister(agent.rovad), 0);
    // waits counts waitEvent calls that found nothing. With no call and no account, going off must
    // not wait at all before stopping the stack.
    agent.fake.waits = 0;
    EXPECT_EQ(RovadConnectOff(agent.rovad), 0);
    EXPECT_EQ(agent.fake.waits, 0) << "it waited for an event that nothing would send";
    EXPECT_EQ(agent.fake.stopCount, 1);
    EXPECT_EQ(agent.rovad->initialised, 0);
    EXPECT_EQ(agent.Poll(), -1);
}

TEST(RovadConnectOff, EndsTheCallThenUnregisters)
{
    RovadAgent agent("studio@codec.example", "alice");
    agent.Make();
    ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
    // Id 100 is the fake's first registration id; 0 is used only if no registration was recorded.
    agent.fake.Queue(MakeEvent(SipRegistrationSuccess, agent.fake.registrations.size() ? 100 : 0, 200));
    agent.Poll();
    ASSERT_EQ(RovadConnectOn(agent.rovad), 0);
    const int32_t call = agent.rovad->callId;
    SipEvent ok = MakeEvent(SipCallAnswered, call, 200);
    SetBody(&ok, kAnswer);
    agent.fake.Queue(ok);
    agent.Poll();
    // The BYE's answer, then the un-REGISTER's.
    agent.fake.Queue(MakeEvent(SipCallMessageAnswered, call, 200));
    // Both answers are queued before ConnectOff, in the order it waits for them: the BYE's, then
    // the un-REGISTER's. Both are consumed, so none is left queued afterwards.
    agent.fake.Queue(MakeEvent(SipRegistrationSuccess, 100, 200));
    EXPECT_EQ(RovadConnectOff(agent.rovad), 0);
    ASSERT_EQ(agent.fake.terminations.size(), 1u);
    ASSERT_EQ(agent.fake.registerSends.size(), 1u);
    // The un-REGISTER reuses registration 100 with an expiry of 0.
    EXPECT_EQ(agent.fake.registerSends[0], std::make_pair(100, 0));
    EXPECT_EQ(agent.fake.stopCount, 1);
    EXPECT_TRUE(agent.fake.events.empty());
}

// The check accepts only four dot-separated decimal parts, each from 0 to 255. An empty part, a
// trailing space, a fifth part or letters make it fail.
TEST(RovadIdentity, IsIpv4Address)
{
    struct Case {
        const char* text;
        int expected;
    } cases[] = {{"127.0.0.1", 1}, {"255.255.255.255", 1}, {"256.1.1.1", 0}, {"1.2.3", 0}, {"1.2.3.4.5", 0},
                 {"a.b.c.d", 0},   {"::1", 0},             {"1.2.3.4 ", 0}, {"", 0},          {"1..2.3", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(IsIpv4Address(c.text), c.expected) << c.text;
}

namespace {

// A studio's body: its media port, the payload list of the audio line, and
// further lines (rtpmap, direction) as they stand.
std::string StudioSdp(int port, const char* payloads, const char* lines, int version = 2)
{
    // The version sets the o= line, defaulting to 2 so that re-offers differ from first offers
    // built with 1. For example, StudioSdp(7200, "8 9", "") gives "m=audio 7200 RTP/AVP 8 9".
    return "v=0\r\no=studio 1 " + std::to_string(version) +
           " IN IP4 198.51.100.20\r\ns=studio\r\nc=IN IP4 198.51.100.20\r\nt=0 0\r\nm=audio " +
           std::to_string(port) + " RTP/AVP " + payloads + "\r\n" + lines;
}

// The payload types of an SDP body's audio line.
std::vector<std::string> AudioPayloads(const std::string& body)
{
    // The first three words of the audio line are "m=audio", the port and the profile, so only
    // later words are kept. "m=audio 7200 RTP/AVP 8 9" gives {"8", "9"}. If there is no CRLF after
    // it, the line runs to the end of the body.
    std::vector<std::string> types;
    const size_t m = body.find("m=audio ");
    if (m == std::string::npos)
        return types;
    const size_t end = body.find("\r\n", m);
    std::istringstream line(body.substr(m, end - m));
    std::string word;
    for (int i = 0; line >> word; ++i)
        if (i >= 3)
            types.push_back(word);
    return types;
}

// The session id and version of a body's o= line.
std::pair<std::string, std::string> Origin(const std::string& body)
{
    // The o= line is searched after a CRLF because v= always comes first. "o=studio 1 2 IN IP4
    // ..." gives {"1", "2"}: the session id and its version.
    const size_t o = body.find("\r\no=");
    std::istringstream line(body.substr(o + 4, body.find("\r\n", o + 4) - o - 4));
    std::string user, id, version;
    line >> user >> id >> version;
    return {id, version};
}

// A call taken from the studio with `offer`, then the studio's re-offer:
// the answer the agent sent to it.
struct Reoffered {
    // Every call uses INVITE and re-INVITE id 3, so the re-offers belong to the taken call's
    // dialog.
    RovadAgent agent{"studio@codec.example"};
    std::string firstAnswer;
    int32_t code = 0;

    void CallIn(const std::string& offer, int32_t answerMode = kAnswerSymmetric)
    {
        agent.Make();
        RovadSetParam(agent.rovad, ParamSipAnswerMode, answerMode);
        ASSERT_EQ(RovadRegister(agent.rovad), 0);
        SipEvent invite = MakeEvent(SipCallInvite, 3);
        SetBody(&invite, offer.c_str());
        agent.fake.Queue(invite);
        ASSERT_EQ(agent.Poll() & 0xFFFF, SipCallInvite);
        // The address out-parameter is null here; the test needs only the returned media port.
        ASSERT_EQ(RovadAnswerCall(agent.rovad, nullptr), 7000);
        agent.fake.Queue(MakeEvent(SipCallAck, 3));
        ASSERT_EQ(agent.Poll() & 0xFFFF, SipCallAck);
        // The 200 body sent when taking the call, kept to compare each later answer's o= line
        // against.
        firstAnswer = agent.fake.answers.back().body;
    }
    const Answer& Reoffer(const std::string& body)
    {
        SipEvent reinvite = MakeEvent(SipCallReinvite, 3);
        SetBody(&reinvite, body.c_str());
        agent.fake.Queue(reinvite);
        // Each re-offer is polled at once, so code and the last answer always belong to this
        // re-offer.
        code = agent.Poll();
        return agent.fake.answers.back();
    }
};

} // namespace

TEST(RovadReoffer, AnsweredWithTheFormatsOfTheOfferAndMediaFollowsTheAnswer)
{
    struct Case {
        const char* name;
        std::string first;           // the offer the call was taken with
        std::string reoffer;
        int32_t status;              // of the answer
        const char* answerType;      // the one payload type the answer names ("" none)
        const char* answerLine;      // a line the answer holds ("" none)
        int32_t codec;               // send codec afterwards
        int32_t payloadType;         // send payload type afterwards
        int32_t held;                // the sender holds back afterwards
        int32_t port;                // where the media goes afterwards
        bool unchanged;              // the answer is the body sent when the call was taken
        int32_t answerMode = kAnswerSymmetric;
    };
    // The first offers are built with version 1; the re-offers use StudioSdp's default of 2.
    const std::string g722 = StudioSdp(7000, "9", "a=rtpmap:9 G722/8000\r\n", 1);
    const std::string pcmu = StudioSdp(7000, "0", "a=rtpmap:0 PCMU/8000\r\n", 1);
    const Case cases[] = {
        {"same format, both ways, new port", g722, StudioSdp(7200, "8 9", "a=rtpmap:9 G722/8000\r\n"), 200, "9",
         "a=sendrecv\r\n", CodecG722, 9, 0, 7200, true},
        {"hold", g722, StudioSdp(7000, "9", "a=rtpmap:9 G722/8000\r\na=sendonly\r\n"), 200, "9", "a=recvonly\r\n",
         CodecG722, 9, 1, 7000, false},
        {"hold the old way, to no address", g722,
         "v=0\r\no=studio 1 2 IN IP4 198.51.100.20\r\ns=studio\r\nc=IN IP4 0.0.0.0\r\nt=0 0\r\n"
         "m=audio 7300 RTP/AVP 9\r\n",
         200, "9", "a=recvonly\r\n", CodecG722, 9, 1, 7000, false},
        {"inactive", g722, StudioSdp(7000, "9", "a=inactive\r\n"), 200, "9", "a=inactive\r\n", CodecG722, 9, 1,
         7000, false},
        {"the studio only listens", g722, StudioSdp(7000, "9", "a=recvonly\r\n"), 200, "9", "a=sendonly\r\n",
         CodecG722, 9, 0, 7000, false},
        {"G.722 dropped for PCMA", g722, StudioSdp(7300, "8", "a=rtpmap:8 PCMA/8000\r\n"), 200, "8",
         "a=rtpmap:8 PCMA/8000\r\n", CodecG711A, 8, 0, 7300, false},
        {"PCMU dropped for Opus", pcmu, StudioSdp(7300, "96", "a=rtpmap:96 opus/48000/2\r\n"), 200, "96",
         "a=rtpmap:96 OPUS/48000/2\r\n", CodecOpusAudio, 96, 0, 7300, false},
        {"held and switched at once", g722, StudioSdp(7300, "0", "a=sendonly\r\n"), 200, "0", "a=recvonly\r\n",
         CodecG711U, 0, 1, 7300, false},
        {"nothing the call can take", g722, StudioSdp(7300, "3 97", "a=rtpmap:97 iLBC/8000\r\n"), 488, "", "",
         CodecG722, 9, 0, 7000, false},
        {"a station that keeps its own format", g722, StudioSdp(7300, "8", "a=rtpmap:8 PCMA/8000\r\n"), 488, "", "",
         CodecG722, 9, 0, 7000, false, kAnswerForceOwn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reoffered call;
        call.CallIn(c.first, c.answerMode);
        // CallIn's ASSERTs return only from CallIn, so the test stops here if any of them failed.
        if (::testing::Test::HasFatalFailure())
            return;
        // Copied, because the returned reference points into the answers vector, which a later
        // answer may reallocate.
        const Answer answer = call.Reoffer(c.reoffer);
        EXPECT_EQ(answer.status, c.status);
        Rovad* r = call.agent.rovad;
        if (c.status == 200) {
            EXPECT_EQ(call.code & 0xFFFF, SipCallReinvite);
            // Only formats of the offer, as RFC 3264 section 6 asks.
            EXPECT_EQ(AudioPayloads(answer.body), std::vector<std::string>{c.answerType}) << answer.body;
            // The answer names only the one payload type chosen from the offer. For example, an
            // offer of "8 9" on a G.722 call is answered with "9" alone.
            EXPECT_NE(answer.body.find(c.answerLine), std::string::npos) << answer.body;
            const auto before = Origin(call.firstAnswer);
            const auto after = Origin(answer.body);
            EXPECT_EQ(after.first, before.first);
            // The session id stays the same. The version rises by one when the body changes and
            // stays put when it does not. In the first case only the port changed, so the body
            // sent is exactly the first answer.
            EXPECT_EQ(after.second, c.unchanged ? before.second : std::to_string(std::stoll(before.second) + 1));
        } else {
            EXPECT_EQ(call.code, -1);
            EXPECT_TRUE(answer.body.empty());
        }
        if (c.unchanged) {
            EXPECT_EQ(answer.body, call.firstAnswer);
        }
        EXPECT_EQ(call.agent.settings.codec, c.codec);
        EXPECT_EQ(RovadSendPayloadType(r), c.payloadType);
        EXPECT_EQ(call.agent.settings.sendHeld.load(), c.held);
        EXPECT_EQ(r->remoteRtpPort, c.port);
        // The receive side follows the send side both ways.
        EXPECT_EQ(call.agent.settings.netInputCodec.load(), c.codec);
        // The receive format is queried from the agent itself and must match the send payload
        // type.
        RovadReceiveFormat received{};
        ASSERT_TRUE(RovadQueryReceiveFormat(r, &received));
        EXPECT_EQ(received.receiveType, c.payloadType);
    }
}

TEST(RovadReoffer, AHoldIsTakenBackByAnOfferBothWaysAndARefusalKeepsTheSession)
{
    Reoffered call;
    call.CallIn(StudioSdp(7000, "9", "a=rtpmap:9 G722/8000\r\n", 1));
    // CallIn's ASSERTs return only from CallIn, so a failed setup is stopped here.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string hold = StudioSdp(7000, "9", "a=sendonly\r\n");
    const std::string resume = StudioSdp(7000, "9", "a=sendrecv\r\n", 3);
    // The steps run in order on one call. The hold raises the version to "1", repeating it changes
    // nothing, resuming raises it to "2", and repeating the resume changes nothing again.
    struct Step {
        const std::string& offer;
        int32_t status;
        const char* direction;
        int32_t held;
        const char* version;
    } steps[] = {
        {hold, 200, "a=recvonly\r\n", 1, "1"},
        // The same hold again: the same answer.
        {hold, 200, "a=recvonly\r\n", 1, "1"},
        {resume, 200, "a=sendrecv\r\n", 0, "2"},
        // Resumed, the body no longer changes.
        {resume, 200, "a=sendrecv\r\n", 0, "2"},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(n++);
        const Answer answer = call.Reoffer(step.offer);
        EXPECT_EQ(answer.status, step.status);
        EXPECT_NE(answer.body.find(step.direction), std::string::npos) << answer.body;
        EXPECT_EQ(Origin(answer.body).second, step.version);
        EXPECT_EQ(call.agent.settings.sendHeld.load(), step.held);
    }
    // A refused offer leaves the last answer the session's: the next offer of
    // the same format both ways gets it unchanged, towards the old port.
    const std::string before = call.agent.fake.answers.back().body;
    // G.729 is not taken, so the re-offer is refused with 488 and media stays on the old port
    // 7000.
    EXPECT_EQ(call.Reoffer(StudioSdp(7400, "18", "a=rtpmap:18 G729/8000\r\n")).status, 488);
    EXPECT_EQ(call.agent.rovad->remoteRtpPort, 7000);
    // After the refusal, the resume offer gets back exactly the body of the last accepted answer.
    EXPECT_EQ(call.Reoffer(resume).body, before);
}

// The stack closes an idle TCP or TLS connection a minute after the
// registration's refresh is due at the latest, or after two keep-alive
// intervals when that is longer, and never before a call's quiet spell: the
// time follows the settings.
TEST(RovadRegistration, TheIntervalsAreParametersWithinTheirBoundsAndTheIdleTimeFollowsThem)
{
    // Keep-alive is given in seconds (25 becomes 25000 ms) and is held between 5000 and 3600000
    // ms. Registration is held between 60 and 86400 s, and 0 takes the defaults of 20000 ms and
    // 600 s.
    const struct {
        int32_t keepAliveParam;
        int32_t registerParam;
        int32_t keepAliveMs;
        int32_t expires;
        // The idle time is the larger of the expiry plus 60 s and two keep-alive intervals, but
        // never below kSipCallQuietMs. For example, 3600 s plus 60 s gives 3660000, and 86400 s
        // plus 60 s gives 86460000. With keep-alive at 3600000 and expiry at 60 s, twice the
        // keep-alive (7200000) exceeds 120000.
        unsigned idleMs;
    } cases[] = {
        {0, 0, 20000, 600, kSipCallQuietMs},          // the defaults
        {25, 300, 25000, 300, kSipCallQuietMs},
        {kSipKeepAliveOff, 3600, 0, 3600, 3660000},   // no keep-alives
        {1, 10, 5000, 60, kSipCallQuietMs},           // below the least: the least
        {100000, 1000000, 3600000, 86400, 86460000},  // above the most: the most
        {3600, 60, 3600000, 60, 7200000},             // keep-alives rarer than refreshes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.keepAliveParam) + "/" + std::to_string(c.registerParam));
        RovadAgent agent("studio@codec.example", "alice");
        agent.Make();
        RovadSetParam(agent.rovad, ParamSipKeepAliveSeconds, c.keepAliveParam);
        RovadSetParam(agent.rovad, ParamSipRegisterSeconds, c.registerParam);
        ASSERT_EQ(RovadRegister(agent.rovad), 0);
        EXPECT_EQ(agent.fake.options.keepAliveMs, c.keepAliveMs);
        EXPECT_EQ(agent.fake.options.registerExpiry, c.expires);
        ASSERT_EQ(agent.fake.registrations.size(), 1u);
        EXPECT_EQ(agent.fake.registrations[0].expires, c.expires);
        EXPECT_EQ(SipIdleConnectionMs(unsigned(agent.fake.options.keepAliveMs), agent.fake.options.registerExpiry),
                  c.idleMs);
    }
}

TEST(RegisterRetry, WaitsGrowFromTenSecondsToFiveMinutesDrawnWithinHalfToAllOfTheirBound)
{
    // The bound doubles from 10000 ms per failure and stops at 300000: the sixth failure would
    // give 320000, so it is held at the cap.
    const int32_t bounds[] = {10000, 20000, 40000, 80000, 160000, 300000, 300000};
    for (int32_t i = 0; i < int32_t(sizeof bounds / sizeof bounds[0]); ++i)
        EXPECT_EQ(RegisterRetryBoundMs(i + 1), bounds[i]) << i + 1;
    // Even a very large failure count stays at the longest bound.
    EXPECT_EQ(RegisterRetryBoundMs(1000), kRegisterRetryLongestMs);
    RegisterRetry retry = {};
    int64_t now = 1000;
    // Forty consecutive failures each draw a wait between half the bound and the whole bound.
    for (int32_t failure = 1; failure <= 40; ++failure) {
        const int32_t wait = RegisterRetrySchedule(&retry, now);
        const int32_t bound = RegisterRetryBoundMs(failure);
        EXPECT_GE(wait, bound / 2) << failure;
        EXPECT_LE(wait, bound) << failure;
        // The retry is not due one millisecond early and is due exactly at now + wait. Taking it
        // clears it, so a millisecond later it is no longer due.
        EXPECT_FALSE(RegisterRetryTakeDue(&retry, now + wait - 1));
        EXPECT_TRUE(RegisterRetryTakeDue(&retry, now + wait));
        EXPECT_FALSE(RegisterRetryTakeDue(&retry, now + wait + 1)) << "taken once";
        now += wait;
    }
    // Clearing resets the failure count, so the next wait is within the first bound again.
    RegisterRetryClear(&retry);
    EXPECT_EQ(RegisterRetrySchedule(&retry, 0) <= kRegisterRetryFirstMs, true);
}

// Statuses 503, 500, 408, 480 and no status at all are retried. 403, 404, refused credentials and
// an expired certificate are not.
TEST(RovadRegistration, AFailureAfterItHeldIsSentAgainUnlessTheAccountIsRefused)
{
    const struct {
        int32_t status;
        bool retried;
    } cases[] = {
        {503, true},  {500, true},  {408, true},  {kSipNoStatus, true},  {480, true},
        {403, false}, {404, false}, {kSipCredentialsRefused, false}, {kSipCertificateExpired, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        RovadAgent agent("studio@codec.example", "alice");
        agent.Make();
        ASSERT_EQ(RovadRegister(agent.rovad), 0);
        // Before it ever held, a failure is the host's to report: nothing is retried.
        agent.fake.Queue(MakeEvent(SipRegistrationFailure, 100, c.status));
        // Before the account has ever registered, a failure is only reported: dueMs stays 0.
        EXPECT_EQ(agent.Poll(), Code(SipRegistrationFailure, c.status));
        EXPECT_EQ(agent.rovad->registerRetry.dueMs, 0);
        agent.fake.Queue(MakeEvent(SipRegistrationSuccess, 100, 200));
        EXPECT_EQ(agent.Poll(), Code(SipRegistrationSuccess, 200));
        EXPECT_EQ(agent.rovad->registrationState, Registered);

        // The code reaches the host unchanged either way.
        agent.fake.Queue(MakeEvent(SipRegistrationFailure, 100, c.status));
        // The time is read before the poll, so the earliest allowed due time is failedAt plus half
        // the first bound. The latest is checked against the clock read after the poll.
        const int64_t failedAt = MonotonicMs();
        EXPECT_EQ(agent.Poll(), Code(SipRegistrationFailure, c.status));
        if (!c.retried) {
            EXPECT_EQ(agent.rovad->registerRetry.dueMs, 0);
            // A failure that is not retried never puts the registration in the lost state.
            EXPECT_NE(agent.rovad->registrationState, RegistrationLost);
            continue;
        }
        EXPECT_EQ(agent.rovad->registrationState, RegistrationLost);
        EXPECT_GE(agent.rovad->registerRetry.dueMs, failedAt + kRegisterRetryFirstMs / 2);
        EXPECT_LE(agent.rovad->registerRetry.dueMs, MonotonicMs() + kRegisterRetryFirstMs);
        // Not yet due: nothing goes out.
        EXPECT_EQ(agent.Poll(), -1);
        // Until it is due, no REGISTER is sent.
        EXPECT_TRUE(agent.fake.registerSends.empty());
        // Due: the registration goes again with its interval, once.
        agent.rovad->registerRetry.dueMs = MonotonicMs();
        // Setting dueMs to now makes the retry due at this poll without waiting.
        EXPECT_EQ(agent.Poll(), -1);
        ASSERT_EQ(agent.fake.registerSends.size(), 1u);
        // The retry re-sends registration 100 with its 600 s expiry, and only once: the next poll
        // sends nothing.
        EXPECT_EQ(agent.fake.registerSends[0], std::make_pair(int32_t(100), int32_t(600)));
        EXPECT_EQ(agent.Poll(), -1);
        EXPECT_EQ(agent.fake.registerSends.size(), 1u);
        // It fails again: the next wait is longer.
        agent.fake.Queue(MakeEvent(SipRegistrationFailure, 100, c.status));
        EXPECT_EQ(agent.Poll(), Code(SipRegistrationFailure, c.status));
        EXPECT_EQ(agent.rovad->registerRetry.failures, 2);
        // After the second failure the wait is drawn from the second bound. The 1000 ms allowance
        // covers time spent between the poll and this read of the clock.
        EXPECT_GE(agent.rovad->registerRetry.dueMs, MonotonicMs() + RegisterRetryBoundMs(2) / 2 - 1000);
        // A challenge on the way is answered, not counted.
        agent.fake.Queue(MakeEvent(SipRegistrationFailure, 100, 401));
        // A 401 challenge is reported but does not add to the failure count.
        EXPECT_EQ(agent.Poll(), Code(SipRegistrationFailure, 401));
        EXPECT_EQ(agent.rovad->registerRetry.failures, 2);
        // Back: registered, nothing more scheduled.
        agent.fake.Queue(MakeEvent(SipRegistrationSuccess, 100, 200));
        // Success restores Registered and clears both the due time and the failure count.
        EXPECT_EQ(agent.Poll(), Code(SipRegistrationSuccess, 200));
        EXPECT_EQ(agent.rovad->registrationState, Registered);
        EXPECT_EQ(agent.rovad->registerRetry.dueMs, 0);
        EXPECT_EQ(agent.rovad->registerRetry.failures, 0);
    }
}
