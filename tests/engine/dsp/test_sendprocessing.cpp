#include "engine/dsp/limiter.h"
#include "engine/dsp/meters.h"
#include "engine/dsp/sendprocessing.h"
#include "signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <memory>

using namespace dsptest;

namespace {

constexpr int32_t kRate = 48000;

struct ProcessorDeleter {
    void operator()(SendProcessor* p) const { SendProcessorDestroy(p); }
};
using ProcessorPtr = std::unique_ptr<SendProcessor, ProcessorDeleter>;

ProcessorPtr MakeProcessor(uint8_t processingOn, uint8_t bandsOn = 0, double leftDb = 0,
                           double rightDb = 0, AudioParams params = {})
{
    ProcessorPtr p(SendProcessorCreate());
    SendProcessorSetup(p.get(), kRate);
    params.processingOn = processingOn;
    params.bandsOn = bandsOn;
    SetSendFilters(p.get(), params, leftDb, rightDb);
    return p;
}

std::vector<int32_t> Process(SendProcessor* p, const std::vector<int32_t>& in, int32_t channels,
                             int32_t block = 480)
{
    std::vector<int32_t> out(in.size());
    int32_t frames = static_cast<int32_t>(in.size()) / channels;
    for (int32_t pos = 0; pos < frames; pos += block) {
        int32_t n = std::min(block, frames - pos);
        ProcessSendBlock(p, in.data() + pos * channels, n, channels, out.data() + pos * channels);
    }
    return out;
}

int32_t PeakMagnitude(const std::vector<int32_t>& v, size_t from = 0)
{
    int64_t peak = 0;
    for (size_t i = from; i < v.size(); ++i)
        peak = std::max<int64_t>(peak, v[i] < 0 ? -static_cast<int64_t>(v[i]) : v[i]);
    return static_cast<int32_t>(std::min<int64_t>(peak, INT32_MAX));
}

TEST(SendProcessing, WithBothFlagsClearTheBlockPassesUnchanged)
{
    // Even with a DC offset and a gain set, nothing touches the samples.
    ProcessorPtr p = MakeProcessor(0, 0, 12.0, -70.0);
    std::vector<int32_t> in = Sine(0.9 * kFullScale, 50, kRate, 4800, 2);
    for (int32_t& v : in)
        v = SaturateToInt32(static_cast<int64_t>(v) + (1 << 28));
    in[10] = INT32_MIN;
    EXPECT_EQ(Process(p.get(), in, 2), in);
}

TEST(SendProcessing, OverloadHoldAtTheThresholdAndAtNegativeFullScale)
{
    struct Case {
        int32_t sample;
        bool overload;
    } cases[] = {
        {0x72FF0000, false}, {0x72FF0001, true}, {-0x72FF0000, false}, {-0x72FF0001, true},
        {INT32_MAX, true},   {INT32_MIN, true},  {0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        for (int32_t channel = 0; channel < 2; ++channel) {
            ProcessorPtr p = MakeProcessor(1);
            std::vector<int32_t> block(2 * 480, 0);
            block[2 * 100 + channel] = c.sample;
            std::vector<int32_t> out(block.size());
            ProcessSendBlock(p.get(), block.data(), 480, 2, out.data());
            EXPECT_EQ(SendOverloadFrames(p.get(), channel), c.overload ? kRate : 0);
            EXPECT_EQ(SendOverloadFrames(p.get(), 1 - channel), 0);

            DirectionMeter meter;
            SetMeterWindows(&meter, kRate, 0, 300);
            int32_t hold[2], peak[2];
            ReadSendLevels(&meter, p.get(), hold, peak, 0);
            EXPECT_EQ((hold[channel] & kMeterOverloadBit) != 0, c.overload);
            EXPECT_EQ(hold[1 - channel] & kMeterOverloadBit, 0);

            // The bit holds for one second of frames, then clears.
            std::vector<int32_t> silence(2 * 480, 0);
            for (int32_t frames = 480; frames < kRate; frames += 480)
                ProcessSendBlock(p.get(), silence.data(), 480, 2, out.data());
            EXPECT_EQ(SendOverloadFrames(p.get(), channel), c.overload ? 480 : 0);
            ProcessSendBlock(p.get(), silence.data(), 480, 2, out.data());
            EXPECT_EQ(SendOverloadFrames(p.get(), channel), 0);
        }
    }
}

TEST(SendProcessing, OneChannelOverloadLightsBothHolds)
{
    ProcessorPtr p = MakeProcessor(1);
    std::vector<int32_t> block(480, 0), out(480);
    block[3] = INT32_MIN;
    ProcessSendBlock(p.get(), block.data(), 480, 1, out.data());
    EXPECT_EQ(SendOverloadFrames(p.get(), 0), kRate);
    EXPECT_EQ(SendOverloadFrames(p.get(), 1), kRate);
}

// DC removal: y = (x >> 8) - (s >> 10), s += y, a decay with a time constant
// of 1024 samples, for every DC level up to full scale (the accumulator holds
// about 1024 times the level).
TEST(SendProcessing, DcDecaysWithItsTimeConstantAtEveryLevel)
{
    const double levels[] = {0.01, 0.3, 0.6, 0.99, -0.99, -1.0};
    for (double level : levels) {
        SCOPED_TRACE(level);
        ProcessorPtr p = MakeProcessor(1);
        int32_t x = static_cast<int32_t>(std::max(level * kFullScale, -kFullScale));
        std::vector<int32_t> in(kRate / 2, x);
        std::vector<int32_t> out = Process(p.get(), in, 1);
        for (int32_t n : {2048, 4096, 8192}) {
            double expected = x * std::exp(-n / 1024.0);
            EXPECT_NEAR(out[n], expected, 0.01 * std::fabs(x)) << n;
        }
        // The decay never exceeds the input or changes sign.
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_LE(std::abs(static_cast<int64_t>(out[i])), std::abs(static_cast<int64_t>(x))) << i;
            ASSERT_FALSE(out[i] != 0 && (out[i] > 0) != (x > 0)) << i;
        }
    }
}

TEST(SendProcessing, FullScaleRumbleIsNotCorrupted)
{
    // Full-scale 20 Hz from a field microphone: the DC remover's corner is
    // about 7.5 Hz, so the wave passes, limited, with its shape.
    ProcessorPtr p = MakeProcessor(1);
    std::vector<int32_t> in = Sine(0.999 * kFullScale, 20, kRate, kRate);
    std::vector<int32_t> out = Process(p.get(), in, 1);
    EXPECT_LE(PeakMagnitude(out), 0x7FF00000);
    // The remover passes 20 Hz at 0.937 (first-order high-pass at 7.46 Hz),
    // undistorted.
    double fundamental = ToneAmplitude(out, kRate / 2, kRate / 2, 20, kRate) / kFullScale;
    EXPECT_NEAR(fundamental, 0.937, 0.01);
    for (double harmonic : {40.0, 60.0, 100.0})
        EXPECT_LT(Db(ToneAmplitude(out, kRate / 2, kRate / 2, harmonic, kRate) / kFullScale), -50) << harmonic;
}

TEST(SendProcessing, MicGainsInQ10)
{
    struct Case {
        double db;
        uint8_t bandsOn;
        int32_t offset;
        int32_t gain;
    } cases[] = {
        {0.0, 0, 0, 1024},   {-6.0, 0, 0, 513},  {6.0, 0, 0, 2043},  {-59.9, 0, 0, 1},
        {-60.0, 0, 0, 0},    {-80.0, 0, 0, 0},   {0.0, 1, 6, 2043},  {0.0, 0, 6, 1024},
        {-60.0, 1, 20, 0},   // the mute test uses the value before the offset
        {-50.0, 1, 20, 32},  // -30 dB after the offset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.db << " dB, bands " << int(c.bandsOn) << " offset " << c.offset);
        AudioParams params;
        params.gainOffset = c.offset;
        ProcessorPtr p = MakeProcessor(1, c.bandsOn, c.db, c.db, params);
        // The gain reaches the samples: a quiet 1 kHz tone scaled by gain/1024.
        const double amplitude = 0.01 * kFullScale;
        std::vector<int32_t> out = Process(p.get(), Sine(amplitude, 1000, kRate, 9600), 1);
        double measured = ToneAmplitude(out, 4800, 4800, 1000, kRate);
        EXPECT_NEAR(measured / amplitude, c.gain / 1024.0, 0.01 + 0.01 * c.gain / 1024.0);
        if (c.gain == 0) {
            EXPECT_EQ(PeakMagnitude(out), 0);
        }
        EXPECT_EQ(MicGainQ10(c.db, c.bandsOn ? c.offset : 0, true), c.gain);
    }
    // Before the sender is set up, every gain is 0.
    EXPECT_EQ(MicGainQ10(0.0, 0, false), 0);
    ProcessorPtr early(SendProcessorCreate());
    SetMicGains(early.get(), 0.0, 0.0);
    EXPECT_EQ(early->pending.gain[0], 0);
}

TEST(SendProcessing, GainsAreSetPerChannel)
{
    ProcessorPtr p = MakeProcessor(1, 0, 0.0, -60.0);
    std::vector<int32_t> out = Process(p.get(), Sine(0.1 * kFullScale, 1000, kRate, 4800, 2), 2);
    EXPECT_NEAR(ToneAmplitude(out, 2400, 2400, 1000, kRate, 2, 0), 0.1 * kFullScale, 0.01 * kFullScale);
    EXPECT_EQ(ToneAmplitude(out, 2400, 2400, 1000, kRate, 2, 1), 0.0);

    SetMicGains(p.get(), -60.0, 0.0);
    out = Process(p.get(), Sine(0.1 * kFullScale, 1000, kRate, 4800, 2), 2);
    EXPECT_EQ(ToneAmplitude(out, 2400, 2400, 1000, kRate, 2, 0), 0.0);
    EXPECT_NEAR(ToneAmplitude(out, 2400, 2400, 1000, kRate, 2, 1), 0.1 * kFullScale, 0.01 * kFullScale);
}

TEST(SendProcessing, LimiterHoldsTheCeilingForAnyGain)
{
    struct Case {
        double gainDb;
    } cases[] = {{0.0}, {12.0}, {40.0}, {60.0}, {90.0}}; // 60 dB and up exceed 32 bits before limiting
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gainDb);
        ProcessorPtr p = MakeProcessor(1, 0, c.gainDb, c.gainDb);
        std::vector<int32_t> in(kRate / 4);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = (i / 24) % 2 ? -0x7FFF0000 : 0x7FFF0000; // full-scale 1 kHz square
        std::vector<int32_t> out = Process(p.get(), in, 1);
        // Below full scale (0x800000 in the 24-bit domain: the table's steps
        // let a limited sample reach about 0x7FF000), never clipped.
        EXPECT_LE(PeakMagnitude(out), 0x7FF00000);
        EXPECT_GE(PeakMagnitude(out, in.size() / 2), 0x7A000000);
        // No wrap-around: every sample keeps the sign of its half period.
        for (size_t i = 0; i < in.size(); ++i) {
            ASSERT_TRUE(out[i] == 0 || (out[i] > 0) == (in[i] > 0)) << i;
        }
    }
}

