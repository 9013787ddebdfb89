#include "engine/base/clock.h"
#include "engine/signalling/stunclient.h"
#include "engine/signalling/stunudp.h"

#include "engine/signalling/stun/stunresponder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

namespace {

using stuntest::AddressMode;
using stuntest::kPrimaryIp;
using stuntest::Responder;
using stuntest::ResponderConfig;

StunAddress ServerOf(const Responder& responder) { return StunAddress{responder.port(), kPrimaryIp}; }

// The responder answers from a thread of this process: on a loaded machine
// it may answer seconds late. Where an answer must come, the client is given
// far longer than that (it stops waiting as soon as the answers are in): a
// NAT test that waited out a round no answer needed would outlast the test's
// time-out. Where an answer never comes, the program's own waits apply.
StunWaits AnswersCome()
{
    StunWaits waits;
    waits.answerMs = 300000;
    waits.testMs = 600000;
    waits.mappingMs = 60000;
    return waits;
}

struct MapCase {
    const char* name;
    ResponderConfig config;
    int result;
};

TEST(StunMapAddressTest, MappingComesOnlyFromTheRealAnswer)
{
    ResponderConfig xorOnly, mappedOnly, neither, spoofed, onlySpoofs;
    xorOnly.addresses = AddressMode::XorOnly;
    mappedOnly.addresses = AddressMode::MappedOnly;
    neither.addresses = AddressMode::Neither;
    spoofed.spoofFirst = true;
    onlySpoofs.spoofFirst = true;
    onlySpoofs.realAnswer = false;
    const MapCase cases[] = {
        {"xor-mapped only", xorOnly, 0},
        {"mapped only", mappedOnly, 0},
        {"neither address", neither, -1},
        {"wrong id and wrong source first", spoofed, 0},
        {"wrong id and wrong source only", onlySpoofs, -1},
    };
    for (const MapCase& c : cases) {
        Responder responder(c.config);
        ASSERT_NE(responder.port(), 0);
        StunAddress local, mapped, changed;
        const StunWaits waits = c.result == 0 ? AnswersCome() : StunWaits();
        ASSERT_EQ(StunMapAddress(ServerOf(responder), 1, &local, &mapped, &changed, waits), c.result) << c.name;
        EXPECT_GE(local.port, 16384) << c.name;
        EXPECT_LE(local.port, 32767) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(mapped.address, kPrimaryIp) << c.name;
            EXPECT_EQ(mapped.port, local.port) << c.name;
            EXPECT_EQ(changed.address, stuntest::kAlternateIp) << c.name;
            EXPECT_EQ(changed.port, responder.port() + 1) << c.name;
        }
    }
}

TEST(StunMapAddressTest, UsesTheGivenLocalPort)
{
    Responder responder(ResponderConfig{});
    int probe = stuntest::OpenUdp(kPrimaryIp, 0);
    const uint16_t port = stuntest::LocalPort(probe);
    close(probe);
    StunAddress local{port, 0}, mapped, changed;
    ASSERT_EQ(StunMapAddress(ServerOf(responder), 1, &local, &mapped, &changed, AnswersCome()), 0);
    EXPECT_EQ(local.port, port);
    EXPECT_EQ(mapped.port, port);
}

// A silent server: the mapping gives up after its second (and only then),
// having asked once.
TEST(StunMapAddressTest, SilentServerFailsAfterASecond)
{
    ResponderConfig silent;
    silent.answerPlain = false;
    Responder responder(silent);
    StunAddress local, mapped, changed;
    const int64_t start = MonotonicMs();
    EXPECT_EQ(StunMapAddress(ServerOf(responder), 1, &local, &mapped, &changed), -1);
    EXPECT_GE(MonotonicMs() - start, StunWaits().mappingMs - 10);
    EXPECT_EQ(responder.requests(1), 1);
}

// A port whose next port is free too (the NAT test binds both, on any
// address), as far as can be known before the test binds them itself.
uint16_t FreePortPair()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int first = stuntest::OpenUdp(0, 0);
        const uint16_t port = first < 0 ? 0 : stuntest::LocalPort(first);
        const int second = port > 0 && port < 65535 ? stuntest::OpenUdp(0, uint16_t(port + 1)) : -1;
        if (first >= 0)
            close(first);
        if (second >= 0) {
            close(second);
            return port;
        }
    }
    return 0;
}

struct VerdictCase {
    const char* name;
    ResponderConfig config;
    NatType verdict;
    StunWaits waits;
};

