// The link parts that need addresses other than loopback, in network
// namespaces made for each test: a host namespace with two usable
// interfaces (an IPv4 and an IPv6 address each) and one that is down, joined
// by veth pairs to a bridge in a peer namespace, where dnsmasq answers
// names and service records. Each case runs this test program again inside
// the host namespace (the DISABLED_ cases below), with the peer namespace's
// name in its environment.
#include "hostfixture.h"

#include "host/links/addressresolve.h"
#include "host/links/portsearch.h"
#include "tests/support/childprocess.h"
#include "tests/support/netnamespace.h"
#include "tests/support/runprogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using hosttest::PeerSocket;
using hosttest::Received;
using testsupport::NetworkNamespace;

// Names the environment variable that carries the peer namespace's name from an outer Namespaces
// case into the re-run program. InsideHostNamespace::SetUp fails without it, so a DISABLED_ case
// started on its own stops at once instead of testing against a network that isn't there.
const char kPeerNamespaceVariable[] = "ZUVO_TEST_PEER_NAMESPACE";

// The peer side: the bridge's addresses, where the name server listens too.
const char kPeerV4[] = "10.77.0.1";
// Both peer addresses sit on br0 and dnsmasq listens on both. The host namespace's resolver is
// pointed only at the IPv4 one.
const char kPeerV6[] = "fd77::1";
// The host side, in interface order.
const char* const kHostAddresses[] = {"10.77.0.2", "fd77::2", "10.77.0.3", "fd77::3"};

// Reads a whole file into a string. Its only use is to attach the dnsmasq log or a case's log to a
// failure message.
std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// --- The namespaces ---------------------------------------------------------

