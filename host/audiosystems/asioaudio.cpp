#include "host/audiosystems/asioaudio.h"

#include "host/audio/asiohost.h"
#include "host/audiosystems/audiosystemclock.h"
#include "host/livehost.h"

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

QList<ZuvoAudioDevice> AsioAudio::Devices(bool output, const QString& token, bool perChannel)
{
    QList<ZuvoAudioDevice> devices;
    for (const AsioDeviceEntry& entry : AsioDeviceList(token.toStdString(), output, perChannel))
        devices.append(FromAsioEntry(entry));
    return devices;
}

void AsioAudio::SetupFormat()
{
    // The driver layer hands 32-bit samples on the chosen channels.
    host.inputSampleBits.store(32);
    host.outputSampleBits.store(32);
    host.inputChannels.store(host.inputDevice.channels.size());
    host.settings.outputChannels = host.outputDevice.channels.size();
}

int AsioAudio::Open()
{
    // The driver's callbacks enter the slots from its start on; until
    // audioRunning is set they find them inert.
    audioclock::TakeUtcOffset();
    host.runningAudioSystem.store(AudioSystemAsio);
    host.audioStartUs.store(audioclock::TimeOfDayMs() * 1000);
    if (AsioStartAudio(host.asioDriver.toStdString(), AsioChannels(host.inputDevice), AsioChannels(host.outputDevice),
                       host.settings.inputRate, &host) != 0) {
        host.runningAudioSystem.store(AudioSystemNone);
        return 1;
    }
    opened = true;
    host.audioRunning.store(true, std::memory_order_release);
    // The driver stops calling the slots when its server goes; nothing
    // else would tell.
    if (!host.asioWatch) {
        host.asioWatch = new QTimer(&host);
        host.asioWatch->setInterval(kAsioWatchMs);
        QObject::connect(host.asioWatch, &QTimer::timeout, &host, &CLiveLib::CheckAsioDriver);
    }
    host.asioWatch->start();
    return 0;
}

void AsioAudio::Close()
{
    if (host.asioWatch)
        host.asioWatch->stop();
    if (!opened)
        return;
    opened = false;
    // Returns once the driver's callbacks have ended.
    AsioStop();
    AsioRelease();
}

void AsioAudio::CheckDriver()
{
    if (!opened || !host.audioRunning.load() || !AsioDriverLost())
        return;
    host.asioWatch->stop();
    // The panel turns transmit (or the player) off, which stops the audio,
    // and says the device is gone.
    if (host.call_.Status().Transmitting())
        Q_EMIT host.OnAudioError(LostAudioInput);
    if (host.player_.playing.load())
        Q_EMIT host.OnAudioError(LostAudioOutput);
    // Nobody stopped it (receiving only, or no panel): the dead driver is
    // released all the same.
    if (host.audioRunning.load() && opened)
        host.StopAudio();
}
