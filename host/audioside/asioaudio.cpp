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
    side.SetSlotWidths(32, 32, side.Device(false).channels.size());
    side.Settings().outputChannels = side.Device(true).channels.size();
}

int AsioAudio::Open()
{
    // The driver's callbacks enter the slots from its start on; until
    // audioRunning is set they find them inert.
    audioclock::TakeUtcOffset();
    side.SetRunningSystem(AudioSystemAsio);
    side.MarkStart();
    if (AsioStartAudio(side.AsioDriver().toStdString(), AsioChannels(side.Device(false)), AsioChannels(side.Device(true)),
                       side.Settings().inputRate, &side.DeviceSlots()) != 0) {
        side.SetRunningSystem(AudioSystemNone);
        return 1;
    }
    opened = true;
    side.SetRunning(true);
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
    if (!opened || !side.Running() || !AsioDriverLost())
        return;
    watch->stop();
    // The panel turns transmit (or the player) off, which stops the audio,
    // and says the device is gone.
    side.TellLost();
    // Nobody stopped it (receiving only, or no panel): the dead driver is
    // released all the same.
    if (side.Running() && opened)
        side.Stop();
}
