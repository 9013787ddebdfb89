// The peak envelope's runs: the largest magnitude of each channel over each
// run of kLevelBlockFrames frames, stored as one byte per channel (bits 23-30
// of the magnitude, 255 at full scale). The file reader builds a file's
// envelope with it, the renderer the envelope of what it renders. A run that
// is not complete at the end gives no value. Plain record, owned by its user.
#pragma once
#include "engine/files/bwfheader.h"

#include <cstdint>

constexpr int32_t kLevelRunsMaxChannels = 32;

struct LevelRuns {
    uint32_t largest[kLevelRunsMaxChannels] = {};  // of the run so far, per channel
    int32_t fill = 0;                              // frames of the run so far
};

// Takes frames of interleaved samples (1..kLevelRunsMaxChannels channels).
// Each run that completes writes its channels' values at
// values + *written × channels and counts *written up, while *written < count;
// runs beyond count are measured and dropped.
void AddLevelRuns(LevelRuns* runs, const int32_t* samples, int32_t frames, int32_t channels, uint8_t* values,
                  int32_t count, int32_t* written);
