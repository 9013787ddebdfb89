// The instance's file player: freed by every apply, restart and the end.
#pragma once

struct LiveLib;

// Frees the player (with its renderer) and clears the playing flag.
void FreePlayer(LiveLib* lib);
