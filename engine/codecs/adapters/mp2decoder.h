// MPEG-1 and MPEG-2 Layer II decoding (libmad) for the receiver: frames as
// they arrive in a payload, each decoded by its own header (any mode, joint
// stereo and CRC protection included). One decoder per owner.
#pragma once
#include <cstdint>

struct Mp2DecoderState;

// A decoder for the stream whose first frame header is at data (4 bytes at
// least); null when that is not a Layer II header. The stream's channel count
// and rate are those of this first header.
Mp2DecoderState* Mp2DecoderOpen(const uint8_t* data, int32_t bytes);
void Mp2DecoderClose(Mp2DecoderState* decoder);
int32_t Mp2DecoderChannels(const Mp2DecoderState* decoder);
int32_t Mp2DecoderSampleRate(const Mp2DecoderState* decoder);
int32_t Mp2DecoderFrameBytes(const Mp2DecoderState* decoder); // of the first frame

// Decodes the one frame at data (its header gives its length; bytes may hold
// more) into 1152 × channels 16-bit samples. Returns 1152, or 0 when the
// bytes hold no whole Layer II frame or out has no room. A frame the library
// rejects (CRC error, bad allocation) is muted: 1152 frames of silence keep
// the timing.
int32_t Mp2DecodeFrame(Mp2DecoderState* decoder, const uint8_t* data, int32_t bytes, int16_t* out,
                       int32_t capacity);

// Decodes the frames that follow one another in a payload into int32
// samples (16-bit value in the upper half), as many as fit capacity. Returns
// frames per channel; stops at the first bytes that are not a whole frame.
int32_t Mp2DecodePayload(Mp2DecoderState* decoder, const uint8_t* data, int32_t bytes, int32_t* out,
                         int32_t capacity);

// The decoder's log "mp2dec.txt" in the current directory, written only at a
// trace level above 0 (remote input must not grow a file by itself).
void Mp2DecLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