class Namespaces : public ::testing::Test {
protected:
    // Setup order matters: dnsmasq must be installed and both namespaces made (root) before the
    // bridge, addresses and veth pairs are added, and the name server is started only after the
    // addresses it listens on exist.
    void SetUp() override
    {
        ASSERT_EQ(testsupport::RunProgram({"dnsmasq", "--version"}).status, 0)
            << "dnsmasq is not installed (scripts/setup.sh)";
        ASSERT_TRUE(hostNs.ok() && peerNs.ok()) << "network namespaces need root";
        std::string error;
        // Reports the text that the failing Ip call wrote into error as a non-fatal failure, then
        // hands the result back so the surrounding ASSERT_TRUE still ends SetUp at the first
        // failed step.
        auto must = [&](bool done) {
            if (!done)
                ADD_FAILURE() << error;
            return done;
        };
        // br0 joins the peer ends of the veth pairs, so both host interfaces reach the peer's
        // addresses on one subnet.
        ASSERT_TRUE(must(peerNs.Ip({"link", "add", "br0", "type", "bridge"}, &error)));
        ASSERT_TRUE(must(peerNs.Ip({"link", "set", "br0", "up"}, &error)));
        ASSERT_TRUE(must(peerNs.Ip({"addr", "add", std::string(kPeerV4) + "/24", "dev", "br0"}, &error)));
        // nodad skips duplicate address detection, so the IPv6 address can be used as soon as it
        // is added rather than after a tentative period.
        ASSERT_TRUE(must(peerNs.Ip({"addr", "add", std::string(kPeerV6) + "/64", "dev", "br0", "nodad"}, &error)));
        for (int i = 0; i < 2; ++i) {
            const std::string hostEnd = "a" + std::to_string(i);
            const std::string peerEnd = "pa" + std::to_string(i);
            ASSERT_TRUE(must(testsupport::AddVethPair(hostNs, hostEnd, peerNs, peerEnd, &error)));
            // Without the bridge as master, traffic from the host end would not reach the peer's
            // addresses on br0.
            ASSERT_TRUE(must(peerNs.Ip({"link", "set", peerEnd, "master", "br0"}, &error)));
            ASSERT_TRUE(must(hostNs.Ip({"addr", "add", std::string(kHostAddresses[2 * i]) + "/24", "dev", hostEnd}, &error)));
            ASSERT_TRUE(must(hostNs.Ip(
                {"addr", "add", std::string(kHostAddresses[2 * i + 1]) + "/64", "dev", hostEnd, "nodad"}, &error)));
        }
        // An interface that is down: its address is not usable.
        ASSERT_TRUE(must(hostNs.Ip({"link", "add", "a2", "type", "veth", "peer", "name", "pa2", "netns", peerNs.Name()},
                                   &error)));
        ASSERT_TRUE(must(hostNs.Ip({"addr", "add", "10.88.0.2/24", "dev", "a2"}, &error)));

        // Names in the host namespace are resolved by the dnsmasq below, at the peer's IPv4
        // address.
        ASSERT_TRUE(hostNs.SetResolver(kPeerV4));
        std::vector<std::string> args = peerNs.ExecPrefix();
        // dnsmasq answers only zuvo.test, with no upstream servers and no hosts file. studio has
        // an IPv4 and an IPv6 record. relay and backup have one IPv4 record each. The two SRV
        // records for _codec._udp are listed with backup (priority 20) first, so a resolver that
        // picks relay (priority 10, port 5099) honours the priority, not the order.
        const std::vector<std::string> server = {
            "dnsmasq", "--no-daemon", "--conf-file=/dev/null", "--no-resolv", "--no-hosts", "--user=root",
            "--pid-file=", "--bind-interfaces", std::string("--listen-address=") + kPeerV4,
            std::string("--listen-address=") + kPeerV6, "--port=53", "--local=/zuvo.test/",
            "--host-record=studio.zuvo.test,10.77.0.50,fd77::50", "--host-record=relay.zuvo.test,10.77.0.60",
            "--host-record=backup.zuvo.test,10.77.0.61",
            // The lower priority number is the one to use, whatever the order.
            "--srv-host=_codec._udp.zuvo.test,backup.zuvo.test,6099,20",
            "--srv-host=_codec._udp.zuvo.test,relay.zuvo.test,5099,10"};
        args.insert(args.end(), server.begin(), server.end());
        // The log is named after the peer namespace so that concurrent runs in differently named
        // namespaces keep separate logs.
        dnsmasqLog = "/tmp/" + peerNs.Name() + "-dnsmasq.log";
        ASSERT_TRUE(dnsmasq.Start(args, dnsmasqLog));
        // Ready once it listens on the name server's port.
        ASSERT_TRUE(hosttest::WaitFor([&] {
            const auto sockets = testsupport::RunProgram({"ip", "netns", "exec", peerNs.Name(), "ss", "-Hlun"});
            return sockets.out.find(std::string(kPeerV4) + ":53") != std::string::npos;
        })) << FileText(dnsmasqLog);
    }
    // Kills dnsmasq and removes its log. This also runs after a failed SetUp, once dnsmasqLog may
    // already name a log.
    void TearDown() override
    {
        dnsmasq.Kill();
        unlink(dnsmasqLog.c_str());
    }
    // Runs one of the DISABLED_ cases inside the host namespace.
    void RunInside(const std::string& name)
    {
        // The case's log file is named after the host namespace and the case, read into the
        // failure message and then removed.
        const std::string log = "/tmp/" + hostNs.Name() + "-" + name + ".log";
        // Runs this test program again through the host namespace's exec prefix, selecting the
        // inner DISABLED_ case by its full name and passing the peer namespace's name in the
        // environment.
        const bool passed = testsupport::RunThisProgram(hostNs.ExecPrefix(), "InsideHostNamespace.DISABLED_" + name,
                                                        {std::string(kPeerNamespaceVariable) + "=" + peerNs.Name()},
                                                        log, 120);
        EXPECT_TRUE(passed) << FileText(log);
        unlink(log.c_str());
    }

    // peerNs is made before hostNs, and SetUp moves a2's peer end into it by name.
    NetworkNamespace peerNs{"peer"};
    NetworkNamespace hostNs{"host"};
    testsupport::ChildProcess dnsmasq;
    std::string dnsmasqLog;
};

// Each outer test runs exactly one inner case. The string must match the DISABLED_ case's name
// without its prefix, or the re-run selects no test.
TEST_F(Namespaces, NamesAndServiceRecordsResolveThroughTheNameServer) { RunInside("ResolveTable"); }
TEST_F(Namespaces, LocalAddressesAreTheUsableInterfacesAddresses) { RunInside("LocalAddresses"); }
TEST_F(Namespaces, SocketSetsOpenOnEveryLocalAddressOfTheFamily) { RunInside("SocketSets"); }
TEST_F(Namespaces, OneLocalIpv4AddressGivesOneSocketOnTheBindAddress) { RunInside("OneLocalIpv4Address"); }
TEST_F(Namespaces, ASetWithoutLocalAddressFallsBackToTheBindAddress) { RunInside("Fallback"); }
TEST_F(Namespaces, PortSearchesOfASetAreBounded) { RunInside("PortsHeld"); }
TEST_F(Namespaces, StreamCloningSendsTheMediaFromEveryLocalAddress) { RunInside("StreamCloning"); }

