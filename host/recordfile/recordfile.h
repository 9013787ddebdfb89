// RecordFile: one recording. It writes what the engine hands back for every
// captured block as a 24-bit PCM Broadcast Wave file with a peak envelope
// ("levl") after the audio, and, when the station carries video, the
// companion ".mp4" through its Mp4File.
//
// Owner: the host (CLiveLib::recorder), one at a time; made by OpenRecorder,
// started by StartStopRecord, finished once per start.
//
// Threads:
// - Write: the audio device's thread. It only converts samples into the
//   write ring and stores peaks; it never waits, never touches the disk and
//   never allocates (the flusher makes the next peak block ahead of it).
// - Flush: the record timer's thread; writes full ring slots to disk.
// - Start, Finish and the accessors: the GUI thread, while neither Write nor
//   Flush runs (the host keeps them out through its record gate, and the
//   encoder thread out of Video() through its record mutex).
// - Video(): the encoder thread, under the host's record mutex.
//
// File layout (all integers little-endian): "RIFF", "WAVE", a 604-byte
// "bext", "fmt " (PCM, 24 bits), "data" from offset 656, then the "levl"
// chunk directly after the last audio byte (no pad byte: older files and the
// program's own reader rely on that).
//
// Long recordings: before a file would pass the RIFF size limit (4 GiB less
// header and peak chunk), the audio thread closes the file's last ring slot
// and the recording goes on in the file of the next free number; the flusher
// finishes the full file on its way. The two files join sample-exactly, and
// the second's time reference continues the first's.
#pragma once
#include "host/mp4/mp4file.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// What a recording is started with.
struct RecordFormat {
    int32_t channels = 1;       // 1 or 2
    int32_t sampleRate = 44100;
    uint16_t videoWidth = 0;
    uint16_t videoHeight = 0;
    uint32_t videoRate = 0;     // frames per 1000 s as Mp4File takes it; 0 = no video
};

constexpr int kRecordHeaderBytes = 656;
constexpr int kRecordRingSlots = 64;
// A multiple of 3 and of 6, so a slot always ends on a frame boundary; 64
// slots hold about 5.5 s of 48 kHz stereo.
constexpr int kRecordSlotBytes = 24576;
constexpr int kRecordPeakBlockBytes = 1 << 20;
// The largest file the RIFF size field describes: file length - 8 must fit
// 32 bits; the file stays below 4 GiB.
constexpr uint64_t kRecordFileLimit = 0xFFFFFFFFull;

class RecordFile {
public:
    // Makes the name (MakeFileName) with the first number from `number` on
    // (or, when negative, after the highest existing number up to 100) whose
    // ".wav" and ".mp4" are both free; nothing on disk is touched.
    // The last three are for tests: a lower file limit reaches the split
    // without writing gigabytes; the clock drives the MP4; smaller peak
    // blocks (a power of two, at least 256) reach the block changes of a
    // recording of hours.
    RecordFile(const QString& folder, const QString& baseName, int number, const QString& nameTemplate,
               uint64_t fileLimitBytes = kRecordFileLimit, Mp4Clock* videoClock = nullptr,
               uint64_t peakBlockBytes = kRecordPeakBlockBytes);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // The name a number gives (no search, no disk access).
    static QString MakeFileName(const QString& folder, const QString& baseName, int number,
                                const QString& nameTemplate);

    // The current file (the next number's after a split). Any thread.
    QString FileName() const;
    int Number() const;
    // No free name was found (the template has no number, or every number
    // up the search is taken): the host refuses such a recorder.
    bool NameTaken() const { return nameTaken_; }
    int32_t SampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    int32_t Channels() const { return channels_.load(std::memory_order_relaxed); }

    // GUI thread. Opens the file (truncating), writes the header and, with a
    // video rate, starts the MP4. False, with ErrorText, when a file cannot
    // be written or the format is not recordable; nothing is recorded then.
    bool Start(const RecordFormat& format);
    // Audio thread. `samples` interleaved in Channels(). A block the ring
    // cannot take whole is dropped and counted, never written over audio
    // still waiting for the disk.
    void Write(const int32_t* samples, int frames);
    // Record timer thread. Writes every full slot in ring order, then puts
    // the sizes of what is on disk in the header, so a recording cut by a
    // crash reads up to its last flush. A disk that runs full closes the
    // file there with what reached it (DiskFull).
    void Flush();
    // GUI thread, after the last Write and Flush. Writes what is left, the
    // peak envelope and the sizes. 1: the recording was kept, 0: it was
    // removed (two seconds or less, or its video never got a picture).
    // Problems on the way (write errors, dropped audio) are in ErrorText.
    int Finish();

    // Empty, or what went wrong since the last Start (GUI thread).
    QString ErrorText() const;
    // Blocks dropped because the ring was full, since the last Start.
    uint64_t DroppedBlocks() const { return droppedBlocks_.load(std::memory_order_relaxed); }
    uint64_t DroppedFrames() const { return droppedFrames_.load(std::memory_order_relaxed); }
    // Frames put into the files since the start (inserted silence included);
    // audio thread while recording, any thread after Finish.
    uint64_t FramesWritten() const { return framesWritten_; }
    // The disk ran full while recording: the file was closed with what it
    // holds (and says so in ErrorText); nothing more reaches it. Flusher's
    // thread, or any thread after Finish.
    bool DiskFull() const { return diskFull_.load(std::memory_order_relaxed); }
    // Files the recording went on from (finished by a split), oldest first.
    QStringList SplitFiles() const;

