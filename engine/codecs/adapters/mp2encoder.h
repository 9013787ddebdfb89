// MPEG-1 and MPEG-2 Layer II encoding (twolame) for the send side and the
// renderer: one 1152-frame block of 16-bit planes in, one frame out. One
// encoder per owner.
#pragma once
#include <cstdint>

struct Mp2EncoderState;

// Sampling index by rate: 0 for 44100, 2 for 32000, 1 for any other rate of
// 32000 Hz or more; 3 for 22050, 5 for 16000, 4 for any other lower rate.
int32_t Mp2SamplingIndex(int32_t sampleRate);
int32_t Mp2RateOfIndex(int32_t samplingIndex); // 44100 48000 32000 22050 24000 16000
// Bitrate index: the position of the first Layer II bitrate not below
// bitrate in the list of the rate's MPEG version (32000..384000 from
// 32000 Hz, 8000..160000 below), the last one when none.
int32_t Mp2BitrateIndex(int32_t bitrate, int32_t sampleRate);
int32_t Mp2BitrateOfIndex(int32_t bitrateIndex, int32_t sampleRate);

// Opens an encoder at the Layer II rate and bitrate the indices above give
// for sampleRate and bitrate; channels 1 (mono) or 2 (stereo). Null when
// twolame refuses the combination.
Mp2EncoderState* Mp2EncoderOpen(int32_t sampleRate, int32_t bitrate, int32_t channels);
void Mp2EncoderClose(Mp2EncoderState* encoder);
int32_t Mp2EncoderSampleRate(const Mp2EncoderState* encoder);
int32_t Mp2EncoderBitrate(const Mp2EncoderState* encoder);

// Encodes one block of 1152 frames (right is ignored for mono) and returns
// the bytes of the finished frame written to out; 0 without an encoder or on
// an error (capacity below one frame).
int32_t Mp2Encode(Mp2EncoderState* encoder, const int16_t* left, const int16_t* right, uint8_t* out,
                  int32_t capacity);
