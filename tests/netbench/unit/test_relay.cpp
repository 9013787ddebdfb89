// The impairment relay: seeded decisions, the rates and shapes it produces,
// and the relay on loopback sockets.
#include "netbench/udprelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cmath>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace netbench;

namespace {

// Draws `count` fates in order from a fresh plan built from `config`. Two calls with an equal
// config, seed included, each start the plan from its beginning.
std::vector<PacketFate> Fates(const ImpairmentConfig& config, int count)
{
    ImpairmentPlan plan(config);
    std::vector<PacketFate> fates;
    for (int i = 0; i < count; ++i)
        fates.push_back(plan.Next());
    return fates;
}

// Compares lost, copies, the first delay and heldBack at each position of `a`. `b` is indexed by
// the positions of `a`, so it must hold at least as many fates.
bool SameFates(const std::vector<PacketFate>& a, const std::vector<PacketFate>& b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].lost != b[i].lost || a[i].copies != b[i].copies || a[i].delayUs[0] != b[i].delayUs[0] ||
            a[i].heldBack != b[i].heldBack)
            return false;
    }
    return true;
}

// Turns on loss, burst entry, normally shaped delay with jitter, reordering and duplication
// together. A change of seed can then show in any compared field over the 5000 fates.
ImpairmentConfig Everything(uint64_t seed)
{
    ImpairmentConfig config;
    config.seed = seed;
    config.lossRate = 0.05;
    config.burstEnter = 0.01;
    config.delayMs = 20;
    config.jitterMs = 8;
    config.shape = DelayShape::Normal;
    config.reorderRate = 0.02;
    config.duplicateRate = 0.02;
    return config;
}

} // namespace

TEST(ImpairmentPlan, SameSeedSameFatesOtherSeedOthers)
{
    // Seed 42 must give the same 5000 fates twice. Seed 43 must differ from it in at least one
    // fate.
    EXPECT_TRUE(SameFates(Fates(Everything(42), 5000), Fates(Everything(42), 5000)));
    EXPECT_FALSE(SameFates(Fates(Everything(42), 5000), Fates(Everything(43), 5000)));
}

TEST(ImpairmentPlan, ProducesTheConfiguredRates)
{
    struct Case {
        const char* name;
        ImpairmentConfig config;
        double lossRate, duplicateRate, heldBackRate, meanLossRun;
    };
    ImpairmentConfig loss;
    loss.lossRate = 0.1;
    ImpairmentConfig burst; // stationary bad share 0.02 / 0.27, runs of 1 / 0.25 = 4
    burst.burstEnter = 0.02;
    burst.burstExit = 0.25;
    ImpairmentConfig duplicate;
    duplicate.duplicateRate = 0.05;
    ImpairmentConfig reorder;
    reorder.reorderRate = 0.1;
    // For independent loss at 0.1, a run goes on with chance 0.1 after each loss, so its mean
    // length is 1 / (1 - 0.1) = 1 / 0.9, about 1.11. A meanLossRun of 0 skips the run check.
    const Case cases[] = {
        {"independent loss", loss, 0.1, 0.0, 0.0, 1.0 / 0.9},
        {"burst loss", burst, 0.02 / 0.27, 0.0, 0.0, 4.0},
        {"duplicates", duplicate, 0.0, 0.05, 0.0, 0.0},
        {"reorder", reorder, 0.0, 0.0, 0.1, 0.0},
    };
    const int count = 200000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PacketFate> fates = Fates(c.config, count);
        int lost = 0, duplicated = 0, heldBack = 0, runs = 0;
        for (int i = 0; i < count; ++i) {
            lost += fates[i].lost;
            duplicated += fates[i].copies == 2;
            heldBack += fates[i].heldBack;
            // A run is counted at each lost fate that is the first one or follows a kept one. lost
            // / runs is then the mean run length.
            if (fates[i].lost && (i == 0 || !fates[i - 1].lost))
                ++runs;
        }
        // Tolerance is 10% of the expected rate plus 0.002. For an expected rate of zero this
        // still allows 0.002 × 200000 = 400 events.
        EXPECT_NEAR(double(lost) / count, c.lossRate, 0.1 * c.lossRate + 0.002);
        EXPECT_NEAR(double(duplicated) / count, c.duplicateRate, 0.1 * c.duplicateRate + 0.002);
        EXPECT_NEAR(double(heldBack) / count, c.heldBackRate, 0.1 * c.heldBackRate + 0.002);
        if (c.meanLossRun > 0) {
            // Mean run length is allowed 10% either way. For the burst case that is 4 ± 0.4.
            EXPECT_NEAR(double(lost) / runs, c.meanLossRun, 0.1 * c.meanLossRun);
        }
    }
}

