// NAT verdicts behind a real Linux NAT: three network namespaces made by the
// test (client, router with iptables MASQUERADE, server with two addresses
// running stund), joined by veth pairs; no traffic leaves them.
#include "engine/signalling/stunclient.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t kServerIp = 0x0AC90202;    // 10.201.2.2
constexpr uint32_t kAlternateIp = 0x0AC90203; // 10.201.2.3
constexpr uint32_t kRouterIp = 0x0AC90201;    // 10.201.2.1, the NAT's public side

bool Shell(const std::string& command) { return system((command + " >/dev/null 2>&1").c_str()) == 0; }

class NatNamespaces {
public:
    NatNamespaces(const std::string& masqueradeOptions, bool forwardEverything)
    {
        name_ = "zn" + std::to_string(getpid());
        const std::string c = name_ + "c", r = name_ + "r", s = name_ + "s";
        const std::string commands[] = {
            "ip netns add " + c, "ip netns add " + r, "ip netns add " + s,
            "ip link add " + name_ + "a type veth peer name " + name_ + "b",
            "ip link set " + name_ + "a netns " + c, "ip link set " + name_ + "b netns " + r,
            "ip link add " + name_ + "d type veth peer name " + name_ + "e",
            "ip link set " + name_ + "d netns " + r, "ip link set " + name_ + "e netns " + s,
            "ip -n " + c + " addr add 10.201.1.2/24 dev " + name_ + "a", "ip -n " + c + " link set " + name_ + "a up",
            "ip -n " + c + " link set lo up", "ip -n " + c + " route add default via 10.201.1.1",
            "ip -n " + r + " addr add 10.201.1.1/24 dev " + name_ + "b",
            "ip -n " + r + " addr add 10.201.2.1/24 dev " + name_ + "d", "ip -n " + r + " link set " + name_ + "b up",
            "ip -n " + r + " link set " + name_ + "d up", "ip netns exec " + r + " sysctl -qw net.ipv4.ip_forward=1",
            "ip netns exec " + r + " iptables -t nat -A POSTROUTING -o " + name_ + "d -j MASQUERADE " +
                masqueradeOptions,
            "ip -n " + s + " addr add 10.201.2.2/24 dev " + name_ + "e",
            "ip -n " + s + " addr add 10.201.2.3/24 dev " + name_ + "e", "ip -n " + s + " link set " + name_ + "e up",
            "ip -n " + s + " link set lo up", "ip -n " + s + " route add default via 10.201.2.1",
        };
        for (const std::string& command : commands)
            if (!Shell(command))
                return;
        // Everything arriving at the public side goes on to the client, on
        // the port MASQUERADE kept: any host may answer (full cone).
        if (forwardEverything &&
            !Shell("ip netns exec " + r + " iptables -t nat -A PREROUTING -i " + name_ + "d -p udp -j DNAT --to " +
                   "10.201.1.2"))
            return;
        stund_ = fork();
        if (stund_ == 0) {
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execlp("ip", "ip", "netns", "exec", s.c_str(), "/usr/sbin/stund", "-h", "10.201.2.2", "-a", "10.201.2.3",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        ready_ = stund_ > 0;
    }
    ~NatNamespaces()
    {
        if (stund_ > 0) {
            kill(stund_, SIGTERM);
            int status;
            waitpid(stund_, &status, 0);
        }
        for (const char* suffix : {"c", "r", "s"})
            Shell("ip netns del " + name_ + suffix);
    }
    bool ready() const { return ready_; }
    // Moves the calling thread into the client namespace; false when it cannot.
    bool EnterClient() const
    {
        const int fd = open(("/run/netns/" + name_ + "c").c_str(), O_RDONLY | O_CLOEXEC);
        const bool entered = fd >= 0 && setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0)
            close(fd);
        return entered;
    }

private:
    std::string name_;
    pid_t stund_ = -1;
    bool ready_ = false;
};

class NatVerdictTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home_ = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        if (!Shell("command -v ip") || !Shell("command -v iptables") || geteuid() != 0)
            GTEST_SKIP() << "network namespaces need root, ip and iptables";
    }
    void TearDown() override
    {
        if (home_ >= 0) {
            setns(home_, CLONE_NEWNET);
            close(home_);
        }
    }
    int home_ = -1;
};

TEST_F(NatVerdictTest, LinuxMasqueradeBehindTheRouter)
{
    struct Case {
        const char* options;
        bool forwardEverything;
        NatType verdict;
    };
    // MASQUERADE keeps one mapping per local port and lets back only the
    // address and port it sent to: port-restricted cone. With fully random
    // ports every destination gets its own mapping: symmetric. Forwarding
    // all that arrives makes it a full cone.
    const Case cases[] = {{"", false, NatPortRestrictedCone},
                          {"--random-fully", false, NatSymmetric},
                          {"", true, NatFullCone}};
    for (const Case& c : cases) {
        NatNamespaces net(c.options, c.forwardEverything);
        ASSERT_TRUE(net.ready()) << c.options;
        ASSERT_TRUE(net.EnterClient()) << c.options;
        const StunAddress server{3478, kServerIp};
        StunAddress local{0, 0}, mapped, changed;
        int mappedOk = -1;
        for (int attempt = 0; attempt < 5 && mappedOk != 0; ++attempt)
            mappedOk = StunMapAddress(server, 1, &local, &mapped, &changed);
        ASSERT_EQ(mappedOk, 0) << c.options;
        EXPECT_EQ(mapped.address, kRouterIp) << c.options;
        EXPECT_EQ(changed.address, kAlternateIp) << c.options;

        bool preservePort = false, hairpin = false;
        StunAddress found{0, 0};
        EXPECT_EQ(StunDetectNatType(server, &preservePort, &hairpin, 0, &found), c.verdict) << c.options;
        EXPECT_EQ(found.address, kRouterIp) << c.options;
        ASSERT_EQ(setns(home_, CLONE_NEWNET), 0);
    }
}

} // namespace
