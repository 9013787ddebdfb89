// The machine's hold-ups as the sound tests judge them: at the test sound
// server's priority and at an ordinary one, and the silence they excuse.
#pragma once
#include "tests/support/holdupwatch.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace testaudio {

using testsupport::HoldUpWatch;

// Hold-ups at the sound server's real-time priority (its threads run at it
// where the system grants it) and at an ordinary one (the client library's
// threads, this process's own): a hold-up of either is a gap the machine made.
class ServerAndClientHoldUps {
public:
    explicit ServerAndClientHoldUps(int serverPriority) : server_(serverPriority), client_(0) {}

    // The longest either kind of thread was held up since the start.
    std::chrono::microseconds longest() const { return std::max(server_.longest(), client_.longest()); }

private:
    HoldUpWatch server_;
    HoldUpWatch client_; // priority 0 is no real-time priority: an ordinary thread
};

// The silence, in frames, a hold-up of the server excuses in a stream whose
// client keeps `bufferFrames` queued and tops them up every quarter: none
// for a hold-up shorter than three quarters of the buffer (never heard),
// else the hold-up and the buffer's time the stream takes to fill and play
// again.
inline size_t ExcusedSilence(std::chrono::microseconds heldUp, int64_t rate, size_t bufferFrames)
{
    const size_t heldUpFrames = size_t(heldUp.count() * rate / 1000000);
    return heldUpFrames >= bufferFrames * 3 / 4 ? heldUpFrames + bufferFrames : 0;
}

} // namespace testaudio
