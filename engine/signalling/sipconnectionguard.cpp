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

thread_local bool stackThread = false;
std::atomic<int64_t> refused{0};
std::atomic<int64_t> failed{0};
std::atomic<int64_t> made{0};
std::atomic<int64_t> junk{0};

// The table: connections enter as the stack accepts them and leave as it
// closes them, both on its own thread, so a descriptor in the table is
// always the connection it names.
struct GuardedConnections {
    std::mutex mutex;
    SipInboundTable table;
};
// How many the table holds: a close on a stack thread looks no further
// while it is 0.
std::atomic<int64_t> tracked{0};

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

// Ends a connection the stack holds without taking its descriptor away
// under it: both directions are shut, so the stack reads the connection's
// end at once and closes it itself.
void EndConnection(SipInboundConnection& c)
{
    c.closing = true;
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
    if (guardFull) {
        const int victim = overReserve ? -1 : SipInboundToClose(g.table, nullptr);
        if (victim < 0)
            return false;
        EndConnection(g.table.connections[size_t(victim)]);
    }
    if (peer && SipInboundFromHost(g.table, peer) >= kConnectionsPerAddress) {
        const int victim = SipInboundToClose(g.table, peer);
        if (victim < 0)
            return false;
        EndConnection(g.table.connections[size_t(victim)]);
    }
    SipInboundAdd(g.table, s, peer);
    tracked.store(int64_t(g.table.connections.size()));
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
extern "C" int __interceptor_close(int fd) __attribute__((weak));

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

// The C library's close, taken over here so that a connection the stack
// closes leaves the table at once (its descriptor may be given to anything
// next); any other thread, and a stack thread while the table is empty,
// only closes.
extern "C" int close(int fd)
{
    using CloseFunction = int (*)(int);
    static const CloseFunction next =
        __interceptor_close ? __interceptor_close : reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "close"));
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    if (stackThread && tracked.load() > 0) {
        GuardedConnections& g = Connections();
        std::lock_guard<std::mutex> lock(g.mutex);
        if (SipInboundForget(g.table, fd))
            tracked.store(int64_t(g.table.connections.size()));
    }
    return next(fd);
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
