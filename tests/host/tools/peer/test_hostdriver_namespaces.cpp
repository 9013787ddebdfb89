// Host drivers in network namespaces of the test's own (root): two codecs on
// a bridge in a third namespace (IPv4 and IPv6 addresses), with a multicast
// route and the bridge's multicast snooping off. A multicast sender reaches a
// multicast receiver, which leaves its group when it disconnects; the
// traffic-class mark of a station's QoS class arrives at a receiver in the
// other namespace over IPv4 and IPv6; a fixed-address link takes the next
// port step when its own port is held and links a reporter with a listening
// studio both ways; a stream-cloning link (a socket set) sends the stream
// from each of the sender's addresses, every datagram marked.
#include "hostdriverprocess.h"

#include "tests/support/netnamespace.h"
#include "tests/support/runprogram.h"

#include <QTemporaryDir>

#include <memory>
#include <set>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using hosttest::Driver;
using testsupport::NetworkNamespace;

// The codecs' IPv4 addresses on one /24, which SetUp gives each side's veth end; receivers compare
// a datagram's source with them.
const char kAddressA[] = "10.79.0.2";
const char kAddressB[] = "10.79.0.3";
const char kSecondAddressA[] = "10.79.0.4"; // the stream-cloning case's second interface
// The IPv6 counterparts, added with a /64 prefix.
const char kAddress6A[] = "fd79::2";
const char kAddress6B[] = "fd79::3";
// Worked case: with the station's port 5320 held, the sender's datagrams come from 5320 + 4 =
// 5324.
constexpr int kFixedPortStep = 4; // a fixed-address link's port search steps past RTP and RTCP
// Both multicast phonebook rows name this group; B's interface should list it only while the
// receiver is connected.
const char kGroup[] = "239.79.0.1";

// Each test gets three new namespaces: a bridge "br0" in one, joined by veth pairs to the two
// codec namespaces, plus a phonebook path in a temporary folder whose rows each test writes
// itself.
class DriverNamespaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If any namespace failed to come up, the test stops here, before any ip command runs.
        ASSERT_TRUE(bridgeNs.ok() && nsA.ok() && nsB.ok()) << "network namespaces need root";
        std::string error;
        // must turns a failed ip command into a non-fatal failure carrying its error text and
        // passes the result on, so the ASSERT around it also ends SetUp at that step.
        auto must = [&](bool done) {
            if (!done)
                ADD_FAILURE() << error;
            return done;
        };
        // With snooping off, the bridge forwards multicast to every port, so B gets the group's
        // traffic without the bridge tracking its join.
        ASSERT_TRUE(must(bridgeNs.Ip({"link", "add", "br0", "type", "bridge", "mcast_snooping", "0"}, &error)));
        ASSERT_TRUE(must(bridgeNs.Ip({"link", "set", "br0", "up"}, &error)));
        // One row per codec side: its namespace, its veth end, the bridge's end of the pair, and
        // its two addresses.
        const struct {
            const NetworkNamespace& ns;
            const char* end;
            const char* bridgeEnd;
            const char* address;
            const char* address6;
        } sides[] = {{nsA, "a0", "pa0", kAddressA, kAddress6A}, {nsB, "b0", "pb0", kAddressB, kAddress6B}};
        for (const auto& side : sides) {
            // Each side in turn: the veth pair, its bridge end attached to br0, the addresses,
            // then the multicast route.
            ASSERT_TRUE(must(testsupport::AddVethPair(side.ns, side.end, bridgeNs, side.bridgeEnd, &error)));
            ASSERT_TRUE(must(bridgeNs.Ip({"link", "set", side.bridgeEnd, "master", "br0"}, &error)));
            ASSERT_TRUE(must(side.ns.Ip({"addr", "add", std::string(side.address) + "/24", "dev", side.end}, &error)));
            // No duplicate-address wait: the address is usable at once.
            ASSERT_TRUE(must(side.ns.Ip(
                {"-6", "addr", "add", std::string(side.address6) + "/64", "dev", side.end, "nodad"}, &error)));
            ASSERT_TRUE(must(side.ns.Ip({"route", "add", "224.0.0.0/4", "dev", side.end}, &error)));
        }
        ASSERT_TRUE(folder.isValid());
        phonebook = folder.filePath(QStringLiteral("stations.csv"));
    }
    // An ASSERT in this void helper returns only from the helper: a failed write marks the test
    // failed, but the test goes on.
    void WritePhonebook(const QString& rows) { ASSERT_TRUE(hosttest::WritePhonebook(phonebook, rows)); }
    // A driver of `station` in `ns`, connected and transmitting.
    std::unique_ptr<Driver> StartSending(const QString& station, const NetworkNamespace& ns)
    {
        // The third argument is the namespace the driver runs in.
        auto driver = std::make_unique<Driver>(phonebook, station, QString::fromStdString(ns.Name()));
        EXPECT_TRUE(driver->Started());
        // These are EXPECTs because ASSERT cannot be used in a function that returns a value;
        // after a failure the driver is still returned.
        driver->Send("connect");
        EXPECT_TRUE(driver->WaitForLine(QStringLiteral("connect ok"))) << driver->Lines().toStdString();
        driver->Send("transmit on");
        EXPECT_TRUE(driver->WaitForLine(QStringLiteral("transmit ok"))) << driver->Lines().toStdString();
        return driver;
    }
    // The multicast groups the interface of B has joined.
    std::string GroupsOfB() const
    {
        // Runs ip inside B's namespace; callers search the printed text for kGroup.
        return testsupport::RunProgram({"ip", "-n", nsB.Name(), "maddr", "show", "dev", "b0"}).out;
    }

    // Built before SetUp runs; each name is what ip and the drivers use to find the namespace.
    NetworkNamespace bridgeNs{"bridge"};
    NetworkNamespace nsA{"codec-a"};
    NetworkNamespace nsB{"codec-b"};
    QTemporaryDir folder;
    QString phonebook;
};

