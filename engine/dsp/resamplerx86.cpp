// The rate converter's AVX2 loops. Each function carries its own target, so
// this file builds for the baseline processor and nothing here runs unless
// the processor reports AVX2 (SrcProcessorHasAvx2).
//
// The products: _mm256_mul_epi32 multiplies the low 32 bits of each 64-bit
// lane into a 64-bit product whose high 32 bits are (c × x) >> 32, the
// product rounded down as the plain loop rounds it. Adding the products as
// 32-bit lanes keeps those high halves apart from the low halves, so the odd
// 32-bit lanes of an accumulator sum the rounded products of its taps; the
// converter only selects these loops where every such sum fits 32 bits
// (SrcState::vectorSafe), so the sum is exact. Stereo reads the interleaved
// frames as they are: the even 32-bit lanes of a load are the left samples,
// the odd ones (shifted down) the right.
//
// 16-bit input (every low half clear): a 32-bit lane holding v << 16 and a
// sample s << 16 give v × s in one _mm256_madd_epi16 (the low halves
// multiply to zero), and (v × s) >> 4 is the rounded product; eight products
// a multiply instead of four.
#include "engine/dsp/resamplerkernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define SRC_AVX2 __attribute__((target("avx2")))

namespace {

// Clips the two (or the first) 32-bit sums of `sums` to the kernel's range
// and scales them to the output's.
SRC_AVX2 inline __m128i ClipAndScale(__m128i sums)
{
    sums = _mm_min_epi32(_mm_max_epi32(sums, _mm_set1_epi32(-kSrcClip)), _mm_set1_epi32(kSrcClip));
    return _mm_slli_epi32(sums, kSrcOutputShift);
}

// Adds the eight 32-bit lanes of the rounded 16-bit products v × s >> 4.
SRC_AVX2 inline __m256i AddProducts16(__m256i acc, __m256i coefficients, __m256i samples)
{
    return _mm256_add_epi32(acc, _mm256_srai_epi32(_mm256_madd_epi16(coefficients, samples), 4));
}

// One output frame of each loop, from the row of its phase and the input
// from its first frame.
struct Mono {
    static constexpr int kChannels = 1;
    static const int32_t* Rows(const SrcState* state) { return state->rows; }
    SRC_AVX2 static void Frame(const int32_t* row, int32_t taps, const int32_t* x, int32_t* out)
    {
        const int32_t wide = taps & ~7;
        __m256i acc = _mm256_setzero_si256();
        for (int32_t k = 0; k < wide; k += 8) {
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + k));
            // The odd taps' coefficients one entry on, so their low halves
            // line up; the row has a spare entry past its end.
            const __m256i cOdd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + k + 1));
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + k));
            acc = _mm256_add_epi32(acc, _mm256_mul_epi32(c, v));
            acc = _mm256_add_epi32(acc, _mm256_mul_epi32(cOdd, _mm256_srli_epi64(v, 32)));
        }
        __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
        if (wide < taps) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + wide));
            const __m128i cOdd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + wide + 1));
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + wide));
            sum = _mm_add_epi32(sum, _mm_mul_epi32(c, v));
            sum = _mm_add_epi32(sum, _mm_mul_epi32(cOdd, _mm_srli_epi64(v, 32)));
        }
        // Lanes 1 and 3 hold the sums.
        sum = _mm_add_epi32(sum, _mm_unpackhi_epi64(sum, sum));
        *out = _mm_cvtsi128_si32(ClipAndScale(_mm_srli_epi64(sum, 32)));
    }
};

struct Stereo {
    static constexpr int kChannels = 2;
    static const int32_t* Rows(const SrcState* state) { return state->rows; }
    SRC_AVX2 static void Frame(const int32_t* row, int32_t taps, const int32_t* x, int32_t* out)
    {
        __m256i left = _mm256_setzero_si256();
        __m256i right = _mm256_setzero_si256();
        for (int32_t k = 0; k < taps; k += 4) { // taps: a multiple of 4, four frames a load
            // Four coefficients, one in the low half of each 64-bit lane.
            const __m256i c = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k)));
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + 2 * k));
            left = _mm256_add_epi32(left, _mm256_mul_epi32(c, v));
            right = _mm256_add_epi32(right, _mm256_mul_epi32(c, _mm256_srli_epi64(v, 32)));
        }
        // Left sums to the even lanes, right sums stay in the odd ones.
        const __m256i both = _mm256_blend_epi32(_mm256_srli_epi64(left, 32), right, 0xAA);
        __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(both), _mm256_extracti128_si256(both, 1));
        sum = _mm_add_epi32(sum, _mm_unpackhi_epi64(sum, sum));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), ClipAndScale(sum));
    }
};

