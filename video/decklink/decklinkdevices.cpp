/*
 * Enumerates capture devices through the installed backend's iterator and describes them. For
 * inputs, each device's display-mode iterator is walked and progressive modes are grouped by
 * picture size, each new size probed against the three pixel-format pairs; for outputs only the
 * presence of an output interface is checked. Each enumeration result is copied into a list kept
 * under a mutex. FindDeckLinkDevice walks a fresh iterator for one device by display name.
 */
#include "video/decklink/decklinkdevices.h"

#include "video/decklink/decklinkbackend.h"

#include <QVideoFrame>

#include <cstdio>
#include <mutex>

using namespace decklink;

// Order matters: a size's pixelFormats list follows this order, keeping only the pairs the input
// reports it captures.
const DeckLinkPixelFormat kDeckLinkPixelFormats[3] = {
    {kFormat8BitYUV, QVideoFrame::Format_UYVY, 2},
    {kFormat8BitBGRA, QVideoFrame::Format_BGRA32, 4},
    {kFormat8BitARGB, QVideoFrame::Format_ARGB32, 4},
};

namespace {

// The last enumeration, kept for the program's life.
std::mutex listMutex;
// Overwritten by every GetDeckLinkDevices call, with an empty list when no iterator could be made.
QList<DeckLinkDevice> lastDevices;

bool Interlaced(DisplayMode* mode)
{
    const uint32_t dominance = mode->GetFieldDominance();
    // Only the two interlaced orders count; kProgressiveFrame or any other code is treated as
    // progressive.
    return dominance == kLowerFieldFirst || dominance == kUpperFieldFirst;
}

// The progressive modes of an input, one entry per picture size.
QList<DeckLinkMode> InputModes(Input* input)
{
    QList<DeckLinkMode> modes;
    DisplayModeIterator* iterator = nullptr;
    // A failed or null iterator gives an empty list.
    if (!Succeeded(input->GetDisplayModeIterator(&iterator)) || !iterator)
        return modes;
    DisplayMode* mode = nullptr;
    while (iterator->Next(&mode) == kOk && mode) {
        int64_t duration = 0, timeScale = 0;
        // The result is not checked; zeros left in place reach DeckLinkFrameRate, which gives 0
        // when both are zero.
        mode->GetFrameRate(&duration, &timeScale);
        const DeckLinkRate rate{mode->GetDisplayMode(), DeckLinkFrameRate(duration, timeScale), 0};
        const QSize resolution(int(mode->GetWidth()), int(mode->GetHeight()));
        if (!Interlaced(mode)) {
            bool joined = false;
            for (DeckLinkMode& known : modes)
                if (known.resolution == resolution) {
                    known.rates.append(rate);
                    joined = true;
                    break;
                }
            // Formats are probed only with the display mode of the first rate seen for a size;
            // later rates of the same size join without a probe.
            if (!joined) {
                DeckLinkMode added;
                added.resolution = resolution;
                added.rates.append(rate);
                for (const DeckLinkPixelFormat& pair : kDeckLinkPixelFormats) {
                    int32_t support = 0;
                    if (Succeeded(input->DoesSupportVideoMode(rate.displayMode, pair.cardFormat, 0, &support)) &&
                        support != 0)
                        added.pixelFormats.append(pair.pixelFormat);
                }
                modes.append(added);
            }
        }
        // Each mode is released whether or not it was kept, and cleared so Next starts from null.
        ReleaseAndClear(mode);
    }
    iterator->Release();
    return modes;
}

} // namespace

HResult InitCom()
{
    return kOk;
}

HResult CreateDeckLinkIterator(Iterator** iterator)
{
    void* made = nullptr;
    const HResult result = CurrentDeckLinkBackend().CreateInstance(kIteratorClass, kIteratorInterface, &made);
    // A success code with a null object also counts as failure, and *iterator is set null in that
    // case.
    if (!Succeeded(result) || !made) {
        *iterator = nullptr;
        std::fputs("A DeckLink iterator could not be created.  The DeckLink drivers may not be installed.\n", stderr);
        std::fflush(stderr);
        return kFail;
    }
    *iterator = static_cast<Iterator*>(made);
    return kOk;
}

int32_t DeckLinkFrameRate(int64_t duration, int64_t timeScale)
{
    // Example: duration 1001 at time scale 60000 gives 59.94006 per second; adding 0.0005 and
    // scaling by 1000 gives 59940.56, truncated to 59940. Duration 1000 at 25000 gives 25000.
    const float perSecond = duration != 0 ? float(timeScale) / float(duration) : float(timeScale) / 1000.0f;
    return int32_t((perSecond + 0.0005f) * 1000.0f);
}

QList<DeckLinkDevice> GetDeckLinkDevices(int kind)
{
    QList<DeckLinkDevice> found;
    Iterator* iterator = nullptr;
    InitCom();
    if (CreateDeckLinkIterator(&iterator) == kOk) {
        Device* device = nullptr;
        while (iterator->Next(&device) == kOk && device) {
            DeckLinkDevice entry;
            device->GetDisplayName(&entry.displayName);
            device->GetModelName(&entry.modelName);
            // A kind other than inputs or outputs appends nothing, so the list comes back empty.
            if (kind == kDeckLinkOutputs) {
                Output* output = nullptr;
                if (Succeeded(device->QueryInterface(kOutputInterface, reinterpret_cast<void**>(&output))) &&
                    output) {
                    // The output is only probed for; its reference is dropped at once.
                    output->Release();
                    found.append(entry);
                }
            } else if (kind == kDeckLinkInputs) {
                Input* input = nullptr;
                if (Succeeded(device->QueryInterface(kInputInterface, reinterpret_cast<void**>(&input))) && input) {
                    entry.modes = InputModes(input);
                    input->Release();
                    found.append(entry);
                }
            }
            ReleaseAndClear(device);
        }
        iterator->Release();
    }
    std::lock_guard<std::mutex> lock(listMutex);
    // The kept list is assigned and copied out while the lock is held.
    lastDevices = found;
    return lastDevices;
}

Device* FindDeckLinkDevice(const QString& name)
{
    Iterator* iterator = nullptr;
    InitCom();
    if (CreateDeckLinkIterator(&iterator) != kOk)
        return nullptr;
    Device* match = nullptr;
    Device* device = nullptr;
    while (iterator->Next(&device) == kOk && device) {
        QString displayName;
        device->GetDisplayName(&displayName);
        // Only the first device with the name is kept; its reference from Next passes to the
        // caller, and every other device is released.
        if (!match && displayName == name)
            match = device;
        else
            device->Release();
        device = nullptr;
    }
    iterator->Release();
    return match;
}
