#include "engine/dsp/resampler.h"
#include "signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

using namespace dsptest;

namespace {

struct SrcDeleter {
    void operator()(SrcState* s) const { SrcDestroy(s); }
};
using SrcPtr = std::unique_ptr<SrcState, SrcDeleter>;

SrcPtr MakeSrc(int32_t inRate, int32_t outRate, bool receive = false)
{
    SrcPtr s(SrcCreate());
    int32_t rc = receive ? SrcSetupReceive(s.get(), inRate, outRate) : SrcSetup(s.get(), inRate, outRate);
    EXPECT_EQ(rc, 0);
    return s;
}

TEST(SrcPrototype, FollowsTheWindowedSincRule)
{
    const int32_t* p = SrcPrototype();
    struct Row {
        int32_t offset, value;
    } rows[] = {{0, 27658}, {1, 27658}, {261, 17423}, {784, -5283}, {1300, 2626},
                {1830, -1349}, {2350, 641}, {2870, -239}, {3400, 43}, {3840, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(p[3840 + r.offset], r.value) << "offset " << r.offset;
        EXPECT_EQ(p[3840 - r.offset], r.value) << "offset -" << r.offset;
    }
    // The rule gives this sum (the listed rows and the centre match it).
    EXPECT_EQ(std::accumulate(p, p + kSrcTableSize, int64_t{0}), 14447748);
}

// DC gain and consumed frames for the rate pairs the engine converts.
TEST(SrcConvert, DcGainAndConsumedFramesPerRatePair)
{
    struct Case {
        int32_t inRate, outRate;
        bool receive;
        double gain; // expected DC gain
    } cases[] = {
        {44100, 48000, false, 0.919},  // the documented -0.74 dB of the unscaled table
        {44100, 48000, true, 0.919},
        {48000, 44100, false, 0.9998},
        {48000, 16000, false, 0.9998}, // scaled table for outputs up to 32 kHz
        {48000, 8000, false, 0.9998},
        {48000, 32000, false, 0.9998},
        {16000, 48000, true, 0.919},
        {8000, 48000, true, 0.919},
        {9600, 48000, true, 0.919},
        {48000, 16000, true, 0.9998},  // a low-rate output device keeps unity gain
        {22050, 48000, false, 0.919},  // converts as 22000
        {48000, 96000, false, 0.9998}, // up above 48 kHz: the 48 kHz kernel at unity gain
        {44100, 88200, true, 0.9998},
        {48000, 192000, false, 0.9998},
        {96000, 48000, false, 0.919},  // down from above 48 kHz: the gain of 48 kHz to the output rate
        {96000, 48000, true, 0.919},
        {88200, 48000, true, 0.919},
        {192000, 48000, true, 0.919},
        {96000, 44100, false, 0.9998},
        {96000, 16000, false, 0.9998},
        {96000, 16000, true, 0.9998},
        {96000, 88200, true, 0.9998},  // not 441/882 (-6 dB)
        {192000, 96000, false, 0.9998},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inRate << " -> " << c.outRate << (c.receive ? " receive" : ""));
        SrcPtr s = MakeSrc(c.inRate, c.outRate, c.receive);
        const int32_t level = 1 << 29; // a quarter of full scale
        const int32_t outFrames = 480;
        std::vector<int32_t> in(SrcInputFrames(s.get(), outFrames), level), out(outFrames);
        int32_t used = SrcConvertMono(in.data(), out.data(), outFrames, s.get());
        // Frames consumed follow the rates in hundreds.
        double expectUsed = static_cast<double>(outFrames) * (c.inRate / 100) / (c.outRate / 100);
        EXPECT_NEAR(used, expectUsed, 1.0);
        for (int32_t v : out)
            ASSERT_NEAR(v / static_cast<double>(level), c.gain, 0.003);
    }
}

TEST(SrcConvert, FrequencyResponseAndAliasRejection)
{
    struct Case {
        int32_t inRate, outRate;
        double tone;     // input frequency
        double measured; // frequency looked for in the output
        double minDb, maxDb;
    } cases[] = {
        // Pass band.
        {44100, 48000, 1000, 1000, -0.84, -0.64},
        {44100, 48000, 15000, 15000, -1.0, -0.4},
        {48000, 16000, 1000, 1000, -0.1, 0.1},
        {48000, 8000, 500, 500, -0.1, 0.1},
        {16000, 48000, 1000, 1000, -0.84, -0.64},
        // Tones above the new Nyquist fold down at most this loud.
        {48000, 16000, 9000, 7000, -200, -55},
        {48000, 16000, 10000, 6000, -200, -60},
        {48000, 8000, 5000, 3000, -200, -60},
        {48000, 32000, 18000, 14000, -200, -55},
        // Images of an upsampled tone stay below this.
        {16000, 48000, 7000, 9000, -200, -55},
        {8000, 48000, 3000, 5000, -200, -60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inRate << " -> " << c.outRate << " tone " << c.tone);
        SrcPtr s = MakeSrc(c.inRate, c.outRate, c.inRate < c.outRate);
        const double amplitude = 0.25 * kFullScale;
        const int32_t outFrames = c.outRate / 2;
        std::vector<int32_t> in = Sine(amplitude, c.tone, c.inRate, SrcInputFrames(s.get(), outFrames));
        std::vector<int32_t> out(outFrames);
        SrcConvertMono(in.data(), out.data(), outFrames, s.get());
        double db = Db(ToneAmplitude(out, 200, outFrames - 200, c.measured, c.outRate) / amplitude);
        EXPECT_GE(db, c.minDb);
        EXPECT_LE(db, c.maxDb);
    }
}

TEST(SrcConvert, StereoChannelsAreIndependentAndMatchMono)
{
    SrcPtr mono = MakeSrc(44100, 48000), stereo = MakeSrc(44100, 48000);
    const int32_t outFrames = 960;
    const int32_t inFrames = SrcInputFrames(mono.get(), outFrames);
    std::vector<int32_t> left = Sine(0.5 * kFullScale, 997, 44100, inFrames);
    std::vector<int32_t> right = Sine(-0.3 * kFullScale, 3001, 44100, inFrames);
    std::vector<int32_t> both(2 * inFrames);
    for (int32_t i = 0; i < inFrames; ++i) {
        both[2 * i] = left[i];
        both[2 * i + 1] = right[i];
    }
    std::vector<int32_t> outLeft(outFrames), outBoth(2 * outFrames);
    SrcPtr monoRight = MakeSrc(44100, 48000);
    std::vector<int32_t> outRight(outFrames);
    int32_t usedMono = SrcConvertMono(left.data(), outLeft.data(), outFrames, mono.get());
    SrcConvertMono(right.data(), outRight.data(), outFrames, monoRight.get());
    int32_t usedStereo = SrcConvertStereo(both.data(), outBoth.data(), outFrames, stereo.get());
    EXPECT_EQ(usedMono, usedStereo);
    for (int32_t i = 0; i < outFrames; ++i) {
        ASSERT_EQ(outBoth[2 * i], outLeft[i]) << i;
        ASSERT_EQ(outBoth[2 * i + 1], outRight[i]) << i;
    }
}

TEST(SrcConvert, OverloadedKernelSumClipsWithoutWrapping)
{
    // A full-scale square wave overshoots (Gibbs) beyond the kernel's clip.
    SrcPtr s = MakeSrc(48000, 44100);
    const int32_t outFrames = 4410;
    const int32_t inFrames = SrcInputFrames(s.get(), outFrames);
    std::vector<int32_t> in(inFrames);
    for (int32_t i = 0; i < inFrames; ++i)
        in[i] = (i / 48) % 2 ? INT32_MIN : INT32_MAX;
    std::vector<int32_t> out(outFrames);
    SrcConvertMono(in.data(), out.data(), outFrames, s.get());
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0x3FFFFFF * 32);
    EXPECT_EQ(*std::min_element(out.begin(), out.end()), -0x3FFFFFF * 32);
    // Away from the edges every output keeps the sign of its half period.
    for (int32_t i = 100; i < outFrames - 100; ++i) {
        double t = i * 48000.0 / 44100.0 + 7; // input time incl. the kernel delay
        double edge = std::fmod(t, 48.0);
        if (edge > 12 && edge < 36) {
            ASSERT_EQ(out[i] > 0, (static_cast<int32_t>(t) / 48) % 2 == 0) << i;
        }
    }
}

