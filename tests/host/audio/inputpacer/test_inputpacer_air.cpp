// The input pacer on air: how old the audio is that goes on air, and how
// much of it the air does without, for the delivery patterns devices have
// (sound cards' even blocks, a fixed-latency source's 42 ms or 2 s blocks,
// a toolkit timer's late reads, Bluetooth-like bursts) and for what befalls
// them (a start's first read, a stall of the device's thread, the whole
// program stopped for half a minute with a closed lid), while the recording
// keeps every frame the device gave. A device's steady blocks are never cut
// however long; a one-off backlog goes from the air at once and is said.
#include "pacerdrive.h"

namespace {

using namespace pacerdrive;

constexpr int kPiece = kRate / 50; // the sink's codec frame: 20 ms

// Blocks of `frames` every `periodNs` from `fromNs` to `toNs`, but those
// due in [stallFromNs, stallToNs) come at its end, as the device's thread
// was held up.
std::vector<Block> Stalled(int64_t periodNs, int frames, int64_t fromNs, int64_t toNs, int64_t stallFromNs,
                           int64_t stallToNs)
{
    std::vector<Block> blocks;
    for (int64_t at = fromNs; at < toNs; at += periodNs)
        blocks.push_back({at >= stallFromNs && at < stallToNs ? stallToNs : at, frames});
    return blocks;
}

// The program stopped from `stopNs` for 30 s; its server kept 8 s of what
// was captured meanwhile (the first 8 s, or the last), which the device
// hands over at once in the server's fragments as it goes on.
std::vector<Block> Frozen(int64_t periodNs, int frames, int64_t stopNs, int64_t endNs, bool serverKeepsFirst)
{
    std::vector<Block> blocks = Stalled(periodNs, frames, 0, stopNs + 1, -1, -1);
    constexpr int kFragment = 4096;
    const int64_t goOnNs = stopNs + 30000 * kMs;
    const int64_t kept = int64_t(8) * kRate;
    const int64_t lostNs = (30 - 8) * 1000 * kMs;
    for (int64_t done = 0; done < kept; done += kFragment)
        blocks.push_back({goOnNs, int(std::min<int64_t>(kFragment, kept - done)), !serverKeepsFirst && done == 0 ? lostNs : 0});
    for (const Block& b : Stalled(periodNs, frames, goOnNs + periodNs, endNs, -1, -1))
        blocks.push_back({b.atNs, b.frames, serverKeepsFirst && b.atNs == goOnNs + periodNs ? lostNs : 0});
    return blocks;
}

// A toolkit timer that reads a sound card's 10 ms blocks every 20 ms, each
// read late by up to `lateNs`: it gets every block completed by then.
std::vector<Block> TimerReads(int64_t lateNs, int64_t endNs)
{
    std::vector<Block> blocks{{0, kRate / 100}};
    int64_t delivered = 1; // 10 ms blocks, the first captured just before 0
    int64_t readNs = 0;
    for (int64_t k = 1; k * 20 * kMs < endNs; ++k) {
        readNs = std::max(readNs, k * 20 * kMs + Scattered(k, lateNs));
        const int64_t complete = readNs / (10 * kMs) + 1;
        if (complete > delivered)
            blocks.push_back({readNs, int((complete - delivered) * (kRate / 100))});
        delivered = std::max(delivered, complete);
    }
    return blocks;
}

// The device's first read holds `firstMs` it captured while it started,
// then come its even blocks.
std::vector<Block> AfterAStart(int firstMs, int64_t periodNs, int frames, int64_t endNs)
{
    std::vector<Block> blocks{{0, kRate * firstMs / 1000}};
    for (int64_t at = periodNs; at < endNs; at += periodNs)
        blocks.push_back({at, frames});
    return blocks;
}

TEST(InputPacerAir, TheAirIsNeverLongBehindTheDevicesOwnBlocksAndTheRecordingKeepsEveryFrame)
{
    const int64_t period42 = int64_t(2040) * 1000000000 / kRate; // 42.5 ms
    enum class Loses { Nothing, InThePause, Backlog };
    const struct {
        const char* name;
        std::vector<Block> blocks;
        int64_t endNs;
        int64_t frozenFromNs, frozenToNs;
        Programme programme;
        int64_t eventNs;     // the start, the stall's or the stop's end (0: none but the start)
        int64_t backNs;      // by when after it the air is back to its steady delay
        double steadyMs;     // the oldest audio on air in steady state: the device's block and lateness, or the codec frame
        double oldestEverMs; // the oldest audio that may go on air after the event at all (at a start,
                             // until the device's pattern is known, a block may wait for the paced lead)
        Loses loses;
    } cases[] = {
        // Even blocks: each goes on as it completes a codec frame.
        {"10 ms blocks", Every(10 * kMs, kRate / 100, 5000 * kMs, [](int64_t) { return 0; }), 5000 * kMs, -1, -1, {},
         0, 200 * kMs, 20 + 1, 20 + 1 + InputPacer::kPacedLeadMs, Loses::Nothing},
        {"20 ms blocks", Every(20 * kMs, kRate / 50, 5000 * kMs, [](int64_t) { return 0; }), 5000 * kMs, -1, -1, {},
         0, 200 * kMs, 20 + 1, 20 + 1 + InputPacer::kPacedLeadMs, Loses::Nothing},
        {"42.5 ms blocks", Every(period42, 2040, 5000 * kMs, [](int64_t) { return 0; }), 5000 * kMs, -1, -1, {}, 0, 200 * kMs,
         42.5 + 1, 42.5 + 1 + InputPacer::kPacedLeadMs, Loses::Nothing},
        // Uneven: as late as the blocks come, never later.
        {"20 ms blocks late by up to 20 ms",
         Every(20 * kMs, kRate / 50, 5000 * kMs, [](int64_t k) { return Scattered(k, 20 * kMs); }), 5000 * kMs, -1, -1,
         {}, 0, 200 * kMs, 20 + 20 + 1, 20 + 20 + 1 + InputPacer::kPacedLeadMs, Loses::Nothing},
        {"10 ms blocks read every 20 ms, late by up to 50 ms", TimerReads(50 * kMs, 5000 * kMs), 5000 * kMs, -1, -1, {},
         0, 200 * kMs, 20 + 50 + 10 + 1, 20 + 50 + 10 + 1 + InputPacer::kPacedLeadMs, Loses::Nothing},
        // A device of long blocks is heard whole, as late as its blocks.
        {"2 s blocks", Every(2000 * kMs, 2 * kRate, 20000 * kMs, [](int64_t) { return 0; }), 20000 * kMs, -1, -1, {}, 0,
         0, 2000 + 1, 2000 + 1, Loses::Nothing},
        {"2 s blocks late by up to 50 ms",
         Every(2000 * kMs, 2 * kRate, 20000 * kMs, [](int64_t k) { return Scattered(k, 50 * kMs); }), 20000 * kMs, -1,
         -1, {}, 0, 0, 2000 + 2 * 50 + 1, 2000 + 2 * 50 + 1, Loses::Nothing},
        {"500 ms bursts", Every(500 * kMs, kRate / 2, 10000 * kMs, [](int64_t) { return 0; }), 10000 * kMs, -1, -1, {},
         0, 0, 500 + 1, 500 + 1, Loses::Nothing},
        // A start: what the first read held goes once the blocks after it
        // show what the device delivers.
        {"a start's 700 ms at once, then 42.5 ms blocks", AfterAStart(700, period42, 2040, 5000 * kMs), 5000 * kMs, -1,
         -1, {}, 0, 200 * kMs, 42.5 + 1, 700 + 1, Loses::Backlog},
        // Stalls: what the lead takes goes at once; a longer one's backlog
        // goes from the air, spliced, and the air is live again at once.
        {"a stall of 60 ms", Stalled(20 * kMs, kRate / 50, 0, 5000 * kMs, 2000 * kMs, 2060 * kMs), 5000 * kMs, -1, -1,
         {}, 2060 * kMs, 100 * kMs, 20 + 1, 80 + 1, Loses::Nothing},
        {"a stall of 300 ms", Stalled(20 * kMs, kRate / 50, 0, 5000 * kMs, 2000 * kMs, 2300 * kMs), 5000 * kMs, -1, -1,
         {}, 2300 * kMs, 20 * kMs, 20 + 1, 20 + InputPacer::kCutMs + 20 + 1, Loses::Backlog},
        {"a stall of 1 s", Stalled(20 * kMs, kRate / 50, 0, 5000 * kMs, 2000 * kMs, 3000 * kMs), 5000 * kMs, -1, -1, {},
         3000 * kMs, 20 * kMs, 20 + 1, 20 + InputPacer::kCutMs + 20 + 1, Loses::Backlog},
        {"a stall of 1 s in a pause", Stalled(20 * kMs, kRate / 50, 0, 5000 * kMs, 2000 * kMs, 3000 * kMs),
         5000 * kMs, -1, -1, {kRate * 19 / 10, kRate * 4}, 3000 * kMs, 20 * kMs, 20 + 1,
         20 + InputPacer::kCutMs + 20 + 1, Loses::InThePause},
        {"a stall of 1 s of 2 s blocks", Stalled(2000 * kMs, 2 * kRate, 0, 20000 * kMs, 10000 * kMs, 11000 * kMs),
         20000 * kMs, -1, -1, {}, 11000 * kMs, 20 * kMs, 2000 + 20 + 1, 2000 + InputPacer::kCutMs + 20 + 1,
         Loses::Backlog},
        // Stopped for 30 s: nothing of it goes on air, and within 2 s the
        // delay is what it was.
        {"stopped 30 s, the server kept its first 8 s", Frozen(20 * kMs, kRate / 50, 2000 * kMs, 36000 * kMs, true),
         36000 * kMs, 2000 * kMs + 1, 32000 * kMs, {}, 32000 * kMs, 2000 * kMs, 20 + 1, 20 + InputPacer::kCutMs + 20 + 1,
         Loses::Backlog},
        {"stopped 30 s, the server kept its last 8 s", Frozen(20 * kMs, kRate / 50, 2000 * kMs, 36000 * kMs, false),
         36000 * kMs, 2000 * kMs + 1, 32000 * kMs, {}, 32000 * kMs, 2000 * kMs, 20 + 1, 20 + InputPacer::kCutMs + 20 + 1,
         Loses::Backlog},
        {"2 s blocks stopped 30 s", Frozen(2000 * kMs, 2 * kRate, 10000 * kMs, 50000 * kMs, true), 50000 * kMs,
         10000 * kMs + 1, 40000 * kMs, {}, 40000 * kMs, 2000 * kMs, 2000 + 20 + 1, 2000 + InputPacer::kCutMs + 20 + 1,
         Loses::Backlog},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = Drive(c.blocks, kPiece, c.endNs, c.programme, c.frozenFromNs, c.frozenToNs);
        ASSERT_TRUE(out.settled);
        ExpectRecordingWhole(out, c.programme);
        ExpectAirSplicedAcrossEachShed(out, c.programme);

        // Never older than the case allows once the event is over; back to
        // the device's own delay in time, and none of it waits beyond that.
        const int64_t back = c.eventNs + c.backNs;
        EXPECT_LE(out.OldestOnAirMs(c.eventNs, c.endNs), c.oldestEverMs);
        EXPECT_LE(out.OldestOnAirMs(back, c.endNs), c.steadyMs);
        EXPECT_LE(out.MaxBacklogMs(back, c.endNs), c.steadyMs + 20 + 1);
        // The air went on to the end.
        EXPECT_GE(out.OldestOnAirMs(c.endNs - 2100 * kMs, c.endNs), 0);

        if (c.loses == Loses::Nothing) {
            EXPECT_EQ(out.shed, 0);
            EXPECT_EQ(out.gaps, 0);
        } else {
            // What went is the backlog: said as a gap; with sound unless it
            // was all quiet, and then it left the pause's end.
            EXPECT_GT(out.shed, 0);
            EXPECT_GE(out.gaps, 1);
            EXPECT_EQ(out.cut > 0, c.loses == Loses::Backlog) << out.cut << " frames cut with sound";
            if (c.loses == Loses::InThePause) {
                const int64_t margin = kRate * InputPacer::kQuietMarginMs / 1000;
                for (const auto& [first, frames] : out.shedStretches)
                    for (int64_t k = first; k < first + frames + margin; ++k)
                        ASSERT_TRUE(Quiet(out.recorded[size_t(k)])) << "shed at frame " << k;
            }
        }
    }
}

} // namespace
