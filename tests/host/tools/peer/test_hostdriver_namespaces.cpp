// Host drivers in network namespaces of the test's own (root): two codecs on
// a bridge in a third namespace, with a multicast route and the bridge's
// multicast snooping off. A multicast sender reaches a multicast receiver,
// which leaves its group when it disconnects; and the traffic-class mark of
// a station's QoS class arrives at a receiver in the other namespace.
#include "hostdriverprocess.h"

#include "tests/support/netnamespace.h"
#include "tests/support/runprogram.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using hosttest::Driver;
using testsupport::NetworkNamespace;

const char kAddressA[] = "10.79.0.2";
const char kAddressB[] = "10.79.0.3";
const char kGroup[] = "239.79.0.1";
constexpr int kMeterSilent = 79; // the meters' value for no signal

class DriverNamespaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bridgeNs.ok() && nsA.ok() && nsB.ok()) << "network namespaces need root";
        std::string error;
        auto must = [&](bool done) {
            if (!done)
                ADD_FAILURE() << error;
            return done;
        };
        ASSERT_TRUE(must(bridgeNs.Ip({"link", "add", "br0", "type", "bridge", "mcast_snooping", "0"}, &error)));
        ASSERT_TRUE(must(bridgeNs.Ip({"link", "set", "br0", "up"}, &error)));
        const struct {
            const NetworkNamespace& ns;
            const char* end;
            const char* bridgeEnd;
            const char* address;
        } sides[] = {{nsA, "a0", "pa0", kAddressA}, {nsB, "b0", "pb0", kAddressB}};
        for (const auto& side : sides) {
            ASSERT_TRUE(must(testsupport::AddVethPair(side.ns, side.end, bridgeNs, side.bridgeEnd, &error)));
            ASSERT_TRUE(must(bridgeNs.Ip({"link", "set", side.bridgeEnd, "master", "br0"}, &error)));
            ASSERT_TRUE(must(side.ns.Ip({"addr", "add", std::string(side.address) + "/24", "dev", side.end}, &error)));
            ASSERT_TRUE(must(side.ns.Ip({"route", "add", "224.0.0.0/4", "dev", side.end}, &error)));
        }
        ASSERT_TRUE(folder.isValid());
        phonebook = folder.filePath(QStringLiteral("stations.csv"));
    }
    void WritePhonebook(const QString& rows) { ASSERT_TRUE(hosttest::WritePhonebook(phonebook, rows)); }
    // The multicast groups the interface of B has joined.
    std::string GroupsOfB() const
    {
        return testsupport::RunProgram({"ip", "-n", nsB.Name(), "maddr", "show", "dev", "b0"}).out;
    }

    NetworkNamespace bridgeNs{"bridge"};
    NetworkNamespace nsA{"codec-a"};
    NetworkNamespace nsB{"codec-b"};
    QTemporaryDir folder;
    QString phonebook;
};

TEST_F(DriverNamespaces, MulticastReachesTheReceiverWhichLeavesTheGroupOnDisconnect)
{
    WritePhonebook(QStringLiteral("Receiver,%1:5300,,,mc-rcv,L16,100,\n\r"
                                  "Sender,%1:5300,,,mc-src,L16,100,\n\r")
                       .arg(QString::fromLatin1(kGroup)));
    Driver receiver(phonebook, QStringLiteral("Receiver"), QString::fromStdString(nsB.Name()));
    ASSERT_TRUE(receiver.Started());
    receiver.Send("connect");
    ASSERT_TRUE(receiver.WaitForLine(QStringLiteral("connect ok"))) << receiver.Lines().toStdString();
    EXPECT_NE(GroupsOfB().find(kGroup), std::string::npos) << GroupsOfB();

    Driver sender(phonebook, QStringLiteral("Sender"), QString::fromStdString(nsA.Name()));
    ASSERT_TRUE(sender.Started());
    sender.Send("connect");
    ASSERT_TRUE(sender.WaitForLine(QStringLiteral("connect ok"))) << sender.Lines().toStdString();
    sender.Send("transmit on");
    ASSERT_TRUE(sender.WaitForLine(QStringLiteral("transmit ok"))) << sender.Lines().toStdString();

    // The sender's tone shows on the receiver's receive meter.
    bool heard = false;
    for (int asked = 0; asked < 100 && !heard; ++asked) {
        receiver.Send("levels");
        const QStringList fields = receiver.WaitForFields(QStringLiteral("levels .*"));
        ASSERT_EQ(fields.size(), 5) << receiver.Lines().toStdString();
        heard = fields[1].toInt() < kMeterSilent;
        if (!heard)
            hosttest::WaitFor([] { return false; }, 100);
    }
    EXPECT_TRUE(heard) << receiver.Lines().toStdString();

    receiver.Send("disconnect");
    ASSERT_TRUE(receiver.WaitForLine(QStringLiteral("disconnect ok"))) << receiver.Lines().toStdString();
    EXPECT_TRUE(hosttest::WaitFor([&] { return GroupsOfB().find(kGroup) == std::string::npos; }))
        << "still a member after the disconnect:\n"
        << GroupsOfB();
    sender.Send("disconnect");
    EXPECT_TRUE(sender.WaitForLine(QStringLiteral("disconnect ok"))) << sender.Lines().toStdString();
}

TEST_F(DriverNamespaces, TheQosClassMarkArrivesAtTheReceiver)
{
    const struct {
        const char* qos;
        int trafficClass;
    } cases[] = {{"Audio/Video", 0xA0}, {"0x40", 0xA0}, {"Voice", 0xE0}, {"0x80", 0xE0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qos);
        const int receiverFd = testsupport::UdpSocketIn(nsB.Name(), kAddressB, 0);
        ASSERT_GE(receiverFd, 0);
        hosttest::PeerSocket receiver(receiverFd);
        WritePhonebook(QStringLiteral("Sender,%1:%2,,,rtp,L16,100,%3\n\r")
                           .arg(QString::fromLatin1(kAddressB))
                           .arg(receiver.Port())
                           .arg(QString::fromLatin1(c.qos)));
        Driver sender(phonebook, QStringLiteral("Sender"), QString::fromStdString(nsA.Name()));
        ASSERT_TRUE(sender.Started());
        sender.Send("connect");
        ASSERT_TRUE(sender.WaitForLine(QStringLiteral("connect ok"))) << sender.Lines().toStdString();
        sender.Send("transmit on");
        ASSERT_TRUE(sender.WaitForLine(QStringLiteral("transmit ok"))) << sender.Lines().toStdString();
        hosttest::Received received;
        ASSERT_TRUE(receiver.Receive(&received, 10000)) << sender.Lines().toStdString();
        EXPECT_EQ(received.trafficClass, c.trafficClass);
        EXPECT_EQ(received.from, QHostAddress(QString::fromLatin1(kAddressA)));
        sender.Send("disconnect");
        EXPECT_TRUE(sender.WaitForLine(QStringLiteral("disconnect ok"))) << sender.Lines().toStdString();
    }
}

} // namespace