struct Mono16 {
    static constexpr int kChannels = 1;
    static const int32_t* Rows(const SrcState* state) { return state->rows16; }
    SRC_AVX2 static void Frame(const int32_t* row, int32_t taps, const int32_t* x, int32_t* out)
    {
        const int32_t wide = taps & ~7;
        __m256i acc = _mm256_setzero_si256();
        for (int32_t k = 0; k < wide; k += 8) {
            acc = AddProducts16(acc, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + k)),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + k)));
        }
        __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
        if (wide < taps) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + wide));
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + wide));
            sum = _mm_add_epi32(sum, _mm_srai_epi32(_mm_madd_epi16(c, v), 4));
        }
        sum = _mm_add_epi32(sum, _mm_unpackhi_epi64(sum, sum));
        sum = _mm_add_epi32(sum, _mm_srli_epi64(sum, 32));
        *out = _mm_cvtsi128_si32(ClipAndScale(sum));
    }
};

struct Stereo16 {
    static constexpr int kChannels = 2;
    static const int32_t* Rows(const SrcState* state) { return state->rows16; }
    SRC_AVX2 static void Frame(const int32_t* row, int32_t taps, const int32_t* x, int32_t* out)
    {
        // Each of four coefficients twice, for the left and the right sample.
        const __m256i twice = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
        const __m256i twiceHigh = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
        __m256i acc = _mm256_setzero_si256();
        __m256i acc2 = _mm256_setzero_si256();
        int32_t k = 0;
        for (; k + 8 <= taps; k += 8) {
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + k));
            acc = AddProducts16(acc, _mm256_permutevar8x32_epi32(c, twice),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + 2 * k)));
            acc2 = AddProducts16(acc2, _mm256_permutevar8x32_epi32(c, twiceHigh),
                                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + 2 * k + 8)));
        }
        if (k < taps) { // taps: a multiple of 4
            // Eight entries read (the rows have spare entries past the last),
            // the first four used.
            const __m256i c = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + k)), twice);
            acc = AddProducts16(acc, c, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + 2 * k)));
        }
        acc = _mm256_add_epi32(acc, acc2);
        // Lanes alternate left and right.
        __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
        sum = _mm_add_epi32(sum, _mm_unpackhi_epi64(sum, sum));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), ClipAndScale(sum));
    }
};

// `count` output frames of one loop, stepping as the converter steps.
template <class Loop>
SRC_AVX2 void Run(const SrcState* state, const int32_t* in, int32_t frame, int32_t phase, int32_t count,
                  int32_t* out)
{
    const int32_t index = state->index;
    const int32_t whole = state->step / index;
    const int32_t fraction = state->step % index;
    const int32_t taps = state->taps;
    const int32_t* rows = Loop::Rows(state);
    for (int32_t i = 0; i < count; ++i) {
        Loop::Frame(rows + static_cast<size_t>(phase) * taps, taps, in + static_cast<size_t>(frame) * Loop::kChannels,
                    out + static_cast<size_t>(i) * Loop::kChannels);
        frame += whole;
        phase += fraction;
        if (phase >= index) {
            phase -= index;
            ++frame;
        }
    }
}

SRC_AVX2 bool SixteenBit(const int32_t* samples, size_t count)
{
    __m256i low = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        low = _mm256_or_si256(low, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + i)));
    uint32_t rest = 0;
    for (; i < count; ++i)
        rest |= static_cast<uint32_t>(samples[i]);
    const __m256i mask = _mm256_set1_epi32(0xFFFF);
    return _mm256_testz_si256(low, mask) && (rest & 0xFFFF) == 0;
}

const SrcVectorLoops kAvx2Loops = {Run<Mono>, Run<Stereo>, Run<Mono16>, Run<Stereo16>, SixteenBit};

} // namespace

const SrcVectorLoops* const kSrcAvx2Loops = &kAvx2Loops;

bool SrcProcessorHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#else

const SrcVectorLoops* const kSrcAvx2Loops = nullptr;

bool SrcProcessorHasAvx2()
{
    return false;
}

#endif
