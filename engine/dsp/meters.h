// Level meters of the send and receive directions and their dB scale.
//
// A meter follows each channel's magnitude with an envelope (attack and
// release windows in frames), keeps the block peak and a one-second hold, and
// gives meter indexes 0 (full scale) to 79 (about -78 dB and silence).
//
// Threads: MeterSendBlock / MeterReceiveBlock run on one audio thread; the
// readers run on the GUI thread and read the atomic peak and hold values.
// SetMeterWindows runs only while that audio thread is not metering (engine
// apply, restart, receiver set-up).
#pragma once
#include "engine/dsp/sendprocessing.h"

#include <atomic>
#include <cstdint>

constexpr int32_t kMeterSilent = 79;
// Send holds carry this bit while that channel's overload hold runs.
constexpr int32_t kMeterOverloadBit = 0x10000;

struct DirectionMeter {
    int32_t rate = 0;         // frames of the one-second hold
    int32_t attack = 1;       // windows in frames (divisors)
    int32_t release = 16000;
    int32_t envelope[2] = {0, 0};  // audio thread only
    int32_t holdTimer[2] = {0, 0}; // audio thread only
    std::atomic<int32_t> peak[2] = {{0}, {0}};
    std::atomic<int32_t> hold[2] = {{0}, {0}};
};

// attack = rate × attackMs / 1000 + 1, release = rate × releaseMs / 1000 + 1
// (1 and 16000 while the rate is 0); clears envelopes, peaks and holds.
void SetMeterWindows(DirectionMeter* meter, int32_t rate, int32_t attackMs, int32_t releaseMs);

// One block of `channels` (1 or 2) interleaved channels. The receive meter
// also restarts its hold on a peak equal to the hold.
void MeterSendBlock(DirectionMeter* meter, const int32_t* block, int32_t frames, int32_t channels);
void MeterReceiveBlock(DirectionMeter* meter, const int32_t* block, int32_t frames, int32_t channels);
// `frames` frames played without received audio: the receive meter falls
// (its envelope releases, its hold runs out) as it would on silent blocks.
void MeterReceiveSilence(DirectionMeter* meter, int32_t frames, int32_t channels);

// Meter indexes of both channels. hold may be null. Send holds carry
// kMeterOverloadBit while the sender's overload hold runs (sender may be
// null). Every reader slot 0..3 reads the same values.
void ReadSendLevels(const DirectionMeter* meter, const SendProcessor* sender, int32_t* hold,
                    int32_t* peak, int32_t slot);
// Without a meter (no receiver) all values are 79.
void ReadReceiveLevels(const DirectionMeter* meter, int32_t* hold, int32_t* peak);

// Meter index of a 16-bit magnitude (0..32767; larger values count as 32767).
int32_t MeterIndex(int32_t magnitude);
// Builds the shared scale tables once (MeterIndex builds them on first use).
void BuildMeterTables();
