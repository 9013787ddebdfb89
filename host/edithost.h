// EditHost: what the audio editor asks of the engine host, and its way to
// the renderer. The editor reads the panel's files (PanelFiles: the play
// file, the recorder's file and folder; never to edit the file being
// recorded into, and to open its browser where the user works) and has the
// player ask whether a list of files of mixed channel counts renders mono or
// stereo. It gets this and nothing more of the host; the host (CLiveLib)
// implements it.
//
// The editor renders and probes files with the engine's renderer: it
// includes it here, in this one place.
//
// Threads: GUI thread only.
#pragma once
#include "engine/files/renderer.h"
#include "host/panelfiles.h"

class EditHost : public PanelFiles {
public:
    // The channel count to render a list to: the items' own when they agree,
    // else the user's answer (0 cancel, 1 mono, 2 stereo).
    virtual int AskMonoStereo(PlaylistItem* items, int count) = 0;

protected:
    ~EditHost() = default;
};
