#include "host/audio/toolkit/audioinfo.h"

#include <QAudioOutput>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Longer than any gap between the server's requests while it plays (its
// minimum request is at most 20 ms), short enough that a stream waiting for
// its prebuffer is not heard silent for long.
constexpr qint64 kStuckMs = 250;
// The toolkit's playback period: it asks for this much at each tick of its
// timer.
constexpr int kToolkitPeriodMs = 20;
// Audio a stream fed whole after it ran dry plays without running dry again
// before it is held short again; twice as long each time it runs dry again.
// After kMostReturns such returns that ran dry again the machine is busy for
// good: the stream stays fed whole, and runs dry no more often than its
// whole buffer allows.
constexpr qint64 kCalmMs = 30000;
constexpr int kMostReturns = 3;

} // namespace

AudioInfo::AudioInfo(AudioSlots* audioSlots, const QAudioFormat& format, QObject* parent)
    : QIODevice(parent), slots_(audioSlots), format_(format)
{
}

void AudioInfo::HoldAtMost(int mostBytes, std::function<StreamFill()> fill)
{
    const int frameBytes = std::max(format_.bytesPerFrame(), 1);
    mostBytes_ = std::max(mostBytes / frameBytes, 1) * frameBytes;
    passThrough_ = false;
    fill_ = std::move(fill);
    primings_ = 0;
    lastHeld_ = 0;
    lastGiven_ = 0;
    givenWhole_ = 0;
    calmBytes_ = 0;
    dryRuns_ = 0;
    lettingGo_ = false;
    StartPriming();
}

void AudioInfo::FeedWhole()
{
    passThrough_ = true;
    lettingGo_ = false;
    ++dryRuns_;
    calmBytes_ = dryRuns_ > kMostReturns ? -1 : format_.bytesForDuration((kCalmMs << (dryRuns_ - 1)) * 1000);
    givenWhole_ = 0;
}

void AudioInfo::StartPriming()
{
    priming_ = true;
    ++primings_;
}

qint64 AudioInfo::readData(char* data, qint64 maxlen)
{
    const int bytes = int(qMin<qint64>(maxlen, INT_MAX));
    if (!fill_)
        return slots_->AudioOutputBuffer(reinterpret_cast<int*>(data), bytes);
    const StreamFill now = fill_();
    if (!passThrough_ && !priming_ && now.ranDry) {
        // Held up longer than the stream lasted: on a machine this busy it
        // needs its whole buffer, and gets the engine's audio at once, as
        // the toolkit asks, so nothing more is lost than the stall lost.
        FeedWhole();
    } else if (passThrough_ && now.ranDry && givenWhole_ > 0) {
        // Ran dry again (the toolkit clears the error with its next write:
        // only once audio went in since is it another time): the calm
        // starts again, and lasts longer.
        FeedWhole();
    }
    if (passThrough_) {
        const int given = slots_->AudioOutputBuffer(reinterpret_cast<int*>(data), bytes);
        givenWhole_ += given;
        if (calmBytes_ >= 0 && givenWhole_ >= calmBytes_) {
            // Calm for long enough: held short again from the next ask.
            passThrough_ = false;
            lettingGo_ = true;
            sinceFall_.start();
            lastHeld_ = now.heldBytes;
            lastGiven_ = given;
        }
        return given;
    }
    const int frameBytes = std::max(format_.bytesPerFrame(), 1);
    // What the server played since the last ask: what it held then and was
    // given, less what it holds now.
    const int played = std::max(lastHeld_ + lastGiven_ - now.heldBytes, 0) / frameBytes * frameBytes;
    if (played > 0)
        sinceFall_.start();
    if (!priming_ && sinceFall_.elapsed() >= kStuckMs)
        StartPriming();
    int given = 0;
    if (priming_ || now.heldBytes >= mostBytes_) {
        // Once a stream has been primed again, the silence it plays stands
        // for the engine's audio of that time, which is let go: else every
        // time it stopped would add its prebuffer to the delay. So does
        // what a stream held short again after a calm plays down to the
        // limit: else the engine's audio would wait that much longer.
        if (primings_ > 1 || (lettingGo_ && !priming_)) {
            for (int left = played; left > 0 && bytes > 0;) {
                const int piece = std::min(left, bytes / frameBytes * frameBytes);
                if (piece <= 0)
                    break;
                slots_->AudioOutputBuffer(reinterpret_cast<int*>(data), piece);
                left -= piece;
            }
        }
        if (priming_) {
            // The toolkit asks a period at a time and only while a whole
            // period is free: once this one leaves less than another, the
            // buffer is as full as the toolkit fills it, past the server's
            // prebuffer.
            if (now.bufferBytes <= 0 || now.heldBytes + 2 * int64_t(bytes) > now.bufferBytes) {
                priming_ = false;
                sinceFall_.start();
            }
            std::memset(data, 0, size_t(bytes));
            given = bytes;
        }
    } else {
        lettingGo_ = false; // played down to the limit
        const int room = (mostBytes_ - now.heldBytes) / frameBytes * frameBytes;
        given = slots_->AudioOutputBuffer(reinterpret_cast<int*>(data), std::min(bytes, room));
    }
    lastHeld_ = now.heldBytes;
    lastGiven_ = given;
    return given;
}

qint64 AudioInfo::writeData(const char* data, qint64 len)
{
    const int bytes = int(qMin<qint64>(len, INT_MAX));
    // The slot reads the block only; the cast serves the slot's signature.
    slots_->AudioInputBuffer(reinterpret_cast<int*>(const_cast<char*>(data)), bytes, 0);
    // Everything handed over counts as taken: a refused block is dropped, the
    // stream must not hold it back and push it again.
    return len;
}

void HoldPlaybackShort(AudioInfo* io, QAudioOutput* output)
{
    const QAudioFormat format = output->format();
    const int periodBytes = format.bytesForDuration(kToolkitPeriodMs * 1000);
    io->HoldAtMost(3 * periodBytes, [output] {
        AudioInfo::StreamFill fill;
        fill.bufferBytes = output->bufferSize();
        fill.heldBytes = std::max(fill.bufferBytes - output->bytesFree(), 0);
        fill.ranDry = output->error() == QAudio::UnderrunError;
        return fill;
    });
}
