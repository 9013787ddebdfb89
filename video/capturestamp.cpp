/*
 * Turns each picture's own start time, or its absence, into a time of day in microseconds, keeping
 * the base and last time between calls until Reset.
 */
#include "video/capturestamp.h"

#include <ctime>

void CaptureStamp::Reset()
{
    lastUs = -1;
    baseUs = 0;
    haveBase = false;
}

int64_t CaptureStamp::Stamp(int64_t startTimeUs, int periodUs, int64_t timeOfDayUs)
{
    int64_t time;
    if (startTimeUs >= 0) {
        if (!haveBase) {
            baseUs = timeOfDayUs - startTimeUs;
            haveBase = true;
        }
        // A first start of 2000 at time of day 36000000000 gives base 35999998000; a later start
        // of 42000 then gives 36000040000.
        time = baseUs + startTimeUs;
    } else if (lastUs > 0) {
        // lastUs is -1 after Reset, so this branch only runs once a time has been stamped.
        time = lastUs + periodUs;
    } else {
        time = timeOfDayUs - 2 * int64_t(periodUs);
    }
    lastUs = time;
    return time;
}

int64_t CaptureTimeOfDayUs()
{
    timespec now;
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return 0;
    tm local;
    if (!localtime_r(&now.tv_sec, &local))
        return 0;
    return (int64_t(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000000 + now.tv_nsec / 1000;
}
