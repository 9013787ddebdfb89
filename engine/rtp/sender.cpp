#include "engine/rtp/sender.h"

#include "engine/base/byteorder.h"
#include "engine/base/codectable.h"
#include "engine/base/crc32.h"
#include "engine/base/engineparam.h"
#include "engine/base/enginesettings.h"
#include "engine/base/protocolcode.h"
#include "engine/base/sentformat.h"
#include "engine/base/trace.h"
#include "engine/codecs/adapters/opusadapter.h"
#include "engine/dsp/meters.h"
#include "engine/dsp/resampler.h"
#include "engine/dsp/sendprocessing.h"
#include "engine/rtp/sendercodecs.h"
#include "engine/rtp/senderlinks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>

namespace {

bool IsOpus(int32_t codec)
{
    return CodecFamilyOf(codec) == CodecFamilyOpus;
}

uint32_t RandomSsrc()
{
    std::random_device device;
    return uint32_t(device());
}

bool SsrcFromPassword(int32_t protocol)
{
    return IsDirectRtpProtocol(protocol);
}

// Bytes of the payload header that goes in front of the payload of a type.
int32_t PayloadHeaderBytes(int32_t payloadType)
{
    switch (payloadType) {
    case kPtMpegAudio: return kMpegAudioHeaderBytes;
    case kPtOpusByte: case kPtFormatByte: return 1;
    default: return 0;
    }
}

// Worst-case bytes in front of the payload: header, the largest extension the
// packet may carry, and the payload header.
int32_t PacketOverhead(const Sender* sender, int32_t payloadType)
{
    const int32_t extension = sender->compatibility ? kCompatibilityBlockBytes : kStatisticsExtensionBytes;
    return kRtpHeaderBytes + extension + PayloadHeaderBytes(payloadType);
}

int32_t AuSectionBytes(int32_t count)
{
    return 2 + 2 * count;
}

void ClearAggregation(Sender* sender)
{
    sender->aggregatedFrames = 0;
    sender->aggregatedBytes = 0;
    sender->aggregatedIncrement = 0;
    sender->aggregatedType = -1;
    if (sender->opusJoiner)
        OpusJoinerReset(sender->opusJoiner);
}

void ApplyDuplicateDelay(Sender* sender, int32_t delayMs)
{
    sender->duplicateDelayMs = std::max(0, delayMs);
    int64_t count = (int64_t(sender->packetsPerSecond) * sender->duplicateDelayMs + 500) / 1000;
    sender->duplicateCount = int32_t(std::min<int64_t>(kMaxDuplicateCount, std::max<int64_t>(0, count)));
    sender->duplicateIndex = 0;
    for (PacketRecord& record : sender->duplicateRing)
        record.length = 0;
}

// The timestamp step of one packet in its RTP clock. The MPEG-audio clock is
// 90 kHz whatever the network rate (RFC 2250); the fraction is carried so the
// stream does not drift at rates that do not divide 90000.
uint32_t ScaledIncrement(Sender* sender, RtpClock clock, int32_t increment)
{
    if (clock != RtpClock::Mpeg90kHz || sender->sampleRate <= 0)
        return uint32_t(increment);
    uint64_t total = uint64_t(uint32_t(increment)) * 90000u + sender->timestampRemainder;
    sender->timestampRemainder = uint32_t(total % uint64_t(sender->sampleRate));
    return uint32_t(total / uint64_t(sender->sampleRate));
}

void Deliver(EngineSettings* settings, const uint8_t* data, int32_t length)
{
    if (settings->sendCallback)
        settings->sendCallback(reinterpret_cast<const char*>(data), length, settings);
}

// Writes the header extension a packet with this sequence counter carries.
// Returns its length (0 for none).
int32_t WriteExtension(Sender* sender, uint8_t* out, uint32_t sequence)
{
    if (sender->compatibility && (sequence == 2 || sequence == 3)) {
        memcpy(out, sequence == 2 ? sender->compatibilityBlockA : sender->compatibilityBlockB,
               kCompatibilityBlockBytes);
        return kCompatibilityBlockBytes;
    }
    if (sequence % 8 == 0 && sender->statisticsOn.load(std::memory_order_relaxed) && sender->receiver) {
        int32_t errors = 0;
        int32_t jitter = 0;
        if (SenderPeerStatistics(sender->receiver, &errors, &jitter))
            return WriteStatisticsExtension(out, errors, jitter);
    }
    return 0;
}

int32_t WritePayloadHeader(const Sender* sender, uint8_t* out, int32_t payloadType)
{
    switch (payloadType) {
    case kPtMpegAudio:
        memset(out, 0, kMpegAudioHeaderBytes);
        return kMpegAudioHeaderBytes;
    case kPtOpusByte:
        out[0] = uint8_t(sender->bitrate / 4000);
        return 1;
    case kPtFormatByte:
        out[0] = FormatByte(sender->codec, sender->channels, sender->sampleRate);
        return 1;
    default:
        return 0;
    }
}

// Builds one packet in the outgoing record (producer thread) from an optional
// AU-header section and the payload, then sends it with its duplicates.
void BuildAndSend(Sender* sender, EngineSettings* settings, const PayloadChoice& choice,
                  const uint8_t* section, int32_t sectionLength, const uint8_t* body, int32_t bodyLength,
                  int32_t increment)
{
    const int32_t requested = sender->requestedDuplicateDelayMs.load(std::memory_order_relaxed);
    if (requested != sender->duplicateDelayMs)
        ApplyDuplicateDelay(sender, requested);

    // The size is checked against the largest extension the packet could
    // carry, before a sequence number is taken: a dropped frame leaves no gap.
    const int32_t length = PacketOverhead(sender, choice.payloadType) + sectionLength + bodyLength;
    if (length > kMaxUdpPayloadBytes) {
        sender->framesDropped.fetch_add(1, std::memory_order_relaxed);
        TraceLog(1, "packet of %d bytes exceeds %d, not sent", length, kMaxUdpPayloadBytes);
        return;
    }
    // The GUI thread's stop packet takes a number from the same counter.
    const uint32_t sequence = sender->sequence.fetch_add(1, std::memory_order_relaxed);
    const uint32_t timestamp =
        sender->timestamp.fetch_add(ScaledIncrement(sender, choice.clock, increment), std::memory_order_relaxed);
    uint8_t extension[kCompatibilityBlockBytes];
    const int32_t extensionLength = WriteExtension(sender, extension, sequence);
    uint8_t payloadHeader[kMpegAudioHeaderBytes];
    const int32_t payloadHeaderLength = WritePayloadHeader(sender, payloadHeader, choice.payloadType);

    uint8_t* data = sender->outgoing.data;
    int32_t at = WriteRtpHeader(data, choice.payloadType, sequence == 1 || choice.markerEveryPacket,
                                extensionLength > 0, uint16_t(sequence), timestamp, sender->ssrc);
    memcpy(data + at, extension, size_t(extensionLength));
    at += extensionLength;
    memcpy(data + at, payloadHeader, size_t(payloadHeaderLength));
    at += payloadHeaderLength;
    if (sectionLength > 0)
        memcpy(data + at, section, size_t(sectionLength));
    at += sectionLength;
    if (bodyLength > 0)
        memcpy(data + at, body, size_t(bodyLength));
    at += bodyLength;
    sender->outgoing.length = at;

    if (sender->duplicateCount > 0 && settings->sendCallback) {
        // The far end recognises a time-shifted copy by the top timestamp
        // byte: the delay in 20 ms steps times 4, bit 0 set on the copy.
        data[4] = uint8_t((sender->duplicateDelayMs / 20) * 4);
        Deliver(settings, data, at);
        PacketRecord& slot = sender->duplicateRing[sender->duplicateIndex];
        if (slot.length > 0 && (slot.data[0] | slot.data[1]) != 0)
            Deliver(settings, slot.data, slot.length);
        data[4] |= 1;
        memcpy(slot.data, data, size_t(at));
        slot.length = at;
        sender->duplicateIndex = (sender->duplicateIndex + 1) % sender->duplicateCount;
    } else if (!IsSrtProtocol(sender->protocol)) {
        Deliver(settings, data, at);
    }
    sender->packetsSent.fetch_add(1, std::memory_order_relaxed);
}

// Sends one frame (or the aggregate) with its payload choice.
void SendAggregate(Sender* sender, EngineSettings* settings)
{
    if (sender->aggregatedFrames == 0)
        return;
    const PayloadChoice choice = ChoosePayloadType(sender->codec, sender->channels, sender->protocol,
                                                   sender->aggregatedType, sender->compatibility != 0);
    if (IsOpus(sender->codec)) {
        // RFC 7587: one Opus packet per payload, its table of contents
        // declaring every frame the timestamp step covers.
        const int32_t bytes = OpusJoinerWrite(sender->opusJoiner, sender->opusJoined, kMaxUdpPayloadBytes);
        if (bytes > 0) {
            BuildAndSend(sender, settings, choice, nullptr, 0, sender->opusJoined, bytes,
                         sender->aggregatedIncrement);
        } else {
            sender->framesDropped.fetch_add(uint32_t(sender->aggregatedFrames), std::memory_order_relaxed);
            TraceLog(1, "Opus packets could not be joined (%d), %d frames not sent", bytes, sender->aggregatedFrames);
        }
        ClearAggregation(sender);
        return;
    }
    uint8_t section[2 + 2 * kMaxAuPerPacket];
    int32_t sectionLength = 0;
    if (choice.auHeaders) {
        // One RFC 3640 section for the packet: the AU-headers-length in bits,
        // then one 16-bit header per access unit.
        WriteBe16(section, uint16_t(sender->aggregatedFrames * 16));
        for (int32_t i = 0; i < sender->aggregatedFrames; ++i)
            WriteBe16(section + 2 + 2 * i, sender->auHeaderWords[i]);
        sectionLength = AuSectionBytes(sender->aggregatedFrames);
    }
    BuildAndSend(sender, settings, choice, section, sectionLength, sender->aggregation, sender->aggregatedBytes,
                 sender->aggregatedIncrement);
    ClearAggregation(sender);
}

void SendStopPacket(Sender* sender, EngineSettings* settings)
{
    uint8_t packet[kRtpHeaderBytes + kCompatibilityBlockBytes];
    const uint32_t sequence = sender->sequence.fetch_add(1, std::memory_order_relaxed);
    const uint32_t timestamp = sender->timestamp.load(std::memory_order_relaxed);
    uint8_t extension[kCompatibilityBlockBytes];
    int32_t extensionLength = 0;
    if (sequence % 8 == 0 && sender->statisticsOn.load(std::memory_order_relaxed) && sender->receiver) {
        int32_t errors = 0;
        int32_t jitter = 0;
        if (SenderPeerStatistics(sender->receiver, &errors, &jitter))
            extensionLength = WriteStatisticsExtension(extension, errors, jitter);
    }
    int32_t at = WriteRtpHeader(packet, 0, sequence == 1, extensionLength > 0, uint16_t(sequence), timestamp,
                                sender->ssrc);
    memcpy(packet + at, extension, size_t(extensionLength));
    at += extensionLength;
    Deliver(settings, packet, at);
}

// Opus with frames >= 2: the encoder's packets are collected and leave as one
// Opus packet (SendAggregate). A packet that would take the joined packet
// past the size limit, or whose frames cannot join those held (another mode,
// bandwidth or frame size, or past 120 ms), first sends what is held. The
// packet is sent as soon as it has `frames` packets or another like the last
// would take it past 120 ms.
void AggregateOpus(Sender* sender, EngineSettings* settings, const PayloadChoice& choice, const uint8_t* packet,
                   int32_t length, int32_t increment, int32_t requested)
{
    const int32_t room = kMaxUdpPayloadBytes - PacketOverhead(sender, choice.payloadType);
    const int32_t samples = OpusPacketSamples(packet, length);
    int32_t bound = OpusJoinerBoundWith(sender->opusJoiner, packet, length);
    if (samples > 0 && bound > room && sender->aggregatedFrames > 0) {
        SendAggregate(sender, settings);
        bound = OpusJoinerBoundWith(sender->opusJoiner, packet, length);
    }
    // Alone, a packet goes out about as long as it came from the encoder.
    if (samples <= 0 || bound < 0 || length > room) {
        sender->framesDropped.fetch_add(1, std::memory_order_relaxed);
        TraceLog(1, "Opus packet of %d bytes (%d) fits no packet, not sent", length, samples);
        return;
    }
    // The joiner reads the packet where it is kept until the packet is written.
    memcpy(sender->aggregation + sender->aggregatedBytes, packet, size_t(length));
    if (!OpusJoinerAdd(sender->opusJoiner, sender->aggregation + sender->aggregatedBytes, length)) {
        const bool alone = sender->aggregatedFrames == 0;
        if (!alone) {
            SendAggregate(sender, settings);
            memcpy(sender->aggregation, packet, size_t(length));
        }
        if (alone || !OpusJoinerAdd(sender->opusJoiner, sender->aggregation, length)) {
            sender->framesDropped.fetch_add(1, std::memory_order_relaxed);
            TraceLog(1, "Opus packet of %d bytes is malformed, not sent", length);
            return;
        }
    }
    sender->aggregatedBytes += length;
    sender->aggregatedIncrement += increment;
    sender->aggregatedType = requested;
    sender->aggregatedFrames += 1;
    if (sender->aggregatedFrames >= sender->framesPerPacket ||
        OpusJoinerSamples(sender->opusJoiner) + samples > kOpusMaxFrames)
        SendAggregate(sender, settings);
}

// SSRC. Far-end codecs filter on it, so it keeps its derivation; the
// password itself is never traced.
uint32_t ChooseSsrc(const EngineSettings* settings)
{
    if (settings->protocol == ProtocolRelay) {
        const char* user = settings->user;
        return (user && user[0]) ? HostToNet32(LeadingNumber(user)) : RandomSsrc();
    }
    const bool havePassword = settings->password && settings->password[0];
    TraceLog(1, "check to make SSRC from password: %s", havePassword ? "given" : "none");
    if (SsrcFromPassword(settings->protocol) && havePassword)
        return Crc32(settings->password, strlen(settings->password));
    return RandomSsrc();
}

// Rate, channels and packet time may come from the peer's SDP answer: only
// what the codec offers and what fits the buffers is taken.
void FitSettingsToCodec(EngineSettings* settings)
{
    const SentFormat asked = ReadSentFormat(*settings);
    WriteSentFormatChanges(*settings, asked, SentFormatFittedToCodec(asked));
    const int32_t codec = settings->codec;
    if (CodecHasFlag(codec, CodecFlagPacketTimeFrame) && settings->ptime != 0 &&
        !CodecPacketTimeFits(codec, settings->ptime)) {
        TraceLog(1, "ptime %d gives no Opus frame, using the default", settings->ptime.load());
        settings->ptime = 0;
    }
}

// Whether one frame of the open codec fits an input slot and, converted from
// the device's rate, the converter's pending input; switches the converter
// on where the rates differ.
bool SetUpConversion(Sender* sender, int32_t frameSize)
{
    bool fits = frameSize > 0 && int64_t(frameSize) * sender->channels <= kInputSlotSamples;
    if (fits && sender->inputRate > 0 && sender->inputRate != sender->sampleRate) {
        sender->resamplerOn = 1;
        TraceLog(1, "Sample rate converter On, Audio:%d Net:%d", sender->inputRate, sender->sampleRate);
        if (SrcSetup(sender->converter, sender->inputRate, sender->sampleRate) != 0) {
            fits = false;
        } else {
            // The pending input must hold what one output frame needs plus
            // the next input block.
            const int64_t need = int64_t(SrcInputFrames(sender->converter, frameSize)) + frameSize;
            fits = need * sender->channels <= kResampleBufferSamples;
            TraceLog(1, "estimatesamples=%d", SrcInputFrames(sender->converter, frameSize));
        }
    }
    return fits;
}

} // namespace

