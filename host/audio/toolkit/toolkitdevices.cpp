/*
 * Lists a direction's devices from the sound server's endpoints. Only endpoints the toolkit also
 * knows are kept, each holding that toolkit device's info. Entries sharing a name are merged, and
 * a "System default" entry is always appended last. FindToolkitDevice relies on that last entry as
 * its fallback, so a name that matches nothing still yields a usable device.
 */
#include "host/audio/toolkit/toolkitdevices.h"

#include "host/audio/coreaudio/pulseconnection.h"

#include <QAudioDeviceInfo>

#include <string>
#include <vector>

namespace {

// The toolkit's ALSA realm: its names are PCMs that bypass the sound server.
// The PulseAudio plugin is the toolkit's default realm; its device names are
// the server's own.
const char kAlsaRealm[] = "alsa";

QAudio::Mode ModeOf(bool output)
{
    return output ? QAudio::AudioOutput : QAudio::AudioInput;
}

// The toolkit's info of the server device named `name`; null when the
// toolkit does not know it (yet).
QAudioDeviceInfo ToolkitInfoFor(bool output, const QString& name)
{
    for (const QAudioDeviceInfo& info : QAudioDeviceInfo::availableDevices(ModeOf(output))) {
        // ALSA-realm devices are skipped, so the match is always the server's device of that name
        // through the toolkit's default realm.
        if (info.realm() != QLatin1String(kAlsaRealm) && info.deviceName() == name)
            return info;
    }
    return QAudioDeviceInfo();
}

ZuvoAudioDevice SystemDefaultEntry(bool output, coreaudio::PulseConnection* server)
{
    ZuvoAudioDevice entry(true);
    std::string name;
    if (server && server->defaultEndpointName(output ? coreaudio::Direction::Render : coreaudio::Direction::Capture,
                                              &name))
        entry.info = ToolkitInfoFor(output, QString::fromStdString(name));
    // Used when there is no server, no default name, or no toolkit match for it: the toolkit's own
    // default device.
    if (entry.info.isNull())
        entry.info = output ? QAudioDeviceInfo::defaultOutputDevice() : QAudioDeviceInfo::defaultInputDevice();
    return entry;
}

} // namespace

void MergeEqualNames(QList<ZuvoAudioDevice>* devices)
{
    QList<ZuvoAudioDevice> kept;
    for (const ZuvoAudioDevice& entry : *devices) {
        int same = -1;
        for (int i = 0; i < kept.size(); ++i) {
            if (kept[i].name == entry.name) {
                same = i;
                break;
            }
        }
        // A later duplicate replaces the kept one, in the kept one's position, when it supports at
        // least as many channel counts; on a tie, the later one wins.
        if (same < 0)
            kept.append(entry);
        else if (entry.info.supportedChannelCounts().size() >= kept[same].info.supportedChannelCounts().size())
            kept[same] = entry;
    }
    *devices = kept;
}

QList<ZuvoAudioDevice> ToolkitDevices(bool output)
{
    QList<ZuvoAudioDevice> devices;
    std::shared_ptr<coreaudio::PulseConnection> server = coreaudio::PulseConnection::connect(nullptr);
    std::vector<coreaudio::EndpointInfo> endpoints;
    if (server && server->listEndpoints(output ? coreaudio::Direction::Render : coreaudio::Direction::Capture,
                                        &endpoints)) {
        for (const coreaudio::EndpointInfo& endpoint : endpoints) {
            // Monitors and endpoints that are not present never reach the list.
            if (endpoint.monitor || !endpoint.present)
                continue;
            ZuvoAudioDevice entry;
            entry.info = ToolkitInfoFor(output, QString::fromStdString(endpoint.name));
            // Endpoints the toolkit cannot open are dropped rather than listed without info.
            if (entry.info.isNull())
                continue;
            // Uses the description when there is one, else the server name; different endpoints
            // can therefore end up with the same name, which MergeEqualNames resolves.
            entry.name = QString::fromStdString(endpoint.description.empty() ? endpoint.name : endpoint.description);
            entry.SetStereoChannels();
            devices.append(entry);
        }
    }
    MergeEqualNames(&devices);
    // Appended after the merge, so it is never merged away. Even without a server connection the
    // list holds at least this entry.
    devices.append(SystemDefaultEntry(output, server.get()));
    return devices;
}

ZuvoAudioDevice FindToolkitDevice(bool output, const QString& name)
{
    const QList<ZuvoAudioDevice> devices = ToolkitDevices(output);
    for (const ZuvoAudioDevice& entry : devices) {
        if (entry.name == name)
            return entry;
    }
    // The list is never empty, and its last entry is the system default, so an unknown name falls
    // back to it.
    return devices.last();
}
