// The consumer's side of the receiver as the output path drives it: each
// service drains the datagram ring into the store and carries out what other
// threads asked for; each decode pump keeps the decoded blocks the output
// needs ready, in sequence order, and hands them over. Here too the stream
// is reset, and started again when it is gone or has changed.
//
// Thread: the consumer (see receiver.h), one at a time.
#include "engine/rtp/receiver_internal.h"

#include "engine/base/byteorder.h"
#include "engine/base/trace.h"

#include <algorithm>
#include <cstring>

namespace {

// A packet that has not arrived when it is due is waited for while more than
// this many decoded blocks remain to play; then it is concealed. One block
// stays in hand because with the hand-over thread the output takes blocks
// one pump late.
constexpr int32_t kConcealFloor = 1;

void TakeOutputSettings(Receiver* r)
{
    const EngineSettings* s = r->settings;
    r->outputRate = s->outputRate >= kSrcMinRate && s->outputRate <= kSrcMaxRate ? s->outputRate : 48000;
    r->outputChannels = s->outputChannels == 1 ? 1 : 2;
    r->latencyMs = s->latencyMs > 0 ? s->latencyMs : 0;
    const int32_t word = s->jitterMs.load(std::memory_order_relaxed);
    r->baseJitterMs.store(word & 0xFFFF, std::memory_order_relaxed);
    r->jitterRangeMs.store((word >> 16) & 0xFFFF, std::memory_order_relaxed);
}

void ClearStore(Receiver* r, int32_t reason)
{
    TraceLog(2, "ResetReceiver :%d", reason);
    StoreClear(r->store, false);
    r->concealedKnown = 0;
    r->concealedNext = 0;
    r->newestNumber = -1;
}

// Blocks decoded but not yet handed to the output path are dropped.
void DropQueuedBlocks(Receiver* r)
{
    DecodedBlock* taken[kDecodedPoolSlots];
    const int32_t count = TakeQueuedBlocks(r->pool, taken);
    for (int32_t i = 0; i < count; ++i)
        ClearSlot(taken[i]);
    for (int32_t i = 0; i < r->prefillCount; ++i)
        ClearSlot(r->prefillBlocks[i]);
    r->prefillCount = 0;
}

void StoreReceived(Receiver* r, const ReceivedDatagram* entry)
{
    if (entry->kind == ReceivedClearStore) {
        ClearStore(r, 2);
        return;
    }
    const bool raw = entry->flags & kReceivedRaw;
    if (!raw) {
        // Another sender (a studio switching its codec often starts a new
        // stream): its sequence numbers have nothing to do with the old ones.
        if (r->streamKnown && entry->ssrc != r->streamSsrc) {
            TraceLog(1, "new sender: SSRC %08X after %08X", ReadBe32(reinterpret_cast<const uint8_t*>(&entry->ssrc)),
                     ReadBe32(reinterpret_cast<const uint8_t*>(&r->streamSsrc)));
            RestartStream(r, 3);
        }
        r->streamKnown = true;
        r->streamSsrc = entry->ssrc;
    }
    if (!raw) {
        NoteLate(r, entry->sequence, entry->arrivalMs);
        NoteOutOfTurn(r, entry->sequence);
    }
    if (r->dryAtMs >= 0) {
        r->dryLackFrames = DryLackFrames(r, entry->arrivalMs);
        r->dryAtMs = -1;
    }
    r->lastArrivalMs = entry->arrivalMs;
    const int32_t tagged = entry->payloadType | ((entry->flags & kReceivedFragment) << kPayloadFlagShift);
    StoreInsert(r->store, entry->sequence, tagged, entry->payload, entry->length, !raw, r->blocksPerSecond);
    r->duplicates.store(r->store->publishedDuplicates, std::memory_order_relaxed);
}

// Carries out a reset request whose generation this side has not seen yet.
void FollowGeneration(Receiver* r, uint32_t generation)
{
    if (generation != r->consumerGeneration) {
        r->consumerGeneration = generation;
        ConsumerReset(r, -1);
    }
}

// Drains the datagram ring into the store; runs the prefill or the warned
// refill on what came (its blocks cover the output's period, when the
// consumer has one). One call takes at most a ring's worth: a peer flooding
// the link faster than the store takes its packets would otherwise keep the
// output's thread here for good, and the sound card would go silent.
void ServiceStore(Receiver* r, OutputPeriod* period)
{
    FollowGeneration(r, r->resetRequests.load(std::memory_order_acquire));
    ApplyJitterWord(r);
    for (uint32_t taken = 0; taken < DatagramRing::kEntries; ++taken) {
        const ReceivedDatagram* entry = RingPeek(r->ring);
        if (!entry)
            break;
        const int32_t age = int32_t(entry->generation - r->consumerGeneration);
        if (age > 0)
            FollowGeneration(r, entry->generation);
        if (age >= 0)
            StoreReceived(r, entry);
        RingRelease(r->ring);
    }
    // Packets that arrived together (a sender's burst) are all stored before
    // the prefill looks at the level.
    if (r->prefill || r->warnResync)
        PrefillOrRefill(r, period);
    SkipPending(r);
}

// Decodes one packet and queues its block; false when nothing could be decoded
// into a block (no free block). A decode without output queues nothing.
bool DecodeAndQueue(Receiver* r, OutputPeriod* period)
{
    int32_t frames;
    DecodedBlock* block = DecodeIntoSlot(r, &frames);
    if (!block)
        return false;
    if (frames > 0 && r->trimFrames > 0) {
        // Frames the delay sheds: left out from the block's start.
        const int32_t cut = std::min(r->trimFrames, frames);
        r->trimFrames -= cut;
        frames -= cut;
        if (frames == 0) {
            ClearSlot(block);
            return true;
        }
        std::memmove(block->samples, block->samples + size_t(cut) * size_t(r->outputChannels),
                     sizeof(int32_t) * size_t(frames) * size_t(r->outputChannels));
        block->frames = frames;
    }
    if (frames > 0) {
        QueueSlot(r->pool, block);
        CoverPeriod(period, frames);
    }
    return true;
}

// Queues the repeated audio the delay is to grow by: the end of the last
// block (silence before any), at most a block at a time. False when no block
// is free.
bool QueueInsert(Receiver* r, OutputPeriod* period)
{
    DecodedBlock* block = DecodedPoolFreeSlot(r->pool);
    if (!block)
        return false;
    const int32_t frames = std::min(r->insertFrames, r->lastFrames > 0 ? r->lastFrames : SlotFrames(r));
    const size_t samples = size_t(frames) * size_t(r->outputChannels);
    if (r->lastFrames > 0)
        std::memcpy(block->samples, r->lastBlock + size_t(r->lastFrames - frames) * size_t(r->outputChannels),
                    sizeof(int32_t) * samples);
    else
        std::memset(block->samples, 0, sizeof(int32_t) * samples);
    block->frames = frames;
    block->ready.store(1, std::memory_order_release);
    QueueSlot(r->pool, block);
    CoverPeriod(period, frames);
    r->insertFrames -= frames;
    return true;
}

} // namespace

