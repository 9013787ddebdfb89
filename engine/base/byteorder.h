// Byte-order helpers: swaps between host and network (big-endian) order, and
// reads and writes of big- and little-endian words at unaligned addresses.
#pragma once
#include <cstdint>
#include <cstring>

// The shifts work in int, and the cast drops the high bits: 0x1234 becomes 0x3412.
inline uint16_t Swap16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
inline uint32_t Swap32(uint32_t v) { return __builtin_bswap32(v); }

inline uint16_t HostToNet16(uint16_t v)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return Swap16(v);
#else
    return v;
#endif
}
inline uint32_t HostToNet32(uint32_t v)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return Swap32(v);
#else
    return v;
#endif
}
// A byte swap is its own inverse, so converting back uses the same function.
inline uint16_t NetToHost16(uint16_t v) { return HostToNet16(v); }
inline uint32_t NetToHost32(uint32_t v) { return HostToNet32(v); }

// Byte-wise reads work at any alignment and on any host order: bytes 0x12, 0x34 give 0x1234.
inline uint16_t ReadBe16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
// Three bytes, most significant first, give a 24-bit value in the low bits of the result.
inline uint32_t ReadBe24(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }
inline uint32_t ReadBe32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline void WriteBe16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
// Only the low 24 bits of v are stored; the top byte is dropped.
inline void WriteBe24(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 16);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v);
}
inline void WriteBe32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Little-endian puts the low byte first: bytes 0x34, 0x12 give 0x1234.
inline uint16_t ReadLe16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t ReadLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void WriteLe16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
// Stores the low byte first, the mirror of ReadLe32.
inline void WriteLe32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
