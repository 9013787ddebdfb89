// PlayerHost: what the player part asks of the host it serves. The player
// (Player) declares it and the host (CLiveLib) implements it: what the
// windows hear of a play, the engine's and the devices' start and stop
// around it, the output's latency and the settings store. GUI thread unless
// said.
#pragma once
#include "host/links/linkstate.h"

#include <QString>

class QSettings;

class PlayerHost {
public:
    // What the windows hear (NewPlayFileEditor, PlayListFileNrUpdated,
    // StartStopTimer, redrawPlay, StopPlay, ShowVideoPlay).
    virtual void PlayerEditorFile(const QString& path, int index) = 0;
    virtual void PlayerListIndex(int index) = 0;
    virtual void PlayerTimer(TimerRequest what, int ms) = 0;
    virtual void PlayerRedraw() = 0;
    virtual void PlayerStopped() = 0;
    virtual void PlayerShowsVideo(bool shown) = 0;
    // The editor's play cursor (the output slot's thread).
    virtual void PlayerCursor(int ms) = 0;
    // The engine a play needs, made (EngineStartMode make).
    virtual void PlayerStartsEngine() = 0;
    virtual void PlayerStartsAudio() = 0;
    // A play stopped with no link or transmit: the camera, the audio devices
    // and the engine stop.
    virtual void PlayerFreesMedia() = 0;
    virtual void PlayerResetsAvTimes() = 0;
    // The output's latency in ms (the output slot's thread).
    virtual int PlayerOutputLatencyMs() const = 0;
    virtual QSettings* PlayerSettingsStore() const = 0;

protected:
    ~PlayerHost() = default;
};
