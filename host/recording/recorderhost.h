// RecorderHost: what the recording part alone asks of the host it serves;
// what the other parts ask too (the status line, the timer, the engine, the
// time marks, the settings store) it asks through HostServices. The recorder
// (HostRecorder) declares it and the host (CLiveLib) implements it: what the
// windows hear of a recording, the engine's end when nothing else needs it,
// the video beside the recording, the finished file handed to the player and
// the stored option only a recording reads. GUI thread unless said.
#pragma once
#include <QString>

#include <cstdint>

class RecorderHost {
public:
    // What the windows hear (RecordFileIncremented, RecordDiskFull,
    // redrawRecord). RecordDiskFull comes from the record heartbeat's
    // thread, redrawRecord from the input slot's feed.
    virtual void RecorderNumber(int number) = 0;
    virtual void RecorderDiskFull() = 0;
    virtual void RecorderRedraw() = 0;
    // The engine ends when the link, transmit and the player don't need it.
    virtual void RecorderFreesEngine() = 0;
    // Whether the station's video goes out beside the recording.
    virtual void RecorderVideoSends(bool on) = 0;
    // A kept recording: the player loads it when the user asked for that and
    // nothing plays.
    virtual void RecorderKept(const QString& fileName) = 0;

    // The stored option only a recording reads.
    virtual int32_t RecorderReturnStream() const = 0;

protected:
    ~RecorderHost() = default;
};
