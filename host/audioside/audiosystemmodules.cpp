// The registry of the host's audio systems: a module for each.
#include "host/audioside/asioaudio.h"
#include "host/audioside/audiosystemclock.h"
#include "host/audioside/toolkitaudio.h"
#include "host/audioside/wasapiaudio.h"

#include "host/audio/coreaudio/pulseconnection.h"

#include <QDateTime>

#include <atomic>
#include <ctime>

namespace {

// Builds a module of one type for a side, so each row of kModules can hold a plain function
// pointer.
template <class Module>
std::unique_ptr<AudioSystemModule> Make(AudioSide& side)
{
    return std::make_unique<Module>(side);
}

// Each system's module.
const struct {
    AudioSystem system;
    std::unique_ptr<AudioSystemModule> (*make)(AudioSide& side);
} kModules[] = {
    {AudioSystemToolkit, Make<ToolkitAudio>},
    {AudioSystemWasapi, Make<WasapiAudio>},
    {AudioSystemAsio, Make<AsioAudio>},
};

} // namespace

std::unique_ptr<AudioSystemModule> MakeAudioSystemModule(AudioSystem system, AudioSide& side)
{
    for (const auto& module : kModules)
        if (module.system == system)
            return module.make(side);
    // Reached for AudioSystemNone, and for any system without a row in kModules.
    return nullptr;
}

namespace audioclock {

namespace {

// The local time's offset from UTC in ms (TakeUtcOffset).
std::atomic<int64_t> utcOffsetMs{0};

} // namespace

void TakeUtcOffset()
{
    // Qt gives the offset in seconds; it is kept in ms so that TimeOfDayMs adds it straight to the
    // clock's ms.
    utcOffsetMs.store(int64_t(QDateTime::currentDateTime().offsetFromUtc()) * 1000, std::memory_order_relaxed);
}

int64_t TimeOfDayMs()
{
    constexpr int64_t kDayMs = 86400000;
    timespec now{};
    // If the clock cannot be read, the time is 0, the same value as midnight.
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return 0;
    const int64_t ms = int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + utcOffsetMs.load(std::memory_order_relaxed);
    // The double modulo keeps the result in [0, kDayMs) even for negative ms: -1000 gives -1000,
    // plus kDayMs, which is 85399000.
    return ((ms % kDayMs) + kDayMs) % kDayMs;
}

bool SoundServerAnswers()
{
    // The server answers when connect gives back a non-null connection.
    return coreaudio::PulseConnection::connect(nullptr) != nullptr;
}

} // namespace audioclock
