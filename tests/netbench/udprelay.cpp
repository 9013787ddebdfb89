/*
 * Forwards datagrams between a sender and a target on loopback, deciding each one's loss, delay,
 * duplication and hold-back with a seeded ImpairmentPlan. UdpRelayStart opens two sockets and
 * starts UdpRelay::Run on its own thread. Run polls both sockets, and Receive asks the plan for
 * each datagram's fate and queues its copies with due times. SendDue sends every queued item whose
 * time has come, to the target or back to the last sender. Counters are shared with
 * UdpRelayStatistics under statsMutex, and UdpRelayStop joins the thread after delivering what is
 * still queued, then frees the relay.
 */
#include "netbench/udprelay.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <queue>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace netbench {

ImpairmentPlan::ImpairmentPlan(const ImpairmentConfig& config) : config_(config), random_(config.seed) {}

double ImpairmentPlan::Uniform()
{
    // Keeps the top 53 bits of the 64-bit draw and scales them into [0, 1), so the same seed gives
    // the same sequence on every platform.
    return double(random_() >> 11) * (1.0 / 9007199254740992.0);
}

int32_t ImpairmentPlan::DelayUs()
{
    double ms = config_.delayMs;
    const double jitter = config_.jitterMs;
    if (jitter > 0) {
        switch (config_.shape) {
        case DelayShape::Uniform:
            ms += (Uniform() * 2.0 - 1.0) * jitter;
            break;
        case DelayShape::Normal: {
            // Box-Muller, so the numbers depend only on the generator.
            const double u1 = 1.0 - Uniform();
            const double u2 = Uniform();
            ms += jitter * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
            break;
        }
        case DelayShape::Pareto: {
            const double u = 1.0 - Uniform();
            // With u in (0, 1] the added delay is never negative. For example, u = 0.5 adds about
            // 0.32 * jitter, while u near 0 produces the rare long delays.
            ms += jitter * (std::pow(u, -1.0 / 2.5) - 1.0);
            break;
        }
        }
    }
    // Clamps to 0..10 s: a negative draw cannot send a datagram early, and the plan never exceeds
    // the 10 s cap.
    if (ms < 0)
        ms = 0;
    if (ms > 10000)
        ms = 10000;
    return int32_t(ms * 1000.0);
}

PacketFate ImpairmentPlan::Next()
{
    // Every decision draws the same numbers whatever the outcome, so one
    // datagram's fate never shifts the next one's.
    const double transition = Uniform();
    const double lossDraw = Uniform();
    const double duplicateDraw = Uniform();
    const double reorderDraw = Uniform();
    const int32_t delay0 = DelayUs();
    const int32_t delay1 = DelayUs();

    // Both transitions test the same draw. With enter 0.01 and exit 0.3, a good link turns bad
    // when the draw is below 0.01, and a bad one recovers when it is below 0.3.
    if (config_.burstEnter > 0) {
        if (!bad_ && transition < config_.burstEnter)
            bad_ = true;
        else if (bad_ && transition < config_.burstExit)
            bad_ = false;
    }
    PacketFate fate;
    const double lossRate = bad_ ? config_.burstLoss : config_.lossRate;
    if (lossDraw < lossRate) {
        fate.lost = true;
        return fate;
    }
    fate.copies = duplicateDraw < config_.duplicateRate ? 2 : 1;
    fate.heldBack = reorderDraw < config_.reorderRate;
    // The extra hold-back applies to both copies, so a duplicated datagram that is held back is
    // delayed as a pair.
    const int32_t extra = fate.heldBack ? config_.reorderExtraMs * 1000 : 0;
    fate.delayUs[0] = delay0 + extra;
    fate.delayUs[1] = delay1 + extra;
    return fate;
}

namespace {

using Clock = std::chrono::steady_clock;

struct Scheduled {
    Clock::time_point due;
    uint64_t order; // keeps equal due times in arrival order
    bool toTarget;
    std::vector<uint8_t> bytes;
    bool operator>(const Scheduled& other) const
    {
        // The queue uses std::greater, so the earliest due time is at the top. Equal due times
        // fall back to order, which gives a deterministic first-in, first-out tie-break.
        return due != other.due ? due > other.due : order > other.order;
    }
};

int OpenUdp(uint16_t port)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // Above the system's cap when we may (root): a relay starved of CPU on a
    // loaded machine must not drop what its plan keeps.
    int size = 4 << 20;
    // SO_RCVBUFFORCE needs privilege, and when it fails the plain request is made instead. Failure
    // of both is ignored.
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

class UdpRelay {
public:
    ImpairmentPlan forwardPlan;
    ImpairmentPlan returnPlan;
    bool impairReturn = false;
    // In the 0 to 127 range, this rewrites the payload type of forwarded RTP datagrams; -1 leaves
    // them unchanged.
    int32_t setPayloadType = -1;
    int listenFd = -1;  // the sender talks to this one
    int targetFd = -1;  // this one talks to the target
    sockaddr_in target{};
    // Replies from the target go to this address, and it changes whenever a new sender writes to
    // the relay.
    sockaddr_in lastSender{};
    bool haveSender = false;
    uint16_t port = 0;
    std::atomic<bool> running{true};
    std::thread thread;
    mutable std::mutex statsMutex;
    RelayStats stats;
    // The queue and order are touched only by the relay thread, so they take no lock.
    std::priority_queue<Scheduled, std::vector<Scheduled>, std::greater<Scheduled>> queue;
    uint64_t order = 0;

    UdpRelay(const ImpairmentConfig& config, bool impairBack)
        : forwardPlan(config), returnPlan([&] {
              ImpairmentConfig back = config;
              back.seed = config.seed ^ 0x9E3779B97F4A7C15ull;
              return back;
          }()),
          impairReturn(impairBack), setPayloadType(config.setPayloadType)
    {
    }

