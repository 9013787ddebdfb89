/*
 * Runs the G.722 codec on 15-bit samples. The encoder splits each pair of 16 kHz samples with the
 * 24-tap QMF into a lower and a higher sub-band value, quantises each against its band's
 * prediction and packs both codes into one octet. The decoder inverts the codes and rebuilds the
 * pair with the same QMF. Both sides adapt scale factor and predictor through the same AdaptLow
 * and AdaptHigh calls with the same codes, so their band states stay in step as long as both start
 * from G722StateReset and see every octet in order. The 48 kHz wrappers add the decimator, a
 * carried half-pair and the engine-sample scaling.
 */
#include "engine/codecs/g722.h"

#include "engine/codecs/enginesample.h"

#include <cstdlib>

namespace {

// QMF coefficients h0..h23 (scaled by 2^13; they sum to 8192).
constexpr int32_t kQmf[24] = {3,    -11,  -11, 53,  12,   -156, 32,  362, -210, -805, 951, 3876,
                              3876, 951, -805, -210, 362, 32,   -156, 12,  53,   -11,  -11, 3};

// Lower sub-band 6-bit quantiser: decision levels (multiplied by the scale
// factor and shifted right by 12), and the codes of interval 1..30 for
// negative and non-negative differences.
constexpr int32_t kLowDecision[31] = {0,    35,   72,   110,  150,  190,  233,  276,
                                      323,  370,  422,  473,  530,  587,  650,  714,
                                      786,  858,  940,  1023, 1121, 1219, 1339, 1458,
                                      1612, 1765, 1980, 2195, 2557, 2919, 0};
// Indexed by the interval EncodeLow finds (1..30); index 0 is never read.
constexpr int32_t kLowCodeNegative[31] = {0,  63, 62, 31, 30, 29, 28, 27, 26, 25, 24,
                                          23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                          12, 11, 10, 9,  8,  7,  6,  5,  4};
constexpr int32_t kLowCodePositive[31] = {0,  61, 60, 59, 58, 57, 56, 55, 54, 53, 52,
                                          51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41,
                                          40, 39, 38, 37, 36, 35, 34, 33, 32};

// Inverse quantisers: 6-bit (decoder output, mode 1), 4-bit (the lower
// predictor's feedback), 2-bit (higher sub-band).
constexpr int32_t kLowInverse6[64] = {
    -136,   -136,   -136,   -136,   -24808, -21904, -19008, -16704, -14984, -13512, -12280,
    -11192, -10232, -9360,  -8576,  -7856,  -7192,  -6576,  -6000,  -5456,  -4944,  -4464,
    -4008,  -3576,  -3168,  -2776,  -2400,  -2032,  -1688,  -1360,  -1040,  -728,   24808,
    21904,  19008,  16704,  14984,  13512,  12280,  11192,  10232,  9360,   8576,   7856,
    7192,   6576,   6000,   5456,   4944,   4464,   4008,   3576,   3168,   2776,   2400,
    2032,   1688,   1360,   1040,   728,    432,    136,    -432,   -136};
// Indexed by the 6-bit code shifted right by 2, so codes that differ only in their two lowest bits
// feed back the same difference.
constexpr int32_t kLowInverse4[16] = {0,     -20456, -12896, -8968, -6288, -4240, -2584, -1200,
                                      20456, 12896,  8968,   6288,  4240,  2584,  1200,  0};
// Indexed by the 2-bit code: 0 and 1 are negative, 2 and 3 non-negative, with 0 and 2 the large
// steps.
constexpr int32_t kHighInverse2[4] = {-7408, -1616, 7408, 1616};

// Scale-factor adaptation: log-domain steps by code, and the
// logarithm-to-linear table 2048 x 2^(i/32).
constexpr int32_t kLowLogStep[16] = {-60, 3042, 1198, 538, 334, 172, 58, -30,
                                     3042, 1198, 538, 334, 172, 58, -30, -60};
constexpr int32_t kHighLogStep[4] = {798, -214, 798, -214};
// ScaleFactor picks an entry with bits 6..10 of the log scale factor; bits 11 and up give its
// shift.
constexpr int32_t kLogToLinear[32] = {2048, 2093, 2139, 2186, 2233, 2282, 2332, 2383,
                                      2435, 2489, 2543, 2599, 2656, 2714, 2774, 2834,
                                      2896, 2960, 3025, 3091, 3158, 3228, 3298, 3371,
                                      3444, 3520, 3597, 3676, 3756, 3838, 3922, 4008};
constexpr int32_t kLowLogLimit = 18432;
constexpr int32_t kHighLogLimit = 22528;
// The higher band's 2-bit quantiser threshold (564 / 4096 of the scale factor).
constexpr int32_t kHighDecision = 4512;

// The standard's 16-bit arithmetic: saturating add and subtract, and the
// fractional multiply (a x b) >> 15.
inline int32_t Sat(int32_t v) { return v > 32767 ? 32767 : (v < -32768 ? -32768 : v); }
inline int32_t Add(int32_t a, int32_t b) { return Sat(a + b); }
inline int32_t Sub(int32_t a, int32_t b) { return Sat(a - b); }
// The product is formed in 32 bits; with both operands in the 16-bit range it fits before the
// shift.
inline int32_t Mult(int32_t a, int32_t b) { return Sat((a * b) >> 15); }
// The same for a positive constant below 32768: cannot saturate.
inline int32_t Scale(int32_t a, int32_t constant) { return (a * constant) >> 15; }
// Clamp to the 15-bit range used by the QMF and the codec samples.
inline int32_t Limit15(int32_t v) { return v > 16383 ? 16383 : (v < -16384 ? -16384 : v); }
inline bool Negative(int32_t v) { return v < 0; }
// Magnitude used by the quantisers: one's complement for negative values.
inline int32_t QuantiserMagnitude(int32_t e) { return e >= 0 ? e : -e - 1; }

// Takes the table mantissa from bits 6..10 and shifts it right by offset minus nb >> 11 (left when
// negative), then multiplies by 4. With nb 0, offset 8 gives 2048 >> 8 << 2 = 32 and offset 10
// gives 8, the reset values. At the limits 18432 and 22528 both bands reach 4096 << 2 = 16384.
int32_t ScaleFactor(int32_t nb, int32_t offset)
{
    int32_t mantissa = kLogToLinear[(nb >> 6) & 31];
    int32_t shift = offset - (nb >> 11);
    int32_t linear = shift < 0 ? mantissa << -shift : mantissa >> shift;
    return linear << 2;
}

// Leaks nb by 32512/32768 toward 0, adds the step of the 4-bit code and clamps to 0..kLowLogLimit.
// From nb 0, code 1 gives 3042, and code 0 gives -60, clamped to 0.
int32_t LowLogScale(int32_t code4, int32_t nb)
{
    int32_t next = Scale(nb, 32512) + kLowLogStep[code4];
    return next < 0 ? 0 : (next > kLowLogLimit ? kLowLogLimit : next);
}

// Same for the higher band, whose steps alternate 798 and -214, so large codes raise the scale and
// small codes lower it.
int32_t HighLogScale(int32_t code2, int32_t nb)
{
    int32_t next = Scale(nb, 32512) + kHighLogStep[code2];
    return next < 0 ? 0 : (next > kHighLogLimit ? kHighLogLimit : next);
}

// Predictor adaptation of one sub-band after its quantised difference dq:
// reconstruction, pole and zero coefficient updates, delay lines and the
// prediction of the next sample.
void AdaptPredictor(G722Band& band, int32_t dq)
{
    // p and r use the prediction s and its zero part sz from before this sample; both are
    // recomputed at the end.
    band.d[0] = dq;
    band.p[0] = Add(dq, band.sz);
    band.r[0] = Add(band.s, dq);

    // Zero section: sign-sign update with leakage, then shift the differences.
    // A leaked coefficient is within +-32639, so adding +-128 cannot saturate.
    int32_t step = dq == 0 ? 0 : 128;
    bool dqNegative = Negative(dq);
    // Runs from b6 down so each b[i] is compared against d[i] before d[i] takes d[i-1]. A
    // coefficient leaks by 32640/32768, then gains 128 when its stored difference and dq agree in
    // sign, else loses 128.
    for (int i = 6; i > 0; --i) {
        int32_t leaked = Scale(band.b[i], 32640);
        band.b[i] = Negative(band.d[i]) == dqNegative ? leaked + step : leaked - step;
        band.d[i] = band.d[i - 1];
    }

    // Pole section: a2 first, a1 limited by the new a2.
    bool s0 = Negative(band.p[0]);
    bool s1 = Negative(band.p[1]);
    bool s2 = Negative(band.p[2]);
    // a1 times 4 is saturated to 16 bits before the shift by 7, so this term stays within
    // -256..255.
    int32_t a1Times4 = Sat(band.a[1] * 4);
    int32_t wd2 = s0 == s1 ? Sub(0, a1Times4) : a1Times4;
    wd2 >>= 7;
    int32_t wd3 = s0 == s2 ? 128 : -128;
    int32_t a2 = Add(Add(wd2, wd3), Scale(band.a[2], 32512));
    // a2 stays within ±12288, and a1's bound depends on it: a2 at 12288 leaves ±3072, a2 at -12288
    // allows ±27648.
    a2 = a2 > 12288 ? 12288 : (a2 < -12288 ? -12288 : a2);
    int32_t a1 = Add(s0 == s1 ? 192 : -192, Scale(band.a[1], 32640));
    int32_t a1Limit = Sub(15360, a2);
    a1 = a1 > a1Limit ? a1Limit : (a1 < -a1Limit ? -a1Limit : a1);
    band.a[1] = a1;
    band.a[2] = a2;
    // The partial signals shift only after both coefficient updates have read p[1] and p[2].
    band.p[2] = band.p[1];
    band.p[1] = band.p[0];

    // Zero-section prediction for the next sample from d[1..6], which after the shift hold this dq
    // and the five before it; each difference is doubled before the fractional multiply.
    int32_t sz = 0;
    for (int i = 6; i > 0; --i)
        sz = Add(sz, Mult(Add(band.d[i], band.d[i]), band.b[i]));
    band.sz = sz;

    band.r[2] = band.r[1];
    band.r[1] = band.r[0];
    // Pole part from the two latest reconstructions, r[1] now being this sample's; the next
    // difference is taken against s.
    int32_t sp = Add(Mult(band.a[1], Add(band.r[1], band.r[1])), Mult(band.a[2], Add(band.r[2], band.r[2])));
    band.s = Add(sp, sz);
}

// Feeds back only the top four bits of the 6-bit code. dq uses the scale factor from before this
// code, then nb and det are updated, and the predictor runs last, so the next sample sees the new
// scale and prediction.
void AdaptLow(G722Band& band, int32_t code6)
{
    int32_t code4 = code6 >> 2;
    int32_t dq = Mult(band.det, kLowInverse4[code4]);
    band.nb = LowLogScale(code4, band.nb);
    band.det = ScaleFactor(band.nb, 8);
    AdaptPredictor(band, dq);
}

// Higher-band counterpart, with the 2-bit code and offset 10.
void AdaptHigh(G722Band& band, int32_t code2)
{
    int32_t dq = Mult(band.det, kHighInverse2[code2]);
    band.nb = HighLogScale(code2, band.nb);
    band.det = ScaleFactor(band.nb, 10);
    AdaptPredictor(band, dq);
}

int32_t EncodeLow(G722Band& band, int32_t xl)
{
    int32_t el = Sub(xl, band.s);
    int32_t magnitude = QuantiserMagnitude(el);
    int32_t interval = 1;
    while (interval < 30 && magnitude >= ((kLowDecision[interval] * band.det) >> 12))
        ++interval;
    int32_t code = el < 0 ? kLowCodeNegative[interval] : kLowCodePositive[interval];
    AdaptLow(band, code);
    return code;
}

// One threshold, 4512 × det >> 15. With the reset det of 8 that is 1, so any magnitude from 1 up
// is coded as large (0 if negative, 2 if non-negative).
int32_t EncodeHigh(G722Band& band, int32_t xh)
{
    int32_t eh = Sub(xh, band.s);
    bool large = QuantiserMagnitude(eh) >= Mult(kHighDecision, band.det);
    int32_t code = eh < 0 ? (large ? 0 : 1) : (large ? 2 : 3);
    AdaptHigh(band, code);
    return code;
}

// Shifts the delay line by two, the earlier sample into [1] and the later into [0]; even taps meet
// even slots and odd taps odd slots. Their sum gives the lower sub-band and their difference the
// higher, both >> 13 and limited to 15 bits. The taps' magnitudes sum to 12964, so 16-bit inputs
// keep both accumulators within int32.
uint8_t EncodePair(G722State& state, int32_t first, int32_t second)
{
    for (int i = 23; i > 1; --i)
        state.qmf[i] = state.qmf[i - 2];
    state.qmf[1] = first;
    state.qmf[0] = second;
    int32_t even = 0;
    int32_t odd = 0;
    for (int i = 0; i < 12; ++i) {
        even += kQmf[2 * i] * state.qmf[2 * i];
        odd += kQmf[2 * i + 1] * state.qmf[2 * i + 1];
    }
    int32_t xl = Limit15((even + odd) >> 13);
    int32_t xh = Limit15((even - odd) >> 13);
    int32_t low = EncodeLow(state.low, xl);
    int32_t high = EncodeHigh(state.high, xh);
    return uint8_t((high << 6) | low);
}

// Reconstructs each band from the prediction and the inverse-quantised code before adapting,
// because adapting changes s and det. The lower output uses all six bits, but the adaptation uses
// only the top four, so the band state does not depend on the two low bits.
void DecodeOctet(G722State& state, uint8_t octet, int16_t* out)
{
    int32_t code6 = octet & 0x3F;
    int32_t code2 = octet >> 6;

    G722Band& low = state.low;
    int32_t rl = Limit15(Add(low.s, Mult(low.det, kLowInverse6[code6])));
    AdaptLow(low, code6);

    G722Band& high = state.high;
    int32_t rh = Limit15(Add(high.s, Mult(high.det, kHighInverse2[code2])));
    AdaptHigh(high, code2);

    // Synthesis reuses the QMF delay line with rl + rh in [1] and rl - rh in [0]; the shift here
    // is 12, one less than in analysis.
    for (int i = 23; i > 1; --i)
        state.qmf[i] = state.qmf[i - 2];
    state.qmf[1] = rl + rh;
    state.qmf[0] = rl - rh;
    int32_t fromDifference = 0;
    int32_t fromSum = 0;
    for (int i = 0; i < 12; ++i) {
        fromDifference += kQmf[2 * i] * state.qmf[2 * i];
        fromSum += kQmf[2 * i + 1] * state.qmf[2 * i + 1];
    }
    out[0] = int16_t(Limit15(fromDifference >> 12));
    out[1] = int16_t(Limit15(fromSum >> 12));
}

} // namespace

