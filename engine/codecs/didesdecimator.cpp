#include "engine/codecs/didesdecimator.h"

#include "engine/codecs/enginesample.h"

namespace {

// h[n] = 32767 x (0.5 + 0.5 cos(2 pi t / 27)) x sin(2 pi 0.1 t) / (pi t),
// t = n - 13, truncated toward zero; the centre tap is 0.2 x 32767.
constexpr int32_t kTaps[kDideSTapCount] = {2,    24,   45,   0,    -170, -442, -667, -599, 0,
                                           1223, 2919, 4696, 6048, 6553, 6048, 4696, 2919, 1223,
                                           0,    -599, -667, -442, -170, 0,    45,   24,   2};

} // namespace

const int32_t* DideSDecimatorTaps()
{
    return kTaps;
}

void DideSDecimatorReset(DideSDecimator* decimator)
{
    *decimator = DideSDecimator{};
}

int16_t DideSDecimateGroup(DideSDecimator* d, const int32_t group[kDideSDecimation])
{
    for (int i = 0; i < kDideSDecimation; ++i) {
        d->ring[d->index] = RoundEngineSampleTo16(group[i]);
        if (++d->index == kDideSTapCount)
            d->index = 0;
    }
    int64_t acc = 0;
    int32_t pos = d->index;
    for (int k = 0; k < kDideSTapCount; ++k) {
        acc += int64_t(kTaps[k]) * d->ring[pos];
        if (++pos == kDideSTapCount)
            pos = 0;
    }
    // acc x 2 as an engine sample, rounded to 16 bits: acc / 32768 rounded.
    // A near full-scale input alternating with the taps' signs exceeds the
    // 16-bit range; it saturates.
    return SaturateTo16((acc * 2 + 0x8000) >> 16);
}
