/*
 * Builds a peak envelope step by step. AddLevelRuns cuts the incoming interleaved frames at run
 * boundaries, and FoldPeaks keeps each channel's largest magnitude in the caller's LevelRuns
 * record. Each run that fills emits one byte per channel and starts over. The record carries a
 * partial run across calls, so frames may arrive in blocks of any size.
 */
#include "engine/files/levelruns.h"

#include <algorithm>

namespace {

// |s| without overflow: INT32_MIN gives 2^31.
inline uint32_t Magnitude(int32_t s)
{
    return s < 0 ? 0u - uint32_t(s) : uint32_t(s);
}

// Folds frames into the run's largest magnitudes; one loop per channel
// layout, so the compiler keeps the channels in registers and vectorises.
void FoldPeaks(uint32_t* largest, const int32_t* samples, int32_t frames, int32_t channels)
{
    if (channels == 1) {
        uint32_t a = largest[0];
        for (int32_t i = 0; i < frames; ++i)
            a = std::max(a, Magnitude(samples[i]));
        largest[0] = a;
    } else if (channels == 2) {
        uint32_t a = largest[0], b = largest[1];
        for (int32_t i = 0; i < frames; ++i) {
            a = std::max(a, Magnitude(samples[2 * i]));
            b = std::max(b, Magnitude(samples[2 * i + 1]));
        }
        largest[0] = a;
        largest[1] = b;
    } else {
        for (int32_t i = 0; i < frames; ++i)
            for (int32_t c = 0; c < channels; ++c)
                largest[c] = std::max(largest[c], Magnitude(samples[i * channels + c]));
    }
}

} // namespace

void AddLevelRuns(LevelRuns* runs, const int32_t* samples, int32_t frames, int32_t channels, uint8_t* values,
                  int32_t count, int32_t* written)
{
    if (channels < 1 || channels > kLevelRunsMaxChannels)
        return;
    while (frames > 0) {
        // n stops at the current run's boundary: with fill three frames short of a run, n is 3 and
        // the run closes in this pass.
        const int32_t n = std::min(frames, kLevelBlockFrames - runs->fill);
        FoldPeaks(runs->largest, samples, n, channels);
        samples += static_cast<size_t>(n) * static_cast<size_t>(channels);
        frames -= n;
        runs->fill += n;
        // A partial run keeps its peaks and fill for the next call.
        if (runs->fill < kLevelBlockFrames)
            break;
        if (*written < count) {
            uint8_t* out = values + static_cast<size_t>(*written) * static_cast<size_t>(channels);
            for (int32_t c = 0; c < channels; ++c)
                out[c] = uint8_t(std::min<uint32_t>(runs->largest[c] >> 23, 255));
            ++*written;
        }
        // The reset also happens when the value was dropped past count, so every run is measured
        // from zero.
        std::fill(runs->largest, runs->largest + channels, 0u);
        runs->fill = 0;
    }
}