TEST(SendProcessing, LowCutBandAttenuatesBelowItsCorner)
{
    AudioParams params;
    params.bandType[0] = kBandLowCut;
    params.bandFrequency[0] = 100;
    params.bandType[1] = kBandPeaking; // other types leave the signal alone
    params.bandFrequency[1] = 1000;
    params.bandGain[1] = 120;
    params.bandQ[1] = 10;
    struct Case {
        double tone, minDb, maxDb;
    } cases[] = {{25, -26, -20}, {50, -14, -9}, {1000, -0.3, 0.3}, {5000, -0.3, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tone);
        ProcessorPtr p = MakeProcessor(0, 1, 0.0, 0.0, params);
        const double amplitude = 0.1 * kFullScale;
        std::vector<int32_t> out = Process(p.get(), Sine(amplitude, c.tone, kRate, kRate), 1);
        double db = Db(ToneAmplitude(out, kRate / 2, kRate / 2, c.tone, kRate) / amplitude);
        EXPECT_GE(db, c.minDb);
        EXPECT_LE(db, c.maxDb);
    }
}

TEST(SendProcessing, SetSendFiltersClearsTheStates)
{
    // After a long DC input the remover has settled; new filter settings
    // restart it, so the first sample comes through whole again.
    ProcessorPtr p = MakeProcessor(1);
    const int32_t x = 0x20000000;
    std::vector<int32_t> in(kRate / 4, x);
    std::vector<int32_t> settled = Process(p.get(), in, 1);
    ASSERT_LT(std::abs(settled.back()), x / 100);
    std::vector<int32_t> again = Process(p.get(), in, 1);
    EXPECT_LT(std::abs(again.front()), x / 100);
    AudioParams params;
    params.processingOn = 1;
    SetSendFilters(p.get(), params, 0.0, 0.0);
    std::vector<int32_t> restarted = Process(p.get(), in, 1);
    EXPECT_NEAR(restarted.front(), x, 1 << 8);
    // A gain change alone keeps the states.
    SetMicGains(p.get(), 0.0, 0.0);
    std::vector<int32_t> kept = Process(p.get(), in, 1);
    EXPECT_LT(std::abs(kept.front()), x / 100);
}

