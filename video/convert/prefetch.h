// Asks for the cache lines of bytes [start, start + length) ahead of their
// use, where the hardware's own prefetching does not foresee the reads: rows
// far apart (decimation), the row ends of padded planes.
#pragma once
#include <cstdint>

inline void PrefetchBytes(const uint8_t* start, int length)
{
    for (int i = 0; i < length; i += 64)
        __builtin_prefetch(start + i);
}
