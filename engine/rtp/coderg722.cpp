// G.722 on the RTP paths: the send encoder (with its 48 kHz decimator) and
// the receive decoder at 16 kHz.
#include "engine/rtp/coders.h"

#include "engine/codecs/g722.h"
#include "engine/rtp/receiverdecoder.h"
#include "engine/rtp/senderencoder.h"

namespace {

// ---------------------------------------------------------------- send

void* OpenG722Encoder(SendEncoderSetup*)
{
    return G722EncoderCreate();
}

int32_t EncodeG722(void* state, int32_t* samples, int32_t frames, int32_t, uint8_t* out, int32_t capacity,
                   int32_t* increment)
{
    // G722Encode writes its codes over samples and returns their byte count; CopyEncoded then
    // moves that many bytes into out within capacity.
    const int32_t bytes = G722Encode(samples, frames, static_cast<G722Encoder*>(state));
    *increment = frames / kTelephonyClockDivisor;
    return CopyEncoded(samples, bytes, out, capacity);
}

void CloseG722Encoder(void* state)
{
    G722EncoderFree(static_cast<G722Encoder*>(state));
}

// ---------------------------------------------------------------- receive

void* OpenG722Decoder(ReceiveStreamFormat* format, const uint8_t*, int32_t)
{
    // The stream format is fixed rather than read from the payload: mono, 16 kHz, 64 kbit/s.
    format->channels = 1;
    format->rate = 16000;
    format->bitrate = 64000;
    G722Decoder* decoder = G722DecoderCreate();
    // A fresh decoder is reset before its first payload; a failed create returns null, which fails
    // the open.
    if (decoder)
        G722DecoderReset(decoder);
    return decoder;
}

int32_t DecodeG722(void* state, const uint8_t* unit, int32_t bytes, int32_t* out, int32_t maxFrames,
                   ReceiveStreamFormat*)
{
    // Each G.722 byte decodes to two 16 kHz samples, so 160 bytes need 320 frames of room; the
    // 64-bit product keeps a huge byte count from overflowing.
    if (int64_t(bytes) * 2 > maxFrames)
        return ReceiveDecodeNoRoom;
    const int32_t samples = G722Decode(static_cast<G722Decoder*>(state), unit, bytes, out, maxFrames);
    // A negative result from the library becomes ReceiveDecodeError; otherwise the mono sample
    // count is the frame count.
    return samples < 0 ? ReceiveDecodeError : samples;
}

void CloseG722Decoder(void* state)
{
    G722DecoderFree(static_cast<G722Decoder*>(state));
}

const SendEncoder kG722Encoder = {"G.722", OpenG722Encoder, EncodeG722, CloseG722Encoder};
const ReceiveDecoder kG722Decoder = {"G.722", OpenG722Decoder, DecodeG722, CloseG722Decoder};

} // namespace

// A payload is a run of codes: one unit.
const RtpCoder kG722Coder = {&kG722Encoder, &kG722Decoder, nullptr};
