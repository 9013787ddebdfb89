#include "host/links/socketwaitthread.h"

#include "engine/base/threadpriority.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace {
// The loop whose thread this is, if any.
thread_local const SocketWaitThread* OwnLoop = nullptr;
} // namespace

SocketWaitThread::SocketWaitThread(WatchFn watch, ReadFn read) : watch_(std::move(watch)), read_(std::move(read))
{
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

SocketWaitThread::~SocketWaitThread()
{
    Stop();
    if (wakeFd_ >= 0)
        close(wakeFd_);
}

bool SocketWaitThread::OnOwnThread() const
{
    return OwnLoop == this;
}

void SocketWaitThread::Wake()
{
    if (wakeFd_ < 0)
        return;
    const uint64_t one = 1;
    // A counter that is already set wakes the loop all the same.
    while (write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void SocketWaitThread::LetGo()
{
    std::unique_lock<std::mutex> lock(pollMutex_);
    // A poll() that starts after this sees the request and reads the watch
    // first; one under way ends with the wake-up.
    ++letGoRequests_;
    Wake();
    pollEnded_.wait(lock, [this] { return !polling_; });
}

bool SocketWaitThread::Start()
{
    if (wakeFd_ < 0)
        return false;
    if (OnOwnThread()) {
        stopping_.store(false, std::memory_order_release);
        return true;
    }
    std::lock_guard<std::mutex> joinLock(joinMutex_);
    std::lock_guard<std::mutex> lock(loopMutex_);
    stopping_.store(false, std::memory_order_release);
    if (looping_) {
        Wake(); // the running loop looks at its watch again
        return true;
    }
    // A loop that decided to end may still be finishing: join it (it takes
    // loopMutex_ no more), then start afresh.
    if (thread_.joinable())
        thread_.join();
    looping_ = true;
    running_.store(true, std::memory_order_release);
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        looping_ = false;
        running_.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

void SocketWaitThread::StopSoon()
{
    stopping_.store(true, std::memory_order_release);
    Wake();
}

void SocketWaitThread::Stop()
{
    StopSoon();
    if (OnOwnThread())
        return; // a read step cannot join its own thread; the loop ends after it
    std::lock_guard<std::mutex> joinLock(joinMutex_);
    if (thread_.joinable())
        thread_.join();
}

// What the loop polls, on its own thread alone.
struct SocketWaitThread::PollSet {
    Watch watch;
    // The wake-up eventfd first, then the watch's descriptors still polled.
    std::vector<pollfd> polled;
    // Per entry of polled: the rounds in a row it reported a hang-up or an
    // error without data.
    std::vector<int> stuckRounds;
    uint64_t letGoSeen = 0; // LetGo calls answered by reading the watch
};

bool SocketWaitThread::ReadWatch(PollSet* set)
{
    // The wake-up is taken before the stop and the watch are looked at: a
    // stop or a change after this point sets the counter again and ends the
    // coming wait at once. Between two readings of the watch the counter
    // stays set, so a change made meanwhile (during a read) ends the next
    // wait as well.
    uint64_t count = 0;
    while (read(wakeFd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
    {
        std::lock_guard<std::mutex> lock(loopMutex_);
        if (stopping_.load(std::memory_order_acquire)) {
            looping_ = false;
            return false;
        }
    }
    {
        // This reading of the watch answers every LetGo so far.
        std::lock_guard<std::mutex> lock(pollMutex_);
        set->letGoSeen = letGoRequests_;
    }
    set->watch.descriptors.clear();
    set->watch.timeoutMs = -1;
    watch_(&set->watch);
    set->polled.clear();
    set->polled.push_back(pollfd{wakeFd_, POLLIN, 0});
    for (int descriptor : set->watch.descriptors)
        set->polled.push_back(pollfd{descriptor, POLLIN, 0});
    set->stuckRounds.assign(set->polled.size(), 0);
    return true;
}

bool SocketWaitThread::EnterPoll(PollSet* set)
{
    for (pollfd& entry : set->polled)
        entry.revents = 0;
    std::lock_guard<std::mutex> lock(pollMutex_);
    if (letGoRequests_ != set->letGoSeen) {
        // The descriptors are being closed: read the watch (it waits for
        // the change to end) instead of polling them again.
        set->letGoSeen = letGoRequests_;
        return false;
    }
    polling_ = true;
    return true;
}

void SocketWaitThread::LeavePoll()
{
    {
        std::lock_guard<std::mutex> lock(pollMutex_);
        polling_ = false;
    }
    pollEnded_.notify_all();
}

bool SocketWaitThread::KeepPollable(PollSet* set, int ready)
{
    std::vector<pollfd>& polled = set->polled;
    std::vector<int>& stuckRounds = set->stuckRounds;
    bool socketReady = ready == 0; // a timeout reads as well
    size_t kept = 1;
    for (size_t i = 1; i < polled.size(); ++i) {
        const short reported = polled[i].revents;
        // A hang-up, or an error without data, is reported at once on every
        // wait while it lasts. The read step gets one round to end it
        // (reading a socket takes its pending ICMP error); if it is still
        // there the round after, or the descriptor is not open at all, the
        // loop stops polling it until the watch is read anew: otherwise
        // every wait would return at once.
        const bool stuck = (reported & POLLHUP) != 0 || (reported & (POLLERR | POLLIN)) == POLLERR;
        stuckRounds[i] = stuck ? stuckRounds[i] + 1 : 0;
        if ((reported & POLLNVAL) != 0 || stuckRounds[i] > 1)
            continue;
        socketReady = socketReady || reported != 0;
        polled[kept] = polled[i];
        stuckRounds[kept] = stuckRounds[i];
        ++kept;
    }
    polled.resize(kept);
    stuckRounds.resize(kept);
    return socketReady;
}

void SocketWaitThread::Run()
{
    OwnLoop = this;
    pthread_setname_np(pthread_self(), "zuvo-datagrams");
    // A datagram read late is a packet the receiver takes for late.
    FavourAudioThread("datagram");
    PollSet set;
    // The watch takes its owner's locks: it is read on the first round, after
    // a wake-up (a change or a stop) and after a failed wait, never because a
    // datagram came or a tick passed; those poll the same descriptors again.
    bool readWatch = true;
    for (;;) {
        if (readWatch) {
            readWatch = false;
            if (!ReadWatch(&set))
                break;
        }
        if (!EnterPoll(&set)) {
            readWatch = true;
            continue;
        }
        const int ready = poll(set.polled.data(), nfds_t(set.polled.size()), set.watch.timeoutMs);
        LeavePoll();
        if (ready < 0) {
            if (errno != EINTR)
                readWatch = true; // the next round reads the watch anew
            continue;
        }
        if (stopping_.load(std::memory_order_acquire)) {
            readWatch = true; // ends at the top
            continue;
        }
        if (set.polled[0].revents != 0)
            readWatch = true; // a change: read after this round's read step
        if (KeepPollable(&set, ready))
            read_();
    }
    OwnLoop = nullptr;
    running_.store(false, std::memory_order_release);
}