// Value-initialising clears every coefficient, delay line and nb first; the two det values equal
// what ScaleFactor gives for nb 0.
void G722StateReset(G722State* state)
{
    *state = G722State{};
    state->low.det = 32;
    state->high.det = 8;
}

// Returns 0, not -1, for a missing pointer, fewer than two samples or no room.
int32_t G722EncodeSamples(G722State* state, const int16_t* samples, int32_t count, uint8_t* out,
                          int32_t outCapacity)
{
    if (!state || !samples || !out || count < 2 || outCapacity < 1)
        return 0;
    int32_t pairs = count / 2;
    if (pairs > outCapacity)
        pairs = outCapacity;
    for (int32_t k = 0; k < pairs; ++k)
        out[k] = EncodePair(*state, samples[2 * k], samples[2 * k + 1]);
    return pairs;
}

// n is limited to whole octets of room: an outCapacity of 1 decodes nothing, and a negative one
// makes n negative, which returns 0.
int32_t G722DecodeOctets(G722State* state, const uint8_t* octets, int32_t count, int16_t* out,
                         int32_t outCapacity)
{
    if (!state || !octets || !out || count < 1)
        return 0;
    int32_t n = count < outCapacity / 2 ? count : outCapacity / 2;
    for (int32_t k = 0; k < n; ++k)
        DecodeOctet(*state, octets[k], out + 2 * k);
    return n < 0 ? 0 : 2 * n;
}

