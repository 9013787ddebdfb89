// The block layouts of the DIDE members: the fields of one block and their
// packing into bytes. All multi-byte fields are big-endian two's complement.
#pragma once
#include <cstdint>

struct DideMemberInfo {
    int32_t channels;
    int32_t blockFrames;
    int32_t blockBytes;
    int32_t firstValueBits; // width of the exactly coded first value
    int32_t stepMax;        // largest step code
    int32_t codeMin, codeMax;
};

const DideMemberInfo* DideMemberLookup(int32_t member); // null for an unknown member

// The fields of one block, per channel. codes[c][i] is the code of frame i
// (1 .. blockFrames - 1); codes[c][0] is unused.
struct DideBlockFields {
    int32_t firstValue[2];
    int32_t stepCode[2];
    int32_t mode[2];
    int8_t codes[2][96];
};

// Writes the block's fields into blockBytes bytes at out. Values wider than
// their field lose their high bits (the encoder keeps them in range).
void DidePackBlock(int32_t member, const DideBlockFields& fields, uint8_t* out);
// Reads one whole block (blockBytes bytes at in), sign-extending first
// values and codes.
void DideUnpackBlock(int32_t member, const uint8_t* in, DideBlockFields& fields);

// Limits a 64-bit intermediate to [lo, hi], as both the encoder's codes and
// the decoder's reconstruction are.
inline int64_t DideClamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
