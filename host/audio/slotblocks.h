// The sample arithmetic of the host's two buffer slots, apart from the host:
// device blocks of 16-, 24- or 32-bit samples in one or two channels are
// widened into the engine's block convention (interleaved two-channel 32-bit
// samples, the value in the upper bits) and narrowed back again.
//
// The slots convert through fixed work blocks of kSlotWorkSamples samples.
// A device block can be much larger than that (the toolkit's PulseAudio
// input pushes blocks of about 64 KB whatever buffer size is set), so the
// slots walk a block in pieces: InputPieceBytes and OutputPieceFrames give
// the largest piece that fits a work block after conversion and, for mono
// input, channel doubling.
//
// Device threads only; no allocation, no lock.
#pragma once
#include <cstdint>

// Samples of each work block (input, and 16/24-bit output).
constexpr int kSlotWorkSamples = 16384;

// Bytes one sample of the width takes on the device: 2, 3, or 4 for every
// other width (32-bit blocks are taken as they are).
int DeviceSampleBytes(int sampleBits);

// The largest piece of an input block, in bytes, whose samples fit the work
// block once widened and, with one channel, doubled; a whole number of frames.
int InputPieceBytes(int sampleBits, int channels);

// The largest number of output frames of `channels` channels a work block holds.
int OutputPieceFrames(int channels);

// Widens `bytes` bytes of device samples into `out` (32-bit): a 24-bit
// sample lands in the upper three bytes, a 16-bit sample is sign-extended
// and shifted left by 16, any other width is copied as it is. Returns the
// number of 32-bit samples written (a trailing partial sample is dropped).
int WidenToWork(const void* in, int bytes, int sampleBits, int32_t* out);

// Doubles `samples` mono samples into left/right pairs in place, from the
// end backwards; the block must hold 2 * samples.
void DoubleMono(int32_t* block, int samples);

// Narrows `samples` 32-bit samples into device samples of the width (the
// upper bytes, truncated): 3 or 2 bytes each, or a copy for 32 bits.
void NarrowFromWork(const int32_t* work, int samples, int sampleBits, void* out);

// The output's mono choice on a two-channel block: 1 silences every right
// sample, 2 every left sample; other values, or one channel, change nothing.
void ApplyMonoChoice(int32_t* block, int frames, int channels, int monoOutput);

// Packs the left samples of a two-channel block together at its start, in
// place (the mono recorder's block).
void PackLeft(int32_t* block, int frames);