TEST(SrcDrain, ReserveCoversTheKernelSpan)
{
    struct Case {
        int32_t outRate, reserve;
    } cases[] = {{48000, 17}, {44100, 19}, {32000, 25}, {16000, 49}, {8000, 97}, {96000, 17}, {88200, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outRate);
        SrcPtr s = MakeSrc(48000, c.outRate, true);
        EXPECT_EQ(SrcReserveFrames(s.get()), c.reserve);

        // Frames past inFrames must never reach the output: run the same
        // input once followed by zeros and once by garbage.
        const int32_t inFrames = 2000;
        std::vector<int32_t> clean = Sine(0.5 * kFullScale, 440, 48000, inFrames + 200);
        std::vector<int32_t> poisoned = clean;
        std::fill(clean.begin() + inFrames, clean.end(), 0);
        std::fill(poisoned.begin() + inFrames, poisoned.end(), INT32_MAX);
        SrcPtr a = MakeSrc(48000, c.outRate, true), b = MakeSrc(48000, c.outRate, true);
        int32_t capacity = SrcMaxOutputFrames(a.get(), inFrames);
        std::vector<int32_t> outA(capacity + 8, 0x5A5A5A5A), outB(capacity + 8, 0x5A5A5A5A);
        int32_t producedA = -1, producedB = -1;
        int32_t usedA = SrcDrainMono(clean.data(), outA.data(), inFrames, capacity, &producedA, a.get());
        int32_t usedB = SrcDrainMono(poisoned.data(), outB.data(), inFrames, capacity, &producedB, b.get());
        EXPECT_EQ(usedA, usedB);
        EXPECT_EQ(producedA, producedB);
        EXPECT_EQ(outA, outB);
        // It produced all it could: the next output would need the reserve.
        int32_t advance = (480 + c.outRate / 100 - 1) / (c.outRate / 100);
        EXPECT_LT(inFrames - usedA, c.reserve);
        EXPECT_GE(inFrames - usedA, c.reserve - advance);
        EXPECT_LE(producedA, capacity);
        EXPECT_EQ(outA[capacity], 0x5A5A5A5A); // nothing written past the room given
    }
}

