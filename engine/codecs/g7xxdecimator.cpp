/*
 * Builds the two symmetric decimation filters from their stored halves at compile time and runs
 * them over a ring of 16-bit samples. Create or Init binds a decimator to one filter, its factor
 * and its output shift. Push then stores each rounded input at index; on every factor-th call it
 * convolves the whole ring from oldest to newest and saturates the result to 16 bits. Ring and
 * phase carry over between calls, so output timing follows the samples pushed since Init, not the
 * call boundaries.
 */
#include "engine/codecs/g7xxdecimator.h"

#include "engine/codecs/enginesample.h"

#include <array>
#include <cstdlib>

namespace {

// First half of each symmetric filter up to and including the centre tap.
constexpr int32_t kG722Half[14] = {-480, -869, -585, 260, 1066, 1134, 204,
                                   -1222, -2069, -1312, 1321, 5034, 8280, 9567};
constexpr int32_t kG711Half[26] = {-257, -395, -452, -410, -268, -49, 204, 437, 596,
                                   633, 525, 276, -76, -469, -821, -1041, -1054, -805,
                                   -281, 489, 1439, 2464, 3441, 4248, 4779, 4964};

// Copies half[i] to both ends of a 2·Half−1 array; the last entry lands on the centre twice, so 14
// values give 27 taps and 26 give 51.
template <size_t Half>
constexpr std::array<int32_t, 2 * Half - 1> Mirror(const int32_t (&half)[Half])
{
    std::array<int32_t, 2 * Half - 1> taps{};
    for (size_t i = 0; i < Half; ++i) {
        taps[i] = half[i];
        taps[2 * Half - 2 - i] = half[i];
    }
    return taps;
}

constexpr auto kG722Taps = Mirror(kG722Half);
constexpr auto kG711Taps = Mirror(kG711Half);
static_assert(kG722Taps.size() == 27 && kG711Taps.size() == 51, "decimator lengths");

} // namespace

// Unknown kinds give null and a count of 0; tapCount may be null.
const int32_t* G7xxDecimatorTaps(int32_t kind, int32_t* tapCount)
{
    if (kind == G7xxDecimatorG722) {
        if (tapCount)
            *tapCount = int32_t(kG722Taps.size());
        return kG722Taps.data();
    }
    if (kind == G7xxDecimatorG711) {
        if (tapCount)
            *tapCount = int32_t(kG711Taps.size());
        return kG711Taps.data();
    }
    if (tapCount)
        *tapCount = 0;
    return nullptr;
}

// Clears ring, index and phase before filling in the kind's filter, factor and shift; any kind
// other than G7xxDecimatorG722 gets factor 6 and shift 15.
void G7xxDecimatorInit(G7xxDecimator* decimator, int32_t kind)
{
    *decimator = G7xxDecimator{};
    decimator->kind = kind;
    decimator->taps = G7xxDecimatorTaps(kind, &decimator->tapCount);
    decimator->factor = kind == G7xxDecimatorG722 ? 3 : 6;
    decimator->shift = kind == G7xxDecimatorG722 ? 16 : 15;
}

G7xxDecimator* G7xxDecimatorCreate(int32_t kind)
{
    if (kind != G7xxDecimatorG722 && kind != G7xxDecimatorG711)
        return nullptr;
    auto* decimator = static_cast<G7xxDecimator*>(std::malloc(sizeof(G7xxDecimator)));
    if (decimator)
        G7xxDecimatorInit(decimator, kind);
    return decimator;
}

void G7xxDecimatorFree(G7xxDecimator* decimator)
{
    std::free(decimator);
}

// For G.711, phase counts 1..5 on the first five pushes, which return false; the sixth resets it
// and returns the filtered value. The ring advances before the sum, so index marks the oldest of
// the last tapCount samples.
bool G7xxDecimatorPush(G7xxDecimator* d, int32_t sample, int16_t* out)
{
    d->ring[d->index] = RoundEngineSampleTo16(sample);
    if (++d->index == d->tapCount)
        d->index = 0;
    if (++d->phase < d->factor)
        return false;
    d->phase = 0;
    // Oldest sample first; the index now points at it.
    int64_t acc = 0;
    int32_t pos = d->index;
    for (int32_t k = 0; k < d->tapCount; ++k) {
        acc += int64_t(d->taps[k]) * d->ring[pos];
        if (++pos == d->tapCount)
            pos = 0;
    }
    *out = SaturateTo16(acc >> d->shift);
    return true;
}
