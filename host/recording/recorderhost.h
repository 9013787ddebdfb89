// RecorderHost: what the recording part asks of the host it serves. The
// recorder (HostRecorder) declares it and the host (CLiveLib) implements it:
// what the windows hear of a recording, the engine's start and its end when
// nothing else needs it, the stored options a recording reads, and the
// finished file handed to the player. GUI thread unless said.
#pragma once
#include "host/links/linkstate.h"

#include <QString>

#include <cstdint>

class QSettings;

class RecorderHost {
public:
    // What the windows hear (UpdateStatusLabel, StartStopTimer,
    // RecordFileIncremented, RecordDiskFull, redrawRecord). The two last
    // come from the record heartbeat's thread.
    virtual void RecorderStatus(const QString& text) = 0;
    virtual void RecorderTimer(TimerRequest what, int ms) = 0;
    virtual void RecorderNumber(int number) = 0;
    virtual void RecorderDiskFull() = 0;
    virtual void RecorderRedraw() = 0;
    // The engine a recording needs, made (EngineStartMode make).
    virtual void RecorderStartsEngine() = 0;
    // The engine ends when the link, transmit and the player don't need it.
    virtual void RecorderFreesEngine() = 0;
    virtual void RecorderResetsAvTimes() = 0;
    // Whether the station's video goes out beside the recording.
    virtual void RecorderVideoSends(bool on) = 0;
    // A kept recording: the player loads it when the user asked for that and
    // nothing plays.
    virtual void RecorderKept(const QString& fileName) = 0;

    // The stored options a recording reads.
    virtual int32_t RecorderReturnStream() const = 0;
    virtual QSettings* RecorderSettingsStore() const = 0;

protected:
    ~RecorderHost() = default;
};
