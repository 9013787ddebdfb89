// Call control and the poll as tables, against a scripted engine link: SIP
// events to call states and link states, registration failures, both
// countdowns and the ring repeats; relay messages, keep-alives and call
// requests; the received-format step; the LED; transmit on and off.
#include "hostfixture.h"
#include "scriptedlink.h"

#include "engine/base/codectable.h"
#include "engine/base/linkpoll.h"
#include "engine/base/presencestate.h"
#include "engine/base/sipevent.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using hosttest::ScriptedLink;
using hosttest::ScriptedPoll;
using hosttest::SignalLog;

// Every poll count below is a span in milliseconds divided by this interval, which each host gets
// through SetPollInterval. So 5000 ms is 50 polls, 1000 ms is 10, and a 20000 ms countdown runs
// out at poll 200.
constexpr int kPollMs = 100;

// The first relay poll of the program's run only says the link is checked;
// it runs here before every test, so the tables below start after it.
class FirstRelayPoll : public ::testing::Environment {
public:
    // Registered as a global environment, so it runs once, before any test, on a relay host of its
    // own that it forces ready and polls twice. The states vector holding a single
    // CallCheckConnect shows the second poll does not say it again.
    void SetUp() override
    {
        // The host is declared first, so the link and the log declared after it are destroyed
        // before it when SetUp returns.
        CLiveLib host;
        StationProfile station = hosttest::Station(ProtocolRelay, "relay");
        host.NewProfile(&station);
        host.StartEngine(EngineStartMake);
        ASSERT_NE(Fields(host).engine, nullptr);
        ScriptedLink link(host);
        SignalLog log(host);
        host.SetPollInterval(kPollMs);
        // Forced ready without any registration, so RelayPoll takes the ready link's path at once.
        Fields(host).state.store(LiveLinkReady);
        host.RelayPoll();
        host.RelayPoll();
        EXPECT_EQ(log.States(), std::vector<int>{CallCheckConnect}) << "15 once, at the first poll only";
        // Counted over both polls: one keep-alive in all.
        EXPECT_EQ(link.keepAlives.size(), 1u) << "the first poll does nothing else";
    }
};
// gtest owns the environment from here. The call sits in a namespace-scope initializer only so
// that it runs during static initialization, before the tests are run.
const ::testing::Environment* const firstRelayPoll = ::testing::AddGlobalTestEnvironment(new FirstRelayPoll);

// A host with an engine for a station of `protocol`, polled every 100 ms.
class CallControl : public ::testing::Test {
protected:
    // Builds a fresh host for one case. With withEngine false, the engine is left to the code
    // under test, or to a StartEngine the test calls after connecting its own handlers. The ASSERT
    // inside returns from Make only, not from the calling test.
    void Make(int32_t protocol, const char* server, bool withEngine = true)
    {
        // A second host in one test: the link and the log of the first go first.
        log.reset();
        // The old link and log were built on the old host, which the assignment below destroys, so
        // they are gone before it.
        link.reset();
        host = std::make_unique<CLiveLib>();
        station = hosttest::Station(protocol, server);
        host->NewProfile(&station);
        if (withEngine) {
            host->StartEngine(EngineStartMake);
            ASSERT_NE(Fields(*host).engine, nullptr);
        }
        link = std::make_unique<ScriptedLink>(*host);
        log = std::make_unique<SignalLog>(*host);
        host->SetPollInterval(kPollMs);
        Fields(*host).serverText = QString::fromUtf8(server);
        Fields(*host).serverParts = Fields(*host).serverText.split('@');
        // Devices count as running: StartAudio then has nothing to do.
        Fields(*host).audioRunning.store(true);
    }
    // Runs after each test, and the table tests also call it between rows. Resetting an empty
    // pointer does nothing and the host is checked, so a second call is harmless.
    void TearDown() override
    {
        log.reset();
        link.reset();
        // Undoes the running flag Make forced, before the host goes.
        if (host)
            Fields(*host).audioRunning.store(false);
        host.reset();
    }
    // Queues one engine poll result on the scripted link, in call order. It holds the code the
    // engine returns, its text, and an effect the tests use to change the record the way the
    // engine would with that event.
    void Script(int32_t code, const char* text = "", std::function<void()> effect = {})
    {
        link->polls.push_back(ScriptedPoll{code, text, std::move(effect)});
    }

    // Filled for each case by hosttest::Station and handed to NewProfile by address. Tests edit it
    // in place, such as the video size before a second NewProfile.
    StationProfile station{};
    // Declared before link and log, so the fixture's own destruction also removes the log and the
    // link before the host, the order TearDown uses.
    std::unique_ptr<CLiveLib> host;
    std::unique_ptr<ScriptedLink> link;
    std::unique_ptr<SignalLog> log;
};

// --- SIP events -----------------------------------------------------------------

struct SipEventCase {
    const char* name;
    LiveLinkState before;
    int32_t type;
    int32_t status;
    bool transmitting;
    bool autoAnswer;
    std::vector<int> states; // UpdateCall states, in order
    LiveLinkState after;
};

TEST_F(CallControl, SipEventsBecomeCallStatesAndLinkStates)
{
    const SipEventCase cases[] = {
        {"registered", LiveLinkRegistering, SipRegistrationSuccess, 200, false, false, {CallConnected}, LiveLinkReady},
        {"registered while transmitting places the call", LiveLinkRegistering, SipRegistrationSuccess, 200, true, false,
         {CallConnected, CallPlaced}, LiveLinkCalling},
        {"registered again when ready", LiveLinkReady, SipRegistrationSuccess, 200, false, false, {}, LiveLinkReady},
        {"refused 403", LiveLinkReady, SipRegistrationFailure, 403, false, false, {CallWrongCredentials}, LiveLinkReady},
        {"unknown 404", LiveLinkReady, SipRegistrationFailure, 404, false, false, {CallWrongCredentials}, LiveLinkReady},
        {"server down 500", LiveLinkReady, SipRegistrationFailure, 500, false, false, {CallServerDown}, LiveLinkReady},
        {"no response", LiveLinkReady, SipRegistrationFailure, kSipNoStatus, false, false, {CallServerNotFound},
         LiveLinkReady},
        {"other status", LiveLinkReady, SipRegistrationFailure, 401, false, false, {}, LiveLinkReady},
        {"credentials refused", LiveLinkRegistering, SipRegistrationFailure, kSipCredentialsRefused, false, false,
         {CallWrongCredentials}, LiveLinkRegistering},
        {"invite rings", LiveLinkReady, SipCallInvite, kSipNoStatus, false, false, {CallIncoming}, LiveLinkRinging},
        {"invite answered automatically", LiveLinkReady, SipCallInvite, kSipNoStatus, false, true,
         {CallStreamAccepted}, LiveLinkRinging},
        {"invite during a call", LiveLinkLive, SipCallInvite, kSipNoStatus, false, false, {}, LiveLinkLive},
        {"answered", LiveLinkCalling, SipCallAnswered, 200, true, false, {CallUp}, LiveLinkLive},
        {"acknowledged", LiveLinkRinging, SipCallAck, kSipNoStatus, true, false, {CallTransmitting}, LiveLinkLive},
        {"400", LiveLinkCalling, SipCallRequestFailure, 400, true, false, {CallMalformedResponse}, LiveLinkCalling},
        {"403", LiveLinkCalling, SipCallRequestFailure, 403, true, false, {CallServerRefused}, LiveLinkCalling},
        {"401 not answered", LiveLinkCalling, SipCallRequestFailure, 401, true, false, {CallServerRefused},
         LiveLinkCalling},
        {"407 not answered", LiveLinkCalling, SipCallRequestFailure, 407, true, false, {CallServerRefused},
         LiveLinkCalling},
        {"407 answered by the stack", LiveLinkCalling, SipCallProceeding, 407, true, false, {}, LiveLinkCalling},
        {"the call's credentials refused", LiveLinkCalling, SipCallRequestFailure, kSipCredentialsRefused, true, false,
         {CallWrongCredentials}, LiveLinkCalling},
        {"404", LiveLinkCalling, SipCallRequestFailure, 404, true, false, {CallCalleeUnknown}, LiveLinkCalling},
        {"406", LiveLinkCalling, SipCallRequestFailure, 406, true, false, {CallFormatRefused}, LiveLinkCalling},
        {"488", LiveLinkCalling, SipCallRequestFailure, 488, true, false, {CallFormatRefused}, LiveLinkCalling},
        {"606", LiveLinkCalling, SipCallRequestFailure, 606, true, false, {CallFormatRefused}, LiveLinkCalling},
        {"480", LiveLinkCalling, SipCallRequestFailure, 480, true, false, {CallCalleeOffline}, LiveLinkCalling},
        {"486 busy", LiveLinkCalling, SipCallRequestFailure, 486, true, false, {CallCalleeBusy}, LiveLinkCalling},
        {"603 declined", LiveLinkCalling, SipCallRequestFailure, 603, true, false, {CallCalleeDeclined},
         LiveLinkCalling},
        {"other request failure", LiveLinkCalling, SipCallRequestFailure, 499, true, false, {}, LiveLinkCalling},
        {"global 606", LiveLinkCalling, SipCallGlobalFailure, 606, true, false, {CallFormatRefused}, LiveLinkCalling},
        {"global 600", LiveLinkCalling, SipCallGlobalFailure, 600, true, false, {CallGlobalFailure}, LiveLinkCalling},
        {"cancelled", LiveLinkRinging, SipCallCancelled, kSipNoStatus, false, false, {CallIdle}, LiveLinkReady},
        {"closed by the studio, which the line says", LiveLinkLive, SipCallClosed, kSipNoStatus, true, false,
         {CallIdle, CallEndedByPeer}, LiveLinkReady},
        {"released does nothing", LiveLinkLive, SipCallReleased, kSipNoStatus, true, false, {}, LiveLinkLive},
    };
    // TearDown at the end of each row empties the fixture, so the next Make starts clean, and the
    // fixture's own TearDown after the loop finds nothing left.
    for (const SipEventCase& c : cases) {
        // Names the failing row in gtest's output, since all rows share the same expectations.
        SCOPED_TRACE(c.name);
        Make(ProtocolSip, "bob@127.0.0.1");
        Fields(*host).state.store(c.before);
        Fields(*host).transmitting.store(c.transmitting);
        Fields(*host).autoAnswer = c.autoAnswer;
        // The peer's media, as the engine's SDP reader leaves it.
        snprintf(Fields(*host).settings.remoteAddress, sizeof Fields(*host).settings.remoteAddress, "127.0.0.1");
        Fields(*host).settings.remotePort.store(hosttest::FreeTestPort());
        // The engine's text is the same in every row; only the failure rows replace it with the
        // callee.
        Script(SipEventCode(c.type, c.status), "event text");
        // One poll takes the single queued event.
        host->Poll();
        EXPECT_EQ(log->States(), c.states);
        EXPECT_EQ(Fields(*host).state.load(), c.after);
        // Failures name the callee; the other events carry the engine's text.
        if (c.type == SipCallRequestFailure || c.type == SipCallGlobalFailure) {
            for (const SignalLog::Call& call : log->calls)
                EXPECT_EQ(call.text, QStringLiteral("bob"));
        }
        // True only for the "answered" and "acknowledged" rows. Rows that start live, such as the
        // invite during a call or the release, are skipped.
        if (c.after == LiveLinkLive && c.before != LiveLinkLive) {
            const auto destinations = hosttest::Destinations(*host);
            // Destinations holds one list per socket, each of address and port pairs. So one
            // socket whose first port is the remote port is what going live must leave.
            ASSERT_EQ(destinations.size(), 1u) << "going live opens the media socket towards the SDP address";
            EXPECT_EQ(destinations[0][0].second, uint16_t(Fields(*host).settings.remotePort.load()));
        }
        // Ends this row's host here, because Make is called again at the top of the loop.
        TearDown();
    }
}

