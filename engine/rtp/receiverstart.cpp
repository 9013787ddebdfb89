// The start of a stream: its first packets are decoded as they arrive and
// playing starts once the buffer holds the delay's target, behind a lead-in
// of silence where the output said what it draws. And the refill after the
// output warned it held its last block.
//
// Thread: the consumer (see receiver.h).
#include "engine/rtp/receiver_internal.h"

#include "engine/base/trace.h"

#include <algorithm>
#include <cstring>

namespace {

void SignalAudioReady(Receiver* r)
{
    if (r->settings->audioReadyCallback)
        r->settings->audioReadyCallback();
    else
        r->startFlag.store(1, std::memory_order_release);
}

// The first packets decoded into the start's blocks, up to the decoded
// target. A packet expected next that has not come is waited for only while
// the packets after it fill less than the target.
void DecodeStartBlocks(Receiver* r)
{
    for (int32_t pass = 0; pass < kMaxDecodePasses && r->prefill; ++pass) {
        if (r->prefillCount >= r->decodedTarget || StoreCount(r->store) == 0)
            break;
        if (StoreNextMissing(r->store)) {
            // The packet expected next may still come while the packets
            // after it fill less than the target; once they fill it, it is
            // lost (a stream that started again after dropping the oldest of
            // a burst expects the one after them, and may wait forever).
            if (LevelFrames(r) < LevelTargetFrames(r))
                break;
            TraceLog(2, "prefill: expected packet lost");
            StoreForgetExpected(r->store);
            r->lostPackets.store(++r->lost, std::memory_order_relaxed);
            continue;
        }
        int32_t frames;
        DecodedBlock* block = DecodeIntoSlot(r, &frames);
        if (!block)
            break;
        TraceLog(3, "Decoding WomDoneMsg.LoadUdp=%d", StoreCount(r->store));
        if (frames > 0 && r->prefill && r->prefillCount < kDecodedPoolSlots)
            r->prefillBlocks[r->prefillCount++] = block;
    }
}

// With the output's block known, playing starts with the first decoded
// block, behind as much silence as the level lacks of its target: the
// delay is then the target's whatever the phase of the packets against
// the output (waiting for the packets instead would start the delay
// above the target by up to what arrives between two output blocks).
// Where the packets move through the periods' places, the newest one has
// waited since it came for this period to start: that time (less a ms,
// the clock's resolution) is part of its delay already, so the silence is
// shorter by it, in steps of those places.
// The wait lasts as long as the output left the packet waiting (a device
// that stopped drawing for hours): it is counted in 64 bits, and only the
// silence it leaves (at most the target) narrowed to 32.
int32_t LeadInFrames(const Receiver* r, int32_t level, int32_t target)
{
    const int64_t step = MovingPhaseStep(r);
    const int64_t waitedFrames =
        step > 0 && r->lastArrivalMs >= 0
            ? std::max<int64_t>(NowMs(r) - r->lastArrivalMs - 1, 0) * r->outputRate / 1000 / step * step
            : 0;
    return int32_t(std::max<int64_t>(int64_t(target) - level - waitedFrames, 0));
}

// The output ran dry and played silence while the packets of this burst
// were on their way: they are late already. Playing all of them would leave
// the delay longer by the gap for the rest of the link, so the oldest
// `surplus` (decoded blocks first) are dropped and the stream resumes at its
// target.
void DropToTarget(Receiver* r, int32_t surplus, int32_t average)
{
    TraceLog(2, "resume at target: %d blocks dropped", surplus);
    const int32_t fromBlocks = std::min(surplus, r->prefillCount);
    for (int32_t i = 0; i < r->prefillCount; ++i) {
        if (i < fromBlocks)
            ClearSlot(r->prefillBlocks[i]);
        else
            r->prefillBlocks[i - fromBlocks] = r->prefillBlocks[i];
    }
    r->prefillCount -= fromBlocks;
    DiscardOldestPackets(r, surplus - fromBlocks);
    r->resumeAtTarget = false;
    if (r->settleOnResume)
        r->settleBudgetFrames -= surplus * average; // what went here counts against the settling
}

// Playing starts: the lead-in of silence and the start's blocks go to the
// output, the level's judgement starts from this level, and the output path
// is told.
void StartPlaying(Receiver* r, int32_t level, int32_t leadInFrames, int32_t stored)
{
    StartSettling(r, leadInFrames);
    TraceLog(3, "have %d UDP buffers available for decoding", stored);
    if (leadInFrames > 0) {
        if (DecodedBlock* silence = DecodedPoolFreeSlot(r->pool)) {
            std::memset(silence->samples, 0, sizeof(int32_t) * size_t(leadInFrames) * size_t(r->outputChannels));
            silence->frames = leadInFrames;
            silence->ready.store(1, std::memory_order_release);
            QueueSlot(r->pool, silence);
        }
    }
    for (int32_t i = 0; i < r->prefillCount; ++i)
        QueueSlot(r->pool, r->prefillBlocks[i]);
    r->prefillCount = 0;
    r->prefill = false;
    r->warnResync = false;
    r->levelPeak = level + leadInFrames;
    r->pumpCounter = 0;
    SignalAudioReady(r);
}

// The start of a stream: the first packets are decoded as they arrive (they
// tell the packet duration, so the targets), and playing starts once the
// store and the decoded blocks hold the whole target. Until then the output
// plays silence; nothing is repeated and no packet is dropped, so the stream
// plays from its first packet at the delay it keeps.
void Prefill(Receiver* r)
{
    DecodeStartBlocks(r);
    if (!r->prefill)
        return;
    if (r->averageStarted)
        ComputeTargets(r);
    GrowAfterRunningDryAgain(r);
    const int32_t stored = StoreCount(r->store);
    const int32_t level = LevelFrames(r);
    const int32_t target = LevelTargetFrames(r);
    const bool leadIn = r->outputDraw > 0;
    const int32_t leadInFrames = leadIn ? LeadInFrames(r, level, target) : 0;
    const bool start = leadIn ? r->prefillCount > 0 && leadInFrames <= kDecodedBlockSamples / r->outputChannels
                              : r->prefillCount >= r->decodedTarget && level >= target;
    if (!start) {
        // Filling from nothing received is no resynchronisation: a link
        // without return audio keeps saying so until a packet comes.
        if (level > 0)
            SetLinkState(r, LinkResynced);
        TraceLog(3, "Bufferlatency not met yet,have %d UDP buffers available for decoding", stored);
        return;
    }
    const int32_t average = std::max(r->averageBlock, 1);
    // With a lead-in every packet above the target can go (the lead-in makes
    // up the rest), the newest one staying; else only whole packets above it.
    const int32_t droppable = leadIn ? std::min((level - target + average - 1) / average, r->prefillCount + stored - 1)
                                     : (level - target) / average;
    if (r->resumeAtTarget && droppable > 0) {
        DropToTarget(r, droppable, average);
        Prefill(r); // decodes the decoded target again from what is left, and starts (and settles)
        return;
    }
    StartPlaying(r, level, leadInFrames, stored);
}

void RefillAfterWarning(Receiver* r, OutputPeriod* period)
{
    DecodeAhead(r, PumpAhead, period); // the output's own pump conceals what is still missing when it needs the block
    TraceLog(2, "WomDoneMsg,SendAudioAlarm");
    SignalAudioReady(r);
    r->warnResync = false;
}

} // namespace

// Runs after newly stored packets while a prefill or a warned refill is due.
void PrefillOrRefill(Receiver* r, OutputPeriod* period)
{
    TraceLog(3, "WomDoneMsg");
    if (r->prefill)
        Prefill(r);
    else if (r->warnResync && StoreCount(r->store) > 0)
        RefillAfterWarning(r, period);
}
