// The playout delay of the receive path in simulated time: a clean link
// starts at its target and keeps one constant delay from the first packet on;
// on an impaired link (the network bench's seeded relay plan) the buffer
// covers the jitter, so what is concealed follows what the relay lost.
#include "engine/codecs/g722.h"
#include "engine/rtp/receiver.h"
#include "engine/rtp/receiver/receivertesthelpers.h"
#include "netbench/udprelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace receivertest;

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kPlayoutFrames = 256; // L16 mono: 5.8 ms a packet
constexpr double kPlayoutPacketMs = kPlayoutFrames * 1000.0 / kRate;
constexpr int32_t kPeriodFrames = 441; // the output device: 10 ms periods

// A click train: one full-scale sample every 100 ms, from the stream's first sample.
constexpr int32_t kClickSpacing = kRate / 10;
std::vector<uint8_t> ClickPacket(int32_t index, int32_t frames = kPlayoutFrames)
{
    std::vector<uint8_t> payload(size_t(2 * frames), 0);
    for (int32_t f = 0; f < frames; ++f)
        if ((int64_t(index) * frames + f) % kClickSpacing == 0)
            WriteBe16(&payload[size_t(2 * f)], 0x7FFF);
    return Rtp(3000 + index, payload);
}

// The output frames that carry a click, in order.
std::vector<int64_t> ClickFrames(const std::vector<int32_t>& out)
{
    std::vector<int64_t> clicks;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] == 0x7FFF * 65536)
            clicks.push_back(int64_t(i));
    return clicks;
}

// How many clicks `packets` packets of `frames` frames carry.
int64_t ClicksIn(int32_t packets, int32_t frames)
{
    return (int64_t(packets) * frames + kClickSpacing - 1) / kClickSpacing;
}

TEST(ReceiverPlayout, ClicksOnACleanLinkArriveWithOneConstantDelayFromTheFirstOn)
{
    for (const int32_t base : {0, 60, 200}) {
        SCOPED_TRACE("base " + std::to_string(base) + " ms");
        ReceiverOnDevice link(kRate, 1, base, 0);
        std::vector<int32_t> out;
        const int64_t startMs = SimulatedMs().load();
        constexpr int32_t kPackets = int32_t(6000 / kPlayoutPacketMs);
        int32_t sent = 0;
        // 1 ms steps: packets go out on their own clock, the device plays 10 ms periods.
        for (int64_t ms = 0; ms < 6500; ++ms) {
            SimulatedMs() = startMs + ms;
            while (sent < kPackets && sent * kPlayoutPacketMs <= double(ms))
                ASSERT_EQ(Store(link.receiver, ClickPacket(sent++)), ReceiveStored);
            if (ms % 10 == 9)
                link.device.Pull(kPeriodFrames, &out);
        }
        const std::vector<int64_t> clicks = ClickFrames(out);
        const int32_t sentClicks = int32_t(ClicksIn(kPackets, kPlayoutFrames));
        ASSERT_EQ(int32_t(clicks.size()), sentClicks) << "every click plays once, the first one too";
        // Output frame of click k minus its input frame: one delay for all.
        const int64_t delay = clicks[0];
        for (size_t k = 0; k < clicks.size(); ++k)
            ASSERT_EQ(clicks[k] - int64_t(k) * kClickSpacing, delay) << "click " << k;
        // That delay is the target: the base plus the decoded blocks, within
        // a packet and the device period (the device's 10 ms grid).
        LinkStats stats;
        ReceiverGetLinkStats(link.receiver, &stats);
        const double delayMs = double(delay) * 1000 / kRate;
        EXPECT_NEAR(delayMs, stats.values[StatLatencyTargetMs], kPlayoutPacketMs + 10);
        EXPECT_EQ(stats.values[StatLostPackets], 0);
    }
}

// The delay of a clean link in simulated time, from a click train in packets
// of `frames` frames that arrive on their own clock while the device plays
// 10 ms periods: the output frame of each click less its input frame, one
// value for every click (-1 when they differ or a click is missing).
int64_t CleanLinkDelay(int32_t frames, int32_t base)
{
    ReceiverOnDevice link(kRate, 1, base, 0);
    const double packetMs = frames * 1000.0 / kRate;
    const int32_t packets = int32_t(4000 / packetMs);
    const int64_t startMs = SimulatedMs().load();
    std::vector<int32_t> out;
    int32_t sent = 0;
    for (int64_t ms = 0; ms < 4500; ++ms) {
        SimulatedMs() = startMs + ms;
        // A packet leaves once its last frame is in: the click train's frame
        // f goes out with the packet that ends after it.
        while (sent < packets && (sent + 1) * packetMs <= double(ms))
            Store(link.receiver, ClickPacket(sent++, frames));
        if (ms % 10 == 9)
            link.device.Pull(kPeriodFrames, &out);
    }
    const std::vector<int64_t> clicks = ClickFrames(out);
    const size_t sentClicks = size_t(ClicksIn(packets, frames));
    if (clicks.size() != sentClicks)
        return -1;
    for (size_t k = 0; k < clicks.size(); ++k)
        if (clicks[k] - int64_t(k) * kClickSpacing != clicks[0])
            return -1;
    return clicks[0];
}

// Mouth to ear on a clean link: a click waits for its packet to fill, then
// for at most the base and one output period more, with 5.8 ms packets (two
// to an output period) and 20 ms packets (one to two periods) alike. The
// output draws a period at a time, so the buffer keeps that and the packets
// of the base, and no whole decoded blocks beyond them.
TEST(ReceiverPlayout, ACleanLinkDelaysAClickByItsPacketTheBaseAndAnOutputPeriod)
{
    for (const int32_t frames : {256, 882}) {
        for (const int32_t base : {0, 20}) {
            SCOPED_TRACE(std::to_string(frames) + "-frame packets, base " + std::to_string(base) + " ms");
            const int64_t delay = CleanLinkDelay(frames, base);
            ASSERT_GE(delay, 0) << "a click is missing or the delay moved";
            const double packetMs = frames * 1000.0 / kRate;
            EXPECT_LE(double(delay) * 1000 / kRate, packetMs + base + 10);
        }
    }
}

struct Arrival {
    double ms;
    int32_t packet;
};

// A time the device draws nothing from the receiver and plays silence of its
// own (a sound device slow to start, or held up); none by default.
struct DeviceStall {
    double fromMs = -1;
    double untilMs = -1;
    bool Covers(int64_t ms) const { return double(ms) >= fromMs && double(ms) < untilMs; }
};

// One packet into the receiver: its number + 1 in its first sample, the test
// signal in the rest.
void StoreArrival(ReceiverOnDevice* link, const Arrival& arrival, int32_t frames)
{
    std::vector<uint8_t> payload = L16Payload(int64_t(arrival.packet) * frames, frames, 1);
    WriteBe16(&payload[0], uint16_t(arrival.packet + 1));
    Store(link->receiver, Rtp(arrival.packet, payload));
}

