#include "engine/rtp/sendercodecs.h"

#include "engine/base/byteorder.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/base/trace.h"
#include "engine/codecs/adapters/aacencoder.h"
#include "engine/codecs/adapters/audioframes.h"
#include "engine/codecs/adapters/dither.h"
#include "engine/codecs/adapters/mp2encoder.h"
#include "engine/codecs/adapters/opusadapter.h"
#include "engine/codecs/dide.h"
#include "engine/codecs/g711.h"
#include "engine/codecs/g722.h"
#include "engine/rtp/rtpheader.h"

#include <cstring>

namespace {

// The frame of a number outside the codec table.
constexpr int32_t kDefaultFrameSamples = 1024;
constexpr int32_t kMaxFrameSamples = 2048 * 2; // the largest codec frame: HE-AAC, two channels
// A frame whose size follows the bitrate (MP2, AAC) must fit a packet with
// the largest header, extension and payload header in front of it: the RFC
// 2250 header of MPEG audio or the one-AU section of AAC over SIP, 4 bytes
// each. Raw sending is held to the same size, so a link can change kind
// without changing the sound.
constexpr int32_t kMaxFrameInPacket = 1472 - kRtpHeaderBytes - kCompatibilityBlockBytes - kMpegAudioHeaderBytes;
static_assert(kAuHeaderSectionBytes <= kMpegAudioHeaderBytes, "the AU section fits where the MPEG header goes");

} // namespace

struct SenderCodecs {
    int32_t openCodec; // codec whose encoder is open; -1 none
    int32_t channels;
    int32_t frameSize;
    int32_t sampleRate;
    bool sip;
    DitherState dither;
    OpusEncoderState* opus;
    AacEncoderState* aac;
    Mp2EncoderState* mp2;
    DideEncoder* dide;
    G7xxDecimator* g711;
    G722Encoder* g722;
    int16_t left[kMpegFrameSamples];
    int16_t right[kMpegFrameSamples];
    int16_t pcm16[kMaxFrameSamples];
};

SenderCodecs* SenderCodecsCreate()
{
    SenderCodecs* codecs = new SenderCodecs();
    codecs->openCodec = -1;
    return codecs;
}

void SenderCodecsDestroy(SenderCodecs* codecs)
{
    if (!codecs)
        return;
    SenderCodecsClose(codecs);
    delete codecs;
}

int32_t CodecFrameSize(int32_t codec, int32_t protocol, int32_t sampleRate, int32_t ptimeMs)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    if (!row)
        return kDefaultFrameSamples;
    if ((row->flags & CodecFlagPacketTimeFrame) && ptimeMs > 0)
        return sampleRate * ptimeMs / 1000;
    return IsSipProtocol(protocol) ? row->sipFrameSamples : row->frameSamples;
}

namespace {

// The highest Layer II bitrate not above the requested one whose frames fit
// a packet (384 kbit/s at 32 kHz makes 1729-byte frames).
int32_t Mp2FittingBitrate(int32_t bitrate, int32_t sampleRate)
{
    const int32_t rate = Mp2RateOfIndex(Mp2SamplingIndex(sampleRate));
    int32_t index = Mp2BitrateIndex(bitrate, rate);
    while (index > 0 && int64_t(Mp2BitrateOfIndex(index, rate)) * kMpegFrameSamples / rate / 8 + 1 > kMaxFrameInPacket)
        --index;
    return Mp2BitrateOfIndex(index, rate);
}

bool OpenAac(SenderCodecs* codecs, EngineSettings* settings, int32_t frameSize)
{
    int32_t profile = AacProfileLc;
    int32_t channels = codecs->channels;
    int32_t frameLength = 0;
    switch (settings->codec) {
    case CodecAacHe: profile = AacProfileHe; break;
    case CodecAacHeV2: profile = AacProfileHeV2; channels = 2; break;
    case CodecAacLc: profile = AacProfileLc; break;
    case CodecAacLd: profile = AacProfileLd; frameLength = frameSize; break;
    case CodecAacEld: profile = AacProfileEld; frameLength = frameSize; break;
    case CodecAacEldV2: profile = AacProfileEldV2; channels = 2; frameLength = 512; break;
    default: return false;
    }
    if (AacEncoderOpen(&codecs->aac, settings->sampleRate, profile, channels, settings->bitrate, frameLength,
                       codecs->sip) != 0) {
        codecs->aac = nullptr;
        return false;
    }
    codecs->channels = channels;
    const int32_t section = codecs->sip ? kAuHeaderSectionBytes : 0;
    const int32_t bitrate = AacEncoderLimitFrameBytes(codecs->aac, kMaxFrameInPacket - section);
    if (bitrate <= 0) {
        AacEncoderClose(codecs->aac);
        codecs->aac = nullptr;
        return false;
    }
    if (bitrate < settings->bitrate)
        TraceLog(1, "AAC bitrate %d lowered to %d: a frame fits one packet", settings->bitrate, bitrate);
    if (AacEncoderFrameLength(codecs->aac) != frameSize) {
        TraceLog(1, "AAC encoder frame %d, expected %d", AacEncoderFrameLength(codecs->aac), frameSize);
        AacEncoderClose(codecs->aac);
        codecs->aac = nullptr;
        return false;
    }
    if (codecs->sip && settings->ascText && (settings->codec == CodecAacEld || settings->codec == CodecAacEldV2)) {
        const int32_t digits = AacConfigHex(codecs->aac, settings->ascText, kAscTextSize);
        TraceLog(1, settings->codec == CodecAacEld ? "ELD,ascsize:%d,ASC:%s" : "ELDV2,ascsize:%d,ASC:%s",
                 digits / 2, settings->ascText);
    }
    return true;
}

} // namespace

