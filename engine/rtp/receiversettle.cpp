// How the stream settles after the output was held up: a device that
// stalled, an output that ran dry once (the stream resumes at its delay and
// drops what the hold-up piled up) or again and again (the delay grows, as
// for a late packet).
//
// Thread: the consumer (see receiver.h).
#include "engine/rtp/receiver_internal.h"

#include "engine/base/trace.h"

#include <algorithm>
#include <cstdint>

namespace {

// An output that drew nothing for longer than this (and than two of its
// blocks) stalled: a sound device slow to start, or one held up on its way.
// It played silence of its own meanwhile, so the packets that came then are
// late already: those above the target go, as after the output ran dry.
// Shorter hold-ups are left to the level's judgement.
constexpr int64_t kOutputStallMs = 250;
// An output that ran dry kDryStreak times in a row, each within kDryStreakMs
// of the last, runs dry on jitter the delay does not cover: the stream starts
// again each time from the next packet to arrive, at the same delay, so the
// next packet as late runs it dry again. No packet is concealed to come late
// and no level judgement comes between such restarts, so the delay would
// never grow: it grows instead by what the first packet after the output ran
// dry lacked, as for a late packet. A lone run-dry (a link held up once, a
// stream's first packets) leaves the delay as it is.
constexpr int32_t kDryStreak = 3;
constexpr int64_t kDryStreakMs = 250;
// After the output ran dry the stream starts again with the first packet to
// arrive, at its target delay. When a hold-up let the packets after it catch
// up one after another (a network or sender that held them, then sent them
// on a few ms apart), that first one was the latest of them: each one after
// it arrives earlier for its place, and the level grows above the target by
// what the first one was held. For this long after the start, whole packets
// above the target go as they show (as the oldest of them go when they
// arrive all at once), so the stream resumes at its delay and not later by
// the hold-up until the level's judgement sheds it a packet a second. No
// more goes than the silence the output played from running dry to the
// first block again (less what the start dropped): the held packets cannot
// have brought more, and what a jittery link's early packets bring stays.
// Only after a lone run-dry of a stream that had played for kSteadyMs: a
// stream's first packets, or a link whose jitter outgrew the delay, run dry
// on jitter (see kDryStreak), and the packets after the first one to arrive
// then come earlier by no more than the jitter, which the delay must keep.
// Nor when such a run-dry came within kSettleQuietMs before: hold-ups that
// come back keep what the last one left, as late packets that come back do
// (see kLateHoldJudgements).
constexpr int64_t kSettleMs = 500;
constexpr int64_t kSteadyMs = 1000;
constexpr int64_t kSettleQuietMs = 20000;

// After a stall while playing, or while a stream that resumed settles: the
// oldest whole packets above the target go, so the delay is the target's
// again instead of longer by the hold-up for as long as the level's judgement
// takes to shed it a packet at a time.
// At most `most` packets go; returns how many went.
int32_t DropSurplus(Receiver* r, const char* why, int32_t most)
{
    const int32_t average = std::max(r->averageBlock, 1);
    const int32_t surplus = std::min((LevelFrames(r) - LevelTargetFrames(r)) / average, most);
    if (surplus <= 0)
        return 0;
    TraceLog(2, "%s: %d packets dropped", why, surplus);
    DiscardOldestPackets(r, surplus);
    SetLinkState(r, LinkResynced);
    return surplus;
}

} // namespace

// True when the output draws again after a stall (see kOutputStallMs), or
// draws its first period with packets that have waited for it longer than
// that (a device that took its time to start while the link ran: the
// packets waited for it as for a stall); notes the draw. Only an output that
// says what it draws is timed: blocks taken for another thread come when
// that thread wants them.
bool OutputStalled(Receiver* r, int32_t drawFrames)
{
    if (drawFrames <= 0)
        return false;
    const int64_t now = NowMs(r);
    const int64_t last = r->lastDrawMs;
    r->lastDrawMs = now;
    if (last < 0) {
        const ReceivedDatagram* oldest = RingPeek(r->ring);
        return oldest && now - oldest->arrivalMs > kOutputStallMs;
    }
    const int64_t drawMs = int64_t(drawFrames) * 1000 / std::max(r->outputRate, 1);
    return now - last > std::max(kOutputStallMs, 2 * drawMs);
}