// The callers' pattern: drain what arrived, keep the rest in front of the next
// chunk. The result must equal one conversion of the whole signal.
TEST(SrcDrain, ChunkedStreamEqualsOneConversion)
{
    struct Case {
        int32_t inRate, outRate, chunk;
    } cases[] = {{44100, 48000, 441}, {48000, 16000, 480}, {16000, 48000, 160}, {48000, 44100, 37},
                 {48000, 96000, 480}, {44100, 88200, 97}, {96000, 48000, 960}, {192000, 48000, 1001},
                 {96000, 44100, 37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inRate << " -> " << c.outRate << " chunk " << c.chunk);
        const int32_t total = c.inRate; // one second
        std::vector<int32_t> signal = Sine(0.7 * kFullScale, 1234.5, c.inRate, total, 2);
        for (size_t i = 1; i < signal.size(); i += 2)
            signal[i] = signal[i] / 3 + 12345;

        SrcPtr streaming = MakeSrc(c.inRate, c.outRate);
        std::vector<int32_t> pending, streamed, out;
        for (int32_t pos = 0; pos < total; pos += c.chunk) {
            int32_t n = std::min(c.chunk, total - pos);
            pending.insert(pending.end(), signal.begin() + 2 * pos, signal.begin() + 2 * (pos + n));
            int32_t have = static_cast<int32_t>(pending.size() / 2);
            int32_t capacity = SrcMaxOutputFrames(streaming.get(), have);
            out.assign(2 * static_cast<size_t>(capacity) + 2, 0);
            int32_t produced = 0;
            int32_t used = SrcDrainStereo(pending.data(), out.data(), have, capacity, &produced,
                                          streaming.get());
            ASSERT_LE(produced, capacity);
            streamed.insert(streamed.end(), out.begin(), out.begin() + 2 * produced);
            pending.erase(pending.begin(), pending.begin() + 2 * used);
        }
        int32_t frames = static_cast<int32_t>(streamed.size() / 2);
        ASSERT_GT(frames, c.outRate * 9 / 10);

        SrcPtr whole = MakeSrc(c.inRate, c.outRate);
        ASSERT_LE(SrcInputFrames(whole.get(), frames), total);
        std::vector<int32_t> once(2 * static_cast<size_t>(frames));
        SrcConvertStereo(signal.data(), once.data(), frames, whole.get());
        EXPECT_EQ(streamed, once);
    }
}