// One queued invite is polled eleven times. The incoming state is said at polls 1, 6 and 11, each
// time with a notice. The first notice is type 1 with the caller and the protocol, the second is
// type 2, and the remote signal RemoteCallSetUp goes out once.
TEST_F(CallControl, AnIncomingSipCallRingsTheNotifierAndRepeatsEveryFifthPoll)
{
    Make(ProtocolSip, "bob@127.0.0.1");
    Fields(*host).state.store(LiveLinkReady);
    Script(SipEventCode(SipCallInvite, kSipNoStatus), "alice");
    // Eleven polls are enough to hold exactly three rings: the invite and two repeats, five polls
    // apart.
    for (int i = 0; i < 11; ++i)
        host->Poll();
    EXPECT_EQ(log->States(), (std::vector<int>{CallIncoming, CallIncoming, CallIncoming}));
    ASSERT_EQ(log->notices.size(), 3u);
    EXPECT_EQ(log->notices[0], (SignalLog::Notice{1, QStringLiteral("alice"), ProtocolSip}));
    EXPECT_EQ(log->notices[1].type, 2);
    // The remote signal goes out once for the whole ringing, not at each repeat.
    EXPECT_EQ(log->remote, std::vector<int>{RemoteCallSetUp});

    // Declining answers 603 through the engine and silences the notifier.
    log->Clear();
    // The dismiss reaches the link once. The state falls back to ready, CallIdle is said and one
    // type 0 notice follows.
    host->CallDismiss();
    EXPECT_EQ(link->dismisses, 1);
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkReady);
    EXPECT_EQ(log->States(), std::vector<int>{CallIdle});
    ASSERT_EQ(log->notices.size(), 1u);
    EXPECT_EQ(log->notices[0].type, 0);
}

// A call that did not come through the provider rings marked as such: the
// notifier shows the caller (its name and real address, as the engine
// gives them) and the mark beneath; the station line only the caller.
TEST_F(CallControl, ADirectSipCallRingsMarkedAsNotThroughTheProvider)
{
    // The status half of the code carries kSipCallDirect instead of a SIP status. The engine's
    // text is passed through as the caller, and the fixed line is added after a newline.
    Make(ProtocolSip, "bob@127.0.0.1");
    Fields(*host).state.store(LiveLinkReady);
    Script(SipEventCode(SipCallInvite, kSipCallDirect), "\"Studio\" (203.0.113.9)");
    host->Poll();
    EXPECT_EQ(log->States(), std::vector<int>{CallIncoming});
    ASSERT_EQ(log->notices.size(), 1u);
    EXPECT_EQ(log->notices[0].type, 1);
    EXPECT_EQ(log->notices[0].caller,
              QStringLiteral("\"Studio\" (203.0.113.9)\nNot through your provider: a direct call"));
}

// Four polls each take one 500 failure while the link registers. Polls 1 and 2 say server down.
// From poll 3 on, each failure says server down and then CallRegistrationKeepsFailing, so four
// failures give six states and the link never leaves registering.
TEST_F(CallControl, RegistrationFailuresKeepFailingFromTheThird)
{
    Make(ProtocolSip, "bob@127.0.0.1");
    Fields(*host).state.store(LiveLinkRegistering);
    for (int i = 0; i < 4; ++i)
        Script(SipEventCode(SipRegistrationFailure, 500), "down");
    for (int i = 0; i < 4; ++i)
        host->Poll();
    EXPECT_EQ(log->States(), (std::vector<int>{CallServerDown, CallServerDown, CallServerDown,
                                               CallRegistrationKeepsFailing, CallServerDown,
                                               CallRegistrationKeepsFailing}));
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkRegistering);
}

// The countdown is written straight into sipCountdownMs. The poll that reports its end is the
// countdown divided by the poll interval: 10000 / 100 = 100 and 20000 / 100 = 200.
struct CountdownCase {
    const char* name;
    LiveLinkState state;
    int32_t countdownMs;
    int expiredState;
    int expiryPoll;              // the poll that reports it (1-based)
    std::vector<int> repeatStates; // what repeats on the way
};

// Each row runs twenty polls past the expiry, to show the end is said only once. Any state seen
// must be the expiry or the row's repeat; anything else fails. So registering, which has no
// repeat, must say nothing but its expiry.
TEST_F(CallControl, CountdownsReportOnceWhenTheyRunOut)
{
    const CountdownCase cases[] = {
        {"registering", LiveLinkRegistering, 10000, CallCannotConnect, 100, {}},
        {"calling", LiveLinkCalling, 20000, CallNoAnswer, 200, {CallCalling}},
    };
    for (const CountdownCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make(ProtocolSip, "bob@127.0.0.1");
        Fields(*host).state.store(c.state);
        Fields(*host).sipCountdownMs = c.countdownMs;
        // Both stay 0 until the matching state is seen.
        int expiredAt = 0;
        int repeats = 0;
        // The log is cleared before every poll, so each state is tied to the poll that said it.
        for (int poll = 1; poll <= c.expiryPoll + 20; ++poll) {
            log->Clear();
            host->Poll();
            for (const SignalLog::Call& call : log->calls) {
                if (call.state == c.expiredState) {
                    // A second expiry in the same run would find expiredAt already set.
                    EXPECT_EQ(expiredAt, 0) << "reported twice";
                    expiredAt = poll;
                    // A registration that runs out is said with the server text that Make stored.
                    if (c.state == LiveLinkRegistering) {
                        EXPECT_EQ(call.text, Fields(*host).serverText);
                    }
                } else if (!c.repeatStates.empty() && call.state == c.repeatStates[0]) {
                    // The calling row's repeat comes on polls 5, 10, 15 and so on.
                    EXPECT_EQ(poll % 5, 0) << "repeats every fifth poll";
                    ++repeats;
                } else {
                    ADD_FAILURE() << "unexpected state " << call.state;
                }
            }
        }
        EXPECT_EQ(expiredAt, c.expiryPoll);
        // For calling, 220 polls give 220 / 5 = 44 repeats. That count includes the fifth polls
        // after the expiry at poll 200.
        EXPECT_EQ(repeats, c.repeatStates.empty() ? 0 : (c.expiryPoll + 20) / 5);
        TearDown();
    }
}