bool CodecUsesEncoderThread(int32_t codec)
{
    return CodecHasFlag(codec, CodecFlagEncoderThread);
}

Sender* SenderCreate()
{
    // Value-initialised: every field zero, the counters included.
    Sender* sender = new (std::nothrow) Sender();
    if (!sender)
        return nullptr;
    sender->statisticsOn.store(1, std::memory_order_relaxed);
    sender->codecs = SenderCodecsCreate();
    sender->sendProcessor = SendProcessorCreate();
    sender->converter = SrcCreate();
    sender->opusJoiner = OpusJoinerCreate();
    if (!sender->opusJoiner) {
        SenderDestroy(sender);
        return nullptr;
    }
    sender->sipPayloadType.store(-1);
    sender->framesPerPacket = 1;
    ClearAggregation(sender);
    return sender;
}

void SenderDestroy(Sender* sender)
{
    if (!sender)
        return;
    SenderCodecsDestroy(sender->codecs);
    SendProcessorDestroy(sender->sendProcessor);
    SrcDestroy(sender->converter);
    OpusJoinerDestroy(sender->opusJoiner);
    delete sender;
}

void SenderInit(Sender* sender, EngineSettings* settings)
{
    SenderCodecsClose(sender->codecs);
    ClearAggregation(sender);
    sender->compatibility = settings->compMode == CompMayah ? 1 : 0;
    if (sender->compatibility)
        TraceLog(1, "mayah On");
    sender->protocol = settings->protocol;
    sender->inputRate = settings->inputRate;
    sender->sequence.store(0, std::memory_order_relaxed);
    sender->timestamp.store(0, std::memory_order_relaxed);
    sender->timestampRemainder = 0;
    sender->skipInputRemainder = 0;
    sender->skipNetworkFrames = 0;
    sender->frameIncrement = 0;
    sender->framesPerPacket = settings->frames >= 2 ? settings->frames : 1;
    sender->ssrc = ChooseSsrc(settings);
    if (sender->compatibility)
        BuildCompatibilityBlocks(settings, sender->compatibilityBlockA, sender->compatibilityBlockB);
    if (settings->protocol == ProtocolRelay) {
        sender->calleeNumber = sender->relayCallerNumber[0] ? LeadingNumber(sender->relayCallerNumber)
                                                            : LeadingNumber(settings->server);
    }

    // The send input starts flat: no bands, 0 dB on both channels.
    SendProcessorSetup(sender->sendProcessor, settings->inputRate);
    SetSendFilters(sender->sendProcessor, AudioParams{}, 0.0, 0.0);
    BuildMeterTables();

    FitSettingsToCodec(settings);
    const int32_t codec = settings->codec;
    sender->channels = settings->channels;
    sender->codec = codec;
    sender->bitrate = settings->bitrate;

    int32_t frameSize = SenderCodecsOpen(sender->codecs, settings, sender->opusOptions);
    settings->frameSize = frameSize;
    sender->frameSize = frameSize;

    sender->resamplerOn = 0;
    sender->pendingFrames = 0;
    if (settings->sampleRate < 1) {
        SentFormat unset;
        unset.sampleRate = settings->inputRate;
        WriteSentFormat(*settings, unset, SentRate);
    }
    sender->sampleRate = settings->sampleRate;
    if (!SetUpConversion(sender, frameSize)) {
        TraceLog(1, "codec %d frame %d at %d/%d Hz does not fit the send buffers, nothing is sent", codec,
                 frameSize, sender->inputRate, sender->sampleRate);
        SenderCodecsClose(sender->codecs);
        sender->resamplerOn = 0;
    }

    sender->packetsPerSecond = frameSize > 0 ? sender->sampleRate / frameSize : 0;
    SenderUpdateSipPayloadType(sender);
    ApplyDuplicateDelay(sender, sender->requestedDuplicateDelayMs.load(std::memory_order_relaxed));
    sender->settings.store(settings, std::memory_order_release);
}

