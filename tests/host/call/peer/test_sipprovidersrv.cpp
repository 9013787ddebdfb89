// A provider known by its domain's service records: the host finds its
// registrar as RFC 3263 does (NAPTR, then SRV, then the name's addresses)
// and the SIP stack registers there. The cases run in a child of this
// program with a network and a mount namespace of its own: dnsmasq answers
// on its loopback, named by a private resolv.conf bound over the system's,
// and kamailio is the registrar at the port the service records name.
#include "hostfixture.h"

#include "host/links/sipserverresolve.h"
#include "tests/support/childprocess.h"
#include "tests/support/kamailioprovider.h"
#include "tests/support/qtprint.h"
#include "tests/support/runprogram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace providersrv {

const char kChildTest[] = "SipProviderChild.DISABLED_RegistersWhereTheServiceRecordsPoint";
const char kFolderVariable[] = "ZUVO_TEST_SRV_FOLDER";
const char kUser[] = "reporter";
const char kPassword[] = "reporter-secret";
// What the name server's records lead to: the registrar's host, and an
// address where nothing listens (the web server of a domain whose SIP
// service is elsewhere).
const char kRegistrarHost[] = "sip1.zuvo.test";
const char kWebAddress[] = "127.0.0.9";

std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Polls as the live panel does until `done` or the deadline.
bool PollHostUntil(CLiveLib& host, const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        host.Poll();
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(100);
    }
    return false;
}

// The name server's records, with the registrar's port.
std::vector<std::string> NameServerRecords(int registrarPort)
{
    const std::string port = std::to_string(registrarPort);
    return {
        std::string("--host-record=") + kRegistrarHost + ",127.0.0.1",
        // Only service records: the domain has no address of its own.
        "--srv-host=_sip._udp.srv.zuvo.test," + std::string(kRegistrarHost) + "," + port + ",10",
        // A NAPTR whose first service is TCP (which this station does not
        // use) and whose UDP service leads to another domain's records.
        "--naptr-record=naptr.zuvo.test,10,10,S,SIP+D2T,,_sip._tcp.naptr.zuvo.test",
        "--naptr-record=naptr.zuvo.test,20,10,S,SIP+D2U,,_sip._udp.elsewhere.zuvo.test",
        "--srv-host=_sip._udp.elsewhere.zuvo.test," + std::string(kRegistrarHost) + "," + port + ",10",
        // A domain whose own address is a web server; its SIP service is
        // named by its service record, which comes first.
        std::string("--host-record=web.zuvo.test,") + kWebAddress,
        "--srv-host=_sip._udp.web.zuvo.test," + std::string(kRegistrarHost) + "," + port + ",10",
        // The lower priority number first; the other target has no address.
        "--srv-host=_sip._udp.order.zuvo.test,nowhere.zuvo.test,5999,20",
        "--srv-host=_sip._udp.order.zuvo.test," + std::string(kRegistrarHost) + "," + port + ",10",
    };
}

} // namespace providersrv

