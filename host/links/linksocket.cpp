/*
 * Turns Qt host addresses into kernel socket addresses and runs a plain UDP socket on them:
 * binding, socket options, multicast membership, and sends and reads that do not block.
 * SocketAddress::From builds the kernel form once, when AddDestination stores a destination, so
 * SendTo and HasDestination only compare or copy those bytes. ReceiveFrom fills a caller's
 * SocketAddress and, when asked, converts the kernel's wall-clock arrival stamp to the monotonic
 * clock through an ArrivalClock that measures the offset once. Bind must succeed first; after
 * Close, or a failed Bind, the calls answer -1, false or 0.
 */
#include "host/links/linksocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <net/if.h>
#include <time.h>
#include <unistd.h>

namespace {

// Tries at reading the wall clock between two monotonic reads, and the
// width of that pair below which a try is taken at once.
constexpr int kClockAttempts = 4;
// A pair whose two monotonic reads lie at most this far apart ends the tries at once; otherwise
// all kClockAttempts run and the narrowest pair wins.
constexpr int64_t kClockPairUs = 20;

// A scope id may be a number ("3") or an interface name; an empty scope gives 0, and
// if_nametoindex also gives 0 for a name it does not know, so the address then carries no scope.
uint32_t ScopeIndex(const QHostAddress& address)
{
    const QString scope = address.scopeId();
    if (scope.isEmpty())
        return 0;
    bool numeric = false;
    const uint32_t index = scope.toUInt(&numeric);
    if (numeric)
        return index;
    return if_nametoindex(scope.toLatin1().constData());
}

int64_t Microseconds(const timespec& t)
{
    // Nanoseconds are truncated: 5 s and 1999 ns give 5000001 us.
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The kernel's stamp of a received message (wall-clock time) on the
// monotonic clock; -1 without one.
int64_t ArrivalUs(msghdr* message, ArrivalClock* clock)
{
    // The first control message that is a full SCM_TIMESTAMPNS gives the stamp; shorter or other
    // messages are skipped, and -1 follows when none is found.
    for (cmsghdr* c = CMSG_FIRSTHDR(message); c; c = CMSG_NXTHDR(message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS || c->cmsg_len < CMSG_LEN(sizeof(timespec)))
            continue;
        timespec stamp{};
        memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
        if (!clock->measured) {
            // The wall clock read between two monotonic reads, the tightest
            // of a few tries: a thread preempted between two plain reads
            // (a loaded machine) would shift every stamp of the wake by the
            // time it lost.
            int64_t narrowest = INT64_MAX;
            // The loop ends after kClockAttempts tries, or as soon as one pair is no wider than
            // kClockPairUs.
            for (int attempt = 0; attempt < kClockAttempts && narrowest > kClockPairUs; ++attempt) {
                timespec before{}, wall{}, after{};
                clock_gettime(CLOCK_MONOTONIC, &before);
                clock_gettime(CLOCK_REALTIME, &wall);
                clock_gettime(CLOCK_MONOTONIC, &after);
                const int64_t width = Microseconds(after) - Microseconds(before);
                if (width < narrowest) {
                    narrowest = width;
                    // The wall read is taken to sit midway between the two monotonic reads: before
                    // 1000, after 1010 and wall 500000 give width 10 and an offset of 1005 -
                    // 500000 = -498995.
                    clock->monotonicMinusWallUs = Microseconds(before) + width / 2 - Microseconds(wall);
                }
            }
            clock->measured = true;
        }
        // With that offset, a stamp of 500100 us becomes 500100 - 498995 = 1105 us on the
        // monotonic clock.
        return Microseconds(stamp) + clock->monotonicMinusWallUs;
    }
    return -1;
}

} // namespace

// Any protocol other than IPv4 or IPv6, a null address among them, leaves length 0; Bind refuses
// such an address, and Address() turns it back into a null QHostAddress.
SocketAddress SocketAddress::From(const QHostAddress& address, uint16_t port)
{
    SocketAddress result;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&result.storage);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        v4->sin_addr.s_addr = htonl(address.toIPv4Address());
        result.length = sizeof(sockaddr_in);
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&result.storage);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        memcpy(&v6->sin6_addr, bytes.c, sizeof v6->sin6_addr);
        v6->sin6_scope_id = ScopeIndex(address);
        result.length = sizeof(sockaddr_in6);
    }
    return result;
}

