/*
 * Maps the fields of one DIDE block to and from its bytes, with a per-member table of sizes and
 * limits. DidePackBlock cuts first values and codes to their widths in two's complement and writes
 * step codes unsigned. DideUnpackBlock reads the same layout back, sign-extending first values and
 * codes but not step codes, so a decoded step code is never negative. An unknown member packs or
 * unpacks nothing.
 */
#include "engine/codecs/dideblock.h"

#include "engine/base/byteorder.h"
#include "engine/codecs/dide.h"

#include <cstring>

namespace {

// Indexed by the DideMember value, so the rows must stay in enum order. The byte counts follow the
// layouts below: DIDE mono is 3 + 2 + 1 + 15 = 21. DIDE-s is a 4-byte word, 1 byte of mode and
// first code, then 94 five-bit codes in 59 bytes, 64 in all.
constexpr DideMemberInfo kMembers[] = {
    // channels, frames, bytes, first-value bits, step max, code range
    {1, 32, 21, 24, 65535, -8, 7},      // DIDE mono
    {2, 32, 41, 20, 65535, -8, 7},      // DIDE stereo
    {1, 32, 23, 30, 0x3FFFC00, -8, 7},  // DIDE-24 mono
    {2, 32, 45, 28, 0xFFFF00, -8, 7},   // DIDE-24 stereo
    {1, 96, 64, 20, 4095, -16, 15},     // DIDE-s
};

// Flipping the sign bit and subtracting it reads the low bits as two's complement: 4-bit 0xF gives
// 7 - 8 = -1, and 0x7 gives 15 - 8 = 7.
inline int32_t SignExtend(uint64_t value, int bits)
{
    uint64_t mask = (uint64_t(1) << bits) - 1;
    uint64_t sign = uint64_t(1) << (bits - 1);
    value &= mask;
    return int32_t(int64_t(value ^ sign) - int64_t(sign));
}

// Field(-1, 4) = 0xF; bits above the width are dropped.
inline uint64_t Field(int32_t value, int bits)
{
    return uint64_t(uint32_t(value)) & ((uint64_t(1) << bits) - 1);
}

// Big-endian words of up to 8 bytes.
uint64_t ReadBeBytes(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

void WriteBeBytes(uint8_t* p, int bytes, uint64_t v)
{
    for (int i = bytes - 1; i >= 0; --i) {
        p[i] = uint8_t(v);
        v >>= 8;
    }
}

// Two 4-bit codes per byte, the earlier in the high nibble (mono codes 2..31).
void PackNibbles(const int8_t* codes, uint8_t* out, int32_t firstCode, int32_t count)
{
    // count must be even; with firstCode 2 and count 30 it fills 15 bytes.
    for (int32_t k = 0; k < count; k += 2)
        out[k / 2] = uint8_t(((codes[firstCode + k] & 0x0F) << 4) | (codes[firstCode + k + 1] & 0x0F));
}

void UnpackNibbles(const uint8_t* in, int8_t* codes, int32_t firstCode, int32_t count)
{
    for (int32_t k = 0; k < count; k += 2) {
        codes[firstCode + k] = int8_t(SignExtend(in[k / 2] >> 4, 4));
        codes[firstCode + k + 1] = int8_t(SignExtend(in[k / 2] & 0x0F, 4));
    }
}

} // namespace

const DideMemberInfo* DideMemberLookup(int32_t member)
{
    if (member < DideMono16 || member > DideS)
        return nullptr;
    return &kMembers[member];
}

void DidePackBlock(int32_t member, const DideBlockFields& f, uint8_t* out)
{
    switch (member) {
    case DideMono16:
        WriteBe24(out, uint32_t(Field(f.firstValue[0], 24)));
        WriteBe16(out + 3, uint16_t(f.stepCode[0]));
        out[5] = uint8_t(((f.mode[0] & 0x0F) << 4) | (f.codes[0][1] & 0x0F));
        PackNibbles(f.codes[0], out + 6, 2, 30);
        break;
    case DideMono24: {
        // The 26-bit step code is split: its top 2 bits share the first word under the 30-bit
        // first value, and its low 24 bits fill bytes 4..6.
        uint32_t step = uint32_t(Field(f.stepCode[0], 26));
        WriteBe32(out, uint32_t(Field(f.firstValue[0], 30) << 2) | (step >> 24));
        WriteBe24(out + 4, step & 0xFFFFFF);
        out[7] = uint8_t(((f.mode[0] & 0x0F) << 4) | (f.codes[0][1] & 0x0F));
        PackNibbles(f.codes[0], out + 8, 2, 30);
        break;
    }
    case DideStereo16:
        // Two 20-bit first values in 40 bits, left above right.
        WriteBeBytes(out, 5, (Field(f.firstValue[0], 20) << 20) | Field(f.firstValue[1], 20));
        WriteBe16(out + 5, uint16_t(f.stepCode[0]));
        WriteBe16(out + 7, uint16_t(f.stepCode[1]));
        // DIDE keeps the left mode in the low nibble.
        out[9] = uint8_t((f.mode[0] & 0x0F) | ((f.mode[1] & 0x0F) << 4));
        for (int i = 1; i < 32; ++i)
            out[9 + i] = uint8_t(((f.codes[0][i] & 0x0F) << 4) | (f.codes[1][i] & 0x0F));
        break;
    case DideStereo24:
        WriteBeBytes(out, 7, (Field(f.firstValue[0], 28) << 28) | Field(f.firstValue[1], 28));
        WriteBe24(out + 7, uint32_t(Field(f.stepCode[0], 24)));
        WriteBe24(out + 10, uint32_t(Field(f.stepCode[1], 24)));
        // DIDE-24 keeps the left mode in the high nibble.
        out[13] = uint8_t(((f.mode[0] & 0x0F) << 4) | (f.mode[1] & 0x0F));
        for (int i = 1; i < 32; ++i)
            out[13 + i] = uint8_t(((f.codes[0][i] & 0x0F) << 4) | (f.codes[1][i] & 0x0F));
        break;
    case DideS: {
        // A 20-bit first value over a 12-bit step code; byte 4 then holds the 3-bit mode over the
        // 5-bit code of sample 1.
        WriteBe32(out, uint32_t((Field(f.firstValue[0], 20) << 12) | Field(f.stepCode[0], 12)));
        out[4] = uint8_t(((f.mode[0] & 0x07) << 5) | (f.codes[0][1] & 0x1F));
        // Codes of samples 2..95, 5 bits each, from the least significant bit.
        std::memset(out + 5, 0, 59);
        // Codes are ORed in, hence the clearing. Code k starts at bit 5k mod 8 of its byte, and
        // from offset 4 up it can spill into the next byte. For example, k = 1 at bit 5 puts its
        // low 3 bits at the top of byte 0 and its high 2 at the bottom of byte 1. The last code, k
        // = 93 at bit 465, sits at offset 1 of byte 58 and spills nowhere.
        for (int k = 0; k < 94; ++k) {
            uint32_t code = uint32_t(f.codes[0][k + 2]) & 0x1F;
            int bit = 5 * k;
            uint32_t shifted = code << (bit & 7);
            out[5 + bit / 8] |= uint8_t(shifted);
            if (shifted > 0xFF)
                out[5 + bit / 8 + 1] |= uint8_t(shifted >> 8);
        }
        break;
    }
    default:
        break;
    }
}

void DideUnpackBlock(int32_t member, const uint8_t* in, DideBlockFields& f)
{
    switch (member) {
    case DideMono16:
        f.firstValue[0] = SignExtend(ReadBe24(in), 24);
        f.stepCode[0] = ReadBe16(in + 3);
        f.mode[0] = in[5] >> 4;
        f.codes[0][1] = int8_t(SignExtend(in[5] & 0x0F, 4));
        UnpackNibbles(in + 6, f.codes[0], 2, 30);
        break;
    case DideMono24: {
        uint32_t word = ReadBe32(in);
        f.firstValue[0] = SignExtend(word >> 2, 30);
        f.stepCode[0] = int32_t(((word & 3) << 24) | ReadBe24(in + 4));
        f.mode[0] = in[7] >> 4;
        f.codes[0][1] = int8_t(SignExtend(in[7] & 0x0F, 4));
        UnpackNibbles(in + 8, f.codes[0], 2, 30);
        break;
    }
    case DideStereo16: {
        uint64_t firsts = ReadBeBytes(in, 5);
        f.firstValue[0] = SignExtend(firsts >> 20, 20);
        f.firstValue[1] = SignExtend(firsts, 20);
        f.stepCode[0] = ReadBe16(in + 5);
        f.stepCode[1] = ReadBe16(in + 7);
        f.mode[0] = in[9] & 0x0F;
        f.mode[1] = in[9] >> 4;
        for (int i = 1; i < 32; ++i) {
            f.codes[0][i] = int8_t(SignExtend(in[9 + i] >> 4, 4));
            f.codes[1][i] = int8_t(SignExtend(in[9 + i] & 0x0F, 4));
        }
        break;
    }
    case DideStereo24: {
        uint64_t firsts = ReadBeBytes(in, 7);
        f.firstValue[0] = SignExtend(firsts >> 28, 28);
        f.firstValue[1] = SignExtend(firsts, 28);
        f.stepCode[0] = int32_t(ReadBe24(in + 7));
        f.stepCode[1] = int32_t(ReadBe24(in + 10));
        f.mode[0] = in[13] >> 4;
        f.mode[1] = in[13] & 0x0F;
        for (int i = 1; i < 32; ++i) {
            f.codes[0][i] = int8_t(SignExtend(in[13 + i] >> 4, 4));
            f.codes[1][i] = int8_t(SignExtend(in[13 + i] & 0x0F, 4));
        }
        break;
    }
    case DideS: {
        uint32_t word = ReadBe32(in);
        f.firstValue[0] = SignExtend(word >> 12, 20);
        f.stepCode[0] = int32_t(word & 0xFFF);
        f.mode[0] = in[4] >> 5;
        f.codes[0][1] = int8_t(SignExtend(in[4] & 0x1F, 5));
        for (int k = 0; k < 94; ++k) {
            int bit = 5 * k;
            uint32_t pair = in[5 + bit / 8];
            // Only k = 93 starts in the last byte, and its code lies wholly inside it; the bound
            // keeps the second byte read inside the block.
            if (bit / 8 + 1 < 59)
                pair |= uint32_t(in[5 + bit / 8 + 1]) << 8;
            f.codes[0][k + 2] = int8_t(SignExtend((pair >> (bit & 7)) & 0x1F, 5));
        }
        break;
    }
    default:
        break;
    }
}
