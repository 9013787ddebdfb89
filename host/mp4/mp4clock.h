// Mp4Clock: the times an Mp4File reads. The writer spaces its samples by the
// local time of day at which units arrive, takes the audio/video offset from
// it, and stamps the movie with the calendar time. Tests hand in a clock of
// their own; the system clock is shared and has no state.
#pragma once
#include <cstdint>

class Mp4Clock {
public:
    virtual ~Mp4Clock() = default;
    // Local time of day in milliseconds since midnight; -1 when not known.
    virtual int64_t TimeOfDayMs() = 0;
    // Seconds since 1970-01-01 UTC.
    virtual int64_t UnixSeconds() = 0;
};

// The machine's clock.
Mp4Clock* SystemMp4Clock();
