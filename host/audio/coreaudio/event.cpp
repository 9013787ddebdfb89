#include "host/audio/coreaudio/event.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace coreaudio {

namespace {
// Room for a device's descriptors beside the event and the stop event; ALSA
// PCMs use one or two.
constexpr int kMaxDeviceDescriptors = 8;

void drain(int fd)
{
    uint64_t value;
    while (read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
    }
}
} // namespace

Event::Event() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Event::~Event()
{
    if (fd_ >= 0)
        close(fd_);
}

void Event::set()
{
    const uint64_t one = 1;
    if (fd_ >= 0) {
        ssize_t written = write(fd_, &one, sizeof one);
        (void)written; // a full counter is still set
    }
}

void Event::reset()
{
    if (fd_ >= 0)
        drain(fd_);
}

bool Event::isSet() const
{
    if (fd_ < 0)
        return false;
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

Event::Wait Event::wait(int timeoutMs, Event* stop)
{
    if (fd_ < 0)
        return Wait::Failed;
    using Clock = std::chrono::steady_clock;
    const bool forever = timeoutMs < 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    // What is left of the wait, as poll takes it (-1: no deadline).
    auto remainingMs = [&]() -> int {
        if (forever)
            return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    };
    for (;;) {
        pollfd fds[2 + kMaxDeviceDescriptors];
        int n = 0;
        fds[n++] = pollfd{fd_, POLLIN, 0};
        const int stopIndex = (stop && stop->valid()) ? n : -1;
        if (stopIndex >= 0)
            fds[n++] = pollfd{stop->fd_, POLLIN, 0};
        const int deviceIndex = n;
        int deviceCount = 0;
        if (source_) {
            deviceCount = source_->fillPollDescriptors(fds + n, kMaxDeviceDescriptors);
            if (deviceCount < 0)
                return Wait::Failed;
            n += deviceCount;
        }
        const int r = poll(fds, static_cast<nfds_t>(n), remainingMs());
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return Wait::Failed;
        }
        if (stopIndex >= 0 && (fds[stopIndex].revents & POLLIN))
            return Wait::Stopped;
        if (fds[0].revents & POLLIN) {
            drain(fd_);
            return Wait::Signalled;
        }
        if (deviceCount > 0 && source_->ready(fds + deviceIndex, deviceCount))
            return Wait::Signalled;
        if (r == 0 || (!forever && Clock::now() >= deadline))
            return Wait::TimedOut;
        // A device descriptor woke without the device being ready: only the
        // event and the stop event are watched until the device can be.
        if (deviceCount > 0) {
            const int rest = remainingMs();
            const int pause = rest < 0 ? source_->retryAfterMs() : std::min(source_->retryAfterMs(), rest);
            const int q = poll(fds, static_cast<nfds_t>(deviceIndex), pause);
            if (q > 0 && stopIndex >= 0 && (fds[stopIndex].revents & POLLIN))
                return Wait::Stopped;
            if (q > 0 && (fds[0].revents & POLLIN)) {
                drain(fd_);
                return Wait::Signalled;
            }
        }
    }
}

} // namespace coreaudio
