// The encoders of the send path, behind one small interface.
//
// The sender opens the encoder of its codec when it is set up and hands it
// one codec frame at a time: frames x channels interleaved int32 engine
// samples (a 16-bit sample in the upper 16 bits), which the encoder may
// overwrite. An encoder writes one frame's payload (never more than the room
// it is given) and says how far the RTP timestamp moves for it. A codec's
// encoder is its family's (engine/rtp/coders.h); the encoder reads what sets
// the codec apart in the family from the codec's row.
//
// Each encoder's state belongs to the SenderCodecs record that opened it;
// open and close run where the sender is set up (never on an audio path),
// encode runs on the thread that encodes (the encoder thread or the input
// callback, by the codec row's flag).
#pragma once
#include "engine/codecs/adapters/dither.h"
#include "engine/rtp/rtpheader.h"

#include <cstdint>
#include <cstring>

// What an encoder is opened with; open may change what the codec runs at.
struct SendEncoderSetup {
    int32_t codec = -1;       // CodecType
    int32_t sampleRate = 0;   // Hz
    int32_t channels = 1;     // open sets the channels the encoder codes (HE-AAC v2: 2)
    int32_t bitrate = 0;      // bit/s
    int32_t frameSize = 0;    // samples per channel of one frame, from the codec row; open may change it
    bool sip = false;         // over SIP (AAC: AU-header sections, the configuration text)
    bool opusCbr = false;
    int32_t opusOptions = 0;  // further Opus mode bits of the sender
    char* ascText = nullptr;  // kAscTextSize bytes: the AAC-ELD configuration text over SIP, or null
    // The owner's dither source for the encoders fed with 16-bit samples:
    // it outlives every encoder it opens and runs on across codecs.
    DitherState* dither = nullptr;
};

struct SendEncoder {
    const char* name;
    // Opens an encoder for `setup` (which it may update). Returns the encoder
    // state, or null when it cannot encode this format.
    void* (*open)(SendEncoderSetup* setup);
    // Encodes one frame into out (capacity bytes). Returns the bytes written
    // (0 none, negative an encoder error); *increment gets the RTP timestamp
    // step in the codec's clock (network samples for the MPEG-audio family,
    // which SendRtp scales to 90 kHz).
    int32_t (*encode)(void* state, int32_t* samples, int32_t frames, int32_t channels, uint8_t* out,
                      int32_t capacity, int32_t* increment);
    void (*close)(void* state);
};

// The encoder of a codec (its family's), or null when the codec has none (it
// sends nothing).
const SendEncoder* FindSendEncoder(int32_t codec);
// Puts another encoder in place of a codec's own (null restores it), for
// tests and for encoders that live outside the engine. Call it while no
// sender is being set up.
void SetSendEncoder(int32_t codec, const SendEncoder* encoder);

// The largest frame of interleaved samples an encoder takes: HE-AAC, two channels.
constexpr int32_t kMaxSendFrameSamples = 2048 * 2;

// A frame whose size follows the bitrate (MP2, AAC) must fit a packet with
// the largest header, extension and payload header in front of it: the RFC
// 2250 header of MPEG audio or the one-AU section of AAC over SIP, 4 bytes
// each. Raw sending is held to the same size, so a link can change kind
// without changing the sound.
constexpr int32_t kMaxFrameInPacket = 1472 - kRtpHeaderBytes - kCompatibilityBlockBytes - kMpegAudioHeaderBytes;
static_assert(kAuHeaderSectionBytes <= kMpegAudioHeaderBytes, "the AU section fits where the MPEG header goes");

// The telephony codecs code 48 kHz device audio on an 8 kHz RTP clock (G.722
// too, by RFC 3551's convention): the timestamp moves a sixth of the frames.
constexpr int32_t kTelephonyClockDivisor = 6;

// Copies what an encoder wrote over its own input into the payload room:
// the bytes, 0 or an encoder error as they are, or -1 when they do not fit.
inline int32_t CopyEncoded(const void* from, int32_t bytes, uint8_t* out, int32_t capacity)
{
    if (bytes <= 0)
        return bytes;
    if (bytes > capacity)
        return -1;
    memcpy(out, from, size_t(bytes));
    return bytes;
}
