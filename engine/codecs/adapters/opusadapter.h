// Opus (libopus) behind the engine's sample convention: int32 samples with
// the 16-bit value in the upper half, interleaved. One encoder or decoder per
// owner (sender, receiver, renderer); each is used by one thread at a time.
#pragma once
#include "engine/base/codecvariant.h" // OpusApplication

#include <cstdint>

struct OpusEncoderState;
struct OpusDecoderState;

constexpr int32_t kOpusMaxPacketBytes = 1276; // one Opus frame
constexpr int32_t kOpusMaxFrames = 5760;      // 120 ms at 48 kHz, per channel: the longest Opus packet
constexpr int32_t kOpusDecodeRate = 48000;

// Mode word: bits 0-1 the application (OpusApplication; 3 is audio too),
// bit 2 discontinuous transmission, bits 3-9 expected packet loss in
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
    // Frames per channel at the encoder's rate by which its output lags its
    // input. The least libopus has for the application: 2.5 ms for
    // restricted low delay; 6.5 ms for voice and audio, whose 4 ms more let
    // the speech coder run and switch modes without a gap.
    int32_t lookahead;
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

// Samples per channel at 48 kHz that a packet declares in its table of
// contents (frame size times frame count), or a negative library error when
// the packet is malformed or declares more than 120 ms.
int32_t OpusPacketSamples(const uint8_t* packet, int32_t bytes);

// Joins consecutive packets of one encoder into ONE Opus packet holding all
// their frames under one table of contents (RFC 6716 section 3.2), as RTP
// carries exactly one Opus packet per payload (RFC 7587). The state belongs
// to its owner (a sender); it is made once, and joining allocates nothing.
struct OpusPacketJoiner;
OpusPacketJoiner* OpusJoinerCreate();
void OpusJoinerDestroy(OpusPacketJoiner* joiner);
// Starts an empty packet.
void OpusJoinerReset(OpusPacketJoiner* joiner);
// Adds a packet's frames. The joiner keeps a pointer to the bytes: they must
// stay unchanged until the joined packet is written. False, with nothing
// added, when the packet is malformed, its frames differ from those already
// held in mode, bandwidth, frame size or channels, or the total would exceed
// 120 ms.
bool OpusJoinerAdd(OpusPacketJoiner* joiner, const uint8_t* packet, int32_t bytes);
// Packets added since the last reset, and the samples per channel at 48 kHz
// their frames hold.
int32_t OpusJoinerPackets(const OpusPacketJoiner* joiner);
int32_t OpusJoinerSamples(const OpusPacketJoiner* joiner);
// The largest the joined packet can be if a packet of `bytes` bytes is added
// next (each frame may need a two-byte length); negative when that packet is
// malformed. For deciding whether it still fits before adding it.
int32_t OpusJoinerBoundWith(const OpusPacketJoiner* joiner, const uint8_t* packet, int32_t bytes);
// Writes the joined packet into out. Returns its bytes, or a negative library
// error (nothing held, or more than capacity).
int32_t OpusJoinerWrite(OpusPacketJoiner* joiner, uint8_t* out, int32_t capacity);
