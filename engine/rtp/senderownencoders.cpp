// The send path's encoders of the engine's own codecs: G.711, G.722 and the
// DIDE family, each behind the SendEncoder interface (one frame in, its
// payload out, never more than the room given) and each a record of the
// SenderCodecs that opens it.
#include "engine/base/codectable.h"
#include "engine/codecs/dide.h"
#include "engine/codecs/g711.h"
#include "engine/codecs/g722.h"
#include "engine/rtp/senderencoder.h"

#include <cstring>
#include <new>

namespace {

// The 48 kHz device rate of the telephony codecs over their 8 kHz RTP clock
// (G.722 too, by RFC 3551's convention).
constexpr int32_t kTelephonyClockDivisor = 6;

// Encoder results of 0 and below pass through unchanged. A payload larger than the room gives -1
// rather than a cut copy.
int32_t CopyOut(const void* from, int32_t bytes, uint8_t* out, int32_t capacity)
{
    if (bytes <= 0)
        return bytes;
    if (bytes > capacity)
        return -1;
    memcpy(out, from, size_t(bytes));
    return bytes;
}

// Turns an engine sample (16 bits in the upper half) into 16 bits, rounding half up: 0x00018000
// becomes (98304 + 32768) >> 16 = 2. Only the top needs clamping: 0x7FFF8000 would round to 32768,
// while INT32_MIN still gives -32768.
int32_t Rounded16(int32_t sample)
{
    const int64_t value = (int64_t(sample) + 32768) >> 16;
    return value > 32767 ? 32767 : int32_t(value);
}

// ---------------------------------------------------------------- G.711

struct G711State {
    G7xxDecimator* decimator;
    int32_t law;
};

void* OpenG711(SendEncoderSetup* setup)
{
    // The law is fixed at open: CodecG711A selects A-law, and any other codec opened here gets
    // mu-law.
    G711State* state = new (std::nothrow) G711State{G711EncoderCreate(), setup->codec == CodecG711A ? G711ALaw : G711MuLaw};
    // A state without a decimator cannot encode, so it is released and open reports failure.
    if (state && !state->decimator) {
        delete state;
        return nullptr;
    }
    return state;
}

int32_t EncodeG711(void* opened, int32_t* samples, int32_t frames, int32_t, uint8_t* out, int32_t capacity,
                   int32_t* increment)
{
    G711State* state = static_cast<G711State*>(opened);
    // The coded bytes land over the input samples, which is why CopyOut copies from samples.
    const int32_t bytes = G711Encode(state->law, samples, frames, state->decimator);
    *increment = frames / kTelephonyClockDivisor;
    return CopyOut(samples, bytes, out, capacity);
}

void CloseG711(void* opened)
{
    G711State* state = static_cast<G711State*>(opened);
    G7xxDecimatorFree(state->decimator);
    delete state;
}

// ---------------------------------------------------------------- G.722

void* OpenG722(SendEncoderSetup*)
{
    // The encoder needs nothing from the setup. Its handle is the whole state, null when creation
    // fails.
    return G722EncoderCreate();
}

int32_t EncodeG722(void* state, int32_t* samples, int32_t frames, int32_t, uint8_t* out, int32_t capacity,
                   int32_t* increment)
{
    // As with G.711, the output overwrites the input buffer before it is copied into the payload
    // room.
    const int32_t bytes = G722Encode(samples, frames, static_cast<G722Encoder*>(state));
    *increment = frames / kTelephonyClockDivisor;
    return CopyOut(samples, bytes, out, capacity);
}

void CloseG722(void* state)
{
    G722EncoderFree(static_cast<G722Encoder*>(state));
}

// ---------------------------------------------------------------- DIDE family

struct DideState {
    DideEncoder* encoder;
    int32_t codec;
    int16_t pcm16[kMaxSendFrameSamples]; // DIDE codes 16-bit samples in place
};

void* OpenDide(SendEncoderSetup* setup)
{
    // Value-initialised, so pcm16 and the encoder pointer start at zero.
    DideState* state = new (std::nothrow) DideState();
    if (!state)
        return nullptr;
    state->codec = setup->codec;
    // DideS has its own creator. The rest of the family takes the channel count and a bit depth:
    // 24 for CodecDide24, 16 otherwise.
    if (setup->codec == CodecDideS)
        state->encoder = DideSEncoderCreate();
    else
        state->encoder = DideEncoderCreate(setup->channels, setup->codec == CodecDide24 ? 24 : 16);
    if (!state->encoder) {
        delete state;
        return nullptr;
    }
    return state;
}

int32_t EncodeDide(void* opened, int32_t* samples, int32_t frames, int32_t channels, uint8_t* out,
                   int32_t capacity, int32_t* increment)
{
    DideState* state = static_cast<DideState*>(opened);
    const int32_t count = frames * channels;
    int32_t bytes = 0;
    switch (state->codec) {
    case CodecDide:
        // A frame beyond pcm16's room encodes nothing: 2048 frames x 2 channels = 4096 fits, 4097
        // returns 0.
        if (count > kMaxSendFrameSamples)
            return 0;
        for (int32_t i = 0; i < count; ++i)
            state->pcm16[i] = int16_t(Rounded16(samples[i]));
        bytes = DideEncode16(state->pcm16, count, state->encoder);
        *increment = frames;
        // DIDE codes pcm16 in place, so the payload is copied from there and not from samples.
        return CopyOut(state->pcm16, bytes, out, capacity);
    case CodecDide24:
        // The 24-bit coder takes the int32 samples as they are and writes its payload over them.
        bytes = DideEncode24(samples, count, state->encoder);
        *increment = frames;
        return CopyOut(samples, bytes, out, capacity);
    // Every other codec opened here, CodecDideS among them, codes decimated audio, so the
    // timestamp steps by frames / kDideSDecimation.
    default:
        bytes = DideSEncode(samples, frames, state->encoder);
        *increment = frames / kDideSDecimation; // 9600 Hz clock
        return CopyOut(samples, bytes, out, capacity);
    }
}

void CloseDide(void* opened)
{
    DideState* state = static_cast<DideState*>(opened);
    // The same free serves encoders made by both DideSEncoderCreate and DideEncoderCreate.
    DideEncoderFree(state->encoder);
    delete state;
}

} // namespace

// Each table binds one family's open, encode and close. A state is only valid with the encode and
// close of the table whose open made it.
const SendEncoder kG711Encoder = {"G.711", OpenG711, EncodeG711, CloseG711};
const SendEncoder kG722Encoder = {"G.722", OpenG722, EncodeG722, CloseG722};
const SendEncoder kDideEncoder = {"DIDE", OpenDide, EncodeDide, CloseDide};