int32_t SenderCodecsOpen(SenderCodecs* codecs, EngineSettings* settings, int32_t opusOptions)
{
    SenderCodecsClose(codecs);
    const int32_t codec = settings->codec;
    codecs->channels = settings->channels;
    codecs->sip = IsSipProtocol(settings->protocol);
    if (codec == CodecL16 && IsPlainRtpProtocol(settings->protocol))
        settings->sampleRate = 44100; // the static payload types 10 and 11 are defined at 44100 Hz
    int32_t frameSize = CodecFrameSize(codec, settings->protocol, settings->sampleRate, settings->ptime);
    bool open = false;
    switch (codec) {
    case CodecMp2: {
        const int32_t bitrate = Mp2FittingBitrate(settings->bitrate, settings->sampleRate);
        TraceLog(1, "mp2 Encode init,bitrate=%d,sf=%d", bitrate, Mp2SamplingIndex(settings->sampleRate));
        codecs->mp2 = Mp2EncoderOpen(settings->sampleRate, bitrate, codecs->channels);
        open = codecs->mp2 != nullptr;
        break;
    }
    case CodecAacHe: case CodecAacHeV2: case CodecAacLc: case CodecAacLd: case CodecAacEld: case CodecAacEldV2:
        open = OpenAac(codecs, settings, frameSize);
        break;
    case CodecG711A: case CodecG711U:
        codecs->g711 = G711EncoderCreate();
        open = codecs->g711 != nullptr;
        break;
    case CodecG722:
        codecs->g722 = G722EncoderCreate();
        open = codecs->g722 != nullptr;
        break;
    case CodecL16:
        frameSize = 512 / codecs->channels;
        open = true;
        break;
    case CodecL24:
        frameSize = 384 / codecs->channels;
        open = true;
        break;
    case CodecDide: case CodecDide24:
        codecs->dide = DideEncoderCreate(codecs->channels, codec == CodecDide24 ? 24 : 16);
        open = codecs->dide != nullptr;
        break;
    case CodecDideS:
        codecs->dide = DideSEncoderCreate();
        open = codecs->dide != nullptr;
        break;
    case CodecOpusLowDelay: case CodecOpusVoice: case CodecOpusAudio: {
        int32_t mode = codec - CodecOpusLowDelay; // 0 restricted low delay, 1 voice, 2 audio
        if (settings->opusCbr)
            mode |= kOpusModeCbr;
        mode |= opusOptions;
        codecs->opus = OpusEncoderOpen(settings->sampleRate, settings->bitrate, codecs->channels, mode);
        open = codecs->opus != nullptr;
        break;
    }
    default:
        // No encoder: encoding gives no bytes.
        settings->sampleRate = 48000;
        break;
    }
    if (open) {
        codecs->openCodec = codec;
    } else if (codec >= 0 && codec < kCodecCount && GetCodecInfo(codec, 0)->channelCounts[0] != 0) {
        TraceLog(1, "encoder of codec %d could not be opened, nothing is sent", codec);
        SenderCodecsClose(codecs);
    }
    codecs->frameSize = frameSize;
    codecs->sampleRate = settings->sampleRate;
    return frameSize;
}

