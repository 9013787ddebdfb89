#include "engine/codecs/g711.h"
#include "engine/codecs/g7xxdecimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Law {
    const char* name;
    uint8_t (*encode)(int16_t);
    int16_t (*decode)(uint8_t);
    // Steps between adjacent levels in the eight segments, smallest first.
    int32_t steps[8];
};

const Law kLaws[] = {
    {"A-law", G711ALawEncodeSample, G711ALawDecodeSample, {16, 16, 32, 64, 128, 256, 512, 1024}},
    {"mu-law", G711MuLawEncodeSample, G711MuLawDecodeSample, {8, 16, 32, 64, 128, 256, 512, 1024}},
};

// The 256 codes: odd symmetry, 128 distinct magnitudes in eight segments of
// sixteen equal steps that double from segment to segment.
TEST(G711, EveryCodeDecodesOntoTheSegmentedScale)
{
    for (const Law& law : kLaws) {
        SCOPED_TRACE(law.name);
        std::vector<int32_t> magnitudes;
        for (int code = 0; code < 256; ++code) {
            int32_t v = law.decode(uint8_t(code));
            int32_t mirrored = law.decode(uint8_t(code ^ 0x80));
            ASSERT_EQ(v, -mirrored) << "code " << code;
            if (code & 0x80) {
                ASSERT_GE(v, 0) << "code " << code; // bit 7 set: non-negative
                magnitudes.push_back(v);
            }
        }
        std::sort(magnitudes.begin(), magnitudes.end());
        ASSERT_EQ(std::unique(magnitudes.begin(), magnitudes.end()), magnitudes.end());
        for (int segment = 0; segment < 8; ++segment)
            for (int k = 1; k < 16; ++k) {
                int i = segment * 16 + k;
                ASSERT_EQ(magnitudes[i] - magnitudes[i - 1], law.steps[segment]) << "level " << i;
            }
    }
    // The ends of the scales.
    EXPECT_EQ(G711MuLawDecodeSample(0xFF), 0);
    EXPECT_EQ(G711MuLawDecodeSample(0x80), 32124);
    EXPECT_EQ(G711MuLawDecodeSample(0x00), -32124);
    EXPECT_EQ(G711ALawDecodeSample(0xD5), 8);
    EXPECT_EQ(G711ALawDecodeSample(0x55), -8);
    EXPECT_EQ(G711ALawDecodeSample(0xAA), 32256);
}

// The step of the segment that holds a non-negative level.
int32_t StepAt(const Law& law, int32_t level)
{
    std::vector<int32_t> levels;
    for (int code = 0x80; code < 0x100; ++code)
        levels.push_back(law.decode(uint8_t(code)));
    std::sort(levels.begin(), levels.end());
    int32_t index = int32_t(std::lower_bound(levels.begin(), levels.end(), level) - levels.begin());
    return law.steps[index / 16];
}

// All 65536 inputs: the sign bit is set for non-negative input; a negative
// input is coded as its one's complement -x - 1 (the codes of x and -x - 1
// differ only in the sign bit); the level never decreases as the input grows;
// and each input lies within half a step of its level (the steps of its
// segment), except above the top level, where the scale clips.
TEST(G711, EveryInputGetsTheCodeOfItsLevel)
{
    for (const Law& law : kLaws) {
        SCOPED_TRACE(law.name);
        int32_t top = law.decode(law.encode(32767));
        int32_t previousLevel = -32768;
        for (int32_t x = -32768; x <= 32767; ++x) {
            uint8_t code = law.encode(int16_t(x));
            int32_t level = law.decode(code);
            ASSERT_EQ(bool(code & 0x80), x >= 0) << x;
            ASSERT_GE(level, previousLevel) << x;
            previousLevel = level;
            if (x < 0) {
                ASSERT_EQ(code, law.encode(int16_t(-x - 1)) & 0x7F) << x;
                continue;
            }
            if (x <= top)
                ASSERT_LE(2 * std::abs(x - level), StepAt(law, level)) << x;
            else
                ASSERT_EQ(level, top) << x;
        }
        for (int code = 0; code < 256; ++code) {
            uint8_t back = law.encode(law.decode(uint8_t(code)));
            if (law.encode == G711MuLawEncodeSample && code == 0x7F)
                EXPECT_EQ(back, 0xFF); // µ-law's negative zero decodes to 0
            else
                EXPECT_EQ(back, code) << "code " << code;
        }
    }
    // Ties and edges of the reference routines.
    EXPECT_EQ(G711MuLawEncodeSample(-31612), 0x01);
    EXPECT_EQ(G711MuLawEncodeSample(-31613), 0x00);
    EXPECT_EQ(G711MuLawEncodeSample(0), 0xFF);
    EXPECT_EQ(G711MuLawEncodeSample(-1), 0x7F);
    EXPECT_EQ(G711ALawEncodeSample(0), 0xD5);
    EXPECT_EQ(G711ALawEncodeSample(-1), 0x55);
    EXPECT_EQ(G711ALawEncodeSample(-32768), 0x2A);
}

