// Where a received datagram came from, and when, as the host's datagram loop
// hands it to the engine with the datagram: the sender's address and UDP
// port, and the time the kernel queued it. The engine only compares sources;
// it never sends to one.
#pragma once
#include <cstdint>
#include <cstring>

enum DatagramFamily : uint8_t {
    DatagramFamilyNone = 0,
    DatagramFamilyIpv4 = 4,
    DatagramFamilyIpv6 = 6,
};

struct DatagramSource {
    uint8_t family = DatagramFamilyNone;
    uint16_t port = 0;        // host order
    uint8_t address[16] = {}; // network order: 4 bytes for IPv4, 16 for IPv6, the rest 0
    // When it arrived, on the receiver's clock (the engine's, MonotonicMs),
    // however long it then waited to be read; -1: not known (the time it is
    // handed over stands for it).
    int64_t arrivedMs = -1;
    // It came from the very address and port the link sends to (the peer its
    // signalling named), as the host knows it.
    bool fromPeer = false;
    // It came from the studio's host at another port: the host its SDP named,
    // or the one its signalling came from (a studio behind a NAT sends its
    // media from where its SIP comes from, RFC 4787's paired pooling).
    bool fromStudioHost = false;
    // Its host sent to the media port before the offer and answer were done:
    // a stream running before the studio knew where to send is no studio's.
    bool early = false;
};

// Address and port; when each came does not matter.
inline bool SameSource(const DatagramSource& a, const DatagramSource& b)
{
    return a.family == b.family && a.port == b.port && std::memcmp(a.address, b.address, sizeof a.address) == 0;
}
