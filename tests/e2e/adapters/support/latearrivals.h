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
// stays high (up to three seconds later).
//
// The receiver also changes its delay by itself: it sheds buffered audio
// when the level stayed high (packets that came in a bunch after the sender
// was held up), and drops what the buffer held above its target when it
// resumes after running dry. It says so through its link state, which the
// driver keeps for each output block: a break within the blocks it said
// LinkResynced (after the tone began playing, so not the start's fill) is
// the receiver's deliberate cut, and a break within the blocks it said
// LinkConcealed is the machine's when a packet came late while it did (or
// the stream's end when no packet came after it), and
// one from where it said LinkWaiting (its output ran dry and it restarted the
// stream) to where the tone came back is its restart's. A
// break neither explains is the engine's.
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
    // Output blocks in which the receiver said it resynchronised or
    // concealed, from one block before the first (a rate converter spreads
    // a cut over a few ms either side) to the last; a concealment only when
    // a packet came late within it.
    struct StateSpan {
        int64_t beginFrame;
        int64_t endFrame; // past the last
        int32_t state;    // LinkResynced, LinkWaiting or LinkConcealed
    };
    std::vector<StateSpan> receiverSpans;
};

// `result` of a driver run with recordTimes; `out` one channel of its
// output (a tone that starts with the stream's first frame); `clockRate`
// the stream's RTP clock.
ArrivalJudgement JudgeArrivals(const netbench::DriverResult& result, const std::vector<double>& out, int clockRate);

// Why a break at output frame `frame` (or anywhere in [frame, end)) is the
// machine's or the receiver's deliberate cut, or an empty text when neither a
// late packet nor the receiver's resynchronisation can have caused it.
std::string LateArrivalExcuse(const ArrivalJudgement& judgement, int outputRate, size_t frame, size_t end = 0);

// The receiver's restarts after its output ran dry ("Resync" lines of the
// engine's trace at level 2, taken while the run went): the block in whose
// call each happened says LinkWaiting in result->outputLinkStates, which the
// driver can miss (the restart's state lasts until the next packet starts it
// again, often within the same call).
void NoteRestarts(netbench::DriverResult* result, const std::string& trace);

// The first output frame a late packet or the receiver's resynchronisation
// can have broken (SIZE_MAX: none).
size_t FirstLateFrame(const ArrivalJudgement& judgement);

} // namespace e2e