TEST(SrcSetup, RejectsRatesOutsideTheRangeAndThenGivesSilence)
{
    struct Case {
        int32_t inRate, outRate;
    } cases[] = {{0, 48000}, {48000, 0}, {-44100, 48000}, {48000, 999}, {400000, 48000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inRate << " -> " << c.outRate);
        SrcPtr s(SrcCreate());
        EXPECT_EQ(SrcSetup(s.get(), c.inRate, c.outRate), -1);
        EXPECT_EQ(SrcSetupReceive(s.get(), c.inRate, c.outRate), -1);
        std::vector<int32_t> in(64, 1 << 30), out(32, 7);
        EXPECT_EQ(SrcConvertMono(in.data(), out.data(), 32, s.get()), 0);
        EXPECT_EQ(out, std::vector<int32_t>(32, 0));
        int32_t produced = -1;
        EXPECT_EQ(SrcDrainMono(in.data(), out.data(), 64, 32, &produced, s.get()), 0);
        EXPECT_EQ(produced, 0);
    }
}

} // namespace

namespace {

// Power of the output between two frequencies (exclusive), relative to a
// full-scale sine, from the DFT bins of `count` frames from `start`. With
// count = rate / 20 the bins lie 20 Hz apart, so a tone on a multiple of
// 20 Hz does not leak into its neighbours.
double BandPowerDb(const std::vector<int32_t>& x, int32_t start, int32_t count, int32_t rate, double low,
                   double high)
{
    double power = 0;
    for (int32_t bin = 1; 2 * bin < count; ++bin) {
        const double frequency = static_cast<double>(bin) * rate / count;
        if (frequency <= low || frequency >= high)
            continue;
        const double amplitude = ToneAmplitude(x, start, count, frequency, rate) / kFullScale;
        power += amplitude * amplitude;
    }
    return 10 * std::log10(power + 1e-30);
}

// Converting up to a rate above 48 kHz (a network rate above the device's, or
// a stream played on a faster device): the kernel keeps its cut-off below the
// input's Nyquist frequency and a tone keeps its level; the images of the
// tone above the input's Nyquist frequency stay below the bound.
TEST(SrcConvert, UpToRatesAbove48kHzKeepsTheLevelWithoutImages)
{
    struct Case {
        int32_t inRate, outRate;
        double tone;
        double minDb, maxDb; // tone level change
        double maxImageDb;   // everything above the input's Nyquist frequency, against the tone
    } cases[] = {
        {48000, 96000, 1000, -0.1, 0.1, -75},
        {48000, 96000, 10000, -0.1, 0.1, -65},
        {48000, 96000, 15000, -0.2, 0.2, -60},
        {48000, 88200, 1000, -0.1, 0.1, -75},
        {48000, 88200, 10000, -0.1, 0.1, -65},
        {44100, 96000, 1000, -0.1, 0.1, -75},
        {44100, 96000, 10000, -0.1, 0.1, -60},
        {44100, 88200, 440, -0.1, 0.1, -75},
        {32000, 96000, 1000, -0.1, 0.1, -75},
        {48000, 192000, 1000, -0.1, 0.1, -75},
    };
    for (bool receive : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.inRate << " -> " << c.outRate << " tone " << c.tone
                                            << (receive ? " receive" : " send"));
            SrcPtr s = MakeSrc(c.inRate, c.outRate, receive);
            const double amplitude = 0.5 * kFullScale;
            const int32_t count = c.outRate / 20, start = 400, outFrames = start + count + 400;
            std::vector<int32_t> in = Sine(amplitude, c.tone, c.inRate, SrcInputFrames(s.get(), outFrames));
            std::vector<int32_t> out(outFrames);
            SrcConvertMono(in.data(), out.data(), outFrames, s.get());
            const double levelDb = Db(ToneAmplitude(out, start, count, c.tone, c.outRate) / amplitude);
            EXPECT_GE(levelDb, c.minDb);
            EXPECT_LE(levelDb, c.maxDb);
            const double imageDb =
                BandPowerDb(out, start, count, c.outRate, c.inRate / 2.0, c.outRate / 2.0) - Db(0.5) - levelDb;
            EXPECT_LE(imageDb, c.maxImageDb);
        }
    }
}

} // namespace