void ConsumerReset(Receiver* r, int32_t reason)
{
    DecoderClose(r);
    TraceLog(2, "ResetReceiver :%d", reason);
    StoreClear(r->store, true);
    DropQueuedBlocks(r);
    TakeOutputSettings(r);
    r->prefill = true;
    r->warnResync = false;
    r->formatCheck = true;
    r->decodedTarget = kStartTargets;
    r->fillTarget = kStartTargets;
    r->averageBlock = kStartAverageBlock;
    r->averageStarted = false;
    r->blocksPerSecond = kStartBlocksPerSecond;
    r->consecutiveLosses = 0;
    r->pumpCounter = 0;
    r->levelPeak = -1;
    r->levelLow = -1;
    r->missedInWindow = false;
    r->lateInWindow = false;
    r->lateFramesAdded = 0;
    r->lateGrowthMs = -1;
    r->coverFrames = 0;
    r->insertFrames = 0;
    r->trimFrames = 0;
    r->dueTailFrames = 0;
    r->lastDryMs = -1;
    r->lastSteadyDryMs = -1;
    r->dryStreak = 0;
    r->dryAtMs = -1;
    r->dryLackFrames = 0;
    r->playingSinceMs = -1;
    r->settleOnResume = false;
    r->settleUntilMs = -1;
    r->settleBudgetFrames = 0;
    r->judgementsSinceLate = kLateHoldJudgements;
    r->judgementsAbove = 0;
    r->lateHold = kShedJudgements;
    r->outputDraw = 0;
    r->outputHeld = -1;
    r->skipPending = false;
    r->provisionalLoss = false;
    r->concealedKnown = 0;
    r->streamKnown = false;
    r->streamPayloadType = -1;
    r->lost = 0;
    r->pendingFrames = 0;
    r->lastFrames = 0;
    std::memset(r->lastBlock, 0, sizeof(int32_t) * kDecodedBlockSamples);
    r->format = ReceiveStreamFormat();
    r->converterInRate = 0;
    r->addedJitterMs.store(0, std::memory_order_relaxed);
    r->jitterWordChanged.store(0, std::memory_order_relaxed);
    r->startFlag.store(0, std::memory_order_relaxed);
    r->latencyTargetMs.store(kStartLatencyTargetMs, std::memory_order_relaxed);
    r->duplicates.store(0, std::memory_order_relaxed);
    r->blocksPerSecondStat.store(kStartBlocksPerSecond, std::memory_order_relaxed);
    r->buffered.store(0, std::memory_order_relaxed);
    r->lostPackets.store(0, std::memory_order_relaxed);
    r->decodeErrors.store(0, std::memory_order_relaxed);
    r->settings->netInputRate.store(0, std::memory_order_relaxed);
}

