/*
 * Builds device entries. The system-default entry gets a fixed name and channels L and R, and
 * registering the type lets entries travel through queued connections.
 */
#include "host/audio/toolkit/audiodevice.h"

QString SystemDefaultDeviceName()
{
    return QStringLiteral("System default");
}

ZuvoAudioDevice::ZuvoAudioDevice(bool systemDefault)
{
    if (!systemDefault)
        return;
    name = SystemDefaultDeviceName();
    SetStereoChannels();
}

void ZuvoAudioDevice::SetStereoChannels()
{
    // Cleared first, so repeated calls still leave exactly two channels.
    channels.clear();
    channels.append(AudioChannel{0, QStringLiteral("L")});
    channels.append(AudioChannel{1, QStringLiteral("R")});
}

void RegisterAudioDeviceType()
{
    qRegisterMetaType<ZuvoAudioDevice>("ZuvoAudioDevice");
}