void SenderReset(Sender* sender)
{
    SenderCodecsClose(sender->codecs);
    ClearAggregation(sender);
    sender->settings.store(nullptr, std::memory_order_release);
}

void SenderSetParam(Sender* sender, int32_t code, int32_t value)
{
    switch (code) {
    case ParamOpusOptions:
        sender->opusOptions = value;
        break;
    case ParamStatisticsExtension:
        sender->statisticsOn.store(value != 0 ? 1 : 0, std::memory_order_relaxed);
        break;
    case ParamDuplicateDelayMs:
        // Taken over by the thread that sends, which owns the ring.
        sender->requestedDuplicateDelayMs.store(std::max(0, value), std::memory_order_relaxed);
        break;
    default:
        break;
    }
}

void SenderUpdateSipPayloadType(Sender* sender)
{
    sender->sipPayloadType.store(SenderSipPayloadType(sender->sip), std::memory_order_relaxed);
}

void SenderFollowSipReoffer(Sender* sender)
{
    const EngineSettings* settings = sender->settings.load(std::memory_order_acquire);
    if (settings && (settings->codec != sender->codec || settings->channels != sender->channels)) {
        sender->sipPayloadType.store(kSipSendPaused, std::memory_order_relaxed);
        return;
    }
    SenderUpdateSipPayloadType(sender);
}

