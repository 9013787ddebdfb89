#include "host/audioside/wasapiaudio.h"

#include "host/audio/wasapi.h"
#include "host/audioside/audiosystemclock.h"
#include "host/livehost.h"
#include "host/userquestion.h"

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

bool WasapiAudio::Create(bool recreate)
{
    // A client that runs carries the programme: the device chooser lists
    // from it as it is rather than cut the audio to list afresh.
    if (recreate && host.wasapi && !host.wasapi->isRunning()) {
        delete host.wasapi;
        host.wasapi = nullptr;
    }
    if (host.wasapi)
        return true;
    host.wasapi = new Wasapi(&host);
    host.wasapi->getDeviceInfo();
    QObject::connect(host.wasapi, &Wasapi::finished, &host, [this] { Finished(); });
    QObject::connect(host.wasapi, &Wasapi::finishedThread, &host, [this] { Finished(); });
    host.wasapi->setFormats(&host.inputFormat, &host.outputFormat);
    return true;
}

bool WasapiAudio::Init()
{
    const bool exclusive = WasapiExclusive(host.driver);
    const bool opened = host.wasapi->initDevices(host.inputDevice.name, host.outputDevice.name, host.wlatency, exclusive);
    // The slots follow what the client made of the two formats.
    host.TakeDeviceFormats();
    return opened;
}

QList<ZuvoAudioDevice> WasapiAudio::Devices(bool output, const QString& token, bool /*perChannel*/)
{
    QList<ZuvoAudioDevice> devices;
    if (!Create(false))
        return devices;
    const bool exclusive = WasapiExclusive(token);
    for (const WasapiDeviceInfo& info : output ? host.wasapi->renderDevices() : host.wasapi->captureDevices())
        if (!exclusive || info.hasExclusiveMode())
            devices.append(FromWasapiInfo(info));
    return devices;
}

void WasapiAudio::SetupFormat()
{
    host.TakeStationFormats();
    // The client brings both formats within what the devices take; the
    // devices are opened again at the start.
    Create(false);
    Init();
    host.wasapi->releaseClients();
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
    host.runningAudioSystem.store(AudioSystemWasapi);
    host.audioRunning.store(true, std::memory_order_release);
    host.audioStartUs.store(audioclock::TimeOfDayMs() * 1000);
    if (!host.wasapi->StartWasapi()) {
        host.audioRunning.store(false, std::memory_order_release);
        host.wasapi->stopThread();
        host.wasapi->releaseClients();
        host.runningAudioSystem.store(AudioSystemNone);
        return 1;
    }
    return 0;
}

void WasapiAudio::Close()
{
    if (host.wasapi) {
        // Joins the client's thread before its clients go.
        host.wasapi->stopThread();
        host.wasapi->releaseClients();
    }
}

int64_t WasapiAudio::CaptureUs(int64_t timestamp, int /*blockFrames*/, int /*rate*/) const
{
    return host.audioStartUs.load(std::memory_order_relaxed) + timestamp;
}

void WasapiAudio::Regain()
{
    // Without audio to run, the next start makes a client afresh when the
    // old one cannot open its devices.
    if (!host.audioRunning.load() || host.runningAudioSystem.load() != AudioSystemWasapi) {
        host.AudioRegained();
        return;
    }
    if (!audioclock::SoundServerAnswers())
        return;
    // The client holds a connection to the server that went: a new one.
    host.wasapi->stopThread();
    host.wasapi->releaseClients();
    Create(true);
    if (Init()) {
        host.audioStartUs.store(audioclock::TimeOfDayMs() * 1000);
        if (host.wasapi->StartWasapi()) {
            host.AudioRegained();
            return;
        }
        host.wasapi->stopThread();
    }
    host.wasapi->releaseClients();
}

void WasapiAudio::Finished()
{
    if (!host.wasapi || host.wasapi->error().isEmpty())
        return;
    // The client's streams failed under it while audio ran: its server or
    // device went. The panel says so; else the box below does.
    if (host.audioRunning.load() && host.runningAudioSystem.load() == AudioSystemWasapi && !host.audioLost &&
        host.LoseAudio(AudioSystemWasapi))
        return;
    // The client's own text names its failing step; the user is told which
    // devices to look at instead.
    UserQuestion box;
    box.icon = UserQuestion::Icon::Critical;
    box.title = CLiveLib::tr("Mic error");
    box.text = host.AudioErrorText();
    AskUser(box);
}