namespace {

// Converting down from a rate above 48 kHz (a 96 kHz stream on a 48 kHz
// device, a 96 kHz file played at 48 kHz): a tone below the output's
// Nyquist frequency keeps the level it would have from 48 kHz (-0.74 dB at
// 48 kHz out, unity at 44.1 kHz and up to 32 kHz), and a tone above it, which
// would fold down into the audible band, comes out at least 60 dB down
// wherever it lands.
TEST(SrcConvert, DownFromRatesAbove48kHzKeepsTheLevelAndRejectsAliases)
{
    struct Case {
        int32_t inRate, outRate;
        double tone;
        bool inBand;     // level within ±0.2 dB, or everything in the output at most -60 dB
    } cases[] = {
        {96000, 48000, 1000, true},     {96000, 48000, 15000, true},    {96000, 48000, 30000, false},
        {96000, 48000, 40000, false},   {88200, 48000, 1000, true},     {88200, 48000, 12000, true},
        {88200, 48000, 30000, false},   {88200, 48000, 40000, false},   {96000, 44100, 1000, true},
        {96000, 44100, 12000, true},    {96000, 44100, 30000, false},   {96000, 44100, 40000, false},
        {192000, 48000, 1000, true},    {192000, 48000, 15000, true},   {192000, 48000, 30000, false},
        {192000, 48000, 80000, false},  {192000, 48000, 44000, false},  {96000, 16000, 12000, false},
        {96000, 16000, 3000, true},     {96000, 88200, 20000, true},    {96000, 88200, 30000, true},
        {192000, 96000, 60000, false},
    };
    for (bool receive : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.inRate << " -> " << c.outRate << " tone " << c.tone
                                            << (receive ? " receive" : " send"));
            SrcPtr s = MakeSrc(c.inRate, c.outRate, receive);
            const double amplitude = 0.5 * kFullScale;
            const int32_t count = c.outRate / 20, start = 400, outFrames = start + count + 400;
            std::vector<int32_t> in = Sine(amplitude, c.tone, c.inRate, SrcInputFrames(s.get(), outFrames));
            std::vector<int32_t> out(outFrames);
            SrcConvertMono(in.data(), out.data(), outFrames, s.get());
            if (c.inBand) {
                const double levelDb = Db(ToneAmplitude(out, start, count, c.tone, c.outRate) / amplitude);
                const double expectDb = c.outRate == 48000 ? Db(441.0 / 480) : 0.0;
                EXPECT_NEAR(levelDb, expectDb, 0.2);
            } else {
                const double aliasDb = BandPowerDb(out, start, count, c.outRate, 0, c.outRate / 2.0) - Db(0.5);
                EXPECT_LE(aliasDb, -60);
            }
        }
    }
}