TEST_F(CallControl, ARefusedRegistrarCertificateIsSaidAtOnceWithItsReason)
{
    // The registrar is named, the server the certificate came from: a
    // station that waits for calls registers with the settings' own server.
    const struct {
        const char* server;
        const char* ownServer;
        int32_t status;
        const char* text;
    } cases[] = {
        {"bob@127.0.0.1:5061", "", kSipCertificateNotTrusted, "127.0.0.1:5061\nthe server's certificate is not trusted"},
        {"bob@127.0.0.1:5061", "own.example:5061", kSipCertificateNameMismatch,
         "127.0.0.1:5061\nthe server's certificate does not name 127.0.0.1"},
        {"bob@127.0.0.1:5061", "", kSipCertificateExpired, "127.0.0.1:5061\nthe server's certificate has expired"},
        {"WaitForCall", "registrar.example:5061", kSipCertificateNotTrusted,
         "registrar.example:5061\nthe server's certificate is not trusted"},
        {"autoanswer", "registrar.example", kSipCertificateNameMismatch,
         "registrar.example\nthe server's certificate does not name registrar.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Make(ProtocolSip, c.server);
        // Empty in the rows whose destination names the registrar itself.
        Fields(*host).defaultSipServer = c.ownServer;
        Fields(*host).state.store(LiveLinkRegistering);
        // 30000 ms is 300 polls, so the 350 polls below run past the countdown's end.
        Fields(*host).sipCountdownMs = 30000;
        Script(SipEventCode(SipRegistrationFailure, c.status), "refused");
        host->Poll();
        // Exactly one state, from the failure itself.
        ASSERT_EQ(log->calls.size(), 1u);
        EXPECT_EQ(log->calls[0].state, CallCannotConnect);
        EXPECT_EQ(log->calls[0].text.toStdString(), c.text);
        // The countdown does not say it again.
        log->Clear();
        for (int poll = 0; poll < 350; ++poll)
            host->Poll();
        // The countdown ran out during those polls, yet it said nothing after the early report.
        EXPECT_TRUE(log->calls.empty());
        TearDown();
    }
}

// A live call's socket follows a re-invite only when the port changes. The same port keeps the
// socket, and a new port moves the single destination there. A packet sent afterwards reaches the
// second peer and sets peerPort to that peer's port.
TEST_F(CallControl, AReinviteThatMovesTheMediaReopensTheSocketTowardsIt)
{
    Make(ProtocolSip, "bob@127.0.0.1");
    // Two local peers with their own ports: the media starts at the first and is moved to the
    // second.
    hosttest::PeerSocket first("127.0.0.1");
    hosttest::PeerSocket second("127.0.0.1");
    snprintf(Fields(*host).settings.remoteAddress, sizeof Fields(*host).settings.remoteAddress, "127.0.0.1");
    Fields(*host).settings.remotePort.store(first.Port());
    Fields(*host).localPort = 0;
    Fields(*host).state.store(LiveLinkCalling);
    Fields(*host).transmitting.store(true);
    Script(SipEventCode(SipCallAnswered, 200), "answered");
    host->Poll();
    // The answer on a transmitting calling link makes it live and opens the media socket.
    ASSERT_EQ(Fields(*host).state.load(), LiveLinkLive);
    ASSERT_EQ(hosttest::Destinations(*host)[0][0].second, first.Port());

    // The same address and port: the socket stays.
    Script(SipEventCode(SipCallReinvite, kSipNoStatus), "");
    host->Poll();
    ASSERT_EQ(hosttest::Destinations(*host)[0][0].second, first.Port());

    // A new port: the media goes there.
    Script(SipEventCode(SipCallReinvite, kSipNoStatus), "",
           [&] { Fields(*host).settings.remotePort.store(second.Port()); });
    host->Poll();
    const auto destinations = hosttest::Destinations(*host);
    ASSERT_EQ(destinations.size(), 1u);
    ASSERT_EQ(destinations[0].size(), 1u);
    EXPECT_EQ(destinations[0][0].second, second.Port());
    // A 4-byte packet through the moved socket. Receive waits up to 5000 for it to reach the
    // second peer.
    host->SendPacket("\x80\x60\x00\x01", 4);
    hosttest::Received received;
    EXPECT_TRUE(second.Receive(&received, 5000));
    // The host's peer port follows the moved destination.
    EXPECT_EQ(Fields(*host).peerPort, second.Port());
}

// Every descriptor the process may have is taken for a scope (the soft
// limit lowered to the highest one open and the gaps below it filled), so
// that no socket can open.
class NoFreeDescriptor {
public:
    // fcntl with F_GETFD returns -1 for a descriptor that is not open, so the scan finds the
    // highest one open. The scan is bounded by the soft limit, and by 65536 when that limit is
    // very large. For example, with 0, 1, 2 and 5 open, the limit becomes 6, the loop fills 3 and
    // 4 with /dev/null, and the next open fails, which ends the loop.
    NoFreeDescriptor()
    {
        getrlimit(RLIMIT_NOFILE, &saved_);
        int highest = 0;
        for (int fd = 0; fd < 65536 && fd < int(saved_.rlim_cur); ++fd)
            if (fcntl(fd, F_GETFD) != -1)
                highest = fd;
        rlimit lowered = saved_;
        // Only the soft limit drops. The hard limit kept in saved_ lets the destructor raise it
        // back without privileges.
        lowered.rlim_cur = rlim_t(highest + 1);
        setrlimit(RLIMIT_NOFILE, &lowered);
        // O_CLOEXEC keeps the fillers out of any child process.
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            filler_.push_back(fd);
    }
    // Closes every filler and restores the saved limits when the scope ends, so later steps can
    // open sockets and files again.
    ~NoFreeDescriptor()
    {
        for (int fd : filler_)
            close(fd);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    rlimit saved_{};
    std::vector<int> filler_;
};

// A SIP call whose media socket cannot open (no descriptor left) is never
// said to be up or transmitting: it is hung up and the reason said, and the
// link is ready for the next call.
TEST_F(CallControl, ASipCallWhoseMediaSocketCannotOpenEndsWithTheReason)
{
    struct Case {
        const char* name;
        LiveLinkState before;
        int32_t type;
        int32_t status;
        // Counted, not compared: other states may come before the end, but this one may not.
        int liveState;   // what a call with its media would have said
    };
    const Case cases[] = {
        {"own call answered", LiveLinkCalling, SipCallAnswered, 200, CallUp},
        {"answered call acknowledged", LiveLinkRinging, SipCallAck, kSipNoStatus, CallTransmitting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(ProtocolSip, "bob@127.0.0.1");
        // Opened before the descriptors are taken, so its own socket is among those already open.
        hosttest::PeerSocket peer("127.0.0.1");
        snprintf(Fields(*host).settings.remoteAddress, sizeof Fields(*host).settings.remoteAddress, "127.0.0.1");
        Fields(*host).settings.remotePort.store(peer.Port());
        Fields(*host).localPort = 0;
        Fields(*host).state.store(c.before);
        Fields(*host).transmitting.store(true);
        // Queued before the limit is lowered, so only the poll runs without descriptors.
        Script(SipEventCode(c.type, c.status), "studio");
        {
            // The block ends before the checks, so the limit is back when the logs are read and
            // the next row's host is made.
            NoFreeDescriptor full;
            host->Poll();
        }
        const std::vector<int> states = log->States();
        EXPECT_EQ(std::count(states.begin(), states.end(), c.liveState), 0);
        ASSERT_FALSE(log->calls.empty());
        // The last state said is the end of the call, with a non-empty reason.
        EXPECT_EQ(log->calls.back().state, CallConnectOff);
        EXPECT_FALSE(log->calls.back().text.isEmpty());
        EXPECT_EQ(link->hangUps, 1);
        EXPECT_EQ(Fields(*host).state.load(), LiveLinkReady);
        // The socket that could not open leaves no destination behind.
        EXPECT_TRUE(hosttest::Destinations(*host).empty());
    }
}

// The studio's answer to an own call is acted on between the 100 ms polls:
// the media socket opens towards it and the keep-alive goes out at once, so
// that a NAT has the mapping before the studio's first packet.
TEST_F(CallControl, AnOwnCallsAnswerIsActedOnBetweenPolls)
{
    Make(ProtocolSip, "bob@127.0.0.1");
    hosttest::PeerSocket studio("127.0.0.1");
    Fields(*host).localPort = 0;
    Fields(*host).state.store(LiveLinkReady);
    // Transmit on from a ready SIP link places the call itself: the state is calling and the link
    // has one connect.
    ASSERT_EQ(host->SetMicOn(true).answer, MicAnswer::Done);
    ASSERT_EQ(Fields(*host).state.load(), LiveLinkCalling);
    ASSERT_EQ(link->connectOns, 1);
    // The engine's poll writes the answer's media address with the event.
    Script(SipEventCode(SipCallAnswered, 200), "answered", [&] {
        snprintf(Fields(*host).settings.remoteAddress, sizeof Fields(*host).settings.remoteAddress, "127.0.0.1");
        Fields(*host).settings.remotePort.store(studio.Port());
    });
    EXPECT_TRUE(hosttest::WaitFor([&] { return Fields(*host).state.load() == LiveLinkLive; }))
        << "no poll ran, and the answer was not taken between polls";
    // Exactly one keep-alive, sent when the call went live.
    EXPECT_EQ(link->keepAlives.size(), 1u);
    const auto destinations = hosttest::Destinations(*host);
    ASSERT_EQ(destinations.size(), 1u);
    ASSERT_EQ(destinations[0].size(), 1u);
    // The one socket points at the studio's port, as the effect wrote it.
    EXPECT_EQ(destinations[0][0].second, studio.Port());
    const std::vector<int> states = log->States();
    EXPECT_NE(std::find(states.begin(), states.end(), int(CallUp)), states.end());
}

// What the answers to re-offers did to the record reaches the panel: a
// changed format is said with its codec's name, a hold and its end once
// each, and an unchanged answer says nothing.
TEST_F(CallControl, AReofferSaysAHoldItsEndAndAFormatChange)
{
    Make(ProtocolSip, "bob@127.0.0.1");
    hosttest::PeerSocket peer("127.0.0.1");
    snprintf(Fields(*host).settings.remoteAddress, sizeof Fields(*host).settings.remoteAddress, "127.0.0.1");
    Fields(*host).settings.remotePort.store(peer.Port());
    Fields(*host).state.store(LiveLinkCalling);
    Fields(*host).transmitting.store(true);
    Script(SipEventCode(SipCallAnswered, 200), "answered");
    host->Poll();
    ASSERT_EQ(Fields(*host).state.load(), LiveLinkLive);
    // The codec must differ from CodecG711A here, or the resume row would not change the format.
    ASSERT_NE(Fields(*host).settings.codec, CodecG711A);
    // A reference, so the row lambdas edit the live host's record when their re-invite is polled.
    EngineSettings& settings = Fields(*host).settings;
    struct Step {
        const char* name;
        std::function<void()> answer;
        std::vector<int> states;
        const char* text; // of the format change
    } steps[] = {
        {"unchanged", [] {}, {}, ""},
        {"held", [&] { settings.sendHeld.store(1); }, {CallHeld}, ""},
        {"held again", [] {}, {}, ""},
        {"resumed in PCMA", [&] { settings.sendHeld.store(0); settings.codec = CodecG711A; },
         {CallFormatChanged, CallResumed}, "G711-A"},
        {"PCMA again", [] {}, {}, ""},
    };
    for (Step& step : steps) {
        SCOPED_TRACE(step.name);
        log->Clear();
        // The row's answer is applied as the re-invite is handed over.
        Script(SipEventCode(SipCallReinvite, kSipNoStatus), "", step.answer);
        host->Poll();
        EXPECT_EQ(log->States(), step.states);
        for (const SignalLog::Call& call : log->calls) {
            if (call.state == CallFormatChanged) {
                // The format change carries the codec's name: "G711-A" for CodecG711A.
                EXPECT_EQ(call.text, QString::fromLatin1(step.text));
            }
        }
    }
}

// A peer's close on a live link sets the received codec back to -1. It sends RemoteLinkEnded once
// and one type 0 notice.
TEST_F(CallControl, AClosedSipCallResetsTheReceiverAndForgetsTheReceivedCodec)
{
    Make(ProtocolSip, "bob@127.0.0.1");
    Fields(*host).state.store(LiveLinkLive);
    // A received codec is set first, so its clearing can be seen.
    Fields(*host).settings.netInputCodec.store(CodecL16);
    Script(SipEventCode(SipCallClosed, kSipNoStatus), "bye");
    host->Poll();
    EXPECT_EQ(Fields(*host).settings.netInputCodec.load(), -1);
    EXPECT_EQ(log->remote, std::vector<int>{RemoteLinkEnded});
    ASSERT_EQ(log->notices.size(), 1u);
    EXPECT_EQ(log->notices[0].type, 0);
}

// All events of a row are queued before a single poll, which must take them in order and leave
// none. Forty presence notices ahead of a BYE still end the call in that same poll.
TEST_F(CallControl, APollActsOnEveryWaitingSipEventInTheirOrder)
{
    struct Case {
        const char* name;
        LiveLinkState before;
        std::vector<int32_t> events;
        std::vector<int> states;
        LiveLinkState after;
    };
    // Forty notices, then the BYE last.
    std::vector<int32_t> presenceThenBye(40, SipEventCode(SipSubscriptionNotify, kSipNoStatus));
    presenceThenBye.push_back(SipEventCode(SipCallClosed, kSipNoStatus));
    const Case cases[] = {
        {"the peer's BYE behind presence", LiveLinkLive, presenceThenBye, {CallIdle, CallEndedByPeer}, LiveLinkReady},
        {"answered, then hung up", LiveLinkCalling,
         {SipEventCode(SipCallAnswered, 200), SipEventCode(SipCallClosed, kSipNoStatus)},
         {CallUp, CallIdle, CallEndedByPeer}, LiveLinkReady},
        {"ringing, then cancelled", LiveLinkReady,
         {SipEventCode(SipCallInvite, kSipNoStatus), SipEventCode(SipCallCancelled, kSipNoStatus)},
         {CallIncoming, CallIdle}, LiveLinkReady},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(ProtocolSip, "bob@127.0.0.1");
        Fields(*host).state.store(c.before);
        Fields(*host).transmitting.store(true);
        snprintf(Fields(*host).settings.remoteAddress, sizeof Fields(*host).settings.remoteAddress, "127.0.0.1");
        // A free port for the media that the answered row opens.
        Fields(*host).settings.remotePort.store(hosttest::FreeTestPort());
        for (int32_t event : c.events)
            Script(event, "studio");
        host->Poll();
        EXPECT_EQ(log->States(), c.states);
        EXPECT_EQ(Fields(*host).state.load(), c.after);
        // Any event left means the poll stopped before the end of the queue.
        EXPECT_TRUE(link->polls.empty()) << link->polls.size() << " events left for later polls";
        TearDown();
    }
}

// The watched stations the engine was given reach the station list from the
// SIP poll: after a presence notice, or once nothing waits, never while a
// poll leaves other events for the next one; an engine that watches nobody
// says nothing.
TEST_F(CallControl, ASipPollHandsTheWatchedStationsToTheStationList)
{
    // More events than kSipEventQueueCapacity, all proceeding with 180, for the row whose poll
    // must leave some for later and show nothing.
    std::vector<int32_t> eventsLeft(kSipEventQueueCapacity + 6, SipEventCode(SipCallProceeding, 180));
    const struct {
        const char* name;
        QStringList watched;
        std::vector<int32_t> events;
        bool shown;
    } cases[] = {
        {"nothing waits", {"anna@sip.test", "bert@sip.test"}, {}, true},
        {"a presence notice", {"anna@sip.test", "bert@sip.test"},
         {SipEventCode(SipSubscriptionNotify, kSipNoStatus)}, true},
        {"events left for the next poll", {"anna@sip.test", "bert@sip.test"}, eventsLeft, false},
        {"nobody watched", {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(ProtocolSip, "bob@127.0.0.1", false);
        host->SetSipOptions(false, true, false);
        const QStringList watched = c.watched;
        QObject::connect(host.get(), &CLiveLib::getSubscriptionNames, host.get(),
                         [watched](QStringList* names, QString) { *names = watched; });
        std::vector<PeerPresences> shown;
        QObject::connect(host.get(), &CLiveLib::displayPresence, host.get(),
                         [&shown](const PeerPresences& peers) { shown.push_back(peers); });
        host->StartEngine(EngineStartMake);
        ASSERT_NE(Fields(*host).engine, nullptr);
        Fields(*host).state.store(LiveLinkReady);
        for (int32_t event : c.events)
            Script(event);
        // SipPoll is called directly rather than through Poll.
        host->SipPoll();
        if (c.shown) {
            ASSERT_EQ(shown.size(), 1u);
            // Both watched names in the order given, each shown as offline.
            ASSERT_EQ(shown[0].size(), 2);
            EXPECT_EQ(shown[0][0].user, QStringLiteral("anna@sip.test"));
            EXPECT_EQ(shown[0][1].user, QStringLiteral("bert@sip.test"));
            EXPECT_EQ(shown[0][0].shown, PeerOffline) << "nothing heard of them yet";
        } else {
            // Neither a poll that leaves events behind nor an engine with no names shows anything.
            EXPECT_TRUE(shown.empty());
        }
        TearDown();
    }
}

// --- Relay ----------------------------------------------------------------------

TEST_F(CallControl, RelayReadyLinksSendKeepAlivesEveryTwoSeconds)
{
    // A ready relay link with its countdown at 0 sends at poll 1. Later keep-alives land on polls
    // 22 and 43, 21 polls apart: 20 polls use up the 2000 ms, and the next one takes the countdown
    // below zero.
    Make(ProtocolRelay, "relay");
    Fields(*host).state.store(LiveLinkReady);
    Fields(*host).keepAliveCountdownMs = 0;
    std::vector<int> sentAt;
    for (int poll = 1; poll <= 50; ++poll) {
        // The count before the poll, so each send is tied to the poll that made it.
        const size_t before = link->keepAlives.size();
        host->Poll();
        if (link->keepAlives.size() > before) {
            // The link records 0 for a keep-alive and 1 for a call request, as the call-out test
            // below checks.
            EXPECT_EQ(link->keepAlives.back(), 0) << "a keep-alive, not a call request";
            sentAt.push_back(poll);
        }
    }
    // The countdown falls below zero one poll after 2000 ms.
    EXPECT_EQ(sentAt, (std::vector<int>{1, 22, 43}));
    // A ready relay link with nothing coming says no call state at all.
    EXPECT_TRUE(log->calls.empty());
}

// Twelve scripted requests, one per poll, stand for 1.2 s of a caller's requests.
TEST_F(CallControl, ARelayCallRequestRingsUntilTheCallerStops)
{
    Make(ProtocolRelay, "relay");
    Fields(*host).state.store(LiveLinkReady);
    // Requests for 1.2 s, then none.
    for (int i = 0; i < 12; ++i)
        Script(RelayText, "studio one");
    // What the link answers once the script is used up, as these tests use it.
    link->idle = RelayNone;
    int rangAt = 0, goneAt = 0;
    std::vector<int> repeatsAt;
    // The link rings at poll 1 with its one notice. While ringing it repeats the incoming state
    // every six polls, at 7 to 31, and goes idle at 33, 21 polls after the last request at poll
    // 12. That is the same count the keep-alive timing gives for 2000 ms, so no repeat comes at
    // 37.
    for (int poll = 1; poll <= 60; ++poll) {
        log->Clear();
        host->Poll();
        for (const SignalLog::Call& call : log->calls) {
            if (call.state == CallIncoming && rangAt == 0) {
                rangAt = poll;
                EXPECT_EQ(call.text, QStringLiteral("studio one"));
            } else if (call.state == CallIncoming) {
                repeatsAt.push_back(poll);
                EXPECT_EQ(call.text, QStringLiteral("studio one"));
            } else if (call.state == CallIdle) {
                goneAt = poll;
            }
        }
        // Only the first poll's notice is checked, the one the ringing starts with.
        if (poll == 1) {
            ASSERT_EQ(log->notices.size(), 1u);
            EXPECT_EQ(log->notices[0], (SignalLog::Notice{1, QStringLiteral("studio one"), ProtocolRelay}));
        }
    }
    EXPECT_EQ(rangAt, 1);
    EXPECT_EQ(repeatsAt, (std::vector<int>{7, 13, 19, 25, 31})) << "every sixth poll while ringing";
    // The last request came at poll 12; 2000 ms later the ringing ends.
    EXPECT_EQ(goneAt, 33);
    // The ringing ends without changing the ready link.
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkReady);
}

// Transmit on from ready moves to calling at once. The polls then send a call request at 1, 7, 13
// and 19, and say CallCalling one poll before each repeat, at 6, 12 and 18. The scripted audio at
// poll 20 brings the call up and the link live.
TEST_F(CallControl, ARelayCallOutSendsRequestsUntilTheCalleeAccepts)
{
    Make(ProtocolRelay, "relay");
    Fields(*host).state.store(LiveLinkReady);
    // Set because a relay station without an account is refused, as the refusal table shows.
    Fields(*host).relayUser.Set("reporter");
    ASSERT_EQ(host->SetMicOn(true).answer, MicAnswer::Done);
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkCalling);
    ASSERT_NE(Fields(*host).engine, nullptr);
    link->idle = RelayNone;
    std::vector<int> requestsAt, callingAt;
    for (int poll = 1; poll <= 20; ++poll) {
        const size_t before = link->keepAlives.size();
        log->Clear();
        // Queued just before the poll that takes it, so polls 1 to 19 see only RelayNone.
        if (poll == 20)
            Script(RelayAudio, "accepted");
        host->Poll();
        if (link->keepAlives.size() > before) {
            EXPECT_EQ(link->keepAlives.back(), 1) << "a call request";
            requestsAt.push_back(poll);
        }
        for (const SignalLog::Call& call : log->calls)
            if (call.state == CallCalling)
                callingAt.push_back(poll);
    }
    EXPECT_EQ(requestsAt, (std::vector<int>{1, 7, 13, 19}));
    EXPECT_EQ(callingAt, (std::vector<int>{6, 12, 18}));
    // The audio's answer ends with the call up.
    EXPECT_EQ(log->States().back(), CallUp);
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkLive);
}

// Both rows start the silence count at zero and let the link answer nothing. A call left
// unanswered ends at poll 201, one poll after 20000 ms. A live call without audio ends at poll 31,
// one poll after 3000 ms. The loop stops at the first CallIdle.
TEST_F(CallControl, RelayTimeoutsEndCallsThatGoQuiet)
{
    struct Case {
        const char* name;
        LiveLinkState state;
        int polls;
        int firstIdlePoll;
    };
    const Case cases[] = {
        {"calling unanswered for 20 s", LiveLinkCalling, 210, 201},
        {"live without audio for 3 s", LiveLinkLive, 40, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(ProtocolRelay, "relay");
        Fields(*host).state.store(c.state);
        Fields(*host).silenceMs.store(0);
        link->idle = RelayNone;
        int first = 0;
        // Stops at the first idle, so the limit of polls only bounds a row that never ends.
        for (int poll = 1; poll <= c.polls && first == 0; ++poll) {
            log->Clear();
            host->Poll();
            for (const SignalLog::Call& call : log->calls)
                if (call.state == CallIdle && first == 0)
                    first = poll;
        }
        EXPECT_EQ(first, c.firstIdlePoll);
        TearDown();
    }
}

// --- Poll steps ---------------------------------------------------------------------

struct FormatCase {
    const char* name;
    int32_t protocol;
    uint8_t stationCodec;
    int32_t receivedCodec;
    int32_t receivedRate;
    bool follows;
    int32_t expectedRate;
    int32_t expectedChannels; // the rebuilt sender's: telephony codecs offer mono only
};

// Each host is built by hand rather than through Make, because the station's codec has to be set
// before NewProfile. Over six polls the flag goes 0, 1, 1, 1, 0, 1, with rising edges at the
// second and sixth polls, so there are two reports. Holding it at 1 reports nothing more.
TEST_F(CallControl, TheReceivedFormatStepFiresOncePerRisingEdge)
{
    const FormatCase cases[] = {
        {"follow caller, L16", ProtocolRtp, CodecFollowCaller, CodecL16, 44100, true, 44100, 2},
        {"follow caller, G.722 at the device rate", ProtocolRtp, CodecFollowCaller, CodecG722, 16000, true, 48000, 1},
        {"follow caller, A-law", ProtocolMcReceive, CodecFollowCaller, CodecG711A, 8000, true, 48000, 1},
        {"fixed codec keeps its sender", ProtocolRtp, CodecL16, CodecG711U, 8000, false, 48000, 1},
        {"SIP never follows", ProtocolSip, CodecFollowCaller, CodecL16, 32000, false, 48000, 1},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        host = std::make_unique<CLiveLib>();
        station = hosttest::Station(c.protocol, "127.0.0.1:5004");
        station.codec = c.stationCodec;
        host->NewProfile(&station);
        host->StartEngine(EngineStartMake);
        ASSERT_NE(Fields(*host).engine, nullptr);
        link = std::make_unique<ScriptedLink>(*host);
        log = std::make_unique<SignalLog>(*host);
        host->SetPollInterval(kPollMs);
        // Taken before any poll, to show that a station that does not follow keeps it.
        const int32_t codecBefore = Fields(*host).settings.codec;
        Fields(*host).settings.netInputCodec.store(c.receivedCodec);
        Fields(*host).settings.netInputRate.store(c.receivedRate);
        // The peer sends stereo in every row, so a mono result shows the sender did not copy the
        // input's channels.
        Fields(*host).settings.netInputChannels.store(2);
        Fields(*host).settings.netInputBitrate.store(64000);
        // Starts at 0, so the first poll is not an edge.
        const int flagSteps[] = {0, 1, 1, 1, 0, 1};
        int fired = 0;
        for (int flag : flagSteps) {
            Fields(*host).settings.netInputFlags.store(flag);
            log->Clear();
            host->Poll();
            for (const SignalLog::Call& call : log->calls)
                fired += call.state == CallReceivedFormatChanged ? 1 : 0;
        }
        EXPECT_EQ(fired, 2);
        // L16 keeps the peer's 44100 Hz and two channels. G.722 and A-law give mono at 48000 Hz,
        // though the peer sends 16000 or 8000.
        if (c.follows) {
            EXPECT_EQ(Fields(*host).settings.codec, c.receivedCodec);
            EXPECT_EQ(Fields(*host).settings.channels, c.expectedChannels);
            EXPECT_EQ(Fields(*host).settings.sampleRate.load(), c.expectedRate);
        } else {
            // A fixed codec and a SIP station still report the edge, but keep their codec.
            EXPECT_EQ(Fields(*host).settings.codec, codecBefore);
        }
        TearDown();
    }
}

// While not live, the LED gets 1 whatever the record says. While live, it gets the link state and
// is drawn only on a change. LinkNoReturn also says CallInputLost, and stopped audio brings the
// LED back to 1.
TEST_F(CallControl, TheLedShowsTheLinkOnlyWhileLiveAndNoReturnAudioIsReported)
{
    Make(ProtocolRtp, "127.0.0.1:5004");
    Fields(*host).state.store(LiveLinkReady);
    Fields(*host).settings.linkState.store(LinkConcealed | 8); // bits above the mask are not the LED's
    host->Poll();
    EXPECT_EQ(log->leds, std::vector<int>{1}) << "not live: 1";
    Fields(*host).state.store(LiveLinkLive);
    Fields(*host).settings.linkState.store(LinkResynced);
    host->Poll();
    // The same state twice: the second poll draws nothing.
    host->Poll();
    EXPECT_EQ(log->leds, (std::vector<int>{1, LinkResynced})) << "drawn on change only";
    Fields(*host).settings.linkState.store(LinkNoReturn);
    host->Poll();
    EXPECT_EQ(log->leds.back(), LinkNoReturn);
    // The no-return state is the only one that also reaches the call state.
    EXPECT_EQ(log->States(), std::vector<int>{CallInputLost});
    // Without audio the value is 1 whatever the engine says.
    Fields(*host).audioRunning.store(false);
    host->Poll();
    EXPECT_EQ(log->leds.back(), 1);

    // A listening link goes back to waiting instead.
    Make(ProtocolRtp, ":5004");
    hosttest::ListenOn(*host, QHostAddress(QHostAddress::LocalHost));
    Fields(*host).state.store(LiveLinkLive);
    Fields(*host).settings.linkState.store(LinkNoReturn);
    // The no-return state sends a listening link back to waiting, with no call state.
    host->Poll();
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkWaiting);
    EXPECT_TRUE(log->calls.empty());
}

// Each row runs live for 5 s without a datagram, then 15 s more, then gets one. A sending row that
// heard its peer says CallReturnMissing, and one that never heard anything says
// CallNothingReceived. Either is said once and followed by CallReturnResumed when a datagram
// comes. The receive-only, listening, relay and stream rows say none of these.
TEST_F(CallControl, NothingComingBackIsSaidAfterFiveSecondsAndTakenBackWhenItComesAgain)
{
    // A peer that stops sending is said missing; one that never sent (a
    // one-way link, or a studio that sends elsewhere) is said to have sent
    // nothing; either is taken back when a datagram comes.
    struct Case {
        const char* name;
        int32_t protocol;
        const char* server;
        bool listening;
        bool transmitting;
        bool heard; // a datagram came after the link went live
        int said;   // the state said at 5 s, or -1 for none
    };
    const Case cases[] = {
        {"a call to a studio that stops sending", ProtocolRtp, "127.0.0.1:5004", false, true, true, CallReturnMissing},
        {"a SIP call whose studio stops sending", ProtocolSip, "studio@127.0.0.1", false, true, true, CallReturnMissing},
        {"a one-way link whose peer never sent", ProtocolRtp, "127.0.0.1:5004", false, true, false, CallNothingReceived},
        {"a SIP call whose studio never sent", ProtocolSip, "studio@127.0.0.1", false, true, false, CallNothingReceived},
        {"a link that only receives", ProtocolRtp, "127.0.0.1:5004", false, false, true, -1},
        {"a link that only receives and hears nothing", ProtocolRtp, "127.0.0.1:5004", false, false, false, -1},
        {"a listening link waits for its sender instead", ProtocolRtp, ":5004", true, true, true, -1},
        {"a relay call ends by itself when it goes quiet", ProtocolRelay, "relay", false, true, true, -1},
        {"a stream has no return", ProtocolIcecast, "127.0.0.1:8000", false, true, false, -1},
    };
    // 5000 / 100 = 50 polls.
    constexpr int kPollsToSay = 5000 / kPollMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.protocol, c.server);
        if (c.listening)
            hosttest::ListenOn(*host, QHostAddress(QHostAddress::LocalHost));
        Fields(*host).state.store(LiveLinkLive);
        Fields(*host).transmitting.store(c.transmitting);
        // Keeps, in order, only the three states this test is about.
        auto said = [&] {
            std::vector<int> states;
            for (int state : log->States())
                if (state == CallReturnMissing || state == CallReturnResumed || state == CallNothingReceived)
                    states.push_back(state);
            return states;
        };
        // What the datagram loop does for every datagram it accepts.
        auto datagramComes = [&] { Fields(*host).returnArrived.store(true); };

        // Counted from the datagram, or from going live when none came.
        if (c.heard) {
            // One live poll, then the datagram, then a poll that takes it, so the 5 s are counted
            // from the datagram.
            host->Poll();
            datagramComes();
            host->Poll();
        }
        // 4.9 s without a datagram since.
        for (int poll = 1; poll < kPollsToSay; ++poll)
            host->Poll();
        // Checked after 49 polls without a datagram.
        EXPECT_TRUE(said().empty()) << "not before 5 s";
        // The 50th poll.
        host->Poll();
        // A said value of -1 becomes an empty list.
        const std::vector<int> missing = c.said >= 0 ? std::vector<int>{c.said} : std::vector<int>{};
        EXPECT_EQ(said(), missing) << "at 5 s";
        // Said once, however long nothing comes.
        for (int poll = 0; poll < 3 * kPollsToSay; ++poll)
            host->Poll();
        // Another 150 polls of silence add nothing.
        EXPECT_EQ(said(), missing);
        // Silence is only said: neither the state nor transmit changes.
        EXPECT_EQ(Fields(*host).state.load(), LiveLinkLive) << "the call stays up";
        EXPECT_EQ(Fields(*host).transmitting.load(), c.transmitting);

        datagramComes();
        // Two polls run after the datagram before the check. The resume follows the earlier state
        // only in rows that said one.
        host->Poll();
        host->Poll();
        EXPECT_EQ(said(), c.said >= 0 ? (std::vector<int>{c.said, CallReturnResumed}) : std::vector<int>{});
        TearDown();
    }
}

