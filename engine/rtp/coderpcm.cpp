// Linear PCM on the RTP paths, L16 and L24: big-endian samples, interleaved
// as they come. The encoder sizes its frames to its packets; neither
// direction keeps a state.
#include "engine/rtp/coders.h"

#include "engine/base/byteorder.h"
#include "engine/rtp/receiverdecoder.h"
#include "engine/rtp/senderencoder.h"

namespace {

// L16 packs 512 samples, L24 384 (1024 and 1152 bytes), whatever the channels.
constexpr int32_t kL16PacketSamples = 512;
constexpr int32_t kL24PacketSamples = 384;

// Linear PCM keeps no state; open hands out this token.
int32_t pcmToken;

// ---------------------------------------------------------------- send

void* OpenL16Encoder(SendEncoderSetup* setup)
{
    setup->frameSize = kL16PacketSamples / setup->channels;
    return &pcmToken;
}

void* OpenL24Encoder(SendEncoderSetup* setup)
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

// ---------------------------------------------------------------- receive

void* OpenPcmDecoder(ReceiveStreamFormat* format, const uint8_t*, int32_t)
{
    if (format->channels < 1 || format->channels > 2)
        return nullptr;
    return &pcmToken;
}

// Each sample's `Bytes` big-endian bytes as the top of a 32-bit sample.
template <int32_t Bytes>
int32_t DecodePcm(void*, const uint8_t* unit, int32_t bytes, int32_t* out, int32_t maxFrames,
                  ReceiveStreamFormat* format)
{
    static_assert(Bytes == 2 || Bytes == 3, "L16 or L24");
    const int32_t channels = format->channels;
    const int32_t frames = bytes / (Bytes * channels);
    if (frames > maxFrames)
        return ReceiveDecodeNoRoom;
    for (int32_t i = 0; i < frames * channels; ++i) {
        if constexpr (Bytes == 2)
            out[i] = int32_t(uint32_t(ReadBe16(unit + 2 * i)) << 16);
        else
            out[i] = int32_t(ReadBe24(unit + 3 * i) << 8);
    }
    return frames;
}

const SendEncoder kL16Encoder = {"L16", OpenL16Encoder, EncodePcm<2>, ClosePcm};
const SendEncoder kL24Encoder = {"L24", OpenL24Encoder, EncodePcm<3>, ClosePcm};
const ReceiveDecoder kL16Decoder = {"L16", OpenPcmDecoder, DecodePcm<2>, ClosePcm};
const ReceiveDecoder kL24Decoder = {"L24", OpenPcmDecoder, DecodePcm<3>, ClosePcm};

} // namespace

// A payload is a run of whole samples: one unit.
const RtpCoder kL16Coder = {&kL16Encoder, &kL16Decoder, nullptr};
const RtpCoder kL24Coder = {&kL24Encoder, &kL24Decoder, nullptr};