// Plays the arrivals into the receiver in simulated time (the packet number
// + 1 in each packet's first sample, the test signal in the rest) while the
// device plays 10 ms periods; returns what it played.
std::vector<int32_t> Replay(ReceiverOnDevice* link, std::vector<Arrival> arrivals, double untilMs,
                            int32_t frames = kPlayoutFrames, DeviceStall stall = {})
{
    std::stable_sort(arrivals.begin(), arrivals.end(), [](const Arrival& a, const Arrival& b) { return a.ms < b.ms; });
    const int64_t startMs = SimulatedMs().load();
    std::vector<int32_t> out;
    size_t next = 0;
    for (int64_t ms = 0; ms < int64_t(untilMs); ++ms) {
        SimulatedMs() = startMs + ms;
        for (; next < arrivals.size() && arrivals[next].ms <= double(ms); ++next)
            StoreArrival(link, arrivals[next], frames);
        if (ms % 10 != 9)
            continue;
        if (stall.Covers(ms))
            out.insert(out.end(), size_t(kPeriodFrames), 0);
        else
            link->device.Pull(kPeriodFrames, &out);
    }
    return out;
}

struct PlayedBlock {
    int64_t at;     // output frame of its first sample
    int32_t packet;
    bool repeat;    // a concealed or inserted block: the last packet again
};

// Blocks are whole packets at this rate (a gap is silence): a block whose
// packet number is not above the last one played is a repeat. A block starts
// with its packet's number and goes on with the signal; the repeated audio
// the delay grows by, shorter than a packet, lies between blocks and starts
// with no number.
std::vector<PlayedBlock> PlayedBlocks(const std::vector<int32_t>& out, int32_t frames = kPlayoutFrames)
{
    std::vector<PlayedBlock> blocks;
    int32_t last = -1;
    for (size_t at = 0; at < out.size();) {
        const int32_t packet = (out[at] >> 16) - 1;
        if (out[at] == 0 || packet < 0 ||
            (at + 1 < out.size() && out[at + 1] != int32_t(SignalAt(int64_t(packet) * frames + 1, 0)) * 65536)) {
            ++at;
            continue;
        }
        blocks.push_back({int64_t(at), packet, packet <= last});
        last = std::max(last, packet);
        at += size_t(frames);
    }
    return blocks;
}

// The arrivals of `packets` packets through the network bench's relay plan
// (copies too); *relayLost gets how many it lost.
std::vector<Arrival> PlannedArrivals(const netbench::ImpairmentConfig& profile, int32_t packets, int32_t* relayLost)
{
    netbench::ImpairmentPlan plan(profile);
    std::vector<Arrival> arrivals;
    for (int32_t i = 0; i < packets; ++i) {
        const netbench::PacketFate fate = plan.Next();
        *relayLost += fate.lost ? 1 : 0;
        for (int32_t c = 0; c < fate.copies; ++c)
            arrivals.push_back({i * kPlayoutPacketMs + fate.delayUs[c] / 1000.0, i});
    }
    return arrivals;
}

// The 2 % loss, 0..20 ms jitter profile of the network bench, replayed in
// simulated time: with a base of 10, 20 or 30 ms (automatic range 100 ms)
// the buffer covers the jitter, so no more than 1.5 times the relay's loss is
// concealed.
TEST(ReceiverPlayout, ConcealmentFollowsTheRelaysLossWhenTheBaseCoversTheJitter)
{
    constexpr int32_t kPackets = int32_t(30000 / kPlayoutPacketMs);
    for (const int32_t base : {10, 20, 30}) {
        SCOPED_TRACE("base " + std::to_string(base) + " ms");
        int32_t relayLost = 0;
        const std::vector<Arrival> arrivals = PlannedArrivals(netbench::Loss2Jitter20Profile(), kPackets, &relayLost);
        ReceiverOnDevice link(kRate, 1, base, 100);
        const std::vector<PlayedBlock> blocks = PlayedBlocks(Replay(&link, arrivals, kPackets * kPlayoutPacketMs + 500));
        const int32_t concealed = int32_t(std::count_if(blocks.begin(), blocks.end(),
                                                        [](const PlayedBlock& b) { return b.repeat; }));
        const int32_t played = int32_t(blocks.size()) - concealed;
        EXPECT_GT(played, kPackets * 9 / 10);
        EXPECT_GT(relayLost, 50);
        EXPECT_LE(concealed, relayLost * 3 / 2) << "relay lost " << relayLost;
    }
}

// A packet that is out of turn but comes before the output draws the period
// that plays it is in time: 5.8 ms packets into 10 ms periods on a clean link
// at base 0, and every 25th packet (on every phase against the periods) held
// back until the very draw that needs it. Each plays in its turn and the
// delay stays the clean link's (the block after those a period needs was
// concealed one period early, the packet then counted late and the delay
// grew for it).
TEST(ReceiverPlayout, APacketComingBeforeItsPeriodIsDrawnPlaysInItsTurn)
{
    constexpr int32_t kPackets = int32_t(6000 / kPlayoutPacketMs);
    for (const int32_t base : {0, 10, 20}) {
        SCOPED_TRACE("base " + std::to_string(base) + " ms");
        std::vector<Arrival> arrivals;
        for (int32_t i = 0; i < kPackets; ++i)
            arrivals.push_back({i * kPlayoutPacketMs, i});
        int64_t cleanDelay = -1;
        {
            ReceiverOnDevice clean(kRate, 1, base, 0);
            const std::vector<PlayedBlock> blocks =
                PlayedBlocks(Replay(&clean, arrivals, kPackets * kPlayoutPacketMs + 500));
            ASSERT_FALSE(blocks.empty());
            ASSERT_EQ(blocks.front().packet, 0);
            cleanDelay = blocks.front().at;
        }
        // Replay draws period p (frames 441 p on) at 10 p + 9 ms, after
        // storing what arrived by then.
        int32_t outOfTurn = 0;
        for (int32_t i = 50; i < kPackets - 1; i += 25) {
            const int64_t period = (cleanDelay + int64_t(i) * kPlayoutFrames) / kPeriodFrames;
            arrivals[size_t(i)].ms = double(10 * period + 9);
            outOfTurn += arrivals[size_t(i)].ms > arrivals[size_t(i + 1)].ms ? 1 : 0;
        }
        ReceiverOnDevice link(kRate, 1, base, 0);
        const std::vector<PlayedBlock> blocks =
            PlayedBlocks(Replay(&link, arrivals, kPackets * kPlayoutPacketMs + 500));
        int32_t repeats = 0;
        int32_t played = 0;
        std::set<int64_t> delays;
        for (const PlayedBlock& b : blocks) {
            if (b.packet >= kPackets - 1)
                continue; // the last packet, and its repeat once the stream has ended
            repeats += b.repeat ? 1 : 0;
            played += b.repeat ? 0 : 1;
            if (!b.repeat)
                delays.insert(b.at - int64_t(b.packet) * kPlayoutFrames);
        }
        EXPECT_GT(outOfTurn, 20);
        EXPECT_EQ(repeats, 0) << "a packet held back was concealed before its period";
        EXPECT_EQ(played, kPackets - 1);
        ASSERT_EQ(delays.size(), 1u) << "the delay moved";
        EXPECT_EQ(*delays.begin(), cleanDelay);
    }
}

