#include "engine/signalling/sipconnectionguard.h"

#include "engine/base/clock.h"
#include "engine/base/trace.h"
#include "engine/signalling/sipinbound.h"

#include <sofia-sip/msg.h>
#include <sofia-sip/msg_addr.h>
#include <sofia-sip/tport.h>

#include <dlfcn.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace {

// The pause after an accept that failed for want of descriptors: the stack
// tries again no more often than this while none is free.
constexpr int kAcceptPauseMs = 100;
constexpr int64_t kMinReserve = 32;
// Inbound connections one address may hold at once: a studio calls over
// one, a provider's proxy opens a few; more from one address only take
// descriptors from everyone else.
constexpr int kConnectionsPerAddress = 16;
// How often the table is read against the descriptors, to drop the
// connections the stack has closed since.
constexpr int64_t kSweepMs = 100;

thread_local bool stackThread = false;
std::atomic<int64_t> refused{0};
std::atomic<int64_t> failed{0};
std::atomic<int64_t> made{0};
std::atomic<int64_t> junk{0};

struct GuardedConnections {
    std::mutex mutex;
    SipInboundTable table;
    int64_t sweptMs = 0;
};

GuardedConnections& Connections()
{
    static auto* connections = new GuardedConnections();  // outlives every stack thread
    return *connections;
}

using AcceptFunction = int (*)(int, sockaddr*, socklen_t*);

// Said at the first time and at every tenfold count after it.
bool Milestone(int64_t count)
{
    int64_t mark = 1;
    while (mark * 10 <= count)
        mark *= 10;
    return count == mark;
}

// The socket's own number; 0 when the descriptor is not open.
uint64_t InodeOf(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
        return 0;
    return uint64_t(st.st_ino);
}

// Drops what the stack has closed since (its descriptor gone, or given to
// another file).
void Sweep(SipInboundTable& table)
{
    auto& list = table.connections;
    for (size_t i = list.size(); i-- > 0;)
        if (InodeOf(list[i].fd) != list[i].inode)
            list.erase(list.begin() + long(i));
}

// Ends a connection the stack holds without taking its descriptor away
// under it: both directions are shut, so the stack reads the connection's
// end at once and closes it itself.
void EndConnection(SipInboundConnection& c)
{
    c.closing = true;
    if (InodeOf(c.fd) == c.inode)
        shutdown(c.fd, SHUT_RDWR);
    const int64_t count = ++made;
    if (Milestone(count))
        TraceLog(1, "SIP port: a connection that brought no message made room for a new one (%lld so far)",
                 static_cast<long long>(count));
}

// Whether the connection just accepted on s from peer is kept. The oldest
// connection that never brought a whole message makes room for it when
// the guard is full or its address holds its cap; when there is none to
// close, the newcomer is refused.
bool Admit(int s, const sockaddr* peer, bool guardFull, bool overReserve)
{
    GuardedConnections& g = Connections();
    std::lock_guard<std::mutex> lock(g.mutex);
    const int64_t now = MonotonicMs();
    if (now - g.sweptMs >= kSweepMs || guardFull) {
        Sweep(g.table);
        g.sweptMs = now;
    }
    if (guardFull) {
        const int victim = overReserve ? -1 : SipInboundToClose(g.table, nullptr);
        if (victim < 0)
            return false;
        EndConnection(g.table.connections[size_t(victim)]);
    }
    if (peer && SipInboundFromHost(g.table, peer) >= kConnectionsPerAddress) {
        Sweep(g.table);
        if (SipInboundFromHost(g.table, peer) >= kConnectionsPerAddress) {
            const int victim = SipInboundToClose(g.table, peer);
            if (victim < 0)
                return false;
            EndConnection(g.table.connections[size_t(victim)]);
        }
    }
    SipInboundAdd(g.table, s, InodeOf(s), peer);
    return true;
}

int64_t DescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return int64_t(limit.rlim_cur);
}

} // namespace

void SipConnectionGuardMarkStackThread()
{
    stackThread = true;
}

int64_t SipConnectionReserve(int64_t limit)
{
    const int64_t quarter = limit / 4;
    return quarter > kMinReserve ? quarter : kMinReserve;
}

int64_t SipConnectionsRefused()
{
    return refused.load();
}

int64_t SipAcceptsFailed()
{
    return failed.load();
}

int64_t SipConnectionsMadeRoom()
{
    return made.load();
}

int64_t SipConnectionsOfJunk()
{
    return junk.load();
}

