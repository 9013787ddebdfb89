// The receive path's decoders of the engine's own codecs: G.711, G.722 and
// the DIDE family, each behind the ReceiveDecoder interface (one payload in,
// engine samples out, never more than the room given) and each a record of
// the receiver that opens it.
#include "engine/base/codectable.h"
#include "engine/codecs/dide.h"
#include "engine/codecs/g711.h"
#include "engine/codecs/g722.h"
#include "engine/rtp/receiverdecoder.h"

#include <new>

namespace {

// ---------------------------------------------------------------- G.711

// No state: open hands out the law.
const int32_t kALaw = G711ALaw;
const int32_t kMuLaw = G711MuLaw;

void* OpenG711(ReceiveStreamFormat* format, const uint8_t*, int32_t)
{
    format->channels = 1;
    format->rate = 8000;
    format->bitrate = 64000;
    return const_cast<int32_t*>(format->codec == CodecG711U ? &kMuLaw : &kALaw);
}

int32_t DecodeG711(void* state, const uint8_t* unit, int32_t bytes, int32_t* out, int32_t maxFrames,
                   ReceiveStreamFormat*)
{
    if (bytes > maxFrames)
        return ReceiveDecodeNoRoom;
    const int32_t frames = G711Decode(unit, bytes, out, maxFrames, *static_cast<const int32_t*>(state));
    return frames < 0 ? ReceiveDecodeError : frames;
}

void CloseG711(void*) {}

// ---------------------------------------------------------------- G.722

void* OpenG722(ReceiveStreamFormat* format, const uint8_t*, int32_t)
{
    format->channels = 1;
    format->rate = 16000;
    format->bitrate = 64000;
    G722Decoder* decoder = G722DecoderCreate();
    if (decoder)
        G722DecoderReset(decoder);
    return decoder;
}

int32_t DecodeG722(void* state, const uint8_t* unit, int32_t bytes, int32_t* out, int32_t maxFrames,
                   ReceiveStreamFormat*)
{
    if (int64_t(bytes) * 2 > maxFrames)
        return ReceiveDecodeNoRoom;
    const int32_t samples = G722Decode(static_cast<G722Decoder*>(state), unit, bytes, out, maxFrames);
    return samples < 0 ? ReceiveDecodeError : samples;
}

void CloseG722(void* state)
{
    G722DecoderFree(static_cast<G722Decoder*>(state));
}

// ---------------------------------------------------------------- DIDE family

void* OpenDide(ReceiveStreamFormat* format, const uint8_t*, int32_t)
{
    if (format->codec == CodecDideS) {
        format->channels = 1;
        format->rate = kDideSRate;
        return DideSDecoderCreate();
    }
    if (format->channels != 1 && format->channels != 2)
        return nullptr;
    return DideDecoderCreate(format->channels, format->codec == CodecDide24 ? 24 : 16);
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

void CloseDide(void* state)
{
    DideDecoderFree(static_cast<DideDecoder*>(state));
}

} // namespace

const ReceiveDecoder kG711Decoder = {"G.711", OpenG711, DecodeG711, CloseG711};
const ReceiveDecoder kG722Decoder = {"G.722", OpenG722, DecodeG722, CloseG722};
const ReceiveDecoder kDideDecoder = {"DIDE", OpenDide, DecodeDide, CloseDide};
