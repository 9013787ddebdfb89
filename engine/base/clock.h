// The engine's one clock: monotonic milliseconds since an arbitrary start.
// Every "tick", pause and time-out of the engine and of the SIP and STUN code
// is measured with it (CPU-time clocks stop while a thread sleeps).
#pragma once
#include <cstdint>

int64_t MonotonicMs();
int64_t MonotonicUs();
void SleepMs(int milliseconds);

// Tests script the engine's pauses: with a hook set, SleepMs calls it instead
// of sleeping (nullptr: sleep again). Set while no engine thread runs.
void ClockSetSleepHook(void (*sleep)(int milliseconds));
