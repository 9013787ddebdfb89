/*
 * Thin POSIX wrappers around one IPv4 UDP socket for the STUN client. UdpOpenPort creates and
 * binds the socket, UdpReceive waits with poll and then reads one datagram, UdpSend writes one
 * datagram, and UdpClose releases the socket. Each failure of socket, bind, poll, recvfrom or
 * send/sendto goes through Fail. Fail copies errno into a thread-local variable that UdpLastError
 * returns, so a caller on the same thread can read the cause after a false or -1 result. Failures
 * are also written to StunLog.
 */
#include "engine/signalling/stunudp.h"

#include "engine/signalling/stunmessage.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Kept per thread, so one thread's failure does not overwrite the code another thread is about to
// read. A success never clears it; it holds the last failure's value.
thread_local int lastError = 0;

// Copies errno at once, before StunLog or close can change it. Callers ignore the -1 it returns.
int Fail()
{
    lastError = errno;
    return -1;
}
} // namespace

int SocketAddressFamily(int32_t recordFamily)
{
    switch (recordFamily) {
    case kRecordFamilyIpv4: return AF_INET;
    case kRecordFamilyIpv6: return AF_INET6;
    default: return -1;
    }
}

int UdpOpenPort(uint16_t port, uint32_t address)
{
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        Fail();
        StunLog("stun_udp: Could not create a UDP socket");
        return -1;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    // Both 0 and loopback bind to every interface. Any other host-order address binds only that
    // interface; for example, 0x0A000001 binds only 10.0.0.1.
    local.sin_addr.s_addr = (address != 0 && address != INADDR_LOOPBACK) ? htonl(address) : htonl(INADDR_ANY);
    if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        Fail();
        // Reads lastError rather than errno, because errno may change after Fail copied it. The
        // socket is closed only after logging.
        if (lastError == EADDRINUSE)
            StunLog("stun_udp: Port %i for receiving UDP is in use", port);
        else if (lastError == EADDRNOTAVAIL)
            StunLog("stun_udp: Cannot assign requested address");
        else
            StunLog("stun_udp: Could not bind socket (error %i)", lastError);
        close(s);
        return -1;
    }
    return s;
}

void UdpClose(int socket)
{
    if (socket >= 0)
        close(socket);
}

bool UdpReceive(int socket, uint8_t* buffer, int* size, uint32_t* sourceAddress, uint16_t* sourcePort,
                int timeoutMs)
{
    // A capacity of 1 or less is refused because one byte is always reserved for the terminating
    // zero. Size is zeroed first, so every false return leaves it at 0.
    const int capacity = *size;
    *size = 0;
    if (socket < 0 || capacity <= 1)
        return false;
    pollfd ready{socket, POLLIN, 0};
    // Returns 0 when the time-out passes with no datagram. A negative timeoutMs makes poll wait
    // with no limit.
    const int n = poll(&ready, 1, timeoutMs);
    if (n < 0) {
        Fail();
        StunLog("stun_udp: Error %i in poll", lastError);
        return false;
    }
    if (n == 0) {
        StunLog("stun_udp: Connection timeout with stun server!");
        return false;
    }
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    // One byte more than may be kept, so an oversized datagram shows itself.
    const ssize_t got = recvfrom(socket, buffer, size_t(capacity), MSG_DONTWAIT | MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (got < 0) {
        Fail();
        StunLog("stun_udp: recvfrom failed (error %i)", lastError);
        return false;
    }
    // With MSG_TRUNC, recvfrom reports the datagram's real length even when the datagram was cut.
    // This test therefore catches a datagram that filled the buffer exactly as well as one that
    // was truncated. For example, with capacity 512 only datagrams of up to 511 bytes pass.
    if (got >= capacity) {
        StunLog("stun_udp: Received a message that was too large");
        return false;
    }
    // got is below capacity here, so the zero is written inside the buffer.
    buffer[got] = 0;
    *size = int(got);
    *sourceAddress = ntohl(from.sin_addr.s_addr);
    *sourcePort = ntohs(from.sin_port);
    return true;
}

bool UdpSend(int socket, const uint8_t* data, int length, uint32_t address, uint16_t port)
{
    if (socket < 0 || length < 0)
        return false;
    ssize_t sent;
    // Port 0 sends on a socket that is already connected, and the address is ignored.
    if (port == 0) {
        sent = send(socket, data, size_t(length), 0);
    } else {
        if (address == 0) {
            StunLog("stun_udp: refused to send to address 0");
            return false;
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(address);
        sent = sendto(socket, data, size_t(length), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    if (sent < 0) {
        Fail();
        StunLog("stun_udp: send failed (error %i)", lastError);
        return false;
    }
    // A short write counts as failure. lastError is not updated in that case.
    if (sent != length) {
        StunLog("stun_udp: only %i out of %i bytes sent", int(sent), length);
        return false;
    }
    return true;
}

int UdpLastError() { return lastError; }