TEST_F(DriverNamespaces, MulticastReachesTheReceiverWhichLeavesTheGroupOnDisconnect)
{
    // Both stations use the group at port 5300: the receiver joins it and the sender sends to it.
    WritePhonebook(QStringLiteral("Receiver,%1:5300,,,mc-rcv,L16,100,\n\r"
                                  "Sender,%1:5300,,,mc-src,L16,100,\n\r")
                       .arg(QString::fromLatin1(kGroup)));
    Driver receiver(phonebook, QStringLiteral("Receiver"), QString::fromStdString(nsB.Name()));
    ASSERT_TRUE(receiver.Started());
    receiver.Send("connect");
    ASSERT_TRUE(receiver.WaitForLine(QStringLiteral("connect ok"))) << receiver.Lines().toStdString();
    // The membership is checked right after connect ok, before any sender exists, so the join
    // comes from the receiver alone.
    EXPECT_NE(GroupsOfB().find(kGroup), std::string::npos) << GroupsOfB();

    Driver sender(phonebook, QStringLiteral("Sender"), QString::fromStdString(nsA.Name()));
    ASSERT_TRUE(sender.Started());
    sender.Send("connect");
    ASSERT_TRUE(sender.WaitForLine(QStringLiteral("connect ok"))) << sender.Lines().toStdString();
    sender.Send("transmit on");
    ASSERT_TRUE(sender.WaitForLine(QStringLiteral("transmit ok"))) << sender.Lines().toStdString();

    // The sender's tone shows on the receiver's receive meter.
    EXPECT_TRUE(hosttest::HearsSomething(receiver)) << receiver.Lines().toStdString();

    receiver.Send("disconnect");
    ASSERT_TRUE(receiver.WaitForLine(QStringLiteral("disconnect ok"))) << receiver.Lines().toStdString();
    // Leaving the group can lag behind the disconnect reply, so this polls instead of reading
    // once.
    EXPECT_TRUE(hosttest::WaitFor([&] { return GroupsOfB().find(kGroup) == std::string::npos; }))
        << "still a member after the disconnect:\n"
        << GroupsOfB();
    sender.Send("disconnect");
    EXPECT_TRUE(sender.WaitForLine(QStringLiteral("disconnect ok"))) << sender.Lines().toStdString();
}