void SenderTakeRelayMessage(Sender* sender, const char* callerNumber)
{
    snprintf(sender->relayCallerNumber, sizeof sender->relayCallerNumber, "%s", callerNumber ? callerNumber : "");
}

namespace {

// Over SIP nothing goes out while the peer holds the call or the negotiated
// format is not yet the encoder's; the media clock runs on all the same, so
// the stream resumes with the timestamp of its time (RFC 3550 section 5.1)
// and the next sequence number, as after silence suppression.
void SendOrHoldSip(Sender* sender, EngineSettings* settings, int32_t bytes, int32_t increment)
{
    const int32_t type = sender->sipPayloadType.load(std::memory_order_relaxed);
    if (type != kSipSendPaused && !settings->sendHeld.load(std::memory_order_relaxed)) {
        SendRtp(sender, sender->encoded, bytes, increment, type);
        return;
    }
    const PayloadChoice choice = ChoosePayloadType(sender->codec, sender->channels, sender->protocol,
                                                   type < 0 ? -1 : type, sender->compatibility != 0);
    const int32_t held = sender->aggregatedIncrement + increment;
    ClearAggregation(sender);
    sender->timestamp.fetch_add(ScaledIncrement(sender, choice.clock, held), std::memory_order_relaxed);
}

int32_t EncodeAndSend(Sender* sender, int32_t* samples)
{
    int32_t increment = 0;
    const int32_t bytes =
        SenderCodecsEncode(sender->codecs, samples, sender->encoded, kEncodedFrameBytes, &increment);
    TraceLog(3, "Encoded %d samples,send %d bytes", sender->frameSize, bytes);
    if (increment > 0)
        sender->frameIncrement = increment;
    return SenderDeliverEncoded(sender, bytes, increment);
}

void Append(uint8_t* out, int32_t outCapacity, int32_t* used, const uint8_t* bytes, int32_t length)
{
    if (!out || length <= 0)
        return;
    const int32_t room = std::max(0, outCapacity - *used);
    const int32_t n = std::min(room, length);
    memcpy(out + *used, bytes, size_t(n));
    *used += n;
}

} // namespace

