/*
 * Prints encoder messages to standard error when their level does not exceed a process-wide
 * threshold.
 */
#include "video/encoder/encoderlog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

// Starts at -1, so even errors (level 0) stay silent until a threshold is set.
std::atomic<int> threshold{-1};

const char* LevelWord(int level)
{
    switch (level) {
    case 0: return "error";
    case 1: return "warning";
    case 2: return "info";
    case 3: return "debug";
    default: return "unknown";
    }
}

} // namespace

void EncoderSetLogThreshold(int level)
{
    // Only this one value is read and written here; no other data is ordered by it.
    threshold.store(level, std::memory_order_relaxed);
}

int EncoderLogThreshold()
{
    return threshold.load(std::memory_order_relaxed);
}

void EncoderLog(const char* module, int level, const char* format, ...)
{
    if (level > EncoderLogThreshold())
        return;
    fprintf(stderr, "%s [%s]: ", module, LevelWord(level));
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fflush(stderr);
}