TEST_F(DriverNamespaces, TheQosClassMarkArrivesAtTheReceiver)
{
    // Each case gives the phonebook's QoS field, the two addresses, and the traffic-class byte the
    // receiver must see. "Audio/Video" and "0x40" expect the same byte, as do "Voice" and "0x80",
    // so a named class and its number mark alike.
    const struct {
        const char* qos;
        const char* receiverAddress;
        const char* senderAddress;
        int trafficClass;
    } cases[] = {
        {"Audio/Video", kAddressB, kAddressA, 0xA0}, {"0x40", kAddressB, kAddressA, 0xA0},
        {"Voice", kAddressB, kAddressA, 0xE0},       {"0x80", kAddressB, kAddressA, 0xE0},
        {"0x40", kAddress6B, kAddress6A, 0xA0},      {"Voice", kAddress6B, kAddress6A, 0xE0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.qos) + " to " + c.receiverAddress);
        // Port 0 lets the system choose a free port; Port() reads it back for the phonebook row.
        const int receiverFd = testsupport::UdpSocketIn(nsB.Name(), c.receiverAddress, 0);
        ASSERT_GE(receiverFd, 0);
        hosttest::PeerSocket receiver(receiverFd);
        const QHostAddress receiverAddress(QString::fromLatin1(c.receiverAddress));
        // IPv6 addresses go in brackets, as in "[fd79::3]:port", so the colon before the port is
        // not read as part of the address.
        const QString destination = receiverAddress.protocol() == QAbstractSocket::IPv6Protocol
                                        ? QStringLiteral("[%1]").arg(receiverAddress.toString())
                                        : receiverAddress.toString();
        WritePhonebook(QStringLiteral("Sender,%1:%2,,,rtp,L16,100,%3\n\r")
                           .arg(destination)
                           .arg(receiver.Port())
                           .arg(QString::fromLatin1(c.qos)));
        // Each case starts a new sender from the row just written and disconnects it at the end of
        // the case.
        const std::unique_ptr<Driver> sender = StartSending(QStringLiteral("Sender"), nsA);
        hosttest::Received received;
        ASSERT_TRUE(receiver.Receive(&received, 10000)) << sender->Lines().toStdString();
        EXPECT_EQ(received.trafficClass, c.trafficClass);
        // The source must be A's address of the same family as the receiver.
        EXPECT_EQ(received.from, QHostAddress(QString::fromLatin1(c.senderAddress)));
        sender->Send("disconnect");
        EXPECT_TRUE(sender->WaitForLine(QStringLiteral("disconnect ok"))) << sender->Lines().toStdString();
    }
}

TEST_F(DriverNamespaces, AFixedAddressLinkStepsPastItsHeldPort)
{
    // Another program holds the station's port on the sender's side.
    constexpr int kPort = 5320;
    const int heldFd = testsupport::UdpSocketIn(nsA.Name(), "0.0.0.0", kPort);
    ASSERT_GE(heldFd, 0);
    hosttest::PeerSocket held(heldFd);
    // The receiver in B listens on 5320 itself; only the sender's source port should move.
    const int receiverFd = testsupport::UdpSocketIn(nsB.Name(), kAddressB, kPort);
    ASSERT_GE(receiverFd, 0);
    hosttest::PeerSocket receiver(receiverFd);
    WritePhonebook(QStringLiteral("Sender,%1:%2,,,rtp,L16,100,\n\r").arg(QString::fromLatin1(kAddressB)).arg(kPort));
    const std::unique_ptr<Driver> sender = StartSending(QStringLiteral("Sender"), nsA);
    hosttest::Received received;
    ASSERT_TRUE(receiver.Receive(&received, 10000)) << sender->Lines().toStdString();
    EXPECT_EQ(received.from, QHostAddress(QString::fromLatin1(kAddressA)));
    EXPECT_EQ(received.fromPort, kPort + kFixedPortStep);
}

