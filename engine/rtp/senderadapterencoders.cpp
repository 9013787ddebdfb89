// The send path's encoders of the library codecs: MPEG Layer II, the AAC
// family and Opus, each behind the SendEncoder interface and each a record of
// the SenderCodecs that opens it. The libraries keep one encoder of each kind
// per process (opening a new one releases the previous one).
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/base/trace.h"
#include "engine/codecs/adapters/aacencoder.h"
#include "engine/codecs/adapters/audioframes.h"
#include "engine/codecs/adapters/dither.h"
#include "engine/codecs/adapters/mp2encoder.h"
#include "engine/codecs/adapters/opusadapter.h"
#include "engine/rtp/rtpheader.h"
#include "engine/rtp/senderencoder.h"

#include <new>

namespace {

// A frame whose size follows the bitrate (MP2, AAC) must fit a packet with
// the largest header, extension and payload header in front of it: the RFC
// 2250 header of MPEG audio or the one-AU section of AAC over SIP, 4 bytes
// each. Raw sending is held to the same size, so a link can change kind
// without changing the sound.
constexpr int32_t kMaxFrameInPacket = 1472 - kRtpHeaderBytes - kCompatibilityBlockBytes - kMpegAudioHeaderBytes;
static_assert(kAuHeaderSectionBytes <= kMpegAudioHeaderBytes, "the AU section fits where the MPEG header goes");

// ---------------------------------------------------------------- MPEG Layer II

struct Mp2State {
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

void* OpenMp2(SendEncoderSetup* setup)
{
    Mp2State* state = new (std::nothrow) Mp2State();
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

int32_t EncodeMp2(void* opened, int32_t* samples, int32_t frames, int32_t channels, uint8_t* out,
                  int32_t capacity, int32_t* increment)
{
    Mp2State* state = static_cast<Mp2State*>(opened);
    DitherToPlanes16(state->dither, samples, kMpegFrameSamples, channels, state->left, state->right);
    *increment = frames;
    return Mp2Encode(state->encoder, state->left, state->right, out, capacity);
}

void CloseMp2(void* opened)
{
    Mp2State* state = static_cast<Mp2State*>(opened);
    Mp2EncoderClose(state->encoder);
    delete state;
}

// ---------------------------------------------------------------- AAC family

struct AacState {
    AacEncoderState* encoder;
    DitherState* dither;
    bool sip;
    int16_t pcm16[kMaxSendFrameSamples];
};

void* OpenAac(SendEncoderSetup* setup)
{
    int32_t profile = AacProfileLc;
    int32_t channels = setup->channels;
    int32_t frameLength = 0;
    switch (setup->codec) {
    case CodecAacHe: profile = AacProfileHe; break;
    case CodecAacHeV2: profile = AacProfileHeV2; channels = 2; break;
    case CodecAacLc: profile = AacProfileLc; break;
    case CodecAacLd: profile = AacProfileLd; frameLength = setup->frameSize; break;
    case CodecAacEld: profile = AacProfileEld; frameLength = setup->frameSize; break;
    case CodecAacEldV2: profile = AacProfileEldV2; channels = 2; frameLength = 512; break;
    default: return nullptr;
    }
    AacState* state = new (std::nothrow) AacState();
    if (!state)
        return nullptr;
    state->dither = setup->dither;
    state->sip = setup->sip;
    if (AacEncoderOpen(&state->encoder, setup->sampleRate, profile, channels, setup->bitrate, frameLength,
                       setup->sip) != 0) {
        delete state;
        return nullptr;
    }
    setup->channels = channels;
    const int32_t section = setup->sip ? kAuHeaderSectionBytes : 0;
    const int32_t bitrate = AacEncoderLimitFrameBytes(state->encoder, kMaxFrameInPacket - section);
    if (bitrate <= 0) {
        AacEncoderClose(state->encoder);
        delete state;
        return nullptr;
    }
    if (bitrate < setup->bitrate)
        TraceLog(1, "AAC bitrate %d lowered to %d: a frame fits one packet", setup->bitrate, bitrate);
    if (AacEncoderFrameLength(state->encoder) != setup->frameSize) {
        TraceLog(1, "AAC encoder frame %d, expected %d", AacEncoderFrameLength(state->encoder), setup->frameSize);
        AacEncoderClose(state->encoder);
        delete state;
        return nullptr;
    }
    if (setup->sip && setup->ascText && (setup->codec == CodecAacEld || setup->codec == CodecAacEldV2)) {
        const int32_t digits = AacConfigHex(state->encoder, setup->ascText, kAscTextSize);
        TraceLog(1, setup->codec == CodecAacEld ? "ELD,ascsize:%d,ASC:%s" : "ELDV2,ascsize:%d,ASC:%s", digits / 2,
                 setup->ascText);
    }
    return state;
}

int32_t EncodeAac(void* opened, int32_t* samples, int32_t frames, int32_t channels, uint8_t* out, int32_t capacity,
                  int32_t* increment)
{
    AacState* state = static_cast<AacState*>(opened);
    const int32_t count = frames * channels;
    if (count > kMaxSendFrameSamples)
        return 0;
    DitherTo16(state->dither, samples, state->pcm16, count);
    const int32_t section = state->sip ? kAuHeaderSectionBytes : 0;
    if (capacity <= section)
        return 0;
    int32_t bytes = AacEncode(state->encoder, state->pcm16, count, out + section, capacity - section);
    if (bytes > 0 && section > 0) {
        // Over SIP each access unit travels behind an RFC 3640 section.
        const int32_t sizes[1] = {bytes};
        if (WriteAuHeaderSection(out, section, sizes, 1) != section)
            return -1;
        bytes += section;
    }
    *increment = frames;
    return bytes;
}

void CloseAac(void* opened)
{
    AacState* state = static_cast<AacState*>(opened);
    AacEncoderClose(state->encoder);
    delete state;
}

// ---------------------------------------------------------------- Opus

void* OpenOpus(SendEncoderSetup* setup)
{
    // The three Opus rows in order: restricted low delay, voice, audio.
    int32_t mode = setup->codec - CodecOpusLowDelay;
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

void CloseOpus(void* state)
{
    OpusEncoderClose(static_cast<OpusEncoderState*>(state));
}

} // namespace

const SendEncoder kMp2Encoder = {"MP2", OpenMp2, EncodeMp2, CloseMp2};
const SendEncoder kAacEncoder = {"AAC", OpenAac, EncodeAac, CloseAac};
const SendEncoder kOpusEncoder = {"Opus", OpenOpus, EncodeOpus, CloseOpus};
