// The receive path over a real UDP link on loopback, through the network
// bench's seeded impairment relay: a sender socket, the relay, and the
// receiver fed by its own datagram thread while the output device takes
// decoded blocks on another.
#include "engine/base/clock.h"
#include "engine/rtp/receiver.h"
#include "engine/rtp/receiver/receivertesthelpers.h"
#include "netbench/udprelay.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

using namespace receivertest;

namespace {

constexpr int32_t kFrames = 256;           // L16 mono at 44100 Hz: 5.8 ms per packet
constexpr double kPacketMs = kFrames * 1000.0 / 44100;
constexpr int32_t kSixtySeconds = 10336;   // packets in 60 s

int OpenLoopbackUdp(uint16_t* port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return -1;
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return fd;
}

// Receiver + its datagram thread on a loopback socket, behind a relay.
struct UdpLink {
    EngineSettings settings;
    DecodedPool* pool = nullptr;
    Receiver* receiver = nullptr;
    int receiveFd = -1;
    int sendFd = -1;
    sockaddr_in relayAddress{};
    netbench::UdpRelay* relay = nullptr;
    std::atomic<bool> running{true};
    std::atomic<int64_t> datagrams{0};
    std::thread datagramThread;

    UdpLink(const netbench::ImpairmentConfig& impairment, int32_t baseJitterMs, int32_t rangeMs, bool simulatedClock)
    {
        PlainRtpSettings(&settings, 44100, 1, baseJitterMs, rangeMs);
        pool = DecodedPoolCreate();
        receiver = ReceiverCreate(&settings, pool);
        if (simulatedClock)
            ReceiverSetClock(receiver, SimulatedClock);
        uint16_t receivePort = 0;
        uint16_t sendPort = 0;
        receiveFd = OpenLoopbackUdp(&receivePort);
        sendFd = OpenLoopbackUdp(&sendPort);
        relay = netbench::UdpRelayStart(impairment, 0, "127.0.0.1", receivePort);
        relayAddress.sin_family = AF_INET;
        relayAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        relayAddress.sin_port = htons(relay ? netbench::UdpRelayPort(relay) : 0);
        // The host's datagram loop: read whatever arrived and hand it to the receiver.
        datagramThread = std::thread([this] {
            uint8_t buffer[4096];
            pollfd p{receiveFd, POLLIN, 0};
            while (running.load()) {
                if (poll(&p, 1, 10) <= 0)
                    continue;
                const ssize_t n = recv(receiveFd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0) {
                    ReceiveDatagram(receiver, buffer, int32_t(n));
                    datagrams.fetch_add(1);
                }
            }
        });
    }
    bool Ready() const { return receiveFd >= 0 && sendFd >= 0 && relay; }
    ~UdpLink()
    {
        if (relay)
            netbench::UdpRelayStop(relay);
        running.store(false);
        datagramThread.join();
        close(receiveFd);
        close(sendFd);
        ReceiverDestroy(receiver);
        DecodedPoolDestroy(pool);
    }
    void Send(const std::vector<uint8_t>& datagram)
    {
        sendto(sendFd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&relayAddress),
               sizeof relayAddress);
    }
    // Waits until the relay has dealt with `sent` datagrams and the receiver
    // has read everything the relay forwarded.
    bool Settle(uint64_t sent)
    {
        const int64_t deadline = MonotonicMs() + 30000; // a deadline for a stuck relay only
        while (MonotonicMs() < deadline) {
            const netbench::RelayStats s = netbench::UdpRelayStatistics(relay);
            if (s.received == sent && uint64_t(datagrams.load()) == s.forwarded &&
                s.forwarded == (s.received - s.lost) + s.duplicated)
                return true;
            std::this_thread::yield();
        }
        return false;
    }
    LinkStats Stats()
    {
        LinkStats s;
        ReceiverGetLinkStats(receiver, &s);
        return s;
    }
};

std::vector<uint8_t> Packet(int32_t index)
{
    return Rtp(20000 + index, L16Payload(int64_t(index) * kFrames, kFrames, 1));
}

// Sends `packets` packets one at a time, letting each settle before the
// output device plays one packet's worth: the whole pipeline runs as fast as
// the machine allows, in the order real time would give it.
std::vector<int32_t> RunLockstep(UdpLink* link, int32_t packets)
{
    OutputDevice device;
    device.receiver = link->receiver;
    device.channels = 1;
    std::vector<int32_t> out;
    out.reserve(size_t(packets + 8) * kFrames);
    for (int32_t i = 0; i < packets; ++i) {
        SimulatedMs() = 1000 + int64_t(i * kPacketMs);
        link->Send(Packet(i));
        if (!link->Settle(uint64_t(i) + 1)) {
            ADD_FAILURE() << "packet " << i << " did not settle";
            break;
        }
        device.Pull(kFrames, &out);
    }
    // Then what the buffer holds plays out.
    for (int32_t i = 0; i < 40; ++i) {
        SimulatedMs() = 1000 + int64_t((packets + i) * kPacketMs);
        device.Pull(kFrames, &out);
    }
    return out;
}

