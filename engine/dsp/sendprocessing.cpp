/*
 * Runs the send chain on each captured block and hands parameter sets from the control thread to
 * the capture thread. The setters recompute the Q10 gains (MicGainQ10) and Q28 band coefficients
 * (ComputeSendBand) into `pending`, and Publish swaps that copy into the three-slot buffer.
 * ProcessSendBlock starts with TakeParams, which picks up the newest slot and clears the
 * per-channel states when clearSerial has moved. It then runs overload hold, DC removal, the
 * low-cut bands, gain and limiter, channel by channel. Gains stay 0 until SendProcessorSetup sets
 * gainsLive.
 */
#include "engine/dsp/sendprocessing.h"

#include "engine/dsp/limiter.h"

#include <cmath>
#include <cstring>

namespace {

// Bit set in `middle` next to a slot index (0..2, read back with kSlotMask) while the capture
// thread has not yet taken that slot.
constexpr int32_t kFreshSlot = 4;
constexpr int32_t kSlotMask = 3;
// Q28 scale: 1.0 is 2^28, so coefficients can hold about ±8.0.
constexpr double kQ28 = 268435456.0;
constexpr double kMuteDb = -60.0;

// NaN gives 0 (only NaN fails scaled == scaled), out-of-range values saturate, and the rest
// truncate toward zero; for example, 1.4 gives 375809638.
int32_t ToQ28(double v)
{
    double scaled = v * kQ28;
    if (!(scaled == scaled))
        return 0;
    if (scaled >= 2147483647.0)
        return INT32_MAX;
    if (scaled <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

// Hands the control thread's pending set to the capture thread.
void Publish(SendProcessor* p)
{
    // The back slot belongs to the control thread alone. Exchanging it into `middle` and taking
    // back whatever `middle` held keeps the three indices a permutation, so the writer never
    // touches the slot the reader holds. If the previous set was never taken, its slot simply
    // becomes the next back slot.
    p->slot[p->backSlot] = p->pending;
    int32_t previous = p->middle.exchange(p->backSlot | kFreshSlot, std::memory_order_acq_rel);
    p->backSlot = previous & kSlotMask;
}

// At a block boundary on the capture thread: take the newest published set.
const SendParams& TakeParams(SendProcessor* p)
{
    // The relaxed load is only a hint; the acquire in the exchange orders the slot read. For
    // example, with middle = 2|4 and front = 0, middle becomes 0 with no fresh bit and front
    // becomes 2.
    if (p->middle.load(std::memory_order_relaxed) & kFreshSlot) {
        int32_t previous = p->middle.exchange(p->frontSlot, std::memory_order_acq_rel);
        p->frontSlot = previous & kSlotMask;
    }
    const SendParams& params = p->slot[p->frontSlot];
    // A publication from SetMicGains keeps the serial, so filter, DC and limiter states carry on
    // across gain changes.
    if (params.clearSerial != p->clearSeen) {
        p->clearSeen = params.clearSerial;
        std::memset(p->dcAccumulator, 0, sizeof p->dcAccumulator);
        std::memset(p->envelope, 0, sizeof p->envelope);
        std::memset(p->bandState, 0, sizeof p->bandState);
    }
    return params;
}

void ComputeGains(SendProcessor* p)
{
    double offset = p->audio.bandsOn ? p->audio.gainOffset : 0.0;
    for (int ch = 0; ch < 2; ++ch)
        p->pending.gain[ch] = MicGainQ10(p->gainDb[ch], offset, p->gainsLive);
}

void ComputeBands(SendProcessor* p)
{
    // Uses pending.rate, which is 0 until SendProcessorSetup; with a rate of 0 every band comes
    // out as a pass-through.
    for (int b = 0; b < kSendBands; ++b)
        p->pending.band[b] = ComputeSendBand(p->audio.bandType[b], p->audio.bandFrequency[b],
                                             p->audio.bandGain[b], p->audio.bandQ[b],
                                             p->pending.rate);
}

inline int32_t Clamp32(int64_t v)
{
    return SaturateToInt32(v);
}

// State-variable high-pass of one band over one channel, in place.
void LowCut(const SendBand& band, int32_t* state, int32_t* samples, int32_t frames, int32_t stride)
{
    // b and l are the band and low states, kept per band and channel. ((c × x) >> 32) × 16 is c ×
    // x / 2^28 with the low 4 bits dropped, so D = 1.4 in Q28 scales b by about 1.4. Every state
    // is saturated so it cannot wrap.
    int64_t b = state[0], l = state[1];
    const int64_t d = band.damping, f = band.frequency;
    for (int32_t i = 0; i < frames; ++i) {
        int64_t y = samples[i * stride];
        int64_t h = y - ((d * b) >> 32) * 16 - l;
        h = Clamp32(h);
        samples[i * stride] = static_cast<int32_t>(h);
        b = Clamp32(b + ((f * h) >> 32) * 16);
        // l is updated from the b just computed, so the order of these two updates matters.
        l = Clamp32(l + ((f * b) >> 32) * 16);
    }
    state[0] = static_cast<int32_t>(b);
    state[1] = static_cast<int32_t>(l);
}

} // namespace

SendProcessor* SendProcessorCreate()
{
    return new SendProcessor();
}

void SendProcessorDestroy(SendProcessor* processor)
{
    delete processor;
}

// The -60 dB test is made on db before the offset is added, and a NaN db also gives 0. For
// example, 0 dB gives 1024 and 6 dB gives 10^0.3 × 1024 ≈ 2043. A NaN or huge product saturates to
// INT32_MAX.
int32_t MicGainQ10(double db, double offsetDb, bool live)
{
    if (!live || !(db > kMuteDb))
        return 0;
    double gain = std::pow(10.0, (db + offsetDb) / 20.0) * 1024.0;
    if (!(gain < 2147483647.0))
        return INT32_MAX;
    return static_cast<int32_t>(gain);
}

namespace {

// What every shape's coefficients are made of: k = tan(pi f / rate) of the
// corner or centre, v the linear size of the gain, q the band's quality.
struct BandTerms {
    // boost is true for a gain of 0 or more; v is then at least 1, and a gain of 0 gives v = 1, a
    // flat section.
    double k, kk, v, q, root2, root2v;
    bool boost;
};

// Numerator n0..n2 and denominator 1, d1, d2 (y = n·x - d·y).
struct BandSection {
    double n0 = 1, n1 = 0, n2 = 0, d1 = 0, d2 = 0;
};

// The cut swaps k/q and v·k/q between numerator and denominator, so a cut is the reciprocal of a
// boost of the same size. n1 equals d1 because the middle terms match.
BandSection Peaking(const BandTerms& t)
{
    BandSection s;
    double norm;
    if (t.boost) {
        norm = 1 / (1 + t.k / t.q + t.kk);
        s.n0 = (1 + t.v / t.q * t.k + t.kk) * norm;
        s.n2 = (1 - t.v / t.q * t.k + t.kk) * norm;
        s.d2 = (1 - t.k / t.q + t.kk) * norm;
    } else {
        norm = 1 / (1 + t.v / t.q * t.k + t.kk);
        s.n0 = (1 + t.k / t.q + t.kk) * norm;
        s.n2 = (1 - t.k / t.q + t.kk) * norm;
        s.d2 = (1 - t.v / t.q * t.k + t.kk) * norm;
    }
    s.n1 = s.d1 = 2 * (t.kk - 1) * norm;
    return s;
}

// Every shape divides by its denominator's leading term, so that term is 1 and is not stored.
BandSection LowShelf1(const BandTerms& t)
{
    BandSection s;
    if (t.boost) {
        const double norm = 1 / (1 + t.k);
        s.n0 = (1 + t.v * t.k) * norm;
        s.n1 = (t.v * t.k - 1) * norm;
        s.d1 = (t.k - 1) * norm;
    } else {
        const double norm = 1 / (1 + t.v * t.k);
        s.n0 = (1 + t.k) * norm;
        s.n1 = (t.k - 1) * norm;
        s.d1 = (t.v * t.k - 1) * norm;
    }
    return s;
}

BandSection LowShelf2(const BandTerms& t)
{
    BandSection s;
    if (t.boost) {
        const double norm = 1 / (1 + t.root2 * t.k + t.kk);
        s.n0 = (1 + t.root2v * t.k + t.v * t.kk) * norm;
        s.n1 = 2 * (t.v * t.kk - 1) * norm;
        s.n2 = (1 - t.root2v * t.k + t.v * t.kk) * norm;
        s.d1 = 2 * (t.kk - 1) * norm;
        s.d2 = (1 - t.root2 * t.k + t.kk) * norm;
    } else {
        const double norm = 1 / (1 + t.root2v * t.k + t.v * t.kk);
        s.n0 = (1 + t.root2 * t.k + t.kk) * norm;
        s.n1 = 2 * (t.kk - 1) * norm;
        s.n2 = (1 - t.root2 * t.k + t.kk) * norm;
        s.d1 = 2 * (t.v * t.kk - 1) * norm;
        s.d2 = (1 - t.root2v * t.k + t.v * t.kk) * norm;
    }
    return s;
}

BandSection HighShelf1(const BandTerms& t)
{
    BandSection s;
    if (t.boost) {
        const double norm = 1 / (1 + t.k);
        s.n0 = (t.v + t.k) * norm;
        s.n1 = (t.k - t.v) * norm;
        s.d1 = (t.k - 1) * norm;
    } else {
        const double norm = 1 / (t.v + t.k);
        s.n0 = (1 + t.k) * norm;
        s.n1 = (t.k - 1) * norm;
        s.d1 = (t.k - t.v) * norm;
    }
    return s;
}

BandSection HighShelf2(const BandTerms& t)
{
    BandSection s;
    if (t.boost) {
        const double norm = 1 / (1 + t.root2 * t.k + t.kk);
        s.n0 = (t.v + t.root2v * t.k + t.kk) * norm;
        s.n1 = 2 * (t.kk - t.v) * norm;
        s.n2 = (t.v - t.root2v * t.k + t.kk) * norm;
        s.d1 = 2 * (t.kk - 1) * norm;
        s.d2 = (1 - t.root2 * t.k + t.kk) * norm;
    } else {
        const double norm = 1 / (t.v + t.root2v * t.k + t.kk);
        s.n0 = (1 + t.root2 * t.k + t.kk) * norm;
        s.n1 = 2 * (t.kk - 1) * norm;
        s.n2 = (1 - t.root2 * t.k + t.kk) * norm;
        s.d1 = 2 * (t.kk - t.v) * norm;
        s.d2 = (t.v - t.root2v * t.k + t.kk) * norm;
    }
    return s;
}

BandSection LowPass1(const BandTerms& t)
{
    BandSection s;
    const double norm = 1 / (1 + t.k);
    s.n0 = s.n1 = t.k * norm;
    s.d1 = (t.k - 1) * norm;
    return s;
}

BandSection HighPass1(const BandTerms& t)
{
    BandSection s;
    const double norm = 1 / (1 + t.k);
    s.n0 = norm;
    s.n1 = -norm;
    s.d1 = (t.k - 1) * norm;
    return s;
}

// The second-order passes are maximally flat, whatever the band's own q.
BandSection SecondOrderPass(const BandTerms& t, bool lowPass)
{
    BandSection s;
    const double butterworth = 1 / t.root2;
    const double norm = 1 / (1 + t.k / butterworth + t.kk);
    if (lowPass) {
        s.n0 = t.kk * norm;
        s.n1 = 2 * s.n0;
    } else {
        s.n0 = norm;
        s.n1 = -2 * s.n0;
    }
    s.n2 = s.n0;
    s.d1 = 2 * (t.kk - 1) * norm;
    s.d2 = (1 - t.k / butterworth + t.kk) * norm;
    return s;
}

BandSection LowPass2(const BandTerms& t)
{
    return SecondOrderPass(t, true);
}

BandSection HighPass2(const BandTerms& t)
{
    return SecondOrderPass(t, false);
}

// The bilinear shapes, by band type (kBandPeaking .. kBandHighPass2).
using BandShape = BandSection (*)(const BandTerms&);
constexpr BandShape kBandShapes[] = {Peaking,    LowShelf1, LowShelf2, HighShelf1, HighShelf2,
                                     LowPass1,   LowPass2,  HighPass1, HighPass2};
static_assert(sizeof(kBandShapes) / sizeof(kBandShapes[0]) == kBandHighPass2 - kBandPeaking + 1,
              "one shape per bilinear band type");

// For example, a frequency of 30000 Hz at rate 48000 is clamped to 23520, a frequency of 0 becomes
// 1 Hz, and a q of 0 becomes 0.1. A gainTenths of 60 (6 dB) gives v ≈ 1.995.
BandTerms TermsOf(uint16_t frequency, int16_t gainTenths, uint16_t qTenths, int32_t rate)
{
    const double pi = 3.14159265358979323846;
    // Keep the corner inside (0, Nyquist) so tan() stays finite.
    double f = frequency < 1 ? 1.0 : frequency;
    if (f > 0.49 * rate)
        f = 0.49 * rate;
    BandTerms t;
    t.k = std::tan(pi * f / rate);
    t.kk = t.k * t.k;
    t.v = std::pow(10.0, std::fabs(gainTenths / 10.0) / 20.0);
    t.boost = gainTenths >= 0;
    t.q = qTenths < 1 ? 0.1 : qTenths / 10.0;
    t.root2 = std::sqrt(2.0);
    t.root2v = std::sqrt(2.0 * t.v);
    return t;
}

} // namespace

SendBand ComputeSendBand(int32_t type, uint16_t frequency, int16_t gainTenths, uint16_t qTenths,
                         int32_t rate)
{
    SendBand band;
    band.type = type;
    // Returns the default band, whose section is a0 = 1.0 with every other term 0, that is, a
    // pass-through.
    if (type == kBandOff || rate <= 0)
        return band;
    if (type == kBandLowCut) {
        band.damping = ToQ28(1.4);
        // F = 2π f / rate, using 6.283 for 2π; for example, 100 Hz at 48000 gives about 0.01309,
        // or about 3.51e6 in Q28.
        band.frequency = ToQ28(frequency * 6.283 / rate);
        return band;
    }
    if (type > kBandLowCut)
        type = kBandPeaking;
    // Types below the first shape pass unchanged.
    BandSection s;
    if (type >= kBandPeaking)
        s = kBandShapes[type - kBandPeaking](TermsOf(frequency, gainTenths, qTenths, rate));
    band.section[0] = ToQ28(s.n2);
    // The feedback terms are negated because SendBand's form adds b·y, while BandSection's form
    // subtracts d·y.
    band.section[1] = ToQ28(-s.d1);
    band.section[2] = ToQ28(-s.d2);
    band.section[3] = ToQ28(s.n1);
    band.section[4] = ToQ28(s.n0);
    return band;
}

void SendProcessorSetup(SendProcessor* p, int32_t inputRate)
{
    // Bumping clearSerial makes the capture thread clear its states on its next block. The gains
    // are recomputed from 0 dB, plus gainOffset if an earlier SetSendFilters turned bandsOn on.
    p->overload[0].store(0, std::memory_order_relaxed);
    p->overload[1].store(0, std::memory_order_relaxed);
    p->gainsLive = true;
    p->gainDb[0] = p->gainDb[1] = 0.0;
    p->pending.rate = inputRate;
    ComputeGains(p);
    ComputeBands(p);
    ++p->pending.clearSerial;
    Publish(p);
}

void SetSendFilters(SendProcessor* p, const AudioParams& params, double leftDb, double rightDb)
{
    p->audio = params;
    p->pending.bandsOn = params.bandsOn;
    p->pending.processingOn = params.processingOn;
    p->pending.gainOffset = params.gainOffset;
    p->gainDb[0] = leftDb;
    p->gainDb[1] = rightDb;
    ComputeGains(p);
    ComputeBands(p);
    ++p->pending.clearSerial;
    Publish(p);
}

// Does not bump clearSerial, so the filter and limiter states run on.
void SetMicGains(SendProcessor* p, double leftDb, double rightDb)
{
    p->gainDb[0] = leftDb;
    p->gainDb[1] = rightDb;
    ComputeGains(p);
    Publish(p);
}

void ProcessSendBlock(SendProcessor* p, const int32_t* in, int32_t frames, int32_t channels,
                      int32_t* out)
{
    // Taken before the frames check, so even an empty block picks up a new set and clears its
    // states.
    const SendParams& params = TakeParams(p);
    if (frames <= 0)
        return;
    for (int ch = 0; ch < 2; ++ch) {
        // The hold counts down by each block's frames and stops at 0. For example, an overload at
        // rate 48000 with 480-frame blocks lights the meter for 100 blocks.
        int32_t left = p->overload[ch].load(std::memory_order_relaxed) - frames;
        p->overload[ch].store(left > 0 ? left : 0, std::memory_order_relaxed);
    }
    if ((!params.bandsOn && !params.processingOn) || channels < 1 || channels > 2) {
        // memmove allows in and out to be the same buffer; a non-positive channel count copies
        // nothing.
        std::memmove(out, in, sizeof(int32_t) * static_cast<size_t>(frames) * (channels > 0 ? channels : 0));
        return;
    }

    const int32_t* table = LimiterTable();
    for (int ch = 0; ch < channels; ++ch) {
        // Overload and DC removal (24-bit domain). The accumulator holds about
        // 1024 × the DC level, so it needs more than 32 bits.
        bool overloaded = false;
        int64_t s = p->dcAccumulator[ch];
        for (int32_t i = 0; i < frames; ++i) {
            int32_t x = in[i * channels + ch];
            if (Magnitude(x) > kOverloadLevel)
                overloaded = true;
            // x >> 8 moves the sample to the 24-bit domain. For a constant input c, s settles near
            // 1024·c, where y falls to 0.
            int64_t y = (x >> 8) - (s >> 10);
            s += y;
            out[i * channels + ch] = static_cast<int32_t>(y);
        }
        p->dcAccumulator[ch] = s;
        if (overloaded)
            p->overload[ch].store(params.rate, std::memory_order_relaxed);

        if (params.bandsOn) {
            for (int b = 0; b < kSendBands; ++b) {
                // Bands run in index order, each on its own state per channel.
                if (params.band[b].type == kBandLowCut)
                    LowCut(params.band[b], p->bandState[b][ch], out + ch, frames, channels);
            }
        }

        // Gain (Q10, saturating) and limiter.
        const int64_t gain = params.gain[ch];
        int32_t envelope = p->envelope[ch];
        for (int32_t i = 0; i < frames; ++i) {
            // A Q10 gain of 1024 leaves the sample unchanged. The product is formed in 64 bits and
            // then saturated.
            int64_t v = Clamp32((gain * out[i * channels + ch]) >> 10);
            out[i * channels + ch] = LimiterApply(v, LimiterStep(&envelope, table, Magnitude(v)));
        }
        p->envelope[ch] = envelope;
    }
    // With mono input, channel 1 copies channel 0's hold so both meters agree.
    if (channels == 1)
        p->overload[1].store(p->overload[0].load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void SelectInputChannel(SendProcessor* p, const int32_t* in, int32_t frames, int32_t channels,
                        int32_t monoInputSelect, int32_t* out)
{
    if (frames <= 0)
        return;
    // Otherwise in is read as two interleaved channels and out gets one.
    if (monoInputSelect == 0 || channels > 1) {
        std::memmove(out, in, sizeof(int32_t) * static_cast<size_t>(frames) * channels);
        return;
    }
    switch (monoInputSelect) {
    case 2:
        for (int32_t i = 0; i < frames; ++i)
            out[i] = in[2 * i + 1];
        // Both holds follow the chosen channel. The sum case leaves both holds as they were.
        p->overload[0].store(p->overload[1].load(std::memory_order_relaxed), std::memory_order_relaxed);
        break;
    case 3:
        for (int32_t i = 0; i < frames; ++i)
            out[i] = SaturateToInt32(static_cast<int64_t>(in[2 * i]) + in[2 * i + 1]);
        break;
    default: // 1, and any unknown selection: the left channel
        for (int32_t i = 0; i < frames; ++i)
            out[i] = in[2 * i];
        p->overload[1].store(p->overload[0].load(std::memory_order_relaxed), std::memory_order_relaxed);
        break;
    }
}

int32_t SendOverloadFrames(const SendProcessor* p, int32_t channel)
{
    // A null processor or a channel other than 0 or 1 reads as no overload.
    if (!p || channel < 0 || channel > 1)
        return 0;
    return p->overload[channel].load(std::memory_order_relaxed);
}
