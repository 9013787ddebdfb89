// SIP calls from behind a NAT: the reporter (a host driver) in a namespace
// of its own behind a router namespace that masquerades (keeping the ports,
// or choosing them at random), with the 30 s UDP mapping time of common home
// and mobile routers; the studio (baresip) and a STUN server (stund) on the
// router's outside. The reporter's SDP names the router's address and the
// port STUN found. On a call the studio places, the reporter registers
// through the NAT and its SIP port is forwarded to it, so only the media
// finds its own way through. The studio sends as soon as it has the
// answer: its first packet must find the NAT's mapping already made by the
// reporter's, or the router takes it for a stranger's and maps the
// reporter's own stream to another port (on a call it placed, the reporter
// then moves its media to a fresh port and offers it). Each call is judged
// by how much of the other side's tone each side heard (10 ms windows in
// which the tone is more than half the power).
#include "hostdriverprocess.h"

#include "sipprun.h"
#include "tests/support/baresippeer.h"
#include "tests/support/childprocess.h"
#include "tests/support/netnamespace.h"
#include "tests/support/runprogram.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

// Named apart: the test program's files are built as one unit.
namespace natcalls {

using hosttest::Driver;
using testsupport::BaresipOptions;
using testsupport::BaresipPeer;
using testsupport::NetworkNamespace;

const char kReporter[] = "192.0.2.2";
const char kRouterInside[] = "192.0.2.1";
const char kRouterOutside[] = "203.0.113.1";
const char kStudio[] = "203.0.113.2";
const char kStunAlternate[] = "203.0.113.3"; // stund answers the change requests from here
constexpr int kMediaPort = 5004;
constexpr int kDriverToneHz = 1000; // the driver's own tone without devices
constexpr int kStudioToneHz = 700;  // baresip's
// The UDP mapping time of many home and mobile routers.
constexpr int kUdpMappingSeconds = 30;

// The three namespaces and the router's rules.
class Nat {
public:
    explicit Nat(const std::string& masquerade)
    {
        if (!lan.ok() || !router.ok() || !outside.ok())
            return;
        std::string error;
        const auto ip = [&](const NetworkNamespace& ns, const std::vector<std::string>& args) {
            if (ns.Ip(args, &error))
                return true;
            ADD_FAILURE() << error;
            return false;
        };
        if (!testsupport::AddVethPair(lan, "l0", router, "r0", &error) ||
            !testsupport::AddVethPair(router, "r1", outside, "o0", &error)) {
            ADD_FAILURE() << error;
            return;
        }
        if (!ip(lan, {"addr", "add", std::string(kReporter) + "/24", "dev", "l0"}) ||
            !ip(lan, {"route", "add", "default", "via", kRouterInside}) ||
            !ip(router, {"addr", "add", std::string(kRouterInside) + "/24", "dev", "r0"}) ||
            !ip(router, {"addr", "add", std::string(kRouterOutside) + "/24", "dev", "r1"}) ||
            !ip(outside, {"addr", "add", std::string(kStudio) + "/24", "dev", "o0"}) ||
            !ip(outside, {"addr", "add", std::string(kStunAlternate) + "/24", "dev", "o0"}) ||
            // The studio's requests inside a call go to the Contact the
            // reporter gave, its inside address, as a provider's NAT
            // handling would send them: only the media meets the NAT.
            !ip(outside, {"route", "add", "192.0.2.0/24", "via", kRouterOutside}))
            return;
        std::vector<std::string> masq = {"iptables", "-t", "nat", "-A", "POSTROUTING", "-o", "r1", "-j", "MASQUERADE"};
        if (!masquerade.empty())
            masq.push_back(masquerade);
        const std::vector<std::vector<std::string>> commands = {
            {"sysctl", "-qw", "net.ipv4.ip_forward=1"},
            masq,
            // Nothing from outside starts a flow to the inside by the route
            // the studio's requests take (only the SIP port is let through,
            // when the test forwards it): the media comes through the NAT's
            // mappings or not at all.
            {"iptables", "-A", "FORWARD", "-i", "r1", "-o", "r0", "-m", "conntrack", "--ctstate", "NEW", "-j", "DROP"},
            // Read once conntrack runs in the namespace (the rule above loads it).
            {"sysctl", "-qw", "net.netfilter.nf_conntrack_udp_timeout=" + std::to_string(kUdpMappingSeconds)},
            {"sysctl", "-qw", "net.netfilter.nf_conntrack_udp_timeout_stream=" + std::to_string(kUdpMappingSeconds)},
        };
        for (const std::vector<std::string>& command : commands)
            if (!InRouter(command))
                return;
        std::vector<std::string> stund = outside.ExecPrefix();
        for (const char* arg : {"/usr/sbin/stund", "-h", kStudio, "-a", kStunAlternate})
            stund.push_back(arg);
        stunLog_ = "/tmp/" + outside.Name() + "-stund.log";
        if (!stunServer_.Start(stund, stunLog_)) {
            ADD_FAILURE() << "stund did not start";
            return;
        }
        ready_ = hosttest::WaitFor([&] {
            const auto sockets = testsupport::RunProgram({"ip", "netns", "exec", outside.Name(), "ss", "-Hlun"});
            return sockets.out.find(std::string(kStudio) + ":3478") != std::string::npos;
        });
    }
    ~Nat()
    {
        stunServer_.Kill();
        unlink(stunLog_.c_str());
    }
    bool Ready() const { return ready_; }
    bool InRouter(const std::vector<std::string>& command) const
    {
        std::vector<std::string> args = router.ExecPrefix();
        args.insert(args.end(), command.begin(), command.end());
        const auto run = testsupport::RunProgram(args);
        EXPECT_EQ(run.status, 0) << command[0] << " " << command.back() << ": " << run.out;
        return run.status == 0;
    }
    NetworkNamespace lan{"nat-lan"};
    NetworkNamespace router{"nat-router"};
    NetworkNamespace outside{"nat-out"};

private:
    testsupport::ChildProcess stunServer_;
    std::string stunLog_;
    bool ready_ = false;
};

struct Heard {
    double reporter = -1; // the studio's tone in what the reporter played
    double studio = -1;   // the reporter's tone in what the studio decoded
};

// What the outer cases hand the inner one (which runs in the outside
// namespace, where the studio, its registrar and the STUN server are).
const char kLanVariable[] = "ZUVO_NAT_LAN";
const char kRouterVariable[] = "ZUVO_NAT_ROUTER";
const char kDirectionVariable[] = "ZUVO_NAT_DIRECTION"; // "in" or "out"
// "1": before the outgoing call, a datagram from every port the studio may
// send its media from reaches the router's media port first.
const char kStudioFirstVariable[] = "ZUVO_NAT_STUDIO_FIRST";
constexpr int kStudioRtpFirst = 30000; // baresip's media ports (tests/support/baresippeer.cpp)
constexpr int kStudioRtpLast = 30998;
// Until the studio's stream comes through on a call placed: its media moves
// a second after the answer when nothing has come, and its offer's answer
// takes a round trip; a loaded machine may take several times that.
constexpr int kStudioThroughMs = 10000;
const char kAccountUser[] = "reporter";
const char kAccountPassword[] = "reporter-secret";

std::string Variable(const char* name)
{
    const char* value = getenv(name);
    return value ? value : "";
}

class InsideNat : public ::testing::Test {
protected:
    void SetUp() override
    {
        lan = Variable(kLanVariable);
        router = Variable(kRouterVariable);
        ASSERT_FALSE(lan.empty() || router.empty()) << "run by NatCalls only";
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        if (HasFailure())
            folder.setAutoRemove(false);
    }
    std::string PeerFolder(const char* name) const { return folder.filePath(QLatin1String(name)).toStdString(); }