// From the first sound to the last, the output is the signal from frame 0 on.
void ExpectSampleExact(const std::vector<int32_t>& out, int64_t minimumFrames)
{
    size_t start = 0;
    while (start < out.size() && out[start] == 0)
        ++start;
    size_t end = out.size();
    while (end > start && out[end - 1] == 0)
        --end;
    ASSERT_LT(start, end);
    const int64_t frames = int64_t(end - start);
    EXPECT_GE(frames, minimumFrames);
    for (int64_t f = 0; f < frames; ++f)
        ASSERT_EQ(out[size_t(start + f)], SignalAt(f, 0) * 65536) << "frame " << f;
}

TEST(ReceiverLink, SixtySecondsOfL16ArriveSampleExact)
{
    netbench::ImpairmentConfig clean;
    UdpLink link(clean, 20, 0, true);
    ASSERT_TRUE(link.Ready());
    const std::vector<int32_t> out = RunLockstep(&link, kSixtySeconds);
    ExpectSampleExact(out, int64_t(kSixtySeconds) * kFrames);
    const LinkStats s = link.Stats();
    EXPECT_EQ(s.values[StatLostPackets], 0);
    EXPECT_EQ(s.values[StatSequenceErrors], 0);
    EXPECT_EQ(s.values[StatDuplicates], 0);
}

TEST(ReceiverLink, SixtySecondsWithEveryPacketDuplicated)
{
    netbench::ImpairmentConfig twice;
    twice.seed = 7;
    twice.duplicateRate = 1.0;
    UdpLink link(twice, 20, 0, true);
    ASSERT_TRUE(link.Ready());
    const std::vector<int32_t> out = RunLockstep(&link, kSixtySeconds);
    ExpectSampleExact(out, int64_t(kSixtySeconds) * kFrames);
    const LinkStats s = link.Stats();
    EXPECT_EQ(s.values[StatDuplicates], 1);
    EXPECT_EQ(s.values[StatLostPackets], 0);
    EXPECT_EQ(netbench::UdpRelayStatistics(link.relay).duplicated, uint64_t(kSixtySeconds));
}

TEST(ReceiverLink, LostPacketsMatchTheRelaysDrops)
{
    netbench::ImpairmentConfig lossy;
    lossy.seed = 2024;
    lossy.lossRate = 0.05;
    UdpLink link(lossy, 20, 0, true);
    ASSERT_TRUE(link.Ready());
    RunLockstep(&link, 4000);
    const uint64_t dropped = netbench::UdpRelayStatistics(link.relay).lost;
    ASSERT_GT(dropped, 100u);
    const int32_t lost = link.Stats().values[StatLostPackets];
    EXPECT_NEAR(double(lost), double(dropped), 0.2 * double(dropped)) << "relay dropped " << dropped;
}

// Delay jitter on the test's own clock: each packet's delay comes from the
// seeded plan the relay itself follows, and the packets reach the receiver
// (through a clean relay, one at a time) in the order and at the times those
// delays give, while the output device plays one packet's worth per period
// of the same clock. The estimator sees exactly the planned jitter, whatever
// else the machine is doing.
struct PlannedRun {
    std::vector<int32_t> out;
    std::vector<std::pair<int64_t, int32_t>> latency; // (ms since start, LinkStats value 7)
    int32_t heldBack = 0; // packets the plan made arrive after later ones
};

PlannedRun RunPlannedDelays(UdpLink* link, const netbench::ImpairmentConfig& impairment, int32_t packets)
{
    enum Kind { Arrival, Pull, Sample };
    struct Event {
        double ms;
        Kind kind;
        int32_t index;
    };
    PlannedRun run;
    std::vector<Event> events;
    netbench::ImpairmentPlan plan(impairment);
    double lastMs = 0;
    for (int32_t i = 0; i < packets; ++i) {
        const netbench::PacketFate fate = plan.Next();
        if (fate.lost)
            continue;
        run.heldBack += fate.heldBack ? 1 : 0;
        const double at = i * kPacketMs + fate.delayUs[0] / 1000.0;
        events.push_back({at, Arrival, i});
        lastMs = std::max(lastMs, at);
    }
    for (int32_t i = 0; i * kPacketMs <= lastMs + 300; ++i)
        events.push_back({i * kPacketMs, Pull, i});
    for (int32_t i = 0; i * 20 <= lastMs; ++i)
        events.push_back({i * 20.0, Sample, i});
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.ms != b.ms ? a.ms < b.ms : a.kind < b.kind;
    });

    OutputDevice device;
    device.receiver = link->receiver;
    device.channels = 1;
    uint64_t sent = 0;
    for (const Event& e : events) {
        SimulatedMs() = 1000 + int64_t(e.ms);
        switch (e.kind) {
        case Arrival:
            link->Send(Packet(e.index));
            if (!link->Settle(++sent)) {
                ADD_FAILURE() << "packet " << e.index << " did not settle";
                return run;
            }
            break;
        case Pull:
            device.Pull(kFrames, &run.out);
            break;
        case Sample:
            run.latency.emplace_back(int64_t(e.ms), link->Stats().values[StatCurrentLatencyMs]);
            break;
        }
    }
    return run;
}

