// PlayVideo: the companion-video player. It reads the H.264 samples of the
// ".mp4" beside an audio file and feeds them, paced by their durations and
// started by the host's audio clock, to a VideoDecoder; or it shows the one
// picture at a position while playback is stopped (ShowAt).
//
// Owner: the engine host, made by its constructor and kept. The decoder
// host is not owned (SetDecoder, changed only under the player's mutex).
//
// Threads: Open, Play, ShowAt and SetDecoder on the host's threads (GUI
// thread, play timer thread); the reading (Step, SeekTo) on the player's own
// thread, one sample (one picture) at a time under the mutex, so a caller
// never waits for more than one picture. ShowAt checks the decoder and the file on the
// caller's thread and leaves the seek to the player's thread; a newer ShowAt
// or Play supersedes a seek still running. The sleep between units happens
// outside the mutex and ends early when the player stops.
//
// Status texts (the player's own, not translated): "Cannot read mp4v file",
// "VideoDecoder not set", "Cannot Start mp4v file, wrong format ??".
#pragma once
#include "host/mp4/mp4file.h"
#include "host/video/threadend.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class VideoDecoder;

class PlayVideo : public QThread {
    Q_OBJECT
public:
    // audioClock: the host's current audio time (ms, -1 after a reset of its
    // audio and video times); playback waits until it is 0 or more. Null:
    // no wait.
    explicit PlayVideo(const std::atomic<int64_t>* audioClock = nullptr, QObject* parent = nullptr);
    ~PlayVideo() override;

    // Clears the status text; false when no companion ".mp4" exists beside
    // audioPath (same folder and base name), or, with "Cannot read mp4v
    // file", when it cannot be read.
    bool Open(const QString& audioPath);
    // On: needs a decoder ("VideoDecoder not set"), opens the samples for
    // reading ("Cannot Start mp4v file, wrong format ??") and plays from
    // positionMs; off: stops and closes. True when the status text is empty.
    bool Play(bool on, int positionMs);
    // Shows the picture at max(positionMs, 240) ms, decoded from the last
    // IDR picture before it, on the player's thread (or, when it lies more
    // pictures past that IDR than the decoder's slots hold, the last picture
    // they reach); true at once while playing. True when the status text is
    // empty.
    bool ShowAt(int positionMs);
    void SetDecoder(VideoDecoder* decoder);
    // Takes the decoder host away under the mutex (before it is deleted).
    VideoDecoder* TakeDecoder();
    QString ErrorText() const;
    bool Playing() const { return playing_.load(); }
    // True while the player's thread works (playing or seeking).
    bool Busy() const { return running_.load(); }
    // True while playback waits for the host's audio clock.
    bool WaitingForAudio() const { return waitingForAudio_.load(); }

    // The companion file of an audio file.
    static QString CompanionPath(const QString& audioPath);
    // The sleep after a unit of `duration` 90 kHz units: duration / 90 ms,
    // 10 when that is below 1.
    static int StepSleepMs(int64_t duration);
    // The least position ShowAt seeks to.
    static constexpr int kLeastShowMs = 240;

protected:
    void run() override;

private:
    // Under mutex_: starts the thread for the pending request unless it runs.
    void StartLocked();
    void Stop();
    // The NAL units of one sample (one picture) and its time.
    struct Sample {
        std::vector<std::vector<uint8_t>> units;
        int64_t time = 0;
    };
    // Under the mutex: the units of the next sample the decoder is given
    // (none when it holds no slice or parameter set); false at the end.
    bool ReadSampleLocked(Sample* sample);
    // Under the mutex: a sample into the decoder, its last slice ending the
    // picture.
    void PutSampleLocked(const Sample& sample);
    // One sample into the decoder; the sleep in ms (0: the end, running cleared).
    int Step();
    // Reads to seekPositionMs_ and passes the pictures since the last IDR
    // (at most the decoder's slots hold; the last of them is shown when the
    // target lies further); false when superseded or stopped.
    bool SeekTo(uint64_t generation);
    // Sleep up to ms, or until a time, ending early when stopped.
    void SleepMs(int ms);
    void SleepUntil(std::chrono::steady_clock::time_point until);
    bool WaitForAudioClock();

    // std::mutex rather than QMutex: ThreadSanitizer sees its locking.
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    QString errorText_;
    Mp4File reader_;
    VideoDecoder* decoder_ = nullptr;
    const std::atomic<int64_t>* audioClock_;
    int64_t runningTime_ = 0;     // 90 kHz, 64-bit: 32 bits overflow after 6.6 hours
    int64_t lastDuration_ = 0;    // of the last unit Step handed on (the player's thread)
    int seekPositionMs_ = 0;      // 0: none pending
    bool resetPending_ = false;   // a ShowAt asks for a fresh decoder first
    uint64_t generation_ = 0;     // advanced by every Play and ShowAt
    bool fileOpen_ = false;
    std::atomic<bool> running_{false};
    std::atomic<bool> playing_{false};
    std::atomic<bool> waitingForAudio_{false};
    ThreadEnd end_; // joined before a new start and before the delete
};
