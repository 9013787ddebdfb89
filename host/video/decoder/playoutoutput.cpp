/*
 * Keeps the program-wide playout output in an atomic pointer; SetPlayoutOutput installs one, and
 * CurrentPlayoutOutput answers it or, while it is null, kNoPlayout.
 */
#include "host/video/decoder/playoutoutput.h"

#include <atomic>

namespace {

bool NoPlayoutOpen(int, int, int, const char*)
{
    return false;
}

void NoPlayoutPut(int, int, const uint8_t*, int64_t, const uint8_t*) {}

void NoPlayoutClose() {}

std::atomic<const PlayoutOutput*> programPlayout{nullptr};

} // namespace

const PlayoutOutput kNoPlayout = {NoPlayoutOpen, NoPlayoutPut, NoPlayoutClose};

void SetPlayoutOutput(const PlayoutOutput* output)
{
    programPlayout.store(output);
}

const PlayoutOutput* CurrentPlayoutOutput()
{
    const PlayoutOutput* output = programPlayout.load();
    return output ? output : &kNoPlayout;
}
