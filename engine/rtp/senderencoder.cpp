#include "engine/rtp/senderencoder.h"

#include "engine/base/byteorder.h"
#include "engine/base/codectable.h"

#include <atomic>

namespace {

// L16 packs 512 samples, L24 384 (1024 and 1152 bytes), whatever the channels.
constexpr int32_t kL16PacketSamples = 512;
constexpr int32_t kL24PacketSamples = 384;

// Linear PCM keeps no state; open hands out this token.
int32_t pcmToken;

void* OpenL16(SendEncoderSetup* setup)
{
    setup->frameSize = kL16PacketSamples / setup->channels;
    return &pcmToken;
}

void* OpenL24(SendEncoderSetup* setup)
{
    setup->frameSize = kL24PacketSamples / setup->channels;
    return &pcmToken;
}

void ClosePcm(void*) {}

// Each sample's top `Bytes` bytes, big-endian, interleaved as they come.
template <int32_t Bytes>
int32_t EncodePcm(void*, int32_t* samples, int32_t frames, int32_t channels, uint8_t* out, int32_t capacity,
                  int32_t* increment)
{
    static_assert(Bytes == 2 || Bytes == 3, "L16 or L24");
    const int32_t count = frames * channels;
    if (count * Bytes > capacity)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        if constexpr (Bytes == 2)
            WriteBe16(out + 2 * i, uint16_t(uint32_t(samples[i]) >> 16));
        else
            WriteBe24(out + 3 * i, uint32_t(samples[i]) >> 8);
    }
    *increment = frames;
    return count * Bytes;
}

} // namespace

const SendEncoder kL16Encoder = {"L16", OpenL16, EncodePcm<2>, ClosePcm};
const SendEncoder kL24Encoder = {"L24", OpenL24, EncodePcm<3>, ClosePcm};

namespace {

// The codecs that have an encoder; a codec not listed sends nothing.
struct OwnEncoder {
    int32_t codec;
    const SendEncoder* encoder;
};

const OwnEncoder kOwnEncoders[] = {
    {CodecMp2, &kMp2Encoder},
    {CodecAacHe, &kAacEncoder},
    {CodecAacHeV2, &kAacEncoder},
    {CodecG711A, &kG711Encoder},
    {CodecG711U, &kG711Encoder},
    {CodecG722, &kG722Encoder},
    {CodecL16, &kL16Encoder},
    {CodecDide, &kDideEncoder},
    {CodecDide24, &kDideEncoder},
    {CodecDideS, &kDideEncoder},
    {CodecOpusLowDelay, &kOpusEncoder},
    {CodecOpusVoice, &kOpusEncoder},
    {CodecOpusAudio, &kOpusEncoder},
    {CodecL24, &kL24Encoder},
    {CodecAacLc, &kAacEncoder},
    {CodecAacLd, &kAacEncoder},
    {CodecAacEld, &kAacEncoder},
    {CodecAacEldV2, &kAacEncoder},
};

std::atomic<const SendEncoder*> replaced[kCodecCount];

} // namespace

const SendEncoder* FindSendEncoder(int32_t codec)
{
    if (codec < 0 || codec >= kCodecCount)
        return nullptr;
    const SendEncoder* encoder = replaced[codec].load(std::memory_order_acquire);
    if (encoder)
        return encoder;
    for (const OwnEncoder& own : kOwnEncoders)
        if (own.codec == codec)
            return own.encoder;
    return nullptr;
}

void SetSendEncoder(int32_t codec, const SendEncoder* encoder)
{
    if (codec >= 0 && codec < kCodecCount)
        replaced[codec].store(encoder, std::memory_order_release);
}