    void Schedule(bool toTarget, const uint8_t* data, size_t length, const PacketFate& fate, Clock::time_point now)
    {
        // Each copy gets its own delay, so the two copies of a duplicate can arrive in either
        // order.
        for (int copy = 0; copy < fate.copies; ++copy) {
            Scheduled item{now + std::chrono::microseconds(fate.delayUs[copy]), order++, toTarget,
                           std::vector<uint8_t>(data, data + length)};
            queue.push(std::move(item));
        }
    }

    void Receive(int fd, bool fromSender)
    {
        uint8_t buffer[65536];
        for (;;) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            ssize_t n = recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                                 &fromLength);
            if (n < 0)
                return;
            const Clock::time_point now = Clock::now();
            // The lock is held per datagram, covering both the plan draw and the counters that
            // UdpRelayStatistics copies.
            std::lock_guard<std::mutex> lock(statsMutex);
            if (fromSender) {
                lastSender = from;
                haveSender = true;
                stats.received++;
                PacketFate fate = forwardPlan.Next();
                if (fate.lost) {
                    stats.lost++;
                    continue;
                }
                stats.duplicated += fate.copies > 1 ? 1 : 0;
                stats.heldBack += fate.heldBack ? 1 : 0;
                // Rewrites only datagrams of at least 12 bytes whose top two bits give version 2.
                // The marker bit is kept, and only the low seven bits change.
                if (setPayloadType >= 0 && n >= 12 && (buffer[0] & 0xC0) == 0x80)
                    buffer[1] = uint8_t((buffer[1] & 0x80) | setPayloadType);
                Schedule(true, buffer, size_t(n), fate, now);
            } else {
                // Until a sender has spoken there is no address to return to, so target datagrams
                // are dropped without being counted.
                if (!haveSender)
                    continue;
                // An unimpaired reply goes out as one copy with zero delay, so the next SendDue
                // sends it.
                PacketFate fate;
                fate.copies = 1;
                if (impairReturn) {
                    fate = returnPlan.Next();
                    if (fate.lost)
                        continue;
                }
                Schedule(false, buffer, size_t(n), fate, now);
            }
        }
    }

    void SendDue(bool all)
    {
        const Clock::time_point now = Clock::now();
        // The item is sent before pop, while the reference into the queue is still valid.
        while (!queue.empty() && (all || queue.top().due <= now)) {
            const Scheduled& item = queue.top();
            if (item.toTarget) {
                sendto(targetFd, item.bytes.data(), item.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                       sizeof target);
                std::lock_guard<std::mutex> lock(statsMutex);
                stats.forwarded++;
            } else {
                sendto(listenFd, item.bytes.data(), item.bytes.size(), 0,
                       reinterpret_cast<const sockaddr*>(&lastSender), sizeof lastSender);
                std::lock_guard<std::mutex> lock(statsMutex);
                stats.returned++;
            }
            queue.pop();
        }
    }

    void Run()
    {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {targetFd, POLLIN, 0}};
        while (running.load()) {
            int timeoutMs = 2;
            if (!queue.empty()) {
                auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(queue.top().due - Clock::now());
                // Sleeps until the next due time but no longer than 2 ms. A due time already past
                // gives 0 ms, so late items are not held back further.
                timeoutMs = int(std::max<int64_t>(0, std::min<int64_t>(2, wait.count())));
            }
            poll(fds, 2, timeoutMs);
            Receive(listenFd, true);
            Receive(targetFd, false);
            SendDue(false);
        }
        // Let what is still on its way arrive.
        while (!queue.empty()) {
            std::this_thread::sleep_until(queue.top().due);
            SendDue(false);
        }
    }
};

UdpRelay* UdpRelayStart(const ImpairmentConfig& config, uint16_t listenPort, const char* targetHost,
                        uint16_t targetPort, bool impairReturn)
{
    auto* relay = new UdpRelay(config, impairReturn);
    relay->listenFd = OpenUdp(listenPort);
    // Port 0 gives the target socket an ephemeral port, and the target's replies to it come back
    // through Receive.
    relay->targetFd = OpenUdp(0);
    relay->target.sin_family = AF_INET;
    relay->target.sin_port = htons(targetPort);
    // inet_pton accepts only a numeric IPv4 address, so a host name makes the start fail and frees
    // both sockets.
    if (relay->listenFd < 0 || relay->targetFd < 0 ||
        inet_pton(AF_INET, targetHost, &relay->target.sin_addr) != 1) {
        if (relay->listenFd >= 0)
            close(relay->listenFd);
        if (relay->targetFd >= 0)
            close(relay->targetFd);
        delete relay;
        return nullptr;
    }
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    getsockname(relay->listenFd, reinterpret_cast<sockaddr*>(&bound), &length);
    relay->port = ntohs(bound.sin_port);
    // The listening port is read back first, so UdpRelayPort reports the kernel's choice when
    // listenPort was 0.
    relay->thread = std::thread([relay] { relay->Run(); });
    return relay;
}

uint16_t UdpRelayPort(const UdpRelay* relay)
{
    return relay->port;
}

RelayStats UdpRelayStatistics(const UdpRelay* relay)
{
    std::lock_guard<std::mutex> lock(relay->statsMutex);
    return relay->stats;
}

void UdpRelayStop(UdpRelay* relay)
{
    if (!relay)
        return;
    relay->running.store(false);
    // The join waits for Run to deliver everything still queued, and only then are the sockets
    // closed and the relay deleted.
    relay->thread.join();
    close(relay->listenFd);
    close(relay->targetFd);
    delete relay;
}

} // namespace netbench
