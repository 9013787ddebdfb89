// A station's QoS class as the DSCP mark of every datagram its link sends,
// read back by the receiving socket (IP_RECVTOS / IPV6_RECVTCLASS).
#include "hostfixture.h"

#include "host/links/trafficclass.h"

#include <gtest/gtest.h>

namespace {

using hosttest::PeerSocket;
using hosttest::Received;

// One row of the parameterised test: the class set on the station, the loopback address the peer
// listens on, and the byte the peer must read back.
struct MarkCase {
    const char* name;
    uint8_t qosClass;
    const char* loopback;
    int expectedTrafficClass; // the whole byte: DSCP << 2
};

// gtest prints a parameter through this overload when a case fails, so the report shows the row's
// name instead of raw bytes.
void PrintTo(const MarkCase& c, std::ostream* out)
{
    *out << c.name;
}

class StationMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(StationMark, ArrivesWithEveryDatagramOfTheLink)
{
    const MarkCase& c = GetParam();
    CLiveLib host;
    StationProfile station = hosttest::Station(ProtocolRtp);
    // The class goes into the station before NewProfile; the assertion below checks that
    // StartEngine carried it into the engine's settings.
    station.qos = c.qosClass;
    host.NewProfile(&station);
    host.StartEngine(0);
    ASSERT_NE(Fields(host).engine, nullptr);
    ASSERT_EQ(Fields(host).settings.qos, c.qosClass) << "the engine takes the class from the station";
    PeerSocket peer(c.loopback);
    ASSERT_TRUE(peer.ok());
    Fields(host).peerAddress = QHostAddress(QString::fromLatin1(c.loopback));
    Fields(host).peerPort = peer.Port();
    Fields(host).localPort = 0;
    ASSERT_EQ(host.OpenMediaSocket(true), QString());
    Fields(host).state.store(LiveLinkLive);

    host.SendPacket("marked", 6);
    Received received;
    ASSERT_TRUE(peer.Receive(&received, 5000));
    // The peer reads the whole traffic-class byte, so a class mapped to 0x28 arrives as 0x28 << 2
    // = 160.
    EXPECT_EQ(received.trafficClass, c.expectedTrafficClass);

    // Without the flow the link's datagrams go unmarked.
    host.RemoveQosFlow();
    host.SendPacket("plain", 5);
    ASSERT_TRUE(peer.Receive(&received, 5000));
    EXPECT_EQ(received.trafficClass, 0);
}

// Classes 1 and 64 share one code point, 128 has its own, and 0 stays unmarked; each runs over
// both IPv4 and IPv6 loopback.
INSTANTIATE_TEST_SUITE_P(
    Classes, StationMark,
    ::testing::Values(MarkCase{"NoneIpv4", 0, "127.0.0.1", 0}, MarkCase{"NoneIpv6", 0, "::1", 0},
                      MarkCase{"OneIpv4", 1, "127.0.0.1", 0x28 << 2}, MarkCase{"OneIpv6", 1, "::1", 0x28 << 2},
                      MarkCase{"AudioVideoIpv4", 64, "127.0.0.1", 0x28 << 2},
                      MarkCase{"AudioVideoIpv6", 64, "::1", 0x28 << 2},
                      MarkCase{"VoiceIpv4", 128, "127.0.0.1", 0x38 << 2},
                      MarkCase{"VoiceIpv6", 128, "::1", 0x38 << 2}));

TEST(StationMarkPair, BothSocketsOfALinkWithVideoStayMarked)
{
    CLiveLib host;
    // The class is set straight in the settings, with no station or engine, since only AddQosFlow
    // reads it here.
    Fields(host).settings.qos = 128;
    PeerSocket peer;
    LinkSocket audio;
    LinkSocket video;
    ASSERT_TRUE(audio.Bind(QHostAddress(QHostAddress::LocalHost), 0, false));
    ASSERT_TRUE(video.Bind(QHostAddress(QHostAddress::LocalHost), 0, false));
    const QHostAddress destination(QHostAddress::LocalHost);
    host.AddQosFlow(&audio, destination);
    host.AddQosFlow(&video, destination);
    const SocketAddress to = SocketAddress::From(destination, peer.Port());
    // Each datagram is received before the next is sent, so fromPort ties every mark to the socket
    // that sent it.
    for (LinkSocket* socket : {&audio, &video}) {
        ASSERT_EQ(socket->SendTo("x", 1, to), 1);
        Received received;
        ASSERT_TRUE(peer.Receive(&received, 5000));
        EXPECT_EQ(received.trafficClass, 0x38 << 2);
        EXPECT_EQ(received.fromPort, socket->LocalPort());
    }
}

TEST(StationMarkTable, CodePointsOfTheClasses)
{
    // Pairs of class and expected code point; 46 and 255 land on 0x28, like 1 and 64.
    const std::pair<int, int> table[] = {{0, 0}, {1, 0x28}, {46, 0x28}, {64, 0x28}, {128, 0x38}, {255, 0x28}};
    for (const auto& [qosClass, dscp] : table)
        EXPECT_EQ(DscpForQosClass(uint8_t(qosClass)), dscp) << "class " << qosClass;
}

} // namespace
