// MeterHost: what the live panel's level meter reads of the host at every
// tick, and the scale of the values it reads. The host (CLiveLib)
// implements it.
//
// Threads: GUI thread only.
#pragma once
#include "engine/base/linkstats.h"

#include <cstdint>

// Meter indexes step 0.5 dB down from 0 (full scale) to -30 dB (60), then
// more coarsely; this one is silence, or no value.
constexpr int32_t kLevelSilent = 79;
// A send peak carries this bit while that channel's overload hold runs.
constexpr int32_t kLevelOverloadBit = 0x10000;

class MeterHost {
public:
    // Per channel: receive level, send level, receive held peak, send held
    // peak, as meter indexes (kLevelSilent while no engine runs).
    virtual void ReadLevels(int left[4], int right[4]) = 0;
    // out[PeerStatJitterPerMille] and stats->values[StatJitterPercent], -1
    // when there is none.
    virtual void StatusText(int out[2], LinkStats* stats) = 0;
    // True while an engine runs: only then can the values change.
    virtual bool EngineRuns() const = 0;

protected:
    ~MeterHost() = default;
};
