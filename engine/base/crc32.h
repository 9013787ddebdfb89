// The standard reflected CRC-32 (polynomial 0xEDB88320, initial value all ones,
// final complement), as zip and Ethernet use it.
#pragma once
#include <cstddef>
#include <cstdint>

uint32_t Crc32(const void* data, size_t length);
