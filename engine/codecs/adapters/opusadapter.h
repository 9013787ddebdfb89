// Opus (libopus) behind the engine's sample convention: int32 samples with
// the 16-bit value in the upper half, interleaved. One encoder or decoder per
// owner (sender, receiver, renderer); each is used by one thread at a time.
#pragma once
#include <cstdint>

struct OpusEncoderState;
struct OpusDecoderState;

constexpr int32_t kOpusMaxPacketBytes = 1276; // one Opus frame
constexpr int32_t kOpusMaxFrames = 5760;      // 120 ms at 48 kHz, per channel
constexpr int32_t kOpusDecodeRate = 48000;

// Mode word: bits 0-1 application (0 restricted low delay, 1 voice, 2 and 3
// audio), bit 2 discontinuous transmission, bits 3-9 expected packet loss in
// percent (at most 100), bit 10 constant bitrate.
constexpr int32_t kOpusModeDtx = 1 << 2;
constexpr int32_t kOpusModeLossShift = 3;
constexpr int32_t kOpusModeCbr = 1 << 10;

// Null when libopus refuses the rate or channel count (1 or 2).
OpusEncoderState* OpusEncoderOpen(int32_t sampleRate, int32_t bitrate, int32_t channels, int32_t mode);
void OpusEncoderClose(OpusEncoderState* encoder);

// Encodes frames × channels samples (a legal Opus frame length at the rate)
// into packet, at most min(capacity, kOpusMaxPacketBytes) bytes; packet may be
// the sample buffer itself. Returns the packet bytes, 0 without an encoder,
// or the library's negative error code (nothing to send).
int32_t OpusEncode(OpusEncoderState* encoder, const int32_t* samples, int32_t frames, uint8_t* packet,
                   int32_t capacity);

// What the library was set to, read back from it.
struct OpusEncoderReport {
    int32_t application; // 2048 voice, 2049 audio, 2051 restricted low delay
    int32_t bitrate;
    int32_t dtx;
    int32_t lossPercent;
    int32_t vbr;
};
bool OpusEncoderGetReport(OpusEncoderState* encoder, OpusEncoderReport* report);

// A decoder at 48 kHz with the channel count of the packet; null when the
// packet is empty or not Opus.
OpusDecoderState* OpusDecoderOpen(const uint8_t* packet, int32_t bytes);
int32_t OpusDecoderChannels(const OpusDecoderState* decoder);
void OpusDecoderClose(OpusDecoderState* decoder);

// Decodes one packet into out (room for capacity samples, interleaved with
// the decoder's channel count). Returns frames per channel; 0 on any error.
int32_t OpusDecode(OpusDecoderState* decoder, const uint8_t* packet, int32_t bytes, int32_t* out, int32_t capacity);
