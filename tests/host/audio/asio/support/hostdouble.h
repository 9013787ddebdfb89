// A host of the tests' own for the driver's callbacks: its buffer switch
// copies input halves to output halves by a route the test sets, and it
// counts switches and reset requests.
//
// Threads: the test sets the route and the buffers before ASIOStart; the
// driver's audio thread runs the callbacks; the counters are atomics the
// test reads.
#pragma once
#include "host/audio/asio/asio.h"

#include <atomic>
#include <chrono>
#include <vector>

namespace asiotest {

struct HostDouble {
    // route[o] = the input record whose half output record o gets (both
    // indexes into `buffers`); -1 leaves the output as the driver gave it.
    std::vector<ASIOBufferInfo> buffers;
    std::vector<int> route;
    long frames = 0;
    bool timeInfo = true; // answer to kAsioSupportsTimeInfo
    // The buffer switch of this number (as `switches` counts them) takes
    // `holdUp` longer, as when the machine holds the audio thread up for
    // several periods; -1: none does. holdUp is set before ASIOStart.
    std::atomic<long> holdUpSwitch{-1};
    std::chrono::milliseconds holdUp{0};

    std::atomic<long> switches{0};
    std::atomic<long> resetRequests{0};
    std::atomic<long> positionErrors{0}; // time info not advancing by `frames`
    std::atomic<long> halfErrors{0};     // halves not alternating from 0
    // Audio thread only (the test resets them before ASIOStart).
    ASIOSamples nextPosition = 0;
    long nextHalf = 0;

    // The callbacks of the one double that is current.
    static ASIOCallbacks Callbacks();
    static void SetCurrent(HostDouble* host);
};

} // namespace asiotest
