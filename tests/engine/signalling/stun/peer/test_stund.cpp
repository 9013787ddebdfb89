// The STUN client against Debian's stund, a classic RFC 3489 server with
// CHANGE-REQUEST support, started on 127.0.0.1 (primary) and 127.0.0.2
// (alternate) on free ports and stopped by its process id.
#include "engine/base/clock.h"
#include "engine/signalling/stunclient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// The primary address stund is told to listen on; the alternate is 127.0.0.2.
constexpr uint32_t kPrimaryIp = 0x7F000001;

// Tries to bind a UDP socket to ip:port and closes it at once, so a true result only says the port
// was free at that moment.
bool PortFree(uint32_t ip, uint16_t port)
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(ip);
    const bool free = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return free;
}

uint16_t FreePortPair()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(kPrimaryIp);
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
        close(s);
        const uint16_t p = ntohs(a.sin_port);
        if (p < 65534 && PortFree(kPrimaryIp, p) && PortFree(kPrimaryIp, p + 1) && PortFree(0x7F000002, p) &&
            PortFree(0x7F000002, p + 1))
            return p;
    }
    return 0;
}

class StundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        port_ = FreePortPair();
        ASSERT_NE(port_, 0);
        const std::string primary = std::to_string(port_), alternate = std::to_string(port_ + 1);
        // The child runs stund with the pair: -p is the primary port and -o the alternate. Exit
        // code 127 marks a failed exec.
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            freopen("/dev/null", "w", stdout);
            execl("/usr/sbin/stund", "stund", "-h", "127.0.0.1", "-a", "127.0.0.2", "-p", primary.c_str(), "-o",
                  alternate.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once it answers a mapping request.
        for (int i = 0; i < 30; ++i) {
            StunAddress local, mapped, changed;
            if (StunMapAddress(server(), 1, &local, &mapped, &changed) == 0)
                return;
            // waitpid with WNOHANG returns 0 while stund still runs, so a non-zero result means it
            // already ended, and the test fails at once instead of waiting out all 30 tries.
            int status;
            ASSERT_EQ(waitpid(pid_, &status, WNOHANG), 0) << "stund ended at start";
        }
        FAIL() << "stund did not answer";
    }
    void TearDown() override
    {
        if (pid_ > 0) {
            // Stopping and reaping stund frees its ports before the next test picks a pair.
            kill(pid_, SIGTERM);
            int status;
            waitpid(pid_, &status, 0);
        }
    }
    StunAddress server() const { return StunAddress{port_, kPrimaryIp}; }

    uint16_t port_ = 0;
    pid_t pid_ = -1;
};

TEST_F(StundTest, MapsALocalPort)
{
    StunAddress local{0, 0}, mapped, changed;
    // Local port 0 lets the call choose one and report it in local. Over loopback nothing
    // translates, so mapped must equal it.
    ASSERT_EQ(StunMapAddress(server(), 1, &local, &mapped, &changed), 0);
    EXPECT_EQ(mapped.address, kPrimaryIp);
    EXPECT_EQ(mapped.port, local.port);
    EXPECT_EQ(changed.address, 0x7F000002u);
    EXPECT_EQ(changed.port, port_ + 1);
}

TEST_F(StundTest, LoopbackHostIsOpenInternet)
{
    bool preservePort = false, hairpin = false;
    StunAddress local{0, 0};
    // Loopback has no NAT, so the same port comes back and the host reaches its own mapped
    // address.
    EXPECT_EQ(StunDetectNatType(server(), &preservePort, &hairpin, 0, &local), NatOpenInternet);
    EXPECT_TRUE(preservePort);
    EXPECT_TRUE(hairpin);
    EXPECT_EQ(local.address, kPrimaryIp);
}

} // namespace