int32_t ResampleAndEncode(Sender* sender, int32_t* block, uint8_t* out, int32_t outCapacity)
{
    EngineSettings* settings = sender->settings.load(std::memory_order_acquire);
    if (!settings)
        return 0;
    int32_t used = 0;
    if (!sender->resamplerOn) {
        const int32_t bytes = EncodeAndSend(sender, block);
        Append(out, outCapacity, &used, sender->encoded, bytes);
        return bytes;
    }
    return ConvertAndEncode(sender, block, sender->frameSize, out, outCapacity);
}

int32_t ConvertInput(Sender* sender, const int32_t* samples, int32_t frames, ConvertedFrameTake take, void* context)
{
    EngineSettings* settings = sender->settings.load(std::memory_order_acquire);
    if (!settings || !sender->resamplerOn || frames <= 0)
        return 0;
    const int32_t channels = sender->channels;
    const int32_t frameSize = sender->frameSize;
    // At most a codec frame at a time: the pending input then never holds
    // more than one output frame's input and one piece, what the set-up
    // checked fits.
    if (frames > frameSize || (int64_t(sender->pendingFrames) + frames) * channels > kResampleBufferSamples) {
        sender->framesDropped.fetch_add(1, std::memory_order_relaxed);
        TraceLog(1, "input piece of %d frames does not fit the converter, not sent", frames);
        return 0;
    }
    memcpy(sender->resampleInput + sender->pendingFrames * channels, samples,
           size_t(frames) * size_t(channels) * sizeof(int32_t));
    sender->pendingFrames += frames;
    int32_t total = 0;
    while (sender->pendingFrames >= SrcInputFrames(sender->converter, frameSize)) {
        const int32_t consumed =
            channels == 2 ? SrcConvertStereo(sender->resampleInput, sender->resampleOutput, frameSize, sender->converter)
                          : SrcConvertMono(sender->resampleInput, sender->resampleOutput, frameSize, sender->converter);
        total += take(context, sender->resampleOutput);
        sender->pendingFrames -= consumed;
        memmove(sender->resampleInput, sender->resampleInput + consumed * channels,
                size_t(sender->pendingFrames) * size_t(channels) * sizeof(int32_t));
    }
    return total;
}

