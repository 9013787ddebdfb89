// VirtualDeckLink: a capture card that exists only in memory, the backend
// the tests and benchmarks install (SetDeckLinkBackend) to prove the card
// layer's users without a card or driver. The program never links it.
//
// Its input devices deliver synthetic frames in the mode and card format
// they were enabled with, from a thread of their own at the mode's rate,
// with stream times counted from 0. Its output devices record every
// scheduled frame (display time, the frame, a hash or copy of its bytes)
// and, once playback started, complete frames from a timer thread of their
// own at the mode's rate, calling the completion callback for each.
//
// Threads: the inspection calls on any thread (under the card's lock); the
// input and output threads are joined by StopStreams and
// StopScheduledPlayback, and at the latest when their object is freed.
#pragma once
#include "video/decklink/decklinkbackend.h"

#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

struct VirtualDeckLinkMode {
    uint32_t code = 0;
    int width = 0, height = 0;
    uint32_t fieldDominance = decklink::kProgressiveFrame;
    int64_t duration = 1000, timeScale = 25000;
    // Card formats an input captures this mode in (outputs play '2vuy').
    QList<uint32_t> formats;
};

struct VirtualDeckLinkDevice {
    QString displayName;
    QString modelName;
    bool input = false;
    bool output = false;
    QList<VirtualDeckLinkMode> modes;
};

// What the output saw of one scheduled frame.
struct VirtualScheduledFrame {
    int64_t displayTime = 0;
    int64_t timeScale = 0;
    int frameNumber = -1; // the frame's place in creation order (0 ... 31 for a ring)
    uint64_t hash = 0;    // FNV-1a of its bytes when scheduled (Keep::Hash, Keep::Bytes)
    std::vector<uint8_t> bytes; // Keep::Bytes only
};

class VirtualDeckLink : public DeckLinkBackend {
public:
    explicit VirtualDeckLink(QList<VirtualDeckLinkDevice> devices);
    ~VirtualDeckLink() override;

    decklink::HResult CreateInstance(const decklink::Guid& classId, const decklink::Guid& interfaceId,
                                     void** out) override;

    // Input pictures: fills width x height of a card format (rows rowBytes
    // apart) for frame `number`; the default draws moving bars.
    using PictureSource =
        std::function<void(uint32_t cardFormat, int width, int height, int number, uint8_t* bytes, int rowBytes)>;
    void SetPictureSource(PictureSource source);
    int FramesDelivered() const { return delivered.load(); }
    int InputThreadsRunning() const { return inputThreads.load(); }

    // What the output keeps of each scheduled frame.
    enum class Keep { Nothing, Hash, Bytes };
    void SetKeep(Keep keep);
    std::vector<VirtualScheduledFrame> Scheduled() const;
    size_t ScheduledCount() const;
    uint32_t EnabledOutputMode() const;
    bool PlaybackStarted() const;
    int64_t PlaybackStartTime() const;
    int64_t PlaybackTimeScale() const;
    double PlaybackSpeed() const;
    // Frames completed, and timer ticks that found nothing scheduled after
    // the first frame was shown (the output starved).
    int Completions() const { return completions.load(); }
    int StarvedTicks() const { return starved.load(); }
    // Card objects made and not yet released.
    int LiveObjects() const { return live.load(); }

    // --- used by the card's own objects ---
    const QList<VirtualDeckLinkDevice>& Devices() const { return devices; }
    std::atomic<int> live{0};
    std::atomic<int> delivered{0};
    std::atomic<int> inputThreads{0};
    std::atomic<int> completions{0};
    std::atomic<int> starved{0};
    PictureSource Source() const;
    void RecordSchedule(int64_t displayTime, int64_t timeScale, int frameNumber, const uint8_t* bytes, size_t size);
    void RecordEnable(uint32_t mode);
    void RecordStart(int64_t time, int64_t timeScale, double speed);
    void RecordStop();

private:
    QList<VirtualDeckLinkDevice> devices;
    mutable std::mutex mutex; // everything below
    PictureSource source;
    Keep keep = Keep::Hash;
    std::vector<VirtualScheduledFrame> scheduled;
    uint32_t enabledMode = 0;
    bool started = false;
    int64_t startTime = 0, startScale = 0;
    double speed = 0;
};

// The card formats' bytes per pixel (2 for '2vuy', 4 for BGRA and ARGB).
int VirtualDeckLinkBytesPerPixel(uint32_t cardFormat);