// The C library's accept, taken over here for the SIP stack's threads (the
// stack calls it for its TCP and TLS listening sockets); any other thread
// gets the C library's own.
// Under a sanitizer its own accept stands between the program and the C
// library's (it records every descriptor made, which the thread sanitizer
// needs to follow the descriptors the stack closes): it is called when it
// is there.
extern "C" int __interceptor_accept(int socket, sockaddr* address, socklen_t* length) __attribute__((weak));

extern "C" int accept(int socket, sockaddr* address, socklen_t* length)
{
    static const AcceptFunction next = __interceptor_accept
                                           ? __interceptor_accept
                                           : reinterpret_cast<AcceptFunction>(dlsym(RTLD_NEXT, "accept"));
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    const int s = next(socket, address, length);
    if (!stackThread)
        return s;
    if (s < 0) {
        if (errno == EMFILE || errno == ENFILE) {
            const int saved = errno;
            const int64_t count = ++failed;
            if (Milestone(count))
                TraceLog(1, "SIP port: no descriptor left for a new connection; it waits (%lld so far)",
                         static_cast<long long>(count));
            poll(nullptr, 0, kAcceptPauseMs);
            errno = saved;
        }
        return s;
    }
    // The lowest free descriptor is the one given: a number this high means
    // no more than the reserve is left. Half the reserve is never given to
    // a newcomer, even one another connection makes room for (that one
    // ends only once the stack reads its end).
    const int64_t limit = DescriptorLimit();
    const int64_t reserve = limit > 0 ? SipConnectionReserve(limit) : 0;
    const bool guardFull = limit > 0 && int64_t(s) >= limit - reserve;
    const bool overReserve = limit > 0 && int64_t(s) >= limit - reserve / 2;
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof(peer);
    const bool known = getpeername(s, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0;
    if (!Admit(s, known ? reinterpret_cast<sockaddr*>(&peer) : nullptr, guardFull, overReserve)) {
        close(s);
        const int64_t count = ++refused;
        if (Milestone(count))
            TraceLog(1, "SIP port: too many connections hold descriptors; a new one is closed (%lld so far)",
                     static_cast<long long>(count));
        errno = EAGAIN;
        return -1;
    }
    return s;
}

// The stack's parser, taken over to learn which connections have brought
// a whole message (those are never closed to make room).
extern "C" int msg_extract(msg_t* msg)
{
    using ExtractFunction = int (*)(msg_t*);
    static const ExtractFunction next = reinterpret_cast<ExtractFunction>(dlsym(RTLD_NEXT, "msg_extract"));
    if (!next)
        return -1;
    const int n = next(msg);
    if (n > 0 && stackThread && msg) {
        const su_addrinfo_t* source = msg_addrinfo(msg);
        if (source && source->ai_addr) {
            GuardedConnections& g = Connections();
            std::lock_guard<std::mutex> lock(g.mutex);
            SipInboundMarkComplete(g.table, source->ai_addr);
        }
    }
    return n;
}

// The stack stops reading a connection that brought what it cannot parse
// (binary junk, a message too large) and keeps it until its idle time
// runs out: it would never read the peer's end either, and each such
// connection would sit in CLOSE-WAIT holding a descriptor for half an hour.
// Such a connection is ended instead; the stack reads its end and closes it.
extern "C" int tport_stall(tport_t* self)
{
    using StallFunction = int (*)(tport_t*);
    static const StallFunction next = reinterpret_cast<StallFunction>(dlsym(RTLD_NEXT, "tport_stall"));
    if (!self || !tport_is_secondary(self) || !tport_is_stream(self))
        return next ? next(self) : -1;
    const su_addrinfo_t* address = tport_get_address(self);
    if (!address || !address->ai_addr)
        return next ? next(self) : -1;
    {
        GuardedConnections& g = Connections();
        std::lock_guard<std::mutex> lock(g.mutex);
        for (SipInboundConnection& c : g.table.connections)
            if (!c.closing && SipSameEndpoint(reinterpret_cast<const sockaddr*>(&c.peer), address->ai_addr)) {
                c.closing = true;
                if (InodeOf(c.fd) == c.inode)
                    shutdown(c.fd, SHUT_RDWR);
                const int64_t count = ++junk;
                if (Milestone(count))
                    TraceLog(1, "SIP port: a connection brought what is not SIP and is closed (%lld so far)",
                             static_cast<long long>(count));
                // Not stalled: the stack goes on reading and so reads the end.
                return 0;
            }
    }
    return next ? next(self) : -1;
}
