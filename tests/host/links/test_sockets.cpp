// Link sockets on loopback: binding, the bounded port search, sending and
// reading without waiting, cutting long datagrams, what the engine is told of
// a datagram's sender and arrival, and multicast membership.
#include "hostfixture.h"

#include "engine/base/clock.h"
#include "host/links/portsearch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using hosttest::HoldPorts;

using hosttest::PeerSocket;
using hosttest::Received;

using hosttest::kLoopback;

// The port searches run in a network of their own: nothing else takes a
// port between the test holding some and the search stepping past them.
constexpr int kSocketSearchFrom = 20000;
// A datagram read this much after it came: its arrival must not be the read.
constexpr int64_t kReadLateUs = 50000;
// The kernel stamps arrivals on the wall clock; taken to the monotonic clock
// at the read, they may be off by what the wall clock was slewed meanwhile.
constexpr int64_t kClockSlackUs = 5000;

struct SearchCase {
    const char* name;
    int heldBefore; // ports taken at the start of the search
    int expectedOffset; // steps to the port bound; -1 = none
};

void PrintTo(const SearchCase& c, std::ostream* out)
{
    *out << c.name;
}

class PortSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(PortSearch, StepsOverTakenPortsAndGivesUpAfterAHundred)
{
    const SearchCase& c = GetParam();
    const hosttest::PrivateNetwork network;
    ASSERT_TRUE(network.ok());
    const int first = kSocketSearchFrom;
    std::vector<std::unique_ptr<LinkSocket>> held = HoldPorts(first, 2, c.heldBefore);
    ASSERT_EQ(int(held.size()), c.heldBefore);
    LinkSocket socket;
    const uint16_t bound = BindFromPort(socket, kLoopback, first, 2);
    if (c.expectedOffset < 0) {
        EXPECT_EQ(bound, 0);
        EXPECT_FALSE(socket.IsOpen());
    } else {
        EXPECT_EQ(bound, first + 2 * c.expectedOffset);
        EXPECT_EQ(socket.LocalPort(), bound);
    }
}

INSTANTIATE_TEST_SUITE_P(Ports, PortSearch,
                         ::testing::Values(SearchCase{"FirstFree", 0, 0}, SearchCase{"TwoTaken", 2, 2},
                                           SearchCase{"NinetyNineTaken", 99, 99},
                                           // The 101st port is free, but the search stops before it.
                                           SearchCase{"HundredTaken", 100, -1}));

TEST(PortSearchTop, StopsAtTheHighestPort)
{
    const hosttest::PrivateNetwork network;
    ASSERT_TRUE(network.ok());
    // 65530, 65532 and 65534 taken: the next step would leave the port range.
    std::vector<std::unique_ptr<LinkSocket>> held = HoldPorts(65530, 2, 3);
    ASSERT_EQ(held.size(), 3u);
    LinkSocket socket;
    EXPECT_EQ(BindFromPort(socket, kLoopback, 65530, 2), 0);
}

TEST(PortSearchAny, PortZeroTakesAnyFreePort)
{
    LinkSocket socket;
    const uint16_t bound = BindFromPort(socket, kLoopback, 0, 2);
    EXPECT_NE(bound, 0);
    EXPECT_EQ(socket.LocalPort(), bound);
}

struct FamilyCase {
    const char* name;
    const char* loopback;
};

class LinkSocketFamily : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(LinkSocketFamily, SendsAndReadsWithoutWaitingAndCutsLongDatagrams)
{
    const QHostAddress address(QString::fromLatin1(GetParam().loopback));
    PeerSocket peer(GetParam().loopback);
    ASSERT_TRUE(peer.ok());
    LinkSocket socket;
    ASSERT_TRUE(socket.Bind(address, 0, false));
    socket.AddDestination(address, peer.Port());
    ASSERT_EQ(socket.destinations.size(), 1u);

    char buffer[64];
    SocketAddress from;
    EXPECT_EQ(socket.ReceiveFrom(buffer, sizeof buffer, &from), -1) << "nothing pending: no wait";

    const char packet[] = "twelve bytes";
    EXPECT_EQ(socket.SendTo(packet, 12, socket.destinations.front().raw), 12);
    Received received;
    ASSERT_TRUE(peer.Receive(&received, 5000));
    EXPECT_EQ(received.bytes.size(), 12u);
    EXPECT_EQ(received.fromPort, socket.LocalPort());

    // A datagram longer than the buffer is cut to it; the rest is gone.
    ASSERT_TRUE(peer.SendTo(std::vector<uint8_t>(100, 7), address, socket.LocalPort()));
    ASSERT_TRUE(peer.SendTo(std::vector<uint8_t>(5, 9), address, socket.LocalPort()));
    int length = -1;
    ASSERT_TRUE(hosttest::WaitFor([&] { return (length = socket.ReceiveFrom(buffer, sizeof buffer, &from)) >= 0; }));
    EXPECT_EQ(length, int(sizeof buffer));
    EXPECT_EQ(from.Port(), peer.Port());
    EXPECT_EQ(from.Address(), address);
    EXPECT_TRUE(socket.HasDestination(from));
    ASSERT_TRUE(hosttest::WaitFor([&] { return (length = socket.ReceiveFrom(buffer, sizeof buffer, &from)) >= 0; }));
    EXPECT_EQ(length, 5);
    EXPECT_EQ(buffer[0], 9);

