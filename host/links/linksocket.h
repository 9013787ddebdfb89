// One open UDP socket of a link and the peers it sends to. A plain POSIX
// socket: the datagram loop reads it, the engine's sending threads (audio
// device, encoder, GUI) write it, and the GUI thread opens and closes it, so
// it must not be a Qt socket (those belong to one thread). Sends and reads
// never block and never allocate.
//
// Owner: CLiveLib's socket sets; every change of a set or of a socket's
// destinations happens under the host's datagram lock (see linksetlock.h).
#pragma once
#include "engine/base/datagramsource.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

// A socket address as the kernel takes it, built once when a destination is
// added so the send path only copies bytes.
struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    static SocketAddress From(const QHostAddress& address, uint16_t port);
    QHostAddress Address() const;
    uint16_t Port() const;
    // As the engine takes it with a received datagram.
    DatagramSource Source() const;
    int Family() const { return storage.ss_family; }
    bool SameHost(const SocketAddress& other) const;            // address only
    bool operator==(const SocketAddress& other) const;           // address and port
    bool operator!=(const SocketAddress& other) const { return !(*this == other); }
};

struct LinkDestination {
    QHostAddress address;
    uint16_t port = 0;
    SocketAddress raw; // address:port for sendto
};

// The kernel stamps each datagram on the wall clock and the engine counts on
// the monotonic clock: the difference of the two, measured at the first
// stamp read through it and kept for the stamps after it. The datagram loop
// takes one per wake, so reading a datagram costs no clock call (the wall
// clock does not step within a wake by anything the engine would notice).
struct ArrivalClock {
    bool measured = false;
    int64_t monotonicMinusWallUs = 0;
};

class LinkSocket {
public:
    LinkSocket() = default;
    ~LinkSocket();
    LinkSocket(const LinkSocket&) = delete;
    LinkSocket& operator=(const LinkSocket&) = delete;

    // Makes a datagram socket of the address's family (IPv6 sockets carry
    // IPv6 only) and binds it to address:port (0 = any free port). With
    // shareAddress, other sockets may bind the same address and port (multicast
    // receivers). False when the socket cannot be made or the bind fails; the
    // object is closed again then.
    bool Bind(const QHostAddress& address, uint16_t port, bool shareAddress);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    int Family() const { return family_; }
    uint16_t LocalPort() const;

    // The traffic class byte of every datagram sent: IP_TOS on IPv4 sockets,
    // IPV6_TCLASS on IPv6 sockets (and IP_TOS too, for IPv4 traffic on a
    // dual-stack socket). False when the system refuses it.
    bool SetTrafficClass(int tos);
    bool SetSendBufferSize(int bytes);
    // Multicast group membership on an interface (an invalid interface lets
    // the system choose).
    bool JoinGroup(const QHostAddress& group, const QNetworkInterface& interface);
    bool LeaveGroup(const QHostAddress& group, const QNetworkInterface& interface);

    // One datagram to `to`; the byte count sent or -1 (nothing waits).
    int SendTo(const char* data, int length, const SocketAddress& to) const;
    // One pending datagram into buffer (at most capacity bytes, a longer one
    // is cut); returns its length as read (at most capacity), or -1 when none
    // is pending. arrivedUs (when given): when the kernel queued it, on the
    // monotonic clock (the engine's MonotonicUs); -1 when it did not say.
    // The stamp is carried over by clock, or by one measured for this
    // datagram alone when none is given.
    int ReceiveFrom(char* buffer, int capacity, SocketAddress* from, int64_t* arrivedUs = nullptr,
                    ArrivalClock* clock = nullptr) const;

    // Destinations; listening links start without one.
    std::vector<LinkDestination> destinations;
    void AddDestination(const QHostAddress& address, uint16_t port);
    bool HasDestination(const SocketAddress& raw) const;

private:
    int fd_ = -1;
    int family_ = AF_UNSPEC;
};
