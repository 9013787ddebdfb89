// File playback into the send path: the engine's side of the file player.
#include "engine/livelib.h"

#include "engine/base/enginesettings.h"
#include "engine/files/fileplayer.h"
#include "engine/instance/livelib_internal.h"
#include "engine/instance/livelib_player.h"

namespace {

} // namespace

void FreePlayer(LiveLib* lib)
{
    lib->playing.store(0);
    if (lib->player) {
        FilePlayerDestroy(lib->player);
        lib->player = nullptr;
    }
}

void LiveLibPlayInit(LiveLib** cell, PlayRequest request)
{
    LiveLib* lib = Instance(cell);
    if (!lib || !lib->settings)
        return;
    lib->playing.store(0);
    // The capture thread reads the player pointer: it is made with the gate closed.
    QuiesceAudio();
    if (!lib->player)
        lib->player = FilePlayerCreate();
    ResumeAudio();
    if (lib->player)
        FilePlayerInit(lib->player, request, lib->settings->channels, lib->settings->inputRate);
}

void LiveLibSetPlaying(LiveLib** cell, int32_t on)
{
    LiveLib* lib = Instance(cell);
    if (!lib)
        return;
    lib->playing.store(on != 0 ? 1 : 0);
    if (lib->player)
        FilePlayerSetPlaying(lib->player, on != 0);
}

int64_t LiveLibPlayTimer(LiveLib** cell)
{
    LiveLib* lib = Instance(cell);
    if (!lib || !lib->player)
        return 0;
    return FilePlayerTimer(lib->player);
}

PlayRequest* LiveLibPlayInfo(LiveLib** cell)
{
    LiveLib* lib = Instance(cell);
    if (!lib || !lib->player)
        return nullptr;
    return FilePlayerInfo(lib->player);
}