struct DecimatorDeleter {
    void operator()(G7xxDecimator* d) const { G7xxDecimatorFree(d); }
};

TEST(G711Encoder, TwentyMillisecondsGiveOneHundredSixtyCodes)
{
    for (int32_t law : {G711ALaw, G711MuLaw}) {
        std::unique_ptr<G7xxDecimator, DecimatorDeleter> encoder(G711EncoderCreate());
        // A constant 16384 settles to 16384 x 31270 >> 15 = 15635 once the
        // 51-sample ring is full.
        std::vector<int32_t> block(960, 16384 << 16);
        ASSERT_EQ(G711Encode(law, block.data(), 960, encoder.get()), 160);
        const auto* codes = reinterpret_cast<const uint8_t*>(block.data());
        uint8_t settled = law == G711MuLaw ? G711MuLawEncodeSample(15635) : G711ALawEncodeSample(15635);
        for (int k = 9; k < 160; ++k)
            ASSERT_EQ(codes[k], settled) << "code " << k;
    }
    int32_t taps = 0;
    const int32_t* h = G7xxDecimatorTaps(G7xxDecimatorG711, &taps);
    ASSERT_EQ(taps, 51);
    int32_t sum = 0;
    for (int k = 0; k < taps; ++k) {
        sum += h[k];
        EXPECT_EQ(h[k], h[taps - 1 - k]);
    }
    EXPECT_EQ(sum, 31270);
    std::unique_ptr<G7xxDecimator, DecimatorDeleter> encoder(G711EncoderCreate());
    int32_t block[12] = {};
    EXPECT_EQ(G711Encode(2, block, 12, encoder.get()), -1);
    EXPECT_EQ(G711Encode(G711ALaw, block, 12, nullptr), -1);
}

TEST(G711Decoder, ExpandsToEngineSamplesWithinTheOutputBuffer)
{
    const uint8_t codes[4] = {0xFF, 0x80, 0x00, 0x7F};
    int32_t out[4] = {1, 1, 1, 1};
    EXPECT_EQ(G711Decode(codes, 4, out, 3, G711MuLaw), 3);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 32124 << 16);
    EXPECT_EQ(out[2], int32_t(uint32_t(-32124) << 16));
    EXPECT_EQ(out[3], 1); // beyond the capacity: untouched
    const uint8_t alaw[2] = {0xD5, 0xAA};
    EXPECT_EQ(G711Decode(alaw, 2, out, 4, G711ALaw), 2);
    EXPECT_EQ(out[0], 8 << 16);
    EXPECT_EQ(out[1], 32256 << 16);
    EXPECT_EQ(G711Decode(alaw, 0, out, 4, G711ALaw), 0);
    EXPECT_EQ(G711Decode(alaw, -5, out, 4, G711ALaw), 0);
    EXPECT_EQ(G711Decode(alaw, 2, out, 4, 7), -1);
}

} // namespace
