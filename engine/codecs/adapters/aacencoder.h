// AAC encoding (fdk-aac) for the send side and the renderer: AAC-LC, AAC-LD,
// HE-AAC, HE-AAC v2, AAC-ELD and AAC-ELD v2 (ELD with MPEG Surround 2-1-2) in
// ADTS, LOAS or raw access units. One encoder per owner.
#pragma once
#include "engine/base/codecvariant.h" // AacProfile: the object type and transport of each

#include <cstdint>

struct AacEncoderState;

constexpr int32_t kAacMaxChannels = 6;
constexpr int32_t kAacMaxConfigBytes = 64;
// fdk's limit of 6144 bits per channel and frame, plus transport headers.
constexpr int32_t kAacMaxFrameBytes = 768 * kAacMaxChannels + 64;

// Opens an encoder. channels 1..6 is the channel mode (5: two channels,
// mode 2-1-2); frameLength 0 is the library's default, else the core frame
// length the encoder must use (480 or 512 for LD and ELD). Returns 0 with
// *encoder set, or 1 (nothing opened) for an unknown profile or channel
// count, a setting the library refuses, or a frame length it does not keep.
// ELD v2 keeps 512 only: fdk-aac 2.0 refuses 480 with mode 2-1-2.
int32_t AacEncoderOpen(AacEncoderState** encoder, int32_t sampleRate, int32_t profile, int32_t channels,
                       int32_t bitrate, int32_t frameLength, bool raw);
void AacEncoderClose(AacEncoderState* encoder);

// Holds every encoded frame, its transport header included, to maxBytes: the
// bitrate is lowered to one whose frames fit and the bit reservoir may not
// take a frame past that size (the peak bitrate). Call before the first
// AacEncode. Returns the bitrate in effect, 0 when the library refuses.
int32_t AacEncoderLimitFrameBytes(AacEncoderState* encoder, int32_t maxBytes);

// Input frames per channel that make one encoded frame (2048 for HE-AAC).
int32_t AacEncoderFrameLength(const AacEncoderState* encoder);
int32_t AacEncoderChannels(const AacEncoderState* encoder);

// The AudioSpecificConfig: *config points into the encoder; returns its
// bytes, 0 without an encoder.
int32_t AacGetConfig(const AacEncoderState* encoder, const uint8_t** config);

// The AudioSpecificConfig as upper-case hex, two digits per byte, for SDP
// "config=" (the decoder's configuration text). Returns the digits written,
// 0 when it does not fit size (with its terminator).
int32_t AacConfigHex(const AacEncoderState* encoder, char* text, int32_t size);

// Encodes sampleCount interleaved 16-bit samples (normally one frame length
// × channels). Returns the bytes of one encoded frame written to out, or 0:
// no encoder, the encoder still filling its delay line, a library error, or a
// frame larger than capacity.
int32_t AacEncode(AacEncoderState* encoder, const int16_t* samples, int32_t sampleCount, uint8_t* out,
                  int32_t capacity);