// Every 50th packet of an otherwise clean link comes 25 ms late, more than
// the buffer holds at base 0: it is concealed when due and arrives after.
// The delay grows a block at a time until such packets play in time, and
// stays there. Packets that are lost instead (they never come) do not
// lengthen the delay at all.
TEST(ReceiverPlayout, LatePacketsLengthenTheDelayUntilTheyPlayLostOnesDoNot)
{
    constexpr int32_t kPackets = int32_t(20000 / kPlayoutPacketMs);
    constexpr int32_t kLastSecondsFrom = int32_t(15000 / kPlayoutPacketMs); // the last five seconds
    for (const bool late : {true, false}) {
        SCOPED_TRACE(late ? "late packets" : "lost packets");
        std::vector<Arrival> arrivals;
        int32_t odd = 0;
        int32_t oddInLastSeconds = 0;
        for (int32_t i = 0; i < kPackets; ++i) {
            const bool isOdd = i % 50 == 25;
            odd += isOdd ? 1 : 0;
            oddInLastSeconds += isOdd && i >= kLastSecondsFrom ? 1 : 0;
            if (!isOdd)
                arrivals.push_back({i * kPlayoutPacketMs, i});
            else if (late)
                arrivals.push_back({i * kPlayoutPacketMs + 25, i});
        }
        ReceiverOnDevice link(kRate, 1, 0, 0);
        const std::vector<PlayedBlock> blocks = PlayedBlocks(Replay(&link, arrivals, kPackets * kPlayoutPacketMs + 500));
        ASSERT_FALSE(blocks.empty());
        ASSERT_EQ(blocks.front().packet, 0) << "the stream plays from its first packet";
        const int64_t firstDelay = blocks.front().at;
        std::set<int64_t> lastDelays;
        int32_t repeatsInLastSeconds = 0;
        int32_t played = 0;
        for (const PlayedBlock& b : blocks) {
            played += b.repeat ? 0 : 1;
            if (b.packet < kLastSecondsFrom || b.packet >= kPackets)
                continue;
            if (b.repeat)
                ++repeatsInLastSeconds;
            else
                lastDelays.insert(b.at - int64_t(b.packet) * kPlayoutFrames);
        }
        ASSERT_EQ(lastDelays.size(), 1u) << "one delay in the last five seconds";
        const int64_t lastDelay = *lastDelays.begin();
        if (late) {
            EXPECT_EQ(repeatsInLastSeconds, 0) << "the late packets play in their turn";
            EXPECT_GE(double(lastDelay - firstDelay) * 1000 / kRate, 25 - 10 - kPlayoutPacketMs) << "the delay grew";
            EXPECT_LE(double(lastDelay - firstDelay) * 1000 / kRate, 25 + kPlayoutPacketMs) << "by no more than needed";
        } else {
            EXPECT_EQ(repeatsInLastSeconds, oddInLastSeconds) << "each lost packet is concealed once";
            EXPECT_EQ(lastDelay, firstDelay) << "lost packets do not lengthen the delay";
            EXPECT_EQ(played, kPackets - odd);
        }
    }
}

