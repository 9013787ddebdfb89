// Loopback ports of the peer tests: ports on 127.0.0.1 that were free a
// moment ago, a port held so a peer's stray datagrams reach no one else, and
// waiting until a peer program has bound its port.
#pragma once
#include <cstdint>

namespace testsupport {

// A socket of `type` (SOCK_DGRAM, SOCK_STREAM) bound to 127.0.0.1:port
// (0 = any); the port it got in *bound. -1 when it fails; the caller closes it.
int BindLoopback(int type, uint16_t port, uint16_t* bound);
// A UDP port on 127.0.0.1 that was free a moment ago (0 when none).
uint16_t FreeUdpPort();
// A TCP port on 127.0.0.1 that was free a moment ago (0 when none).
uint16_t FreeTcpPort();
// A port on 127.0.0.1 that was free for both UDP and TCP a moment ago, with
// no TCP connection lingering on it either (a closed one in TIME_WAIT makes a
// server's bind fail); for peers that bind both, such as SIP. 0 when none.
uint16_t FreeUdpAndTcpPort();
// The first of `count` consecutive TCP ports on 127.0.0.1 that were all free a
// moment ago (a server's listening port followed by its data ports, such as
// an FTP server's passive range); 0 when none was found.
uint16_t FreeTcpPortRun(int count);
// Waits until a TCP server on 127.0.0.1:port accepts connections.
bool WaitTcpPortListening(uint16_t port, int timeoutMs);
// An even UDP port on 127.0.0.1 whose next port is free too (an RTP
// receiver such as ffmpeg binds both, RTP and RTCP); 0 when none was found.
uint16_t FreeRtpPort();
// Keeps a UDP port on 127.0.0.1 bound (and drops what arrives), so that
// datagrams a peer sends there, such as ffmpeg's RTCP reports, reach no
// one else. ok() is false when the port could not be bound.
class UdpPortHold {
public:
    explicit UdpPortHold(uint16_t port);
    ~UdpPortHold();
    UdpPortHold(const UdpPortHold&) = delete;
    UdpPortHold& operator=(const UdpPortHold&) = delete;
    bool ok() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Waits until some process has a UDP socket bound to the port.
bool WaitUdpPortBound(uint16_t port, int timeoutMs);

} // namespace testsupport
