// The delay the receiver keeps: the decoded and fill targets from the packet
// duration, the base jitter and the dynamic latency; the buffer level (stored
// packets and decoded audio not yet played) against its floor and target;
// the level's judgement once a second, which adds a block or sheds one; and
// the growth of the delay by what a late packet lacked.
//
// Thread: the consumer (see receiver.h).
#include "engine/rtp/receiver_internal.h"

#include "engine/base/trace.h"

#include <algorithm>

namespace {

constexpr int32_t kMinDecodedTarget = 3;
// With the output's block known, what it draws is all the decoded blocks need
// to cover: one is the least.
constexpr int32_t kMinDrawnTarget = 1;
constexpr int32_t kMaxDecodedTarget = 16;
constexpr int32_t kMaxFillTarget = 507;
// A lowest level this many packets above the target or more is cut to the
// target at once when the delay is shed (see FarAbove).
constexpr int32_t kFarAbovePackets = 2;

// The least buffer level, in frames, before the output draws its next block:
// the packets that cover the jitter and the block the output draws. While the
// output has not said how much it draws, the decoded target of whole blocks
// stands for the block.
int32_t LevelFloorFrames(const Receiver* r)
{
    const int32_t average = std::max(r->averageBlock, 1);
    if (r->outputDraw > 0)
        return r->fillTarget * average + r->outputDraw;
    return (r->fillTarget + r->decodedTarget) * average;
}

// The common measure of packet and output block: the places a packet's first
// frame can take in the output's periods lie that far apart (a 20 ms packet
// and 10 ms blocks: always a period's start; 5.8 ms packets at 44.1 kHz and
// 10 ms blocks: any frame). While the output has not said what it draws, a
// block.
int32_t PhaseStep(const Receiver* r)
{
    int32_t a = std::max(r->averageBlock, 1), b = r->outputDraw;
    while (b > 0) {
        const int32_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// The whole packets the lowest level of the judgement lay above the target,
// where that is more than a packet: a start or a hold-up that piled up that
// much (a sound device that took a second to draw its first period) goes at
// once, not a packet every other second for minutes. 0 otherwise.
int32_t FarAbove(const Receiver* r)
{
    if (r->levelLow < 0)
        return 0;
    const int32_t packets = (r->levelLow - LevelTargetFrames(r)) / std::max(r->averageBlock, 1);
    return packets >= kFarAbovePackets ? std::min(packets, StoreCount(r->store)) : 0;
}

} // namespace

// The decoded and fill targets from the average block and the current base
// jitter and dynamic latency.
void ComputeTargets(Receiver* r)
{
    const int64_t average = r->averageBlock;
    const int64_t rate = r->outputRate;
    if (average > 0) {
        if (r->outputDraw > 0)
            r->decodedTarget = int32_t(std::clamp<int64_t>((r->outputDraw + average - 1) / average, kMinDrawnTarget,
                                                           kMaxDecodedTarget));
        else
            r->decodedTarget = int32_t(std::clamp<int64_t>(r->latencyMs * rate / (average * 1000), kMinDecodedTarget,
                                                           kMaxDecodedTarget));
        r->blocksPerSecond = std::max<int32_t>(int32_t(rate / average), 1);
        const int64_t latency = r->baseJitterMs.load(std::memory_order_relaxed) +
                                (r->dynamicLatency.load(std::memory_order_relaxed) >> kDynamicLatencyShift);
        r->fillTarget = int32_t(std::min<int64_t>(latency * rate / (average * 1000), kMaxFillTarget));
        TraceLog(3, "iLatency=%d,AverageScnt=%d,buflatency=%d,womlatency=%d", int32_t(latency), r->averageBlock,
                 r->fillTarget, r->decodedTarget);
        r->latencyTargetMs.store(int32_t(int64_t(LevelTargetFrames(r)) * 1000 / rate), std::memory_order_relaxed);
    } else {
        r->blocksPerSecond = kStartBlocksPerSecond;
    }
    r->blocksPerSecondStat.store(r->blocksPerSecond, std::memory_order_relaxed);
}

void UpdateTargets(Receiver* r, int32_t frames)
{
    if (!r->averageStarted)
        r->averageBlock = frames;
    else
        r->averageBlock += (frames - r->averageBlock) / 8;
    r->averageStarted = true;
    ComputeTargets(r);
}

// Where neither the packet nor the output's block is a whole number of the
// other, the packets' first frames move through the periods' places, the
// common measure apart; 0 where one divides the other (each packet keeps to
// the same places) or the output has not said what it draws.
int32_t MovingPhaseStep(const Receiver* r)
{
    const int32_t step = PhaseStep(r);
    return r->outputDraw > 0 && step < std::min(r->outputDraw, std::max(r->averageBlock, 1)) ? step : 0;
}

// The step a late packet's lack is counted in: the distance between the
// places a packet's first frame can take in the output's periods. Where the
// packets move through those places, that is their common measure; where a
// packet is a whole number of output blocks, it is a block (a 20 ms packet
// into 10 ms blocks: a packet a few ms late plays had the delay been one
// block longer, and a whole packet more would hold it 10 ms longer than it
// needs); while the output has not said what it draws, a whole packet.
int64_t LackStep(const Receiver* r)
{
    return PhaseStep(r);
}

// The level, in frames before the output draws, at which playing starts. The
// packets of a clean link come one or more to an output block or one to
// several blocks, so from one draw to the next the level falls by up to a
// packet less the common measure of packet and block (a 20 ms packet and
// 10 ms blocks: 10 ms; 5.8 ms packets at 44.1 kHz: nearly a packet). Started
// that far above the floor it never falls below it on a clean link, whatever
// the phase of the packets against the output. The blocks late packets have
// shown the jitter needs come on top.
int32_t LevelTargetFrames(const Receiver* r)
{
    const int32_t average = std::max(r->averageBlock, 1);
    const int32_t cover = r->coverFrames;
    if (r->outputDraw <= 0)
        return LevelFloorFrames(r) + cover;
    return LevelFloorFrames(r) + cover + average - PhaseStep(r);
}

// Frames of the decoded blocks queued for the output but not yet taken.
int32_t QueuedFrames(const DecodedPool* pool)
{
    int32_t frames = 0;
    for (int32_t i = pool->queueRead; i != pool->queueWrite; i = (i + 1) % (2 * kDecodedPoolSlots))
        frames += pool->queue[i % kDecodedPoolSlots]->frames;
    return frames;
}

// The buffer level in frames: stored packets at the average block, and the
// decoded audio not yet played. When the output said what it still holds of
// the blocks it took, that and the blocks not yet taken; else every ready
// block counts whole, as an average block.
int32_t LevelFrames(const Receiver* r)
{
    const int32_t average = std::max(r->averageBlock, 1);
    if (r->outputHeld < 0)
        return (StoreCount(r->store) + DecodedPoolReadyCount(r->pool)) * average + r->insertFrames - r->trimFrames;
    int32_t decoded = r->outputHeld + QueuedFrames(r->pool) + r->insertFrames - r->trimFrames;
    for (int32_t i = 0; i < r->prefillCount; ++i)
        decoded += r->prefillBlocks[i]->frames;
    return StoreCount(r->store) * average + decoded;
}

// The buffer level (stored packets and blocks not yet played) at its highest
// since it was last judged: right after the fastest packets arrived it shows
// how far the playout lies behind them.
void NoteLevel(Receiver* r, bool low)
{
    const int32_t level = LevelFrames(r);
    r->levelPeak = std::max(r->levelPeak, level);
    if (low)
        r->levelLow = r->levelLow < 0 ? level : std::min(r->levelLow, level);
}

// A packet to skip is taken from the store: when every packet was decoded
// already, the next one stored goes.
void SkipPending(Receiver* r)
{
    if (!r->skipPending || r->prefill || StoreCount(r->store) == 0)
        return;
    StoreDiscardOldest(r->store);
    SetLinkState(r, LinkResynced);
    r->skipPending = false;
}

// Once a second the level is held against the target. Late packets have
// grown the delay already when they came (NoteLate); when one came but no
// block could be added then, or packets went missing while even the peak
// stayed below the target, the buffer no longer covers the jitter: one block
// is inserted. (A link that loses packets as well as delaying them keeps its
// peak above the target and its low below it, so only its late packets tell
// that the delay is too short.) When even the
// lowest level stayed a packet above the floor for two judgements in a row,
// the delay is needlessly long: one packet is skipped (a lone late packet's
// block goes again, and a link that was held up once gets its delay back).
// After a late packet that followed another within 20 judgements, the level
// must stay above for 20 judgements in a row. A sender's bursts and uneven
// pacing on a clean link do neither, so its audio plays whole; and one block
// per second at most, so nothing jumps. Only where the lowest level of a
// whole judgement lay more than a packet above the whole target (not the
// floor) do all the whole packets above it go at once, from the first such
// judgement (the 19th after late packets that came back): a start or a
// hold-up the output could not tell piled that up, and the studio would
// hear the reporter that much late for minutes (see FarAbove).
void JudgeLevel(Receiver* r)
{
    if (++r->pumpCounter < r->blocksPerSecond)
        return;
    if (r->averageStarted)
        ComputeTargets(r); // the base or the dynamic latency may have moved since the last decode
    if (r->lateInWindow) {
        r->lateHold = r->judgementsSinceLate >= kLateHoldJudgements ? kShedJudgements : kLateHoldJudgements;
        r->judgementsSinceLate = 0;
    } else {
        r->judgementsSinceLate = std::min(r->judgementsSinceLate + 1, kLateHoldJudgements);
    }
    // Skipping a packet would leave the lowest level at the floor or above.
    // (On a clean link the lowest level before a draw sits at the floor, the
    // target lying above it by the packets' phase allowance: held against the
    // target, a block added for a late packet could never go again.) While
    // late packets have added less than a packet, what they added is shed
    // instead, once the lowest level stays above the floor by that much.
    // Where a packet is several output blocks long (its first frame always
    // at a block's start), a lowest level above the floor by less than a
    // packet sheds what lies above it in whole output blocks: a stream that
    // resumed behind a packet that came late, its followers on time, lies
    // that much above for good (a 20 ms packet into 10 ms blocks: a block),
    // as only a whole packet would otherwise go.
    const int32_t average = std::max(r->averageBlock, 1);
    const int32_t step = PhaseStep(r);
    const int32_t over = r->levelLow >= 0 ? r->levelLow - LevelFloorFrames(r) : -1;
    const bool blocksOver = MovingPhaseStep(r) == 0 && over >= step && over < average;
    const int32_t shed = r->coverFrames > 0 && r->coverFrames < average ? r->coverFrames
                         : blocksOver                                    ? over / step * step
                                                                         : average;
    const bool above = !r->lateInWindow && r->levelLow >= 0 && r->levelLow - shed >= LevelFloorFrames(r);
    r->judgementsAbove = above ? r->judgementsAbove + 1 : 0;
    const int32_t farAbove = FarAbove(r);
    // A lost packet lowers the level by itself until its turn: missing packets
    // with the peak at the floor or above are lost, not late.
    if ((r->lateInWindow && r->lateFramesAdded == 0) ||
        (r->missedInWindow && r->levelPeak >= 0 && r->levelPeak < LevelFloorFrames(r))) {
        if (StoreAddPlaceholder(r->store, kSkipPlaceholder)) {
            r->coverFrames += average;
            TraceLog(2, "add dummy buff,bufinuse=%d", r->levelPeak);
            SetLinkState(r, LinkResynced);
        }
    } else if (above && r->judgementsAbove >= r->lateHold - 1 && farAbove > 0) {
        TraceLog(2, "Skp %d buffs,bufinuse=%d", farAbove, r->levelLow);
        DiscardOldestPackets(r, farAbove);
        SetLinkState(r, LinkResynced);
    } else if (above && r->judgementsAbove >= r->lateHold && shed < average) {
        TraceLog(2, "Skp %d frames,bufinuse=%d", shed, r->levelLow);
        r->coverFrames = std::max(r->coverFrames - shed, 0);
        const int32_t cancelled = std::min(shed, r->insertFrames);
        r->insertFrames -= cancelled;
        r->trimFrames += shed - cancelled;
        SetLinkState(r, LinkResynced);
    } else if (above && r->judgementsAbove >= r->lateHold) {
        TraceLog(2, "Skp buff,bufinuse=%d", r->levelLow);
        r->coverFrames = std::max(r->coverFrames - average, 0);
        r->skipPending = true;
        SkipPending(r);
    }
    r->pumpCounter = 0;
    r->levelPeak = -1;
    r->levelLow = -1;
    r->missedInWindow = false;
    r->lateInWindow = false;
    r->lateFramesAdded = 0;
}

void ApplyJitterWord(Receiver* r)
{
    if (r->jitterWordChanged.exchange(0, std::memory_order_acquire))
        r->pumpCounter = r->blocksPerSecond; // the level is judged at the next pump
    const int32_t addedMs = r->addedJitterMs.exchange(0, std::memory_order_acquire);
    const int32_t placeholders = addedMs * r->blocksPerSecond / 1000;
    for (int32_t i = 0; i < placeholders; ++i)
        if (!StoreAddPlaceholder(r->store, kJitterPlaceholder))
            break;
}

// A packet whose block was concealed as missing has come after all: it was
// late, not lost, so the buffer is shorter than the jitter (each such packet
// counts once; a copy of a packet that did play is not late). The delay grows
// at once by what it lacked: had the buffer been that much longer the packet
// would have played. That is the time from its concealment to its arrival,
// counted in steps of the places a packet's first frame can take in the
// periods (LackStep) and played as repeated audio of that length. Where the
// packets move through those places, the period from where the
// block was due to its last place is added: a period is drawn whole when it
// starts, so a packet as late as this one then plays wherever its block
// falls (grown by whole blocks, the delay overshot by up to a packet, and by
// the time alone a packet due early in a period stayed late). Late packets
// that follow within the same judgement, concealed before those frames went
// in, add only what one lacked beyond them; one concealed after them lacked
// its own on top.
void NoteLate(Receiver* r, int32_t sequence, int64_t arrivalMs)
{
    for (int32_t i = 0; i < r->concealedKnown; ++i) {
        if (r->concealedNumbers[i] == sequence) {
            r->concealedNumbers[i] = -1;
            r->lateInWindow = true;
            if (r->provisionalLoss && r->provisionalNumber == sequence)
                r->provisionalLoss = false;
            const int64_t average = std::max(r->averageBlock, 1);
            const int64_t step = LackStep(r);
            // The last place a first frame can take lies a step before the period's end.
            const int64_t toLastPlace =
                MovingPhaseStep(r) > 0 ? std::max<int64_t>(r->concealedTailFrames[i] - step, 0) : 0;
            const int64_t lackedFrames =
                std::max<int64_t>(arrivalMs - r->concealedAtMs[i], 0) * r->outputRate / 1000 + toLastPlace;
            // At least a step (and a ms, the clock's resolution, in steps), at most
            // the blocks concealed numbers are kept for.
            const int64_t least = (std::max<int64_t>(step, r->outputRate / 1000) + step - 1) / step * step;
            const int32_t lacked = int32_t(std::clamp<int64_t>((lackedFrames + step - 1) / step * step, least,
                                                               std::max<int64_t>(least, kConcealedKept * average)));
            // Concealed after the delay last grew (the frames added then were
            // the next to play): it lacked this much on top of them.
            if (r->lateGrowthMs >= 0 && r->concealedAtMs[i] >= r->lateGrowthMs)
                r->lateFramesAdded = 0;
            if (lacked > r->lateFramesAdded) {
                r->insertFrames += lacked - r->lateFramesAdded;
                r->coverFrames += lacked - r->lateFramesAdded;
                r->lateFramesAdded = lacked;
                r->lateGrowthMs = NowMs(r);
                TraceLog(2, "add dummy buff,late by %d ms", int32_t(arrivalMs - r->concealedAtMs[i]));
                SetLinkState(r, LinkResynced);
            }
            return;
        }
    }
}

// A packet that comes after later ones filled a gap: the level the output
// had left before it (what plays first, and the packet itself) is the level
// it came at, although the later packets kept the buffer's total up. It
// counts for the lowest level, so a delay that packets out of turn still need
// is not shed (only the packets of a burst arriving late lowered it before).
void NoteOutOfTurn(Receiver* r, int32_t sequence)
{
    const int32_t newest = r->newestNumber;
    if (newest < 0 || ((sequence - newest) & 0xFFFF) < 0x8000) {
        r->newestNumber = sequence; // in turn (or the first)
        return;
    }
    if (r->prefill || r->outputHeld < 0 || r->store->popHistoryCount == 0)
        return;
    const int32_t expected = (r->store->popHistory[4] + 1) & 0xFFFF;
    const int32_t before = (sequence - expected) & 0xFFFF;
    if (before >= 0x8000)
        return; // its turn has passed: late, not out of turn
    const int32_t average = std::max(r->averageBlock, 1);
    const int32_t level = r->outputHeld + QueuedFrames(r->pool) + (before + 1) * average;
    r->levelLow = r->levelLow < 0 ? level : std::min(r->levelLow, level);
}