QHostAddress SocketAddress::Address() const
{
    if (length == 0)
        return QHostAddress();
    return QHostAddress(reinterpret_cast<const sockaddr*>(&storage));
}

uint16_t SocketAddress::Port() const
{
    if (storage.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    if (storage.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
    return 0;
}

// An unknown family leaves the source's family and address at their defaults, with port 0.
DatagramSource SocketAddress::Source() const
{
    DatagramSource source;
    source.port = Port();
    if (storage.ss_family == AF_INET) {
        source.family = DatagramFamilyIpv4;
        memcpy(source.address, &reinterpret_cast<const sockaddr_in*>(&storage)->sin_addr, sizeof(in_addr));
    } else if (storage.ss_family == AF_INET6) {
        source.family = DatagramFamilyIpv6;
        memcpy(source.address, &reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_addr, sizeof(in6_addr));
    }
    return source;
}

// Compares only the address bytes: ports and IPv6 scope ids are ignored, and an address of another
// family never matches.
bool SocketAddress::SameHost(const SocketAddress& other) const
{
    if (storage.ss_family != other.storage.ss_family)
        return false;
    if (storage.ss_family == AF_INET)
        return reinterpret_cast<const sockaddr_in*>(&storage)->sin_addr.s_addr
            == reinterpret_cast<const sockaddr_in*>(&other.storage)->sin_addr.s_addr;
    if (storage.ss_family == AF_INET6)
        return memcmp(&reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_addr,
                      &reinterpret_cast<const sockaddr_in6*>(&other.storage)->sin6_addr, sizeof(in6_addr))
            == 0;
    return false;
}

bool SocketAddress::operator==(const SocketAddress& other) const
{
    return SameHost(other) && Port() == other.Port();
}

LinkSocket::~LinkSocket()
{
    Close();
}

// Any socket held before is closed first, so a failed Bind leaves the object closed. The option
// calls' results are not checked; only socket() and bind() decide the result.
bool LinkSocket::Bind(const QHostAddress& address, uint16_t port, bool shareAddress)
{
    Close();
    const SocketAddress local = SocketAddress::From(address, port);
    if (local.length == 0)
        return false;
    const int family = local.Family();
    fd_ = socket(family, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd_ < 0)
        return false;
    family_ = family;
    const int on = 1;
    // The IPv6 socket takes no IPv4 traffic, so SendTo, which refuses a destination of another
    // family, and the traffic class code see one family per socket.
    if (family == AF_INET6)
        setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    if (shareAddress) {
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    }
    // Each datagram carries the time it came: the engine tells a silent
    // sender from a loop that was held up by it.
    setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&local.storage), local.length) != 0) {
        Close();
        return false;
    }
    return true;
}

void LinkSocket::Close()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    family_ = AF_UNSPEC;
}

// After a bind to port 0 this tells the port the kernel chose; 0 when the socket is closed or
// getsockname fails.
uint16_t LinkSocket::LocalPort() const
{
    SocketAddress local;
    local.length = sizeof local.storage;
    if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&local.storage), &local.length) != 0)
        return 0;
    return local.Port();
}

bool LinkSocket::SetTrafficClass(int tos)
{
    if (fd_ < 0)
        return false;
    if (family_ == AF_INET)
        return setsockopt(fd_, IPPROTO_IP, IP_TOS, &tos, sizeof tos) == 0;
    // Every socket that reaches this line is IPv6. IP_TOS is set as well only when the socket
    // reports that it also carries IPv4; the result is then true only when both calls succeed.
    const bool v6 = setsockopt(fd_, IPPROTO_IPV6, IPV6_TCLASS, &tos, sizeof tos) == 0;
    int v6only = 1;
    socklen_t size = sizeof v6only;
    if (getsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, &size) == 0 && !v6only)
        return setsockopt(fd_, IPPROTO_IP, IP_TOS, &tos, sizeof tos) == 0 && v6;
    return v6;
}