// A call placed behind a NAT that hears nothing of its studio a second
// after it went live moves its media to a fresh port: a keep-alive goes to
// the studio from it, then the engine offers it; once a call, however long
// nothing comes. A studio that sends, a call taken, or no NAT in front
// leaves the media where it is.
TEST_F(CallControl, APlacedCallThatHearsNothingBehindANatMovesItsMediaOnce)
{
    // A row gives whether the call was placed or taken, the NAT, whether the studio was heard at
    // once, and whether one re-offer is expected. It also says whether the offer cannot go out or
    // is refused. The last two default to false, so the first four rows give five values.
    struct Case {
        const char* name;
        bool placed;     // else taken
        bool natInFront; // the engine would offer another port
        bool heard;      // the studio's first datagram came at once
        bool moves;
        bool offerFails = false; // the offer of the new port cannot go out
        bool refused = false;    // the studio refuses it
    };
    const Case cases[] = {
        {"a placed call that hears nothing behind a NAT", true, true, false, true},
        {"a placed call whose studio sends", true, true, true, false},
        {"a placed call with no NAT in front", true, false, false, false},
        {"a call taken that hears nothing", false, true, false, false},
        {"an offer that cannot go out: the media goes back", true, true, false, true, true, false},
        {"an offer the studio refuses: the media goes back", true, true, false, true, false, true},
    };
    // 1000 / 100 = 10 polls.
    constexpr int kPollsToMove = 1000 / kPollMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(ProtocolSip, "studio@127.0.0.1");
        hosttest::PeerSocket studio("127.0.0.1");
        snprintf(Fields(*host).settings.remoteAddress, sizeof Fields(*host).settings.remoteAddress, "127.0.0.1");
        Fields(*host).settings.remotePort.store(studio.Port());
        // A real port, so that the source of the studio's packet can be compared with it.
        Fields(*host).localPort = int32_t(hosttest::FreeTestPort());
        const int32_t linkPort = Fields(*host).localPort;
        // The row's NAT and offer outcome are handed to the scripted link.
        link->mediaCanMove = c.natInFront;
        link->reofferFails = c.offerFails;
        Fields(*host).audioRunning.store(true);
        // A placed call goes through transmit on and the studio's answer. A taken one goes through
        // the ACK of a ringing call that already transmits.
        if (c.placed) {
            Fields(*host).state.store(LiveLinkReady);
            ASSERT_EQ(host->SetMicOn(true).answer, MicAnswer::Done);
            Script(SipEventCode(SipCallAnswered, 200), "answered");
        } else {
            Fields(*host).state.store(LiveLinkRinging);
            Fields(*host).transmitting.store(true);
            Script(SipEventCode(SipCallAck, kSipNoStatus), "");
        }
        host->Poll();
        ASSERT_EQ(Fields(*host).state.load(), LiveLinkLive);
        // The studio counts as heard from the first poll on.
        if (c.heard)
            Fields(*host).returnArrived.store(true);
        for (int poll = 1; poll < kPollsToMove; ++poll)
            host->Poll();
        // Nine polls after going live, no offer has gone out yet.
        EXPECT_TRUE(link->reoffers.empty()) << "not before 1 s";
        for (int poll = 0; poll < 10 * kPollsToMove; ++poll)
            host->Poll();
        // A hundred more polls: one offer for the rows that move and none for the rest, however
        // long nothing comes.
        ASSERT_EQ(link->reoffers.size(), c.moves ? 1u : 0u);
        if (c.refused) {
            // The refusal comes after the offer, on the next poll.
            link->reofferRefused = true;
            host->Poll();
        }
        EXPECT_EQ(Fields(*host).state.load(), LiveLinkLive) << "the call stays up";
        // The media goes to the studio from the port offered, or from the
        // link's own (also once the offer failed or was refused).
        const bool moved = c.moves && !c.offerFails && !c.refused;
        // When the offer failed or was refused, the media is back on the link's own port.
        const int32_t port = moved ? link->reoffers[0].port : linkPort;
        if (c.moves) {
            EXPECT_NE(link->reoffers[0].port, linkPort);
            // The call's first keep-alive went out when it went live. The second goes from the new
            // port, and both come before the offer.
            EXPECT_EQ(link->reoffers[0].keepAlivesBefore, 2u) << "the new port's keep-alive goes first";
        }
        host->SendPacket("\x80\x60\x00\x01", 4);
        hosttest::Received received;
        ASSERT_TRUE(studio.Receive(&received, 5000));
        // The studio sees the packet from the port the media is on.
        EXPECT_EQ(received.fromPort, port);
        TearDown();
    }
}

