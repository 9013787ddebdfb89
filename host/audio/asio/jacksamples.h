// JACK's samples (32-bit float, full scale +-1.0) as the driver hands them to
// the host: 32-bit little-endian integers of full scale 2^31 (ASIOSTInt32LSB),
// so the host's conversion tables never meet float. Called on JACK's process
// thread: no allocation, no lock.
#pragma once
#include <cstddef>
#include <cstdint>

// 2^31: the integer full scale.
constexpr float kJackIntScale = 2147483648.0f;

// Saturates: +1.0 and above give INT32_MAX, -1.0 and below INT32_MIN; NaN gives 0.
inline int32_t JackSampleToInt32(float sample)
{
    const float scaled = sample * kJackIntScale;
    if (scaled >= kJackIntScale) { // also +inf; 2^31 itself does not fit
        return INT32_MAX;
    }
    if (scaled > -kJackIntScale) {
        return int32_t(scaled);
    }
    if (scaled <= -kJackIntScale) { // also -inf
        return INT32_MIN;
    }
    return 0; // NaN fails every comparison
}

inline float Int32ToJackSample(int32_t sample)
{
    return float(sample) / kJackIntScale;
}

inline void JackToInt32(const float* from, int32_t* to, size_t frames)
{
    for (size_t i = 0; i < frames; ++i) {
        to[i] = JackSampleToInt32(from[i]);
    }
}

inline void Int32ToJack(const int32_t* from, float* to, size_t frames)
{
    for (size_t i = 0; i < frames; ++i) {
        to[i] = Int32ToJackSample(from[i]);
    }
}
