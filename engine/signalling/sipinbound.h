// The connections others opened towards the SIP port over TCP or TLS, as
// the connection guard (sipconnectionguard.h) keeps them: by descriptor,
// with the address they came from, their order of arrival, and whether a
// whole message has come over one yet.
//
// Which one makes room for a newcomer: anyone who knows the port may open
// connections and hold them idle, so a full guard (or an address at its
// cap) closes the oldest connection that never brought a whole message,
// rather than turning the newcomer away. A connection that brought one may
// carry a call's dialog (the studio's INVITE came over it) and is kept; the
// port's own connections (to its registrar) never pass through accept and
// are not in the table at all.
//
// A plain record without locks: the guard holds it under its mutex.
#pragma once
#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>
#include <vector>

struct SipInboundConnection {
    int fd = -1;
    sockaddr_storage peer = {};  // where it came from (address and port)
    uint64_t serial = 0;         // order of arrival
    bool complete = false;       // a whole message came over it
    bool closing = false;        // told to end; the stack closes it when it reads its end
};

struct SipInboundTable {
    std::vector<SipInboundConnection> connections;
    uint64_t nextSerial = 0;
};

// Whether two socket addresses name the same IP (IPv4-mapped IPv6 taken as
// IPv4); the ports are not compared.
bool SipSameHost(const sockaddr* a, const sockaddr* b);
// Whether they name the same IP and port.
bool SipSameEndpoint(const sockaddr* a, const sockaddr* b);

// Connections from the peer's host that are not closing.
int SipInboundFromHost(const SipInboundTable& table, const sockaddr* peer);
// The index of the connection to close to make room: the oldest that is
// not closing and never brought a whole message, among those from `host`
// (any host when null); -1 when there is none.
int SipInboundToClose(const SipInboundTable& table, const sockaddr* host);
void SipInboundAdd(SipInboundTable& table, int fd, const sockaddr* peer);
// Drops the connection on this descriptor (the stack closed it); false
// when there is none.
bool SipInboundForget(SipInboundTable& table, int fd);
// Marks the connection from this address and port as having brought a
// whole message; false when there is none.
bool SipInboundMarkComplete(SipInboundTable& table, const sockaddr* peer);