// After a stall while playing, the packets above the target go at once; while
// a stream that resumed after running dry settles, those above the target go
// as they show, within what the settling may still drop.
void SettleAfterHoldUp(Receiver* r, bool stalled, int32_t drawFrames)
{
    if (stalled && !r->prefill)
        DropSurplus(r, "output stalled", INT32_MAX);
    // Settling needs the level as the output holds it (see kSettleMs).
    if (r->settleUntilMs >= 0 && !r->prefill && drawFrames > 0 && r->outputHeld >= 0) {
        const int32_t average = std::max(r->averageBlock, 1);
        if (NowMs(r) <= r->settleUntilMs && r->settleBudgetFrames >= average) {
            const int32_t dropped = DropSurplus(r, "resumed after a hold-up", r->settleBudgetFrames / average);
            r->settleBudgetFrames -= dropped * average;
        } else {
            r->settleUntilMs = -1;
        }
    }
}

// The output ran dry: the stream starts again from the next packet to arrive
// and resumes at its target delay. It settles then after a lone run-dry of a
// stream that had played, unless another came shortly before (see kSettleMs);
// in a streak, the first packet to come tells what the delay lacked (see
// kDryStreak).
void RestartAfterRunningDry(Receiver* r)
{
    const int64_t now = NowMs(r);
    r->dryStreak = r->lastDryMs >= 0 && now - r->lastDryMs < kDryStreakMs ? r->dryStreak + 1 : 1;
    r->lastDryMs = now;
    const bool lone = r->dryStreak == 1 && r->playingSinceMs >= 0 && now - r->playingSinceMs >= kSteadyMs;
    const bool again = r->lastSteadyDryMs >= 0 && now - r->lastSteadyDryMs < kSettleQuietMs;
    if (lone)
        r->lastSteadyDryMs = now;
    RestartStream(r, 1);
    r->resumeAtTarget = true;
    r->settleOnResume = lone && !again;
    if (r->dryStreak >= kDryStreak)
        r->dryAtMs = now;
}

// What the first packet after the output ran dry lacked: the time from then
// to its arrival, counted as a late packet's lack is (in steps of the
// packets' places in the periods, at least one), and at most a packet.
int32_t DryLackFrames(const Receiver* r, int64_t arrivalMs)
{
    const int64_t step = LackStep(r);
    const int64_t lack = std::max<int64_t>(arrivalMs - r->dryAtMs, 0) * r->outputRate / 1000;
    return int32_t(std::min<int64_t>(std::max((lack + step - 1) / step * step, step), std::max(r->averageBlock, 1)));
}

// A stream starting again after the output ran dry again and again (see
// kDryStreak) starts later by what the first packet after it lacked.
void GrowAfterRunningDryAgain(Receiver* r)
{
    if (!r->resumeAtTarget || r->dryLackFrames <= 0)
        return;
    TraceLog(2, "ran dry again: delay grows by %d frames", r->dryLackFrames);
    r->coverFrames += r->dryLackFrames;
    r->lateGrowthMs = NowMs(r);
    r->dryLackFrames = 0;
}

// The stream plays from now. One that resumed after a lone run-dry settles
// for kSettleMs, and may drop up to the silence the output played since it
// ran dry: the time until now and the lead-in.
void StartSettling(Receiver* r, int32_t leadInFrames)
{
    const int64_t now = NowMs(r);
    if (r->settleOnResume) {
        r->settleUntilMs = now + kSettleMs;
        // The silence the output played since it ran dry: the time until now and the lead-in.
        const int64_t silence = std::max<int64_t>(now - r->lastDryMs, 0) * r->outputRate / 1000 + leadInFrames;
        r->settleBudgetFrames = int32_t(std::min<int64_t>(r->settleBudgetFrames + silence, INT32_MAX));
    }
    r->resumeAtTarget = false;
    r->settleOnResume = false;
    r->playingSinceMs = now;
}
