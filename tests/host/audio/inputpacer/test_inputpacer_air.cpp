// The input pacer on air: how old the audio is that goes on air, and how
// much waits, in steady state, after a start, after stalls of the device's
// thread and after the whole program was stopped for half a minute (a
// closed lid), while the recording keeps every frame the device gave.
#include "pacerdrive.h"

namespace {

using namespace pacerdrive;

constexpr int kPiece = kRate / 50; // the sink's codec frame: 20 ms

// 20 ms blocks from `fromNs` to `toNs`, but those due in [stallFromNs,
// stallToNs) come at its end, as the device's thread was held up.
std::vector<Block> Stalled(int64_t fromNs, int64_t toNs, int64_t stallFromNs, int64_t stallToNs)
{
    std::vector<Block> blocks;
    for (int64_t at = fromNs; at < toNs; at += 20 * kMs)
        blocks.push_back({at >= stallFromNs && at < stallToNs ? stallToNs : at, kRate / 50});
    return blocks;
}

// The program stopped from 2 s to 32 s; its server kept 8 s of what it
// captured meanwhile (the first 8 s, or the last), which the device hands
// over at once in the server's fragments as it goes on.
std::vector<Block> Frozen(bool serverKeepsFirst)
{
    std::vector<Block> blocks = Stalled(0, 2000 * kMs + 1, -1, -1);
    constexpr int kFragment = 4096;
    const int64_t kept = int64_t(8) * kRate;
    const int64_t lostNs = (30 - 8) * 1000 * kMs;
    for (int64_t done = 0; done < kept; done += kFragment)
        blocks.push_back({32000 * kMs, int(std::min<int64_t>(kFragment, kept - done)), !serverKeepsFirst && done == 0 ? lostNs : 0});
    for (const Block& b : Stalled(32020 * kMs, 36000 * kMs, -1, -1))
        blocks.push_back({b.atNs, b.frames, serverKeepsFirst && b.atNs == 32020 * kMs ? lostNs : 0});
    return blocks;
}

TEST(InputPacerAir, TheAirIsNeverLongBehindAndTheRecordingKeepsEveryFrame)
{
    // Blocks that come as the device captures them: the air's delay is the
    // block's own, on average half of it, a frame at most a block.
    const int64_t period42 = int64_t(2040) * 1000000000 / kRate; // 42.5 ms
    const struct {
        const char* name;
        std::vector<Block> blocks;
        int64_t endNs;
        int64_t frozenFromNs, frozenToNs;
        Programme programme;
        int64_t eventNs;      // the start, the stall's or the stop's end
        int64_t backNs;       // by when after it the air is back to its steady delay
        double blockMs;       // the device's block in steady state, or the sink's codec frame if longer
        double oldestEverMs;  // the oldest audio that may go on air at all
        bool sheds;           // the air does without some frames
        bool withSound;       // some of them with sound
        bool gap;             // a gap on air is said
    } cases[] = {
        {"10 ms blocks", Every(10 * kMs, kRate / 100, 5000 * kMs, [](int64_t) { return 0; }), 5000 * kMs, -1, -1, {},
         0, 0, 20, 20 + 1, false, false, false},
        {"42.5 ms blocks", Every(period42, 2040, 5000 * kMs, [](int64_t) { return 0; }), 5000 * kMs, -1, -1, {}, 0, 0,
         42.5, 42.5 + 1, false, false, false},
        // The device's first read holds what it captured while it started.
        {"a start's 300 ms at once", Stalled(0, 5000 * kMs, 0, 300 * kMs), 5000 * kMs, -1, -1, {}, 300 * kMs,
         1000 * kMs, 20, 320 + 1, true, true, false},
        {"a stall of 300 ms", Stalled(0, 5000 * kMs, 2000 * kMs, 2300 * kMs), 5000 * kMs, -1, -1, {}, 2300 * kMs,
         1000 * kMs, 20, 320 + 1, true, true, false},
        {"a stall of 300 ms in a pause", Stalled(0, 5000 * kMs, 2000 * kMs, 2300 * kMs), 5000 * kMs, -1, -1,
         {kRate * 19 / 10, kRate * 4}, 2300 * kMs, 1000 * kMs, 20, 320 + 1, true, false, false},
        // What is older than the stale limit never goes on air.
        {"a stall of 1 s", Stalled(0, 5000 * kMs, 2000 * kMs, 3000 * kMs), 5000 * kMs, -1, -1, {}, 3000 * kMs,
         1000 * kMs, 20, InputPacer::kStaleMs + 1, true, true, true},
        {"stopped 30 s, the server kept its first 8 s", Frozen(true), 36000 * kMs, 2000 * kMs + 1, 32000 * kMs, {},
         32000 * kMs, 2000 * kMs, 20, InputPacer::kStaleMs + 1, true, true, true},
        {"stopped 30 s, the server kept its last 8 s", Frozen(false), 36000 * kMs, 2000 * kMs + 1, 32000 * kMs, {},
         32000 * kMs, 2000 * kMs, 20, InputPacer::kStaleMs + 1, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = Drive(c.blocks, kPiece, c.endNs, c.programme, c.frozenFromNs, c.frozenToNs);
        ASSERT_TRUE(out.settled);
        ExpectRecordingWhole(out, c.programme);
        ExpectAirSplicedAcrossEachShed(out, c.programme);

        // Never older than the case allows; back to the block's own delay
        // in time, and on average no more than half a block later than
        // captured (as if sent the moment the device gave it) but for the
        // rounding of a millisecond; nothing waits beyond a block and a
        // codec frame.
        const int64_t back = c.eventNs + c.backNs;
        EXPECT_LE(out.OldestOnAirMs(c.eventNs, c.endNs), c.oldestEverMs);
        EXPECT_LE(out.OldestOnAirMs(back, c.endNs), c.blockMs + 1);
        EXPECT_LE(out.MeanAgeOnAirMs(back, c.endNs), c.blockMs / 2 + 1);
        EXPECT_LE(out.MaxBacklogMs(back, c.endNs), c.blockMs + 20 + 1);
        // The air went on to the end.
        EXPECT_GE(out.OldestOnAirMs(c.endNs - 100 * kMs, c.endNs), 0);

        EXPECT_EQ(out.shed > 0, c.sheds) << out.shed << " frames shed";
        EXPECT_EQ(out.cut > 0, c.withSound) << out.cut << " frames cut with sound";
        EXPECT_EQ(out.gaps > 0, c.gap) << out.gaps << " gaps";
        // Shed in a pause: every frame of it quiet, and the pause's end kept.
        if (!c.withSound) {
            const int64_t margin = kRate * InputPacer::kQuietMarginMs / 1000;
            for (const auto& [first, frames] : out.shedStretches)
                for (int64_t k = first; k < first + frames + margin; ++k)
                    ASSERT_TRUE(Quiet(out.recorded[size_t(k)])) << "shed at frame " << k;
        }
    }
}

} // namespace
