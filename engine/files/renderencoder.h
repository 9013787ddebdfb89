// The renderer's encoder: turns 32-bit frames (at the output rate, with the
// output's channels) into the bytes of an output file. Linear PCM (16 or 24
// bit little-endian, as in a WAV file), MPEG Layer II frames and AAC ADTS
// frames: one file encoder per codec family, for the codecs whose rows say
// the renderer writes them (CodecFlagFileWriter). Each renderer owns one.
#pragma once
#include "engine/codecs/adapters/aacencoder.h"
#include "engine/codecs/adapters/dither.h"
#include "engine/codecs/adapters/mp2encoder.h"
#include "engine/files/renderer.h"

#include <cstdint>

struct RenderEncoder {
    int32_t codec = kRenderNoEncoding;
    int32_t channels = 1;
    int32_t sampleRate = 0;     // the rate the encoder really runs at
    int32_t frameSize = 1;      // frames per encode call
    int32_t bytesPerSample = 0; // linear PCM only
    Mp2EncoderState* mp2 = nullptr;
    AacEncoderState* aac = nullptr;
    DitherState dither;
    int16_t* planeLeft = nullptr;
    int16_t* planeRight = nullptr;
    int16_t* interleaved = nullptr;
};

// Whether the renderer can write this codec into a file, and the rate a
// codec runs at for a wanted rate (MPEG Layer II has six rates).
bool RenderCodecSupported(int32_t codec);
int32_t RenderCodecRate(int32_t codec, int32_t wantedRate);
// The channel count a codec encodes for a wanted count (HE-AAC v2: two).
int32_t RenderCodecChannels(int32_t codec, int32_t wantedChannels);
// A bound on the encoded bytes of one frame of audio (all channels).
int32_t RenderCodecMaxBytesPerFrame(int32_t codec, int32_t channels);
// The frames a fade-out ends ahead of the end so that the encoder's delay
// does not carry it past the file's last frame: a frame for Layer II and
// HE-AAC, none for the other codecs.
int32_t RenderCodecFadeLead(int32_t codec);

// Opens the encoder; false when the codec is not supported or its library
// refuses the rate, channels or bitrate.
bool RenderEncoderOpen(RenderEncoder* encoder, int32_t codec, int32_t sampleRate, int32_t channels, int32_t bitrate);
void RenderEncoderClose(RenderEncoder* encoder);

// Encodes frames frames (a multiple of frameSize) into out; returns the bytes
// written, or -1 when out (capacity bytes) cannot hold them.
int32_t RenderEncode(RenderEncoder* encoder, const int32_t* samples, int32_t frames, uint8_t* out, int32_t capacity);
