// G.711 on the RTP paths: the send encoder (with its 48 kHz decimator) and
// the receive decoder, each in the law of its codec's row (G711Law).
#include "engine/rtp/coders.h"

#include "engine/base/codectable.h"
#include "engine/codecs/g711.h"
#include "engine/rtp/receiverdecoder.h"
#include "engine/rtp/senderencoder.h"

#include <new>

namespace {

// The law of a codec's row.
int32_t LawOf(int32_t codec)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    return row && row->family == CodecFamilyG711 ? row->variant : G711ALaw;
}

// ---------------------------------------------------------------- send

struct G711Send {
    G7xxDecimator* decimator;
    int32_t law;
};

void* OpenG711Encoder(SendEncoderSetup* setup)
{
    G711Send* state = new (std::nothrow) G711Send{G711EncoderCreate(), LawOf(setup->codec)};
    if (state && !state->decimator) {
        delete state;
        return nullptr;
    }
    return state;
}

int32_t EncodeG711(void* opened, int32_t* samples, int32_t frames, int32_t, uint8_t* out, int32_t capacity,
                   int32_t* increment)
{
    G711Send* state = static_cast<G711Send*>(opened);
    const int32_t bytes = G711Encode(state->law, samples, frames, state->decimator);
    *increment = frames / kTelephonyClockDivisor;
    return CopyEncoded(samples, bytes, out, capacity);
}

void CloseG711Encoder(void* opened)
{
    G711Send* state = static_cast<G711Send*>(opened);
    G7xxDecimatorFree(state->decimator);
    delete state;
}

// ---------------------------------------------------------------- receive

// No state: open hands out the law.
const int32_t kALaw = G711ALaw;
const int32_t kMuLaw = G711MuLaw;

void* OpenG711Decoder(ReceiveStreamFormat* format, const uint8_t*, int32_t)
{
    format->channels = 1;
    format->rate = 8000;
    format->bitrate = 64000;
    return const_cast<int32_t*>(LawOf(format->codec) == G711MuLaw ? &kMuLaw : &kALaw);
}

int32_t DecodeG711(void* state, const uint8_t* unit, int32_t bytes, int32_t* out, int32_t maxFrames,
                   ReceiveStreamFormat*)
{
    if (bytes > maxFrames)
        return ReceiveDecodeNoRoom;
    const int32_t frames = G711Decode(unit, bytes, out, maxFrames, *static_cast<const int32_t*>(state));
    return frames < 0 ? ReceiveDecodeError : frames;
}

void CloseG711Decoder(void*) {}

const SendEncoder kG711Encoder = {"G.711", OpenG711Encoder, EncodeG711, CloseG711Encoder};
const ReceiveDecoder kG711Decoder = {"G.711", OpenG711Decoder, DecodeG711, CloseG711Decoder};

} // namespace

// A payload is a run of one-byte codes: one unit.
const RtpCoder kG711Coder = {&kG711Encoder, &kG711Decoder, nullptr};