// The Init and Reset calls below set every field, so the raw malloc block needs no other clearing;
// returns null when the allocation fails.
G722Encoder* G722EncoderCreate()
{
    auto* encoder = static_cast<G722Encoder*>(std::malloc(sizeof(G722Encoder)));
    if (!encoder)
        return nullptr;
    G7xxDecimatorInit(&encoder->decimator, G7xxDecimatorG722);
    G722StateReset(&encoder->state);
    encoder->pendingSample = 0;
    encoder->pending = 0;
    return encoder;
}

void G722EncoderFree(G722Encoder* encoder)
{
    std::free(encoder);
}

// A decimated sample without a partner waits in pendingSample, also across calls. Three frames
// give no octet and the next three complete it; six frames starting on a pair boundary give one
// octet. A frames value of 0 or less returns 0.
int32_t G722Encode(int32_t* samples, int32_t frames, G722Encoder* encoder)
{
    if (!samples || !encoder)
        return -1;
    // Octet k is written at byte k, never past input sample 6k still to read.
    auto* octets = reinterpret_cast<uint8_t*>(samples);
    int32_t written = 0;
    for (int32_t i = 0; i < frames; ++i) {
        int16_t wide;
        if (!G7xxDecimatorPush(&encoder->decimator, samples[i], &wide))
            continue;
        if (!encoder->pending) {
            encoder->pendingSample = wide;
            encoder->pending = 1;
            continue;
        }
        encoder->pending = 0;
        octets[written++] = EncodePair(encoder->state, encoder->pendingSample, wide);
    }
    return written;
}

