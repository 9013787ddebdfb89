// PlayerHost: what the player part alone asks of the host it serves; what
// the other parts ask too (the timer, the engine, the freed media, the time
// marks, the settings store) it asks through HostServices. The player
// (Player) declares it and the host (CLiveLib) implements it: what the
// windows hear of a play, the devices' start for it and the output's
// latency. GUI thread unless said.
#pragma once
#include <QString>

class PlayerHost {
public:
    // What the windows hear (NewPlayFileEditor, PlayListFileNrUpdated,
    // redrawPlay, StopPlay, ShowVideoPlay).
    virtual void PlayerEditorFile(const QString& path, int index) = 0;
    virtual void PlayerListIndex(int index) = 0;
    virtual void PlayerRedraw() = 0;
    virtual void PlayerStopped() = 0;
    virtual void PlayerShowsVideo(bool shown) = 0;
    // The editor's play cursor (the output slot's thread).
    virtual void PlayerCursor(int ms) = 0;
    // The audio devices for a play. Unlike HostServices::StartsAudio, a
    // failure is not undone: the play goes on with what opened.
    virtual void PlayerStartsAudio() = 0;
    // The output's latency in ms (the output slot's thread).
    virtual int PlayerOutputLatencyMs() const = 0;

protected:
    ~PlayerHost() = default;
};