// Starts the stream again: the store is emptied, the format is detected anew
// and playing resumes once the buffer holds its target. Blocks already handed
// to the output still play.
void RestartStream(Receiver* r, int32_t reason)
{
    DecoderClose(r);
    r->consecutiveLosses = 0;
    r->formatCheck = true;
    r->prefill = true;
    r->warnResync = false;
    r->levelPeak = -1;
    r->levelLow = -1;
    r->missedInWindow = false;
    r->lateInWindow = false;
    r->lateFramesAdded = 0;
    r->insertFrames = 0;
    r->trimFrames = 0;
    r->resumeAtTarget = false;
    r->playingSinceMs = -1;
    r->settleOnResume = false;
    r->settleUntilMs = -1;
    r->settleBudgetFrames = 0;
    r->dryAtMs = -1;
    r->dryLackFrames = 0;
    r->pumpCounter = 0;
    if (r->outputHeld > 0)
        r->outputHeld = 0; // restarted when the output has nothing left
    r->skipPending = false;
    r->provisionalLoss = false;
    ClearStore(r, reason);
    for (int32_t i = 0; i < r->prefillCount; ++i)
        ClearSlot(r->prefillBlocks[i]);
    r->prefillCount = 0;
}

// Decodes the next packet into a free block; null when no block is free.
DecodedBlock* DecodeIntoSlot(Receiver* r, int32_t* frames)
{
    DecodedBlock* block = DecodedPoolFreeSlot(r->pool);
    *frames = 0;
    if (!block)
        return nullptr;
    block->frames = 0;
    *frames = DecodeNext(r, block->samples);
    if (*frames > 0) {
        block->frames = *frames;
        block->ready.store(1, std::memory_order_release);
    }
    return block;
}

// A block of `frames` frames was queued for the output's period (null: the
// consumer did not say what its period draws): it covers that much of it.
void CoverPeriod(OutputPeriod* period, int32_t frames)
{
    if (period && period->owedFrames > 0)
        period->owedFrames = std::max(period->owedFrames - frames, 0);
}

// The frames of the output's period from the next block's first frame to
// the period's end (0 when the output did not say what its period draws or
// the period is covered already).
int32_t PeriodTail(const OutputPeriod* period)
{
    return period && period->owedFrames > 0 ? period->owedFrames : 0;
}

