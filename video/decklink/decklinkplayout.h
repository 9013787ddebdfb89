// The capture-card layer's output as the video decoder's playout output:
// the program installs it at start with InstallDeckLinkPlayout, and every
// decoder made afterwards plays out through DeckLinkOpenOutput,
// DeckLinkPutFrame and DeckLinkCloseOutput.
#pragma once
#include "host/video/decoder/playoutoutput.h"

extern const PlayoutOutput kDeckLinkPlayout;
void InstallDeckLinkPlayout();