TEST(ImpairmentPlan, DelayShapes)
{
    // Mean delay of 40 ms and spread of 10 ms are shared by all three shapes. Uniform must stay
    // within 40 ± 10, and Normal must show 10 as its standard deviation. Pareto must never come
    // early, must average 40 + 10 / 1.5 ≈ 46.7, and must pass 140 ms at least once.
    ImpairmentConfig config;
    config.delayMs = 40;
    config.jitterMs = 10;
    const int count = 50000;
    for (DelayShape shape : {DelayShape::Uniform, DelayShape::Normal, DelayShape::Pareto}) {
        config.shape = shape;
        std::vector<PacketFate> fates = Fates(config, count);
        double sum = 0, squares = 0, low = 1e9, high = 0;
        for (const PacketFate& fate : fates) {
            const double ms = fate.delayUs[0] / 1000.0;
            sum += ms;
            squares += ms * ms;
            low = std::min(low, ms);
            high = std::max(high, ms);
        }
        const double mean = sum / count;
        // Population standard deviation from the running sums: the square root of the mean of
        // squares minus the square of the mean.
        const double deviation = std::sqrt(squares / count - mean * mean);
        switch (shape) {
        case DelayShape::Uniform:
            EXPECT_GE(low, 30.0);
            EXPECT_LE(high, 50.0);
            EXPECT_NEAR(mean, 40.0, 0.3);
            break;
        case DelayShape::Normal:
            EXPECT_NEAR(mean, 40.0, 0.3);
            EXPECT_NEAR(deviation, 10.0, 0.3);
            break;
        case DelayShape::Pareto:
            // Never early, mean delay + scale / (shape - 1), and a long tail.
            EXPECT_GE(low, 40.0);
            EXPECT_NEAR(mean, 40.0 + 10.0 / 1.5, 0.8);
            EXPECT_GT(high, 40.0 + 10.0 * 10);
            break;
        }
    }
}

