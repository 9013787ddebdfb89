// Destinations named by the system's resolver: a call to a name of the hosts
// file and to "localhost" reaches sipp. The calls run in a child of this
// test program in a mount namespace of its own, where a private hosts file
// is bound over /etc/hosts; the hosts file reader is checked on its own.
#include "sipprun.h"
#include "support/childprocess.h"

#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/signalling/rovad.h"
#include "engine/signalling/sipsystemroute.h"
#include "tests/engine/signalling/sip/reporteragentsettings.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

using namespace siptest;

namespace {

constexpr char kChildTest[] = "SipSystemResolver.DISABLED_CallsNamesOfThePrivateHostsFile";
constexpr char kHostsVariable[] = "ZUVO_TEST_HOSTS_FILE";

int32_t AnswerCode()
{
    return int32_t((uint32_t(SipCallAnswered) & 0xFFFFu) | (200u << 16));
}

// Calls `destination` and tells whether sipp answered the call.
bool CallAnswered(const std::string& host)
{
    Sipp sipp;
    const std::string scenario = ScenarioFromTemplate(
        "call_answered.xml.in",
        {{"timer_required", "INVITE"}, {"expiry_required", "INVITE"}, {"timer_forbidden", "Session-Expires"}},
        "call_answered_by_name.xml");
    EXPECT_TRUE(sipp.Start(scenario, FreeSipPort()));
    const std::string destination = "studio@" + host + ":" + std::to_string(sipp.port());
    EngineSettings settings;
    char ascText[kAscTextSize] = "";
    ReporterAgentSettings(&settings, ascText, destination.c_str(), "", "");
    settings.displayName = "Reporter";
    settings.ebuAcipJitter = 1;
    settings.jitterMs = 80;
    Rovad* rovad = RovadCreate(&settings);
    bool answered = false;
    if (RovadConnectOn(rovad) == 0) {
        const int64_t end = MonotonicMs() + 10000;
        while (!answered && MonotonicMs() < end) {
            const char* peer = nullptr;
            const int32_t code = RovadPoll(rovad, &peer);
            if (code == kSipNoEvent)
                SleepMs(10);
            answered = code == AnswerCode();
        }
        if (answered)
            RovadHangUp(rovad);
        RovadConnectOff(rovad);
    }
    RovadDestroy(rovad);
    if (answered) {
        EXPECT_EQ(sipp.Wait(5000), 0) << sipp.Log();
    }
    return answered;
}

TEST(SipSystemResolver, CallsReachNamesOfTheHostsFile)
{
    if (std::system("unshare -m --propagation private true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no mount namespace can be made here";
    char folder[] = "/tmp/zuvo-hosts-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string hosts = std::string(folder) + "/hosts";
    {
        std::ofstream file(hosts);
        file << "# a private hosts file\n127.0.0.1\tlocalhost\n::1 localhost ip6-localhost\n"
                "127.0.0.1 studio.zuvo-test.invalid studio-alias   # the studio\n";
    }
    const std::string log = std::string(folder) + "/child.log";
    const bool passed = testsupport::RunThisProgram({"unshare", "-m", "--propagation", "private"}, kChildTest,
                                                    {std::string(kHostsVariable) + "=" + hosts}, log, 120);
    EXPECT_TRUE(passed) << "see " << log;
    if (passed)
        unlink(log.c_str());
    unlink(hosts.c_str());
    if (passed)
        rmdir(folder);
}

// Run only as the child of the case above, in its own mount namespace.
TEST(SipSystemResolver, DISABLED_CallsNamesOfThePrivateHostsFile)
{
    const char* hosts = getenv(kHostsVariable);
    ASSERT_NE(hosts, nullptr);
    ASSERT_EQ(mount(hosts, "/etc/hosts", nullptr, MS_BIND, nullptr), 0);
    for (const char* host : {"studio.zuvo-test.invalid", "studio-alias", "localhost"}) {
        SCOPED_TRACE(host);
        EXPECT_TRUE(CallAnswered(host));
    }
}

TEST(SipSystemResolver, HostsFileNamesAreFoundAndOverlongLinesSkipped)
{
    char path[] = "/tmp/zuvo-hostsfile-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream file(path);
        file << "127.0.0.1 localhost\n"
             << "10.0.0.1 " << std::string(5000, 'x') << " hidden\n"
             << "10.0.0.2 Studio.Example alias # comment-name\n"
             << "   \n#10.0.0.3 commented\n10.0.0.4 last";
    }
    struct Case {
        const char* name;
        bool found;
    } cases[] = {
        {"localhost", true}, {"studio.example", true}, {"ALIAS", true}, {"hidden", false},
        {"comment-name", false}, {"commented", false}, {"10.0.0.2", false}, {"last", true}, {"studio", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SipNameInHostsFile(c.name, path), c.found) << c.name;
    // An overlong line that is also the last, without its newline: its tail
    // is no line of its own.
    {
        std::ofstream file(path, std::ios::trunc);
        file << "127.0.0.1 localhost\n"
             << "10.0.0.5 " << std::string(5000, 'y') << " tail";
    }
    EXPECT_TRUE(SipNameInHostsFile("localhost", path));
    EXPECT_FALSE(SipNameInHostsFile("tail", path));
    EXPECT_FALSE(SipNameInHostsFile("localhost", "/nonexistent/hosts"));
    unlink(path);
}

TEST(SipSystemResolver, OnlyNamesWithoutAnSrvLookUpAreRoutedToTheirAddress)
{
    struct Case {
        const char* destination;
        bool dnsSrv;
        const char* route;
    } cases[] = {
        {"sip:studio@localhost:5070", true, "<sip:127.0.0.1:5070;lr>"},       // a port: no SRV
        {"\"Studio\" <sip:studio@localhost:5070>", false, "<sip:127.0.0.1:5070;lr>"},
        {"sip:studio@localhost", false, "<sip:127.0.0.1:5060;lr>"},
        {"sip:studio@localhost", true, "<sip:127.0.0.1:5060;lr>"},           // in the hosts file
        {"sip:studio@studio.invalid", true, ""},                             // SRV first, as the stack does
        {"sips:studio@localhost", false, "<sips:127.0.0.1:5061;lr>"},
        {"sip:studio@127.0.0.1:5070", false, ""},                           // already an address
        {"sip:studio@[::1]:5070", false, ""},
        {"sip:studio@localhost;maddr=127.0.0.2", false, ""},
        {"sip:studio@no-such-host.invalid:5070", false, ""},                // left to the stack
        {"tel:+41311234567", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SipSystemRoute(c.destination, c.dnsSrv, false), c.route) << c.destination;
}

} // namespace