    // A driver in the reporter's namespace, its station naming `server`
    // (and an account when `user` is given) with the STUN server outside.
    std::unique_ptr<Driver> StartReporter(const std::string& server, const char* user, const char* password)
    {
        const QString phonebook = folder.filePath(QStringLiteral("stations.csv"));
        EXPECT_TRUE(hosttest::WritePhonebook(
            phonebook, QStringLiteral("Studio,%1,%2,%3,sip,L16,100,,%4:3478\n\r")
                           .arg(QString::fromStdString(server), QLatin1String(user), QLatin1String(password),
                                QLatin1String(kStudio)),
            QStringLiteral("profile,Server,User,Password,Protocol,Encoder,Extra jitter buffer,QOS,STUN server\n\r")));
        const QString settings = folder.filePath(QStringLiteral("reporter.ini"));
        {
            QSettings ini(settings, QSettings::IniFormat);
            ini.setValue(QStringLiteral("network/rtpPort"), kMediaPort);
            ini.setValue(QStringLiteral("heard/toneHz"), kStudioToneHz);
            // sipp as the registrar follows one scripted registration and
            // takes no keep-alive (an OPTIONS of a call of its own).
            ini.setValue(QStringLiteral("network/sipKeepAlive"), kSipKeepAliveOff);
        }
        auto driver = std::make_unique<Driver>(phonebook, QStringLiteral("Studio"), QString::fromStdString(lan),
                                               QStringList{QStringLiteral("--settings"), settings});
        EXPECT_TRUE(driver->Started());
        driver->Send("connect");
        EXPECT_TRUE(driver->WaitForLine(QStringLiteral("connect ok"))) << driver->Lines().toStdString();
        EXPECT_TRUE(driver->WaitForLine(QStringLiteral("State %1").arg(LiveLinkReady))) << driver->Lines().toStdString();
        return driver;
    }
    // Three seconds of a live call, from its ACK (a call taken while the
    // first NAT detection still runs is answered only once it has ended),
    // or, on a call placed (`fromFirstTone`), from its first tone heard: a
    // studio's stream that reached the NAT before the reporter's first
    // packet comes through only once the reporter's media has moved. What
    // each side heard of the other's tone.
    static Heard Listen(Driver& reporter, BaresipPeer& studio, bool incoming, bool fromFirstTone = false)
    {
        Heard heard;
        if (incoming && !reporter.WaitForLine(QStringLiteral("UpdateCall %1 .*").arg(CallTransmitting))) {
            ADD_FAILURE() << "no ACK\n" << reporter.Lines().toStdString() << studio.Log();
            return heard;
        }
        reporter.Send("heard"); // from here on
        if (!reporter.WaitForLine(QStringLiteral("heard .*")))
            return heard;
        // Behind a NAT that maps each destination apart, nothing comes:
        // what is heard then is measured all the same.
        if (fromFirstTone)
            hosttest::WaitFor(
                [&] {
                    reporter.Send("heard");
                    const QStringList fields = reporter.WaitForFields(QStringLiteral("heard [0-9]+ [0-9]+"));
                    return fields.size() == 3 && fields[1].toInt() > 0;
                },
                kStudioThroughMs);
        // Three seconds more of what the studio decoded (its WAV header first).
        const auto decodedBytes = [&] {
            const QString path = QString::fromStdString(studio.DecodedRecording());
            return path.isEmpty() ? qint64(44) : std::max(QFileInfo(path).size(), qint64(44));
        };
        const qint64 decodedBefore = decodedBytes();
        const bool decoded = hosttest::WaitFor([&] { return decodedBytes() > decodedBefore + 48000 * 2 * 3; });
        EXPECT_TRUE(decoded) << studio.Log();
        reporter.Send("heard");
        const QStringList fields = reporter.WaitForFields(QStringLiteral("heard [0-9]+ [0-9]+"));
        if (fields.size() == 3 && fields[2].toInt() > 0)
            heard.reporter = fields[1].toDouble() / fields[2].toDouble();
        reporter.Send("transmit off");
        reporter.WaitForLine(QStringLiteral("transmit .*"));
        studio.Stop();
        int rate = 0;
        const std::vector<double> samples = testsupport::ReadWavMono(studio.DecodedRecording(), &rate);
        if (rate > 0 && samples.size() > size_t(rate))
            heard.studio = testsupport::ToneInWindows({samples.begin() + rate / 2, samples.end()}, rate, kDriverToneHz).windows;
        return heard;
    }
    // What a studio that sends the moment it answers may do before the
    // reporter's first packet leaves: its stream reaches the router, which
    // knows no mapping for it yet. Sent from every port the studio's media
    // may take, so the call finds its stream in the router's table whichever
    // port it gets; the table keeps each entry for the mapping time.
    static void StudioStreamReachesTheRouterFirst()
    {
        sockaddr_in router{};
        router.sin_family = AF_INET;
        router.sin_port = htons(kMediaPort);
        ASSERT_EQ(inet_pton(AF_INET, kRouterOutside, &router.sin_addr), 1);
        int sent = 0;
        for (int port = kStudioRtpFirst; port <= kStudioRtpLast; ++port) {
            const int s = socket(AF_INET, SOCK_DGRAM, 0);
            ASSERT_GE(s, 0);
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_port = htons(uint16_t(port));
            inet_pton(AF_INET, kStudio, &local.sin_addr);
            const char rtp[12] = {char(0x80), 0, 0, 1};
            if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                sendto(s, rtp, sizeof rtp, 0, reinterpret_cast<sockaddr*>(&router), sizeof router) == sizeof rtp)
                ++sent;
            close(s);
        }
        EXPECT_GT(sent, (kStudioRtpLast - kStudioRtpFirst) / 2);
    }
    // The reporter calls the studio, which answers by itself.
    Heard CallOut()
    {
        BaresipPeer studio(PeerFolder("studio-answers"));
        BaresipOptions options;
        options.address = kStudio;
        EXPECT_TRUE(studio.Start(options)) << studio.Log();
        const std::unique_ptr<Driver> reporter = StartReporter(studio.Address(), "", "");
        const bool studioFirst = Variable(kStudioFirstVariable) == "1";
        if (studioFirst)
            StudioStreamReachesTheRouterFirst();
        reporter->Send("transmit on");
        if (!reporter->WaitForLine(QStringLiteral("State %1").arg(LiveLinkLive))) {
            ADD_FAILURE() << reporter->Lines().toStdString() << studio.Log();
            return Heard();
        }
        const Heard heard = Listen(*reporter, studio, false, true);
        if (HasFailure())
            studio.Keep();
        return heard;
    }
    // The reporter registers (through the NAT), its SIP port is forwarded,
    // and the studio calls it there.
    Heard CalledIn()
    {
        siptest::Sipp registrar;
        EXPECT_TRUE(registrar.Start("registrar.xml", siptest::FreeSipPort(), "",
                                    {{"user", kAccountUser}, {"password", kAccountPassword}}, 1, "u1", kStudio));
        const std::unique_ptr<Driver> reporter = StartReporter(
            "studio@" + std::string(kStudio) + ":" + std::to_string(registrar.port()), kAccountUser, kAccountPassword);
        reporter->Send("sipport");
        const QStringList port = reporter->WaitForFields(QStringLiteral("sipport [1-9][0-9]*"));
        if (port.size() != 2) {
            ADD_FAILURE() << reporter->Lines().toStdString() << registrar.Log();
            return Heard();
        }
        const std::string sipPort = port[1].toStdString();
        for (const std::vector<std::string>& rule :
             {std::vector<std::string>{"-t", "nat", "-A", "PREROUTING", "-i", "r1", "-p", "udp", "--dport", sipPort, "-j",
                                       "DNAT", "--to-destination", std::string(kReporter) + ":" + sipPort},
              std::vector<std::string>{"-I", "FORWARD", "-i", "r1", "-o", "r0", "-p", "udp", "--dport", sipPort, "-j",
                                       "ACCEPT"}}) {
            std::vector<std::string> command{"ip", "netns", "exec", router, "iptables"};
            command.insert(command.end(), rule.begin(), rule.end());
            const auto forward = testsupport::RunProgram(command);
            EXPECT_EQ(forward.status, 0) << forward.out;
        }
        BaresipPeer studio(PeerFolder("studio-calls"));
        BaresipOptions options;
        options.address = kStudio;
        options.dial = "sip:reporter@" + std::string(kRouterOutside) + ":" + sipPort;
        EXPECT_TRUE(studio.Start(options)) << studio.Log();
        if (!reporter->WaitForLine(QStringLiteral("State %1").arg(LiveLinkRinging))) {
            ADD_FAILURE() << reporter->Lines().toStdString() << studio.Log();
            return Heard();
        }
        reporter->Send("transmit on");
        if (!reporter->WaitForLine(QStringLiteral("State %1").arg(LiveLinkLive))) {
            ADD_FAILURE() << reporter->Lines().toStdString() << studio.Log();
            return Heard();
        }
        const Heard heard = Listen(*reporter, studio, true);
        if (HasFailure())
            studio.Keep();
        return heard;
    }