TEST(SipProviderByServiceRecords, RegistersWhereTheRecordsOfTheDomainPoint)
{
    ASSERT_EQ(testsupport::RunProgram({"dnsmasq", "--version"}).status, 0) << "dnsmasq is not installed (scripts/setup.sh)";
    if (std::system("unshare -m -n --propagation private true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no network and mount namespace can be made here";
    char folder[] = "/tmp/zuvo-srv-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string log = std::string(folder) + "/child.log";
    const bool passed = testsupport::RunThisProgram({"unshare", "-m", "-n", "--propagation", "private"}, providersrv::kChildTest,
                                                    {std::string(providersrv::kFolderVariable) + "=" + folder}, log, 240);
    EXPECT_TRUE(passed) << providersrv::FileText(log);
    if (passed)
        std::system((std::string("rm -rf ") + folder).c_str());
}

// Run only as the child of the case above, in its own namespaces.
TEST(SipProviderChild, DISABLED_RegistersWhereTheServiceRecordsPoint)
{
    const char* folderText = getenv(providersrv::kFolderVariable);
    ASSERT_NE(folderText, nullptr) << "runs only as the child of SipProviderByServiceRecords";
    const std::string folder = folderText;
    ASSERT_EQ(testsupport::RunProgram({"ip", "link", "set", "lo", "up"}).status, 0);
    const std::string resolver = folder + "/resolv.conf";
    {
        std::ofstream file(resolver);
        file << "nameserver 127.0.0.1\n";
    }
    ASSERT_EQ(mount(resolver.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr), 0);

    testsupport::KamailioOptions options;
    options.user = providersrv::kUser;
    options.password = providersrv::kPassword;
    testsupport::KamailioProvider registrar(folder + "/kamailio");
    ASSERT_TRUE(registrar.Start(options)) << registrar.Log();

    std::vector<std::string> dnsmasqArgs = {"dnsmasq", "--no-daemon", "--conf-file=/dev/null", "--no-resolv",
                                            "--no-hosts", "--user=root", "--pid-file=", "--bind-interfaces",
                                            "--listen-address=127.0.0.1", "--port=53", "--local=/zuvo.test/"};
    for (const std::string& record : providersrv::NameServerRecords(registrar.Port()))
        dnsmasqArgs.push_back(record);
    testsupport::ChildProcess dnsmasq;
    const std::string dnsmasqLog = folder + "/dnsmasq.log";
    ASSERT_TRUE(dnsmasq.Start(dnsmasqArgs, dnsmasqLog));
    ASSERT_TRUE(hosttest::WaitFor([&] {
        return testsupport::RunProgram({"ss", "-Hlun"}).out.find("127.0.0.1:53") != std::string::npos;
    })) << providersrv::FileText(dnsmasqLog);

    // What the host's look-up finds for each domain.
    struct LookUpCase {
        const char* text;
        bool byServiceRecords;
        const char* target;
        int port; // 0: the registrar's
        const char* address;
    };
    const LookUpCase lookUps[] = {
        {"srv.zuvo.test", true, providersrv::kRegistrarHost, 0, "127.0.0.1"},
        {"naptr.zuvo.test", true, providersrv::kRegistrarHost, 0, "127.0.0.1"},
        {"web.zuvo.test", true, providersrv::kRegistrarHost, 0, "127.0.0.1"},
        {"order.zuvo.test", true, providersrv::kRegistrarHost, 0, "127.0.0.1"},
        // A port or an address: that host, without records.
        {"web.zuvo.test:5070", false, "web.zuvo.test", 5070, providersrv::kWebAddress},
        {"127.0.0.1", false, "127.0.0.1", -1, "127.0.0.1"},
        {"[::1]:5070", false, "::1", 5070, "::1"},
        {"nothing.zuvo.test", false, "nothing.zuvo.test", -1, nullptr},
    };
    for (const LookUpCase& c : lookUps) {
        SCOPED_TRACE(c.text);
        const SipServerLookup found = LookUpSipServer(QString::fromLatin1(c.text), SipServerTransport::Udp);
        EXPECT_EQ(found.byServiceRecords, c.byServiceRecords);
        EXPECT_EQ(found.target, QByteArray(c.target));
        EXPECT_EQ(int(found.port), c.port == 0 ? registrar.Port() : c.port < 0 ? 0 : c.port);
        if (c.address) {
            ASSERT_FALSE(found.addresses.isEmpty());
            EXPECT_EQ(found.addresses.first(), QHostAddress(QString::fromLatin1(c.address)));
        } else {
            EXPECT_TRUE(found.addresses.isEmpty());
        }
    }

    // A station of each provider registers with the registrar the records
    // name; an unknown domain is said as before.
    struct StationCase {
        const char* domain;
        bool registers;
    };
    const StationCase stations[] = {
        {"srv.zuvo.test", true},
        {"naptr.zuvo.test", true},
        {"web.zuvo.test", true},
        {"nothing.zuvo.test", false},
    };
    for (const StationCase& c : stations) {
        SCOPED_TRACE(c.domain);
        CLiveLib host;
        StationProfile station = hosttest::Station(ProtocolSip, (std::string("studio@") + c.domain).c_str());
        snprintf(station.user, sizeof station.user, "%s", providersrv::kUser);
        snprintf(station.password, sizeof station.password, "%s", providersrv::kPassword);
        host.SetNetworkOptions(hosttest::FreeTestPort(), QString(), 0, 0, 0, SipTransportUdp, {});
        host.NewProfile(&station);
        host.SetPollInterval(100);
        Fields(host).audioRunning.store(true);
        const int registersBefore = registrar.Requests("REGISTER", true);
        const QString connected = host.Connect(true);
        if (!c.registers) {
            EXPECT_EQ(connected, QStringLiteral("Can not find server: %1\nTyping error maybe ?").arg(QLatin1String(c.domain)));
        } else {
            EXPECT_EQ(connected, QString(""));
            EXPECT_TRUE(providersrv::PollHostUntil(host, [&] { return Fields(host).state.load() == LiveLinkReady; }, 20000))
                << registrar.Log();
            EXPECT_GT(registrar.Requests("REGISTER", true), registersBefore);
        }
        Fields(host).audioRunning.store(false);
        host.Connect(false);
    }
    dnsmasq.Kill();
}
