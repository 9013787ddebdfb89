// The I/O device between the toolkit's audio streams and the host's buffer
// slots: the output stream pulls (readData fills from AudioOutputBuffer),
// the input stream pushes (writeData hands to AudioInputBuffer). It holds
// its format and no data of its own.
//
// Playback (HoldAtMost): the toolkit keeps its stream's whole buffer (5120
// frames, 107 ms at 48 kHz) topped up, a period (20 ms) at a time, so the
// sound server would hold nearly all of it ahead of the speaker. Asked for
// more while the stream already holds the most set, the device gives less
// or nothing (the toolkit asks again at its next period), so what the
// studio says is queued no longer than the output needs. The server starts
// a stream only once its prebuffer (most of the buffer) is full: that is
// filled with silence, never with the engine's audio, which would then wait
// behind it. A stream that ran dry (the streams' thread held up longer than the
// stream lasted) is fed as the toolkit asks, its whole buffer, as on a
// machine this busy it must be: until it has played a calm (kCalmMs of
// audio, twice as long each time it runs dry again) without running dry,
// when the short hold returns; after a few returns that ran dry again, for
// good. The server then plays down what it holds
// above the limit, and the engine's audio of that time is let go, so the
// studio hears the reporter as soon again as before the hold-up (one
// hold-up, a window opened at the start, no longer costs the call its
// delay for good). One that stops playing without
// running dry (its prebuffer not reached) is primed again, and the engine's
// audio of the time its silence plays is let go, so the delay does not grow.
//
// Threads: called on the thread the toolkit streams run on (toolkit audio's
// stream thread, streamthread.h).
#pragma once
#include "host/audio/audioslots.h"

#include <QAudioFormat>
#include <QElapsedTimer>
#include <QIODevice>

#include <functional>

class QAudioOutput;

class AudioInfo : public QIODevice {
    Q_OBJECT
public:
    // A playback stream's state as its sound server last told it.
    struct StreamFill {
        int heldBytes = 0;   // written and not played yet
        int bufferBytes = 0; // the stream's whole buffer
        bool ranDry = false; // it ran out since the last write
    };

    AudioInfo(AudioSlots* audioSlots, const QAudioFormat& format, QObject* parent = nullptr);

    const QAudioFormat& format() const { return format_; }

    // Playback: hold at most `mostBytes` in the stream until it runs dry;
    // `fill` reads the stream's state.
    void HoldAtMost(int mostBytes, std::function<StreamFill()> fill);
    // What the stream may hold now, in bytes (0: no limit, as after it ran
    // dry).
    int HeldLimit() const { return fill_ && !passThrough_ ? mostBytes_ : 0; }
    // Whether the stream ran dry and is fed its whole buffer since.
    bool RanDry() const { return passThrough_; }
    // The times the stream ran dry while it was held short or fed whole.
    int DryRuns() const { return dryRuns_; }
    // The times the stream was primed with silence (its start included).
    int Primings() const { return primings_; }

protected:
    qint64 readData(char* data, qint64 maxlen) override;
    qint64 writeData(const char* data, qint64 len) override;

private:
    void StartPriming();
    // The stream ran dry: fed whole from now, until a calm twice as long as
    // the last one (the first: kCalmMs).
    void FeedWhole();

    AudioSlots* slots_;
    QAudioFormat format_;
    std::function<StreamFill()> fill_;
    int mostBytes_ = 0;
    bool passThrough_ = false;
    bool priming_ = false;
    int primings_ = 0;
    // What the stream held at the last ask and what it was given then; when
    // it last played some: a stream that plays nothing for kStuckMs waits
    // for its prebuffer and is primed again.
    int lastHeld_ = 0;
    int lastGiven_ = 0;
    QElapsedTimer sinceFall_;
    // Fed whole: the bytes given since it last ran dry, and the calm (in
    // bytes) after which it is held short again (-1: never).
    qint64 givenWhole_ = 0;
    qint64 calmBytes_ = 0;
    int dryRuns_ = 0;
    // Held short again after a calm: what the server plays of its queue
    // above the limit stands for the engine's audio of that time.
    bool lettingGo_ = false;
};

// Sets `io`, the device `output` pulls, to hold what the output needs: three
// of the toolkit's 20 ms periods (one playing while the next is asked for,
// and a tick of the streams' thread up to 40 ms late), the whole buffer once
// the stream ran dry.
void HoldPlaybackShort(AudioInfo* io, QAudioOutput* output);
