// The fixed decimation filters in front of the G.722 and G.711 encoders: the
// engine's 48 kHz mono signal, rounded to 16 bits, through a symmetric FIR
// whose output is taken at every 3rd (G.722, 16 kHz) or 6th (G.711, 8 kHz)
// input sample. One decimator per encoder; ring, index and phase persist
// across calls.
#pragma once
#include <cstdint>

enum G7xxDecimatorKind : int32_t {
    G7xxDecimatorG722 = 0, // 27 taps, by 3, acc >> 16 (DC gain 31091 / 65536)
    G7xxDecimatorG711 = 1, // 51 taps, by 6, acc >> 15
};

constexpr int32_t kG7xxMaxTaps = 51;

struct G7xxDecimator {
    int32_t kind;
    int32_t tapCount;
    int32_t factor;             // input samples per output sample
    int32_t shift;              // accumulator shift to the output
    const int32_t* taps;        // the full mirrored filter
    int16_t ring[kG7xxMaxTaps]; // the last tapCount input samples
    int32_t index;              // next write position = oldest sample
    int32_t phase;              // input samples since the last output
};

// Zeroed ring; null for an unknown kind.
G7xxDecimator* G7xxDecimatorCreate(int32_t kind);
// Frees the decimator (null accepted). Also frees the G.711 encoder, which is
// its decimator.
void G7xxDecimatorFree(G7xxDecimator* decimator);
// Initialises a decimator held inside another record (the G.722 encoder).
void G7xxDecimatorInit(G7xxDecimator* decimator, int32_t kind);

// Takes one engine sample; returns true with *out set when this sample
// completes an output sample.
bool G7xxDecimatorPush(G7xxDecimator* decimator, int32_t sample, int16_t* out);

// The filters' taps (tapCount values each), for tests and documentation.
const int32_t* G7xxDecimatorTaps(int32_t kind, int32_t* tapCount);
