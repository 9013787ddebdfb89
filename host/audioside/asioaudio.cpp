#include "host/audioside/asioaudio.h"

#include "host/audio/asiohost.h"
#include "host/audioside/audioside.h"
#include "host/audioside/audiosystemclock.h"

#include <QTimer>

namespace {

// How often a running driver is asked whether its server is still there.
constexpr int kAsioWatchMs = 250;

// The driver layer names drivers and channels in UTF-8.
AsioDeviceChannels AsioChannels(const ZuvoAudioDevice& device)
{
    AsioDeviceChannels channels;
    channels.reserve(size_t(device.channels.size()));
    for (const AudioChannel& channel : device.channels)
        channels.push_back(AsioChannelChoice{channel.index, channel.name.toStdString()});
    return channels;
}

ZuvoAudioDevice FromAsioEntry(const AsioDeviceEntry& entry)
{
    ZuvoAudioDevice device;
    device.name = QString::fromStdString(entry.name);
    for (const AsioChannelChoice& channel : entry.channels)
        device.channels.append(AudioChannel{channel.index, QString::fromStdString(channel.name)});
    return device;
}

} // namespace

AsioAudio::AsioAudio(AudioSide& side) : side(side) {}

AsioAudio::~AsioAudio() = default;

QStringList AsioAudio::DriverNames() const
{
    QStringList names;
    for (const std::string& name : AsioDriverNames())
        names.append(QString::fromStdString(name));
    return names;
}

QList<AudioSystemChoice> AsioAudio::Choices() const
{
    QList<AudioSystemChoice> choices;
    for (const QString& name : DriverNames())
        choices.append({AsioToken(name), name});
    return choices;
}

QList<ZuvoAudioDevice> AsioAudio::Devices(bool output, const QString& token, bool perChannel)
{
    QList<ZuvoAudioDevice> devices;
    for (const AsioDeviceEntry& entry : AsioDeviceList(AsioDriverOfToken(token).toStdString(), output, perChannel))
        devices.append(FromAsioEntry(entry));
    return devices;
}

void AsioAudio::SetupFormat()
{
    // The driver layer hands 32-bit samples on the chosen channels.
    side.inputSampleBits.store(32);
    side.outputSampleBits.store(32);
    side.inputChannels.store(side.inputDevice.channels.size());
    side.settings.outputChannels = side.outputDevice.channels.size();
}

int AsioAudio::Open()
{
    // The driver's callbacks enter the slots from its start on; until
    // audioRunning is set they find them inert.
    audioclock::TakeUtcOffset();
    side.runningAudioSystem.store(AudioSystemAsio);
    side.audioStartUs.store(audioclock::TimeOfDayMs() * 1000);
    if (AsioStartAudio(side.asioDriver.toStdString(), AsioChannels(side.inputDevice), AsioChannels(side.outputDevice),
                       side.settings.inputRate, &side.deviceSlots) != 0) {
        side.runningAudioSystem.store(AudioSystemNone);
        return 1;
    }
    opened = true;
    side.audioRunning.store(true, std::memory_order_release);
    // The driver stops calling the slots when its server goes; nothing
    // else would tell.
    if (!watch) {
        watch = std::make_unique<QTimer>();
        watch->setInterval(kAsioWatchMs);
        QObject::connect(watch.get(), &QTimer::timeout, [this] { CheckDriver(); });
    }
    watch->start();
    return 0;
}

void AsioAudio::Close()
{
    if (watch)
        watch->stop();
    if (!opened)
        return;
    opened = false;
    // Returns once the driver's callbacks have ended.
    AsioStop();
    AsioRelease();
}

void AsioAudio::CheckDriver()
{
    if (!opened || !side.audioRunning.load() || !AsioDriverLost())
        return;
    watch->stop();
    // The panel turns transmit (or the player) off, which stops the audio,
    // and says the device is gone.
    side.TellLost();
    // Nobody stopped it (receiving only, or no panel): the dead driver is
    // released all the same.
    if (side.audioRunning.load() && opened)
        side.Stop();
}
