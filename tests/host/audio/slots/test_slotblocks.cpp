// The slots' sample arithmetic on its own: widening and narrowing each width,
// mono doubling in place, the mono output choice, and large device blocks
// walked in pieces through a work block of exactly its size (on the heap,
// so AddressSanitizer sees a write past it).
#include "host/audio/slotblocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// One device sample as little-endian bytes, and the 32-bit work value it must widen to.
struct WidthCase {
    int bits;
    std::vector<uint8_t> device; // one sample
    int32_t widened;
};

// Each case is widened, checked, then narrowed back and must give its bytes again. For example,
// 16-bit {0x34, 0x12} reads as 0x1234 and lands in the top half as 0x12340000.
TEST(SlotBlocks, EachWidthWidensIntoTheUpperBitsAndNarrowsBack)
{
    // The 0x80 top bytes check that the device's sign bit becomes bit 31, so negative samples stay
    // negative.
    const WidthCase cases[] = {
        {16, {0x34, 0x12}, 0x12340000},
        {16, {0xFF, 0xFF}, int32_t(0xFFFF0000u)},
        {16, {0x00, 0x80}, int32_t(0x80000000u)},
        {24, {0x56, 0x34, 0x12}, 0x12345600},
        {24, {0x00, 0x00, 0x80}, int32_t(0x80000000u)},
        {32, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
    };
    for (const WidthCase& c : cases) {
        int32_t out[2] = {0, 0};
        // WidenToWork returns the sample count: one sample's bytes give 1.
        EXPECT_EQ(WidenToWork(c.device.data(), int(c.device.size()), c.bits, out), 1) << c.bits;
        EXPECT_EQ(out[0], c.widened) << c.bits;
        std::vector<uint8_t> back(c.device.size());
        NarrowFromWork(out, 1, c.bits, back.data());
        EXPECT_EQ(back, c.device) << c.bits;
    }
    // Narrowing truncates the lower bits.
    const int32_t sample = 0x123456FF;
    uint8_t narrow[3];
    // Narrowing keeps the top bytes, lowest first. 0x123456FF at 24 bits gives 0x56, 0x34, 0x12,
    // and the 0xFF is dropped.
    NarrowFromWork(&sample, 1, 24, narrow);
    EXPECT_EQ(narrow[0], 0x56);
    NarrowFromWork(&sample, 1, 16, narrow);
    EXPECT_EQ(narrow[0], 0x34);
    EXPECT_EQ(narrow[1], 0x12);
}

TEST(SlotBlocks, PiecesFitTheWorkBlockAfterDoubling)
{
    for (int bits : {16, 24, 32}) {
        for (int channels : {1, 2}) {
            const int bytes = InputPieceBytes(bits, channels);
            const int frameBytes = DeviceSampleBytes(bits) * channels;
            EXPECT_EQ(bytes % frameBytes, 0) << bits << "/" << channels;
            // A mono piece holds half the work block, because doubling writes each sample twice.
            EXPECT_EQ(bytes / DeviceSampleBytes(bits) * (channels == 1 ? 2 : 1), kSlotWorkSamples);
        }
        // An output frame is one work sample for mono and two for stereo.
        EXPECT_EQ(OutputPieceFrames(1), kSlotWorkSamples);
        EXPECT_EQ(OutputPieceFrames(2), kSlotWorkSamples / 2);
    }
}

TEST(SlotBlocks, ALargeMonoBlockGoesThroughTheWorkBlockInPieces)
{
    // 64 KB of mono 32-bit input: 16384 samples, twice the work block once doubled.
    const int bytes = 65536;
    std::vector<int32_t> device(bytes / 4);
    for (size_t i = 0; i < device.size(); ++i)
        device[i] = int32_t(i * 977);
    std::unique_ptr<int32_t[]> work(new int32_t[kSlotWorkSamples]);
    const int piece = InputPieceBytes(32, 1);
    std::vector<int32_t> seen;
    int pieces = 0;
    // With 32-bit mono, a piece is half of 16384 samples, so 65536 bytes take exactly two pieces.
    // The min covers a shorter last piece.
    for (int done = 0; done < bytes; done += piece) {
        const int n = std::min(piece, bytes - done);
        const int samples = WidenToWork(reinterpret_cast<const uint8_t*>(device.data()) + done, n, 32, work.get());
        DoubleMono(work.get(), samples);
        // Doubled, each piece gives 2 * samples values: every input sample followed by its copy.
        seen.insert(seen.end(), work.get(), work.get() + 2 * samples);
        ++pieces;
    }
    EXPECT_EQ(pieces, 2);
    ASSERT_EQ(seen.size(), 2 * device.size());
    for (size_t i = 0; i < device.size(); ++i) {
        ASSERT_EQ(seen[2 * i], device[i]);
        ASSERT_EQ(seen[2 * i + 1], device[i]);
    }
}

TEST(SlotBlocks, TheMonoChoiceSilencesOneSideOfTwoChannelsOnly)
{
    struct Case {
        int channels, choice;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {2, 0, {1, 2, 3, 4}}, {2, 1, {1, 0, 3, 0}}, {2, 2, {0, 2, 0, 4}},
        {2, 3, {1, 2, 3, 4}}, {1, 2, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> block{1, 2, 3, 4};
        // The frame count is 4 / channels. With two channels, choice 1 zeroes the second sample of
        // each frame and choice 2 the first. Choices 0 and 3, and any mono block, are left
        // unchanged.
        ApplyMonoChoice(block.data(), 4 / c.channels, c.channels, c.choice);
        EXPECT_EQ(block, c.expected) << c.channels << "/" << c.choice;
    }
    std::vector<int32_t> pairs{1, -1, 2, -2, 3, -3};
    // PackLeft moves each pair's first sample to the front: {1, -1, 2, -2, 3, -3} becomes 1, 2, 3
    // in the first three places.
    PackLeft(pairs.data(), 3);
    EXPECT_EQ((std::vector<int32_t>(pairs.begin(), pairs.begin() + 3)), (std::vector<int32_t>{1, 2, 3}));
}

} // namespace
