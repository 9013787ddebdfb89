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
// (SrcState::narrowSums), so the sum is exact. Stereo reads the interleaved
// frames as they are: the even 32-bit lanes of a load are the left samples,
// the odd ones (shifted down) the right.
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

SRC_AVX2 void RunMono(const SrcState* state, const int32_t* in, int32_t frame, int32_t phase, int32_t count,
                      int32_t* out)
{
    const int32_t index = state->index;
    const int32_t whole = state->step / index;
    const int32_t fraction = state->step % index;
    const int32_t taps = state->taps;
    const int32_t wide = taps & ~7;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t* row = state->rows + static_cast<size_t>(phase) * taps;
        const int32_t* x = in + frame;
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
        out[i] = _mm_cvtsi128_si32(ClipAndScale(_mm_srli_epi64(sum, 32)));
        frame += whole;
        phase += fraction;
        if (phase >= index) {
            phase -= index;
            ++frame;
        }
    }
}

SRC_AVX2 void RunStereo(const SrcState* state, const int32_t* in, int32_t frame, int32_t phase, int32_t count,
                        int32_t* out)
{
    const int32_t index = state->index;
    const int32_t whole = state->step / index;
    const int32_t fraction = state->step % index;
    const int32_t taps = state->taps; // a multiple of 4: four frames a load
    for (int32_t i = 0; i < count; ++i) {
        const int32_t* row = state->rows + static_cast<size_t>(phase) * taps;
        const int32_t* x = in + 2 * static_cast<size_t>(frame);
        __m256i left = _mm256_setzero_si256();
        __m256i right = _mm256_setzero_si256();
        for (int32_t k = 0; k < taps; k += 4) {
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
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * static_cast<size_t>(i)), ClipAndScale(sum));
        frame += whole;
        phase += fraction;
        if (phase >= index) {
            phase -= index;
            ++frame;
        }
    }
}

} // namespace

const SrcRun kSrcRunAvx2Mono = RunMono;
const SrcRun kSrcRunAvx2Stereo = RunStereo;

bool SrcProcessorHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#else

const SrcRun kSrcRunAvx2Mono = nullptr;
const SrcRun kSrcRunAvx2Stereo = nullptr;

bool SrcProcessorHasAvx2()
{
    return false;
}

#endif
