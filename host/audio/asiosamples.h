// The ASIO host's sample conversions between a driver's channel buffers and
// the engine's work block (32-bit samples, the value in the upper bits, one
// or two channels interleaved). Audio thread: no allocation, no lock.
#pragma once
#include "host/audio/asio/asio.h"

#include <cstdint>

// One driver buffer's byte length for `frames` frames of the type, for the
// host's clearing of output buffers: 2, 3, 8 or 4 bytes a frame; `previous`
// for the unassigned codes.
long AsioOutputBufferBytes(ASIOSampleType type, long frames, long previous);

// Converts `frames` samples of the input buffers into the work block. With a
// right buffer the block gets both channels interleaved; without one it gets
// the left channel alone, or, when `channels` is 2, the left channel in both
// places of each frame. Types that are not assigned give silence.
void AsioInputToWork(ASIOSampleType type, const void* left, const void* right, int channels, int32_t* work,
                     long frames);

// Converts `frames` frames of the work block (`channels` interleaved) into
// the output buffers: frame i's first sample into `left`, its second into
// `right` when there is one. Types without an output conversion write
// nothing (the caller has cleared the buffers).
void AsioWorkToOutput(ASIOSampleType type, const int32_t* work, int channels, void* left, void* right,
                      long frames);
