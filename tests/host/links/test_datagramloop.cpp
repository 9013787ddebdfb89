// The datagram loop against peer sockets on loopback, with a real engine:
// what reaches the engine by size and role, the cut at 1700 bytes, the
// source checks per link kind, listening mode (learning the peer, answering
// a refused sender, NAT rebinding, back to waiting), and the send path.
#include "hostfixture.h"

#include "engine/base/receiveresult.h"
#include "tests/support/threadstate.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <unistd.h>
#include <thread>

namespace {

using hosttest::PeerSocket;
using hosttest::Received;
using hosttest::RtpDatagram;
using hosttest::TapRecorder;

using hosttest::kLoopback;
// The relay service answers from its own address and its fixed port; on
// loopback the test plays it from a loopback address of this process's own,
// so tests running side by side do not meet on that port.
std::string OwnLoopback(int last)
{
    const int pid = int(getpid());
    return "127." + std::to_string((pid >> 8) & 0xFF) + "." + std::to_string(pid & 0xFF) + "." + std::to_string(last);
}
const std::string kRelay = OwnLoopback(2);
const char* const kRelayAddress = kRelay.c_str();
constexpr int kRelayPort = 5052;
// A sender the fixed-address links must not take.
const std::string kStranger = OwnLoopback(3);
const char* const kStrangerAddress = kStranger.c_str();

// Datagrams that always reach the engine: short ones.
constexpr int kShort = 16;

class DatagramLoop : public ::testing::Test {
protected:
    // An engine for `protocol` and one media socket towards `peer`.
    void StartLink(int32_t protocol, PeerSocket& peer, const char* peerAddress = "127.0.0.1")
    {
        station = hosttest::Station(protocol);
        host->NewProfile(&station);
        host->StartEngine(0);
        ASSERT_NE(Fields(*host).engine, nullptr);
        Fields(*host).peerAddress = QHostAddress(QString::fromLatin1(peerAddress));
        Fields(*host).peerPort = peer.Port();
        Fields(*host).localPort = 0;
        ASSERT_EQ(host->OpenMediaSocket(true), QString());
        ASSERT_EQ(Fields(*host).socketSet.size(), 1u);
        hostPort = Fields(*host).socketSet.front()->LocalPort();
        Fields(*host).state.store(LiveLinkLive);
    }
    bool Send(const PeerSocket& from, uint16_t sequence, int bytes, uint32_t ssrc = 0x1111)
    {
        return from.SendTo(RtpDatagram(sequence, ssrc, bytes), kLoopback, hostPort);
    }
    // Sends a short datagram behind whatever was sent before and waits until
    // the loop has handed it to the engine: everything before it was handled.
    void Settle(const PeerSocket& from, uint16_t marker, uint32_t ssrc = 0x1111)
    {
        ASSERT_TRUE(Send(from, marker, kShort, ssrc));
        ASSERT_TRUE(tap.WaitForSequence(marker)) << "the loop did not take the marker " << marker;
    }
    int SeenLength(uint16_t sequence) const
    {
        for (const TapRecorder::Seen& seen : tap.Snapshot())
            if (seen.sequence == sequence)
                return seen.length;
        return -1;
    }

