/*
 * Keeps the table of accepted connections: adding by descriptor with a serial for arrival order,
 * forgetting, marking one that brought a whole message, counting per host, and picking which to
 * close. Every address comparison goes through Endpoint, which reduces IPv4 and IPv6 socket
 * addresses to a family, raw address bytes and a port. An IPv4-mapped IPv6 address becomes IPv4,
 * so a client reaching a dual-stack socket as ::ffff:a.b.c.d counts as the same host as one
 * arriving over IPv4.
 */
#include "engine/signalling/sipinbound.h"

#include <netinet/in.h>

#include <cstring>

namespace {

// The IP and port of a socket address, IPv4-mapped IPv6 taken as IPv4;
// false for any other family.
bool Endpoint(const sockaddr* address, int* family, unsigned char bytes[16], uint16_t* port)
{
    if (!address)
        return false;
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        *family = AF_INET;
        std::memcpy(bytes, &v4->sin_addr, 4);
        *port = v4->sin_port;
        return true;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
            *family = AF_INET;
            // The IPv4 address inside a mapped one is its last four bytes.
            std::memcpy(bytes, v6->sin6_addr.s6_addr + 12, 4);
        } else {
            *family = AF_INET6;
            std::memcpy(bytes, v6->sin6_addr.s6_addr, 16);
        }
        *port = v6->sin6_port;
        return true;
    }
    return false;
}

bool Same(const sockaddr* a, const sockaddr* b, bool withPort)
{
    int fa = 0, fb = 0;
    unsigned char ba[16] = {}, bb[16] = {};
    uint16_t pa = 0, pb = 0;
    // A null address, one of another family, or two of different families never match.
    if (!Endpoint(a, &fa, ba, &pa) || !Endpoint(b, &fb, bb, &pb) || fa != fb)
        return false;
    if (withPort && pa != pb)
        return false;
    // Only the first 4 bytes count for IPv4; ports stay in network byte order, which is enough for
    // an equality test.
    return std::memcmp(ba, bb, fa == AF_INET ? 4 : 16) == 0;
}

const sockaddr* PeerOf(const SipInboundConnection& c)
{
    return reinterpret_cast<const sockaddr*>(&c.peer);
}

} // namespace

bool SipSameHost(const sockaddr* a, const sockaddr* b)
{
    return Same(a, b, false);
}

bool SipSameEndpoint(const sockaddr* a, const sockaddr* b)
{
    return Same(a, b, true);
}

int SipInboundFromHost(const SipInboundTable& table, const sockaddr* peer)
{
    int count = 0;
    for (const SipInboundConnection& c : table.connections)
        if (!c.closing && SipSameHost(PeerOf(c), peer))
            ++count;
    return count;
}

int SipInboundToClose(const SipInboundTable& table, const sockaddr* host)
{
    int oldest = -1;
    for (size_t i = 0; i < table.connections.size(); ++i) {
        const SipInboundConnection& c = table.connections[i];
        // Closing connections and those that brought a whole message are never chosen; with a host
        // given, only its own connections compete.
        if (c.closing || c.complete || (host && !SipSameHost(PeerOf(c), host)))
            continue;
        // The lowest serial is the earliest arrival, since each add takes the next one: serials 3,
        // 7, 5 at indices 0, 1, 2 pick index 0.
        if (oldest < 0 || c.serial < table.connections[size_t(oldest)].serial)
            oldest = int(i);
    }
    return oldest;
}

void SipInboundAdd(SipInboundTable& table, int fd, const sockaddr* peer)
{
    SipInboundConnection c;
    c.fd = fd;
    c.serial = table.nextSerial++;
    if (peer) {
        // Only the address's own size is copied and the rest of peer stays zeroed; any other
        // family copies nothing, and Endpoint then refuses the record.
        const size_t n = peer->sa_family == AF_INET6 ? sizeof(sockaddr_in6)
                         : peer->sa_family == AF_INET ? sizeof(sockaddr_in)
                                                      : 0;
        std::memcpy(&c.peer, peer, n);
    }
    // A descriptor is in the table once: the one given again is a new connection.
    for (SipInboundConnection& old : table.connections)
        if (old.fd == fd) {
            // The record is replaced whole, so complete and closing reset and the serial is new.
            old = c;
            return;
        }
    table.connections.push_back(c);
}

bool SipInboundForget(SipInboundTable& table, int fd)
{
    auto& list = table.connections;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].fd == fd) {
            list.erase(list.begin() + long(i));
            return true;
        }
    return false;
}

bool SipInboundMarkComplete(SipInboundTable& table, const sockaddr* peer)
{
    // Address and port must both match, so other connections from the same host stay unmarked;
    // only the first match is marked.
    for (SipInboundConnection& c : table.connections)
        if (SipSameEndpoint(PeerOf(c), peer)) {
            c.complete = true;
            return true;
        }
    return false;
}
