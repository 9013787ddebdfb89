#include "engine/dsp/meters.h"
#include "engine/dsp/sendprocessing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(MeterIndex, DbScale)
{
    struct Case {
        int32_t magnitude, index;
    } cases[] = {
        {32767, 0}, {29204, 2}, {23197, 6}, {16384, 12}, {8192, 24}, {4096, 36}, {1036, 60},
        {512, 62},  {256, 65},  {128, 67},  {64, 70},    {32, 72},   {8, 77},    {4, 79},
        {1, 79},    {0, 79},    {40000, 0}, {-5, 79},
    };
    BuildMeterTables();
    for (const Case& c : cases)
        EXPECT_EQ(MeterIndex(c.magnitude), c.index) << c.magnitude;
    for (int32_t m = 1; m < 32768; ++m)
        ASSERT_LE(MeterIndex(m), MeterIndex(m - 1)) << m;
}

std::vector<int32_t> Constant(int32_t value, int32_t frames, int32_t channels)
{
    return std::vector<int32_t>(static_cast<size_t>(frames) * channels, value);
}

TEST(Meters, SilenceAndNoReceiverRead79)
{
    DirectionMeter meter;
    SetMeterWindows(&meter, 48000, 0, 300);
    std::vector<int32_t> silence = Constant(0, 480, 2);
    MeterSendBlock(&meter, silence.data(), 480, 2);
    int32_t hold[2] = {-1, -1}, peak[2] = {-1, -1};
    ReadSendLevels(&meter, nullptr, hold, peak, 3);
    EXPECT_EQ(peak[0], 79);
    EXPECT_EQ(peak[1], 79);
    EXPECT_EQ(hold[0], 79);
    EXPECT_EQ(hold[1], 79);
    int32_t rhold[2] = {0, 0}, rpeak[2] = {0, 0};
    ReadReceiveLevels(nullptr, rhold, rpeak);
    EXPECT_EQ(rhold[0], 79);
    EXPECT_EQ(rhold[1], 79);
    EXPECT_EQ(rpeak[0], 79);
    EXPECT_EQ(rpeak[1], 79);
    ReadReceiveLevels(nullptr, nullptr, rpeak); // hold may be null
}

TEST(Meters, FullScaleOfEitherSignReadsZero)
{
    struct Case {
        int32_t sample;
        int32_t index;
    } cases[] = {{INT32_MAX, 0}, {INT32_MIN, 0}, {-0x40000000, 12}, {0x08000000, 48}, {0x01000000, 65}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        DirectionMeter meter;
        SetMeterWindows(&meter, 48000, 0, 300); // attack window 1: immediate
        std::vector<int32_t> block = Constant(c.sample, 64, 1);
        MeterReceiveBlock(&meter, block.data(), 64, 1);
        int32_t hold[2], peak[2];
        ReadReceiveLevels(&meter, hold, peak);
        EXPECT_EQ(peak[0], c.index);
        EXPECT_EQ(peak[1], c.index); // one channel shows on both
        EXPECT_EQ(hold[0], c.index);
    }
}

TEST(Meters, AttackAndReleaseWindows)
{
    // attack 10 ms at 48 kHz = 481 frames: a step reaches 1 - 1/e after
    // about 481 frames; release 300 ms = 14401 frames.
    DirectionMeter meter;
    SetMeterWindows(&meter, 48000, 10, 300);
    EXPECT_EQ(meter.attack, 481);
    EXPECT_EQ(meter.release, 14401);
    std::vector<int32_t> loud = Constant(0x40000000, 481, 1);
    MeterSendBlock(&meter, loud.data(), 481, 1);
    EXPECT_NEAR(meter.peak[0].load() / static_cast<double>(0x40000000), 0.632, 0.01);
    for (int i = 0; i < 20; ++i)
        MeterSendBlock(&meter, loud.data(), 481, 1);
    int32_t top = meter.peak[0].load();
    std::vector<int32_t> silence = Constant(0, 14401, 1);
    MeterSendBlock(&meter, silence.data(), 14401, 1);
    EXPECT_NEAR(meter.envelope[0] / static_cast<double>(top), 0.368, 0.01);

    DirectionMeter unknown;
    SetMeterWindows(&unknown, 0, 10, 300);
    EXPECT_EQ(unknown.attack, 1);
    EXPECT_EQ(unknown.release, 16000);
}

