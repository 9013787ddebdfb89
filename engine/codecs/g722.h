// G.722 wide-band speech codec (ITU-T G.722, 64 kbit/s, mode 1): a two-band
// QMF with 6-bit ADPCM in the lower and 2-bit ADPCM in the higher sub-band,
// one octet per pair of 16 kHz samples (higher code in bits 7-6, lower code
// in bits 5-0).
//
// Levels: the codec works on 15-bit samples (-16384..16383). The 48 kHz
// encoder's decimator delivers the engine signal at about half the 16-bit
// level, and the decoder's 15-bit output is shifted left by 17 into an
// engine sample, so a round trip keeps the level.
//
// Every encoder and decoder is a record of its owner; nothing is shared.
#pragma once
#include "engine/codecs/g7xxdecimator.h"

#include <cstdint>

// State of one sub-band's ADPCM (the quantities of the standard's blocks).
struct G722Band {
    int32_t s;    // predictor output
    int32_t sz;   // zero-section output
    int32_t r[3]; // reconstructed signal, [0] newest
    int32_t p[3]; // partial reconstructed signal, [0] newest
    int32_t a[3]; // pole-section coefficients a1, a2 (a[0] unused)
    int32_t b[7]; // zero-section coefficients b1..b6 (b[0] unused)
    int32_t d[7]; // quantised differences, [0] newest
    int32_t nb;   // logarithmic scale factor
    int32_t det;  // scale factor
};

// One direction's codec state: both sub-bands and the QMF delay line.
struct G722State {
    G722Band low;
    G722Band high;
    int32_t qmf[24]; // [0] newest
};

// All zero except the lower scale factor 32 and the higher scale factor 8.
void G722StateReset(G722State* state);

// 16 kHz core. Encodes count 15-bit samples (count / 2 octets; an odd last
// sample is not used) into at most outCapacity octets; returns the octets.
int32_t G722EncodeSamples(G722State* state, const int16_t* samples, int32_t count, uint8_t* out,
                          int32_t outCapacity);
// Decodes count octets into 2 x count 15-bit samples, at most outCapacity
// samples (whole octets only); returns the samples written.
int32_t G722DecodeOctets(G722State* state, const uint8_t* octets, int32_t count, int16_t* out,
                         int32_t outCapacity);

// The send path's encoder: its decimator (48 kHz to 16 kHz) and codec state.
struct G722Encoder {
    G7xxDecimator decimator;
    G722State state;
    int16_t pendingSample; // the earlier sample of an incomplete pair
    int32_t pending;       // 1 while pendingSample waits for its partner
};

G722Encoder* G722EncoderCreate();
void G722EncoderFree(G722Encoder* encoder); // null accepted
// samples: frames engine mono samples at 48 kHz. Writes one octet per six
// input frames (frames / 6 for a multiple of 6) over the start of the same
// buffer and returns the count; -1 for a missing buffer or encoder.
int32_t G722Encode(int32_t* samples, int32_t frames, G722Encoder* encoder);

// The receive path's decoder.
struct G722Decoder {
    G722State state;
};

G722Decoder* G722DecoderCreate();
void G722DecoderReset(G722Decoder* decoder);
void G722DecoderFree(G722Decoder* decoder); // null accepted
// Decodes count octets into 2 x count engine samples at 16 kHz (each 15-bit
// output shifted left by 17), at most outCapacity samples; returns the
// samples written (0 for a count below 1), -1 for a missing buffer or decoder.
int32_t G722Decode(G722Decoder* decoder, const uint8_t* octets, int32_t count, int32_t* out,
                   int32_t outCapacity);
