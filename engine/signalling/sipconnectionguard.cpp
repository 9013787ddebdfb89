#include "engine/signalling/sipconnectionguard.h"

#include "engine/base/trace.h"

#include <dlfcn.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

// The pause after an accept that failed for want of descriptors: the stack
// tries again no more often than this while none is free.
constexpr int kAcceptPauseMs = 100;
constexpr int64_t kMinReserve = 32;

thread_local bool stackThread = false;
std::atomic<int64_t> refused{0};
std::atomic<int64_t> failed{0};

using AcceptFunction = int (*)(int, sockaddr*, socklen_t*);

// Said at the first time and at every tenfold count after it.
bool Milestone(int64_t count)
{
    int64_t mark = 1;
    while (mark * 10 <= count)
        mark *= 10;
    return count == mark;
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

// The C library's accept, taken over here for the SIP stack's threads (the
// stack calls it for its TCP and TLS listening sockets); any other thread
// gets the C library's own.
extern "C" int accept(int socket, sockaddr* address, socklen_t* length)
{
    static const AcceptFunction next = reinterpret_cast<AcceptFunction>(dlsym(RTLD_NEXT, "accept"));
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
    // no more than the reserve is left.
    const int64_t limit = DescriptorLimit();
    if (limit > 0 && int64_t(s) >= limit - SipConnectionReserve(limit)) {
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
