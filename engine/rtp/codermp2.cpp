// MPEG Layer II on the RTP paths: the send encoder (twolame through its
// adapter), the receive decoder (libmad through its adapter), and the split
// of a payload into frames by their own headers, behind the RFC 2250 header.
// The libraries keep one encoder and one decoder per process (opening a new
// one releases the previous one).
#include "engine/rtp/coders.h"

#include "engine/base/byteorder.h"
#include "engine/base/trace.h"
#include "engine/codecs/adapters/audioframes.h"
#include "engine/codecs/adapters/dither.h"
#include "engine/codecs/adapters/mp2decoder.h"
#include "engine/codecs/adapters/mp2encoder.h"
#include "engine/rtp/receiverdecoder.h"
#include "engine/rtp/rtpheader.h"
#include "engine/rtp/senderencoder.h"

#include <new>

namespace {

// ---------------------------------------------------------------- send

struct Mp2Send {
    Mp2EncoderState* encoder;
    DitherState* dither;
    int16_t left[kMpegFrameSamples];
    int16_t right[kMpegFrameSamples];
};

// The highest Layer II bitrate not above the requested one whose frames fit
// a packet (384 kbit/s at 32 kHz makes 1729-byte frames).
int32_t Mp2FittingBitrate(int32_t bitrate, int32_t sampleRate)
{
    const int32_t rate = Mp2RateOfIndex(Mp2SamplingIndex(sampleRate));
    int32_t index = Mp2BitrateIndex(bitrate, rate);
    while (index > 0 && int64_t(Mp2BitrateOfIndex(index, rate)) * kMpegFrameSamples / rate / 8 + 1 > kMaxFrameInPacket)
        --index;
    return Mp2BitrateOfIndex(index, rate);
}

void* OpenMp2Encoder(SendEncoderSetup* setup)
{
    Mp2Send* state = new (std::nothrow) Mp2Send();
    if (!state)
        return nullptr;
    const int32_t bitrate = Mp2FittingBitrate(setup->bitrate, setup->sampleRate);
    TraceLog(1, "mp2 Encode init,bitrate=%d,sf=%d", bitrate, Mp2SamplingIndex(setup->sampleRate));
    state->encoder = Mp2EncoderOpen(setup->sampleRate, bitrate, setup->channels);
    state->dither = setup->dither;
    if (!state->encoder) {
        delete state;
        return nullptr;
    }
    return state;
}

int32_t EncodeMp2(void* opened, int32_t* samples, int32_t frames, int32_t channels, uint8_t* out, int32_t capacity,
                  int32_t* increment)
{
    Mp2Send* state = static_cast<Mp2Send*>(opened);
    DitherToPlanes16(state->dither, samples, kMpegFrameSamples, channels, state->left, state->right);
    *increment = frames;
    return Mp2Encode(state->encoder, state->left, state->right, out, capacity);
}

void CloseMp2Encoder(void* opened)
{
    Mp2Send* state = static_cast<Mp2Send*>(opened);
    Mp2EncoderClose(state->encoder);
    delete state;
}

// ---------------------------------------------------------------- receive

struct Mp2Receive {
    Mp2DecoderState* decoder;
    int16_t scratch[kMpegFrameSamples * 2];
};

void* OpenMp2Decoder(ReceiveStreamFormat* format, const uint8_t* payload, int32_t bytes)
{
    // Over SIP an RFC 2250 header may lead the frames.
    if (bytes > kMpegAudioHeaderBytes && payload[0] == 0) {
        payload += kMpegAudioHeaderBytes;
        bytes -= kMpegAudioHeaderBytes;
    }
    TraceLog(1, "MP2 dec init, chns:%d", format->channels);
    Mp2DecoderState* decoder = Mp2DecoderOpen(payload, bytes);
    if (!decoder)
        return nullptr;
    Mp2Receive* state = new (std::nothrow) Mp2Receive;
    if (!state) {
        Mp2DecoderClose(decoder);
        return nullptr;
    }
    state->decoder = decoder;
    format->channels = Mp2DecoderChannels(decoder);
    format->rate = Mp2DecoderSampleRate(decoder);
    TraceLog(1, "mp2framenrbyte=%d", Mp2DecoderFrameBytes(decoder));
    return state;
}

int32_t DecodeMp2(void* opaque, const uint8_t* unit, int32_t bytes, int32_t* out, int32_t maxFrames,
                  ReceiveStreamFormat* format)
{
    Mp2Receive* state = static_cast<Mp2Receive*>(opaque);
    if (maxFrames < kMpegFrameSamples)
        return ReceiveDecodeNoRoom;
    const int32_t channels = Mp2DecoderChannels(state->decoder);
    const int32_t frames = Mp2DecodeFrame(state->decoder, unit, bytes, state->scratch, kMpegFrameSamples * 2);
    if (frames <= 0)
        return ReceiveDecodeError;
    format->channels = channels;
    for (int32_t i = 0; i < frames * channels; ++i)
        out[i] = int32_t(state->scratch[i]) * 65536;
    return frames;
}

void CloseMp2Decoder(void* opaque)
{
    Mp2Receive* state = static_cast<Mp2Receive*>(opaque);
    Mp2DecoderClose(state->decoder);
    delete state;
}

// ---------------------------------------------------------------- payload

// Frames one after another by their own headers; a payload starting with 0
// has the RFC 2250 header in front (a fragment of a larger frame, with a
// fragment offset, is not reassembled).
bool SplitMp2Frames(const ReceiveStreamFormat*, const uint8_t* payload, int32_t bytes, UnitCallback unit,
                    void* context)
{
    if (payload[0] == 0) {
        if (bytes < kMpegAudioHeaderBytes || ReadBe16(payload + 2) != 0)
            return false;
        payload += kMpegAudioHeaderBytes;
        bytes -= kMpegAudioHeaderBytes;
    }
    while (bytes > 0) {
        MpegAudioHeader header;
        if (!ParseMpegAudioHeader(payload, bytes, &header) || header.frameBytes > bytes)
            return false;
        if (!unit(context, payload, header.frameBytes))
            return true;
        payload += header.frameBytes;
        bytes -= header.frameBytes;
    }
    return true;
}

const SendEncoder kMp2Encoder = {"MP2", OpenMp2Encoder, EncodeMp2, CloseMp2Encoder};
const ReceiveDecoder kMp2Decoder = {"MPEG Layer II", OpenMp2Decoder, DecodeMp2, CloseMp2Decoder};

} // namespace

const RtpCoder kMp2Coder = {&kMp2Encoder, &kMp2Decoder, SplitMp2Frames};
