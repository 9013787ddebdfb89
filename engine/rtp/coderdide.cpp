// The DIDE family on the RTP paths: DIDE and DIDE-24 (the sample bits of
// their codec's row), and DIDE-s, the decimated mono member. The send
// encoders code each frame in place; the receive decoder takes a payload of
// whole blocks, whichever member made them.
#include "engine/rtp/coders.h"

#include "engine/base/codectable.h"
#include "engine/codecs/dide.h"
#include "engine/rtp/receiverdecoder.h"
#include "engine/rtp/senderencoder.h"

#include <new>

namespace {

int32_t Rounded16(int32_t sample)
{
    const int64_t value = (int64_t(sample) + 32768) >> 16;
    return value > 32767 ? 32767 : int32_t(value);
}

// The sample bits of a codec's row: 16 (DIDE) or 24 (DIDE-24).
int32_t SampleBitsOf(int32_t codec)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    return row ? row->sampleBits : 16;
}

// ---------------------------------------------------------------- send

struct DideSend {
    DideEncoder* encoder;
    int32_t sampleBits;
    int16_t pcm16[kMaxSendFrameSamples]; // DIDE codes 16-bit samples in place
};

void* OpenDideEncoder(SendEncoderSetup* setup)
{
    DideSend* state = new (std::nothrow) DideSend();
    if (!state)
        return nullptr;
    state->sampleBits = SampleBitsOf(setup->codec);
    state->encoder = DideEncoderCreate(setup->channels, state->sampleBits);
    if (!state->encoder) {
        delete state;
        return nullptr;
    }
    return state;
}

int32_t EncodeDide(void* opened, int32_t* samples, int32_t frames, int32_t channels, uint8_t* out,
                   int32_t capacity, int32_t* increment)
{
    DideSend* state = static_cast<DideSend*>(opened);
    const int32_t count = frames * channels;
    if (state->sampleBits == 24) {
        const int32_t bytes = DideEncode24(samples, count, state->encoder);
        *increment = frames;
        return CopyEncoded(samples, bytes, out, capacity);
    }
    if (count > kMaxSendFrameSamples)
        return 0;
    for (int32_t i = 0; i < count; ++i)
        state->pcm16[i] = int16_t(Rounded16(samples[i]));
    const int32_t bytes = DideEncode16(state->pcm16, count, state->encoder);
    *increment = frames;
    return CopyEncoded(state->pcm16, bytes, out, capacity);
}

void CloseDideEncoder(void* opened)
{
    DideSend* state = static_cast<DideSend*>(opened);
    DideEncoderFree(state->encoder);
    delete state;
}

void* OpenDideSEncoder(SendEncoderSetup*)
{
    return DideSEncoderCreate();
}

int32_t EncodeDideS(void* state, int32_t* samples, int32_t frames, int32_t, uint8_t* out, int32_t capacity,
                    int32_t* increment)
{
    const int32_t bytes = DideSEncode(samples, frames, static_cast<DideEncoder*>(state));
    *increment = frames / kDideSDecimation; // 9600 Hz clock
    return CopyEncoded(samples, bytes, out, capacity);
}

void CloseDideSEncoder(void* state)
{
    DideEncoderFree(static_cast<DideEncoder*>(state));
}

// ---------------------------------------------------------------- receive

void* OpenDideDecoder(ReceiveStreamFormat* format, const uint8_t*, int32_t)
{
    if (format->channels != 1 && format->channels != 2)
        return nullptr;
    return DideDecoderCreate(format->channels, SampleBitsOf(format->codec));
}

void* OpenDideSDecoder(ReceiveStreamFormat* format, const uint8_t*, int32_t)
{
    format->channels = 1;
    format->rate = kDideSRate;
    return DideSDecoderCreate();
}

// The payload is a run of whole blocks (a trailing fragment is not decoded);
// each block is decoded straight into its place in out.
int32_t DecodeDide(void* state, const uint8_t* unit, int32_t bytes, int32_t* out, int32_t maxFrames,
                   ReceiveStreamFormat*)
{
    DideDecoder* decoder = static_cast<DideDecoder*>(state);
    const int32_t blocks = bytes / decoder->blockBytes;
    const int32_t frames = blocks * decoder->blockFrames;
    if (frames > maxFrames)
        return ReceiveDecodeNoRoom;
    const int32_t blockSamples = decoder->blockFrames * decoder->channels;
    const bool wide = decoder->member == DideMono24 || decoder->member == DideStereo24;
    for (int32_t b = 0; b < blocks; ++b) {
        const uint8_t* block = unit + b * decoder->blockBytes;
        int32_t* to = out + b * blockSamples;
        if (wide) {
            // The 24-bit sample comes times 16 (bits 27-4).
            if (DideDecode24(block, decoder->blockBytes, to, blockSamples, decoder) != decoder->blockFrames)
                return ReceiveDecodeError;
            for (int32_t i = 0; i < blockSamples; ++i)
                to[i] = int32_t(uint32_t(to[i]) << 4);
        } else {
            int16_t narrow[kDideSBlockSamples * 2];
            const int32_t n = decoder->member == DideS
                                  ? DideSDecode(block, decoder->blockBytes, narrow, blockSamples, decoder)
                                  : DideDecode16(block, decoder->blockBytes, narrow, blockSamples, decoder);
            if (n != decoder->blockFrames)
                return ReceiveDecodeError;
            for (int32_t i = 0; i < blockSamples; ++i)
                to[i] = int32_t(narrow[i]) * 65536;
        }
    }
    return frames;
}

void CloseDideDecoder(void* state)
{
    DideDecoderFree(static_cast<DideDecoder*>(state));
}

const SendEncoder kDideEncoder = {"DIDE", OpenDideEncoder, EncodeDide, CloseDideEncoder};
const SendEncoder kDideSEncoder = {"DIDE-s", OpenDideSEncoder, EncodeDideS, CloseDideSEncoder};
const ReceiveDecoder kDideDecoder = {"DIDE", OpenDideDecoder, DecodeDide, CloseDideDecoder};
const ReceiveDecoder kDideSDecoder = {"DIDE-s", OpenDideSDecoder, DecodeDide, CloseDideDecoder};

} // namespace

// A payload is a run of whole blocks: one unit.
const RtpCoder kDideCoder = {&kDideEncoder, &kDideDecoder, nullptr};
const RtpCoder kDideSCoder = {&kDideSEncoder, &kDideSDecoder, nullptr};