// 20 ms packets on an otherwise clean link at base 0, and one of them 15 ms
// late (a sender held up once), 6 ms after the draw its block was due in:
// its block is concealed when due and the delay grows by the 10 ms period it
// lacked. Once the buffer has stayed that much above its target, what was
// added goes again: the link ends at the delay it started with. When a
// second packet comes late three seconds after the first, the jitter comes
// back: the delay keeps its added period from then on and the late packets
// play in their turn.
TEST(ReceiverPlayout, TheBlockAddedForALoneLatePacketGoesAgain)
{
    constexpr int32_t kPacketFrames = 882;
    constexpr double kPacket = kPacketFrames * 1000.0 / kRate;
    constexpr int32_t kPackets = int32_t(16000 / kPacket);
    constexpr int32_t kLastSecondsFrom = int32_t(12000 / kPacket);
    struct Case {
        const char* name;
        std::vector<int32_t> late; // packets 15 ms late
        int32_t addedPeriods;      // the delay at the end less the first, in output periods
        int32_t repeats;           // each late packet on a short delay: concealed
        int32_t notPlayed;         // late packets concealed and packets cut where the delay shed
    } cases[] = {
        {"one late packet", {150}, 0, 1, 2},
        {"late packets three seconds apart", {150, 300, 450, 600, 750}, 1, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Arrival> arrivals;
        for (int32_t i = 0; i < kPackets; ++i) {
            const bool late = std::find(c.late.begin(), c.late.end(), i) != c.late.end();
            arrivals.push_back({i * kPacket + (late ? 15 : 0), i});
        }
        ReceiverOnDevice link(kRate, 1, 0, 0);
        const std::vector<PlayedBlock> blocks =
            PlayedBlocks(Replay(&link, arrivals, kPackets * kPacket + 500, kPacketFrames), kPacketFrames);
        ASSERT_FALSE(blocks.empty());
        ASSERT_EQ(blocks.front().packet, 0) << "the stream plays from its first packet";
        const int64_t firstDelay = blocks.front().at;
        std::set<int64_t> lastDelays;
        int32_t repeats = 0;
        int32_t played = 0;
        for (const PlayedBlock& b : blocks) {
            if (b.packet >= kPackets - 1 && b.repeat)
                continue; // the last packet is repeated once the stream has ended
            repeats += b.repeat ? 1 : 0;
            played += b.repeat ? 0 : 1;
            if (b.packet < kLastSecondsFrom)
                continue;
            EXPECT_FALSE(b.repeat) << "packet " << b.packet;
            if (!b.repeat)
                lastDelays.insert(b.at - int64_t(b.packet) * kPacketFrames);
        }
        ASSERT_EQ(lastDelays.size(), 1u) << "one delay in the last four seconds";
        EXPECT_EQ(*lastDelays.begin() - firstDelay, int64_t(c.addedPeriods) * kPeriodFrames);
        EXPECT_EQ(repeats, c.repeats);
        EXPECT_EQ(played, kPackets - c.notPlayed);
    }
}

// 20 ms packets into 10 ms periods on an otherwise clean link at base 0: a
// packet's first frame always falls at a period's start, so a packet late by
// less than a period plays had the delay been a period longer. One packet
// comes late (a sender held up once): the delay grows by the periods it
// lacked, not by whole packets (a packet 3 ms late held the link 10 ms
// longer than it needed). And the stream that resumes after a hold-up behind
// its latest packet, the others on time, lies up to a packet above its
// delay: what lies above it goes in whole periods, not only as a whole
// packet (half a packet stayed for good).
TEST(ReceiverPlayout, ADelayOfPacketsOfTwoPeriodsGrowsAndShrinksByAPeriod)
{
    constexpr int32_t kPacketFrames = 2 * kPeriodFrames; // 20 ms
    constexpr double kPacket = kPacketFrames * 1000.0 / kRate;
    constexpr int32_t kPackets = int32_t(9000 / kPacket);
    constexpr int32_t kLate = 150; // at 3 s
    struct Case {
        const char* name;
        double lateMs;      // packet kLate comes this late (on its arrival, not its due draw)
        double heldUntilMs; // every packet sent before this comes then (0: none held)
        int32_t grownPeriods; // the delay in the second after it less the first
    } cases[] = {
        {"late by less than a period", 12, 0, 1},
        {"late by more than a period", 25, 0, 2},
        {"held up, then on time", 0, 3055, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Arrival> arrivals;
        for (int32_t i = 0; i < kPackets; ++i) {
            const double sent = i * kPacket;
            const double at = i == kLate ? sent + c.lateMs
                              : sent >= kLate * kPacket && sent < c.heldUntilMs ? c.heldUntilMs : sent;
            arrivals.push_back({at, i});
        }
        ReceiverOnDevice link(kRate, 1, 0, 0);
        const std::vector<PlayedBlock> blocks =
            PlayedBlocks(Replay(&link, arrivals, kPackets * kPacket + 500, kPacketFrames), kPacketFrames);
        ASSERT_FALSE(blocks.empty());
        ASSERT_EQ(blocks.front().packet, 0) << "the stream plays from its first packet";
        const int64_t firstDelay = blocks.front().at;
        std::set<int64_t> soonAfter, lastSeconds;
        for (const PlayedBlock& b : blocks) {
            if (b.repeat)
                continue;
            const int64_t delay = b.at - int64_t(b.packet) * kPacketFrames - firstDelay;
            if (b.packet > kLate + 5 && b.packet <= kLate + 50)
                soonAfter.insert(delay);
            else if (b.packet > kPackets - 100)
                lastSeconds.insert(delay);
        }
        if (c.grownPeriods >= 0) {
            ASSERT_EQ(soonAfter.size(), 1u) << "one delay in the second after the late packet";
            EXPECT_EQ(*soonAfter.begin(), int64_t(c.grownPeriods) * kPeriodFrames);
        }
        ASSERT_EQ(lastSeconds.size(), 1u) << "one delay in the last two seconds";
        EXPECT_EQ(*lastSeconds.begin(), 0) << "the link ends at the delay it started with";
    }
}

// The packets of a while are held up on the way (a network that buffered
// them, or a sender held up): the output runs dry and the stream starts again
// with the first of them. They then arrive all at once, or one after another
// until they have caught up (a few ms apart: the first of them is the latest,
// each one after it less late). Either way the stream resumes at the delay it
// had, within half a second, instead of keeping the hold-up for the rest of
// the link (or for as long as the level's judgement takes to shed it a packet
// a second at most: 150 ms, over 20 s).
TEST(ReceiverPlayout, AfterTheOutputRanDryTheStreamResumesAtItsDelay)
{
    constexpr int32_t kPackets = int32_t(10000 / kPlayoutPacketMs);
    constexpr double kHeldFromMs = 5000;
    struct Row {
        double heldMs;
        double apartMs; // between the held packets' arrivals; 0: all at once
    };
    for (const Row row : {Row{150, 0}, Row{150, 2}, Row{50, 1}, Row{60, 3}}) {
        for (const int32_t base : {0, 20}) {
            SCOPED_TRACE("held " + std::to_string(int(row.heldMs)) + " ms, " + std::to_string(row.apartMs) +
                         " ms apart, base " + std::to_string(base) + " ms");
            const double heldUntilMs = kHeldFromMs + row.heldMs;
            std::vector<Arrival> arrivals;
            int32_t held = 0;
            for (int32_t i = 0; i < kPackets; ++i) {
                const double sent = i * kPlayoutPacketMs;
                const double at = sent >= kHeldFromMs ? std::max(sent, heldUntilMs + held * row.apartMs) : sent;
                held += at > sent ? 1 : 0;
                arrivals.push_back({at, i});
            }
            ReceiverOnDevice link(kRate, 1, base, 0);
            const std::vector<PlayedBlock> blocks =
                PlayedBlocks(Replay(&link, arrivals, kPackets * kPlayoutPacketMs + 500));
            std::set<int64_t> before, after;
            for (const PlayedBlock& b : blocks) {
                if (b.repeat)
                    continue;
                const int64_t delay = b.at - int64_t(b.packet) * kPlayoutFrames;
                if (b.packet * kPlayoutPacketMs < kHeldFromMs - 500)
                    before.insert(delay);
                else if (b.packet * kPlayoutPacketMs > heldUntilMs + 500)
                    after.insert(delay);
            }
            ASSERT_EQ(before.size(), 1u);
            ASSERT_EQ(after.size(), 1u);
            // Within the device's 10 ms grid and a packet, and not shorter than before by more than the grid.
            EXPECT_LE(*after.begin() - *before.begin(), kPeriodFrames + kPlayoutFrames)
                << "delay " << *before.begin() << " frames before the hold-up, " << *after.begin() << " after";
            EXPECT_GE(*after.begin() - *before.begin(), -kPeriodFrames)
                << "delay " << *before.begin() << " frames before the hold-up, " << *after.begin() << " after";
        }
    }
}

// The same hold-up on the network bench's 2 % loss, 0..20 ms jitter link:
// the held packets catch up 2 ms apart, each with its own jitter on top.
// The stream drops what the hold-up brought, not what the jitter needs: from
// a second after the hold-up on, no more goes missing than on the same link
// without it, and the delay is no longer than there (150 ms longer before).
TEST(ReceiverPlayout, AHoldUpOnAJitteryLinkLeavesTheDelayTheJitterNeeds)
{
    constexpr int32_t kPackets = int32_t(12000 / kPlayoutPacketMs);
    constexpr double kHeldFromMs = 5000;
    constexpr double kHeldUntilMs = 5150;
    const int32_t judgedFrom = int32_t((kHeldUntilMs + 1000) / kPlayoutPacketMs);
    for (const int32_t base : {0, 10}) {
        SCOPED_TRACE("base " + std::to_string(base) + " ms");
        int32_t relayLost = 0;
        const std::vector<Arrival> planned = PlannedArrivals(netbench::Loss2Jitter20Profile(), kPackets, &relayLost);
        std::vector<Arrival> held = planned;
        int32_t caughtUp = 0;
        for (Arrival& a : held) {
            const double sent = a.packet * kPlayoutPacketMs;
            if (sent >= kHeldFromMs && sent < kHeldUntilMs)
                a.ms = std::max(a.ms, kHeldUntilMs + caughtUp++ * 2 + (a.ms - sent));
        }
        auto judge = [&](const std::vector<Arrival>& arrivals, int32_t* missing, int64_t* longest) {
            ReceiverOnDevice link(kRate, 1, base, 0);
            std::set<int32_t> played;
            *longest = 0;
            for (const PlayedBlock& b : PlayedBlocks(Replay(&link, arrivals, kPackets * kPlayoutPacketMs + 500))) {
                if (b.repeat || b.packet < judgedFrom)
                    continue;
                played.insert(b.packet);
                *longest = std::max(*longest, b.at - int64_t(b.packet) * kPlayoutFrames);
            }
            *missing = kPackets - judgedFrom - int32_t(played.size());
        };
        int32_t missingClean = 0, missingHeld = 0;
        int64_t longestClean = 0, longestHeld = 0;
        judge(planned, &missingClean, &longestClean);
        judge(held, &missingHeld, &longestHeld);
        EXPECT_LE(missingHeld, missingClean) << "relay lost " << relayLost;
        // Within the device's 10 ms grid and a packet.
        EXPECT_LE(longestHeld, longestClean + kPeriodFrames + kPlayoutFrames)
            << "longest delay " << longestClean << " frames without the hold-up, " << longestHeld << " after it";
    }
}

// The device draws nothing for a while on a clean link: right after its
// first period, or before it draws its first one at all, for a second and a
// half (a sound device slow to start, the packets coming from then on), or
// for half a second in the middle (one held up). It plays silence of its own
// then. The packets that came meanwhile are late already: the stream goes on
// at the delay it has without the stall, instead of keeping the stall for
// minutes (the level's judgement sheds a packet at a time). So too where the
// output says nothing of its periods (the SendAudio thread in between): it
// cannot tell a stall, and the level's judgement cuts what the stall left
// within two judgements.
TEST(ReceiverPlayout, AfterTheDeviceStalledTheStreamPlaysAtItsDelayAgain)
{
    constexpr int32_t kPackets = int32_t(10000 / kPlayoutPacketMs);
    struct Row {
        const char* what;
        DeviceStall stall;
    };
    for (const Row& row : {Row{"slow to start", {10, 1500}}, Row{"slow to draw its first period", {0, 1500}},
                           Row{"held up", {5000, 5500}}}) {
        for (const bool reportsDraw : {true, false}) {
            for (const int32_t base : {0, 20}) {
                SCOPED_TRACE(std::string(row.what) + (reportsDraw ? "" : ", periods not said") + ", base " +
                             std::to_string(base) + " ms");
                std::vector<Arrival> arrivals;
                for (int32_t i = 0; i < kPackets; ++i)
                    arrivals.push_back({20 + i * kPlayoutPacketMs, i});
                // What plays from 300 ms after the stall, or three seconds where only the level's judgement
                // can tell it.
                const double judgedFromMs = row.stall.untilMs + (reportsDraw ? 300 : 3000);
                auto delays = [&](const DeviceStall& stall) {
                    ReceiverOnDevice link(kRate, 1, base, 0);
                    link.device.reportsDraw = reportsDraw;
                    std::set<int64_t> after;
                    for (const PlayedBlock& b : PlayedBlocks(
                             Replay(&link, arrivals, 20 + kPackets * kPlayoutPacketMs + 500, kPlayoutFrames, stall)))
                        if (!b.repeat && b.at * 1000.0 / kRate > judgedFromMs)
                            after.insert(b.at - int64_t(b.packet) * kPlayoutFrames);
                    return after;
                };
                const std::set<int64_t> clean = delays({});
                const std::set<int64_t> stalled = delays(row.stall);
                ASSERT_EQ(clean.size(), 1u);
                ASSERT_FALSE(stalled.empty());
                // Within the device's 10 ms grid and a packet (the level's judgement may shed the packet
                // that made less than a whole one above the target).
                for (const int64_t delay : stalled)
                    EXPECT_LE(std::abs(delay - *clean.begin()), kPeriodFrames + kPlayoutFrames)
                        << "delay " << *clean.begin() << " frames without the stall, " << delay << " after it";
            }
        }
    }
}

// Every packet takes 0 to 60 ms at random on its way (packets of 5.8 ms
// overtake each other all the time) and the base is 0: the stream runs dry
// on the first packets that come later than its delay allows. Started again
// each time from the next packet to arrive, at the same delay, it ran dry
// again within a period or two, dropping the packets that had overtaken the
// one awaited, and lost audio for as long as the jitter let it: no packet
// was concealed to come late, and no level judgement came between the
// restarts, so the delay never grew. Over 30 such links the stream must lose
// less than 0.3 s of audio (50 packets) on each (up to 600 packets before);
// nothing is lost by the network.
TEST(ReceiverPlayout, ALinkWhoseJitterOutgrewTheDelayGrowsItInsteadOfRunningDryAgainAndAgain)
{
    constexpr int32_t kPackets = int32_t(4000 / kPlayoutPacketMs);
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        netbench::ImpairmentConfig jitter;
        jitter.seed = seed;
        jitter.delayMs = 30;
        jitter.jitterMs = 30;
        netbench::ImpairmentPlan plan(jitter);
        std::vector<Arrival> arrivals;
        for (int32_t i = 0; i < kPackets; ++i)
            arrivals.push_back({i * kPlayoutPacketMs + plan.Next().delayUs[0] / 1000.0, i});
        ReceiverOnDevice link(kRate, 1, 0, 0);
        std::set<int32_t> played;
        for (const PlayedBlock& b : PlayedBlocks(Replay(&link, arrivals, kPackets * kPlayoutPacketMs + 500)))
            if (!b.repeat)
                played.insert(b.packet);
        EXPECT_LT(kPackets - int32_t(played.size()), 50);
    }
}

// The packets of 150 ms are held up and arrive all at once, and one of them
// never comes: the output runs dry, the stream starts again at its delay with
// the oldest of the burst dropped, and the packet it then expects may be the
// lost one. It must not wait for it: whichever packet of the burst is lost,
// the stream plays on after the hold-up (it stayed silent for good when the
// lost one was the first after those dropped).
TEST(ReceiverPlayout, AStreamStartingAgainDoesNotWaitForALostPacket)
{
    constexpr int32_t kPackets = int32_t(4000 / kPlayoutPacketMs);
    constexpr double kHeldFromMs = 2000;
    constexpr double kHeldUntilMs = 2150;
    constexpr int32_t kHeldFrom = int32_t(kHeldFromMs / kPlayoutPacketMs) + 1;
    constexpr int32_t kHeldUntil = int32_t(kHeldUntilMs / kPlayoutPacketMs) + 1;
    for (int32_t lost = kHeldFrom; lost <= kHeldUntil; ++lost) {
        SCOPED_TRACE("packet " + std::to_string(lost) + " lost");
        std::vector<Arrival> arrivals;
        for (int32_t i = 0; i < kPackets; ++i) {
            const double sent = i * kPlayoutPacketMs;
            if (i != lost)
                arrivals.push_back({sent >= kHeldFromMs && sent < kHeldUntilMs ? kHeldUntilMs : sent, i});
        }
        ReceiverOnDevice link(kRate, 1, 0, 0);
        const std::vector<PlayedBlock> blocks = PlayedBlocks(Replay(&link, arrivals, kPackets * kPlayoutPacketMs + 500));
        int32_t playedAfter = 0;
        for (const PlayedBlock& b : blocks)
            playedAfter += !b.repeat && b.packet * kPlayoutPacketMs > kHeldUntilMs + 500 ? 1 : 0;
        const int32_t sentAfter = kPackets - int32_t((kHeldUntilMs + 500) / kPlayoutPacketMs) - 1;
        EXPECT_GE(playedAfter, sentAfter - 1) << "the stream stopped after the hold-up";
    }
}

// From the second second on, every tenth packet comes 25 ms late at base 0
// (jitter that sets in and stays). The first late packet shows how much the
// delay lacks: it grows by that at once, so the late packets after it play in
// their turn (before, it grew a block a second and kept concealing them for
// seconds). When the output then runs dry (150 ms of packets held up and
// arriving at once), the stream starts again with the delay the late packets
// asked for, so they go on playing in their turn. When they come later still
// after the restart (40 ms), the delay grows again by what they lack: whatever
// the number of packets concealed before the restart (some lost in the first
// second), a late packet is told from a lost one, and one concealed after the
// delay grew adds what it lacked on top of the blocks added before it.
TEST(ReceiverPlayout, LatePacketsGrowTheDelayByWhatTheyLackedAndARestartKeepsIt)
{
    constexpr int32_t kPackets = int32_t(10000 / kPlayoutPacketMs);
    constexpr int32_t kJitterFrom = int32_t(1000 / kPlayoutPacketMs);
    constexpr double kHeldFromMs = 5000;
    constexpr double kHeldUntilMs = 5150;
    struct Case {
        bool holdUp;
        int32_t lostFirst;  // packets lost in the first second, every 20th from packet 30
        double lateAfterMs; // how late the late packets come after the hold-up
    } cases[] = {{false, 0, 25}, {true, 0, 25}, {true, 0, 40}, {true, 1, 40}, {true, 2, 40}, {true, 3, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.holdUp ? "held up once" : "no hold-up") + ", " + std::to_string(c.lostFirst) +
                     " lost first, " + std::to_string(int(c.lateAfterMs)) + " ms late after");
        std::vector<Arrival> arrivals;
        std::vector<bool> late(size_t(kPackets), false);
        for (int32_t i = 0; i < kPackets; ++i) {
            if (i >= 30 && i < 30 + 20 * c.lostFirst && i % 20 == 10)
                continue;
            const double sent = i * kPlayoutPacketMs;
            late[size_t(i)] = i >= kJitterFrom && i % 10 == 0;
            double at = sent + (late[size_t(i)] ? (sent < kHeldUntilMs ? 25 : c.lateAfterMs) : 0);
            if (c.holdUp && sent >= kHeldFromMs && sent < kHeldUntilMs)
                at = std::max(at, kHeldUntilMs);
            arrivals.push_back({at, i});
        }
        ReceiverOnDevice link(kRate, 1, 0, 0);
        const std::vector<PlayedBlock> blocks = PlayedBlocks(Replay(&link, arrivals, kPackets * kPlayoutPacketMs + 500));
        std::vector<bool> played(size_t(kPackets), false);
        for (const PlayedBlock& b : blocks)
            if (!b.repeat && b.packet >= 0 && b.packet < kPackets)
                played[size_t(b.packet)] = true;
        // Late packets not played: before the hold-up, and from a second after it.
        int32_t lostBefore = 0, lostAfter = 0, lateAfter = 0;
        for (int32_t i = 0; i < kPackets - 1; ++i) {
            const double sent = i * kPlayoutPacketMs;
            if (!late[size_t(i)])
                continue;
            if (sent < kHeldFromMs - 100) {
                lostBefore += played[size_t(i)] ? 0 : 1;
            } else if (sent > kHeldUntilMs + 1000) {
                ++lateAfter;
                lostAfter += played[size_t(i)] ? 0 : 1;
            }
        }
        EXPECT_LE(lostBefore, 2) << "late packets concealed while the delay grew";
        EXPECT_GT(lateAfter, 50);
        EXPECT_EQ(lostAfter, 0) << "late packets concealed after the hold-up";
    }
}