// A live SIP call whose datagram loop refuses another stream's datagrams
// (what it does for each) poll after poll: said once they have kept coming
// for 1 s, taken back once none has come for 3 s; a datagram now and then
// is never said, nor is anything on a link that is not a live SIP call.
TEST_F(CallControl, AnotherSourceThatKeepsSendingToASipCallIsSaidAndItsEnd)
{
    // A row gives the protocol, the destination, how often a refused datagram comes, and whether
    // it is said.
    struct Case {
        const char* name;
        int32_t protocol;
        const char* server;
        int everyPolls; // a refused datagram in every this many polls
        bool said;
    };
    const Case cases[] = {
        {"a stranger that keeps sending", ProtocolSip, "studio@127.0.0.1", 1, true},
        {"one that sends in every second poll", ProtocolSip, "studio@127.0.0.1", 2, true},
        {"one datagram every second", ProtocolSip, "studio@127.0.0.1", 1000 / kPollMs, false},
        {"not a SIP call", ProtocolRtp, "127.0.0.1:5004", 1, false},
    };
    // 1000 / 100 = 10 polls to say it, and 3000 / 100 = 30 polls to take it back.
    constexpr int kPollsToSay = 1000 / kPollMs;
    constexpr int kPollsToTakeBack = 3000 / kPollMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.protocol, c.server);
        Fields(*host).state.store(LiveLinkLive);
        Fields(*host).transmitting.store(true);
        auto said = [&] {
            std::vector<int> states;
            for (int state : log->States())
                if (state == CallOtherSourceSending || state == CallOtherSourceGone)
                    states.push_back(state);
            return states;
        };
        const std::vector<int> sending = c.said ? std::vector<int>{CallOtherSourceSending} : std::vector<int>{};
        int poll = 0;
        // Flags a refused datagram before the poll when the poll's number, counted from 1, is a
        // multiple of everyPolls. With 1 that is every poll, with 2 polls 2, 4 and 6, and with 10
        // polls 10, 20 and 30.
        auto pollOnce = [&](bool sends) {
            if (sends && (poll + 1) % c.everyPolls == 0)
                Fields(*host).otherStreamArrived.store(true);
            host->Poll();
            ++poll;
        };
        for (int n = 0; n < kPollsToSay - 1; ++n)
            pollOnce(true);
        // After polls 1 to 9.
        EXPECT_TRUE(said().empty()) << "not before 1 s";
        // Polls 10 to 50, still sending: said once.
        for (int n = 0; n < 4 * kPollsToSay + 1; ++n)
            pollOnce(true);
        EXPECT_EQ(said(), sending) << "said once while it keeps sending";
        // Polls 51 to 79 bring nothing. The last refused datagram was at poll 50 in every row.
        for (int n = 0; n < kPollsToTakeBack - 1; ++n)
            pollOnce(false);
        EXPECT_EQ(said(), sending) << "not taken back before 3 s";
        // Poll 80 is 30 polls after the last refused datagram, so the end is said.
        pollOnce(false);
        EXPECT_EQ(said(), c.said ? (std::vector<int>{CallOtherSourceSending, CallOtherSourceGone}) : std::vector<int>{});
        TearDown();
    }
}