// Decodes stored packets into queued blocks until the decoded target is ready.
void DecodeAhead(Receiver* r, PumpKind kind, OutputPeriod* period)
{
    for (int32_t pass = 0; pass < kMaxDecodePasses && !r->prefill; ++pass) {
        const int32_t ready = DecodedPoolReadyCount(r->pool);
        if (ready >= r->decodedTarget)
            break;
        if (r->insertFrames > 0) {
            if (!QueueInsert(r, period))
                break;
            continue;
        }
        if (StoreCount(r->store) == 0)
            break;
        // A late packet is still played when it comes before its block is needed.
        const bool periodCovered = period && period->owedFrames == 0;
        if ((kind == PumpAhead || ready > kConcealFloor || periodCovered) && StoreNextMissing(r->store))
            break;
        r->dueTailFrames = PeriodTail(period);
        if (!DecodeAndQueue(r, period))
            break;
    }
}

// The oldest stored packets go, up to count, as if they had played.
void DiscardOldestPackets(Receiver* r, int32_t count)
{
    while (count > 0 && StoreDiscardOldest(r->store))
        --count;
}

void ReceiverService(Receiver* r, OutputPeriod* period)
{
    const int32_t drawFrames = period ? period->drawFrames : 0;
    const int32_t heldFrames = period ? period->heldFrames : -1;
    // The largest block the output draws; none said (the SendAudio thread
    // services the receiver then): whole blocks again.
    const int32_t draw = drawFrames > 0 ? std::max(r->outputDraw, std::min(drawFrames, kDecodedBlockSamples)) : 0;
    if (draw != r->outputDraw) {
        r->outputDraw = draw;
        if (r->averageStarted)
            ComputeTargets(r);
    }
    r->outputHeld = heldFrames >= 0 ? heldFrames : -1;
    const bool stalled = OutputStalled(r, drawFrames);
    // Packets that came while a stream was starting: it starts at its target
    // with them, not behind all of them.
    if (stalled && r->prefill && RingPeek(r->ring))
        r->resumeAtTarget = true;
    ServiceStore(r, period);
    SettleAfterHoldUp(r, stalled, drawFrames);
    if (period) {
        period->levelFrames = LevelFrames(r);
        period->owedFrames = drawFrames > 0 && r->outputHeld >= 0
                                 ? std::max(drawFrames - r->outputHeld - QueuedFrames(r->pool), 0)
                                 : -1;
    }
    // Before the output draws: with what it holds known, the lowest of these
    // levels is the one the delay is kept at.
    if (!r->prefill)
        NoteLevel(r, r->outputHeld >= 0);
}

int32_t DecodePump(Receiver* r, DecodedBlock** out, PumpKind kind, OutputPeriod* period)
{
    ServiceStore(r, period);
    // The output needs a block while what it holds and what is queued for it
    // still cover the period it plays now: the packet missing may come before
    // the next one, so nothing is concealed or restarted yet.
    if (kind == PumpNeeded && period && period->owedFrames == 0)
        kind = PumpAhead;
    SetLinkState(r, LinkQuiet);
    TraceLog(3, "rbiu=%d", DecodedPoolReadyCount(r->pool));
    if (!r->prefill) {
        DecodeAhead(r, kind, period);
        TraceLog(3, "emptywom2 =%d", StoreCount(r->store));
        if (kind == PumpNeeded)
            ConcealDue(r, period);
    }
    const int32_t ready = DecodedPoolReadyCount(r->pool);
    const int32_t stored = StoreCount(r->store);
    TraceLog(3, "rbiu=%d", ready);
    r->buffered.store(stored + ready, std::memory_order_relaxed);
    if (!r->prefill && !r->formatCheck) {
        if (r->outputHeld < 0)
            NoteLevel(r, true); // what the output holds is not known: its blocks count whole, after it drew
        JudgeLevel(r);
        if (ready == 1 || (ready == 0 && kind == PumpAhead)) {
            TraceLog(2, "warn resync");
            r->warnResync = true;
        } else if (ready == 0) {
            TraceLog(2, "Resync");
            RestartAfterRunningDry(r);
        }
    }
    return TakeQueuedBlocks(r->pool, out);
}