namespace {

// ConvertAndEncode's take: encodes the frame and appends the bytes to out.
struct EncodeTarget {
    Sender* sender;
    uint8_t* out;
    int32_t outCapacity;
    int32_t used;
};

int32_t EncodeConverted(void* context, int32_t* frame)
{
    EncodeTarget* target = static_cast<EncodeTarget*>(context);
    const int32_t bytes = EncodeAndSend(target->sender, frame);
    Append(target->out, target->outCapacity, &target->used, target->sender->encoded, bytes);
    return bytes;
}

} // namespace

int32_t ConvertAndEncode(Sender* sender, const int32_t* samples, int32_t frames, uint8_t* out, int32_t outCapacity)
{
    EncodeTarget target{sender, out, outCapacity, 0};
    return ConvertInput(sender, samples, frames, EncodeConverted, &target);
}

int32_t EncodeFrame(Sender* sender, int32_t* frame)
{
    if (!sender->settings.load(std::memory_order_acquire))
        return 0;
    return EncodeAndSend(sender, frame);
}

int32_t SenderDeliverEncoded(Sender* sender, int32_t encoderResult, int32_t increment)
{
    EngineSettings* settings = sender->settings.load(std::memory_order_acquire);
    if (!settings)
        return 0;
    if (encoderResult < 0) {
        // An encoder's error code is not a length.
        sender->framesDropped.fetch_add(1, std::memory_order_relaxed);
        TraceLog(1, "encoder error %d, frame not sent", encoderResult);
        return 0;
    }
    if (encoderResult == 0)
        return 0;
    const int32_t bytes = encoderResult > kEncodedFrameBytes ? kEncodedFrameBytes : encoderResult;
    const int32_t protocol = sender->protocol;
    if (IsPlainRtpProtocol(protocol))
        SendRtp(sender, sender->encoded, bytes, increment, -1);
    else if (IsSipProtocol(protocol))
        SendOrHoldSip(sender, settings, bytes, increment);
    else if (protocol == ProtocolUdp)
        Deliver(settings, sender->encoded, bytes);
    else if (IsStreamProtocol(protocol))
        SenderStreamSend(sender->stream, sender->encoded, bytes);
    return bytes;
}

