#include "video/decoder/playoutoutput.h"

namespace {

// The DeckLink calls of the decoder. No DeckLink layer is built into the
// program yet, so no output card is ever found.
bool DeckLinkPlayoutOpen(int, int, int, const char*)
{
    return false;
}

void DeckLinkPlayoutPut(int, int, const uint8_t*, int64_t, const uint8_t*) {}

void DeckLinkPlayoutClose() {}

} // namespace

const PlayoutOutput kDeckLinkPlayout = {DeckLinkPlayoutOpen, DeckLinkPlayoutPut, DeckLinkPlayoutClose};
