// HostRecorder: the host's part that records the programme. It holds the
// recorder for the next file (RecordFile, with its name parts), starts and
// stops a recording, runs the record heartbeat (a timer thread of its own
// that flushes the recording while it runs, whether or not a window is
// open), takes each
// processed input block from the input slot and each encoded video unit
// from the encoder's hook. The host (CLiveLib) owns it and hands its
// operations over to it. It reads the engine session and asks the rest of
// the host through HostServices (links/hostservices.h), what every part asks
// alike, and its own face (recorderhost.h).
//
// Threads:
// - GUI thread: OpenRecorder, StartStopRecord, CloseRecorder and the
//   readers of the name parts and the problem text.
// - The input slot's thread (or the one running the pacer's steps): RecordBlock.
// - The record heartbeat's thread: Flush at each tick. Flush may also be
//   called from another thread (a caller that feeds and flushes itself):
//   two flushes take turns.
// - The video encoder's thread: WriteVideo.
// Guards: `recordGate` is open while a recording runs; RecordBlock and Flush
// pass it, and stopping closes it and waits until both have left before the
// recorder is finished. `recordMutex` is held around "a recorder exists and
// records, then the MP4 write" (WriteVideo) and around Start, Finish and the
// recorder's replacement. A recorder is replaced only while no recording
// runs. `recording` and the time display are atomics.
#pragma once
#include "host/links/hostservices.h"
#include "host/recording/recorderhost.h"
#include "host/session/enginegate.h"
#include "host/heartbeat/timerthread.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

class EngineSession;
class RecordFile;

// What StartStopRecord answers; the live panel shows the problem text for
// the errors.
enum RecordResult : int32_t {
    RecordOk = 0,
    RecordNoRecorder = 1,
    RecordCannotStart = 2,        // a file could not be written: nothing is recorded
    RecordEndedWithProblems = 3,  // stopped and kept, but audio was lost or a write failed
};

class HostRecorder {
public:
    HostRecorder(HostServices& services, RecorderHost& host, EngineSession& session);
    ~HostRecorder();
    HostRecorder(const HostRecorder&) = delete;
    HostRecorder& operator=(const HostRecorder&) = delete;

    // 0: the new recorder is in place; 1: no free name for it, or a
    // recording runs (the old recorder stays either way).
    int OpenRecorder(QString folder, QString baseName, int number, QString nameTemplate);
    // RecordResult.
    int StartStopRecord(bool on);
    // Ends a running recording and deletes the recorder (the host's end).
    void CloseRecorder();
    // The heartbeat's tick (its thread): writes what the ring holds.
    void Flush();
    // The input slot's feed (audio thread): one processed block of two
    // interleaved channels (`frames` frames) while recording. Counts the
    // record time, packs a mono recording's left samples in place and hands
    // the block to the recorder; never waits.
    void RecordBlock(int32_t* block, int frames);
    // The encoder's thread: one access unit into a running recording's
    // companion MP4.
    void WriteVideo(const uint8_t* data, int length, int64_t ptsMicroseconds);

    // As the panel names and shows the recording (GUI thread).
    const QString& RecordFolder() const { return recordFolder; }
    const QString& RecordBaseName() const { return recordBaseName; }
    const QString& RecordTemplate() const { return recordTemplate; }
    int RecordNumber() const { return recordNumber; }
    int RecordMinutes() const { return recordMinutes.load(); }
    int RecordSeconds() const { return recordSeconds.load(); }
    const QString& RecordProblem() const { return recordProblem; }
    // The current recorder's file, empty without a recorder.
    QString RecordingFileName() const;

    // The record heartbeat runs (from the start of a recording to its stop).
    bool Flushing() const { return flushBeat.isRunning(); }

    // A recording runs: read by the slots, the player and the panel.
    std::atomic<bool> recording{false};

private:
    void ResetRecordDisplay();

    HostServices& services;
    RecorderHost& host;
    EngineSession& session;
    // Changed only while not recording, under recordMutex.
    RecordFile* recorder = nullptr;
    // The frames recorded (RecordBlock's count) and the time display it keeps.
    std::atomic<int64_t> recordedFrames{0};
    std::atomic<int32_t> recordMinutes{0};
    std::atomic<int32_t> recordSeconds{0};
    // Where the next recorder goes and its name parts, and the last
    // recording's problems (GUI thread).
    QString recordFolder;
    QString recordBaseName;
    QString recordTemplate;
    int32_t recordNumber = 0;
    QString recordProblem;
    EngineGate recordGate;
    std::mutex recordMutex;
    std::atomic<bool> recordDiskFullSaid{false}; // RecordDiskFull went out for this recording
    // Held around one flush: the heartbeat's and a direct call take turns.
    std::mutex flushMutex;
    // Ticks Flush every kRecordTimerMs while a recording runs; stopped and
    // joined before the recorder is finished or freed.
    TimerThread flushBeat;

    friend class HostTestAccess;
};