// The envelope follows each sample by the window's share of the distance,
// rounded down: (level - e) / attack up, e / release down. The meter divides
// without a division instruction; against the plain quotients it must agree
// to the last unit for every window and level, the extremes included (a
// window of 1 and of INT32_MAX, full scale of either sign, an envelope just
// above or below the level).
TEST(Meters, TheEnvelopeIsThePlainQuotientsForEveryWindowAndLevel)
{
    const int32_t windows[] = {1, 2, 3, 7, 481, 4096, 14401, 16000, 65537, 1 << 30, INT32_MAX};
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (const int32_t attack : windows) {
        for (const int32_t release : windows) {
            SCOPED_TRACE("attack " + std::to_string(attack) + ", release " + std::to_string(release));
            DirectionMeter meter;
            SetMeterWindows(&meter, 48000, 0, 0);
            meter.attack = attack;
            meter.release = release;
            int64_t e = 0;
            for (int block = 0; block < 40; ++block) {
                std::vector<int32_t> samples(64);
                for (int32_t& x : samples) {
                    const uint64_t r = next();
                    switch (r % 6) {
                    case 0: x = INT32_MIN; break;
                    case 1: x = INT32_MAX; break;
                    case 2: x = int32_t(std::min<int64_t>(e + int64_t(r >> 61) - 3, INT32_MAX)); break; // near the envelope
                    case 3: x = -int32_t(r >> 48); break;                 // small
                    default: x = int32_t(uint32_t(r >> 32)); break;       // anywhere
                    }
                }
                int64_t peak = 0;
                for (const int32_t x : samples) {
                    const int64_t level = std::min<int64_t>(x < 0 ? -int64_t(x) : x, INT32_MAX);
                    e += level > e ? (level - e) / attack : -(e / release);
                    peak = std::max(peak, e);
                }
                MeterSendBlock(&meter, samples.data(), int32_t(samples.size()), 1);
                ASSERT_EQ(meter.envelope[0], e) << "block " << block;
                ASSERT_EQ(meter.peak[0].load(), peak) << "block " << block;
            }
        }
    }
}

TEST(Meters, HoldKeepsThePeakForOneSecond)
{
    for (bool receive : {false, true}) {
        SCOPED_TRACE(receive ? "receive" : "send");
        DirectionMeter meter;
        SetMeterWindows(&meter, 4800, 0, 1); // one second = 4800 frames, fast release
        auto block = [&](int32_t value) {
            std::vector<int32_t> b = Constant(value, 480, 2);
            if (receive)
                MeterReceiveBlock(&meter, b.data(), 480, 2);
            else
                MeterSendBlock(&meter, b.data(), 480, 2);
            int32_t hold[2], peak[2];
            if (receive)
                ReadReceiveLevels(&meter, hold, peak);
            else
                ReadSendLevels(&meter, nullptr, hold, peak, 0);
            return std::make_pair(hold[0], peak[0]);
        };
        EXPECT_EQ(block(0x40000000), std::make_pair(12, 12));
        // Quiet blocks (index 48): the peak falls, the hold stays for 4800
        // frames counted from the loud block.
        for (int i = 1; i < 10; ++i) {
            auto levels = block(0x08000000);
            EXPECT_EQ(levels.first, 12) << i;
            if (i > 1) {
                EXPECT_EQ(levels.second, 48) << i;
            }
        }
        EXPECT_EQ(block(0x08000000).first, 48); // the second has passed: hold follows the peak
        EXPECT_EQ(block(0x10000000).first, 36); // a higher peak restarts the hold
        EXPECT_EQ(block(0x08000000).first, 36);
    }
}

TEST(Meters, ReceiveHoldRestartsOnAnEqualPeak)
{
    // Five equal loud blocks, then quiet ones: the send hold counts its second
    // from the first loud block, the receive hold from the last.
    struct Case {
        bool receive;
        int32_t quietBlocksHeld;
    } cases[] = {{false, 5}, {true, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receive ? "receive" : "send");
        DirectionMeter meter;
        SetMeterWindows(&meter, 4800, 0, 1);
        std::vector<int32_t> loud = Constant(0x40000000, 480, 1), quiet = Constant(0x08000000, 480, 1);
        auto feed = [&](const std::vector<int32_t>& b) {
            if (c.receive)
                MeterReceiveBlock(&meter, b.data(), 480, 1);
            else
                MeterSendBlock(&meter, b.data(), 480, 1);
        };
        for (int i = 0; i < 5; ++i)
            feed(loud);
        int32_t held = 0;
        int32_t hold[2], peak[2];
        for (int i = 0; i < 20; ++i) {
            feed(quiet);
            ReadReceiveLevels(&meter, hold, peak);
            if (hold[0] == 12)
                ++held;
        }
        EXPECT_EQ(held, c.quietBlocksHeld);
    }
}

TEST(Meters, SendHoldCarriesTheOverloadBit)
{
    SendProcessor* sender = SendProcessorCreate();
    SendProcessorSetup(sender, 48000);
    AudioParams params;
    params.processingOn = 1;
    SetSendFilters(sender, params, 0, 0);
    std::vector<int32_t> block = Constant(0, 480, 2), out(960);
    block[1] = INT32_MIN; // right channel only
    ProcessSendBlock(sender, block.data(), 480, 2, out.data());
    DirectionMeter meter;
    SetMeterWindows(&meter, 48000, 0, 300);
    MeterSendBlock(&meter, out.data(), 480, 2);
    int32_t hold[2], peak[2];
    ReadSendLevels(&meter, sender, hold, peak, 1);
    EXPECT_EQ(hold[0] & kMeterOverloadBit, 0);
    EXPECT_EQ(hold[1] & kMeterOverloadBit, kMeterOverloadBit);
    EXPECT_LT(hold[1] & 0xFFFF, 79);
    EXPECT_EQ(peak[1] & kMeterOverloadBit, 0);
    ReadSendLevels(&meter, sender, nullptr, peak, 2); // hold may be null
    SendProcessorDestroy(sender);
}

} // namespace