// --- Inside the host namespace ---------------------------------------------

class InsideHostNamespace : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The outer case supplies the peer namespace's name. It is needed to open peer sockets
        // with testsupport::UdpSocketIn.
        const char* name = getenv(kPeerNamespaceVariable);
        ASSERT_NE(name, nullptr) << "runs only inside the namespaces the Namespaces tests make";
        peerNamespace = name;
    }
    // A socket on the peer side, in the peer namespace.
    std::unique_ptr<PeerSocket> PeerOn(const char* address, int port = 0)
    {
        // With port 0 the peer socket takes whatever port it is given. Port() on the result is
        // what the tests then read.
        return std::make_unique<PeerSocket>(testsupport::UdpSocketIn(peerNamespace, address, port));
    }
    // The local address:port each socket of the set is bound to, and its destinations.
    static std::vector<std::string> SetShape(CLiveLib& host)
    {
        // Describes each socket of the set as its local address (no port), an arrow, and its
        // destinations as address:port, in set order. It holds datagramLock so the set can't
        // change while it is read.
        std::vector<std::string> shape;
        std::lock_guard<LinkSetLock> reading(Fields(host).datagramLock);
        for (const std::unique_ptr<LinkSocket>& socket : Fields(host).socketSet) {
            SocketAddress local;
            local.length = sizeof local.storage;
            getsockname(socket->Descriptor(), reinterpret_cast<sockaddr*>(&local.storage), &local.length);
            std::string entry = local.Address().toString().toStdString() + " ->";
            for (const LinkDestination& destination : socket->destinations)
                entry += " " + destination.address.toString().toStdString() + ":" + std::to_string(destination.port);
            shape.push_back(entry);
        }
        return shape;
    }
    // Builds an RTP station profile with the given qos value, loads it, and starts the engine. The
    // test stops if no engine exists afterwards.
    void StartEngine(uint8_t qos = 0)
    {
        station = hosttest::Station(ProtocolRtp);
        station.qos = qos;
        host.NewProfile(&station);
        host.StartEngine(0);
        ASSERT_NE(Fields(host).engine, nullptr);
    }
    // Runs ip in the process's own namespace, which is the host namespace for the DISABLED_ cases,
    // and fails the test on a nonzero exit.
    void Ip(const std::vector<std::string>& args)
    {
        std::vector<std::string> command = {"ip"};
        command.insert(command.end(), args.begin(), args.end());
        const testsupport::ProgramOutput output = testsupport::RunProgram(command);
        ASSERT_EQ(output.status, 0) << output.err;
    }

    std::string peerNamespace;
    CLiveLib host;
    StationProfile station{};
};

// port is what ResolveAddress leaves in its port argument after starting from 5004.
struct NameCase {
    const char* text;
    std::vector<const char*> addresses; // in any order
    int port;                           // from 5004
};

