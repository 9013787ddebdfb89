// Whether a break in what the engine played was the machine's: when each
// packet of a stream came against when the output needed it.
//
// A peer and the engine driver both run in real time. On a loaded machine
// the peer may send a packet late, or the driver may read it late, and the
// engine then rightly conceals the block it was due in and grows its delay.
// A packet was in time when the engine had it (LiveLibReceiveDatagram had
// returned) before the driver asked for the output block its first frame
// plays in. The stream's frames go to the output at the offset where the
// tone's first frame played, until the delay first changes; a break caused
// by a late packet lies at or after its due frame, and no later than where
// the output played what the buffer held when it came, with the repeated
// audio the delay grew by, and the cut that sheds it again when the level
// stays high (up to three seconds later). A break no late packet explains
// is the engine's.
#pragma once
#include "netbench/enginedriver.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct ArrivalJudgement {
    std::string summary; // how many packets, how many late, the least and most time in hand
    struct LateSpan {
        int64_t dueFrame;  // its first output frame (less the tolerance of the tone's start)
        int64_t lastFrame; // the last output frame its lateness can break
        int32_t sequence;
        int64_t lateUs;         // after the output asked for its block
        int64_t queuedBehindUs; // how far behind the stream's pace the kernel had it (-1: not told)
    };
    std::vector<LateSpan> late;
};

// `result` of a driver run with recordTimes; `out` one channel of its
// output (a tone that starts with the stream's first frame); `clockRate`
// the stream's RTP clock.
ArrivalJudgement JudgeArrivals(const netbench::DriverResult& result, const std::vector<double>& out, int clockRate);

// Why a break at output frame `frame` (or anywhere in [frame, end)) is the
// machine's, or an empty text when no late packet can have caused it.
std::string LateArrivalExcuse(const ArrivalJudgement& judgement, int outputRate, size_t frame, size_t end = 0);

// The first output frame a late packet can have broken (SIZE_MAX: none was late).
size_t FirstLateFrame(const ArrivalJudgement& judgement);

} // namespace e2e
