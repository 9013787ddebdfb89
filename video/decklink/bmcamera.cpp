/*
 * Presents a capture card input as a camera. The constructor lists every setting the named input
 * offers, and load, start, stop and unload take the card's interfaces up and down in that order.
 * The offered and modeCodes lists run in parallel by index, and selected points into both under
 * selectedMutex. The state moves Unloaded, Loaded, Active through the atomic stateValue, and each
 * step returns early unless it finds the state it expects.
 */
#include "video/decklink/bmcamera.h"

#include "video/decklink/decklinkdevices.h"
#include "video/decklink/decklinkinputcallback.h"

#include <QAbstractVideoSurface>
#include <QVideoSurfaceFormat>

#include <memory>

using namespace decklink;

namespace {

// The card's format and bytes per pixel a setting's pixel format is
// captured in.
DeckLinkPixelFormat CardFormatOf(QVideoFrame::PixelFormat format)
{
    // When no table entry has this pixel format, the code falls back to entry 1.
    for (const DeckLinkPixelFormat& pair : kDeckLinkPixelFormats)
        if (pair.pixelFormat == format)
            return pair;
    return kDeckLinkPixelFormats[1]; // BGRA
}

} // namespace

BMCamera::BMCamera(const QString& name, QObject* parent) : UniversalCamera(parent), deviceName(name)
{
    const QList<DeckLinkDevice> devices = GetDeckLinkDevices(kDeckLinkInputs);
    for (const DeckLinkDevice& entry : devices) {
        if (entry.displayName != name)
            continue;
        // One setting is made per mode, rate and pixel format, and the rate's display-mode code is
        // appended at the same index of modeCodes.
        for (const DeckLinkMode& mode : entry.modes)
            for (const DeckLinkRate& rate : mode.rates)
                for (int format : mode.pixelFormats) {
                    QCameraViewfinderSettings settings;
                    settings.setPixelFormat(QVideoFrame::PixelFormat(format));
                    settings.setResolution(mode.resolution);
                    // Dividing by 1000 gives frames per second, e.g. 25000 gives 25.0; equal
                    // minimum and maximum pin the setting to one rate.
                    const float perSecond = float((rate.frameRate + 0.0005) / 1000);
                    settings.setMinimumFrameRate(perSecond);
                    settings.setMaximumFrameRate(perSecond);
                    offered.append(settings);
                    modeCodes.append(rate.displayMode);
                }
        // Only the first device with this display name is used.
        break;
    }
}

BMCamera::~BMCamera()
{
    // unload calls stop again, and that call returns at once because the state is no longer
    // Active.
    stop();
    unload();
}

void BMCamera::setViewfinder(QAbstractVideoSurface* target)
{
    surface = target;
}

QList<QCameraViewfinderSettings> BMCamera::supportedViewfinderSettings(const QCameraViewfinderSettings& filter) const
{
    // A null filter, or one without a positive width, returns everything; otherwise only settings
    // of exactly that resolution are returned.
    if (filter.isNull() || filter.resolution().width() <= 0)
        return offered;
    QList<QCameraViewfinderSettings> matching;
    for (const QCameraViewfinderSettings& settings : offered)
        if (settings.resolution() == filter.resolution())
            matching.append(settings);
    return matching;
}

void BMCamera::setViewfinderSettings(const QCameraViewfinderSettings& settings)
{
    std::lock_guard<std::mutex> lock(selectedMutex);
    // indexOf gives −1 for a setting that is not offered, and start then does nothing.
    selected = offered.indexOf(settings);
}

QCameraViewfinderSettings BMCamera::viewfinderSettings() const
{
    std::lock_guard<std::mutex> lock(selectedMutex);
    return selected >= 0 ? offered.at(selected) : QCameraViewfinderSettings();
}

void BMCamera::SetClock(int64_t (*timeOfDayUs)())
{
    // The clock is kept so that load can hand it to a callback created later.
    clock = timeOfDayUs;
    if (callback)
        callback->SetClock(timeOfDayUs);
}

void BMCamera::load()
{
    if (state() != QCamera::UnloadedState)
        return;
    InitCom();
    device = FindDeckLinkDevice(deviceName);
    if (!device)
        return;
    // If the query fails, the device is released and the camera stays Unloaded.
    if (!Succeeded(device->QueryInterface(kInputInterface, reinterpret_cast<void**>(&input))) || !input) {
        input = nullptr;
        ReleaseAndClear(device);
        return;
    }
    callback = new DeckLinkInputCallback(surface, input);
    callback->SetClock(clock);
    input->SetCallback(callback);
    stateValue.store(QCamera::LoadedState, std::memory_order_release);
}

void BMCamera::start()
{
    if (state() != QCamera::LoadedState)
        return;
    QCameraViewfinderSettings settings;
    // The selection is copied under the lock, so the setting and its mode code come from the same
    // index.
    uint32_t mode = 0;
    {
        std::lock_guard<std::mutex> lock(selectedMutex);
        if (selected < 0)
            return;
        settings = offered.at(selected);
        mode = modeCodes.at(selected);
    }
    const DeckLinkPixelFormat card = CardFormatOf(settings.pixelFormat());
    const QSize size = settings.resolution();
    // The frame is sized for unpadded rows: 1920 wide at 4 bytes per pixel gives 7680 bytes per
    // line, or 8294400 bytes for 1080 rows.
    const int bytesPerLine = size.width() * card.bytesPerPixel;
    callback->SetPicture(std::make_unique<QVideoFrame>(bytesPerLine * size.height(), size, bytesPerLine,
                                                       settings.pixelFormat()));
    // Each failure below undoes the earlier steps in reverse order and leaves the camera Loaded.
    if (!Succeeded(input->EnableVideoInput(mode, card.cardFormat, 0))) {
        callback->DropPicture();
        return;
    }
    if (surface && !surface->start(QVideoSurfaceFormat(size, settings.pixelFormat()))) {
        input->DisableVideoInput();
        callback->DropPicture();
        return;
    }
    // Active before the streams run, so the surface takes the first frame.
    stateValue.store(QCamera::ActiveState, std::memory_order_release);
    if (!Succeeded(input->StartStreams())) {
        stateValue.store(QCamera::LoadedState, std::memory_order_release);
        input->DisableVideoInput();
        if (surface)
            surface->stop();
        callback->DropPicture();
    }
}

void BMCamera::stop()
{
    if (state() != QCamera::ActiveState)
        return;
    // StopStreams returns when no frame callback runs any more.
    input->StopStreams();
    // These steps follow StopStreams, so no frame is written into a dropped picture.
    input->DisableVideoInput();
    stateValue.store(QCamera::LoadedState, std::memory_order_release);
    if (surface)
        surface->stop();
    callback->DropPicture();
}

void BMCamera::unload()
{
    stop();
    // The callback is detached from the input before either one is released.
    if (input)
        input->SetCallback(nullptr);
    ReleaseAndClear(iterator);
    ReleaseAndClear(device);
    ReleaseAndClear(input);
    ReleaseAndClear(callback);
    stateValue.store(QCamera::UnloadedState, std::memory_order_release);
}