TEST(SelectInputChannel, FormsTheNetworkBlock)
{
    const int32_t in[] = {100, -200, INT32_MAX, INT32_MAX, INT32_MIN, -5};
    struct Case {
        int32_t channels, select;
        std::vector<int32_t> out;
    } cases[] = {
        {2, 0, {100, -200, INT32_MAX, INT32_MAX, INT32_MIN, -5}},
        {2, 3, {100, -200, INT32_MAX, INT32_MAX, INT32_MIN, -5}}, // two-channel stream: copy
        {1, 1, {100, INT32_MAX, INT32_MIN}},
        {1, 2, {-200, INT32_MAX, -5}},
        {1, 3, {-100, INT32_MAX, INT32_MIN}},                    // the sum saturates
        {1, 0, {100, -200, INT32_MAX}},                          // mono input: copy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, select " << c.select);
        ProcessorPtr p = MakeProcessor(1);
        std::vector<int32_t> out(c.out.size(), 0x11111111);
        SelectInputChannel(p.get(), in, 3, c.channels, c.select, out.data());
        EXPECT_EQ(out, c.out);
    }
}

TEST(SelectInputChannel, ChosenChannelsOverloadDrivesBothHolds)
{
    struct Case {
        int32_t select, overloadedChannel;
        bool both;
    } cases[] = {{1, 0, true}, {1, 1, false}, {2, 1, true}, {2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "select " << c.select << " overload on " << c.overloadedChannel);
        ProcessorPtr p = MakeProcessor(1);
        std::vector<int32_t> block(2 * 48, 0), processed(2 * 48), net(48);
        block[2 * 5 + c.overloadedChannel] = INT32_MIN;
        ProcessSendBlock(p.get(), block.data(), 48, 2, processed.data());
        SelectInputChannel(p.get(), processed.data(), 48, 1, c.select, net.data());
        // The selected channel's counter is copied to the other one.
        EXPECT_EQ(SendOverloadFrames(p.get(), 0), c.both ? kRate : 0);
        EXPECT_EQ(SendOverloadFrames(p.get(), 1), c.both ? kRate : 0);
    }
}

