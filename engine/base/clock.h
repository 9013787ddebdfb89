// The engine's one clock: monotonic milliseconds since an arbitrary start.
// Every "tick", pause and time-out of the engine and of the SIP and STUN code
// is measured with it (CPU-time clocks stop while a thread sleeps).
#pragma once
#include <cstdint>

int64_t MonotonicMs();
int64_t MonotonicUs();
void SleepMs(int milliseconds);
