#include "engine/rtp/sendercodecs.h"

#include "engine/base/byteorder.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/base/trace.h"
#include "engine/rtp/rtpheader.h"

#include <cstring>

struct SenderCodecs {
    int32_t openCodec;   // codec whose encoder is open; -1 none
    int32_t channels;
    int32_t frameSize;
    int32_t sampleRate;
    int32_t protocol;
};

SenderCodecs* SenderCodecsCreate()
{
    SenderCodecs* codecs = new SenderCodecs{};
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
    const bool sip = IsSipProtocol(protocol);
    switch (codec) {
    case CodecMp2: return 1152;
    case CodecAacHe: case CodecAacHeV2: return 2048;
    case CodecG711A: case CodecG711U: case CodecG722: return 960;
    case CodecDide: case CodecDide24: return 512;
    case CodecDideS: return 960;
    case CodecOpusLowDelay: case CodecOpusVoice: case CodecOpusAudio:
        if (ptimeMs > 0)
            return sampleRate * ptimeMs / 1000;
        return codec == CodecOpusAudio ? 960 : 480;
    case CodecAacLc: return 1024;
    case CodecAacLd: case CodecAacEld: return sip ? 480 : 512;
    case CodecAacEldV2: return 512;
    default: return 1024;
    }
}

int32_t SenderCodecsOpen(SenderCodecs* codecs, EngineSettings* settings, int32_t opusOptions)
{
    SenderCodecsClose(codecs);
    const int32_t codec = settings->codec;
    const int32_t channels = settings->channels;
    codecs->channels = channels;
    codecs->protocol = settings->protocol;
    int32_t frameSize = 0;
    switch (codec) {
    case CodecL16:
        // The static payload types 10 and 11 are defined at 44100 Hz.
        if (IsPlainRtpProtocol(settings->protocol))
            settings->sampleRate = 44100;
        frameSize = 512 / channels;
        codecs->openCodec = codec;
        break;
    case CodecL24:
        frameSize = 384 / channels;
        codecs->openCodec = codec;
        break;
    default:
        // No encoder of this area is built for the codec: encoding gives no
        // bytes, as for the codecs without an encoder.
        frameSize = CodecFrameSize(codec, settings->protocol, settings->sampleRate, settings->ptime);
        if (codec < 0 || codec >= kCodecCount || GetCodecInfo(codec, 0)->channelCounts[0] == 0)
            settings->sampleRate = 48000;
        codecs->openCodec = -1;
        TraceLog(1, "no encoder for codec %d, nothing is sent", codec);
        break;
    }
    (void)opusOptions;
    codecs->frameSize = frameSize;
    codecs->sampleRate = settings->sampleRate;
    return frameSize;
}

int32_t SenderCodecsEncode(SenderCodecs* codecs, int32_t* samples, uint8_t* out, int32_t capacity,
                           int32_t* increment)
{
    *increment = 0;
    const int32_t count = codecs->frameSize * codecs->channels;
    switch (codecs->openCodec) {
    case CodecL16: {
        if (count * 2 > capacity)
            return 0;
        for (int32_t i = 0; i < count; ++i)
            WriteBe16(out + 2 * i, uint16_t(uint32_t(samples[i]) >> 16));
        *increment = codecs->frameSize;
        return count * 2;
    }
    case CodecL24: {
        if (count * 3 > capacity)
            return 0;
        for (int32_t i = 0; i < count; ++i)
            WriteBe24(out + 3 * i, uint32_t(samples[i]) >> 8);
        *increment = codecs->frameSize;
        return count * 3;
    }
    default:
        return 0;
    }
}

void SenderCodecsClose(SenderCodecs* codecs)
{
    codecs->openCodec = -1;
}