// The first scripted result says nothing. The second ends the live stream with CallConnectOff and
// a fixed text.
TEST_F(CallControl, AStreamWhoseServerDroppedItEndsWithAText)
{
    Make(ProtocolIcecast, "127.0.0.1:8000");
    Fields(*host).state.store(LiveLinkLive);
    Script(kStreamPollNothing);
    Script(kStreamPollDied);
    host->Poll();
    EXPECT_TRUE(log->calls.empty());
    host->Poll();
    ASSERT_EQ(log->calls.size(), 1u);
    EXPECT_EQ(log->calls[0].state, CallConnectOff);
    EXPECT_EQ(log->calls[0].text, QStringLiteral("The streaming server dropped the stream."));
}

// --- Transmit ------------------------------------------------------------------------

TEST_F(CallControl, SipTransmitOnByStateAndDestination)
{
    struct Case {
        const char* name;
        const char* server;
        const char* user;       // the default account's user
        const char* defaultSip; // the default SIP server option
        LiveLinkState state;
        MicResult result;
        int connectOns;
        int takes;
        bool transmitting;
        LiveLinkState after;
    };
    // "WaitForCall" and "autoanswer" answer Silent and start nothing. Calling "bob" from the
    // account "bob" says it cannot call itself, yet transmit stays on. "carol", with no host and
    // no user, gives NoDestination. A ready link places the call with one connect, and a ringing
    // one is taken with one take and goes live. A registering link transmits, but neither connects
    // nor takes.
    const Case cases[] = {
        {"waits for calls", "WaitForCall", "bob", "", LiveLinkReady, MicAnswer::Silent, 0, 0, false,
         LiveLinkReady},
        {"answers automatically", "autoanswer", "bob", "", LiveLinkReady, MicAnswer::Silent, 0, 0, false,
         LiveLinkReady},
        {"calls itself", "bob@127.0.0.1", "bob", "", LiveLinkReady, QStringLiteral("You can not call yourself"), 0, 0,
         true, LiveLinkReady},
        {"no destination", "carol", "", "sip.example.test", LiveLinkReady, MicAnswer::NoDestination, 0, 0, true,
         LiveLinkReady},
        {"places the call", "carol@127.0.0.1", "bob", "", LiveLinkReady, MicAnswer::Done, 1, 0, true,
         LiveLinkCalling},
        // Live with the answer, before the ACK: the media goes with it.
        {"answers the ringing call", "carol@127.0.0.1", "bob", "", LiveLinkRinging, MicAnswer::Done, 0, 1, true,
         LiveLinkLive},
        {"not registered yet", "carol@127.0.0.1", "bob", "", LiveLinkRegistering, MicAnswer::Done, 0, 0, true,
         LiveLinkRegistering},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = std::make_unique<CLiveLib>();
        // The default account and SIP server are set before the profile, so the station is read
        // with them.
        host->SetDefaultUser(QString::fromUtf8(c.user), QStringLiteral("secret"), QString());
        host->SetNetworkOptions(5004, QString::fromUtf8(c.defaultSip), 0, 0, 0, 0, {});
        station = hosttest::Station(ProtocolSip, c.server);
        snprintf(station.user, sizeof station.user, "Default user");
        host->NewProfile(&station);
        host->StartEngine(EngineStartMake);
        ASSERT_NE(Fields(*host).engine, nullptr);
        link = std::make_unique<ScriptedLink>(*host);
        log = std::make_unique<SignalLog>(*host);
        Fields(*host).serverText = QString::fromUtf8(c.server);
        Fields(*host).audioRunning.store(true);
        Fields(*host).state.store(c.state);
        // Where the ringing call's offer sends the media, as the engine's take reads it.
        snprintf(Fields(*host).settings.remoteAddress, sizeof Fields(*host).settings.remoteAddress, "127.0.0.1");
        Fields(*host).settings.remotePort.store(hosttest::FreeTestPort());
        const MicResult said = host->SetMicOn(true);
        // Answer and message are compared apart, since a row may give either.
        EXPECT_EQ(said.answer, c.result.answer);
        EXPECT_EQ(said.message, c.result.message);
        EXPECT_EQ(link->connectOns, c.connectOns);
        EXPECT_EQ(link->takes, c.takes);
        // A call going live sends its media keep-alive at once.
        EXPECT_EQ(link->keepAlives.size(), c.after == LiveLinkLive ? 1u : 0u);
        EXPECT_EQ(Fields(*host).transmitting.load(), c.transmitting);
        EXPECT_EQ(Fields(*host).state.load(), c.after);
        TearDown();
    }
}

// Both spellings count, so "AUTOANSWER" is treated like "WaitForCall". Without an engine, transmit
// on answers Silent, makes no engine, leaves transmit off and leaves the state idle.
TEST_F(CallControl, AStationThatWaitsForCallsPlacesNoneBeforeItsEngineRuns)
{
    // The first press of the day: no engine yet, so the record does not yet
    // carry the station's protocol and destination.
    for (const char* server : {"WaitForCall", "AUTOANSWER"}) {
        SCOPED_TRACE(server);
        Make(ProtocolSip, server, false);
        EXPECT_EQ(host->SetMicOn(true).answer, MicAnswer::Silent);
        EXPECT_EQ(Fields(*host).engine, nullptr) << "no engine is made for it";
        EXPECT_FALSE(Fields(*host).transmitting.load());
        EXPECT_EQ(Fields(*host).state.load(), LiveLinkIdle);
        EXPECT_EQ(link->connectOns, 0);
        TearDown();
    }
    // Any other SIP destination starts the transmit as before.
    Make(ProtocolSip, "carol@127.0.0.1", false);
    // This destination makes the engine itself and starts transmitting.
    EXPECT_EQ(host->SetMicOn(true).answer, MicAnswer::Done);
    EXPECT_NE(Fields(*host).engine, nullptr);
    EXPECT_TRUE(Fields(*host).transmitting.load());
}

// The audio is made to fail by clearing the running flag and naming a driver through AsioToken.
// Whether the engine goes depends on who made it. The SIP host had one from Make and keeps it. The
// RTP host had none, and the engine made for the transmit is removed again.
TEST_F(CallControl, AFailedTransmitStartEndsOnlyAnEngineItMade)
{
    // An audio system that cannot start here.
    Make(ProtocolSip, "carol@127.0.0.1");
    Fields(*host).audioRunning.store(false);
    Fields(*host).driver = AsioToken(QStringLiteral("Studio ASIO"));
    Fields(*host).asioDriver = QStringLiteral("Studio ASIO");
    Fields(*host).state.store(LiveLinkReady);
    const QString problem = host->SetMicOn(true).message;
    // Only the start of the message is fixed; the rest is printed on failure.
    EXPECT_TRUE(problem.startsWith(QStringLiteral("Can not start audio I/O."))) << problem.toStdString();
    EXPECT_NE(Fields(*host).engine, nullptr) << "the registered link keeps its engine";
    EXPECT_FALSE(Fields(*host).transmitting.load());

    Make(ProtocolRtp, "127.0.0.1:5004", false);
    Fields(*host).audioRunning.store(false);
    Fields(*host).driver = AsioToken(QStringLiteral("Studio ASIO"));
    Fields(*host).asioDriver = QStringLiteral("Studio ASIO");
    EXPECT_TRUE(host->SetMicOn(true).message.startsWith(QStringLiteral("Can not start audio I/O.")));
    EXPECT_EQ(Fields(*host).engine, nullptr) << "the engine made for the transmit goes again";
}