// The delay of each packet played (the first time), from its sending to the
// time its first sample plays: the device of Replay draws a period at ms 9,
// 19, 29 ... of the run, and a sample plays at its place in that period.
// `sentMs(k)` is packet k's sending time in the run's ms.
template <typename Sent>
std::vector<std::pair<int32_t, double>> PlayDelays(const std::vector<int32_t>& out, Sent sentMs)
{
    std::vector<std::pair<int32_t, double>> delays;
    for (const PlayedBlock& b : PlayedBlocks(out)) {
        if (b.repeat)
            continue;
        const int64_t period = b.at / kPeriodFrames;
        const double playMs = 9 + 10.0 * double(period) + double(b.at - period * kPeriodFrames) * 1000 / kRate;
        delays.push_back({b.packet, playMs - sentMs(b.packet)});
    }
    return delays;
}

// 5.8 ms packets move through the places of 10 ms periods, so a packet that
// came late would have played with the delay longer by its lateness and by
// the rest of its period up to the last place a packet's first frame can take
// (a period is drawn whole when it starts). On a clean link at base 0, every
// 20th packet comes `late` ms late (on ever other places in the periods):
// the delay grows to what such a packet needs wherever it falls, the
// lateness and a period, and not by whole packets beyond that (it overshot
// by up to a packet). From then on every late packet plays in its turn.
TEST(ReceiverPlayout, LatePacketsGrowTheDelayToTheirLatenessAndAPeriodNotByWholePackets)
{
    constexpr int32_t kPackets = int32_t(12000 / kPlayoutPacketMs);
    constexpr int32_t kLastFrom = int32_t(8000 / kPlayoutPacketMs);
    for (const double late : {8.0, 12.0, 15.0, 17.0}) {
        SCOPED_TRACE("packets " + std::to_string(late) + " ms late");
        std::vector<Arrival> arrivals;
        for (int32_t i = 0; i < kPackets; ++i)
            arrivals.push_back({i * kPlayoutPacketMs + (i % 20 == 10 ? late : 0), i});
        ReceiverOnDevice link(kRate, 1, 0, 0);
        const std::vector<int32_t> out = Replay(&link, arrivals, kPackets * kPlayoutPacketMs + 500);
        const auto delays = PlayDelays(out, [](int32_t k) { return k * kPlayoutPacketMs; });
        std::set<int32_t> played;
        double lastMin = 1e9, lastMax = -1;
        for (const auto& [packet, ms] : delays) {
            played.insert(packet);
            if (packet >= kLastFrom && packet < kPackets) {
                lastMin = std::min(lastMin, ms);
                lastMax = std::max(lastMax, ms);
            }
        }
        for (int32_t i = kLastFrom; i < kPackets; ++i)
            ASSERT_EQ(played.count(i), 1u) << "packet " << i << " plays in its turn";
        EXPECT_LT(lastMax - lastMin, 0.1) << "one delay once it grew";
        // The packets' sending is on a 1 ms clock here: a late packet comes
        // up to a ms after its time.
        EXPECT_GE(lastMax, late + 10 - 1);
        EXPECT_LE(lastMax, late + 10 + 1.5) << "the delay grew beyond what late packets need";
    }
}