TEST_F(InsideHostNamespace, DISABLED_ResolveTable)
{
    const NameCase cases[] = {
        {"studio.zuvo.test", {"10.77.0.50", "fd77::50"}, 5004},
        {"studio.zuvo.test:5010", {"10.77.0.50", "fd77::50"}, 5010},
        {"SRV:_codec._udp.zuvo.test", {"10.77.0.60"}, 5099},
        // A name without service records: the name itself.
        {"SRV:studio.zuvo.test", {"10.77.0.50", "fd77::50"}, 5004},
        // No such name: nothing, whatever follows.
        {"SRV:nothing.zuvo.test", {}, 5004},
        {"nothing.zuvo.test:6000", {}, 6000},
        {"SRV:", {}, 5004},
    };
    for (const NameCase& c : cases) {
        int port = 5004;
        QList<QHostAddress> found = CLiveLib::ResolveAddress(QString::fromLatin1(c.text), &port);
        std::vector<std::string> got;
        for (const QHostAddress& address : found)
            got.push_back(address.toString().toStdString());
        std::vector<std::string> expected(c.addresses.begin(), c.addresses.end());
        // Both lists are sorted because the order of a name's IPv4 and IPv6 answers is not fixed.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
    QByteArray target;
    uint16_t port = 0;
    // The lookup tells three outcomes apart: Found (relay.zuvo.test, 5099), NoRecords for a name
    // that exists without SRV records, and Failed for a name the server doesn't know.
    EXPECT_EQ(LookUpServiceRecord("_codec._udp.zuvo.test", &target, &port), ServiceLookup::Found);
    EXPECT_EQ(target, QByteArray("relay.zuvo.test"));
    EXPECT_EQ(port, 5099);
    EXPECT_EQ(LookUpServiceRecord("studio.zuvo.test", &target, &port), ServiceLookup::NoRecords);
    EXPECT_EQ(LookUpServiceRecord("nothing.zuvo.test", &target, &port), ServiceLookup::Failed);
}

TEST_F(InsideHostNamespace, DISABLED_LocalAddresses)
{
    // The return value is expected to be 2, while localAddresses must hold all four addresses of
    // a0 and a1 in interface order, without a2's address.
    EXPECT_EQ(host.ListLocalAddresses(), 2);
    std::vector<std::string> found;
    for (const QHostAddress& address : Fields(host).localAddresses)
        found.push_back(address.toString().toStdString());
    EXPECT_EQ(found, std::vector<std::string>(std::begin(kHostAddresses), std::end(kHostAddresses)));
}

struct SetCase {
    const char* name;
    std::vector<const char*> destinations;
    std::vector<std::string> shape; // with PORT for the peer's port
};

TEST_F(InsideHostNamespace, DISABLED_SocketSets)
{
    // qos 128 is checked below through the traffic class the peers receive.
    StartEngine(128);
    auto peer4 = PeerOn(kPeerV4);
    ASSERT_TRUE(peer4->ok());
    // peer6 takes peer4's port so that one peerPort serves destinations of both families.
    auto peer6 = PeerOn(kPeerV6, peer4->Port());
    ASSERT_TRUE(peer6->ok());
    const std::string port = std::to_string(peer4->Port());
    const SetCase cases[] = {
        {"Ipv4", {kPeerV4}, {"10.77.0.2 -> 10.77.0.1:" + port, "10.77.0.3 -> 10.77.0.1:" + port}},
        {"Ipv6", {kPeerV6}, {"fd77::2 -> fd77::1:" + port, "fd77::3 -> fd77::1:" + port}},
        {"Both",
         {kPeerV4, kPeerV6},
         {"10.77.0.2 -> 10.77.0.1:" + port, "fd77::2 -> fd77::1:" + port, "10.77.0.3 -> 10.77.0.1:" + port,
          "fd77::3 -> fd77::1:" + port}},
    };
    for (const SetCase& c : cases) {
        // Each case starts from an empty set, so sockets from the case before can't appear in its
        // shape.
        host.CloseSockets();
        QList<QHostAddress> destinations;
        for (const char* destination : c.destinations)
            destinations.append(QHostAddress(QString::fromLatin1(destination)));
        Fields(host).peerPort = peer4->Port();
        const int first = hosttest::FreeTestPort();
        ASSERT_EQ(host.OpenSocketSet(destinations, first), QString()) << c.name;
        // In "Both", IPv4 and IPv6 alternate per interface (a0's pair, then a1's), following the
        // order of the local addresses.
        EXPECT_EQ(SetShape(host), c.shape) << c.name;
        // Each socket of a family after the first started its search at the
        // port the one before got: all share the first port here.
        for (const std::unique_ptr<LinkSocket>& socket : Fields(host).socketSet)
            EXPECT_EQ(socket->LocalPort(), first) << c.name;

        // Every socket sends, marked, from its own address.
        Fields(host).state.store(LiveLinkLive);
        host.SendPacket("set", 3);
        std::vector<std::string> sources;
        // Drains both peers without waiting until as many packets as sockets arrived, or 5000
        // passes. The comparison below reports any shortfall.
        hosttest::WaitFor(
            [&] {
                for (PeerSocket* peer : {peer4.get(), peer6.get()}) {
                    Received received;
                    while (peer->Receive(&received, 0)) {
                        sources.push_back(received.from.toString().toStdString());
                        // 0x38 << 2 is 224: the DSCP value 0x38 in the upper six bits of the
                        // traffic class byte.
                        EXPECT_EQ(received.trafficClass, 0x38 << 2) << c.name;
                    }
                }
                return sources.size() >= c.shape.size();
            },
            5000);
        std::vector<std::string> expectedSources;
        for (const std::string& entry : c.shape)
            expectedSources.push_back(entry.substr(0, entry.find(' ')));
        std::sort(sources.begin(), sources.end());
        std::sort(expectedSources.begin(), expectedSources.end());
        EXPECT_EQ(sources, expectedSources) << c.name;
    }
}

TEST_F(InsideHostNamespace, DISABLED_OneLocalIpv4Address)
{
    Ip({"addr", "del", "10.77.0.3/24", "dev", "a1"});
    StartEngine();
    auto peer = PeerOn(kPeerV4);
    Fields(host).peerPort = peer->Port();
    ASSERT_EQ(host.OpenSocketSet({QHostAddress(QString::fromLatin1(kPeerV4))}, 0), QString());
    EXPECT_EQ(SetShape(host), std::vector<std::string>({"0.0.0.0 -> 10.77.0.1:" + std::to_string(peer->Port())}));
    Fields(host).state.store(LiveLinkLive);
    host.SendPacket("one", 3);
    Received received;
    ASSERT_TRUE(peer->Receive(&received, 5000));
}

TEST_F(InsideHostNamespace, DISABLED_Fallback)
{
    // No IPv6 address left but the link-local ones.
    Ip({"-6", "addr", "flush", "scope", "global"});
    StartEngine();
    Fields(host).peerPort = 5004;
    ASSERT_EQ(host.OpenSocketSet({QHostAddress(QString::fromLatin1(kPeerV6))}, 0), QString());
    EXPECT_EQ(SetShape(host), std::vector<std::string>({":: -> fd77::1:5004"}));

    // And when not even the bind address can be bound, no link without a socket.
    host.CloseSockets();
    // fd99::1 is on no interface, so even the fallback bind fails. The set stays empty, and an
    // empty destination list gives the same message.
    Fields(host).ipv6BindAddress = QHostAddress(QStringLiteral("fd99::1"));
    EXPECT_EQ(host.OpenSocketSet({QHostAddress(QString::fromLatin1(kPeerV6))}, 0),
              QStringLiteral("Can not find any free server\nPlease try again later?"));
    EXPECT_TRUE(Fields(host).socketSet.empty());
    EXPECT_EQ(host.OpenSocketSet({}, 0), QStringLiteral("Can not find any free server\nPlease try again later?"));
}

TEST_F(InsideHostNamespace, DISABLED_PortsHeld)
{
    StartEngine();
    Fields(host).peerPort = 5004;
    const QHostAddress destination(QString::fromLatin1(kPeerV4));
    const int first = hosttest::FreeTestPort();
    // On the first local address the search gets past 99 held ports; the
    // second starts where the first ended.
    std::vector<std::unique_ptr<LinkSocket>> held;
    for (int i = 0; i < 99; ++i) {
        held.push_back(std::make_unique<LinkSocket>());
        ASSERT_TRUE(held.back()->Bind(QHostAddress(QStringLiteral("10.77.0.2")), uint16_t(first + 2 * i), false));
    }
    ASSERT_EQ(host.OpenSocketSet({destination}, first), QString());
    EXPECT_EQ(SetShape(host), std::vector<std::string>({"10.77.0.2 -> 10.77.0.1:5004", "10.77.0.3 -> 10.77.0.1:5004"}));
    for (const std::unique_ptr<LinkSocket>& socket : Fields(host).socketSet)
        EXPECT_EQ(socket->LocalPort(), first + 2 * 99);

    // A hundred held ports end the search with the message.
    host.CloseSockets();
    // first + 198 held too makes a hundred held ports. The search then ends with a message naming
    // the port it started from.
    held.push_back(std::make_unique<LinkSocket>());
    ASSERT_TRUE(held.back()->Bind(QHostAddress(QStringLiteral("10.77.0.2")), uint16_t(first + 2 * 99), false));
    EXPECT_EQ(host.OpenSocketSet({destination}, first), QStringLiteral("Can not open port %1").arg(first));
}

TEST_F(InsideHostNamespace, DISABLED_StreamCloning)
{
    StartEngine();
    // With streamCloning on, OpenMediaSocket(true) is expected to open one socket per local IPv4
    // address and send each packet from both.
    Fields(host).stationProfile.streamCloning = 1;
    auto peer = PeerOn(kPeerV4);
    Fields(host).peerAddress = QHostAddress(QString::fromLatin1(kPeerV4));
    Fields(host).peerPort = peer->Port();
    Fields(host).localPort = hosttest::FreeTestPort();
    ASSERT_EQ(host.OpenMediaSocket(true), QString());
    ASSERT_EQ(Fields(host).socketSet.size(), 2u);
    Fields(host).state.store(LiveLinkLive);
    host.SendPacket("clone", 5);
    std::vector<std::string> sources;
    Received received;
    // Stops after two packets, or when a receive finds nothing within 5000.
    while (sources.size() < 2 && peer->Receive(&received, 5000))
        sources.push_back(received.from.toString().toStdString());
    std::sort(sources.begin(), sources.end());
    EXPECT_EQ(sources, std::vector<std::string>({"10.77.0.2", "10.77.0.3"}));
}

} // namespace
