// The input pacer's surplus: a delay that a device's blocks leave on air
// for good without any block needing it (a device whose clock runs a little
// fast fills the ring by as much) goes from the air again, in the quiet
// where there is quiet, never from the recording, which gets every frame. A
// device with even blocks or one that really delivers in bursts loses
// nothing and, once settled, never runs dry. The pacer runs on a clock the
// test moves from one event (a block, the pacer's next piece) to the next,
// so seconds of audio take little time and every run sees the same times.
#include "pacerdrive.h"

namespace {
namespace surplus {

using namespace pacerdrive;

TEST(InputPacerSurplus, ADelayNoBlockNeedsGoesFromTheAirInThePausesAndTheRecordingKeepsEveryFrame)
{
    // 300 ms blocks (a device of long blocks, handed on at the rate) late
    // by up to 50 ms, from a clock 1 % fast: each block comes 3 ms sooner
    // than the rate has the last one gone, and the cushion against their
    // lateness keeps the ring from running empty. The programme pauses for
    // 400 ms every second.
    const int64_t end = 20000 * kMs;
    const Programme programme{-1, -1, kRate, kRate * 4 / 10};
    const Outcome out = Drive(Every(297 * kMs, kRate * 3 / 10, end, [](int64_t k) { return Scattered(k, 50 * kMs); }), kRate / 50, end,
                              programme);
    ASSERT_TRUE(out.settled);
    ExpectRecordingWhole(out, programme);
    ExpectAirSplicedAcrossEachShed(out, programme);
    // It went, in the pauses: every frame shed quiet, and the pause's end
    // kept.
    EXPECT_GT(out.shed, 0);
    EXPECT_EQ(out.cut, 0);
    EXPECT_EQ(out.gaps, 0);
    const int64_t margin = kRate * InputPacer::kQuietMarginMs / 1000;
    for (const auto& [first, frames] : out.shedStretches)
        for (int64_t k = first; k < first + frames + margin; ++k)
            ASSERT_TRUE(Quiet(out.recorded[size_t(k)])) << "shed at frame " << k;
    // The 200 ms the clock gains over 20 s never piled up: the ring holds a
    // block, twice the lateness the ages vary by, a codec frame and what
    // stays below the trim.
    EXPECT_LE(out.MaxBacklogMs(0, end), 300 + 2 * 50 + 20 + InputPacer::kTrimMs + 1);
}

TEST(InputPacerSurplus, EvenBlocksLoseNothing)
{
    const int64_t end = 12000 * kMs; // three windows
    // A first block of 5 ms (the pacer's first pass), then 20 ms blocks each
    // just as a piece falls due: the ring never holds less than a block.
    std::vector<Block> onTheBeat{{0, kRate / 200}};
    for (const Block& b : Every(20 * kMs, kRate / 50, end - 5 * kMs, [](int64_t) { return 5 * kMs; }))
        onTheBeat.push_back(b);
    const struct {
        const char* name;
        std::vector<Block> blocks;
        int wish;
    } cases[] = {
        {"10 ms blocks, 20 ms pieces", Every(10 * kMs, kRate / 100, end, [](int64_t) { return 0; }), kRate / 50},
        {"20 ms blocks, no wish", Every(20 * kMs, kRate / 50, end, [](int64_t) { return 0; }), 0},
        {"20 ms blocks, 20 ms pieces", Every(20 * kMs, kRate / 50, end, [](int64_t) { return 0; }), kRate / 50},
        {"20 ms blocks on the pieces' beat", onTheBeat, kRate / 50},
        {"20 ms blocks late by up to 10 ms", Every(20 * kMs, kRate / 50, end, [](int64_t k) { return Scattered(k, 10 * kMs); }),
         kRate / 50},
        {"20 ms blocks from a clock 1 % fast", Every(19800 * 1000, kRate / 50, end, [](int64_t) { return 0; }), kRate / 50},
        {"40 ms pieces of 1024-frame blocks", Every(int64_t(1024) * 1000000000 / kRate, 1024, end, [](int64_t) { return 0; }),
         kRate / 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = Drive(c.blocks, c.wish, end);
        ASSERT_TRUE(out.settled);
        EXPECT_EQ(out.shed, 0);
        ExpectRecordingWhole(out, {});
        ExpectAirSplicedAcrossEachShed(out, {});
        // Nothing gathers beyond a piece and a block.
        const int piece = c.wish > 0 ? c.wish : kRate * InputPacer::kPassMs / 1000;
        EXPECT_LE(out.MaxBacklogMs(0, end), double(piece + c.blocks.back().frames) * 1000 / kRate + 1);
    }
}

TEST(InputPacerSurplus, ADeviceOfBurstsKeepsItsCushionAndNeverRunsDryOnceSettled)
{
    const int64_t end = 28000 * kMs; // seven windows
    const struct {
        const char* name;
        std::vector<Block> blocks;
        int64_t settledNs; // no run goes dry after this
    } cases[] = {
        {"2 s blocks every 2 s", Every(2000 * kMs, 2 * kRate, end, [](int64_t) { return 0; }), 0},
        {"2 s blocks late by up to 50 ms", Every(2000 * kMs, 2 * kRate, end, [](int64_t k) { return Scattered(k, 50 * kMs); }),
         10000 * kMs},
        {"300 ms blocks late by up to 60 ms",
         Every(300 * kMs, kRate * 3 / 10, end, [](int64_t k) { return Scattered(k, 60 * kMs); }), 5000 * kMs},
        {"100 ms blocks late by up to 40 ms", Every(100 * kMs, kRate / 10, end, [](int64_t k) { return Scattered(k, 40 * kMs); }),
         5000 * kMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = Drive(c.blocks, kRate / 50, end);
        ASSERT_TRUE(out.settled);
        EXPECT_EQ(out.shed, 0);
        ExpectRecordingWhole(out, {});
        ExpectAirSplicedAcrossEachShed(out, {});
        EXPECT_LE(out.lastDryNs, c.settledNs);
    }
}

} // namespace surplus
} // namespace