bool LinkSocket::SetSendBufferSize(int bytes)
{
    return fd_ >= 0 && setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0;
}

namespace {

// The socket's family must match the group's, or nothing changes and false follows. Interface
// index 0 lets the system choose.
bool ChangeMembership(int fd, int family, const QHostAddress& group, const QNetworkInterface& interface, bool join)
{
    const int index = interface.isValid() ? interface.index() : 0;
    if (family == AF_INET && group.protocol() == QAbstractSocket::IPv4Protocol) {
        ip_mreqn request{};
        request.imr_multiaddr.s_addr = htonl(group.toIPv4Address());
        request.imr_ifindex = index;
        return setsockopt(fd, IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &request, sizeof request) == 0;
    }
    if (family == AF_INET6 && group.protocol() == QAbstractSocket::IPv6Protocol) {
        ipv6_mreq request{};
        const Q_IPV6ADDR bytes = group.toIPv6Address();
        memcpy(&request.ipv6mr_multiaddr, bytes.c, sizeof request.ipv6mr_multiaddr);
        request.ipv6mr_interface = unsigned(index);
        return setsockopt(fd, IPPROTO_IPV6, join ? IPV6_JOIN_GROUP : IPV6_LEAVE_GROUP, &request, sizeof request) == 0;
    }
    return false;
}

} // namespace

bool LinkSocket::JoinGroup(const QHostAddress& group, const QNetworkInterface& interface)
{
    return fd_ >= 0 && ChangeMembership(fd_, family_, group, interface, true);
}

bool LinkSocket::LeaveGroup(const QHostAddress& group, const QNetworkInterface& interface)
{
    return fd_ >= 0 && ChangeMembership(fd_, family_, group, interface, false);
}

// MSG_DONTWAIT makes a full send buffer give -1 instead of a wait; MSG_NOSIGNAL keeps a failed
// send from raising a signal.
int LinkSocket::SendTo(const char* data, int length, const SocketAddress& to) const
{
    if (fd_ < 0 || length < 0 || to.Family() != family_)
        return -1;
    const ssize_t sent = sendto(fd_, data, size_t(length), MSG_DONTWAIT | MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&to.storage), to.length);
    return sent < 0 ? -1 : int(sent);
}

// `from` is written on every call and must point at a SocketAddress; its length is set only when a
// datagram is read.
int LinkSocket::ReceiveFrom(char* buffer, int capacity, SocketAddress* from, int64_t* arrivedUs,
                            ArrivalClock* clock) const
{
    if (arrivedUs)
        *arrivedUs = -1;
    if (fd_ < 0 || capacity <= 0)
        return -1;
    for (;;) {
        iovec part{buffer, size_t(capacity)};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        msghdr message{};
        message.msg_name = &from->storage;
        message.msg_namelen = sizeof from->storage;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t received = recvmsg(fd_, &message, MSG_DONTWAIT);
        if (received >= 0) {
            from->length = message.msg_namelen;
            if (arrivedUs) {
                // Without a caller's clock, a fresh one measures the offset for this one datagram,
                // which costs the clock reads each time.
                ArrivalClock own;
                *arrivedUs = ArrivalUs(&message, clock ? clock : &own);
            }
            return int(received); // a longer datagram is cut to capacity by the kernel
        }
        // An interrupted call is tried again; EAGAIN and any other error end the call with -1,
        // meaning nothing is pending.
        if (errno == EINTR)
            continue;
        // An ICMP error reported on the socket (port unreachable from an
        // earlier send) is consumed here; try the next datagram.
        if (errno == ECONNREFUSED || errno == EHOSTUNREACH || errno == ENETUNREACH)
            continue;
        return -1;
    }
}

// Duplicates are not checked: adding the same address and port twice gives two entries, and the
// send path walks both.
void LinkSocket::AddDestination(const QHostAddress& address, uint16_t port)
{
    destinations.push_back(LinkDestination{address, port, SocketAddress::From(address, port)});
}

// A linear search that compares address and port through SocketAddress::operator==, so the same
// host on another port does not match.
bool LinkSocket::HasDestination(const SocketAddress& raw) const
{
    for (const LinkDestination& destination : destinations)
        if (destination.raw == raw)
            return true;
    return false;
}
