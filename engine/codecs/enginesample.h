// Engine samples are signed 32-bit with the 16-bit sample in the upper half.
// The codecs that work on 16-bit samples round them here.
#pragma once
#include <cstdint>

// Rounds an engine sample to 16 bits: (x + 0x8000) >> 16, saturated so that a
// sample within half a step of positive full scale gives 32767 instead of
// wrapping to -32768.
inline int16_t RoundEngineSampleTo16(int32_t x)
{
    int64_t v = (int64_t(x) + 0x8000) >> 16;
    return int16_t(v > 32767 ? 32767 : v);
}

inline int16_t SaturateTo16(int64_t v)
{
    return int16_t(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}
