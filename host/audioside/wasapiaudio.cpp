#include "host/audioside/wasapiaudio.h"

#include "host/audio/wasapi.h"
#include "host/audioside/audioside.h"
#include "host/audioside/audiosystemclock.h"

#include <QCoreApplication>

namespace {

ZuvoAudioDevice FromWasapiInfo(const WasapiDeviceInfo& info)
{
    ZuvoAudioDevice device;
    device.name = info.friendlyName;
    device.channels = {AudioChannel{0, QStringLiteral("L")}, AudioChannel{1, QStringLiteral("R")}};
    device.sampleRates = {int32_t(info.mixFormat.rate), int32_t(info.exclusiveFormat.rate)};
    return device;
}

} // namespace

QList<AudioSystemChoice> WasapiAudio::Choices() const
{
    // The chooser's texts, translated in its context.
    return {{QLatin1String(kWasapiSharedSystem),
             QCoreApplication::translate("chooseaudioio", QT_TRANSLATE_NOOP("chooseaudioio", "Wasapi Shared Mode"))},
            {QLatin1String(kWasapiExclusiveSystem),
             QCoreApplication::translate("chooseaudioio",
                                         QT_TRANSLATE_NOOP("chooseaudioio", "Wasapi Exclusive Mode"))}};
}

AudioSystemOptions WasapiAudio::Options(const QString& token) const
{
    AudioSystemOptions options;
    options.latency = true;
    // Only the shared mode's exact token: the server's mix sets the rate.
    options.oneRate = token == QLatin1String(kWasapiSharedSystem);
    options.serverDevices = true;
    return options;
}

WasapiAudio::~WasapiAudio()
{
    delete wasapi;
}

bool WasapiAudio::Create(bool recreate)
{
    // A client that runs carries the programme: the device chooser lists
    // from it as it is rather than cut the audio to list afresh.
    if (recreate && wasapi && !wasapi->isRunning()) {
        delete wasapi;
        wasapi = nullptr;
    }
    if (wasapi)
        return true;
    wasapi = new Wasapi(&side.DeviceSlots());
    wasapi->getDeviceInfo();
    QObject::connect(wasapi, &Wasapi::finished, &side.Owner(), [this] { Finished(); });
    QObject::connect(wasapi, &Wasapi::finishedThread, &side.Owner(), [this] { Finished(); });
    wasapi->setFormats(&side.Format(false), &side.Format(true));
    return true;
}

bool WasapiAudio::Init()
{
    const bool exclusive = WasapiExclusive(side.Token());
    const bool opened = wasapi->initDevices(side.Device(false).name, side.Device(true).name, side.LatencyMs(), exclusive);
    // The slots follow what the client made of the two formats.
    side.TakeDeviceFormats();
    return opened;
}

QList<ZuvoAudioDevice> WasapiAudio::Devices(bool output, const QString& token, bool /*perChannel*/)
{
    QList<ZuvoAudioDevice> devices;
    if (!Create(false))
        return devices;
    const bool exclusive = WasapiExclusive(token);
    for (const WasapiDeviceInfo& info : output ? wasapi->renderDevices() : wasapi->captureDevices())
        if (!exclusive || info.hasExclusiveMode())
            devices.append(FromWasapiInfo(info));
    return devices;
}

void WasapiAudio::SetupFormat()
{
    side.TakeStationFormats();
    // The client brings both formats within what the devices take; the
    // devices are opened again at the start.
    Create(false);
    Init();
    wasapi->releaseClients();
}

int WasapiAudio::Open()
{
    Create(false);
    // A client made before its sound server went holds a connection
    // that is gone (and a device list that may be out of date): once a
    // new one.
    if (!Init() && (!Create(true) || !Init()))
        return 1;
    audioclock::TakeUtcOffset();
    side.SetRunningSystem(AudioSystemWasapi);
    side.SetRunning(true);
    side.MarkStart();
    if (!wasapi->StartWasapi()) {
        side.SetRunning(false);
        wasapi->stopThread();
        wasapi->releaseClients();
        side.SetRunningSystem(AudioSystemNone);
        return 1;
    }
    return 0;
}

void WasapiAudio::Close()
{
    if (wasapi) {
        // Joins the client's thread before its clients go.
        wasapi->stopThread();
        wasapi->releaseClients();
    }
}

int64_t WasapiAudio::CaptureUs(int64_t timestamp, int /*blockFrames*/, int /*rate*/) const
{
    return side.StartUs() + timestamp;
}

void WasapiAudio::Regain()
{
    // Without audio to run, the next start makes a client afresh when the
    // old one cannot open its devices.
    if (!side.RunsSystem(AudioSystemWasapi)) {
        side.Regained();
        return;
    }
    if (!audioclock::SoundServerAnswers())
        return;
    // The client holds a connection to the server that went: a new one.
    wasapi->stopThread();
    wasapi->releaseClients();
    Create(true);
    if (Init()) {
        side.MarkStart();
        if (wasapi->StartWasapi()) {
            side.Regained();
            return;
        }
        wasapi->stopThread();
    }
    wasapi->releaseClients();
}

void WasapiAudio::Finished()
{
    if (!wasapi || wasapi->error().isEmpty())
        return;
    // The client's streams failed under it while audio ran: its server or
    // device went. The panel says so; else the host tells the user.
    if (side.RunsSystem(AudioSystemWasapi) && !side.Lost() &&
        side.Lose(AudioSystemWasapi))
        return;
    side.TellFailed();
}
