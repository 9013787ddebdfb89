// A packet's payload on its way to the output: the stream's format detected
// (and published where the link reports it), its decoder opened and closed,
// each coded unit decoded into the pending input, and the pending input
// converted into a block at the output's rate and channel count.
//
// Thread: the consumer (see receiver.h).
#include "engine/rtp/receiver_internal.h"

#include "engine/base/codectable.h"
#include "engine/base/protocolcode.h"
#include "engine/base/trace.h"

#include <algorithm>
#include <cstring>

namespace {

// Links on which the receiver itself reports the detected format (SIP reports
// it from the negotiation, raw UDP has nothing to detect).
bool PublishesFormat(int32_t protocol)
{
    return IsPlainRtpProtocol(protocol);
}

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
    r->split = PayloadSplitterOf(r->format.codec);
    if (CodecHasFlag(r->format.codec, CodecFlagTelephony))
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
    if (CodecFamilyOf(r->format.codec) == CodecFamilyAac)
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

} // namespace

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
    r->split = nullptr;
}

int32_t SlotFrames(const Receiver* r)
{
    return kDecodedBlockSamples / std::max(r->format.channels, r->outputChannels);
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
        if (!SplitUnitsWith(r->split, &r->format, payload + skip, bytes - skip, DecodeUnit, &context))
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

namespace {

// A packet's length at the output rate, which the targets and the level count
// packets in. Through the rate converter a block is not that length: the
// first holds back the frames of the converter's kernel (48 of 960 from
// 16 kHz) and the others vary by a frame with the converter's phase; taken
// as the length, the first made every stored packet count short by the
// kernel, so a stream started with as much silence too many.
int32_t PacketFrames(const Receiver* r, int32_t blockFrames)
{
    const int64_t rate = r->format.rate;
    if (rate <= 0 || rate == r->outputRate || r->unitFrames <= 0)
        return blockFrames;
    return int32_t((int64_t(r->unitFrames) * r->outputRate + rate / 2) / rate);
}

} // namespace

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
        UpdateTargets(r, PacketFrames(r, frames));
    return frames;
}
