// A reporter waiting for calls behind a NAT of the test's own: network
// namespaces for the reporter's laptop, its router (iptables MASQUERADE,
// port-preserving or with random ports, forgetting a UDP mapping after 30 s
// as many home and mobile routers do) and the provider (kamailio as the
// registrar, with digest and nathelper, and sipp as the studio calling the
// account through it), joined by veth pairs, with documentation-range
// addresses inside them only. The user agent registers, waits idle (only
// its keep-alives go out, at the default interval) and the studio calls:
// the call must ring. Each NAT kind's short and long idle is a lane of its
// own on a thread of its own, so their idle times overlap; one more lane
// without keep-alives shows what the router does to a reporter that sends
// nothing: the call never reaches it. In a last lane the keep-alives come less often than the
// router forgets: each one after a pause gets a new public port, which the
// registrar's answer shows; the user agent registers that port, and a call
// placed right after rings.
#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/base/engineparam.h"
#include "engine/signalling/rovad.h"
#include "tests/engine/signalling/sip/reporteragentsettings.h"
#include "tests/support/childprocess.h"
#include "tests/support/kamailioprovider.h"
#include "tests/support/netnamespace.h"
#include "tests/support/runprogram.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::NetworkNamespace;

const char kUser[] = "reporter";
const char kPassword[] = "reporter-secret";
constexpr int kRouterUdpTimeoutSeconds = 30;
constexpr int kRegisteredWithinMs = 30000;
constexpr int kRingsWithinMs = 15000;
constexpr int kStudioPort = 5090;
constexpr int kPollMs = 100; // as the host polls while connected

struct Lane {
    const char* name;
    const char* masquerade;       // MASQUERADE's options
    int32_t keepAlive;            // ParamSipKeepAliveSeconds
    std::vector<int> idleSeconds; // before each call
    bool rings;
    // Each call waits for a registration of a new public address instead
    // (at most the idle time).
    bool callsAfterNewMapping = false;
};

// What a lane's thread reports to the test's thread.
struct LaneRun {
    explicit LaneRun(const Lane& l, int index) : lane(l), n(index) {}
    const Lane& lane;
    int n;
    std::atomic<int> callWanted{0};  // the number of the call the studio is to place now
    std::atomic<bool> done{false};
    // Written by the lane's thread, read after it is joined.
    bool registered = false;
    std::vector<long long> ringMs;   // per call: ms from the studio's dial to the ring, -1 none
    long long newMappingMs = -1;     // callsAfterNewMapping: when it was registered, after the last
    long long registeredForMs = 0;   // from the registration to the end
    std::string failure;
    std::string Address(const char* prefix, int host) const
    {
        return std::string(prefix) + std::to_string(16 * n + host);
    }
    std::string ClientAddress() const { return Address("192.0.2.", 2); }
    std::string ProviderAddress() const { return Address("203.0.113.", 2); }
};

bool Ip(const NetworkNamespace& ns, const std::vector<std::string>& args, std::string* error)
{
    return ns.Ip(args, error);
}

bool RunCommand(const std::vector<std::string>& args, std::string* error)
{
    const testsupport::ProgramOutput out = testsupport::RunProgram(args);
    if (out.status != 0 && error) {
        for (const std::string& a : args)
            *error += a + " ";
        *error += ": " + out.err;
    }
    return out.status == 0;
}

