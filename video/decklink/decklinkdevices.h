// The capture cards on this machine: the driver's start-up calls, the
// device iterator, and the list of input devices with their progressive
// display modes (one entry per picture size, its rates and the pixel
// formats the input captures it in) or of output devices by name.
//
// Threads: any; the last enumeration is kept under a lock of its own.
#pragma once
#include "video/decklink/decklinkapi.h"

#include <QList>
#include <QSize>
#include <QString>

#include <cstdint>

// One display mode of a picture size: the card's mode code and its rate.
struct DeckLinkRate {
    uint32_t displayMode = 0;
    int32_t frameRate = 0;  // frames per 1000 s
    int32_t interlaced = 0; // always 0: interlaced modes are not listed
};

struct DeckLinkMode {
    QSize resolution;
    QList<DeckLinkRate> rates;
    QList<int> pixelFormats; // QVideoFrame::PixelFormat values the input captures
};

struct DeckLinkDevice {
    QString displayName;
    QString modelName;
    QList<DeckLinkMode> modes; // input devices only
};

// The kinds GetDeckLinkDevices lists.
constexpr int kDeckLinkInputs = 1;
constexpr int kDeckLinkOutputs = 2;

// The driver's start-up call; there is nothing to start here, so it
// answers success.
decklink::HResult InitCom();
// The device iterator from the installed backend. On failure it writes
// "A DeckLink iterator could not be created.  The DeckLink drivers may not
// be installed." to the standard error stream and answers kFail.
decklink::HResult CreateDeckLinkIterator(decklink::Iterator** iterator);
// The input devices with their modes (kind 1) or the output devices by
// name (kind 2); empty without a driver.
QList<DeckLinkDevice> GetDeckLinkDevices(int kind);

// The device whose display name is name (one reference for the caller), or
// null; the iterator is made and released inside.
decklink::Device* FindDeckLinkDevice(const QString& name);

// A mode's frames per 1000 s: time scale / duration (time scale / 1000 for
// a duration of 0), rounded at the third decimal and truncated.
int32_t DeckLinkFrameRate(int64_t duration, int64_t timeScale);

// The pixel-format pairs tried for each input mode, in order: the card's
// format, its QVideoFrame::PixelFormat and bytes per pixel.
struct DeckLinkPixelFormat {
    uint32_t cardFormat;
    int pixelFormat;
    int bytesPerPixel;
};
extern const DeckLinkPixelFormat kDeckLinkPixelFormats[3];
