// The encoder session's output: every encoded access unit goes to a
// callback instead of a file. One module record of five operations, called
// by the session on the thread that encodes.
#pragma once
#include <cstdint>

extern "C" {
#include <x264.h>
}

// Receives one encoded access unit (NAL units behind 4-byte big-endian
// lengths) with its presentation time in microseconds. Nonzero: accepted;
// zero: the write failed.
using EncodedVideoCallback = int (*)(const uint8_t* data, int length, int64_t ptsMicroseconds);

using OutputHandle = void*;

struct OutputModule {
    int (*open)(EncodedVideoCallback callback, OutputHandle* handle);
    int (*setParameters)(OutputHandle handle, const x264_param_t* parameters);
    // The units of a header set as one buffer at time 0; answers its length.
    int (*writeHeaders)(OutputHandle handle, const x264_nal_t* nals);
    // Answers the byte count when the callback accepted the unit, -1 otherwise.
    int (*writeFrame)(OutputHandle handle, const uint8_t* payload, int size, const x264_picture_t* picture);
    int (*close)(OutputHandle handle);
};

extern const OutputModule kCallbackOutput;
