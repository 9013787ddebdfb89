/*
 * Wraps the capture-card output functions as a PlayoutOutput and installs it as the decoder's
 * playout output.
 */
#include "video/decklink/decklinkplayout.h"

#include "video/decklink/decklinkoutput.h"

namespace {

bool OpenCardOutput(int width, int height, int rate, const char* device)
{
    // Turns the card layer's 0 for success into true.
    return DeckLinkOpenOutput(width, height, rate, QString::fromUtf8(device)) == 0;
}

} // namespace

const PlayoutOutput kDeckLinkPlayout = {OpenCardOutput, DeckLinkPutFrame, DeckLinkCloseOutput};

void InstallDeckLinkPlayout()
{
    SetPlayoutOutput(&kDeckLinkPlayout);
}