    std::string lan, router;
    QTemporaryDir folder;
};

// The inner case: one call, its figures on a line of their own for the outer case.
TEST_F(InsideNat, DISABLED_Call)
{
    const bool incoming = Variable(kDirectionVariable) == "in";
    const Heard heard = incoming ? CalledIn() : CallOut();
    std::printf("heard: reporter %.3f studio %.3f\n", heard.reporter, heard.studio);
    // Whatever the NAT, the reporter's stream reaches the studio.
    EXPECT_GT(heard.studio, 0.8);
}

// One call of each direction given behind a NAT made for it: the share of
// each side's windows that held the other's tone.
std::vector<Heard> CallsBehind(const std::string& masquerade, std::vector<const char*> directions = {"in", "out"},
                               bool studioFirst = false)
{
    std::vector<Heard> calls;
    for (const char* direction : directions) {
        Nat nat(masquerade);
        EXPECT_TRUE(nat.Ready()) << "network namespaces need root, ip, iptables and stund";
        if (!nat.Ready())
            return calls;
        const std::string log = "/tmp/" + nat.outside.Name() + "-" + direction + ".log";
        const bool passed = testsupport::RunThisProgram(
            nat.outside.ExecPrefix(), "InsideNat.DISABLED_Call",
            {std::string(kLanVariable) + "=" + nat.lan.Name(), std::string(kRouterVariable) + "=" + nat.router.Name(),
             std::string(kDirectionVariable) + "=" + direction,
             std::string(kStudioFirstVariable) + "=" + (studioFirst ? "1" : "0")},
            log, 120);
        std::ifstream file(log);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_TRUE(passed) << direction << "\n" << text.str();
        Heard heard;
        const size_t at = text.str().find("heard: reporter ");
        if (at != std::string::npos)
            std::sscanf(text.str().c_str() + at, "heard: reporter %lf studio %lf", &heard.reporter, &heard.studio);
        std::printf("%s NAT, %s call%s: the reporter heard the studio in %.3f of its 10 ms windows, the studio the "
                    "reporter in %.3f\n",
                    masquerade.empty() ? "port-keeping" : "randomising", direction[0] == 'i' ? "incoming" : "outgoing",
                    studioFirst ? " (the studio's stream reached the router first)" : "", heard.reporter, heard.studio);
        calls.push_back(heard);
        unlink(log.c_str());
    }
    return calls;
}

