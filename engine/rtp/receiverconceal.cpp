// Packets missing when their block is due: each is concealed by repeating
// the last block, counted (lost once a later packet plays, late if it comes
// itself), and remembered so a late one can be told; a run of them gives the
// stream up and starts it again.
//
// Thread: the consumer (see receiver.h).
#include "engine/rtp/receiver_internal.h"

#include "engine/base/trace.h"

#include <algorithm>

// A packet missing when due, or one that could not be decoded. A run of them
// (five, or a quarter second's worth at more than 20 blocks a second) means
// the stream is gone or has changed: it is started again. True then.
bool CountLoss(Receiver* r)
{
    if (++r->consecutiveLosses < LossRunLimit(r->blocksPerSecond))
        return false;
    RestartStream(r, -1);
    return true;
}

// The packet whose number the store's history holds as its newest is missing
// when due: counted, remembered to tell a late one, and a loss for the restart
// rule. True when the stream restarted.
bool NoteMissing(Receiver* r, bool provisional)
{
    if (provisional) {
        r->provisionalLoss = true;
        r->provisionalNumber = r->store->popHistory[4];
    } else {
        r->lostPackets.store(++r->lost, std::memory_order_relaxed);
    }
    r->missedInWindow = true;
    r->concealedNumbers[r->concealedNext] = r->store->popHistory[4];
    r->concealedAtMs[r->concealedNext] = NowMs(r);
    r->concealedTailFrames[r->concealedNext] = r->dueTailFrames;
    r->concealedNext = (r->concealedNext + 1) % kConcealedKept;
    r->concealedKnown = std::min(r->concealedKnown + 1, kConcealedKept);
    return CountLoss(r);
}

// The output needs a block now and none is ready or stored. When the output
// said what it draws, the buffer runs near its floor and the packet due may
// just be lost (the next one is not there yet to tell): the last block is
// repeated for it once, as for a missing packet, provided the stream still
// runs and the output's block lacks no more than a packet. A second block
// due with nothing stored, a larger lack, or a stream whose packets stopped
// coming, means the output has run dry: the pump resynchronises, as it does
// at once without the output's draw (whole blocks) or before a number is
// expected.
void ConcealDue(Receiver* r, OutputPeriod* period)
{
    if (!period || r->outputDraw <= 0 || r->formatCheck || r->lastFrames <= 0 || r->consecutiveLosses > 0 ||
        r->lastArrivalMs < 0 || DecodedPoolReadyCount(r->pool) > 0)
        return;
    // One packet missing leaves the output short of at most a packet.
    const int32_t average = std::max(r->averageBlock, 1);
    if (period->drawFrames - period->levelFrames > average)
        return;
    // The stream runs while its last packet came within two packets and an
    // output block, and the largest swing of the packets' spacing the link
    // showed lately: on a link with jitter that long can pass between two
    // packets of a running stream, and a packet lost there would otherwise
    // start the stream again behind the next one to come (late, most likely),
    // its delay growing by that packet's lateness.
    const int64_t swingMs = std::max(r->maxJitter.load(std::memory_order_relaxed), 0);
    const int64_t runningMs = (2 * int64_t(average) + r->outputDraw) * 1000 / r->outputRate + 1 + swingMs;
    if (NowMs(r) - r->lastArrivalMs > runningMs || !StorePassExpected(r->store))
        return;
    TraceLog(3, "nothing stored when due: concealed");
    r->dueTailFrames = PeriodTail(period);
    if (NoteMissing(r, true))
        return;
    DecodedBlock* block = DecodedPoolFreeSlot(r->pool);
    if (!block)
        return;
    block->frames = DecodePayload(r, block->samples, r->packet, -1, 0);
    if (block->frames > 0) {
        block->ready.store(1, std::memory_order_release);
        QueueSlot(r->pool, block);
        CoverPeriod(period, block->frames);
    }
}
