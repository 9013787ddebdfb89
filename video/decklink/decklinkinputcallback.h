// DeckLinkInputCallback: what a card input calls with each captured frame.
// It copies the frame into the camera's input picture, stamps it with a
// time of day in µs (the first frame's time of day plus the card's stream
// time) and presents it to the capture surface.
//
// Owned by its BMCamera (a reference count starting at 1, as the card's
// objects have); the input and the surface are not owned.
//
// Threads: VideoInputFrameArrived on the input's thread; SetPicture and
// DropPicture on the GUI thread. The input picture is guarded by
// pictureMutex, which the input's thread only tries: a frame that meets a
// change of picture is dropped, never copied into a freed one.
#pragma once
#include "video/decklink/decklinkapi.h"

#include <QVideoFrame>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class QAbstractVideoSurface;

class DeckLinkInputCallback : public decklink::InputCallbackInterface {
public:
    DeckLinkInputCallback(QAbstractVideoSurface* surface, decklink::Input* input);

    decklink::HResult QueryInterface(const decklink::Guid& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    decklink::HResult VideoInputFormatChanged(uint32_t events, decklink::DisplayMode* mode, uint32_t flags) override;
    decklink::HResult VideoInputFrameArrived(decklink::VideoInputFrame* frame, void* audioPacket) override;

    // The picture frames are copied into from now on (owned), or none.
    void SetPicture(std::unique_ptr<QVideoFrame> picture);
    void DropPicture() { SetPicture(nullptr); }
    // A time of day in µs for the first frame's stamp (a test's clock;
    // null: the machine's, milliseconds since midnight x 1000).
    void SetClock(int64_t (*timeOfDayUs)()) { clock.store(timeOfDayUs); }

private:
    ~DeckLinkInputCallback() override = default;

    std::atomic<uint32_t> references{1};
    QAbstractVideoSurface* surface;
    decklink::Input* input;
    std::atomic<int64_t (*)()> clock{nullptr};
    // The input thread's own.
    int64_t clockBaseUs = -1;
    int64_t lastFrameUs = -1;

    std::mutex pictureMutex;
    std::unique_ptr<QVideoFrame> picture;
};