// The device draws 10 ms periods and a stream's first packets come at any
// time between two of them: playing starts at the first period after them,
// with the delay of the target counted from the newest packet's arrival (the
// time it waited for the period is part of its delay), not from the period's
// start (the delay then grew by that wait, up to a packet, for good).
TEST(ReceiverPlayout, AStreamStartsAtOneDelayWhateverItsPacketsWaitedForTheFirstPeriod)
{
    constexpr int32_t kPackets = int32_t(3000 / kPlayoutPacketMs);
    for (const int32_t base : {0, 20}) {
        SCOPED_TRACE("base " + std::to_string(base) + " ms");
        double lowest = 1e9, highest = -1;
        for (const double offsetMs : {0.5, 2.0, 3.5, 5.0, 6.5, 8.0, 9.5}) {
            SCOPED_TRACE("first packet " + std::to_string(offsetMs) + " ms after a period");
            std::vector<Arrival> arrivals;
            for (int32_t i = 0; i < kPackets; ++i)
                arrivals.push_back({20 - 1 + offsetMs + i * kPlayoutPacketMs, i});
            ReceiverOnDevice link(kRate, 1, base, 0);
            const std::vector<int32_t> out = Replay(&link, arrivals, 20 + kPackets * kPlayoutPacketMs + 200);
            const auto delays = PlayDelays(out, [&](int32_t k) { return 20 - 1 + offsetMs + k * kPlayoutPacketMs; });
            ASSERT_EQ(int32_t(delays.size()), kPackets) << "a clean link plays every packet";
            for (const auto& [packet, ms] : delays)
                ASSERT_NEAR(ms, delays.front().second, 0.1) << "packet " << packet;
            lowest = std::min(lowest, delays.front().second);
            highest = std::max(highest, delays.front().second);
        }
        // The packets reach the receiver on its 1 ms clock.
        EXPECT_LE(highest - lowest, 1.5);
    }
}

