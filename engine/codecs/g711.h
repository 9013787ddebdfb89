// G.711 A-law and µ-law (ITU-T G.711, with the rounding of the ITU-T G.191
// reference routines): per-sample companding, and the 48 kHz encoder of the
// send path that decimates the engine signal by 6 to 8 kHz itself.
#pragma once
#include "engine/base/codecvariant.h" // G711Law
#include "engine/codecs/g7xxdecimator.h"

#include <cstdint>

uint8_t G711ALawEncodeSample(int16_t linear);
uint8_t G711MuLawEncodeSample(int16_t linear);
int16_t G711ALawDecodeSample(uint8_t code);
int16_t G711MuLawDecodeSample(uint8_t code);

// The encoder state is the decimator (one per owner, for both laws). Free it
// with G7xxDecimatorFree.
G7xxDecimator* G711EncoderCreate();

// samples: frames engine mono samples at 48 kHz. Writes one code per 8 kHz
// output sample (frames / 6 when the decimator starts a call on a boundary,
// as it does when every call passes a multiple of 6) over the start of the
// same buffer and returns that count; -1 for a missing buffer, decimator or
// an unknown law.
int32_t G711Encode(int32_t law, int32_t* samples, int32_t frames, G7xxDecimator* decimator);

// Expands count codes to engine samples at 8 kHz (the 16-bit value shifted
// left by 16). Decodes at most outCapacity codes; returns the number written,
// 0 for a count of 0 or less, -1 for a missing buffer or an unknown law.
int32_t G711Decode(const uint8_t* codes, int32_t count, int32_t* out, int32_t outCapacity, int32_t law);