    TapRecorder tap;
    std::unique_ptr<CLiveLib> host = std::make_unique<CLiveLib>();
    hosttest::ScopedTap scopedTap{*host, tap};
    StationProfile station{};
    uint16_t hostPort = 0;
};

// --- What reaches the engine ---------------------------------------------------

struct FilterCase {
    const char* name;
    int32_t protocol;
    bool transmitting;
    bool receiving;
    int bytes;
    bool reachesEngine;
};

void PrintTo(const FilterCase& c, std::ostream* out)
{
    *out << c.name;
}

class SizeAndRole : public DatagramLoop, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(SizeAndRole, DecideWhatReachesTheEngine)
{
    const FilterCase& c = GetParam();
    const bool relay = c.protocol == ProtocolRelay;
    PeerSocket peer(relay ? kRelayAddress : "127.0.0.1", relay ? kRelayPort : 0);
    ASSERT_TRUE(peer.ok());
    StartLink(c.protocol, peer, relay ? kRelayAddress : "127.0.0.1");
    Fields(*host).transmitting.store(c.transmitting);
    Fields(*host).receiving.store(c.receiving);
    ASSERT_TRUE(Send(peer, 1, c.bytes));
    Settle(peer, 2);
    EXPECT_EQ(tap.SawSequence(1), c.reachesEngine);
}

INSTANTIATE_TEST_SUITE_P(
    Datagrams, SizeAndRole,
    ::testing::Values(FilterCase{"ShortWhileIdle", ProtocolRtp, false, false, 23, true},
                      FilterCase{"TwentyFourWhileIdle", ProtocolRtp, false, false, 24, false},
                      FilterCase{"LongWhileIdle", ProtocolRtp, false, false, 400, false},
                      FilterCase{"LongWhileTransmitting", ProtocolRtp, true, false, 400, true},
                      FilterCase{"LongWhileReceiving", ProtocolRtp, false, true, 400, true},
                      FilterCase{"LongOnTheRelay", ProtocolRelay, false, false, 400, true}));

TEST_F(DatagramLoop, ALongDatagramReachesTheEngineCutTo1700Bytes)
{
    PeerSocket peer;
    StartLink(ProtocolRtp, peer);
    Fields(*host).receiving.store(true);
    ASSERT_TRUE(Send(peer, 1, 2000));
    ASSERT_TRUE(Send(peer, 2, 1700));
    Settle(peer, 3);
    EXPECT_EQ(SeenLength(1), kReceiveBufferBytes);
    EXPECT_EQ(SeenLength(2), kReceiveBufferBytes);
    EXPECT_EQ(SeenLength(3), kShort);
}

TEST_F(DatagramLoop, WithoutAnEngineEverythingIsReadAndDropped)
{
    PeerSocket peer;
    StartLink(ProtocolRtp, peer);
    host->StopEngine();
    for (uint16_t sequence = 1; sequence <= 20; ++sequence) {
        ASSERT_TRUE(Send(peer, sequence, kShort));
    }
    const int fd = Fields(*host).socketSet.front()->Descriptor();
    ASSERT_TRUE(hosttest::WaitFor([&] {
        int pending = 0;
        return ioctl(fd, FIONREAD, &pending) == 0 && pending == 0;
    })) << "the loop keeps reading while no engine runs";
    EXPECT_TRUE(tap.Snapshot().empty());
}

// Between datagrams the loop sleeps in poll() on its sockets: no timer wakes
// it while the link carries nothing (a call's loop would wake a hundred
// times a second for nothing), a datagram wakes it, and a socket opened
// while it sleeps is watched from then on.
TEST_F(DatagramLoop, SleepsOnItsSocketsWithoutATimer)
{
    PeerSocket peer;
    StartLink(ProtocolRtp, peer);
    std::vector<int> threads;
    ASSERT_TRUE(hosttest::WaitFor([&] { return !(threads = testsupport::ThreadsNamed("zuvo-datagrams")).empty(); }));
    ASSERT_EQ(threads.size(), 1u);
    const int tid = threads.front();
    auto asleep = [&] { return testsupport::PollsWithoutDeadline(tid); };
    for (uint16_t round = 1; round <= 3; ++round) {
        EXPECT_TRUE(hosttest::WaitFor(asleep))
            << "round " << round << ": the idle loop does not sleep on its sockets: "
            << testsupport::ReadTaskFile(tid, "syscall");
        Settle(peer, round);
    }
    // A new media socket (the old one closed) while the engine runs on.
    ASSERT_EQ(host->OpenMediaSocket(true), QString());
    ASSERT_EQ(Fields(*host).socketSet.size(), 1u);
    hostPort = Fields(*host).socketSet.front()->LocalPort();
    EXPECT_TRUE(hosttest::WaitFor(asleep));
    Settle(peer, 10);
    // Without engine and sockets the thread ends.
    host->StopEngine();
    host->CloseSockets();
    EXPECT_TRUE(hosttest::WaitFor([&] { return testsupport::ThreadsNamed("zuvo-datagrams").empty(); }));
}

// A socket that the sleeping loop polls stays bound to its port until the
// poll ends, although its descriptor is closed: the media socket reopened on
// its port (the one the peer sends to) must get that port while the loop
// sleeps on the old one, and the peer's datagrams must still come in.
TEST_F(DatagramLoop, TheMediaSocketReopensOnItsPortWhileTheLoopSleepsOnIt)
{
    PeerSocket peer;
    StartLink(ProtocolRtp, peer);
    Fields(*host).localPort = hostPort;
    std::vector<int> threads;
    ASSERT_TRUE(hosttest::WaitFor([&] { return !(threads = testsupport::ThreadsNamed("zuvo-datagrams")).empty(); }));
    ASSERT_EQ(threads.size(), 1u);
    const int tid = threads.front();
    for (uint16_t round = 1; round <= 3; ++round) {
        ASSERT_TRUE(hosttest::WaitFor([&] { return testsupport::PollsWithoutDeadline(tid); })) << "round " << round;
        ASSERT_EQ(host->OpenMediaSocket(true), QString());
        ASSERT_EQ(Fields(*host).socketSet.size(), 1u);
        EXPECT_EQ(Fields(*host).socketSet.front()->LocalPort(), hostPort) << "round " << round;
        Settle(peer, round);
    }
}

// --- Whom each link kind listens to --------------------------------------------

struct SourceCase {
    const char* name;
    int32_t protocol;
    const char* sender;  // address the datagram comes from
    bool senderIsPeer;   // from the peer's own socket (its port), else a port of its own
    bool accepted;
};

void PrintTo(const SourceCase& c, std::ostream* out)
{
    *out << c.name;
}

class SourceCheck : public DatagramLoop, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(SourceCheck, TakesOnlyThePeersDatagrams)
{
    const SourceCase& c = GetParam();
    const bool relay = c.protocol == ProtocolRelay;
    const char* peerAddress = relay ? kRelayAddress : "127.0.0.1";
    PeerSocket peer(peerAddress, relay ? kRelayPort : 0);
    ASSERT_TRUE(peer.ok());
    StartLink(c.protocol, peer, peerAddress);
    std::unique_ptr<PeerSocket> other;
    const PeerSocket* sender = &peer;
    if (!c.senderIsPeer) {
        // The relay's own port on another address, or another port on the
        // peer's address.
        const bool samePortOtherAddress = relay && std::string(c.sender) != peerAddress;
        other = std::make_unique<PeerSocket>(c.sender, samePortOtherAddress ? kRelayPort : 0);
        ASSERT_TRUE(other->ok());
        sender = other.get();
    }
    ASSERT_TRUE(Send(*sender, 1, kShort));
    Settle(peer, 2);
    EXPECT_EQ(tap.SawSequence(1), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    LinkKinds, SourceCheck,
    ::testing::Values(SourceCase{"RtpFromThePeer", ProtocolRtp, "127.0.0.1", true, true},
                      SourceCase{"RtpFromThePeersOtherPort", ProtocolRtp, "127.0.0.1", false, true},
                      SourceCase{"RtpFromAStranger", ProtocolRtp, kStrangerAddress, false, false},
                      SourceCase{"ScRtpFromAStranger", ProtocolScRtp, kStrangerAddress, false, false},
                      SourceCase{"AvRtpFromAStranger", ProtocolAvRtp, kStrangerAddress, false, false},
                      SourceCase{"ScAvRtpFromThePeersOtherPort", ProtocolScAvRtp, "127.0.0.1", false, true},
                      SourceCase{"ScAvRtpFromAStranger", ProtocolScAvRtp, kStrangerAddress, false, false},
                      SourceCase{"RelayFromTheRelay", ProtocolRelay, kRelayAddress, true, true},
                      SourceCase{"RelayFromTheRelaysOtherPort", ProtocolRelay, kRelayAddress, false, false},
                      SourceCase{"RelayFromAStrangerOnItsPort", ProtocolRelay, kStrangerAddress, false, false},
                      SourceCase{"SipMediaFromAStranger", ProtocolSip, kStrangerAddress, false, true},
                      SourceCase{"MulticastSendFromAStranger", ProtocolMcSend, kStrangerAddress, false, true}));

// --- Listening mode ------------------------------------------------------------

class Listening : public DatagramLoop {
protected:
    void SetUp() override
    {
        station = hosttest::Station(ProtocolRtp, ":5004");
        host->NewProfile(&station);
        host->StartEngine(0);
        ASSERT_NE(Fields(*host).engine, nullptr);
        hostPort = hosttest::ListenOn(*host, kLoopback);
        ASSERT_NE(hostPort, 0);
    }
    size_t AnswersTo(const PeerSocket& peer)
    {
        size_t answers = 0;
        for (const Received& received : peer.Drain()) {
            EXPECT_EQ(received.bytes, std::vector<uint8_t>({0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
            ++answers;
        }
        return answers;
    }
};

TEST_F(Listening, TheFirstAcceptedSenderBecomesThePeerAndTheLinkGoesLive)
{
    hosttest::CallRecorder recorder(*host);
    PeerSocket studio;
    ASSERT_TRUE(Send(studio, 1, 200, 0xAAAA));
    Settle(studio, 2, 0xAAAA);
    EXPECT_TRUE(tap.SawSequence(1)) << "listening takes long datagrams too";
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkLive);
    const auto destinations = hosttest::Destinations(*host);
    ASSERT_EQ(destinations.size(), 1u);
    ASSERT_EQ(destinations[0].size(), 1u);
    EXPECT_EQ(destinations[0][0].first, kLoopback);
    EXPECT_EQ(destinations[0][0].second, studio.Port());
    ASSERT_TRUE(hosttest::WaitFor([&] { return recorder.calls.size() >= 1; }));
    EXPECT_EQ(recorder.calls.at(0).first, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(recorder.calls.at(0).second, int(CallStreamAccepted));

    // The link sends to the learned peer now.
    host->SendPacket("live", 4);
    Received received;
    ASSERT_TRUE(studio.Receive(&received, 5000));
    EXPECT_EQ(std::string(received.bytes.begin(), received.bytes.end()), "live");
}

TEST_F(Listening, WhileTransmittingTheLearnedPeerIsNotAnnounced)
{
    Fields(*host).transmitting.store(true);
    hosttest::CallRecorder recorder(*host);
    PeerSocket studio;
    Settle(studio, 1, 0xAAAA);
    Settle(studio, 2, 0xAAAA); // the first one's learning is over
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkLive);
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(Listening, ASecondSenderIsAnsweredOnceInEverySevenDatagrams)
{
    PeerSocket studio;
    Settle(studio, 1, 0xAAAA);
    // The loop learns the sender after it handed the datagram over.
    ASSERT_TRUE(hosttest::WaitFor([&] { return Fields(*host).state.load() == LiveLinkLive; }));
    PeerSocket intruder;
    // Refused datagrams 1..14 from the intruder: answered at the 1st and 8th.
    // Answers go out as the loop refuses; the studio's marker behind them
    // shows they are all sent.
    for (uint16_t sequence = 100; sequence < 114; ++sequence) {
        ASSERT_TRUE(Send(intruder, sequence, kShort, 0xBBBB));
    }
    Settle(studio, 120, 0xAAAA);
    for (const TapRecorder::Seen& seen : tap.Snapshot()) {
        if (seen.ssrc == 0xBBBB) {
            EXPECT_EQ(seen.result, ReceiveOtherSsrc);
        }
    }
    EXPECT_EQ(AnswersTo(intruder), 2u);
    EXPECT_EQ(AnswersTo(studio), 0u);

    // Any six datagrams pass between two answers, the studio's and the
    // refused ones alike.
    ASSERT_TRUE(Send(intruder, 300, kShort, 0xBBBB));
    Settle(studio, 301, 0xAAAA);
    EXPECT_EQ(AnswersTo(intruder), 1u);
    for (uint16_t sequence = 302; sequence < 306; ++sequence)
        Settle(studio, sequence, 0xAAAA);
    ASSERT_TRUE(Send(intruder, 306, kShort, 0xBBBB)); // the sixth since the answer
    Settle(studio, 307, 0xAAAA);
    EXPECT_EQ(AnswersTo(intruder), 0u);
    ASSERT_TRUE(Send(intruder, 308, kShort, 0xBBBB));
    Settle(studio, 309, 0xAAAA);
    EXPECT_EQ(AnswersTo(intruder), 1u);

    // The studio's link is untouched.
    const auto destinations = hosttest::Destinations(*host);
    ASSERT_EQ(destinations[0].size(), 1u);
    EXPECT_EQ(destinations[0][0].second, studio.Port());
}

TEST_F(Listening, TheSameSenderFromANewPortReplacesThePeer)
{
    auto studio = std::make_unique<PeerSocket>();
    Settle(*studio, 1, 0xAAAA);
    const uint16_t oldPort = studio->Port();
    studio = std::make_unique<PeerSocket>(); // the NAT gave the studio a new port
    ASSERT_NE(studio->Port(), oldPort);
    Settle(*studio, 2, 0xAAAA);
    Settle(*studio, 3, 0xAAAA);
    const auto destinations = hosttest::Destinations(*host);
    ASSERT_EQ(destinations[0].size(), 1u) << "the destination list never grows";
    EXPECT_EQ(destinations[0][0].second, studio->Port());
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkLive);
}

TEST_F(Listening, AnEmptyPacketReturnsTheLinkToWaiting)
{
    hosttest::CallRecorder recorder(*host);
    PeerSocket studio;
    // The loop learns the sender after it handed the datagram over: its
    // announcement says the learning is over and the link is live.
    Settle(studio, 1, 0xAAAA);
    ASSERT_TRUE(hosttest::WaitFor([&] { return recorder.calls.size() >= 1; }));
    ASSERT_EQ(recorder.calls.at(0).second, int(CallStreamAccepted));
    ASSERT_EQ(Fields(*host).state.load(), LiveLinkLive);
    Fields(*host).transmitting.store(true);
    ASSERT_TRUE(Send(studio, 2, 12, 0xAAAA)); // a header without payload: the peer stopped
    ASSERT_TRUE(tap.WaitForSequence(2));
    ASSERT_TRUE(hosttest::WaitFor([&] { return Fields(*host).state.load() == LiveLinkWaiting; }));
    EXPECT_TRUE(hosttest::Destinations(*host)[0].empty());
    ASSERT_TRUE(hosttest::WaitFor([&] { return recorder.calls.size() >= 2; }));
    EXPECT_EQ(recorder.calls.at(1).second, int(CallIdle));

    // The next sender is learned afresh.
    PeerSocket next;
    Settle(next, 3, 0xCCCC);
    ASSERT_TRUE(hosttest::WaitFor([&] { return Fields(*host).state.load() == LiveLinkLive; }));
    EXPECT_EQ(hosttest::Destinations(*host)[0][0].second, next.Port());
}

TEST_F(DatagramLoop, AnEmptyRelayPacketEndsTheCall)
{
    PeerSocket relay(kRelayAddress, kRelayPort);
    ASSERT_TRUE(relay.ok());
    StartLink(ProtocolRelay, relay, kRelayAddress);
    hosttest::CallRecorder recorder(*host);
    ASSERT_TRUE(Send(relay, 1, 12));
    ASSERT_TRUE(tap.WaitForSequence(1));
    ASSERT_TRUE(hosttest::WaitFor([&] { return recorder.calls.size() >= 1; }));
    EXPECT_TRUE(recorder.calls.at(0).first.isEmpty());
    EXPECT_EQ(recorder.calls.at(0).second, int(CallIdle));
}

// --- The send path -------------------------------------------------------------

TEST_F(DatagramLoop, LinksSendOnlyWhileLiveAndTheRelayAlways)
{
    PeerSocket peer;
    StartLink(ProtocolRtp, peer);
    Fields(*host).state.store(LiveLinkWaiting);
    LiveLibSendCallback("early", 5, &Fields(*host).settings);
    Fields(*host).state.store(LiveLinkLive);
    LiveLibSendCallback("live", 4, &Fields(*host).settings);
    Received received;
    ASSERT_TRUE(peer.Receive(&received, 5000));
    EXPECT_EQ(std::string(received.bytes.begin(), received.bytes.end()), "live");
}

// The engine's packets leave through the host whose record it was handed,
// whatever other host the process makes or ends meanwhile.
TEST_F(DatagramLoop, AnEnginesPacketsLeaveThroughTheHostThatFilledItsRecord)
{
    PeerSocket peer;
    StartLink(ProtocolRtp, peer);
    Fields(*host).state.store(LiveLinkLive);
    Received received;
    {
        CLiveLib other;
        LiveLibSendCallback("while", 5, &Fields(*host).settings);
        ASSERT_TRUE(peer.Receive(&received, 5000));
        EXPECT_EQ(std::string(received.bytes.begin(), received.bytes.end()), "while");
    }
    LiveLibSendCallback("after", 5, &Fields(*host).settings);
    ASSERT_TRUE(peer.Receive(&received, 5000));
    EXPECT_EQ(std::string(received.bytes.begin(), received.bytes.end()), "after");
}

TEST_F(DatagramLoop, TheRelaySendsInAnyState)
{
    PeerSocket relay(kRelayAddress, kRelayPort);
    ASSERT_TRUE(relay.ok());
    StartLink(ProtocolRelay, relay, kRelayAddress);
    Fields(*host).state.store(LiveLinkReady);
    host->SendPacket("keep", 4);
    Received received;
    ASSERT_TRUE(relay.Receive(&received, 5000));
    EXPECT_EQ(std::string(received.bytes.begin(), received.bytes.end()), "keep");
}

TEST_F(DatagramLoop, ASendDuringAChangeOfTheSetsIsDroppedWithoutWaiting)
{
    PeerSocket peer;
    StartLink(ProtocolRtp, peer);
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread gui([&] {
        std::lock_guard<LinkSetLock> changing(Fields(*host).datagramLock);
        held = true;
        while (!release.load())
            std::this_thread::yield();
    });
    while (!held.load())
        std::this_thread::yield();
    host->SendPacket("dropped", 7); // returns at once although the lock is held
    release = true;
    gui.join();
    host->SendPacket("after", 5);
    Received received;
    ASSERT_TRUE(peer.Receive(&received, 5000));
    EXPECT_EQ(std::string(received.bytes.begin(), received.bytes.end()), "after");
}

TEST_F(DatagramLoop, TheThreadThatChangesTheSetsMaySendThroughThem)
{
    PeerSocket peer;
    StartLink(ProtocolRtp, peer);
    {
        std::lock_guard<LinkSetLock> changing(Fields(*host).datagramLock);
        host->SendPacket("stop", 4); // the engine's stop packet during a switch-off
    }
    Received received;
    ASSERT_TRUE(peer.Receive(&received, 5000));
    EXPECT_EQ(std::string(received.bytes.begin(), received.bytes.end()), "stop");
}

// A peer that never lets up: each datagram the loop hands to the engine has
// the next one already waiting on the socket. The loop's read step takes a
// bounded number at a time, so between steps the GUI thread gets the sets'
// lock for a change and a stop request ends the loop, while the flood goes
// on.
class FloodingPeer : public DatagramTap {
public:
    FloodingPeer(const PeerSocket& peer, uint16_t hostPort) : peer_(peer), hostPort_(hostPort) {}
    void Handed(const char*, int, const SocketAddress&, int) override
    {
        handed.fetch_add(1);
        if (flood.load())
            peer_.SendTo(RtpDatagram(sequence_++, 0x1111, kShort), kLoopback, hostPort_);
    }
    std::atomic<bool> flood{true};
    std::atomic<int> handed{0};

private:
    const PeerSocket& peer_;
    uint16_t hostPort_;
    uint16_t sequence_ = 100; // the loop's thread only
};

TEST_F(DatagramLoop, AFloodThatNeverLetsUpLeavesTheSetsToTheGuiAndTheLoopStops)
{
    PeerSocket peer;
    StartLink(ProtocolRtp, peer);
    FloodingPeer flooding(peer, hostPort);
    Fields(*host).datagramTap.store(&flooding);
    ASSERT_TRUE(Send(peer, 1, kShort));
    ASSERT_TRUE(hosttest::WaitFor([&] { return flooding.handed.load() > 1000; })) << "the flood did not start";

    std::atomic<bool> changed{false};
    std::thread gui([&] {
        std::lock_guard<LinkSetLock> changing(Fields(*host).datagramLock);
        changed.store(true);
    });
    const bool guiGotTheSets = hosttest::WaitFor([&] { return changed.load(); });
    ASSERT_NE(Fields(*host).datagramThread, nullptr);
    Fields(*host).datagramThread->StopSoon();
    const bool loopStopped = hosttest::WaitFor([&] { return !Fields(*host).datagramThread->Running(); });
    flooding.flood.store(false);
    gui.join();
    // The tap goes once the loop no longer calls it.
    ASSERT_TRUE(hosttest::WaitFor([&] { return !Fields(*host).datagramThread->Running(); }));
    Fields(*host).datagramTap.store(&tap);
    EXPECT_TRUE(guiGotTheSets) << "the read step held the sets' lock for as long as the flood lasted";
    EXPECT_TRUE(loopStopped) << "the read step never returned to see the stop";
}

// A burst that takes more than two read steps (each takes 64 a socket)
// reaches the engine whole with nothing sent after it: what a step leaves
// keeps the socket readable, and the loop's wait returns at once for it.
TEST_F(DatagramLoop, ABurstLongerThanAReadStepReachesTheEngineWithoutAnotherDatagram)
{
    PeerSocket peer;
    StartLink(ProtocolRtp, peer);
    constexpr uint16_t kBurst = 2 * 64 + 8;
    {
        // While the sets change the loop reads nothing: the whole burst
        // waits on the socket before the first step.
        std::lock_guard<LinkSetLock> changing(Fields(*host).datagramLock);
        for (uint16_t sequence = 1; sequence <= kBurst; ++sequence)
            ASSERT_TRUE(Send(peer, sequence, kShort));
    }
    ASSERT_TRUE(tap.WaitForSequence(kBurst)) << "the end of the burst waits for a datagram behind it";
    for (uint16_t sequence = 1; sequence <= kBurst; ++sequence)
        EXPECT_TRUE(tap.SawSequence(sequence)) << sequence;
}

} // namespace
