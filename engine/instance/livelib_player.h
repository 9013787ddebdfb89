// The instance's file player: freed by every apply, restart and the end.
#pragma once
#include "engine/instance/livelib_internal.h"

// Frees the player (with its renderer) and clears the playing flag.
void FreePlayer(LiveLib* lib);
