/*
 * Stamps and presents each captured card frame: the first frame with a stream time fixes a
 * time-of-day base, each stamp is that base plus the card's stream time in µs, and the bytes are
 * copied into the picture under a lock the input thread only tries.
 */
#include "video/decklink/decklinkinputcallback.h"

#include "video/capturestamp.h"

#include <QAbstractVideoSurface>

#include <algorithm>
#include <cstring>

using namespace decklink;

namespace {

// The card's stream times are asked for in µs.
constexpr int64_t kMicroseconds = 1000000;

// The time of day in whole milliseconds, as µs.
int64_t MachineTimeOfDayUs()
{
    // Truncates to whole milliseconds: 12345678 µs becomes 12345000.
    return CaptureTimeOfDayUs() / 1000 * 1000;
}

} // namespace

DeckLinkInputCallback::DeckLinkInputCallback(QAbstractVideoSurface* surface, Input* input)
    : surface(surface), input(input)
{
}

HResult DeckLinkInputCallback::QueryInterface(const Guid& iid, void** out)
{
    if (!out)
        return kInvalidArg;
    // The unknown id and both callback ids answer this object, with one reference added for the
    // caller.
    if (iid == kUnknownInterface || iid == kInputCallbackInterface || iid == kInputCallbackInterfaceOld) {
        AddRef();
        *out = this;
        return kOk;
    }
    *out = nullptr;
    return kNoInterface;
}

uint32_t DeckLinkInputCallback::AddRef()
{
    return references.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t DeckLinkInputCallback::Release()
{
    // acq_rel makes other threads' use visible before the thread dropping the last reference
    // deletes the object.
    const uint32_t left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

HResult DeckLinkInputCallback::VideoInputFormatChanged(uint32_t, DisplayMode*, uint32_t)
{
    return kOk;
}

HResult DeckLinkInputCallback::VideoInputFrameArrived(VideoInputFrame* frame, void*)
{
    if (!frame)
        return kOk;
    int64_t streamUs = 0, durationUs = 0;
    if (!Succeeded(frame->GetStreamTime(&streamUs, &durationUs, kMicroseconds)))
        return kOk;
    // A negative base means no stamped frame yet; the clock is read once, so later stamps follow
    // only the card's stream time.
    if (clockBaseUs < 0) {
        int64_t (*timeOfDay)() = clock.load();
        clockBaseUs = timeOfDay ? timeOfDay() : MachineTimeOfDayUs();
    }
    lastFrameUs = clockBaseUs + streamUs;

    std::unique_lock<std::mutex> lock(pictureMutex, std::try_to_lock);
    // A failed try means SetPicture is swapping the picture, so this frame is dropped rather than
    // waited on.
    if (!lock.owns_lock() || !picture)
        return kOk;
    void* bytes = nullptr;
    if (picture->map(QAbstractVideoBuffer::WriteOnly)) {
        // The card frame's own size bounds the copy as well as the picture's.
        const long cardBytes = frame->GetRowBytes() * frame->GetHeight();
        if (Succeeded(frame->GetBytes(&bytes)) && bytes && cardBytes > 0)
            std::memcpy(picture->bits(), bytes, size_t(std::min<long>(picture->mappedBytes(), cardBytes)));
        picture->setStartTime(lastFrameUs);
        picture->setEndTime(lastFrameUs + durationUs);
        picture->unmap();
    }
    // A picture that could not be mapped goes out with its last contents.
    if (surface)
        surface->present(*picture);
    return kOk;
}

void DeckLinkInputCallback::SetPicture(std::unique_ptr<QVideoFrame> replacement)
{
    // Waits for the lock, so no copy into the old picture is running when it is freed by this
    // assignment.
    std::lock_guard<std::mutex> lock(pictureMutex);
    picture = std::move(replacement);
}