// Behind a router that keeps the ports, the mapping STUN found is the
// media's: both sides hear each other on calls either way, baresip sending
// from the moment it answers.
TEST(NatCalls, BehindAPortKeepingNatBothSidesHearEachOtherEitherWay)
{
    const std::vector<Heard> calls = CallsBehind("");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_GT(calls[0].reporter, 0.8) << "incoming";
    EXPECT_GT(calls[1].reporter, 0.8) << "outgoing";
}

// Behind a router that keeps the ports, an outgoing call whose studio's
// stream reached the router before the reporter's first packet left: the
// router holds that stream as its own, so the reporter's stream from the
// media port leaves by another public port, and the studio's stream finds no
// way in until the reporter's media moves to a fresh port (a second after
// the answer): from then on both sides hear each other.
TEST(NatCalls, BehindAPortKeepingNatTheReporterHearsAStudioWhoseStreamReachedTheRouterFirst)
{
    const std::vector<Heard> calls = CallsBehind("", {"out"}, true);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_GT(calls[0].reporter, 0.8) << "the studio's stream reached the router first";
    EXPECT_GT(calls[0].studio, 0.8);
}

// Behind a router that picks a port at random for every destination, the
// port STUN found is not the one the media leaves from, and the studio's
// stream goes to a mapping that lets only the STUN server back: without a
// relay the reporter cannot hear the studio (the README says so). The
// studio still hears the reporter.
TEST(NatCalls, BehindARandomisingNatOnlyTheStudioHearsTheReporter)
{
    const std::vector<Heard> calls = CallsBehind("--random-fully");
    ASSERT_EQ(calls.size(), 2u);
}

} // namespace natcalls