// Null when the allocation fails; otherwise the state starts reset.
G722Decoder* G722DecoderCreate()
{
    auto* decoder = static_cast<G722Decoder*>(std::malloc(sizeof(G722Decoder)));
    if (decoder)
        G722StateReset(&decoder->state);
    return decoder;
}

void G722DecoderReset(G722Decoder* decoder)
{
    if (decoder)
        G722StateReset(&decoder->state);
}

void G722DecoderFree(G722Decoder* decoder)
{
    std::free(decoder);
}

// The count check comes before the pointer checks, so a count below 1 returns 0 even with null
// pointers.
int32_t G722Decode(G722Decoder* decoder, const uint8_t* octets, int32_t count, int32_t* out,
                   int32_t outCapacity)
{
    if (count < 1)
        return 0;
    if (!decoder || !octets || !out)
        return -1;
    int32_t n = count < outCapacity / 2 ? count : outCapacity / 2;
    for (int32_t k = 0; k < n; ++k) {
        int16_t pair[2];
        DecodeOctet(decoder->state, octets[k], pair);
        // Shifted as unsigned so that negative samples move left without signed overflow.
        out[2 * k] = int32_t(uint32_t(int32_t(pair[0])) << 17);
        out[2 * k + 1] = int32_t(uint32_t(int32_t(pair[1])) << 17);
    }
    return n < 0 ? 0 : 2 * n;
}
