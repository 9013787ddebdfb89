/*
 * Computes the reflected CRC-32 from a 256-entry table: each entry is its byte shifted through
 * eight polynomial steps, and Crc32 folds in the data one byte per lookup.
 */
#include "engine/base/crc32.h"

#include <array>

namespace {

std::array<uint32_t, 256> BuildCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

} // namespace

uint32_t Crc32(const void* data, size_t length)
{
    // Built on first use; the language guarantees one thread builds it.
    static const std::array<uint32_t, 256> table = BuildCrcTable();
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Starting at all ones and complementing at the end means an empty input returns 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}
