// The receiver's face: its lifecycle, the datagram thread's side (each
// datagram checked, filtered and handed to the consumer through the ring),
// and what any thread may ask or set. The consumer's side lives in the files
// receiver_internal.h lists.
#include "engine/rtp/receiver_internal.h"

#include "engine/base/byteorder.h"
#include "engine/base/clock.h"
#include "engine/base/engineparam.h"
#include "engine/base/enginesettings.h"
#include "engine/base/protocolcode.h"
#include "engine/base/trace.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kRtpVersion = 2;
constexpr uint8_t kRelayTextType = 97;   // relay: a text message, not audio
constexpr uint8_t kRelayIgnoredType = 22;
// RTCP packet types 200 to 204 (SR, RR, SDES, BYE, APP) read as RTP payload
// types 72 to 76 with the marker bit: a peer that multiplexes RTCP with its
// media sends them to the media port (RFC 5761). They carry no audio.
constexpr uint8_t kRtcpFirstType = 200;
constexpr uint8_t kRtcpLastType = 204;
constexpr int32_t kConsecutiveLossLimit = 5;
constexpr int64_t kStateHoldMs = 500;
// Packets of the same sequence number within this time are copies of one
// packet for the jitter estimator (the store decides what is kept).
constexpr int64_t kDuplicateWindowMs = 2000;
// The longest a datagram is taken to have waited in its socket for a
// datagram thread held up on a loaded machine; a kernel stamp older than
// that comes from a wall clock that stepped since.
constexpr int64_t kLongestSocketWaitMs = 1000;

// How long another stream must come alone to take over from the one a
// fixed-address link holds: as long as that run of missing packets lasts. A
// held stream away so long has been given up by the receiver too.
int64_t StreamQuietMs(const Receiver* r)
{
    const int32_t perSecond = std::max(r->blocksPerSecondStat.load(std::memory_order_relaxed), 1);
    return int64_t(LossRunLimit(perSecond)) * 1000 / perSecond;
}

// ---------------------------------------------------------------- resets

void DatagramReset(Receiver* r)
{
    JitterReset(&r->jitter);
    r->rawCounter = 0;
    SequenceForget(&r->sequenceCheck);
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
    // The peer's view of our stream from its "LS"/"RX" extension (peerStats
    // false: none); kept once the packet is taken.
    bool peerStats;
    int32_t peerErrors;
    int32_t peerJitter;
};

// Validates an RTP datagram; 0 or the result code of a bad packet.
int32_t ParseRtp(const uint8_t* bytes, int32_t length, ParsedRtp* out)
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
    out->peerStats = false;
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
            out->peerStats = true;
            out->peerErrors = ReadBe16(extension + statsAt);
            out->peerJitter = std::min<int32_t>(ReadBe16(extension + statsAt + 2), 1000);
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

} // namespace

int64_t EngineClockMs()
{
    return MonotonicMs();
}

int64_t NowMs(const Receiver* r)
{
    return r->clock.load(std::memory_order_relaxed)() - r->timeBase;
}

// The run of missing packets after which a stream counts as gone (CountLoss).
int32_t LossRunLimit(int32_t blocksPerSecond)
{
    return blocksPerSecond > 20 ? blocksPerSecond / 4 : kConsecutiveLossLimit;
}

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
    if (IsRtpProtocol(r->protocol) && bytes[1] >= kRtcpFirstType && bytes[1] <= kRtcpLastType)
        return ReceiveBadHeader;
    const int64_t now = NowMs(r);
    const int32_t hold = StreamLockFollow(&r->streamLock);
    StreamIdentity stream;
    if (source && hold != StreamHoldSsrc)
        stream.source = *source;
    // A cloned stream is its SSRC from any source, but its source's standing
    // still tells the studio's SSRC from a stranger's.
    if (source)
        stream.standing = StandingOf(*source);
    if (IsRtpProtocol(r->protocol))
        std::memcpy(&stream.ssrc, bytes + 8, 4);
    // A stream's run and the network's jitter are timed by when its datagrams
    // came: a datagram thread held up with both streams queued would else see
    // a silence of the held one, and one that reads what came in a while at
    // once would measure its own scheduling as the network's jitter and grow
    // the delay for it. A stamp after now, or one further back than a
    // datagram waits in its socket, is no arrival: the wall clock the kernel
    // stamps by stepped between the datagram's arrival and its read, and
    // taken as it is the step would read as jitter and send the delay up to
    // its cap. The consumer gets a packet only once it is read, so what it
    // times (a late packet's lateness) runs from then.
    const int64_t stamped = source && source->arrivedMs >= 0 ? source->arrivedMs - r->timeBase : now;
    const int64_t arrived = stamped <= now && now - stamped <= kLongestSocketWaitMs ? stamped : now;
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
        // A malformed datagram is dropped as it stands: what is stored is the
        // stream's, and anyone can send a datagram that fails the checks.
        const int32_t result = ParseRtp(bytes, length, &rtp);
        if (result != 0) {
            TraceLog(1, "CheckNewRTP error:%d", result);
            return result;
        }
        const SequenceVerdict verdict =
            SequenceAdmits(&r->sequenceCheck, stream, rtp.sequence, arrived, StreamQuietMs(r));
        // Refused as a bad packet, not as another sender: a listening link
        // answers another sender, and this one may be its own peer.
        if (verdict == SequenceRefused) {
            TraceLog(2, "sequence %d refused: not the stream's", rtp.sequence);
            return ReceiveBadHeader;
        }
        // The stream's numbers started again: what is stored belongs to the
        // numbers before.
        if (verdict == SequenceNewPoint)
            Push(r, ReceivedClearStore, nullptr, nullptr, 0, now);
        if (rtp.peerStats) {
            r->peerSequenceErrors.store(rtp.peerErrors, std::memory_order_relaxed);
            r->peerJitter.store(rtp.peerJitter, std::memory_order_relaxed);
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
        const bool changed = JitterUpdate(&r->jitter, rtp.sequence, arrived, r->baseJitterMs.load(std::memory_order_relaxed),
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
        StreamLockSwitch(&r->streamLock, value);
    } else if (code == ParamJitterWord) {
        const int32_t base = value & 0xFFFF;
        const int32_t old = r->baseJitterMs.exchange(base, std::memory_order_relaxed);
        r->jitterRangeMs.store((value >> 16) & 0xFFFF, std::memory_order_relaxed);
        if (base > old)
            r->addedJitterMs.fetch_add(base - old, std::memory_order_release);
        r->jitterWordChanged.store(1, std::memory_order_release);
    }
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
