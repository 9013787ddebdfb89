// The input pacer's devices: one whose blocks come evenly, or that really
// delivers in blocks (a Bluetooth device's 100-300 ms, late now and then),
// loses nothing on air and keeps no more waiting than its blocks need; one
// whose blocks are older than the air takes (2 s at once) is heard from its
// newest. The recording gets every frame either way.
#include "pacerdrive.h"

namespace {

using namespace pacerdrive;

TEST(InputPacerSurplus, EvenBlocksLoseNothing)
{
    const int64_t end = 12000 * kMs;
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
        {"40 ms pieces of 1024-frame blocks", Every(int64_t(1024) * 1000000000 / kRate, 1024, end, [](int64_t) { return 0; }),
         kRate / 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = Drive(c.blocks, c.wish, end);
        ASSERT_TRUE(out.settled);
        EXPECT_EQ(out.shed, 0);
        EXPECT_EQ(out.gaps, 0);
        ExpectRecordingWhole(out, {});
        ExpectAirSplicedAcrossEachShed(out, {});
        // Nothing waits beyond a piece or a block.
        const int piece = c.wish > 0 ? c.wish : kRate * InputPacer::kPassMs / 1000;
        EXPECT_LE(out.MaxBacklogMs(0, end), double(std::max(piece, c.blocks.back().frames)) * 1000 / kRate + 1);
    }
}

// Blocks up to the lead go on air as they come; larger ones wait beyond it
// only until their frames are due at the rate, never long enough to count
// as a surplus, and are never older than the air takes.
TEST(InputPacerSurplus, ADeviceOfBurstsLosesNothingOnAir)
{
    const int64_t end = 12000 * kMs;
    const struct {
        const char* name;
        std::vector<Block> blocks;
        double blockMs;
        double lateMs; // the most a block comes late
    } cases[] = {
        {"300 ms blocks late by up to 60 ms",
         Every(300 * kMs, kRate * 3 / 10, end, [](int64_t k) { return Scattered(k, 60 * kMs); }), 300, 60},
        {"100 ms blocks late by up to 40 ms", Every(100 * kMs, kRate / 10, end, [](int64_t k) { return Scattered(k, 40 * kMs); }),
         100, 40},
        {"400 ms blocks", Every(400 * kMs, kRate * 4 / 10, end, [](int64_t) { return 0; }), 400, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = Drive(c.blocks, kRate / 50, end);
        ASSERT_TRUE(out.settled);
        EXPECT_EQ(out.shed, 0);
        EXPECT_EQ(out.gaps, 0);
        ExpectRecordingWhole(out, {});
        ExpectAirSplicedAcrossEachShed(out, {});
        // What a block brings beyond the lead waits at most until it is due
        // (a block after a late one, no longer than the lateness).
        EXPECT_LE(out.MaxBacklogMs(0, end), std::max(0.0, c.blockMs - InputPacer::kLeadMs) + c.lateMs + 20 + 1);
        // The air holds a block's own delay, its lateness and a codec frame.
        EXPECT_LE(out.OldestOnAirMs(0, end), c.blockMs + c.lateMs + 20 + 1);
    }
}

// A device whose blocks hold seconds: what is older than the air takes goes
// to the recording alone, the newest of each block on air.
TEST(InputPacerSurplus, BlocksOfSecondsAreHeardFromTheirNewest)
{
    const int64_t end = 10000 * kMs;
    const Outcome out = Drive(Every(2000 * kMs, 2 * kRate, end, [](int64_t) { return 0; }), kRate / 50, end);
    ASSERT_TRUE(out.settled);
    ExpectRecordingWhole(out, {});
    ExpectAirSplicedAcrossEachShed(out, {});
    EXPECT_LE(out.OldestOnAirMs(0, end), InputPacer::kStaleMs + 1);
    EXPECT_GT(out.gaps, 0);
    EXPECT_GT(out.shed, int64_t(end / kMs) * kRate / 2000);
}

} // namespace