namespace {

int32_t Rounded16(int32_t sample)
{
    const int64_t value = (int64_t(sample) + 32768) >> 16;
    return value > 32767 ? 32767 : int32_t(value);
}

int32_t CopyOut(const void* from, int32_t bytes, uint8_t* out, int32_t capacity)
{
    if (bytes <= 0)
        return bytes;
    if (bytes > capacity)
        return -1;
    memcpy(out, from, size_t(bytes));
    return bytes;
}

} // namespace

int32_t SenderCodecsEncode(SenderCodecs* codecs, int32_t* samples, uint8_t* out, int32_t capacity,
                           int32_t* increment)
{
    *increment = 0;
    const int32_t frames = codecs->frameSize;
    const int32_t count = frames * codecs->channels;
    int32_t bytes = 0;
    switch (codecs->openCodec) {
    case CodecMp2:
        DitherToPlanes16(&codecs->dither, samples, kMpegFrameSamples, codecs->channels, codecs->left, codecs->right);
        bytes = Mp2Encode(codecs->mp2, codecs->left, codecs->right, out, capacity);
        *increment = frames;
        return bytes;
    case CodecAacHe: case CodecAacHeV2: case CodecAacLc: case CodecAacLd: case CodecAacEld: case CodecAacEldV2: {
        if (count > kMaxFrameSamples)
            return 0;
        DitherTo16(&codecs->dither, samples, codecs->pcm16, count);
        const int32_t section = codecs->sip ? kAuHeaderSectionBytes : 0;
        if (capacity <= section)
            return 0;
        bytes = AacEncode(codecs->aac, codecs->pcm16, count, out + section, capacity - section);
        if (bytes > 0 && section > 0) {
            // Over SIP each access unit travels behind an RFC 3640 section.
            const int32_t sizes[1] = {bytes};
            if (WriteAuHeaderSection(out, section, sizes, 1) != section)
                return -1;
            bytes += section;
        }
        *increment = frames;
        return bytes;
    }
    case CodecG711A: case CodecG711U:
        bytes = G711Encode(codecs->openCodec == CodecG711A ? G711ALaw : G711MuLaw, samples, frames, codecs->g711);
        *increment = frames / 6; // 8 kHz clock
        return CopyOut(samples, bytes, out, capacity);
    case CodecG722:
        bytes = G722Encode(samples, frames, codecs->g722);
        *increment = frames / 6; // RFC 3551: G.722 runs an 8 kHz clock
        return CopyOut(samples, bytes, out, capacity);
    case CodecL16:
        if (count * 2 > capacity)
            return 0;
        for (int32_t i = 0; i < count; ++i)
            WriteBe16(out + 2 * i, uint16_t(uint32_t(samples[i]) >> 16));
        *increment = frames;
        return count * 2;
    case CodecL24:
        if (count * 3 > capacity)
            return 0;
        for (int32_t i = 0; i < count; ++i)
            WriteBe24(out + 3 * i, uint32_t(samples[i]) >> 8);
        *increment = frames;
        return count * 3;
    case CodecDide: {
        if (count > kMaxFrameSamples)
            return 0;
        for (int32_t i = 0; i < count; ++i)
            codecs->pcm16[i] = int16_t(Rounded16(samples[i]));
        bytes = DideEncode16(codecs->pcm16, count, codecs->dide);
        *increment = frames;
        return CopyOut(codecs->pcm16, bytes, out, capacity);
    }
    case CodecDide24:
        bytes = DideEncode24(samples, count, codecs->dide);
        *increment = frames;
        return CopyOut(samples, bytes, out, capacity);
    case CodecDideS:
        bytes = DideSEncode(samples, frames, codecs->dide);
        *increment = frames / kDideSDecimation; // 9600 Hz clock
        return CopyOut(samples, bytes, out, capacity);
    case CodecOpusLowDelay: case CodecOpusVoice: case CodecOpusAudio:
        *increment = frames;
        return OpusEncode(codecs->opus, samples, frames, out, capacity);
    default:
        return 0;
    }
}

void SenderCodecsClose(SenderCodecs* codecs)
{
    OpusEncoderClose(codecs->opus);
    codecs->opus = nullptr;
    if (codecs->aac)
        AacEncoderClose(codecs->aac);
    codecs->aac = nullptr;
    Mp2EncoderClose(codecs->mp2);
    codecs->mp2 = nullptr;
    DideEncoderFree(codecs->dide);
    codecs->dide = nullptr;
    G7xxDecimatorFree(codecs->g711);
    codecs->g711 = nullptr;
    G722EncoderFree(codecs->g722);
    codecs->g722 = nullptr;
    codecs->openCodec = -1;
}