namespace {

int OpenLoopbackUdp()
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Room for every datagram of a test even while a loaded machine keeps the
    // receiving thread waiting: a full buffer would drop what the plan keeps.
    int size = 8 << 20;
    // SO_RCVBUFFORCE needs privilege on Linux. Without it, the fallback SO_RCVBUF is limited by
    // the system's maximum buffer size.
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// Reads the port the socket is bound to and converts it to host byte order.
uint16_t PortOf(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Sends the four bytes of `index` in host byte order. The receiver reads them back the same way on
// the same machine. A failed send is not reported.
void SendIndex(int fd, uint16_t port, uint32_t index)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    sendto(fd, &index, sizeof index, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// Receives 4-byte indexes until `count` have come (or a generous deadline
// passed, for a relay that lost some), then for `settleMs` more, so that one
// too many shows; from gets the sender of the last one.
std::vector<uint32_t> ReceiveIndexes(int fd, size_t count, int settleMs, sockaddr_in* from = nullptr)
{
    std::vector<uint32_t> indexes;
    pollfd pfd{fd, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto settled = deadline;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        // A settle time equal to the deadline means it is not set yet. It is set once, on the
        // first pass after `count` indexes have arrived.
        if (indexes.size() >= count && settled == deadline)
            settled = now + std::chrono::milliseconds(settleMs);
        const auto end = std::min(deadline, settled);
        if (now >= end)
            break;
        // One millisecond is added because the cast truncates. Without it, poll could return just
        // before `end`, and the loop would spin with a zero wait.
        const int waitMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count()) + 1;
        // A timeout or error only loops back, so the time checks above decide when to stop.
        if (poll(&pfd, 1, waitMs) <= 0)
            continue;
        uint32_t index = 0;
        sockaddr_in address{};
        socklen_t length = sizeof address;
        // Only datagrams of exactly four bytes are counted. With `from` given, it keeps the sender
        // of the last counted one.
        if (recvfrom(fd, &index, sizeof index, 0, reinterpret_cast<sockaddr*>(&address), &length) == sizeof index) {
            indexes.push_back(index);
            if (from)
                *from = address;
        }
    }
    return indexes;
}

} // namespace

TEST(UdpRelay, DeliversWhatThePlanKeepsAndReturnsReplies)
{
    ImpairmentConfig config;
    config.seed = 9;
    config.lossRate = 0.2;
    config.duplicateRate = 0.1;
    config.delayMs = 5;
    const int count = 400;
    // The same seed predicts exactly which datagrams arrive, and how often.
    ImpairmentPlan plan(config);
    std::multiset<uint32_t> expected;
    // Index i is expected as many times as the copies of the i-th fate, the same fate the relay's
    // own plan draws for the i-th datagram.
    for (uint32_t i = 0; i < uint32_t(count); ++i) {
        PacketFate fate = plan.Next();
        for (int copy = 0; copy < fate.copies; ++copy)
            expected.insert(i);
    }
    int target = OpenLoopbackUdp();
    int source = OpenLoopbackUdp();
    UdpRelay* relay = UdpRelayStart(config, 0, "127.0.0.1", PortOf(target));
    ASSERT_NE(relay, nullptr);
    // Received while sent, so no socket buffer overflows on the way.
    sockaddr_in relayTargetSide{};
    std::vector<uint32_t> received;
    // The receiver starts before any send and waits for expected.size() indexes plus 100 ms. It
    // keeps the address of the last sender, which is the relay's socket on the target side.
    std::thread receiver([&] { received = ReceiveIndexes(target, expected.size(), 100, &relayTargetSide); });
    for (uint32_t i = 0; i < uint32_t(count); ++i) {
        SendIndex(source, UdpRelayPort(relay), i);
        // A 1 ms pause after every 20 datagrams paces the sending.
        if (i % 20 == 19)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    receiver.join();
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_EQ(std::multiset<uint32_t>(received.begin(), received.end()), expected);

    // The target's answer goes back to the sender, unimpaired.
    SendIndex(target, ntohs(relayTargetSide.sin_port), 77777);
    EXPECT_EQ(ReceiveIndexes(source, 1, 100), std::vector<uint32_t>{77777});
    RelayStats stats = UdpRelayStatistics(relay);
    // received counts every datagram sent in, forwarded counts each copy delivered to the target,
    // and returned counts the single reply.
    EXPECT_EQ(stats.received, uint64_t(count));
    EXPECT_EQ(stats.forwarded, uint64_t(expected.size()));
    EXPECT_EQ(stats.returned, 1u);
    UdpRelayStop(relay);
    close(target);
    close(source);
}

TEST(UdpRelay, HeldBackDatagramsAreOvertaken)
{
    ImpairmentConfig config;
    config.seed = 3;
    config.reorderRate = 0.2;
    // Sent at once, and held back far longer than sending them takes even
    // on a loaded machine: every held-back datagram is overtaken.
    config.reorderExtraMs = 300;
    const int count = 200;
    ImpairmentPlan plan(config);
    std::set<uint32_t> heldBack;
    uint32_t lastOnTime = 0;
    for (uint32_t i = 0; i < uint32_t(count); ++i) {
        if (plan.Next().heldBack)
            heldBack.insert(i);
        else
            lastOnTime = i;
    }
    // Held back and followed by one that is not: overtaken.
    std::set<uint32_t> expected(heldBack.begin(), heldBack.lower_bound(lastOnTime));
    // At a rate of 0.2 over 200 datagrams, about 40 are held back. At least 11 overtaken ones make
    // the comparison meaningful.
    ASSERT_GT(expected.size(), 10u);
    int target = OpenLoopbackUdp();
    int source = OpenLoopbackUdp();
    UdpRelay* relay = UdpRelayStart(config, 0, "127.0.0.1", PortOf(target));
    ASSERT_NE(relay, nullptr);
    std::vector<uint32_t> received;
    // No loss or duplication is configured, so all 200 indexes are awaited.
    std::thread receiver([&] { received = ReceiveIndexes(target, size_t(count), 100); });
    for (uint32_t i = 0; i < uint32_t(count); ++i)
        SendIndex(source, UdpRelayPort(relay), i);
    receiver.join();
    UdpRelayStop(relay);
    close(target);
    close(source);
    ASSERT_EQ(received.size(), size_t(count));
    // A datagram was overtaken when one sent after it arrived before it.
    std::set<uint32_t> overtaken;
    uint32_t latest = 0;
    for (size_t k = 0; k < received.size(); ++k) {
        // An index below the largest one seen so far arrived after a later one, so it was
        // overtaken.
        if (k > 0 && received[k] < latest)
            overtaken.insert(received[k]);
        latest = std::max(latest, received[k]);
    }
    EXPECT_EQ(overtaken, expected);
}

TEST(UdpRelay, SetsThePayloadTypeOfRtpDatagramsOnly)
{
    ImpairmentConfig config;
    // 96 is 0x60. With the marker bit kept, the second byte 0x8E becomes 0xE0, and 0x0E becomes
    // 0x60.
    config.setPayloadType = 96;
    int target = OpenLoopbackUdp();
    int source = OpenLoopbackUdp();
    UdpRelay* relay = UdpRelayStart(config, 0, "127.0.0.1", PortOf(target));
    ASSERT_NE(relay, nullptr);
    struct Case {
        const char* name;
        std::vector<uint8_t> sent;
        std::vector<uint8_t> arrives;
    } cases[] = {
        {"type 14 with marker", {0x80, 0x8E, 0, 1, 0, 0, 0, 0, 1, 2, 3, 4, 0x65},
         {0x80, 0xE0, 0, 1, 0, 0, 0, 0, 1, 2, 3, 4, 0x65}},
        {"type 14 without marker", {0x80, 0x0E, 0, 2, 0, 0, 0, 0, 1, 2, 3, 4}, {0x80, 0x60, 0, 2, 0, 0, 0, 0, 1, 2, 3, 4}},
        {"not RTP version 2", {0x40, 0x0E, 0, 3, 0, 0, 0, 0, 1, 2, 3, 4}, {0x40, 0x0E, 0, 3, 0, 0, 0, 0, 1, 2, 3, 4}},
        {"shorter than a header", {0x80, 0x0E, 0, 4}, {0x80, 0x0E, 0, 4}},
    };
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(UdpRelayPort(relay));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Each datagram is sent and awaited for up to ten seconds before the next, so arrival order
    // cannot mix the cases up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sendto(source, c.sent.data(), c.sent.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
                  ssize_t(c.sent.size()));
        pollfd pfd{target, POLLIN, 0};
        ASSERT_EQ(poll(&pfd, 1, 10000), 1);
        uint8_t buffer[64];
        ssize_t n = recv(target, buffer, sizeof buffer, 0);
        ASSERT_GT(n, 0);
        EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + n), c.arrives);
    }
    UdpRelayStop(relay);
    close(target);
    close(source);
}
