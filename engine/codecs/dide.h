// DIDE: the engine's own ultra-low-delay block ADPCM, in three members:
//
//   DIDE     16-bit samples, 1 or 2 channels, 32 frames per block,
//            21 (mono) or 41 (stereo) bytes per block;
//   DIDE-24  24-bit samples (the top 24 bits of engine samples), 1 or 2
//            channels, 32 frames per block, 23 or 45 bytes per block;
//   DIDE-s   mono, the 48 kHz engine signal decimated by 5 to 9600 Hz,
//            96 samples per block, 64 bytes per block.
//
// Each block starts with one exactly coded value from which its
// reconstruction restarts; only the decoder's two output filters carry state
// from block to block. Every encoder, decoder and decimator belongs to its
// owner (sender, receiver, renderer); nothing is shared between instances.
//
// The send path hands 512 frames (DIDE, DIDE-24) or 960 samples (DIDE-s) per
// call; the receive path hands each payload (after the format byte) whole.
#pragma once
#include <cstdint>

enum DideMember : int32_t {
    DideMono16 = 0,
    DideStereo16 = 1,
    DideMono24 = 2,
    DideStereo24 = 3,
    DideS = 4,
};

constexpr int32_t kDideBlockFrames = 32;
constexpr int32_t kDideSBlockSamples = 96;
constexpr int32_t kDideSDecimation = 5;
constexpr int32_t kDideSRate = 9600;
constexpr int32_t kDideSTapCount = 27;

// Bytes of one block of a member (21, 41, 23, 45, 64).
int32_t DideBlockBytes(int32_t member);
// Frames of one block of a member (32, or 96 for DIDE-s).
int32_t DideBlockFrames(int32_t member);

struct DideChannelState {
    int32_t carriedError;  // quantisation error carried into the next block
    int32_t previousInput; // last input sample of the block before
    int32_t emphasisMode;  // 0 = off, 7 = on; 1 before the first block (counts as on)
};

// The DIDE-s encoder's 5:1 decimation filter: 27 taps, ring of the last 27
// 16-bit input samples.
struct DideSDecimator {
    int16_t ring[kDideSTapCount];
    int32_t index; // next write position = oldest sample
};

struct DideEncoder {
    int32_t member;
    int32_t channels;
    int32_t blockFrames;
    int32_t blockBytes;
    DideChannelState channel[2];
    DideSDecimator decimator; // DIDE-s only
};

struct DideDecoder {
    int32_t member;
    int32_t channels;
    int32_t blockFrames;
    int32_t blockBytes;
    int32_t deemphasis[2]; // per channel
    int32_t smoothing[2];  // per channel
};

// DIDE-24 when bits is 24, DIDE otherwise; channels 1 or 2 (else null).
DideEncoder* DideEncoderCreate(int32_t channels, int32_t bits);
DideEncoder* DideSEncoderCreate();
void DideEncoderFree(DideEncoder* encoder); // null accepted

// DIDE: buffer holds sampleCount interleaved int16 samples. Encodes every
// whole block (32 frames) and writes the blocks one after another over the
// start of the same buffer; a trailing partial block is not encoded. Returns
// the bytes written, -1 for a missing buffer or an encoder of another member.
// With a DIDE-s encoder it takes 9600 Hz samples (already decimated) and
// encodes blocks of 96.
int32_t DideEncode16(int16_t* buffer, int32_t sampleCount, DideEncoder* encoder);
// DIDE-24: the same for engine samples (32-bit, the top 24 bits coded).
int32_t DideEncode24(int32_t* buffer, int32_t sampleCount, DideEncoder* encoder);
// DIDE-s: buffer holds sampleCount engine mono samples at 48 kHz. Decimates
// every whole group of 5 (a remainder of up to 4 samples is dropped), and
// encodes every whole block of 96 decimated samples over the start of the
// buffer (960 samples: two blocks, 128 bytes). Returns the bytes written.
int32_t DideSEncode(int32_t* buffer, int32_t sampleCount, DideEncoder* encoder);

DideDecoder* DideDecoderCreate(int32_t channels, int32_t bits);
DideDecoder* DideSDecoderCreate();
void DideDecoderFree(DideDecoder* decoder); // null accepted

// Decoders work on network input: they decode only the whole blocks of the
// payload (a trailing fragment is ignored), and only as many as fit in out
// (outCapacity samples, interleaved). They return the frames written (32 per
// block; 96 samples per block for DIDE-s), -1 for a missing buffer or a
// decoder of another member.
int32_t DideDecode16(const uint8_t* data, int32_t length, int16_t* out, int32_t outCapacity,
                     DideDecoder* decoder);
// Output: the 24-bit sample times 16 (bits 27-4); the receive path shifts it
// left by 4 into an engine sample.
int32_t DideDecode24(const uint8_t* data, int32_t length, int32_t* out, int32_t outCapacity,
                     DideDecoder* decoder);
int32_t DideSDecode(const uint8_t* data, int32_t length, int16_t* out, int32_t outCapacity,
                    DideDecoder* decoder);

// The DIDE-s decimation taps h[0..26].
const int32_t* DideSDecimatorTaps();
