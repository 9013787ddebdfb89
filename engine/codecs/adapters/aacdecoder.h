// AAC decoding (fdk-aac) for the receiver: ADTS, LOAS or raw access units
// configured from an SDP "config=" text. Output follows the engine's sample
// convention (int32, 16-bit value in the upper half, interleaved). One
// decoder per owner.
#pragma once
#include <cstdint>

struct AacDecoderState;

enum AacTransport : int32_t { AacTransportAdts = 0, AacTransportLoas = 1, AacTransportRaw = 2 };

// Decode flags of this interface (mapped to the library's own values).
constexpr int32_t kAacDecodeClearHistory = 1;
constexpr int32_t kAacDecodeConceal = 2;

// Stream flags reported by AacStreamInfo.
constexpr int32_t kAacStreamParametricStereo = 0x8000;
constexpr int32_t kAacStreamSurround = 0x40000;

// Decode results below 0.
constexpr int32_t kAacFillError = -1;
constexpr int32_t kAacNotEnoughBits = -2;
constexpr int32_t kAacDecodeError = -3;

// Opens a decoder for a transport. Returns 0 with *decoder set; 1 when the
// library fails or, for raw, the configuration text (hex digit pairs of an
// AudioSpecificConfig) is not valid hex or is refused; any other transport
// value is returned as the error. Raw without a text opens unconfigured.
int32_t AacDecoderOpen(AacDecoderState** decoder, int32_t transport, const char* configText);
void AacDecoderClose(AacDecoderState* decoder);

// Feeds bytes and decodes every complete frame they finish, one after another
// into out (room for capacity samples). Returns the frames per channel
// written; kAacFillError, kAacNotEnoughBits (no whole frame yet) or
// kAacDecodeError (remembered, see AacStreamInfo) when nothing came out; 0
// when no sample rate is known yet. Frames that do not fit out are dropped
// and counted (AacDecoderDroppedFrames). With kAacDecodeConceal and no bytes
// one concealed frame is made from the decoder's history.
int32_t AacDecode(AacDecoderState* decoder, const uint8_t* input, int32_t bytes, int32_t flags, int32_t* out,
                  int32_t capacity);

struct AacStreamReport {
    int32_t channels;
    int32_t sampleRate;
    int32_t objectType; // 2 LC, 5 SBR, 29 PS, 23 LD, 39 ELD (from the configuration)
    int32_t flags;      // kAacStreamParametricStereo, kAacStreamSurround
    int32_t bitrate;    // of the last frame
};

// Fills the report and returns the last decode error (0 none).
int32_t AacStreamInfo(const AacDecoderState* decoder, AacStreamReport* report);
int64_t AacDecoderDroppedFrames(const AacDecoderState* decoder);

// This interface's decode flags as the library's (AACDEC_CONCEAL,
// AACDEC_CLRHIST).
uint32_t AacDecodeFlagsToLibrary(int32_t flags);
