// An audio device as the device chooser offers it and the host opens it:
// the toolkit device, the Wasapi endpoint or the ASIO driver it names, its
// channels (for ASIO the driver's channel numbers and names) and, for Wasapi
// endpoints, the mix-format and exclusive-format rates. A value type: copies
// are deep, and it travels through queued connections (registered meta-type).
#pragma once
#include <QAudioDeviceInfo>
#include <QList>
#include <QMetaType>
#include <QString>

#include <cstdint>

struct AudioChannel {
    int32_t index = 0; // the device's (or driver's) channel number
    QString name;      // "L", "R" or the driver's channel name
};

// The name of the entry that stands for the system's default device.
QString SystemDefaultDeviceName();

class ZuvoAudioDevice {
public:
    ZuvoAudioDevice() = default;
    // systemDefault: the "System default" entry with channels 0 "L" and 1 "R".
    explicit ZuvoAudioDevice(bool systemDefault);

    // Channels 0 "L" and 1 "R".
    void SetStereoChannels();

    QString name;
    QList<AudioChannel> channels;
    QList<int32_t> sampleRates;
    QAudioDeviceInfo info; // null unless a toolkit device
};

Q_DECLARE_METATYPE(ZuvoAudioDevice)

// Registers the type for queued connections; once per process is enough,
// more calls are harmless.
void RegisterAudioDeviceType();
