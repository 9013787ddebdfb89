#include "engine/rtp/receiverdecoder.h"

#include "engine/base/codectable.h"

#include <atomic>

namespace {

// Linear PCM keeps no state; open hands out this token.
int32_t pcmToken;

void* OpenPcm(ReceiveStreamFormat* format, const uint8_t*, int32_t)
{
    if (format->channels < 1 || format->channels > 2)
        return nullptr;
    return &pcmToken;
}

void ClosePcm(void*) {}

int32_t DecodeL16(void*, const uint8_t* unit, int32_t bytes, int32_t* out, int32_t maxFrames,
                  ReceiveStreamFormat* format)
{
    const int32_t channels = format->channels;
    const int32_t frames = bytes / (2 * channels);
    if (frames > maxFrames)
        return ReceiveDecodeNoRoom;
    for (int32_t i = 0; i < frames * channels; ++i)
        out[i] = int32_t(int16_t(uint16_t((unit[2 * i] << 8) | unit[2 * i + 1]))) * 65536;
    return frames;
}

int32_t DecodeL24(void*, const uint8_t* unit, int32_t bytes, int32_t* out, int32_t maxFrames,
                  ReceiveStreamFormat* format)
{
    const int32_t channels = format->channels;
    const int32_t frames = bytes / (3 * channels);
    if (frames > maxFrames)
        return ReceiveDecodeNoRoom;
    for (int32_t i = 0; i < frames * channels; ++i) {
        const uint8_t* p = unit + 3 * i;
        const uint32_t word = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8);
        out[i] = int32_t(word);
    }
    return frames;
}

} // namespace

const ReceiveDecoder kL16Decoder = {"L16", OpenPcm, DecodeL16, ClosePcm};
const ReceiveDecoder kL24Decoder = {"L24", OpenPcm, DecodeL24, ClosePcm};

namespace {

std::atomic<const ReceiveDecoder*> replaced[kCodecCount];

const ReceiveDecoder* OwnDecoder(int32_t codec)
{
    switch (codec) {
    case CodecL16:
        return &kL16Decoder;
    case CodecL24:
        return &kL24Decoder;
    case CodecG711A:
    case CodecG711U:
        return &kG711Decoder;
    case CodecG722:
        return &kG722Decoder;
    case CodecDide:
    case CodecDide24:
    case CodecDideS:
        return &kDideDecoder;
    case CodecMp2:
        return &kMp2Decoder;
    case CodecAacHe:
    case CodecAacHeV2:
    case CodecAacLc:
    case CodecAacLd:
    case CodecAacEld:
    case CodecAacEldV2:
        return &kAacDecoder;
    case CodecOpusLowDelay:
    case CodecOpusVoice:
    case CodecOpusAudio:
        return &kOpusDecoder;
    default:
        return nullptr;
    }
}

} // namespace

const ReceiveDecoder* FindReceiveDecoder(int32_t codec)
{
    if (codec < 0 || codec >= kCodecCount)
        return nullptr;
    const ReceiveDecoder* decoder = replaced[codec].load(std::memory_order_acquire);
    return decoder ? decoder : OwnDecoder(codec);
}

void SetReceiveDecoder(int32_t codec, const ReceiveDecoder* decoder)
{
    if (codec >= 0 && codec < kCodecCount)
        replaced[codec].store(decoder, std::memory_order_release);
}