// The lane's client and router namespaces, the router's two links and its
// NAT, and the provider's end of the router's public link.
bool BuildLane(const LaneRun& run, const NetworkNamespace& client, const NetworkNamespace& router,
               const NetworkNamespace& provider, std::string* error)
{
    const std::string n = std::to_string(run.n);
    const std::string lanLink = "lan" + n, wanLink = "wan" + n;
    const std::string routerLan = run.Address("192.0.2.", 1), routerWan = run.Address("203.0.113.", 1);
    const std::string router_ = router.Name();
    return testsupport::AddVethPair(client, "eth0", router, lanLink, error) &&
           testsupport::AddVethPair(router, wanLink, provider, "up" + n, error) &&
           Ip(client, {"addr", "add", run.ClientAddress() + "/28", "dev", "eth0"}, error) &&
           Ip(client, {"route", "add", "default", "via", routerLan}, error) &&
           Ip(router, {"addr", "add", routerLan + "/28", "dev", lanLink}, error) &&
           Ip(router, {"addr", "add", routerWan + "/28", "dev", wanLink}, error) &&
           Ip(provider, {"addr", "add", run.ProviderAddress() + "/28", "dev", "up" + n}, error) &&
           RunCommand({"ip", "netns", "exec", router_, "sysctl", "-qw", "net.ipv4.ip_forward=1"}, error) &&
           RunCommand({"ip", "netns", "exec", router_, "sh", "-c",
                std::string("iptables -t nat -A POSTROUTING -o ") + wanLink + " -j MASQUERADE " + run.lane.masquerade},
               error) &&
           // The router forgets a UDP mapping 30 s after its last packet,
           // also once traffic went both ways (the "stream" timeout).
           RunCommand({"ip", "netns", "exec", router_, "sysctl", "-qw",
                "net.netfilter.nf_conntrack_udp_timeout=" + std::to_string(kRouterUdpTimeoutSeconds),
                "net.netfilter.nf_conntrack_udp_timeout_stream=" + std::to_string(kRouterUdpTimeoutSeconds)},
               error);
}

// The lane's reporter, on its own thread inside the client namespace: it
// registers, then for each call waits idle (polled as the host polls),
// asks the studio to call, and waits for the ring.
void RunReporter(LaneRun& run, const std::string& clientNamespace)
{
    const int ns = open(("/run/netns/" + clientNamespace).c_str(), O_RDONLY | O_CLOEXEC);
    if (ns < 0 || setns(ns, CLONE_NEWNET) != 0) {
        run.failure = "cannot enter " + clientNamespace;
        if (ns >= 0)
            close(ns);
        run.done = true;
        return;
    }
    close(ns);
    EngineSettings settings;
    char ascText[kAscTextSize] = "";
    const std::string server = std::string("studio@") + run.ProviderAddress();
    const std::string bind = run.ClientAddress();
    siptest::ReporterAgentSettings(&settings, ascText, server.c_str(), kUser, kPassword, bind.c_str());
    settings.displayName = "Reporter";
    settings.userAgent = "ZUVO LIVE SE test";
    Rovad* rovad = RovadCreate(&settings);
    if (!rovad) {
        run.failure = "no user agent";
        run.done = true;
        return;
    }
    RovadSetParam(rovad, ParamSipKeepAliveSeconds, run.lane.keepAlive);
    auto poll = [&] {
        const char* peer = nullptr;
        return RovadPoll(rovad, &peer);
    };
    int64_t idleFrom = 0;
    if (RovadRegister(rovad) == 0) {
        const int64_t end = MonotonicMs() + kRegisteredWithinMs;
        while (MonotonicMs() < end && rovad->registrationState != Registered)
            if (poll() == kSipNoEvent)
                SleepMs(kPollMs);
        run.registered = rovad->registrationState == Registered;
        idleFrom = MonotonicMs();
    }
    const int64_t registeredAt = MonotonicMs();
    for (size_t call = 0; run.registered && call < run.lane.idleSeconds.size(); ++call) {
        // Idle: what comes now is the registration settling (the public
        // address registered) and the keep-alives; the idle time counts
        // from the last registration answer.
        const int64_t settled = MonotonicMs();
        bool newMapping = false;
        while (MonotonicMs() - idleFrom < run.lane.idleSeconds[call] * 1000LL && !newMapping) {
            const int32_t code = poll();
            if (code == kSipNoEvent) {
                SleepMs(kPollMs);
            } else if (SipEventTypeOf(code) == SipRegistrationSuccess ||
                       SipEventTypeOf(code) == SipRegistrationFailure) {
                // Said for the reader of a failed run: the registration's
                // course while idle.
                std::printf("%s: %lld ms registered: registration %s %d\n", run.lane.name,
                            static_cast<long long>(MonotonicMs() - registeredAt),
                            SipEventTypeOf(code) == SipRegistrationSuccess ? "answered" : "failed",
                            SipEventStatusOf(code));
                if (SipEventTypeOf(code) == SipRegistrationFailure)
                    continue;
                // The registration settles in its first seconds; later, a
                // registration comes only for a new public address.
                if (run.lane.callsAfterNewMapping && MonotonicMs() - settled > 5000) {
                    newMapping = true;
                    run.newMappingMs = MonotonicMs() - settled;
                } else if (!run.lane.callsAfterNewMapping) {
                    idleFrom = MonotonicMs();
                }
            }
        }
        if (run.lane.callsAfterNewMapping && !newMapping) {
            run.failure = "no registration of a new public address";
            break;
        }
        const int64_t dialled = MonotonicMs();
        run.callWanted = int(call + 1);
        long long rang = -1;
        while (rang < 0 && MonotonicMs() - dialled < kRingsWithinMs) {
            const int32_t code = poll();
            if (code == kSipNoEvent)
                SleepMs(10);
            else if (SipEventTypeOf(code) == SipCallInvite)
                rang = MonotonicMs() - dialled;
        }
        run.ringMs.push_back(rang);
        if (rang >= 0)
            RovadDeclineCall(rovad);
        // The decline's way out, then idle again from here.
        for (int i = 0; i < 10; ++i)
            if (poll() == kSipNoEvent)
                SleepMs(kPollMs);
        idleFrom = MonotonicMs();
    }
    run.registeredForMs = MonotonicMs() - registeredAt;
    RovadConnectOff(rovad);
    RovadDestroy(rovad);
    run.done = true;
}

