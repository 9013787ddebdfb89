// The audio systems' shared clock and server look-up: the time of day the
// device threads stamp blocks with, and whether the sound server answers.
//
// Threads: TakeUtcOffset and SoundServerAnswers on the GUI thread;
// TimeOfDayMs on any thread.
#pragma once
#include <cstdint>

namespace audioclock {

// Takes the local time's offset from UTC, when audio starts: the device
// threads read the clock alone, since the system's local time looks up the
// zone file on every call.
void TakeUtcOffset();

// Local time of day in ms; no system call beyond the clock.
int64_t TimeOfDayMs();

// Whether the sound server takes a connection now.
bool SoundServerAnswers();

} // namespace audioclock
