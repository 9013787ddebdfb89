// The audio operations of the face, handed to the audio side (audioside/:
// the device choice and formats, the module of the chosen audio system, and
// the two buffer slots the devices hand their blocks through).
#include "host/livehost.h"

#include "host/userquestion/userquestion.h"

int CLiveLib::OutputLatencyMs() const
{
    return audio_.OutputLatencyMs();
}

// --- Audio control (GUI thread) ------------------------------------------------

QString CLiveLib::StartLinkAudio(bool engineMade)
{
    if (StartAudio() == 0)
        return QString();
    StopAudio();
    // An engine that was running before (a registered SIP link, a player)
    // keeps running: only what this operation made is taken down again.
    if (engineMade)
        StopEngine();
    return audio_.ErrorText();
}

int CLiveLib::StartAudio()
{
    return audio_.Start();
}

int CLiveLib::StopAudio()
{
    return audio_.Stop();
}

bool CLiveLib::TellAudioLost()
{
    bool said = false;
    if (call_.Status().Transmitting()) {
        Q_EMIT OnAudioError(LostAudioInput);
        said = true;
    }
    if (player_.playing.load()) {
        Q_EMIT OnAudioError(LostAudioOutput);
        said = true;
    }
    return said;
}

void CLiveLib::AudioLostChanged()
{
    call_.UpdateLinkLed();
}

void CLiveLib::TellAudioFailed()
{
    // The system's own text names its failing step; the user is told which
    // devices to look at instead.
    UserQuestion box;
    box.icon = UserQuestion::Icon::Critical;
    box.title = tr("Mic error");
    box.text = audio_.ErrorText();
    AskUser(box);
}

bool CLiveLib::CreateWasapi(bool recreate)
{
    return audio_.Prepare(AudioSystemWasapi, recreate);
}

QStringList CLiveLib::GetAsioDriverNames()
{
    return audio_.DriverNames();
}

QList<ZuvoAudioDevice> CLiveLib::GetAudioDevices(int output, QString system, int perChannel)
{
    return audio_.Devices(output != 0, system, perChannel != 0);
}

void CLiveLib::SetupAudioFormat()
{
    audio_.SetupFormat();
}

void CLiveLib::NewAudioIO(QString driverName, ZuvoAudioDevice Input, ZuvoAudioDevice Output, int MonoInput,
                          int MonoOutput, int wlatencyMs)
{
    audio_.Choose(driverName, Input, Output, MonoInput, MonoOutput, wlatencyMs);
    TakeStationDeviceRates();
    SetupAudioFormat();
    Q_EMIT SendToRemote(RemoteAudioDevicesChanged);
}

void CLiveLib::wasapiFinished()
{
    audio_.StreamsEnded(AudioSystemWasapi);
}
