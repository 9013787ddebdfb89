// The engine's sample-rate converter: one polyphase FIR resampler in fixed
// point, used between the device rate and the codec rate (send path), the
// decoder rate and the output rate (receive path) and a file's rate and the
// device rate (file player). Each user owns its own SrcState.
//
// Rates enter as whole hundreds: index = outRate / 100 and the phase step
// inRate / 100 drop the remainder, so 22050 converts as 22000.
//
// Usage: set up once per rate pair, then either
//  - SrcConvert*: produce exactly outFrames; the input must hold at least
//    SrcInputFrames(state, outFrames) frames (the kernel reads ahead of the
//    consumed frames); or
//  - SrcDrain*: produce as many frames as the input allows while keeping
//    SrcReserveFrames(state) frames ahead of the read position.
// Both return the number of input frames consumed; the caller keeps the
// unconsumed rest and prepends it to the next call.
#pragma once
#include <cstdint>

constexpr int32_t kSrcTableSize = 7681;   // oversampled kernel, centre at 3840
constexpr int32_t kSrcKernelSpan = 7680;  // entries the kernel covers
constexpr int32_t kSrcMinRate = 1000;
constexpr int32_t kSrcMaxRate = 192000;
// Converting up to an output above 48 kHz, the working kernel is the one of
// the conversion to 48 kHz (16 input frames long) drawn at the output's finer
// phase steps: 16 × index + 1 entries; converting down from an input above
// 48 kHz, the kernel 16 output frames long: 16 × step + 1.
constexpr int32_t kSrcUpKernelFrames = kSrcKernelSpan / 480;
// The working kernel is kept as one row of taps per phase, each row padded
// with zeros to a multiple of 4 taps. The longest rows come converting down
// from an input above 48 kHz: index × taps <= 16 × step + 4 × index, below
// (16 + 4) × the largest index.
constexpr int32_t kSrcTapsMultiple = 4;
constexpr int32_t kSrcPolyphaseSize = (kSrcUpKernelFrames + kSrcTapsMultiple) * (kSrcMaxRate / 100);

// The loops that run the kernel: the plain one, on every processor and the
// reference for the others, and one on AVX2 where the processor has it.
enum SrcKernel : int32_t { SrcKernelPlain = 0, SrcKernelAvx2 = 1 };

struct SrcState {
    int32_t phase = 0;    // 0 <= phase < index: next output between two inputs
    int32_t inRate = 0;   // Hz
    int32_t outRate = 0;  // Hz
    int32_t index = 0;    // outRate / 100: kernel entries between two input frames; 0 = not set up
    int32_t step = 0;     // inRate / 100: phase advance per output frame
    int32_t span = 0;     // kernel entries: kSrcKernelSpan, or 16 × index
                          // converting up above 48 kHz, or 16 × step
                          // converting down from above 48 kHz
    int32_t taps = 0;     // row length: the most taps of any phase, rounded up to kSrcTapsMultiple
    int32_t kernel = SrcKernelPlain; // SrcKernel; SrcCreate picks the fastest the processor runs
    bool vectorSafe = false;         // every kernel sum fits 32 bits and every coefficient is a
                                     // 16-bit value << 12: what the vector loops rely on
    // Row of phase p at rows[p × taps]: the working coefficients (prototype
    // << 12, maybe rate-scaled) at kernel entries index - p, 2 × index - p,
    // ... below span, then zeros. One spare entry past the last row.
    alignas(32) int32_t rows[kSrcPolyphaseSize + 8] = {};
    // The same rows for 16-bit samples: each coefficient (a 16-bit value
    // << 12) shifted to the top 16 bits, coefficient << 4.
    alignas(32) int32_t rows16[kSrcPolyphaseSize + 8] = {};
};

// The shared read-only prototype (Hann-windowed sinc, 7681 entries), built by
// its rule on first use.
const int32_t* SrcPrototype();

SrcState* SrcCreate();              // zeroed, not set up, the fastest kernel selected
void SrcDestroy(SrcState* state);

// Whether this processor runs the kernel; selecting one it lacks returns -1
// and keeps the kernel as it was. Every kernel gives the same output bit for
// bit; the choice only changes the speed.
bool SrcKernelSupported(int32_t kernel);
int32_t SrcSelectKernel(SrcState* state, int32_t kernel);

// Send path and file player: for outRate <= 32000 the table is scaled by
// outRate / 44100 so decimation keeps unity gain. Returns 0, or -1 when a
// rate lies outside kSrcMinRate..kSrcMaxRate (the state is then not set up
// and converts to silence). Resets the phase.
// Converting up to an output above 48000 Hz (both set-ups), the prototype's
// table would put the cut-off above the input's Nyquist frequency (0.92 of
// the input rate at twice the rate) with a gain of 441 / index: the kernel is
// then the one converting to 48000 Hz (cut-off 0.459 of the input rate, 16
// taps), drawn at the output's phase steps and scaled by 48000 / 44100 to
// unity gain (0.9998).
// Converting down from an input above 48000 Hz (both set-ups), the
// prototype's table would put the cut-off near 0.92 of the output rate (44 kHz
// at 96 to 48 kHz), passing almost everything above the output's Nyquist
// frequency: the kernel is then the one converting 48000 Hz to outRate drawn
// in output terms, cut-off 0.459 of the output rate, 16 output frames long
// (32 input frames at 96 to 48 kHz), with that conversion's gain: 441 / index
// for outputs above 32000 Hz up to 48000 Hz (0.919, -0.74 dB, at 48000 Hz as
// from 44100 Hz; 0.9998 at 44100 Hz), unity up to 32000 Hz and above 48000 Hz.
int32_t SrcSetup(SrcState* state, int32_t inRate, int32_t outRate);
// Receive path: the unscaled table for outputs above 32000 Hz (a 44.1/48 kHz
// device); lower output rates take the scaled table as SrcSetup does, since the
// unscaled one would add up to +8.8 dB and clip.
int32_t SrcSetupReceive(SrcState* state, int32_t inRate, int32_t outRate);

// Input frames the drain keeps ahead of its read position: ceil(span/index)+1.
int32_t SrcReserveFrames(const SrcState* state);
// Input frames (counted from the current frame) that SrcConvert* reads to
// produce outFrames output frames at the current phase.
int32_t SrcInputFrames(const SrcState* state, int32_t outFrames);

// One-channel and interleaved two-channel conversion of exactly outFrames;
// returns the input frames consumed.
int32_t SrcConvertMono(const int32_t* in, int32_t* out, int32_t outFrames, SrcState* state);
int32_t SrcConvertStereo(const int32_t* in, int32_t* out, int32_t outFrames, SrcState* state);

// Produce while at least SrcReserveFrames input frames remain from the read
// position and out has room (outCapacity frames); *produced gets the output
// frame count. Returns the input frames consumed.
int32_t SrcDrainMono(const int32_t* in, int32_t* out, int32_t inFrames, int32_t outCapacity,
                     int32_t* produced, SrcState* state);
int32_t SrcDrainStereo(const int32_t* in, int32_t* out, int32_t inFrames, int32_t outCapacity,
                       int32_t* produced, SrcState* state);
// Output frames a drain of inFrames input frames can produce at most.
int32_t SrcMaxOutputFrames(const SrcState* state, int32_t inFrames);