TEST(SipBehindNat, AWaitingReporterIsCalledAfterLongIdleBehindEitherKindOfNat)
{
    if (geteuid() != 0 || !RunCommand({"sh", "-c", "command -v iptables && command -v sipp && command -v kamailio"}, nullptr))
        GTEST_SKIP() << "needs root, iptables, sipp and kamailio";
    // The short and the long idle of a NAT kind are lanes of their own, so
    // that they overlap too; the short one calls twice, the second call
    // after the first one's idle.
    const std::vector<Lane> lanes = {
        {"port-preserving NAT", "", 0, {40, 40}, true},
        {"port-preserving NAT, long idle", "", 0, {150}, true},
        {"randomising NAT", "--random-fully", 0, {40, 40}, true},
        {"randomising NAT, long idle", "--random-fully", 0, {150}, true},
        {"port-preserving NAT, no keep-alives", "", kSipKeepAliveOff, {40}, false},
        // Keep-alives every 45 s through a router that forgets after 30 s.
        {"randomising NAT, new mapping", "--random-fully", 45, {150}, true, true},
    };
    NetworkNamespace provider("provider");
    ASSERT_TRUE(provider.ok()) << "network namespaces need root";
    std::vector<std::unique_ptr<LaneRun>> runs;
    std::vector<std::unique_ptr<NetworkNamespace>> spaces;
    std::vector<std::unique_ptr<testsupport::KamailioProvider>> providers;
    char cwd[4096];
    const std::string here = getcwd(cwd, sizeof cwd) ? cwd : ".";
    for (size_t i = 0; i < lanes.size(); ++i) {
        runs.push_back(std::make_unique<LaneRun>(lanes[i], int(i + 1)));
        LaneRun& run = *runs.back();
        spaces.push_back(std::make_unique<NetworkNamespace>("rep" + std::to_string(run.n)));
        const NetworkNamespace& client = *spaces.back();
        spaces.push_back(std::make_unique<NetworkNamespace>("rtr" + std::to_string(run.n)));
        const NetworkNamespace& router = *spaces.back();
        std::string error;
        ASSERT_TRUE(client.ok() && router.ok());
        ASSERT_TRUE(BuildLane(run, client, router, provider, &error)) << error;
        testsupport::KamailioOptions options;
        options.user = kUser;
        options.password = kPassword;
        options.keepsLocations = true;
        options.inviteChallenge = 0;
        options.inNamespace = provider.Name();
        options.address = run.ProviderAddress();
        options.port = 5060;
        providers.push_back(std::make_unique<testsupport::KamailioProvider>(
            here + "/nat_kamailio_" + std::to_string(getpid()) + "_" + std::to_string(run.n)));
        ASSERT_TRUE(providers.back()->Start(options)) << providers.back()->Log();
    }
    std::vector<std::thread> reporters;
    for (size_t i = 0; i < runs.size(); ++i)
        reporters.emplace_back(RunReporter, std::ref(*runs[i]), spaces[2 * i]->Name());

    // The studio: one sipp call per request of a lane, through its provider.
    std::vector<std::unique_ptr<testsupport::ChildProcess>> studios;
    std::vector<int> placed(runs.size(), 0);
    auto allDone = [&] {
        for (const auto& run : runs)
            if (!run->done)
                return false;
        return true;
    };
    while (!allDone()) {
        for (size_t i = 0; i < runs.size(); ++i) {
            const int wanted = runs[i]->callWanted;
            if (wanted == placed[i])
                continue;
            placed[i] = wanted;
            const std::string address = runs[i]->ProviderAddress();
            studios.push_back(std::make_unique<testsupport::ChildProcess>());
            studios.back()->Start({"ip", "netns", "exec", provider.Name(), "sipp", "-sf",
                                   std::string(ZUVO_SIPP_SCENARIOS) + "/uac_declined.xml", "-i", address, "-p",
                                   std::to_string(kStudioPort + wanted), "-m", "1", "-nostdin", "-t", "u1", "-s",
                                   kUser, "-timeout", "20s", "-timeout_error", address + ":5060"},
                                  here + "/nat_studio_" + std::to_string(runs[i]->n) + "_" + std::to_string(wanted) +
                                      ".log");
        }
        SleepMs(50);
    }
    for (std::thread& t : reporters)
        t.join();
    for (auto& studio : studios)
        studio->Kill();

    for (const auto& run : runs) {
        SCOPED_TRACE(run->lane.name);
        EXPECT_EQ(run->failure, "");
        ASSERT_TRUE(run->registered) << providers[size_t(run->n - 1)]->Log();
        ASSERT_EQ(run->ringMs.size(), run->lane.idleSeconds.size());
        for (size_t call = 0; call < run->ringMs.size(); ++call) {
            const std::string when = run->lane.callsAfterNewMapping
                                         ? std::string("right after it")
                                         : "after " + std::to_string(run->lane.idleSeconds[call]) + " s idle";
            std::printf("%s: %s the call %s (%lld ms)\n", run->lane.name, when.c_str(),
                        run->ringMs[call] >= 0 ? "rang" : "never rang", run->ringMs[call]);
            if (run->lane.rings)
                EXPECT_GE(run->ringMs[call], 0) << "after " << run->lane.idleSeconds[call] << " s idle";
            else
                EXPECT_LT(run->ringMs[call], 0) << "the router should have forgotten the mapping";
        }
        // The keep-alives at the default interval: about every 20 s, so
        // never further apart than the 25 s below a router's 30 s, nor much
        // more often than asked.
        if (run->lane.keepAlive == 0) {
            const int keepAlives = providers[size_t(run->n - 1)]->Requests("OPTIONS", false);
            std::printf("%s: %d keep-alives in %lld s registered\n", run->lane.name, keepAlives,
                        run->registeredForMs / 1000);
            EXPECT_GE(keepAlives, int(run->registeredForMs / 25000));
            EXPECT_LE(keepAlives, int(run->registeredForMs / 15000) + 2);
        }
        if (run->lane.callsAfterNewMapping)
            std::printf("%s: the new public address was registered %lld ms after the first\n", run->lane.name,
                        run->newMappingMs);
        if (::testing::Test::HasFailure())
            providers[size_t(run->n - 1)]->Keep();
    }
}

} // namespace