    // The engine is told who sent a datagram, and when it came however late
    // it is read, on its own clock.
    const int64_t beforeUs = MonotonicUs();
    ASSERT_TRUE(peer.SendTo(std::vector<uint8_t>(5, 3), address, socket.LocalPort()));
    const int64_t sentUs = MonotonicUs();
    ASSERT_TRUE(hosttest::WaitFor([&] { return MonotonicUs() - sentUs > kReadLateUs; }));
    int64_t arrivedUs = -1;
    ASSERT_EQ(socket.ReceiveFrom(buffer, sizeof buffer, &from, &arrivedUs), 5);
    EXPECT_GE(arrivedUs, beforeUs - kClockSlackUs);
    EXPECT_LE(arrivedUs, sentUs + kClockSlackUs);
    const DatagramSource source = from.Source();
    const bool v4 = address.protocol() == QAbstractSocket::IPv4Protocol;
    EXPECT_EQ(source.family, v4 ? DatagramFamilyIpv4 : DatagramFamilyIpv6);
    EXPECT_EQ(source.port, peer.Port());
    uint8_t expected[16] = {};
    if (v4) {
        const uint32_t ip = address.toIPv4Address();
        const uint8_t bytes[4] = {uint8_t(ip >> 24), uint8_t(ip >> 16), uint8_t(ip >> 8), uint8_t(ip)};
        std::memcpy(expected, bytes, 4);
    } else {
        std::memcpy(expected, address.toIPv6Address().c, 16);
    }
    EXPECT_EQ(std::memcmp(source.address, expected, sizeof expected), 0);

    // Read through one arrival clock, as the datagram loop reads a wake's
    // datagrams, two datagrams sent apart keep their own times and order.
    const int64_t firstBeforeUs = MonotonicUs();
    ASSERT_TRUE(peer.SendTo(std::vector<uint8_t>(3, 1), address, socket.LocalPort()));
    const int64_t firstSentUs = MonotonicUs();
    ASSERT_TRUE(hosttest::WaitFor([&] { return MonotonicUs() - firstSentUs > kReadLateUs; }));
    const int64_t secondBeforeUs = MonotonicUs();
    ASSERT_TRUE(peer.SendTo(std::vector<uint8_t>(4, 2), address, socket.LocalPort()));
    const int64_t secondSentUs = MonotonicUs();
    ASSERT_TRUE(hosttest::WaitFor([&] { return MonotonicUs() - secondSentUs > kReadLateUs; }));
    ArrivalClock clock;
    int64_t firstUs = -1, secondUs = -1;
    ASSERT_EQ(socket.ReceiveFrom(buffer, sizeof buffer, &from, &firstUs, &clock), 3);
    EXPECT_TRUE(clock.measured);
    ASSERT_EQ(socket.ReceiveFrom(buffer, sizeof buffer, &from, &secondUs, &clock), 4);
    EXPECT_GE(firstUs, firstBeforeUs - kClockSlackUs);
    EXPECT_LE(firstUs, firstSentUs + kClockSlackUs);
    EXPECT_GE(secondUs, secondBeforeUs - kClockSlackUs);
    EXPECT_LE(secondUs, secondSentUs + kClockSlackUs);

    // A destination of the other family is never written.
    const QHostAddress other(QString::fromLatin1(address.protocol() == QAbstractSocket::IPv4Protocol ? "::1" : "127.0.0.1"));
    EXPECT_EQ(socket.SendTo(packet, 12, SocketAddress::From(other, peer.Port())), -1);
}

INSTANTIATE_TEST_SUITE_P(Loopback, LinkSocketFamily,
                         ::testing::Values(FamilyCase{"Ipv4", "127.0.0.1"}, FamilyCase{"Ipv6", "::1"}),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.name); });

TEST(LinkSocket, SharedBindsLetTwoSocketsOnOnePort)
{
    LinkSocket first;
    ASSERT_TRUE(first.Bind(kLoopback, 0, true));
    LinkSocket second;
    EXPECT_TRUE(second.Bind(kLoopback, first.LocalPort(), true));
    LinkSocket exclusive;
    EXPECT_FALSE(exclusive.Bind(kLoopback, first.LocalPort(), false));
    EXPECT_FALSE(exclusive.IsOpen());
}

TEST(LinkSocket, JoinsAndLeavesAMulticastGroupOnLoopback)
{
    const QNetworkInterface loopback = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    LinkSocket socket;
    ASSERT_TRUE(socket.Bind(QHostAddress(QHostAddress::AnyIPv4), 0, true));
    const QHostAddress group(QStringLiteral("239.255.42.99"));
    EXPECT_TRUE(socket.JoinGroup(group, loopback));
    EXPECT_TRUE(socket.LeaveGroup(group, loopback));
    EXPECT_FALSE(socket.LeaveGroup(group, loopback)) << "not a member any more";
    EXPECT_FALSE(socket.JoinGroup(QHostAddress(QStringLiteral("ff02::1:3")), loopback)) << "wrong family";
}

} // namespace
