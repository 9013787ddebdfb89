/*
 * Finds loopback ports that were free a moment ago by binding to port 0, reading back the port the
 * kernel chose and closing the socket again, so another process may take it before the caller
 * binds it. BindLoopback is the shared step: the finders close their sockets at once, while
 * UdpPortHold keeps its socket for its own lifetime. Waiting for a peer polls every 10 ms, with a
 * TCP connect for TCP and a scan of /proc/net/udp for UDP.
 */
#include "tests/support/loopbackports.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

int BindLoopback(int type, uint16_t port, uint16_t* bound)
{
    const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // With port 0 the kernel picks the port, so getsockname is the only way to learn which one was
    // bound.
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    *bound = ntohs(address.sin_port);
    return fd;
}

namespace {

int BindUdp(uint16_t port, uint16_t* bound)
{
    return BindLoopback(SOCK_DGRAM, port, bound);
}

} // namespace

uint16_t FreeUdpPort()
{
    uint16_t port = 0;
    const int fd = BindUdp(0, &port);
    if (fd < 0)
        return 0;
    close(fd);
    return port;
}

uint16_t FreeTcpPort()
{
    uint16_t port = 0;
    const int fd = BindLoopback(SOCK_STREAM, 0, &port);
    if (fd < 0)
        return 0;
    close(fd);
    return port;
}

uint16_t FreeUdpAndTcpPort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        uint16_t port = 0;
        const int udp = BindUdp(0, &port);
        // A failed UDP bind ends the search at once instead of using another attempt.
        if (udp < 0)
            return 0;
        // Without SO_REUSEADDR the bind fails while any TCP socket, even a
        // closed connection's, holds the port.
        uint16_t bound = 0;
        // The UDP socket stays bound during this bind, so no other UDP socket can take the port
        // between the two checks.
        const int tcp = BindLoopback(SOCK_STREAM, port, &bound);
        close(udp);
        if (tcp >= 0) {
            close(tcp);
            return port;
        }
    }
    return 0;
}

uint16_t FreeTcpPortRun(int count)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        const uint16_t first = FreeTcpPort();
        // A run must fit below 65536: first 65534 with count 3 would need 65536 and is skipped,
        // while count 2 fits.
        if (first == 0 || int(first) + count > 65536)
            continue;
        bool allFree = true;
        // Each port is closed before the next is tried, so nothing holds the run once it is
        // returned.
        for (int i = 1; i < count && allFree; ++i) {
            uint16_t bound = 0;
            const int fd = BindLoopback(SOCK_STREAM, uint16_t(first + i), &bound);
            allFree = fd >= 0;
            if (fd >= 0)
                close(fd);
        }
        if (allFree)
            return first;
    }
    return 0;
}

bool WaitTcpPortListening(uint16_t port, int timeoutMs)
{
    // The attempts are counted as timeoutMs/10 + 1; time spent in connect is not counted, so the
    // real wait can be longer.
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        const bool accepted = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        if (accepted)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

uint16_t FreeRtpPort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        uint16_t port = 0;
        const int first = BindUdp(0, &port);
        if (first < 0)
            return 0;
        // Port 40001 gives even 40000 and its partner 40000 is tried; port 40000 tries 40001.
        uint16_t even = uint16_t(port & ~1u), other = 0;
        // Hold the port we got and try its pair partner.
        const int second = BindUdp(port == even ? uint16_t(even + 1) : even, &other);
        close(first);
        if (second >= 0) {
            close(second);
            // Port 1 gives even 0, and binding 0 would succeed on any port, so that case is
            // rejected.
            if (even != 0)
                return even;
        }
    }
    return 0;
}

UdpPortHold::UdpPortHold(uint16_t port)
{
    uint16_t bound = 0;
    // Port 0 binds nothing and leaves ok() false rather than holding a random port.
    fd_ = port != 0 ? BindUdp(port, &bound) : -1;
}

UdpPortHold::~UdpPortHold()
{
    if (fd_ >= 0)
        close(fd_);
}

namespace {

bool UdpPortBound(uint16_t port)
{
    char wanted[8];
    // The table lists each local port as four uppercase hex digits after a colon: 5060 becomes
    // ":13C4".
    snprintf(wanted, sizeof wanted, ":%04X", port);
    std::ifstream table("/proc/net/udp");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local;
        fields >> slot >> local;
        // Only the port is compared, so a socket bound on any address counts as bound.
        if (local.size() > 5 && local.compare(local.size() - 5, 5, wanted) == 0)
            return true;
    }
    return false;
}

} // namespace

bool WaitUdpPortBound(uint16_t port, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        if (UdpPortBound(port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace testsupport