// The audio must be running before the camera is asked. A camera that fails to start, or stops
// later, is said once, and the audio goes on.
TEST_F(CallControl, TheAudioStartsBeforeTheCameraAndACameraThatDoesNotStartOrRunIsSaidOnce)
{
    const QString said = QStringLiteral("Can not start video input, Maybe not connected ?");
    struct Case {
        const char* name;
        bool video;         // a station with video
        bool audioStarts;
        int cameraAnswer;
        int failuresReported; // the viewfinder's reports of a running camera that failed
        bool cameraAsked;
        bool transmitting;
        int told;           // how often the link says it
    } cases[] = {
        {"audio that cannot start: the camera is never asked", true, false, 0, 0, false, false, 0},
        {"the camera runs", true, true, 0, 0, true, true, 0},
        {"a camera that does not start leaves the audio going", true, true, 1, 1, true, true, 1},
        {"a camera that fails while it runs leaves the audio going", true, true, 0, 2, true, true, 1},
        {"an audio-only station never asks for a camera", false, true, 0, 0, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A station with video uses ProtocolAvRtp and a 640 by 480 size; an audio-only one has 0
        // by 0.
        Make(c.video ? ProtocolAvRtp : ProtocolRtp, "127.0.0.1:5004", false);
        station.videoWidth = c.video ? 640 : 0;
        station.videoHeight = c.video ? 480 : 0;
        // NewProfile again, so the edited video size is read.
        host->NewProfile(&station);
        if (!c.audioStarts) {
            Fields(*host).audioRunning.store(false);
            Fields(*host).driver = AsioToken(QStringLiteral("Studio ASIO"));
            Fields(*host).asioDriver = QStringLiteral("Studio ASIO");
        }
        std::vector<bool> cameraCalls;
        std::vector<bool> audioAtCameraCall;
        // A direct connection, so the handler runs inside SetMicOn and records whether the audio
        // was already running. Its return is the camera's answer, and 0 when the camera is turned
        // off.
        QObject::connect(
            host.get(), &CLiveLib::VideoInputOn, host.get(),
            [&](bool on, void*) {
                cameraCalls.push_back(on);
                audioAtCameraCall.push_back(Fields(*host).audioRunning.load());
                return on ? c.cameraAnswer : 0;
            },
            Qt::DirectConnection);
        std::vector<QString> told;
        QObject::connect(host.get(), &CLiveLib::VideoInputFailed, host.get(),
                         [&](QString text) { told.push_back(text); }, Qt::DirectConnection);
        const QString problem = host->SetMicOn(true).message;
        // Reports of a running camera that stopped, made after transmit is on. Two reports are
        // still told once.
        for (int k = 0; k < c.failuresReported; ++k)
            host->VideoInputLost();
        EXPECT_EQ(Fields(*host).transmitting.load(), c.transmitting);
        EXPECT_TRUE(Fields(*host).audioRunning.load() || !c.audioStarts) << "the audio goes on";
        // A camera that does not start, or stops while it runs, is said
        // once, in the link's words.
        EXPECT_EQ(told, std::vector<QString>(size_t(c.told), said));
        if (c.cameraAsked) {
            EXPECT_EQ(problem, QString("")) << problem.toStdString();
            ASSERT_EQ(cameraCalls, std::vector<bool>{true});
            EXPECT_TRUE(audioAtCameraCall[0]) << "the audio runs before the camera is asked";
            // videoInputOn holds only when the camera started and no loss was reported.
            EXPECT_EQ(Fields(*host).videoInputOn, c.cameraAnswer == 0 && c.failuresReported == 0);
        } else if (c.audioStarts) {
            EXPECT_EQ(problem, QString("")) << problem.toStdString();
            EXPECT_TRUE(cameraCalls.empty()) << "no camera on the transmit path";
        } else {
            EXPECT_TRUE(problem.startsWith(QStringLiteral("Can not start audio I/O."))) << problem.toStdString();
            EXPECT_TRUE(cameraCalls.empty()) << "the camera was started and stopped";
        }
        // Transmit off instead of TearDown; the next row's Make replaces the host.
        host->SetMicOn(false);
    }
}

TEST_F(CallControl, RelayTransmitOnByState)
{
    struct Case {
        const char* name;
        LiveLinkState state;
        bool cue;
        std::vector<int> states;
        LiveLinkState after;
    };
    // From ready, transmit on asks for a call and says nothing. A ringing link answers and goes
    // live. Cue mode or no link only transmits. Transmit off then hangs up once, and returns to
    // ready where the link was calling or live.
    const Case cases[] = {
        {"ready asks for a call", LiveLinkReady, false, {}, LiveLinkCalling},
        {"ringing answers", LiveLinkRinging, false, {CallTransmitting}, LiveLinkLive},
        {"cue mode only transmits", LiveLinkReady, true, {CallTransmitting}, LiveLinkReady},
        {"not linked only transmits", LiveLinkIdle, false, {CallTransmitting}, LiveLinkIdle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(ProtocolRelay, "relay");
        // A relay link in these states has its account (one without is
        // refused before any of this).
        Fields(*host).relayUser.Set("reporter");
        Fields(*host).state.store(c.state);
        Fields(*host).cueMode = c.cue;
        EXPECT_EQ(host->SetMicOn(true).answer, MicAnswer::Done);
        EXPECT_EQ(log->States(), c.states);
        EXPECT_EQ(Fields(*host).state.load(), c.after);
        EXPECT_TRUE(Fields(*host).transmitting.load());

        // Transmit off ends a call and returns to ready.
        log->Clear();
        EXPECT_EQ(host->SetMicOn(false).answer, MicAnswer::Done);
        EXPECT_FALSE(Fields(*host).transmitting.load());
        // Relies on the enum order: calling and live sort above ready, while idle and ready do
        // not.
        EXPECT_EQ(Fields(*host).state.load(), c.after > LiveLinkReady ? LiveLinkReady : c.after);
        EXPECT_EQ(link->hangUps, c.after > LiveLinkReady ? 1 : 0);
        TearDown();
    }
}

// Transmit off on a live SIP call hangs up once and returns to ready. The first state is CallIdle
// with "Mic off", no media socket remains, and the engine stays.
TEST_F(CallControl, SipTransmitOffHangsUpAndReturnsToReady)
{
    Make(ProtocolSip, "carol@127.0.0.1");
    Fields(*host).state.store(LiveLinkLive);
    Fields(*host).transmitting.store(true);
    EXPECT_EQ(host->SetMicOn(false).answer, MicAnswer::Done);
    EXPECT_EQ(link->hangUps, 1);
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkReady);
    EXPECT_EQ(log->calls.front(), (SignalLog::Call{QStringLiteral("Mic off"), CallIdle}));
    EXPECT_TRUE(hosttest::Destinations(*host).empty());
    EXPECT_NE(Fields(*host).engine, nullptr) << "the registration stays";
}

// In this compatibility mode, transmit off only mutes and transmit stays on; turning it on again
// unmutes. Over both steps a single CallTransmitting is said.
TEST_F(CallControl, CompatibilityModeThreeMutesInsteadOfEndingTheLink)
{
    Make(ProtocolRtp, "127.0.0.1:5004");
    Fields(*host).settings.compMode = CompComrex;
    Fields(*host).state.store(LiveLinkLive);
    Fields(*host).transmitting.store(true);
    EXPECT_EQ(host->SetMicOn(false).answer, MicAnswer::Done);
    EXPECT_TRUE(Fields(*host).micMuted);
    EXPECT_TRUE(Fields(*host).transmitting.load());
    EXPECT_EQ(host->SetMicOn(true).answer, MicAnswer::Done);
    EXPECT_FALSE(Fields(*host).micMuted);
    EXPECT_EQ(log->States(), std::vector<int>{CallTransmitting});
}

// Transmit off keeps the audio for a stream link that still receives or listens, for a file on a
// stream station, and for a SIP call that answers automatically. A SIP call with a file playing
// does not keep it. The engine goes only when there is no link and no file. SIP calls hang up with
// CallIdle, a relay call hangs up silently, and LiveActive(false) comes with each engine's end and
// from both relay rows.
TEST_F(CallControl, TransmitOffStopsWhatNothingElseNeeds)
{
    struct Case {
        const char* name;
        int32_t protocol;
        LiveLinkState state;
        bool playing;
        bool receiving;
        bool listening;
        bool autoAnswer;
        bool audioStays;
        bool engineStays;
        LiveLinkState after;
        int hangUps;
        std::vector<int> states;       // UpdateCall states, in order
        std::vector<bool> liveActive;  // LiveActive, in order
    };
    const Case cases[] = {
        {"a live stream link alone", ProtocolRtp, LiveLinkLive, false, false, false, false, false, true, LiveLinkLive,
         0, {}, {}},
        {"a stream link that still receives", ProtocolRtp, LiveLinkLive, false, true, false, false, true, true,
         LiveLinkLive, 0, {}, {}},
        {"a stream link that still listens", ProtocolRtp, LiveLinkWaiting, false, false, true, false, true, true,
         LiveLinkWaiting, 0, {}, {}},
        {"a stream link while a file plays", ProtocolRtp, LiveLinkLive, true, false, false, false, true, true,
         LiveLinkLive, 0, {}, {}},
        // The engine's end says the link is no longer active.
        {"no link", ProtocolRtp, LiveLinkIdle, false, false, false, false, false, false, LiveLinkIdle, 0, {}, {false}},
        {"no link, receiving", ProtocolRtp, LiveLinkIdle, false, true, false, false, false, false, LiveLinkIdle, 0, {},
         {false}},
        {"no link while a file plays", ProtocolRtp, LiveLinkIdle, true, false, false, false, true, true, LiveLinkIdle,
         0, {}, {}},
        {"a SIP call", ProtocolSip, LiveLinkLive, false, false, false, false, false, true, LiveLinkReady, 1,
         {CallIdle}, {}},
        {"a SIP call while a file plays", ProtocolSip, LiveLinkLive, true, false, false, false, false, true,
         LiveLinkReady, 1, {CallIdle}, {}},
        {"a SIP call that answers automatically", ProtocolSip, LiveLinkLive, false, false, false, true, true, true,
         LiveLinkReady, 1, {CallIdle}, {}},
        {"SIP still registering", ProtocolSip, LiveLinkRegistering, false, false, false, false, false, true,
         LiveLinkRegistering, 0, {}, {}},
        {"a relay call", ProtocolRelay, LiveLinkLive, false, false, false, false, false, true, LiveLinkReady, 1, {},
         {false}},
        {"a relay link without a call", ProtocolRelay, LiveLinkReady, false, false, false, false, false, true,
         LiveLinkReady, 0, {}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.protocol, c.protocol == ProtocolSip ? "carol@127.0.0.1" : "127.0.0.1:5004");
        std::vector<bool> liveActive;
        // Direct, so each LiveActive is recorded during SetMicOn.
        QObject::connect(host.get(), &CLiveLib::LiveActive, host.get(),
                         [&](bool active) { liveActive.push_back(active); }, Qt::DirectConnection);
        Fields(*host).state.store(c.state);
        Fields(*host).transmitting.store(true);
        Fields(*host).playing.store(c.playing);
        Fields(*host).receiving.store(c.receiving);
        Fields(*host).listening.store(c.listening);
        Fields(*host).autoAnswer = c.autoAnswer;
        EXPECT_EQ(host->SetMicOn(false).answer, MicAnswer::Done);
        EXPECT_FALSE(Fields(*host).transmitting.load());
        // Transmit off never leaves the mic muted.
        EXPECT_FALSE(Fields(*host).micMuted);
        EXPECT_EQ(Fields(*host).audioRunning.load(), c.audioStays);
        EXPECT_EQ(Fields(*host).engine != nullptr, c.engineStays);
        EXPECT_EQ(Fields(*host).state.load(), c.after);
        EXPECT_EQ(link->hangUps, c.hangUps);
        EXPECT_EQ(log->States(), c.states);
        EXPECT_EQ(liveActive, c.liveActive);
        Fields(*host).playing.store(false);
        TearDown();
    }
}

// An empty message means Done; any other message means Refused. Already transmitting does nothing
// and makes no engine. A connect under way and a relay station without an account are refused with
// fixed texts. Stream and relay links transmit and make an engine. A call the engine cannot place
// or take answers with the link's error text, and transmit stays on.
TEST_F(CallControl, TransmitOnRefusesOrFailsWithTheLinksWords)
{
    struct Case {
        const char* name;
        int32_t protocol;
        const char* server;
        LiveLinkState state;
        bool transmitting;
        bool linkBusy;
        const char* relayUser;
        int32_t linkCode;  // what the engine answers a call placed or taken
        bool withEngine;
        bool errorText;    // the answer is the link's error text for linkCode
        const char* result;
        bool transmittingAfter;
        bool engineAfter;
        LiveLinkState after;
        std::vector<int> states;
    };
    const Case cases[] = {
        {"already transmitting", ProtocolRtp, "127.0.0.1:5004", LiveLinkIdle, true, false, "", 0, false, false, "",
         true, false, LiveLinkIdle, {}},
        {"a connect still under way", ProtocolRtp, "127.0.0.1:5004", LiveLinkConnecting, false, true, "", 0, false,
         false, "A connect is still under way.", false, false, LiveLinkConnecting, {}},
        {"a relay station without an account", ProtocolRelay, "relay", LiveLinkIdle, false, false, "", 0, false, false,
         "No relay account.\nPlease fill in the relay user in the settings.", false, false, LiveLinkIdle, {}},
        {"a stream link transmits", ProtocolRtp, "127.0.0.1:5004", LiveLinkIdle, false, false, "", 0, false, false, "",
         true, true, LiveLinkIdle, {CallTransmitting}},
        {"a relay link transmits", ProtocolRelay, "relay", LiveLinkIdle, false, false, "reporter", 0, false, false,
         "", true, true, LiveLinkIdle, {CallTransmitting}},
        {"a call the engine cannot place", ProtocolSip, "carol@127.0.0.1", LiveLinkReady, false, false, "",
         kConnectSipFailed, true, true, "", true, true, LiveLinkReady, {CallPlaced}},
        {"a ringing call the engine cannot take", ProtocolSip, "carol@127.0.0.1", LiveLinkRinging, false, false, "",
         kConnectSipFailed, true, true, "", true, true, LiveLinkRinging, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.protocol, c.server, c.withEngine);
        Fields(*host).relayUser.Set(c.relayUser);
        Fields(*host).state.store(c.state);
        Fields(*host).transmitting.store(c.transmitting);
        Fields(*host).linkBusy = c.linkBusy;
        link->connectCode = c.linkCode;
        link->takeCode = c.linkCode;
        // The expected message comes from the host's own ErrorText for the row's code and server
        // text, so its wording is not fixed here.
        const QString expected =
            c.errorText ? host->ErrorText(c.linkCode, Fields(*host).serverText) : QString(c.result);
        const MicResult said = host->SetMicOn(true);
        EXPECT_EQ(said.message, expected);
        EXPECT_EQ(said.answer, expected.isEmpty() ? MicAnswer::Done : MicAnswer::Refused);
        EXPECT_EQ(Fields(*host).transmitting.load(), c.transmittingAfter);
        EXPECT_EQ(Fields(*host).engine != nullptr, c.engineAfter);
        EXPECT_EQ(Fields(*host).state.load(), c.after);
        EXPECT_EQ(log->States(), c.states);
        // Busy cleared and transmit off before the host goes.
        Fields(*host).linkBusy = false;
        host->SetMicOn(false);
        TearDown();
    }
}

// The record still holds mono A-law at 8000 Hz and 64000 from an earlier call. Transmit on from
// ready rewrites it from the station: L16, two channels, 48000 Hz, and the station's 1536000,
// which is 48000 × 16 bits × 2 channels.
TEST_F(CallControl, ASipTransmitOnAReadyLinkSendsInTheStationsFormat)
{
    Make(ProtocolSip, "carol@127.0.0.1");
    Fields(*host).state.store(LiveLinkReady);
    // The station's format changed since the record was last written (a
    // call received in another format left its own there).
    Fields(*host).settings.codec = int8_t(CodecG711A);
    Fields(*host).settings.channels = 1;
    Fields(*host).settings.sampleRate.store(8000);
    Fields(*host).settings.bitrate = 64000;
    Fields(*host).stationProfile.channels = 2;
    Fields(*host).stationProfile.bitrate = 1536000;
    EXPECT_EQ(host->SetMicOn(true).answer, MicAnswer::Done);
    EXPECT_EQ(Fields(*host).settings.codec, int8_t(CodecL16));
    EXPECT_EQ(Fields(*host).settings.channels, 2);
    EXPECT_EQ(Fields(*host).settings.sampleRate.load(), 48000);
    EXPECT_EQ(Fields(*host).settings.bitrate, 1536000);
    EXPECT_EQ(link->connectOns, 1);
}

// --- Read-outs ------------------------------------------------------------------------

TEST_F(CallControl, StatusTextAndLevelsWithoutALiveSipCall)
{
    Make(ProtocolSip, "carol@127.0.0.1");
    // Starting values the call has to overwrite.
    int out[2] = {7, 7};
    LinkStats stats{};
    stats.values[StatDuplicates] = 5;
    Fields(*host).showLinkQuality = false;
    host->StatusText(out, &stats);
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(stats.values[StatJitterPercent], -1);
    Fields(*host).showLinkQuality = true;
    Fields(*host).state.store(LiveLinkReady);
    host->StatusText(out, &stats);
    EXPECT_EQ(stats.values[StatDuplicates], 0);
    EXPECT_TRUE(log->statusLabels.empty());

    Fields(*host).state.store(LiveLinkLive);
    Fields(*host).settings.channels = 2;
    Fields(*host).settings.netInputChannels.store(1);
    host->StatusText(out, &stats);
    host->StatusText(out, &stats);
    // Two calls with the same channels send one label.
    ASSERT_EQ(log->statusLabels.size(), 1u) << "sent on change only";
    EXPECT_EQ(log->statusLabels[0], QStringLiteral("S\n  \nM"));

    int left[4], right[4];
    Fields(*host).state.store(LiveLinkReady);
    host->ReadLevels(left, right);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(left[i], 79);
        EXPECT_EQ(right[i], 79);
    }
}