TEST(StunDetectNatTypeTest, VerdictsOnLoopback)
{
    ResponderConfig all, noChanges, silent, noAddress, spoofed, onlySpoofs, xorOnly;
    noChanges.answerChanges = false;
    silent.answerPlain = false;
    silent.answerChanges = false;
    noAddress.addresses = AddressMode::Neither;
    spoofed.spoofFirst = true;
    onlySpoofs.spoofFirst = true;
    onlySpoofs.realAnswer = false;
    xorOnly.addresses = AddressMode::XorOnly;
    // Some answers come and others never: the client waits its rounds out,
    // each long enough for a late answer that does come.
    StunWaits someNever;
    someNever.answerMs = 1000;
    someNever.testMs = 120000;
    const VerdictCase cases[] = {
        {"server answers everything", all, NatOpenInternet, AnswersCome()},
        {"rfc5389 server, xor-mapped only", xorOnly, NatOpenInternet, AnswersCome()},
        {"answers from another address never come", noChanges, NatSymmetricFirewall, someNever},
        {"server silent", silent, NatBlocked, StunWaits()},
        {"answers carry no address", noAddress, NatBlocked, StunWaits()},
        {"spoofed answers before the real ones", spoofed, NatOpenInternet, AnswersCome()},
        {"only spoofed answers to test 1", onlySpoofs, NatBlocked, StunWaits()},
    };
    for (const VerdictCase& c : cases) {
        Responder responder(c.config);
        ASSERT_NE(responder.port(), 0);
        bool preservePort = false, hairpin = false;
        StunAddress local{0, 0};
        const uint16_t port = FreePortPair();
        ASSERT_NE(port, 0);
        const NatType verdict = StunDetectNatType(ServerOf(responder), &preservePort, &hairpin, port, &local, c.waits);
        EXPECT_EQ(verdict, c.verdict) << c.name;
        // Where every answer comes, no round runs out: each probe goes out
        // once. Otherwise the unanswered probes go out again after each round
        // without an answer, and no more once the rounds are over (counted
        // from the start, and again from the mapping).
        for (int test : {1, 2, 3, 10}) {
            if (c.waits.answerMs == AnswersCome().answerMs) {
                EXPECT_EQ(responder.requests(test), 1) << c.name << ", test " << test;
            } else if (test != 10) {
                EXPECT_GE(responder.requests(test), 1) << c.name << ", test " << test;
                EXPECT_LE(responder.requests(test), 2 * c.waits.emptyRounds) << c.name << ", test " << test;
            }
        }
        if (verdict == NatOpenInternet || verdict == NatSymmetricFirewall) {
            EXPECT_TRUE(preservePort) << c.name;
            EXPECT_EQ(local.address, kPrimaryIp) << c.name;
            EXPECT_EQ(local.port, port) << c.name;
            EXPECT_TRUE(hairpin) << c.name << ": the request to the own mapping comes back on loopback";
        } else {
            EXPECT_EQ(local.address, 0u) << c.name;
        }
    }
}

TEST(StunDetectNatTypeTest, PortInUseIsAFailure)
{
    ResponderConfig config;
    Responder responder(config);
    int taken = stuntest::OpenUdp(0, 0);
    const uint16_t port = stuntest::LocalPort(taken);
    bool preservePort, hairpin;
    EXPECT_EQ(StunDetectNatType(ServerOf(responder), &preservePort, &hairpin, port - 1, nullptr), NatFailure);
    EXPECT_EQ(StunDetectNatType(ServerOf(responder), &preservePort, &hairpin, 65535, nullptr), NatFailure);
    close(taken);
}

TEST(StunSendProbeTest, TestNumbersChooseTheChangeRequest)
{
    struct ProbeCase {
        int test;
        bool sent;
        int flags; // CHANGE-REQUEST value, -1 = none
    };
    const ProbeCase cases[] = {{1, true, -1}, {2, true, 4},   {3, true, 2},   {4, true, 4},  {5, true, -1},
                               {10, true, -1}, {11, true, -1}, {0, false, 0},  {6, false, 0}, {9, false, 0},
                               {12, false, 0}};
    int listener = stuntest::OpenUdp(kPrimaryIp, 0);
    const StunAddress to{stuntest::LocalPort(listener), kPrimaryIp};
    const int sender = UdpOpenPort(0, 0);
    for (const ProbeCase& c : cases) {
        ASSERT_EQ(StunSendProbe(sender, to, "", "", c.test), c.sent) << c.test;
        if (!c.sent)
            continue;
        uint8_t datagram[kStunMaxMessageSize];
        int size = sizeof datagram;
        uint32_t fromAddress;
        uint16_t fromPort;
        ASSERT_TRUE(UdpReceive(listener, datagram, &size, &fromAddress, &fromPort)) << c.test;
        StunMessage request;
        ASSERT_TRUE(StunReadMessage(datagram, size, &request)) << c.test;
        EXPECT_EQ(request.transactionId[0], c.test);
        EXPECT_EQ(request.hasChangeRequest ? int(request.changeRequest) : -1, c.flags) << c.test;
    }
    UdpClose(sender);
    close(listener);
}

TEST(StunUdpTest, SendAndReceiveRules)
{
    const int s = UdpOpenPort(0, 0);
    ASSERT_GE(s, 0);
    const uint8_t byte = 1;
    EXPECT_FALSE(UdpSend(s, &byte, 1, 0, 5000)) << "address 0 with a port is refused";
    int listener = stuntest::OpenUdp(kPrimaryIp, 0);
    uint8_t big[64] = {};
    ASSERT_TRUE(UdpSend(s, big, sizeof big, kPrimaryIp, stuntest::LocalPort(listener)));
    uint8_t buffer[64];
    int size = sizeof buffer; // no room for the terminating zero
    uint32_t from;
    uint16_t fromPort;
    EXPECT_FALSE(UdpReceive(listener, buffer, &size, &from, &fromPort));
    EXPECT_EQ(SocketAddressFamily(2), AF_INET);
    EXPECT_EQ(SocketAddressFamily(23), AF_INET6);
    EXPECT_EQ(SocketAddressFamily(10), -1);
    UdpClose(s);
    close(listener);
}

} // namespace