TEST_F(DriverNamespaces, AReporterAndAListeningStudioHearEachOther)
{
    // The Studio row has no address, so the studio listens on 5330; Reporter sends to B's address
    // at that port.
    WritePhonebook(QStringLiteral("Studio,:5330,,,rtp,L16,100,\n\r"
                                  "Reporter,%1:5330,,,rtp,L16,100,\n\r")
                       .arg(QString::fromLatin1(kAddressB)));
    Driver studio(phonebook, QStringLiteral("Studio"), QString::fromStdString(nsB.Name()));
    ASSERT_TRUE(studio.Started());
    studio.Send("connect");
    // Only the waiting state is awaited here, not the connect reply.
    ASSERT_TRUE(studio.WaitForLine(QStringLiteral("State %1").arg(LiveLinkWaiting))) << studio.Lines().toStdString();
    const std::unique_ptr<Driver> reporter = StartSending(QStringLiteral("Reporter"), nsA);
    // The studio learns the reporter's address in the other namespace.
    ASSERT_TRUE(studio.WaitForLine(QStringLiteral("UpdateCall %1 %2").arg(CallStreamAccepted).arg(QLatin1String(kAddressA))))
        << studio.Lines().toStdString();
    // The studio goes live once the reporter's stream arrives, before it transmits itself.
    ASSERT_TRUE(studio.WaitForLine(QStringLiteral("State %1").arg(LiveLinkLive))) << studio.Lines().toStdString();
    studio.Send("transmit on");
    ASSERT_TRUE(studio.WaitForLine(QStringLiteral("transmit ok"))) << studio.Lines().toStdString();
    // Both meters must show audio: reporter to studio, then back along the address the studio
    // learned.
    EXPECT_TRUE(hosttest::HearsSomething(studio)) << studio.Lines().toStdString();
    EXPECT_TRUE(hosttest::HearsSomething(*reporter)) << reporter->Lines().toStdString();
    reporter->Send("disconnect");
    EXPECT_TRUE(reporter->WaitForLine(QStringLiteral("disconnect ok"))) << reporter->Lines().toStdString();
    // After the reporter disconnects, the studio waits again rather than going idle.
    EXPECT_TRUE(studio.WaitForLine(QStringLiteral("State %1").arg(LiveLinkWaiting))) << studio.Lines().toStdString();
}

TEST_F(DriverNamespaces, StreamCloningSendsFromEachAddressOfTheSender)
{
    // A second interface of the sender on the same bridge.
    std::string error;
    // This interface gets only an IPv4 address and no multicast route, since it only sends
    // unicast.
    ASSERT_TRUE(testsupport::AddVethPair(nsA, "a1", bridgeNs, "pa1", &error)) << error;
    ASSERT_TRUE(bridgeNs.Ip({"link", "set", "pa1", "master", "br0"}, &error)) << error;
    ASSERT_TRUE(nsA.Ip({"addr", "add", std::string(kSecondAddressA) + "/24", "dev", "a1"}, &error)) << error;
    const int receiverFd = testsupport::UdpSocketIn(nsB.Name(), kAddressB, 0);
    ASSERT_GE(receiverFd, 0);
    hosttest::PeerSocket receiver(receiverFd);
    WritePhonebook(QStringLiteral("Sender,%1:%2,,,sc-rtp,L16,100,Voice\n\r")
                       .arg(QString::fromLatin1(kAddressB))
                       .arg(receiver.Port()));
    const std::unique_ptr<Driver> sender = StartSending(QStringLiteral("Sender"), nsA);

    // Distinct source addresses seen so far; repeats from the same address do not count.
    std::set<QString> senders;
    // Each poll waits up to 100 ms for one datagram and checks its mark. Polling stops once two
    // different sources have been seen or WaitFor gives up; the comparison after it decides the
    // result.
    hosttest::WaitFor([&] {
        hosttest::Received received;
        if (receiver.Receive(&received, 100)) {
            EXPECT_EQ(received.trafficClass, 0xE0) << received.from.toString().toStdString();
            senders.insert(received.from.toString());
        }
        return senders.size() >= 2;
    });
    // Exactly these two addresses: a missing or an extra source fails this check.
    EXPECT_EQ(senders, (std::set<QString>{QString::fromLatin1(kAddressA), QString::fromLatin1(kSecondAddressA)}))
        << sender->Lines().toStdString();
    sender->Send("disconnect");
    EXPECT_TRUE(sender->WaitForLine(QStringLiteral("disconnect ok"))) << sender->Lines().toStdString();
}

} // namespace