void SendRtp(Sender* sender, const uint8_t* payload, int32_t length, int32_t increment, int32_t requestedType)
{
    EngineSettings* settings = sender->settings.load(std::memory_order_acquire);
    if (!settings)
        return;
    const PayloadChoice choice = ChoosePayloadType(sender->codec, sender->channels, sender->protocol,
                                                   requestedType, sender->compatibility != 0);
    if (sender->framesPerPacket < 2) {
        BuildAndSend(sender, settings, choice, nullptr, 0, payload, length, increment);
        return;
    }

    // Aggregation: an AAC frame over SIP arrives behind its own one-AU
    // section; only its AU header is kept, the packet gets one section.
    const uint8_t* frame = payload;
    int32_t frameLength = length;
    uint16_t auWord = 0;
    if (choice.auHeaders) {
        if (length < kAuHeaderSectionBytes)
            return;
        auWord = ReadBe16(payload + 2);
        frame += kAuHeaderSectionBytes;
        frameLength -= kAuHeaderSectionBytes;
    }
    const int32_t requested = requestedType < 0 ? -1 : requestedType;
    if (sender->aggregatedFrames > 0 && requested != sender->aggregatedType)
        SendAggregate(sender, settings);
    if (IsOpus(sender->codec)) {
        AggregateOpus(sender, settings, choice, payload, length, increment, requested);
        return;
    }
    const int32_t overhead = PacketOverhead(sender, choice.payloadType);
    auto fits = [&](int32_t frames, int32_t bytes) {
        const int32_t section = choice.auHeaders ? AuSectionBytes(frames) : 0;
        return overhead + section + bytes <= kMaxUdpPayloadBytes;
    };
    if (sender->aggregatedFrames > 0 && !fits(sender->aggregatedFrames + 1, sender->aggregatedBytes + frameLength))
        SendAggregate(sender, settings);
    if (!fits(1, frameLength) || frameLength > kPacketRecordBytes) {
        sender->framesDropped.fetch_add(1, std::memory_order_relaxed);
        TraceLog(1, "frame of %d bytes fits no packet, not sent", frameLength);
        return;
    }
    memcpy(sender->aggregation + sender->aggregatedBytes, frame, size_t(frameLength));
    if (choice.auHeaders)
        sender->auHeaderWords[sender->aggregatedFrames] = auWord;
    sender->aggregatedBytes += frameLength;
    sender->aggregatedIncrement += increment;
    sender->aggregatedType = requested;
    sender->aggregatedFrames += 1;
    const bool full = sender->aggregatedFrames >= sender->framesPerPacket ||
                      (choice.auHeaders && sender->aggregatedFrames >= kMaxAuPerPacket);
    if (full)
        SendAggregate(sender, settings);
}

void FlushAggregation(Sender* sender)
{
    EngineSettings* settings = sender->settings.load(std::memory_order_acquire);
    if (settings)
        SendAggregate(sender, settings);
}

