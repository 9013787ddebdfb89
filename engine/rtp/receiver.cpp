#include "engine/rtp/receiver.h"

#include "engine/base/byteorder.h"
#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/engineparam.h"
#include "engine/base/enginesettings.h"
#include "engine/base/protocolcode.h"
#include "engine/base/trace.h"
#include "engine/dsp/resampler.h"
#include "engine/rtp/jitterestimator.h"
#include "engine/rtp/receiverdecoder.h"
#include "engine/rtp/receiverformat.h"
#include "engine/rtp/receiverring.h"
#include "engine/rtp/receiverstore.h"
#include "engine/rtp/streamlock.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kRtpVersion = 2;
constexpr uint8_t kRelayTextType = 97;   // relay: a text message, not audio
constexpr uint8_t kRelayIgnoredType = 22;
constexpr int32_t kRelayQueue = 8;

// Decoded samples waiting for the rate converter, in the stream's layout.
constexpr int32_t kPendingSamples = 32768;
constexpr int32_t kConvertedSamples = kDecodedBlockSamples;

constexpr int32_t kStartTargets = 3;
constexpr int32_t kMinDecodedTarget = 3;
// With the output's block known, what it draws is all the decoded blocks need
// to cover: one is the least.
constexpr int32_t kMinDrawnTarget = 1;
constexpr int32_t kMaxDecodedTarget = 16;
constexpr int32_t kMaxFillTarget = 507;
constexpr int32_t kStartAverageBlock = 1024;
constexpr int32_t kStartBlocksPerSecond = 20;
constexpr int32_t kStartLatencyTargetMs = 50;
constexpr int32_t kConsecutiveLossLimit = 5;
constexpr int64_t kStateHoldMs = 500;
// Packets of the same sequence number within this time are copies of one
// packet for the jitter estimator (the store decides what is kept).
constexpr int64_t kDuplicateWindowMs = 2000;
constexpr int32_t kSeenEntries = 512;
// Sequence numbers of the last packets concealed as missing, kept to tell a
// late packet (concealed, then arrived) from a lost one or a stray copy.
constexpr int32_t kConcealedKept = 16;
// The delay is shortened once the buffer has stayed a packet above its floor
// for kShedJudgements level judgements in a row. A late packet that came
// within kLateHoldJudgements of another one raises that to
// kLateHoldJudgements: jitter comes back in waves, and a delay that went
// down and up again with each of them would jump every few seconds (a late
// packet that then plays in time still brings the level down to the floor).
// A late packet after such a calm is a lone one, a sender or network held up
// once: the block added for it goes again soon.
constexpr int32_t kLateHoldJudgements = 20;
constexpr int32_t kShedJudgements = 2;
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
// The store keeps a packet's flags beside its payload type.
constexpr int32_t kPayloadTypeMask = 0x7F;
constexpr int32_t kPayloadFlagShift = 8;

int64_t EngineClockMs()
{
    return MonotonicMs();
}

// Links on which the receiver itself reports the detected format (SIP reports
// it from the negotiation, raw UDP has nothing to detect).
bool PublishesFormat(int32_t protocol)
{
    return IsPlainRtpProtocol(protocol);
}

bool IsAac(int32_t codec)
{
    return codec == CodecAacHe || codec == CodecAacHeV2 || (codec >= CodecAacLc && codec <= CodecAacEldV2);
}

} // namespace

struct Receiver {
    EngineSettings* settings = nullptr;
    DecodedPool* pool = nullptr;
    int32_t protocol = 0;
    std::atomic<int64_t (*)()> clock{EngineClockMs};
    int64_t timeBase = 0;

    // Requests and values that cross threads.
    std::atomic<uint32_t> resetRequests{0};
    std::atomic<int32_t> ssrcFilter{0};
    StreamLock streamLock; // switched from any thread; held stream: datagram thread
    std::atomic<int32_t> streamHoldBySsrc{0}; // StreamHoldSsrc: the source is not part of the stream
    std::atomic<int32_t> baseJitterMs{0};
    std::atomic<int32_t> jitterRangeMs{0};
    std::atomic<int32_t> addedJitterMs{0};      // param 16 raised the base: placeholders to insert
    std::atomic<int32_t> jitterWordChanged{0};  // param 16 arrived: restart the pump counter
    std::atomic<int32_t> startFlag{0};
    std::atomic<int32_t> stateTimerOn{0};
    std::atomic<int64_t> stateTimeMs{0};

    // Published statistics: the datagram thread's ...
    std::atomic<int32_t> maxJitter{-1};
    std::atomic<int32_t> sequenceErrors{0};
    std::atomic<int32_t> dynamicLatency{0};
    std::atomic<int32_t> peerJitter{0};
    std::atomic<int32_t> peerSequenceErrors{0};
    std::atomic<int32_t> ringOverflows{0};
    // ... and the consumer's.
    std::atomic<int32_t> latencyTargetMs{kStartLatencyTargetMs};
    std::atomic<int32_t> duplicates{0};
    std::atomic<int32_t> blocksPerSecondStat{kStartBlocksPerSecond};
    std::atomic<int32_t> buffered{0};
    std::atomic<int32_t> lostPackets{0};
    std::atomic<int32_t> decodeErrors{0};

    // Relay text messages. Producer: the datagram thread. Consumer: the one
    // reader of ReceiverTakeRelayMessage.
    RelayMessage relayQueue[kRelayQueue];
    std::atomic<uint32_t> relayWrite{0};
    std::atomic<uint32_t> relayRead{0};
    std::atomic<int32_t> audioArrived{0};

    // Video measurement (its one caller thread).
    int64_t videoRenewMs = 0;
    int64_t videoBytes = 0;
    uint32_t videoTimestamp = 0;

    DatagramRing* ring = nullptr;

    // Datagram thread only.
    uint32_t datagramGeneration = 0;
    JitterEstimator jitter;
    int32_t rawCounter = 0;
    int32_t seenSequence[kSeenEntries] = {};
    int64_t seenTimeMs[kSeenEntries] = {};

