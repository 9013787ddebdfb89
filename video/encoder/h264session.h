// The H.264 encoder session: one per process, a thin layer over libx264
// that reads pictures straight from the caller's buffer ("buffer" input)
// and hands every encoded access unit to a callback.
//
// An access unit is one picture: NAL units, each behind its length as a
// 4-byte big-endian number (no start codes), the SPS and PPS in front of
// every IDR slice; pictures leave in input order with the time handed in.
//
// Threads: EncoderOpen and EncoderClose run on the thread that opens and
// closes the camera's encoder, only while the encoding thread is stopped;
// EncoderEncodeFrame runs on the encoding thread, and so does the callback.
// The session holds no lock.
#pragma once
#include <cstdint>

#include "video/encoder/callbackoutput.h"

// Results: 0 success unless said otherwise.
int EncoderSetPreset(const char* preset, const char* tune);
// libx264's own option names and value texts; libx264's error code.
int EncoderSetOption(const char* name, const char* value);
// colourSpace: X264_CSP_* with X264_CSP_VFLIP for pictures stored
// bottom-up. bitrateKbit 0: constant quality 20. keyframeMs 0 and vbvKbit
// 0 keep libx264's values. logLevel: messages up to this level are printed
// (-1: none). Answers 0 or -1.
int EncoderOpen(float framesPerSecond, int width, int height, int colourSpace, int bitrateKbit, int keyframeMs,
                int vbvKbit, int logLevel, EncodedVideoCallback output);
// Called by EncoderOpen: clears the counters and the failure flag and opens
// the encoder. The failure flag (0) or -1.
int EncoderStart();
// One picture from buffer (the planes one after another, no padding), its
// time in microseconds. 1 while the failure flag is set (it stays set until
// the next open; later pictures are still encoded), else 0.
int EncoderEncodeFrame(const uint8_t* buffer, int64_t ptsMicroseconds);
// Drains the pictures still inside the encoder (skipped once a step
// failed) and closes the encoder and the output. The failure flag.
int EncoderFlush();
void EncoderClose();

// What the session did since it opened, for the summary, tests and benchmarks.
struct EncoderCounters {
    int framesRead = 0;
    int framesWritten = 0;
    int64_t bytesWritten = 0;
    int failure = 0;
};
EncoderCounters EncoderGetCounters();
// The parameters libx264 runs with (x264_encoder_parameters); false while closed.
bool EncoderGetParameters(x264_param_t* parameters);
// Pictures handed in and not yet given back (0 while closed).
int EncoderDelayedFrames();