void SenderSkipInput(Sender* sender, int64_t inputFrames)
{
    EngineSettings* settings = sender->settings.load(std::memory_order_acquire);
    if (!settings || inputFrames <= 0 || sender->frameSize <= 0 || sender->sampleRate <= 0)
        return;
    // At most a day of input at a time: far above any stall, and the sums
    // below stay within 64 bits.
    constexpr int64_t kMostSkipSeconds = 86400;
    const int64_t inputRate = sender->inputRate > 0 ? sender->inputRate : sender->sampleRate;
    inputFrames = std::min<int64_t>(inputFrames, kMostSkipSeconds * inputRate);
    const int64_t scaled = inputFrames * sender->sampleRate + sender->skipInputRemainder;
    sender->skipNetworkFrames += scaled / inputRate;
    sender->skipInputRemainder = scaled % inputRate;
    const int64_t codecFrames = sender->skipNetworkFrames / sender->frameSize;
    if (codecFrames == 0)
        return;
    sender->skipNetworkFrames -= codecFrames * sender->frameSize;
    // A codec's step per frame is its RTP clock's (G.722's is half its
    // rate); before the first frame, the frame itself.
    const int64_t perFrame = sender->frameIncrement > 0 ? sender->frameIncrement : sender->frameSize;
    const int64_t step = std::min<int64_t>(codecFrames * perFrame, INT32_MAX);
    // The frames collected so far leave with the timestamp of their time.
    FlushAggregation(sender);
    int32_t type = -1;
    if (IsSipProtocol(sender->protocol)) {
        const int32_t sip = sender->sipPayloadType.load(std::memory_order_relaxed);
        type = sip == kSipSendPaused ? -1 : sip;
    }
    const PayloadChoice choice =
        ChoosePayloadType(sender->codec, sender->channels, sender->protocol, type, sender->compatibility != 0);
    sender->timestamp.fetch_add(ScaledIncrement(sender, choice.clock, int32_t(step)), std::memory_order_relaxed);
}

void SendRtpStop(Sender* sender)
{
    EngineSettings* settings = sender->settings.load(std::memory_order_acquire);
    if (!settings || !settings->sendCallback)
        return;
    if (sender->compatibility) {
        const uint8_t* blocks[2] = {sender->compatibilityBlockA, sender->compatibilityBlockB};
        for (const uint8_t* block : blocks) {
            uint8_t packet[kRtpHeaderBytes + kCompatibilityBlockBytes + 4];
            WriteRtpHeader(packet, kPtMpegAudio, false, true,
                           uint16_t(sender->sequence.load(std::memory_order_relaxed)),
                           sender->timestamp.load(std::memory_order_relaxed), sender->ssrc);
            memcpy(packet + kRtpHeaderBytes, block, kCompatibilityBlockBytes);
            packet[kRtpHeaderBytes + 8] = 0xFF; // codec code 0xFFFF: the stream ends
            packet[kRtpHeaderBytes + 9] = 0xFF;
            memset(packet + kRtpHeaderBytes + kCompatibilityBlockBytes, 0, 4);
            Deliver(settings, packet, sizeof packet);
        }
        return;
    }
    if (IsDirectRtpProtocol(sender->protocol))
        SendStopPacket(sender, settings);
}

void SendRtpKeepAlive(Sender* sender, int32_t payloadType)
{
    EngineSettings* settings = sender->settings.load(std::memory_order_acquire);
    if (!settings || !settings->sendCallback)
        return;
    uint8_t packet[kRtpHeaderBytes];
    WriteRtpHeader(packet, payloadType, false, false, uint16_t(sender->sequence.load(std::memory_order_relaxed) - 1),
                   sender->timestamp.load(std::memory_order_relaxed), sender->ssrc);
    Deliver(settings, packet, kRtpHeaderBytes);
}

void SendRelayKeepAlive(Sender* sender, int32_t callFlag)
{
    EngineSettings* settings = sender->settings.load(std::memory_order_acquire);
    if (!settings || !settings->sendCallback)
        return;
    uint8_t packet[kMaxUdpPayloadBytes];
    const uint16_t sequence = uint16_t(sender->sequence.load(std::memory_order_relaxed));
    const uint32_t timestamp = sender->timestamp.load(std::memory_order_relaxed);
    int length = callFlag ? BuildCallRequest(packet, sequence, timestamp, sender->ssrc, sender->calleeNumber)
                          : BuildRelayKeepAlive(packet, sizeof packet, sequence, timestamp, sender->ssrc,
                                                settings->displayName);
    Deliver(settings, packet, length);
}
