// Float samples (full scale +-1.0) as 32-bit integers of full scale 2^31 and
// back. The JACK driver hands JACK's float to the host this way
// (ASIOSTInt32LSB), so the host's conversion tables never meet float; the
// host reads float input channels of other drivers with it. Audio thread: no
// allocation, no lock.
#pragma once
#include <cstddef>
#include <cstdint>

// 2^31: the integer full scale.
constexpr float kInt32FullScale = 2147483648.0f;

// Saturates: +1.0 and above give INT32_MAX, -1.0 and below INT32_MIN; NaN gives 0.
inline int32_t FloatToInt32Sample(float sample)
{
    const float scaled = sample * kInt32FullScale;
    if (scaled >= kInt32FullScale) { // also +inf; 2^31 itself does not fit
        return INT32_MAX;
    }
    if (scaled > -kInt32FullScale) {
        return int32_t(scaled);
    }
    if (scaled <= -kInt32FullScale) { // also -inf
        return INT32_MIN;
    }
    return 0; // NaN fails every comparison
}

inline float Int32ToFloatSample(int32_t sample)
{
    return float(sample) / kInt32FullScale;
}

inline void FloatsToInt32(const float* from, int32_t* to, size_t frames)
{
    for (size_t i = 0; i < frames; ++i) {
        to[i] = FloatToInt32Sample(from[i]);
    }
}

inline void Int32ToFloats(const int32_t* from, float* to, size_t frames)
{
    for (size_t i = 0; i < frames; ++i) {
        to[i] = Int32ToFloatSample(from[i]);
    }
}
