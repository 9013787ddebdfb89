// Opus on the RTP paths (libopus through its adapter): the send encoder,
// which runs the application of its codec's row (OpusApplication), and the
// receive decoder. A payload is one Opus packet, decoded whole.
#include "engine/rtp/coders.h"

#include "engine/base/codectable.h"
#include "engine/base/trace.h"
#include "engine/codecs/adapters/opusadapter.h"
#include "engine/rtp/receiverdecoder.h"
#include "engine/rtp/senderencoder.h"

namespace {

// ---------------------------------------------------------------- send

void* OpenOpusEncoder(SendEncoderSetup* setup)
{
    const CodecTableRow* row = GetCodecInfo(setup->codec, 0);
    if (!row || row->family != CodecFamilyOpus)
        return nullptr;
    int32_t mode = row->variant;
    if (setup->opusCbr)
        mode |= kOpusModeCbr;
    mode |= setup->opusOptions;
    return OpusEncoderOpen(setup->sampleRate, setup->bitrate, setup->channels, mode);
}

int32_t EncodeOpus(void* state, int32_t* samples, int32_t frames, int32_t, uint8_t* out, int32_t capacity,
                   int32_t* increment)
{
    *increment = frames;
    return OpusEncode(static_cast<OpusEncoderState*>(state), samples, frames, out, capacity);
}

void CloseOpusEncoder(void* state)
{
    OpusEncoderClose(static_cast<OpusEncoderState*>(state));
}

// ---------------------------------------------------------------- receive

void* OpenOpusDecoder(ReceiveStreamFormat* format, const uint8_t* packet, int32_t bytes)
{
    OpusDecoderState* decoder = OpusDecoderOpen(packet, bytes);
    if (!decoder)
        return nullptr;
    format->channels = OpusDecoderChannels(decoder);
    format->rate = kOpusDecodeRate;
    return decoder;
}

int32_t DecodeOpus(void* state, const uint8_t* unit, int32_t bytes, int32_t* out, int32_t maxFrames,
                   ReceiveStreamFormat* format)
{
    OpusDecoderState* decoder = static_cast<OpusDecoderState*>(state);
    const int32_t channels = OpusDecoderChannels(decoder);
    TraceLog(3, "Decoding opus, %d bytes,%d channels", bytes, channels);
    // One packet holds up to 120 ms (code 3: many frames under one table of
    // contents); what it declares must fit the room before it is decoded.
    const int32_t expected = OpusPacketSamples(unit, bytes);
    if (expected <= 0 || expected > kOpusMaxFrames)
        return ReceiveDecodeError;
    if (expected > maxFrames)
        return ReceiveDecodeNoRoom;
    const int32_t frames = OpusDecode(decoder, unit, bytes, out, maxFrames * channels);
    if (frames <= 0)
        return ReceiveDecodeError;
    format->channels = channels;
    return frames;
}

void CloseOpusDecoder(void* state)
{
    OpusDecoderClose(static_cast<OpusDecoderState*>(state));
}

const SendEncoder kOpusEncoder = {"Opus", OpenOpusEncoder, EncodeOpus, CloseOpusEncoder};
const ReceiveDecoder kOpusDecoder = {"Opus", OpenOpusDecoder, DecodeOpus, CloseOpusDecoder};

} // namespace

// RFC 7587: the payload is exactly one Opus packet, however many frames (up
// to 120 ms) its table of contents declares, and it is decoded whole.
// Packets laid back to back cannot be told apart (a frame's length is
// implied by the end of the payload), so none are looked for.
const RtpCoder kOpusCoder = {&kOpusEncoder, &kOpusDecoder, nullptr};