    // The companion video; the encoder thread under the host's record mutex.
    Mp4File& Video() { return mp4_; }

private:
    struct Slot {
        // 1 = full, waiting for the disk. Released by the audio thread after
        // the bytes and the fields below; acquired by the flusher.
        std::atomic<int32_t> full{0};
        int32_t fill = 0;          // bytes to write
        bool endsFile = false;     // the file is finished after this slot
        uint64_t peakEnd = 0;      // the file's peaks end here (endsFile)
        std::unique_ptr<uint8_t[]> bytes;
    };

    static QString FreeName(const QString& folder, const QString& baseName, int* number,
                            const QString& nameTemplate, bool* taken);
    void SetCurrentName(const QString& name, int number);
    void ResetRing();
    void ResetPeaks();
    // The peak block of that number, made when missing (either side).
    uint8_t* EnsurePeakBlock(uint64_t block);

    // Audio thread.
    uint64_t FramesThatFit() const;
    uint64_t FreeRingBytes() const;
    void PutFrames(const int32_t* samples, uint64_t frames);
    void StorePeaks(const int32_t* samples, uint64_t frames);
    void CopyToRing(const int32_t* samples, uint64_t frames);
    void MarkSlotFull(bool endsFile);
    void EndFileInRing();

    // Flusher, then the GUI thread in Finish.
    void WriteSlot(const Slot& slot);
    void WriteToFile(const uint8_t* data, int64_t bytes);
    // Remembers the file's write error and stops writing to it.
    void WriteFailed(const QString& name);
    // Puts the RIFF size (of a file `fileBytes` long) and the "data" size in
    // the header; the file position is left after the data size.
    bool WriteSizes(uint64_t fileBytes, uint64_t dataBytes);
    bool OpenFile(const QString& name, const QDateTime& start, uint64_t timeReference);
    // Appends the envelope of peaks [peakBegin, peakEnd), patches the sizes
    // and closes the file.
    void CloseFile(uint64_t peakBegin, uint64_t peakEnd);
    void GoOnInNextFile(uint64_t peakEnd);
    void Remember(const QString& problem);

    // Set at construction and Start (GUI thread, before any Write).
    QString folder_;
    QString baseName_;
    QString nameTemplate_;
    bool nameTaken_ = false;
    uint64_t fileLimit_;
    std::atomic<int32_t> sampleRate_{44100};
    std::atomic<int32_t> channels_{1};
    int32_t frameBytes_ = 3;
    bool started_ = false;
    QDateTime startTime_;
    uint64_t startTimeReference_ = 0;    // samples since midnight at the start
    char levelStamp_[28] = {};           // the time this object was made

    // Names: the flusher changes them at a split while the GUI may read.
    mutable std::mutex nameMutex_;
    QString fileName_;
    int number_ = 0;
    QStringList splitFiles_;
    QString problems_;

    // The write ring. Producer: the audio thread (Write); consumer: the
    // flusher (Flush), then the GUI thread (Finish).
    Slot slots_[kRecordRingSlots];
    int32_t writeSlot_ = 0;              // audio thread
    int32_t writeFill_ = 0;              // audio thread
    int32_t readSlot_ = 0;               // flusher

    // Peaks: one byte per channel for every 256 frames, in 1 MiB blocks.
    // Written by the audio thread; the flusher reads a finished file's range
    // (published by the slot that ends it) and frees blocks behind it.
    std::unique_ptr<std::atomic<uint8_t*>[]> peakBlocks_;
    uint64_t peakBlockBytes_ = kRecordPeakBlockBytes;
    uint64_t peakIndex_ = 0;             // audio thread: next peak byte
    uint64_t filePeakStart_ = 0;         // audio thread: the current file's first
    uint64_t groupMax_[2] = {};          // audio thread: running magnitudes
    int32_t groupFrames_ = 0;            // audio thread

    uint64_t framesWritten_ = 0;         // audio thread
    uint64_t fileDataBytes_ = 0;         // audio thread: bytes of the current file
    bool videoPadPending_ = false;       // audio thread
    std::atomic<uint64_t> droppedBlocks_{0};
    std::atomic<uint64_t> droppedFrames_{0};
    std::atomic<bool> diskFull_{false};  // set by the flusher

    // The file on disk: the flusher's, then the GUI thread's in Finish.
    QFile file_;
    bool fileOk_ = false;
    uint64_t diskDataBytes_ = 0;
    uint64_t sizedDataBytes_ = 0;        // the data size the header says
    uint64_t diskPeakStart_ = 0;
    uint64_t flushedPeakEnd_ = 0;        // peaks published with the last slot written
    uint64_t diskFrames_ = 0;            // frames in earlier files of this recording
    int32_t filesDone_ = 0;

    Mp4File mp4_;
    QString videoName_;    // the companion of the recording's first file
    bool videoOn_ = false;
};
