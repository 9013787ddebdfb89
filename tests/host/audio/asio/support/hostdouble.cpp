/*
 * Implements the double's callbacks as free functions acting on whichever HostDouble SetCurrent
 * last named, which the driver's audio thread reaches through one file-level pointer. The
 * time-info switch checks the sample position, then runs the plain switch, which checks the half,
 * copies routed halves and counts the switch.
 */
#include "hostdouble.h"

#include <cstring>
#include <thread>

namespace asiotest {

namespace {

// Set on the test's thread while no driver runs.
HostDouble* current = nullptr;

void bufferSwitch(long index, ASIOBool)
{
    HostDouble& host = *current;
    // Halves must alternate from 0: nextHalf starts at 0 and becomes index ^ 1, so after half 1
    // the next expected is 0.
    if (index != host.nextHalf) {
        host.halfErrors.fetch_add(1);
    }
    host.nextHalf = index ^ 1;
    for (size_t o = 0; o < host.route.size(); ++o) {
        if (host.route[o] >= 0) {
            std::memcpy(host.buffers[o].buffers[index], host.buffers[size_t(host.route[o])].buffers[index],
                        size_t(host.frames) * sizeof(int32_t));
        }
    }
    // fetch_add returns the count before this switch, so holdUpSwitch counts from 0; its default
    // of -1 matches no switch.
    if (host.switches.fetch_add(1) == host.holdUpSwitch)
        std::this_thread::sleep_for(host.holdUp);
}

ASIOTime* bufferSwitchTimeInfo(ASIOTime* time, long index, ASIOBool direct)
{
    HostDouble& host = *current;
    if (time->samplePosition != host.nextPosition || !(time->flags & kAsioTimeSamplePositionValid)) {
        host.positionErrors.fetch_add(1);
    }
    // Each period must advance the position by exactly frames, e.g. 0, 1024, 2048 at 1024 frames.
    host.nextPosition = time->samplePosition + host.frames;
    bufferSwitch(index, direct);
    return time;
}

void rateChanged(ASIOSampleRate) {}

long message(long selector, long value, void*, double*)
{
    if (selector == kAsioResetRequest) {
        current->resetRequests.fetch_add(1);
        return 1;
    }
    if (selector == kAsioSupportsTimeInfo) {
        return current->timeInfo ? 1 : 0;
    }
    return 0;
}

} // namespace

ASIOCallbacks HostDouble::Callbacks()
{
    ASIOCallbacks callbacks;
    callbacks.bufferSwitch = bufferSwitch;
    callbacks.sampleRateDidChange = rateChanged;
    callbacks.asioMessage = message;
    callbacks.bufferSwitchTimeInfo = bufferSwitchTimeInfo;
    return callbacks;
}

void HostDouble::SetCurrent(HostDouble* host)
{
    current = host;
}

} // namespace asiotest