    // Consumer only.
    uint32_t consumerGeneration = 0;
    PacketStore* store = nullptr;
    uint8_t packet[kSlotBytes] = {};
    ReceiverSipHooks sip;
    ReceiveStreamFormat format;
    const ReceiveDecoder* decoder = nullptr;
    void* decoderState = nullptr;
    int32_t decoderCodec = -1;
    SrcState* converter = nullptr;
    int32_t converterInRate = 0;
    int32_t* pending = nullptr;
    int32_t pendingFrames = 0;
    int32_t* converted = nullptr;
    int32_t* lastBlock = nullptr;
    int32_t lastFrames = 0;
    int32_t outputRate = 48000;
    int32_t outputChannels = 2;
    int32_t latencyMs = 0;
    int32_t blocksPerSecond = kStartBlocksPerSecond;
    bool prefill = true;
    bool warnResync = false;
    bool formatCheck = true;
    int32_t consecutiveLosses = 0;
    int32_t decodedTarget = kStartTargets;
    int32_t fillTarget = kStartTargets;
    int32_t pumpCounter = 0;
    // The stream the decoder was opened for: another sender or payload type
    // means the format is detected again.
    bool streamKnown = false;
    uint32_t streamSsrc = 0;
    int32_t streamPayloadType = -1;
    // Frames the last payload decoded into the pending input (0: it failed).
    int32_t unitFrames = 0;
    // The buffer level (stored packets + ready blocks) seen since the level
    // was last judged: its peak shows how far the playout lies behind the
    // fastest packets.
    int32_t levelPeak = -1;
    // ... and its lowest after each pump, and whether a packet was missing
    // when its block was due.
    int32_t levelLow = -1;
    bool missedInWindow = false;
    // ... and whether a packet arrived after its block had been concealed:
    // the buffer did not cover the jitter.
    bool lateInWindow = false;
    // Frames added since the level was last judged for the late packets in
    // that time: the most any one of them lacked; and when the delay last
    // grew for a late packet (receiver ms; -1: not since the stream started).
    int32_t lateFramesAdded = 0;
    int64_t lateGrowthMs = -1;
    // Frames the delay holds above its target because late packets showed
    // the jitter needs them (less those shed since): a stream that starts
    // again after running dry starts with them, not from the bare target.
    int32_t coverFrames = 0;
    // Frames of repeated audio still to be played before the next packet's
    // block (the delay grows by what a late packet lacked, which need not be
    // whole blocks), and frames still to be left out of the next blocks (the
    // delay sheds what it grew by).
    int32_t insertFrames = 0;
    int32_t trimFrames = 0;
    // Frames of the output's period from the first frame of the block being
    // decoded for it to the period's end (0: not for a period the output said),
    // kept with a packet concealed there.
    int32_t dueTailFrames = 0;
    int32_t judgementsSinceLate = kLateHoldJudgements;
    // The judgements in a row whose lowest level lay a packet above the
    // floor, and how many it takes to shorten the delay.
    int32_t judgementsAbove = 0;
    int32_t lateHold = kShedJudgements;
    // Frames the output draws at a time (its largest block so far; 0 while
    // it has not said) and the frames it still held of blocks already taken
    // when it last said so (-1: unknown, its blocks then count whole).
    int32_t outputDraw = 0;
    int32_t outputHeld = -1;
    // A packet is to be skipped as soon as one is stored.
    bool skipPending = false;
    // A packet was concealed while nothing was stored: lost once a later one
    // plays, late if it comes itself, neither if the stream ends there.
    bool provisionalLoss = false;
    int32_t provisionalNumber = -1;
    // When the newest packet was stored (receiver ms; -1: none yet), and its
    // number (-1: none since the store was emptied).
    int64_t lastArrivalMs = -1;
    int32_t newestNumber = -1;
    // Set when the output ran dry and the stream restarts: it resumes at the
    // target delay, not later by whatever came in the meantime.
    bool resumeAtTarget = false;
    // Since when the stream plays (receiver ms; -1: it does not), whether it
    // settles when it resumes after it ran dry, until when (receiver ms; -1:
    // not) the stream that resumed drops what comes above its target and how
    // much it may still drop (frames; see kSettleMs).
    int64_t playingSinceMs = -1;
    bool settleOnResume = false;
    int64_t settleUntilMs = -1;
    int32_t settleBudgetFrames = 0;
    // When the output last ran dry (receiver ms; -1: not yet) and how many
    // times in a row it did so (see kDryStreak): the output's, not the
    // stream's, so a restart keeps them. While a streak runs, when the output
    // ran dry (-1: a packet came since, or no streak) and what the first
    // packet after it lacked (frames; 0: none, or the delay grew by it).
    int64_t lastDryMs = -1;
    int64_t lastSteadyDryMs = -1; // the last lone run-dry of a stream that had played (see kSettleQuietMs)
    int32_t dryStreak = 0;
    int64_t dryAtMs = -1;
    int32_t dryLackFrames = 0;
    // When the output last drew a period it said (receiver ms; -1: not yet).
    // The output's, not the stream's: a reset keeps it.
    int64_t lastDrawMs = -1;
    int32_t concealedNumbers[kConcealedKept] = {};
    int64_t concealedAtMs[kConcealedKept] = {}; // when each was concealed (receiver ms)
    int32_t concealedTailFrames[kConcealedKept] = {}; // its block's frames to the end of the period it was due in
    int32_t concealedKnown = 0; // entries in use (0..kConcealedKept)
    int32_t concealedNext = 0;  // where the next one goes
    int32_t averageBlock = kStartAverageBlock;
    bool averageStarted = false;
    int64_t aacBitrateAverage = 64000;
    int32_t lost = 0;
    DecodedBlock* prefillBlocks[kDecodedPoolSlots] = {};
    int32_t prefillCount = 0;
};