// |H| of a stored section at a frequency: y = a0 x + a1 x1 + a2 x2 + b1 y1 + b2 y2.
double SectionGain(const SendBand& band, double frequency, int32_t rate)
{
    const double q28 = 268435456.0;
    double a2 = band.section[0] / q28, b1 = band.section[1] / q28, b2 = band.section[2] / q28;
    double a1 = band.section[3] / q28, a0 = band.section[4] / q28;
    std::complex<double> z1 = std::polar(1.0, -2 * kPi * frequency / rate), z2 = z1 * z1;
    return std::abs((a0 + a1 * z1 + a2 * z2) / (1.0 - b1 * z1 - b2 * z2));
}

TEST(SendBands, SectionsHaveTheirShapes)
{
    // Gains in dB at DC, at the band frequency (1 kHz) and near Nyquist. A
    // shelf of gain G passes (1 + V^2) / 2 in power at its corner: 3.98 dB for 6 dB.
    struct Case {
        int32_t type;
        int16_t gainTenths;
        double dc, centre, top;
    } cases[] = {
        {kBandOff, 60, 0, 0, 0},
        {kBandPeaking, 60, 0, 6, 0},
        {kBandPeaking, -60, 0, -6, 0},
        {kBandLowShelf1, 60, 6, 3.98, 0},
        {kBandLowShelf1, -60, -6, -3.98, 0},
        {kBandLowShelf2, 60, 6, 3.98, 0},
        {kBandLowShelf2, -60, -6, -3.98, 0},
        {kBandHighShelf1, 60, 0, 3.98, 6},
        {kBandHighShelf1, -60, 0, -3.98, -6},
        {kBandHighShelf2, 60, 0, 3.98, 6},
        {kBandHighShelf2, -60, 0, -3.98, -6},
        {kBandLowPass1, 0, 0, -3, -99},
        {kBandLowPass2, 0, 0, -3, -99},
        {kBandHighPass1, 0, -99, -3, 0},
        {kBandHighPass2, 0, -99, -3, 0},
        {11, 60, 0, 6, 0}, // unknown types above the low cut count as peaking
        {-1, 60, 0, 0, 0}, // and below it pass unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " gain " << c.gainTenths);
        SendBand band = ComputeSendBand(c.type, 1000, c.gainTenths, 10, kRate);
        auto near = [](double measured, double expected) {
            if (expected <= -99)
                EXPECT_LT(measured, -40);
            else
                EXPECT_NEAR(measured, expected, 0.3);
        };
        near(Db(SectionGain(band, 1, kRate)), c.dc);
        near(Db(SectionGain(band, 1000, kRate)), c.centre);
        near(Db(SectionGain(band, 23990, kRate)), c.top);
    }
    SendBand lowCut = ComputeSendBand(kBandLowCut, 100, 0, 0, kRate);
    EXPECT_EQ(lowCut.damping, static_cast<int32_t>(1.4 * 268435456.0));
    EXPECT_EQ(lowCut.frequency, static_cast<int32_t>(100 * 6.283 / kRate * 268435456.0));
}

} // namespace