// A clean link whose stream the rate converter takes to the device's rate,
// in 10 ms periods at 48 kHz: 20 ms packets of a 440 Hz tone (20 ms of it are
// no whole number of its periods, so a packet left out or repeated breaks its
// phase). The converter's first block lacks the frames its kernel holds back
// (48 of 960 from 16 kHz); taken as the packets' length, it made the buffer's
// level look short by that much for every stored packet, so at a long delay
// the stream started late by more than a packet and the level's judgement
// later cut one out of the programme. Every frame must play once, in turn.
TEST(ReceiverPlayout, AStreamAtAnotherRatePlaysWholeAtAnyDelay)
{
    constexpr int32_t kDeviceRate = 48000;
    constexpr int32_t kDevicePeriod = 480;
    constexpr int32_t kPackets = 400; // 8 s
    constexpr double kHz = 440;
    constexpr double kAmplitude = 16000;
    struct Case {
        const char* name;
        int32_t payloadType;
        int32_t rate;
        // The step between neighbouring output frames the codec's own error
        // may leave in the tone's recurrence, in parts of its level; a cut or
        // a repeat leaves far more.
        double tolerance;
    };
    for (const Case& c : {Case{"L16 at 44.1 kHz", 11, 44100, 0.01}, Case{"G.722", 9, 16000, 0.1}}) {
        const int32_t packetFrames = c.rate / 50;
        G722State g722;
        G722StateReset(&g722);
        const auto packet = [&](int32_t sequence) {
            std::vector<int16_t> tone(static_cast<size_t>(packetFrames));
            for (int32_t f = 0; f < packetFrames; ++f) {
                const double t = double(int64_t(sequence) * packetFrames + f) / c.rate;
                tone[size_t(f)] = int16_t(std::lround(kAmplitude * std::sin(2 * M_PI * kHz * t)));
            }
            std::vector<uint8_t> payload;
            if (c.payloadType == 9) { // 15-bit samples, two to an octet
                for (int16_t& sample : tone)
                    sample = int16_t(sample / 2);
                payload.resize(size_t(packetFrames / 2));
                G722EncodeSamples(&g722, tone.data(), packetFrames, payload.data(), int32_t(payload.size()));
            } else {
                payload.resize(size_t(2 * packetFrames));
                for (int32_t f = 0; f < packetFrames; ++f)
                    WriteBe16(&payload[size_t(2 * f)], uint16_t(tone[size_t(f)]));
            }
            return Rtp(sequence, payload, WithType(c.payloadType));
        };
        for (const int32_t base : {0, 200, 1000}) {
            SCOPED_TRACE(std::string(c.name) + ", base " + std::to_string(base) + " ms");
            ReceiverOnDevice link(kDeviceRate, 2, base, 0);
            const int64_t startMs = SimulatedMs().load();
            std::vector<int32_t> played;
            int32_t sent = 0;
            for (int64_t ms = 0; ms < kPackets * 20 + base + 500; ++ms) {
                SimulatedMs() = startMs + ms;
                for (; sent < kPackets && sent * 20 <= ms; ++sent)
                    ASSERT_EQ(Store(link.receiver, packet(sent)), ReceiveStored);
                if (ms % 10 == 9)
                    link.device.Pull(kDevicePeriod, &played);
            }
            std::vector<double> out; // the left channel
            for (size_t i = 0; i < played.size(); i += 2)
                out.push_back(played[i] / 65536.0);
            // The stream plays from its first frame that is not silence for
            // its length (the output repeats the last block once it has ended).
            const auto first = size_t(std::find_if(out.begin(), out.end(), [](double v) { return v != 0; }) - out.begin());
            const size_t end = first + size_t(kPackets) * size_t(packetFrames) * kDeviceRate / size_t(c.rate);
            ASSERT_LT(end, out.size()) << "the tone did not play to its end";
            // A sine obeys x[n] = 2 cos(w) x[n-1] - x[n-2]: a cut or a repeat
            // breaks it by up to twice the tone's level. The codec's and the
            // converter's rise at the start (an adaptive codec's takes tens of
            // ms) and their delay at the end are left out.
            const size_t rise = kDeviceRate / 100;
            const size_t margin = kDeviceRate / 200;
            const double twoCos = 2 * std::cos(2 * M_PI * kHz / kDeviceRate);
            double worst = 0;
            size_t worstAt = first;
            for (size_t n = first + rise; n < end - margin; ++n) {
                const double error = std::abs(out[n] - twoCos * out[n - 1] + out[n - 2]);
                if (error > worst) {
                    worst = error;
                    worstAt = n;
                }
            }
            EXPECT_LT(worst, kAmplitude * c.tolerance)
                << "the tone breaks (or ends) " << double(worstAt - first) * 1000 / kDeviceRate
                << " ms after it began, of " << kPackets * 20 << " ms";
            LinkStats stats;
            ReceiverGetLinkStats(link.receiver, &stats);
            EXPECT_EQ(stats.values[StatLostPackets], 0);
        }
    }
}

