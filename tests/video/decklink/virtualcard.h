// The virtual capture card the layer's tests install: an input device with
// 1080i50, 1080p25 and 1080p30 (all three card formats) and small modes
// the encoder handles quickly (one offered in BGRA only), and an output
// device with the 720p and 1080p modes (1080p60 and 1080p50 optional).
#pragma once
#include "video/decklink/decklinkbackend.h"
#include "video/decklink/decklinkvirtual.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <memory>
#include <thread>

namespace videotest {

using namespace decklink;

// Two small test modes of our own codes.
constexpr uint32_t kModeSmall25 = FourCC("t325");
constexpr uint32_t kModeSmall30 = FourCC("t330");
constexpr uint32_t kModeBgraOnly = FourCC("tbgr");

inline const char* kCardInput = "DeckLink Duo (1)";
inline const char* kCardOutput = "DeckLink Duo (2)";

inline VirtualDeckLinkMode CardMode(uint32_t code, int width, int height, int64_t duration, int64_t scale,
                                    QList<uint32_t> formats = {}, uint32_t field = kProgressiveFrame)
{
    VirtualDeckLinkMode mode;
    mode.code = code;
    mode.width = width;
    mode.height = height;
    mode.duration = duration;
    mode.timeScale = scale;
    mode.formats = formats;
    mode.fieldDominance = field;
    return mode;
}

inline QList<VirtualDeckLinkDevice> CardDevices(bool with1080p60 = true, bool with1080p50 = true)
{
    const QList<uint32_t> all = {kFormat8BitYUV, kFormat8BitBGRA, kFormat8BitARGB};
    VirtualDeckLinkDevice input;
    input.displayName = kCardInput;
    input.modelName = "DeckLink Duo";
    input.input = true;
    input.modes = {CardMode(kModeHD1080i50, 1920, 1080, 1000, 25000, all, kUpperFieldFirst),
                   CardMode(kModeHD1080p25, 1920, 1080, 1000, 25000, all),
                   CardMode(kModeHD1080p30, 1920, 1080, 1000, 30000, all),
                   CardMode(kModeSmall25, 320, 240, 1000, 25000, all),
                   CardMode(kModeSmall30, 320, 240, 1001, 30000, {kFormat8BitYUV}),
                   CardMode(kModeBgraOnly, 160, 96, 1000, 25000, {kFormat8BitBGRA})};
    VirtualDeckLinkDevice output;
    output.displayName = kCardOutput;
    output.modelName = "DeckLink Duo";
    output.output = true;
    output.modes = {CardMode(kModeHD720p50, 1280, 720, 1000, 50000), CardMode(kModeHD720p60, 1280, 720, 1000, 60000),
                    CardMode(kModeHD1080p25, 1920, 1080, 1000, 25000),
                    CardMode(kModeHD1080p30, 1920, 1080, 1000, 30000)};
    if (with1080p50)
        output.modes.append(CardMode(kModeHD1080p50, 1920, 1080, 1000, 50000));
    if (with1080p60)
        output.modes.append(CardMode(kModeHD1080p60, 1920, 1080, 1000, 60000));
    return {input, output};
}

// The card installed for the life of the object.
struct InstalledCard {
    VirtualDeckLink card;
    explicit InstalledCard(QList<VirtualDeckLinkDevice> devices = CardDevices()) : card(std::move(devices))
    {
        SetDeckLinkBackend(&card);
    }
    ~InstalledCard() { SetDeckLinkBackend(nullptr); }
    InstalledCard(const InstalledCard&) = delete;
    InstalledCard& operator=(const InstalledCard&) = delete;
};

// Waits for a condition without an event loop (generous deadline).
template <typename Condition>
bool WaitFor(Condition condition, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace videotest