// A registration that held and then fails is lost and sent again by the
// engine: the station line says so and the station keeps waiting, until it
// holds again; a refusal of the account is said as before. Before it ever
// held, a failure is the connect's, as before.
TEST_F(CallControl, ARegistrationLostAfterItHeldIsSaidAndTheStationKeepsWaiting)
{
    const int32_t registered = SipEventCode(SipRegistrationSuccess, 200);
    struct Case {
        const char* name;
        std::vector<int32_t> events;
        std::vector<int> states;
        QString lastText;
    };
    const Case cases[] = {
        {"503 without Retry-After, then back",
         {registered, SipEventCode(SipRegistrationFailure, 503), registered},
         {CallConnected, CallRegistrationLost, CallRegistrationRegained}, QString()},
        {"the registrar silent, twice",
         {registered, SipEventCode(SipRegistrationFailure, kSipNoStatus),
          SipEventCode(SipRegistrationFailure, kSipNoStatus)},
         {CallConnected, CallRegistrationLost, CallRegistrationLost},
         QStringLiteral("Registration lost (no answer): trying again")},
        {"500 after it held", {registered, SipEventCode(SipRegistrationFailure, 500)},
         {CallConnected, CallRegistrationLost}, QStringLiteral("Registration lost (500): trying again")},
        {"a challenge on the way", {registered, SipEventCode(SipRegistrationFailure, 401)}, {CallConnected},
         QString()},
        {"the account refused after it held", {registered, SipEventCode(SipRegistrationFailure, 403)},
         {CallConnected, CallWrongCredentials}, QString()},
        {"credentials refused after it held",
         {registered, SipEventCode(SipRegistrationFailure, kSipCredentialsRefused)},
         {CallConnected, CallWrongCredentials}, QString()},
        {"never held: the connect's failure", {SipEventCode(SipRegistrationFailure, kSipNoStatus)},
         {CallServerNotFound}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(ProtocolSip, "bob@127.0.0.1");
        Fields(*host).state.store(LiveLinkRegistering);
        for (int32_t event : c.events)
            Script(event, "studio");
        host->Poll();
        EXPECT_EQ(log->States(), c.states);
        // A row has held when its first event is the success; only then is the link ready after
        // the poll.
        const bool held = c.events.front() == registered;
        EXPECT_EQ(Fields(*host).state.load(), held ? LiveLinkReady : LiveLinkRegistering);
        // A null lastText leaves the text unchecked; an empty string would not.
        if (!c.lastText.isNull()) {
            ASSERT_FALSE(log->calls.empty());
            EXPECT_EQ(log->calls.back().text, c.lastText);
        }
        TearDown();
    }
}

} // namespace

// The agent's presence entries reach the station list as the host's records:
// each user decoded from UTF-8 with its state as reported (values past the
// named ones too), entries without a user left out, nothing for none.
TEST(PeerPresences, TheAgentsEntriesBecomeTheListsRecords)
{
    // The byte arrays own the user text the entries point to, and outlive every call below. The
    // second is UTF-8 with a non-ASCII letter.
    QByteArray first("anna@sip.test"), second(u8"j\u00f6rg@sip.test");
    presence entries[3] = {};
    entries[0].user = first.data();
    entries[0].shownState = PresenceBusy;
    entries[1].shownState = PresenceAvailable; // no user
    entries[2].user = second.data();
    entries[2].shownState = 9;
    const PeerPresences peers = PeerPresencesOf(entries, 3);
    ASSERT_EQ(peers.size(), 2);
    EXPECT_EQ(peers[0].user, QStringLiteral("anna@sip.test"));
    EXPECT_EQ(peers[0].shown, PeerBusy);
    EXPECT_EQ(peers[1].user, QString::fromUtf8(u8"j\u00f6rg@sip.test"));
    EXPECT_EQ(peers[1].shown, 9);
    EXPECT_TRUE(PeerPresencesOf(entries, 0).isEmpty());
    EXPECT_TRUE(PeerPresencesOf(nullptr, 3).isEmpty());
}
