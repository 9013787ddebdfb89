// CaptureStamp: the presentation time of each captured picture, in
// microseconds of the local day, the clock the host compares with its
// audio capture times and the MP4 writer takes its audio/video offset from.
//
// A picture with a start time of its own keeps its spacing but is moved
// onto the time of day: the first such picture fixes the base (time of day
// minus its start time). Qt's camera on Linux stamps the pipeline's running
// time, near 0; a camera that already stamps the time of day gets a base
// near 0. A picture without a time follows the last one by a frame period;
// the first one is stamped two periods before the time of day.
//
// Plain record, used by one thread at a time (the thread that delivers
// pictures).
#pragma once
#include <cstdint>

struct CaptureStamp {
    int64_t lastUs = -1;
    int64_t baseUs = 0;
    bool haveBase = false;

    // Forgets the last time and the base (a new stream or a new encoder).
    void Reset();
    // startTimeUs below 0: the picture has no time.
    int64_t Stamp(int64_t startTimeUs, int periodUs, int64_t timeOfDayUs);
};

// The local time of day in microseconds since midnight (0 when the clock
// cannot be read).
int64_t CaptureTimeOfDayUs();