// The longer kernel of a conversion down from above 48 kHz reads further
// ahead: the reserve and SrcInputFrames cover it, so neither the drain nor a
// conversion of exactly SrcInputFrames frames lets anything past the input in.
TEST(SrcDrain, DownFromRatesAbove48kHzReservesTheLongerKernel)
{
    struct Case {
        int32_t inRate, outRate, reserve; // ceil(16 × step / index) + 1
    } cases[] = {{96000, 48000, 33}, {88200, 48000, 31}, {96000, 44100, 36}, {192000, 48000, 65},
                 {96000, 16000, 97}};
    for (bool receive : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.inRate << " -> " << c.outRate << (receive ? " receive" : " send"));
            SrcPtr s = MakeSrc(c.inRate, c.outRate, receive);
            EXPECT_EQ(SrcReserveFrames(s.get()), c.reserve);

            const int32_t inFrames = 3000;
            std::vector<int32_t> clean = Sine(0.5 * kFullScale, 440, c.inRate, inFrames + 200);
            std::vector<int32_t> poisoned = clean;
            std::fill(clean.begin() + inFrames, clean.end(), 0);
            std::fill(poisoned.begin() + inFrames, poisoned.end(), INT32_MAX);

            // Drain.
            SrcPtr a = MakeSrc(c.inRate, c.outRate, receive), b = MakeSrc(c.inRate, c.outRate, receive);
            int32_t capacity = SrcMaxOutputFrames(a.get(), inFrames);
            std::vector<int32_t> outA(capacity + 8, 0x5A5A5A5A), outB(capacity + 8, 0x5A5A5A5A);
            int32_t producedA = -1, producedB = -1;
            int32_t usedA = SrcDrainMono(clean.data(), outA.data(), inFrames, capacity, &producedA, a.get());
            int32_t usedB = SrcDrainMono(poisoned.data(), outB.data(), inFrames, capacity, &producedB, b.get());
            EXPECT_EQ(usedA, usedB);
            EXPECT_EQ(producedA, producedB);
            EXPECT_EQ(outA, outB);
            const int32_t advance = (c.inRate / 100 + c.outRate / 100 - 1) / (c.outRate / 100);
            EXPECT_LT(inFrames - usedA, c.reserve);
            EXPECT_GE(inFrames - usedA, c.reserve - advance);
            EXPECT_LE(producedA, capacity);
            EXPECT_EQ(outA[capacity], 0x5A5A5A5A);

            // Convert of exactly the frames SrcInputFrames asks for.
            SrcPtr d = MakeSrc(c.inRate, c.outRate, receive), e = MakeSrc(c.inRate, c.outRate, receive);
            int32_t outFrames = 1;
            while (SrcInputFrames(d.get(), outFrames + 1) <= inFrames)
                ++outFrames;
            ASSERT_GT(outFrames, inFrames * (c.outRate / 100) / (c.inRate / 100) - c.reserve);
            std::vector<int32_t> outD(outFrames), outE(outFrames);
            EXPECT_EQ(SrcConvertMono(clean.data(), outD.data(), outFrames, d.get()),
                      SrcConvertMono(poisoned.data(), outE.data(), outFrames, e.get()));
            EXPECT_EQ(outD, outE);
        }
    }
}

} // namespace