TEST(ReceiverLink, DelayJitterRaisesTheLatencyWithinItsRange)
{
    netbench::ImpairmentConfig jittery;
    jittery.seed = 99;
    jittery.delayMs = 20;
    jittery.jitterMs = 20; // uniform 0..40 ms
    // The estimator follows the spacing of packets arriving in sequence; with
    // 5.8 ms packets and 0..40 ms of delay it settles around 13..20 ms.
    constexpr int32_t kBase = 8;
    constexpr int32_t kRange = 100;
    netbench::ImpairmentConfig clean;
    UdpLink link(clean, kBase, kRange, true);
    ASSERT_TRUE(link.Ready());
    const PlannedRun run = RunPlannedDelays(&link, jittery, int32_t(3000 / kPacketMs));
    ASSERT_FALSE(run.latency.empty());
    int64_t firstAbove = -1;
    int32_t highest = 0;
    for (const auto& [ms, latency] : run.latency) {
        if (firstAbove < 0 && latency > kBase)
            firstAbove = ms;
        highest = std::max(highest, latency);
        EXPECT_LT(latency, kBase + kRange) << "at " << ms << " ms";
    }
    ASSERT_GE(firstAbove, 0) << "the latency never rose above the base";
    EXPECT_LE(firstAbove, 2000);
    // It follows the jitter there is: 0..40 ms of delay, not the whole range.
    EXPECT_LE(highest, kBase + 40);
    printf("latency: above the base after %lld ms, at most %d ms\n", static_cast<long long>(firstAbove), highest);
}

// Every played block is one whole packet, exact, and the packets follow each
// other in sequence order, each played once.
void ExpectPacketsInOrder(const std::vector<int32_t>& out, int32_t packets)
{
    std::map<int32_t, int32_t> packetOfFirstSample;
    for (int32_t k = 0; k < packets; ++k)
        packetOfFirstSample[SignalAt(int64_t(k) * kFrames, 0) * 65536] = k;
    int32_t last = -1;
    int32_t played = 0;
    for (size_t at = 0; at + kFrames <= out.size(); at += kFrames) {
        bool silent = true;
        for (int32_t f = 0; f < kFrames && silent; ++f)
            silent = out[at + size_t(f)] == 0;
        if (silent)
            continue;
        const auto found = packetOfFirstSample.find(out[at]);
        ASSERT_NE(found, packetOfFirstSample.end()) << "a block at frame " << at << " is no whole packet";
        const int32_t k = found->second;
        for (int32_t f = 0; f < kFrames; ++f)
            ASSERT_EQ(out[at + size_t(f)], SignalAt(int64_t(k) * kFrames + f, 0) * 65536) << "packet " << k;
        ASSERT_GT(k, last) << "packet " << k << " played after packet " << last;
        last = k;
        ++played;
    }
    EXPECT_EQ(played, packets);
}

// Reordering on the test's own clock: a held packet reaches the receiver
// 12 ms late, after two later ones, while the store holds 175 ms.
TEST(ReceiverLink, ReorderedPacketsWithinTheStoreArePlayedInOrder)
{
    netbench::ImpairmentConfig reorder;
    reorder.seed = 5;
    reorder.reorderRate = 0.1;
    reorder.reorderExtraMs = 12; // two packets overtake each held one
    netbench::ImpairmentConfig clean;
    UdpLink link(clean, 175, 0, true);
    ASSERT_TRUE(link.Ready());
    const int32_t packets = int32_t(3000 / kPacketMs);
    const PlannedRun run = RunPlannedDelays(&link, reorder, packets);
    EXPECT_GT(run.heldBack, 30);
    EXPECT_GT(link.Stats().values[StatSequenceErrors], 30) << "the packets did come out of order";
    ExpectPacketsInOrder(run.out, packets);
}

} // namespace