// One packet of a clean link comes late once (a sender held up), at base 0
// with 5.8 ms packets into 10 ms periods: the delay grows by what it lacked,
// which is no whole number of packets, and once the level has stayed above
// its floor by that much, all of it goes again, a packet or less at a time:
// the link ends at the delay it started with.
TEST(ReceiverPlayout, WhatALoneLatePacketAddedGoesAgainAlsoWhenItIsNoWholePacket)
{
    constexpr int32_t kPackets = int32_t(16000 / kPlayoutPacketMs);
    constexpr int32_t kLate = int32_t(3000 / kPlayoutPacketMs);
    constexpr int32_t kLastFrom = int32_t(12000 / kPlayoutPacketMs);
    for (const double late : {4.0, 9.0, 14.0}) {
        SCOPED_TRACE("one packet " + std::to_string(late) + " ms late");
        std::vector<Arrival> arrivals;
        for (int32_t i = 0; i < kPackets; ++i)
            arrivals.push_back({i * kPlayoutPacketMs + (i == kLate ? late : 0), i});
        ReceiverOnDevice link(kRate, 1, 0, 0);
        const std::vector<int32_t> out = Replay(&link, arrivals, kPackets * kPlayoutPacketMs + 500);
        const auto delays = PlayDelays(out, [](int32_t k) { return k * kPlayoutPacketMs; });
        ASSERT_FALSE(delays.empty());
        const double first = delays.front().second;
        double grown = first, last = -1;
        for (const auto& [packet, ms] : delays) {
            if (packet > kLate && packet < kLate + 50)
                grown = std::max(grown, ms);
            if (packet >= kLastFrom && packet < kPackets) {
                if (last < 0)
                    last = ms;
                ASSERT_NEAR(ms, last, 0.1) << "packet " << packet;
            }
        }
        EXPECT_GT(grown, first + 0.5) << "the late packet grew the delay";
        EXPECT_NEAR(last, first, 0.1) << "what it added went again";
    }
}

// A stream's first packet comes while the delay is long (1 s: more than one
// decoded block of silence can lead in), and the device then stops drawing
// for hours (a suspended sound card) while the packet waits in the buffer.
// When the device draws again the packet has waited far beyond its delay:
// playing starts at once with it, however long the pause (also when the
// wait, counted in frames, no longer fits 32 bits).
TEST(ReceiverPlayout, AStreamWhoseFirstPacketWaitedThroughALongPauseStartsAtOnce)
{
    // Pauses in ms whose frames at 44.1 kHz lie just above 2^32 (what is
    // left of them in 32 bits would be a short wait) and just above 2^31.
    for (const int64_t pauseMs : {int64_t(48695800), int64_t(97391600), int64_t(2000)}) {
        SCOPED_TRACE("device paused for " + std::to_string(pauseMs) + " ms");
        ReceiverOnDevice link(kRate, 1, 1000, 0);
        const int64_t startMs = SimulatedMs().load();
        std::vector<uint8_t> payload = L16Payload(0, kPlayoutFrames, 1);
        ASSERT_EQ(Store(link.receiver, Rtp(0, payload)), ReceiveStored);
        std::vector<int32_t> out;
        SimulatedMs() = startMs + 9;
        link.device.Pull(kPeriodFrames, &out);
        ASSERT_EQ(std::count(out.begin(), out.end(), 0), kPeriodFrames) << "a lone packet waits for its delay";
        SimulatedMs() = startMs + 9 + pauseMs;
        out.clear();
        link.device.Pull(kPeriodFrames, &out);
        ASSERT_EQ(int32_t(out.size()), kPeriodFrames);
        for (int32_t f = 0; f < kPlayoutFrames; ++f)
            ASSERT_EQ(out[size_t(f)], int32_t(SignalAt(f, 0)) * 65536) << "frame " << f;
    }
}

// The device draws `periodFrames` at a time, as its clock comes to them
// (a 128-frame period: 2.9 ms), the arrivals played in as by Replay.
std::vector<int32_t> ReplayOnPeriods(ReceiverOnDevice* link, std::vector<Arrival> arrivals, double untilMs,
                                     int32_t periodFrames)
{
    std::stable_sort(arrivals.begin(), arrivals.end(), [](const Arrival& a, const Arrival& b) { return a.ms < b.ms; });
    const int64_t startMs = SimulatedMs().load();
    std::vector<int32_t> out;
    size_t next = 0;
    int64_t drawn = 0;
    for (int64_t ms = 0; ms < int64_t(untilMs); ++ms) {
        SimulatedMs() = startMs + ms;
        for (; next < arrivals.size() && arrivals[next].ms <= double(ms); ++next)
            StoreArrival(link, arrivals[next], kPlayoutFrames);
        for (; (ms + 1) * kRate / 1000 >= drawn + periodFrames; drawn += periodFrames)
            link->device.Pull(periodFrames, &out);
    }
    return out;
}

// The network bench's 2 % loss, 0..20 ms jitter profile at base 0 in
// simulated time, on 10 ms periods and on 2.9 ms ones: a packet lost while
// the next one is still on its way leaves the output with nothing stored when
// the lost one is due. It is concealed as a loss (the stream runs: its
// packets come as far apart as the jitter lets them); the stream does not
// start again behind the next packet to arrive, whose own lateness would then
// lengthen the delay for seconds (29 ms against 20 on 2.9 ms periods, then
// shed a packet a second). The delay covers the jitter and a device period,
// and no more is missing than the relay lost and what came too late while the
// delay grew to cover the jitter.
TEST(ReceiverPlayout, APacketLostWhileTheNextOneIsOnItsWayIsConcealedWithoutStartingAgain)
{
    constexpr int32_t kPackets = int32_t(30000 / kPlayoutPacketMs);
    for (const int32_t period : {kPeriodFrames, 128}) {
        SCOPED_TRACE(std::to_string(period) + "-frame periods");
        int32_t relayLost = 0;
        const std::vector<Arrival> arrivals = PlannedArrivals(netbench::Loss2Jitter20Profile(), kPackets, &relayLost);
        ReceiverOnDevice link(kRate, 1, 0, 0);
        std::set<int32_t> played;
        int64_t longest = 0;
        for (const PlayedBlock& b :
             PlayedBlocks(ReplayOnPeriods(&link, arrivals, kPackets * kPlayoutPacketMs + 500, period))) {
            if (b.repeat)
                continue;
            played.insert(b.packet);
            if (b.packet * kPlayoutPacketMs >= 1000)
                longest = std::max(longest, b.at - int64_t(b.packet) * kPlayoutFrames);
        }
        EXPECT_LE(double(longest) * 1000 / kRate, 20 + period * 1000.0 / kRate) << "the delay after the first second";
        EXPECT_LE(kPackets - int32_t(played.size()), relayLost + 5) << "relay lost " << relayLost;
    }
}

} // namespace