namespace {

int64_t NowMs(const Receiver* r)
{
    return r->clock.load(std::memory_order_relaxed)() - r->timeBase;
}

// The run of missing packets after which a stream counts as gone (CountLoss).
int32_t LossRunLimit(int32_t blocksPerSecond)
{
    return blocksPerSecond > 20 ? blocksPerSecond / 4 : kConsecutiveLossLimit;
}

// How long another stream must come alone to take over from the one a
// fixed-address link holds: as long as that run of missing packets lasts. A
// held stream away so long has been given up by the receiver too.
int64_t StreamQuietMs(const Receiver* r)
{
    const int32_t perSecond = std::max(r->blocksPerSecondStat.load(std::memory_order_relaxed), 1);
    return int64_t(LossRunLimit(perSecond)) * 1000 / perSecond;
}

// ---------------------------------------------------------------- resets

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

void DecoderClose(Receiver* r)
{
    r->settings->netInputFlags.fetch_and(~kNetInputChanged, std::memory_order_relaxed);
    if (r->decoder) {
        TraceLog(1, "Decoder close:%d", r->decoderCodec);
        r->decoder->close(r->decoderState);
    }
    r->decoder = nullptr;
    r->decoderState = nullptr;
    r->decoderCodec = -1;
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

void DatagramReset(Receiver* r)
{
    JitterReset(&r->jitter);
    r->rawCounter = 0;
    std::memset(r->seenSequence, 0, sizeof r->seenSequence);
    r->maxJitter.store(-1, std::memory_order_relaxed);
    r->sequenceErrors.store(0, std::memory_order_relaxed);
    r->dynamicLatency.store(0, std::memory_order_relaxed);
    r->peerJitter.store(0, std::memory_order_relaxed);
    r->peerSequenceErrors.store(0, std::memory_order_relaxed);
}

// --------------------------------------------------------- datagram side

struct ParsedRtp {
    int32_t headerBytes;
    int32_t payloadBytes;
    int32_t sequence;
    int32_t payloadType;
    int32_t flags;
    uint32_t ssrc;
};

// Validates an RTP datagram; 0 or the result code of a bad packet.
int32_t ParseRtp(Receiver* r, const uint8_t* bytes, int32_t length, ParsedRtp* out)
{
    if (length > kMaxPayloadBytes) {
        TraceLog(1, "Error, recsize=%d,n=%d", length, 0);
        return ReceiveTooLong;
    }
    std::memcpy(&out->ssrc, bytes + 8, 4);
    if ((bytes[0] >> 6) != kRtpVersion)
        return ReceiveEmptyPayload;
    if (bytes[0] & 0x20) {
        const int32_t padding = bytes[length - 1];
        if (padding > length - kRtpHeaderBytes)
            return ReceiveBadHeader;
        length -= padding;
    }
    out->payloadType = bytes[1] & 0x7F;
    out->flags = 0;
    const int32_t csrcEnd = kRtpHeaderBytes + 4 * (bytes[0] & 0x0F);
    int32_t header = csrcEnd;
    if (bytes[0] & 0x10) {
        // The extension follows the CSRC list; nothing of it is read before
        // its own length is known to lie inside the packet.
        if (csrcEnd + 4 > length)
            return ReceiveBadHeader;
        const uint8_t* extension = bytes + csrcEnd;
        const int32_t words = ReadBe16(extension + 2);
        header += 4 + 4 * words;
        if (header > length)
            return ReceiveBadHeader;
        int32_t statsAt = 0;
        if (extension[0] == 'L' && extension[1] == 'S' && words >= 1)
            statsAt = 4;
        else if (extension[0] == 'R' && extension[1] == 'X' && words >= 2)
            statsAt = 8;
        if (statsAt) {
            const int32_t errors = ReadBe16(extension + statsAt);
            const int32_t jitter = ReadBe16(extension + statsAt + 2);
            r->peerSequenceErrors.store(errors, std::memory_order_relaxed);
            r->peerJitter.store(std::min(jitter, 1000), std::memory_order_relaxed);
        }
    }
    if (out->payloadType == PayloadMpegAudio) {
        if (header + kMpegAudioHeaderBytes > length)
            return ReceiveBadHeader;
        if (ReadBe16(bytes + header + 2) != 0)
            out->flags |= kReceivedFragment;
        header += kMpegAudioHeaderBytes;
    }
    if (length < header)
        return ReceiveBadHeader;
    out->headerBytes = header;
    out->payloadBytes = length - header;
    out->sequence = ReadBe16(bytes + 2);
    return 0;
}

// A copy of a packet seen moments ago: the jitter estimator skips it.
bool SeenRecently(Receiver* r, int32_t sequence, int64_t nowMs)
{
    const int32_t index = sequence % kSeenEntries;
    const bool seen = r->seenSequence[index] == sequence + 1 && nowMs - r->seenTimeMs[index] < kDuplicateWindowMs;
    r->seenSequence[index] = sequence + 1;
    if (!seen)
        r->seenTimeMs[index] = nowMs;
    return seen;
}

void Push(Receiver* r, int32_t kind, const ParsedRtp* rtp, const uint8_t* payload, int32_t bytes, int64_t nowMs)
{
    ReceivedDatagram* entry = RingReserve(r->ring);
    if (!entry) {
        r->ringOverflows.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    entry->generation = r->datagramGeneration;
    entry->kind = kind;
    entry->arrivalMs = nowMs;
    entry->length = 0;
    if (rtp) {
        entry->sequence = rtp->sequence;
        entry->payloadType = rtp->payloadType;
        entry->ssrc = rtp->ssrc;
        entry->flags = rtp->flags;
        entry->length = bytes;
        std::memcpy(entry->payload, payload, size_t(bytes));
    }
    RingPublish(r->ring);
}

void QueueRelayText(Receiver* r, const uint8_t* bytes, int32_t length)
{
    const uint32_t write = r->relayWrite.load(std::memory_order_relaxed);
    if (write - r->relayRead.load(std::memory_order_acquire) >= kRelayQueue)
        return; // the reader is behind: the newest message is dropped
    RelayMessage& message = r->relayQueue[write % kRelayQueue];
    message.type = RelayText;
    std::snprintf(message.number, sizeof message.number, "%" PRIu32, ReadBe32(bytes + 8));
    if (length > kRtpHeaderBytes && bytes[kRtpHeaderBytes] != 0) {
        const int32_t text = std::min<int32_t>(length - kRtpHeaderBytes, sizeof message.text - 1);
        std::memcpy(message.text, bytes + kRtpHeaderBytes, size_t(text));
        message.text[text] = 0;
    } else {
        std::memcpy(message.text, message.number, sizeof message.number);
    }
    r->relayWrite.store(write + 1, std::memory_order_release);
}

// ---------------------------------------------------------- consumer side

void SetLinkState(Receiver* r, int32_t state);

void PublishFormat(Receiver* r)
{
    EngineSettings* s = r->settings;
    if (!PublishesFormat(r->protocol))
        return;
    s->netInputChannels.store(r->format.channels, std::memory_order_relaxed);
    s->netInputCodec.store(r->format.codec, std::memory_order_relaxed);
    s->netInputRate.store(r->format.rate, std::memory_order_relaxed);
    s->netInputBitrate.store(r->format.bitrate / 1000 * 1000, std::memory_order_relaxed);
}

void SetupConverter(Receiver* r)
{
    r->pendingFrames = 0;
    r->converterInRate = r->format.rate;
    if (r->format.rate != r->outputRate && SrcSetupReceive(r->converter, r->format.rate, r->outputRate) != 0)
        TraceLog(1, "no rate conversion from %d to %d", r->format.rate, r->outputRate);
}

// Opens the decoder of the detected format; returns its channel count (0: none).
int32_t DecoderOpen(Receiver* r, const uint8_t* payload, int32_t bytes)
{
    if (r->decoder)
        DecoderClose(r);
    r->aacBitrateAverage = 64000;
    TraceLog(1, "init decoder: %d", r->format.codec);
    const ReceiveDecoder* decoder = FindReceiveDecoder(r->format.codec);
    if (!decoder) {
        TraceLog(1, "no decoder for codec %d", r->format.codec);
        return 0;
    }
    const int32_t skip = std::min(std::max(bytes, 0), r->format.headerBytes);
    void* state = decoder->open(&r->format, payload + skip, std::max(bytes - skip, 0));
    if (!state)
        return 0;
    if (r->format.channels < 1 || r->format.channels > 2) {
        decoder->close(state);
        return 0;
    }
    r->decoder = decoder;
    r->decoderState = state;
    r->decoderCodec = r->format.codec;
    if (r->format.codec == CodecG711A || r->format.codec == CodecG711U || r->format.codec == CodecG722)
        r->settings->netInputBitrate.store(64000, std::memory_order_relaxed);
    PublishFormat(r);
    r->settings->netInputFlags.fetch_or(kNetInputChanged, std::memory_order_relaxed);
    return r->format.channels;
}

// Learns the stream format from a payload; false when it cannot tell.
bool Detect(Receiver* r, int32_t payloadType, const uint8_t* payload, int32_t bytes, ReceiveStreamFormat* detected)
{
    FormatContext context;
    context.protocol = r->protocol;
    SipReceiveFormat negotiated;
    if (IsSipProtocol(r->protocol) && r->sip.query && r->sip.query(r->sip.context, &negotiated))
        context.sip = &negotiated;
    const EngineSettings* s = r->settings;
    context.sendCodec = s->codec;
    context.sendBitrate = s->bitrate;
    context.sendChannels = s->channels;
    context.sendRate = s->sampleRate.load(std::memory_order_relaxed);
    bool takeType = false;
    if (!DetectFormat(&context, payloadType, payload, bytes, detected, &takeType))
        return false;
    if (takeType && r->sip.takeReceiveType)
        r->sip.takeReceiveType(r->sip.context, payloadType);
    return true;
}

// Opens the decoder of a detected format; the stream is then this packet's
// payload type.
void OpenDetected(Receiver* r, const ReceiveStreamFormat& detected, int32_t payloadType, const uint8_t* payload,
                  int32_t bytes)
{
    r->format = detected;
    if (DecoderOpen(r, payload, bytes) == 0)
        return;
    r->formatCheck = false;
    r->streamPayloadType = payloadType;
    SetupConverter(r);
    if (PublishesFormat(r->protocol))
        r->settings->netInputChannels.store(r->format.channels, std::memory_order_relaxed);
}

// Tries to learn the stream format from a payload and open its decoder.
void DetectAndOpen(Receiver* r, int32_t payloadType, const uint8_t* payload, int32_t bytes)
{
    ReceiveStreamFormat detected;
    if (Detect(r, payloadType, payload, bytes, &detected))
        OpenDetected(r, detected, payloadType, payload, bytes);
    // else tried again with the next packet
}

void ConvertChannels(int32_t* out, int32_t outChannels, const int32_t* in, int32_t inChannels, int32_t frames)
{
    if (outChannels == inChannels) {
        if (out != in)
            std::memmove(out, in, sizeof(int32_t) * size_t(frames * inChannels));
    } else if (inChannels == 1) {
        for (int32_t i = frames - 1; i >= 0; --i)
            out[2 * i] = out[2 * i + 1] = in[i];
    } else {
        for (int32_t i = 0; i < frames; ++i)
            out[i] = in[2 * i] / 2 + in[2 * i + 1] / 2;
    }
}

int32_t SlotFrames(const Receiver* r)
{
    return kDecodedBlockSamples / std::max(r->format.channels, r->outputChannels);
}

// Frames a decoder may still add to the pending input: what the pending
// buffer holds even if the stream turns to two channels, and what, after rate
// conversion and channel duplication, still fits one decoded block.
int32_t PendingRoom(const Receiver* r)
{
    const int32_t channels = std::max(r->format.channels, 1);
    const int32_t byBuffer = (kPendingSamples - r->pendingFrames * channels) / 2;
    int32_t fit = SlotFrames(r);
    if (r->converterInRate != r->outputRate && r->converter->index > 0)
        fit = int32_t(int64_t(fit) * r->converterInRate / r->outputRate) + SrcReserveFrames(r->converter);
    return std::min(byBuffer, fit - r->pendingFrames);
}

void UpdateAacBitrate(Receiver* r)
{
    const int64_t half = std::max(r->blocksPerSecond / 2, 1);
    r->aacBitrateAverage += (r->format.bitrate - r->aacBitrateAverage + r->blocksPerSecond / 4) / half;
    const int64_t step = r->aacBitrateAverage <= 64000 ? 2000 : 8000;
    const int64_t rounded = (r->aacBitrateAverage + step / 2) / step * step;
    r->settings->netInputBitrate.store(int32_t(rounded), std::memory_order_relaxed);
}

struct UnitContext {
    Receiver* receiver;
};

bool DecodeUnit(void* opaque, const uint8_t* unit, int32_t bytes)
{
    Receiver* r = static_cast<UnitContext*>(opaque)->receiver;
    const int32_t room = PendingRoom(r);
    if (room <= 0) {
        r->decodeErrors.fetch_add(1, std::memory_order_relaxed);
        TraceLog(1, "decoded output does not fit its block");
        return false;
    }
    const ReceiveStreamFormat before = r->format;
    int32_t* at = r->pending + r->pendingFrames * before.channels;
    const int32_t frames = r->decoder->decode(r->decoderState, unit, bytes, at, room, &r->format);
    if (frames == ReceiveDecodeNoRoom) {
        r->decodeErrors.fetch_add(1, std::memory_order_relaxed);
        TraceLog(1, "decoded output does not fit its block");
        return false;
    }
    if (frames < 0) {
        r->decodeErrors.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    if (r->format.channels < 1 || r->format.channels > 2) {
        r->format = before; // a decoder must not report more than two channels
        r->decodeErrors.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    if (r->format.channels != before.channels || r->format.rate != before.rate) {
        // The new frames already have the new layout: older pending input is dropped.
        if (r->pendingFrames > 0)
            std::memmove(r->pending, at, sizeof(int32_t) * size_t(frames * r->format.channels));
        SetupConverter(r);
    }
    if (r->format.codec != before.codec || r->format.channels != before.channels ||
        r->format.rate != before.rate)
        PublishFormat(r);
    if (IsAac(r->format.codec))
        UpdateAacBitrate(r);
    r->pendingFrames += frames;
    r->unitFrames += frames;
    return true;
}

// Converts the pending input into the block at the output rate and channel
// count; the unconverted rest stays pending. Returns the block's frames.
int32_t DrainPending(Receiver* r, int32_t* block)
{
    const int32_t channels = r->format.channels;
    const int32_t slotFrames = SlotFrames(r);
    int32_t consumed;
    int32_t produced;
    if (r->converterInRate == r->outputRate) {
        produced = std::min(r->pendingFrames, slotFrames);
        consumed = produced;
        ConvertChannels(block, r->outputChannels, r->pending, channels, produced);
    } else if (r->converter->index == 0) {
        r->pendingFrames = 0; // no converter for this rate pair: nothing playable
        return 0;
    } else {
        int32_t* out = channels == r->outputChannels ? block : r->converted;
        consumed = channels == 2 ? SrcDrainStereo(r->pending, out, r->pendingFrames, slotFrames, &produced, r->converter)
                                 : SrcDrainMono(r->pending, out, r->pendingFrames, slotFrames, &produced, r->converter);
        if (out != block)
            ConvertChannels(block, r->outputChannels, out, channels, produced);
    }
    r->pendingFrames -= consumed;
    if (r->pendingFrames > 0)
        std::memmove(r->pending, r->pending + consumed * channels, sizeof(int32_t) * size_t(r->pendingFrames * channels));
    return produced;
}

int32_t DecodePayload(Receiver* r, int32_t* block, const uint8_t* payload, int32_t bytes, int32_t flags)
{
    if (bytes < 0) {
        SetLinkState(r, LinkConcealed);
        std::memcpy(block, r->lastBlock, sizeof(int32_t) * size_t(r->lastFrames * r->outputChannels));
        return r->lastFrames;
    }
    if (bytes == 0 || !r->decoder)
        return 0;
    TraceLog(3, "Decoding %d bytes, with decoder:%d", bytes, r->decoderCodec);
    if (flags & kReceivedFragment) {
        r->decodeErrors.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    const int32_t skip = r->format.headerBytes;
    if (bytes > skip) {
        UnitContext context{r};
        if (!SplitUnits(&r->format, payload + skip, bytes - skip, DecodeUnit, &context))
            r->decodeErrors.fetch_add(1, std::memory_order_relaxed);
    }
    const int32_t frames = DrainPending(r, block);
    if (frames > 0) {
        std::memcpy(r->lastBlock, block, sizeof(int32_t) * size_t(frames * r->outputChannels));
        r->lastFrames = frames;
    }
    TraceLog(3, "decoded %d samples", frames);
    return frames;
}

int32_t LevelTargetFrames(const Receiver* r);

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

// Where neither the packet nor the output's block is a whole number of the
// other, the packets' first frames move through the periods' places, the
// common measure apart; 0 where one divides the other (each packet keeps to
// the same places) or the output has not said what it draws.
int32_t MovingPhaseStep(const Receiver* r)
{
    const int32_t step = PhaseStep(r);
    return r->outputDraw > 0 && step < std::min(r->outputDraw, std::max(r->averageBlock, 1)) ? step : 0;
}

// The step a late packet's lack is counted in: the packets' places in the
// periods where they move through them, else a whole packet.
int64_t LackStep(const Receiver* r)
{
    const int32_t moving = MovingPhaseStep(r);
    return moving > 0 ? moving : std::max(r->averageBlock, 1);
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
bool NoteMissing(Receiver* r, bool provisional = false)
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

// Takes the next packet in sequence and decodes it (or conceals its loss) into block.
int32_t DecodeNext(Receiver* r, int32_t* block)
{
    int32_t taggedType = 0;
    const int32_t bytes = PopPacket(r->store, r->packet, &taggedType);
    if (r->provisionalLoss && (bytes > 0 || bytes == PopMissing)) {
        // A later packet is here: the one concealed before was lost.
        r->provisionalLoss = false;
        r->lostPackets.store(++r->lost, std::memory_order_relaxed);
    }
    if (bytes == PopMissing && NoteMissing(r))
        return 0;
    if (bytes < 0) // missing, or a placeholder the receiver inserted itself: the last block again
        return DecodePayload(r, block, r->packet, -1, 0);
    if (bytes == 0)
        return 0;
    const int32_t payloadType = taggedType & kPayloadTypeMask;
    const int32_t flags = taggedType >> kPayloadFlagShift;
    if (!r->formatCheck && IsRtpProtocol(r->protocol) && payloadType != r->streamPayloadType) {
        // Another payload type in the same stream: a new format when it can
        // be told from this packet; otherwise the packet is not audio of
        // this stream (an event or comfort noise) and is not decoded.
        ReceiveStreamFormat detected;
        if (!Detect(r, payloadType, r->packet, bytes, &detected)) {
            CountLoss(r);
            return 0;
        }
        TraceLog(1, "payload type %d after %d: new format", payloadType, r->streamPayloadType);
        r->formatCheck = true;
        OpenDetected(r, detected, payloadType, r->packet, bytes);
        if (r->formatCheck) {
            CountLoss(r);
            return 0;
        }
    }
    if (r->formatCheck) {
        DetectAndOpen(r, payloadType, r->packet, bytes);
        if (r->formatCheck) {
            CountLoss(r);
            return 0;
        }
    }
    r->unitFrames = 0;
    const int32_t frames = DecodePayload(r, block, r->packet, bytes, flags);
    if (r->unitFrames == 0) {
        // Nothing came out of the payload (a decoder error, a fragment, a
        // payload that does not fit the detected format): a loss for the
        // restart rule, so a stream that changed is detected again.
        if (CountLoss(r))
            return 0;
    } else {
        r->consecutiveLosses = 0;
    }
    if (frames > 0)
        UpdateTargets(r, frames);
    return frames;
}

} // namespace

namespace {

void SetLinkState(Receiver* r, int32_t state)
{
    std::atomic<int32_t>& linkState = r->settings->linkState;
    int32_t current = linkState.load(std::memory_order_relaxed);
    // No return audio holds until audio arrives again (the prefill's
    // resynchronisation, a concealment) or the receiver is reset: the quiet
    // and waiting steps of every empty output block would otherwise clear it
    // within one period, before the host's poll could see it.
    if ((state == LinkWaiting || state == LinkQuiet) && (current & kReceiveLinkStateMask) == LinkNoReturn)
        return;
    const int64_t now = NowMs(r);
    if (state == LinkQuiet && r->stateTimerOn.load(std::memory_order_relaxed)) {
        const int64_t diff = now - r->stateTimeMs.load(std::memory_order_relaxed);
        if (diff < kStateHoldMs) {
            TraceLog(3, "diff=%d", int32_t(diff));
            return;
        }
    }
    const int32_t bits = state & kReceiveLinkStateMask;
    while (!linkState.compare_exchange_weak(current, (current & ~kReceiveLinkStateMask) | bits,
                                            std::memory_order_relaxed)) {
    }
    if (state == LinkConcealed || state == LinkResynced) {
        r->stateTimeMs.store(now, std::memory_order_relaxed);
        r->stateTimerOn.store(1, std::memory_order_relaxed);
    } else {
        r->stateTimerOn.store(0, std::memory_order_relaxed);
    }
}

void SignalAudioReady(Receiver* r)
{
    if (r->settings->audioReadyCallback)
        r->settings->audioReadyCallback();
    else
        r->startFlag.store(1, std::memory_order_release);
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

// Each pass of a decode loop takes at least one packet or yields one block;
// the bound only guards against a decoder that yields nothing for a packet that stays.
constexpr int32_t kMaxDecodePasses = kStoreSlots + kDecodedPoolSlots;
// A packet that has not arrived when it is due is waited for while more than
// this many decoded blocks remain to play; then it is concealed. One block
// stays in hand because with the hand-over thread the output takes blocks
// one pump late.
constexpr int32_t kConcealFloor = 1;

// The frames of the output's period from the next block's first frame to
// the period's end (0 when the output did not say what its period draws or
// the period is covered already).
int32_t PeriodTail(const OutputPeriod* period)
{
    return period && period->owedFrames > 0 ? period->owedFrames : 0;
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

// The oldest stored packets go, up to count, as if they had played.
void DiscardOldestPackets(Receiver* r, int32_t count)
{
    while (count > 0 && StoreDiscardOldest(r->store))
        --count;
}

// The start of a stream: the first packets are decoded as they arrive (they
// tell the packet duration, so the targets), and playing starts once the
// store and the decoded blocks hold the whole target. Until then the output
// plays silence; nothing is repeated and no packet is dropped, so the stream
// plays from its first packet at the delay it keeps.
void Prefill(Receiver* r)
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
    if (!r->prefill)
        return;
    if (r->averageStarted)
        ComputeTargets(r);
    if (r->resumeAtTarget && r->dryLackFrames > 0) {
        // Run dry again and again (see kDryStreak): the stream starts later by what it lacked.
        TraceLog(2, "ran dry again: delay grows by %d frames", r->dryLackFrames);
        r->coverFrames += r->dryLackFrames;
        r->lateGrowthMs = NowMs(r);
        r->dryLackFrames = 0;
    }
    const int32_t stored = StoreCount(r->store);
    const int32_t level = LevelFrames(r);
    const int32_t target = LevelTargetFrames(r);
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
    const bool leadIn = r->outputDraw > 0;
    const int64_t step = MovingPhaseStep(r);
    const int64_t waitedFrames =
        step > 0 && r->lastArrivalMs >= 0
            ? std::max<int64_t>(NowMs(r) - r->lastArrivalMs - 1, 0) * r->outputRate / 1000 / step * step
            : 0;
    const int32_t leadInFrames =
        leadIn ? int32_t(std::max<int64_t>(int64_t(target) - level - waitedFrames, 0)) : 0;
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
        // The output ran dry and played silence while the packets of this
        // burst were on their way: they are late already. Playing all of them
        // would leave the delay longer by the gap for the rest of the link, so
        // the oldest are dropped and the stream resumes at its target.
        int32_t surplus = droppable;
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
        Prefill(r); // decodes the decoded target again from what is left, and starts (and settles)
        return;
    }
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

void RefillAfterWarning(Receiver* r, OutputPeriod* period)
{
    DecodeAhead(r, PumpAhead, period); // the output's own pump conceals what is still missing when it needs the block
    TraceLog(2, "WomDoneMsg,SendAudioAlarm");
    SignalAudioReady(r);
    r->warnResync = false;
}

// Runs after newly stored packets while a prefill or a warned refill is due.
void WomDoneMsg(Receiver* r, OutputPeriod* period)
{
    TraceLog(3, "WomDoneMsg");
    if (r->prefill)
        Prefill(r);
    else if (r->warnResync && StoreCount(r->store) > 0)
        RefillAfterWarning(r, period);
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
// in whole blocks where packets keep to the same places in the periods. Where
// they move through the periods' places it is counted in those places' steps
// and played as repeated audio of that length, and the period from where the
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

// What the first packet after the output ran dry lacked: the time from then
// to its arrival, counted as a late packet's lack is (in steps of the
// packets' places in the periods, at least one), and at most a packet.
int32_t DryLackFrames(const Receiver* r, int64_t arrivalMs)
{
    const int64_t step = LackStep(r);
    const int64_t lack = std::max<int64_t>(arrivalMs - r->dryAtMs, 0) * r->outputRate / 1000;
    return int32_t(std::min<int64_t>(std::max((lack + step - 1) / step * step, step), std::max(r->averageBlock, 1)));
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
// per second at most, so nothing jumps.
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
    const int32_t average = std::max(r->averageBlock, 1);
    const int32_t shed = r->coverFrames > 0 && r->coverFrames < average ? r->coverFrames : average;
    const bool above = !r->lateInWindow && r->levelLow >= 0 && r->levelLow - shed >= LevelFloorFrames(r);
    r->judgementsAbove = above ? r->judgementsAbove + 1 : 0;
    // A lost packet lowers the level by itself until its turn: missing packets
    // with the peak at the floor or above are lost, not late.
    if ((r->lateInWindow && r->lateFramesAdded == 0) ||
        (r->missedInWindow && r->levelPeak >= 0 && r->levelPeak < LevelFloorFrames(r))) {
        if (StoreAddPlaceholder(r->store, kSkipPlaceholder)) {
            r->coverFrames += average;
            TraceLog(2, "add dummy buff,bufinuse=%d", r->levelPeak);
            SetLinkState(r, LinkResynced);
        }
    } else if (above && r->judgementsAbove >= r->lateHold && shed < average) {
        TraceLog(2, "Skp %d frames,bufinuse=%d", shed, r->levelLow);
        r->coverFrames = 0;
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

// Carries out a reset request whose generation this side has not seen yet.
void FollowGeneration(Receiver* r, uint32_t generation)
{
    if (generation != r->consumerGeneration) {
        r->consumerGeneration = generation;
        ConsumerReset(r, -1);
    }
}

} // namespace

// ------------------------------------------------------------- interface

Receiver* ReceiverCreate(EngineSettings* settings, DecodedPool* pool)
{
    Receiver* r = new Receiver();
    r->settings = settings;
    r->pool = pool;
    r->protocol = settings->protocol;
    r->ring = new DatagramRing; // slots are written before they are read
    r->store = new PacketStore; // ConsumerReset empties it
    r->converter = SrcCreate();
    r->pending = new int32_t[kPendingSamples]();
    r->converted = new int32_t[kConvertedSamples]();
    r->lastBlock = new int32_t[kDecodedBlockSamples]();
    r->timeBase = EngineClockMs();
    DatagramReset(r);
    ConsumerReset(r, -1);
    settings->linkState.store(0, std::memory_order_relaxed);
    SetLinkState(r, LinkWaiting);
    return r;
}

void ReceiverDestroy(Receiver* r)
{
    if (!r)
        return;
    DecoderClose(r);
    SrcDestroy(r->converter);
    delete[] r->pending;
    delete[] r->converted;
    delete[] r->lastBlock;
    delete r->store;
    delete r->ring;
    delete r;
}

void ReceiverSetSip(Receiver* r, const ReceiverSipHooks* hooks)
{
    r->sip = hooks ? *hooks : ReceiverSipHooks();
}

void ReceiverSetClock(Receiver* r, int64_t (*nowMs)())
{
    r->clock.store(nowMs ? nowMs : EngineClockMs, std::memory_order_relaxed);
    r->timeBase = 0;
}

void ResetReceiver(Receiver* r)
{
    if (!r)
        return;
    r->resetRequests.fetch_add(1, std::memory_order_acq_rel);
    // Published values restart at once; each thread resets its own state at its next call.
    r->maxJitter.store(-1, std::memory_order_relaxed);
    r->sequenceErrors.store(0, std::memory_order_relaxed);
    r->dynamicLatency.store(0, std::memory_order_relaxed);
    r->lostPackets.store(0, std::memory_order_relaxed);
    r->buffered.store(0, std::memory_order_relaxed);
    r->startFlag.store(0, std::memory_order_relaxed);
    r->settings->linkState.fetch_and(~kReceiveLinkStateMask, std::memory_order_relaxed);
    SetLinkState(r, LinkWaiting);
}

int32_t ReceiveDatagram(Receiver* r, const uint8_t* bytes, int32_t length, const DatagramSource* source)
{
    if (!r || !bytes || length < kRtpHeaderBytes)
        return ReceiveTooShort;
    const uint32_t generation = r->resetRequests.load(std::memory_order_acquire);
    if (generation != r->datagramGeneration) {
        r->datagramGeneration = generation;
        DatagramReset(r);
    }
    EngineSettings* s = r->settings;
    if (r->ssrcFilter.load(std::memory_order_relaxed)) {
        uint32_t ssrc;
        std::memcpy(&ssrc, bytes + 8, 4);
        if (ssrc != s->remoteSsrc.load(std::memory_order_relaxed))
            return ReceiveOtherSsrc;
    }
    const int64_t now = NowMs(r);
    StreamIdentity stream;
    if (source && !r->streamHoldBySsrc.load(std::memory_order_relaxed))
        stream.source = *source;
    if (IsRtpProtocol(r->protocol))
        std::memcpy(&stream.ssrc, bytes + 8, 4);
    // A stream's run is timed by when its datagrams came: a datagram thread
    // held up with both streams queued would else see a silence of the held one.
    const int64_t arrived = source && source->arrivedMs >= 0 ? source->arrivedMs - r->timeBase : now;
    if (!StreamLockAdmits(&r->streamLock, stream, arrived, StreamQuietMs(r)))
        return ReceiveOtherSsrc;
    if (r->protocol == ProtocolRelay) {
        if (bytes[1] == kRelayTextType) {
            QueueRelayText(r, bytes, length);
            return ReceiveStored;
        }
        if (bytes[1] == kRelayIgnoredType)
            return ReceiveRelayIgnored;
        r->audioArrived.store(1, std::memory_order_release);
    }
    ParsedRtp rtp;
    if (IsRtpProtocol(r->protocol)) {
        const int32_t result = ParseRtp(r, bytes, length, &rtp);
        if (result != 0) {
            Push(r, ReceivedClearStore, nullptr, nullptr, 0, now);
            TraceLog(1, "CheckNewRTP error:%d", result);
            return result;
        }
        s->remoteSsrc.store(rtp.ssrc, std::memory_order_relaxed);
        TraceLog(3, "RcvUDP,RTPpl=%d,size=%d,seq=%d,payloadsize=%d", rtp.payloadType, length, rtp.sequence,
                 rtp.payloadBytes);
    } else {
        if (length > kMaxPayloadBytes) {
            TraceLog(1, "Error, recsize=%d,n=%d", length, 0);
            return ReceiveTooLong;
        }
        rtp.headerBytes = 0;
        rtp.payloadBytes = length;
        rtp.sequence = r->rawCounter;
        rtp.payloadType = 0;
        rtp.ssrc = 0;
        rtp.flags = kReceivedRaw;
        r->rawCounter = (r->rawCounter + 1) % 65535;
    }
    // An empty payload (a stop packet) still takes its place in the sequence.
    Push(r, ReceivedPacket, &rtp, bytes + rtp.headerBytes, rtp.payloadBytes, now);
    if (rtp.payloadBytes == 0)
        return ReceiveEmptyPayload;
    if (!SeenRecently(r, rtp.sequence, now)) {
        const bool changed = JitterUpdate(&r->jitter, rtp.sequence, now, r->baseJitterMs.load(std::memory_order_relaxed),
                                          r->jitterRangeMs.load(std::memory_order_relaxed));
        r->maxJitter.store(r->jitter.maxJitter, std::memory_order_relaxed);
        r->sequenceErrors.store(r->jitter.sequenceErrors, std::memory_order_relaxed);
        if (changed)
            r->dynamicLatency.store(r->jitter.dynamicLatency, std::memory_order_relaxed);
    }
    StreamLockStored(&r->streamLock, stream);
    return ReceiveStored;
}

void ReceiverSetParam(Receiver* r, int32_t code, int32_t value)
{
    if (!r)
        return;
    if (code == ParamSsrcFilter) {
        r->ssrcFilter.store(value != 0, std::memory_order_relaxed);
    } else if (code == ParamStreamLock) {
        r->streamHoldBySsrc.store(value == StreamHoldSsrc, std::memory_order_relaxed);
        StreamLockSwitch(&r->streamLock, value == StreamHoldSender || value == StreamHoldSsrc);
    } else if (code == ParamJitterWord) {
        const int32_t base = value & 0xFFFF;
        const int32_t old = r->baseJitterMs.exchange(base, std::memory_order_relaxed);
        r->jitterRangeMs.store((value >> 16) & 0xFFFF, std::memory_order_relaxed);
        if (base > old)
            r->addedJitterMs.fetch_add(base - old, std::memory_order_release);
        r->jitterWordChanged.store(1, std::memory_order_release);
    }
}

namespace {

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
        WomDoneMsg(r, period);
    SkipPending(r);
}

// True when the output draws again after a stall (see kOutputStallMs); notes
// the draw. Only an output that says what it draws is timed: blocks taken for
// another thread come when that thread wants them.
bool OutputStalled(Receiver* r, int32_t drawFrames)
{
    if (drawFrames <= 0)
        return false;
    const int64_t now = NowMs(r);
    const int64_t last = r->lastDrawMs;
    r->lastDrawMs = now;
    const int64_t drawMs = int64_t(drawFrames) * 1000 / std::max(r->outputRate, 1);
    return last >= 0 && now - last > std::max(kOutputStallMs, 2 * drawMs);
}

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
    }
    return TakeQueuedBlocks(r->pool, out);
}

bool ReceiverStartFlag(const Receiver* r)
{
    return r && r->startFlag.load(std::memory_order_acquire) != 0;
}

void ReceiverClearStartFlag(Receiver* r)
{
    if (r)
        r->startFlag.store(0, std::memory_order_relaxed);
}

void ReceiverSetLinkState(Receiver* r, int32_t state)
{
    if (r)
        SetLinkState(r, state);
}

void ReceiverGetLinkStats(const Receiver* r, LinkStats* stats)
{
    const int32_t target = r->latencyTargetMs.load(std::memory_order_relaxed);
    const int32_t maxJitter = r->maxJitter.load(std::memory_order_relaxed);
    int32_t* v = stats->values;
    v[StatJitterPercent] = target ? maxJitter * 100 / target : 0;
    v[StatSequenceErrors] = r->sequenceErrors.load(std::memory_order_relaxed);
    v[StatLatencyTargetMs] = target;
    v[StatDuplicates] = r->duplicates.load(std::memory_order_relaxed);
    v[StatBlocksPerSecond] = r->blocksPerSecondStat.load(std::memory_order_relaxed);
    v[StatBuffered] = r->buffered.load(std::memory_order_relaxed);
    v[StatLostPackets] = r->lostPackets.load(std::memory_order_relaxed);
    v[StatCurrentLatencyMs] = r->baseJitterMs.load(std::memory_order_relaxed) +
                              (r->dynamicLatency.load(std::memory_order_relaxed) >> kDynamicLatencyShift);
}

void ReceiverPeerStats(const Receiver* r, int32_t* jitterPerMille, int32_t* sequenceErrors)
{
    *jitterPerMille = r->peerJitter.load(std::memory_order_relaxed);
    *sequenceErrors = r->peerSequenceErrors.load(std::memory_order_relaxed);
}

int32_t ReceiverDecodeErrors(const Receiver* r)
{
    return r->decodeErrors.load(std::memory_order_relaxed);
}

int32_t ReceiverRingOverflows(const Receiver* r)
{
    return r->ringOverflows.load(std::memory_order_relaxed);
}

int32_t ReceiverOutputRate(const Receiver* r)
{
    return r->settings->outputRate >= kSrcMinRate && r->settings->outputRate <= kSrcMaxRate ? r->settings->outputRate
                                                                                             : 48000;
}

int32_t ReceiverTakeRelayMessage(Receiver* r, RelayMessage* out)
{
    if (!r)
        return RelayNone;
    const uint32_t read = r->relayRead.load(std::memory_order_relaxed);
    if (read != r->relayWrite.load(std::memory_order_acquire)) {
        if (out)
            *out = r->relayQueue[read % kRelayQueue];
        r->relayRead.store(read + 1, std::memory_order_release);
        return RelayText;
    }
    if (r->audioArrived.exchange(0, std::memory_order_acquire))
        return RelayAudio;
    return RelayNone;
}

int32_t MeasureVideoRtp(Receiver* r, const uint8_t* bytes, int32_t length)
{
    if (!r || !bytes || length < kRtpHeaderBytes)
        return 0;
    r->videoTimestamp = ReadBe32(bytes + 4);
    r->videoBytes += length;
    const int64_t now = MonotonicMs();
    if (r->videoRenewMs == 0)
        r->videoRenewMs = now;
    if (now - r->videoRenewMs > 1000) {
        r->settings->videoKbps.store(int32_t(r->videoBytes / 125), std::memory_order_relaxed);
        r->videoBytes = 0;
        r->videoRenewMs = now;
    }
    return length;
}
