/*
 * Holds one module per audio system, made in the constructor and indexed by AudioSystem, and hands
 * most calls to the module that a token names. Start opens the chosen module unless audio already
 * runs. Stop first clears the running flag, then closes every module and resets the running
 * system. A lost system is handed to Lose, which starts a 500 ms watch. The watch calls that
 * module's Regain on each tick until Regained, or a tick that finds nothing lost, stops it. Also
 * here are the device formats, the toolkit input's pacer, and the meter's poll for gaps cut from
 * the air.
 */
#include "host/audioside/audioside.h"

#include "host/audio/coreaudio/pulseconnection.h"
#include "host/audio/slotblocks.h"
#include "host/audioside/audiosystemclock.h"
#include "host/session/enginesession.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

// How often lost streams are looked at for their return (each look then
// connects to the server, and may make the streams or the Wasapi client
// afresh).
constexpr int kLostAudioWatchMs = 500;
// The play cursor's lag with no system running, as the toolkit's streams.
constexpr int kQueuedOutputMs = 120;

// Signed little-endian PCM; TakeStationFormats builds both device formats with it before a module
// narrows them.
QAudioFormat DeviceFormat(int bits, int rate, int channels)
{
    QAudioFormat format;
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setSampleSize(bits);
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    return format;
}

} // namespace

AudioSide::AudioSide(EngineSession& session, AudioSideHost& host, AudioSlotCall& call, QObject& owner,
                     const std::atomic<int64_t>& videoClock)
    : session(session), settings(session.settings), call(call), owner(owner), videoClockMs(videoClock), host(host)
{
    // Every index from AudioSystemNone on gets whatever MakeAudioSystemModule returns. Choices and
    // DriverNames skip null entries, and the index-taking calls skip AudioSystemNone by their
    // range checks.
    for (int32_t system = AudioSystemNone; system < kAudioSystemCount; ++system)
        systems[system] = MakeAudioSystemModule(AudioSystem(system), *this);
}

AudioSide::~AudioSide() = default;

AudioSystemModule* AudioSide::SystemOf(const QString& token) const
{
    return systems[AudioSystemOfToken(token)].get();
}

AudioSystemModule* AudioSide::RunningSystem() const
{
    // Any value outside the modules' range, AudioSystemNone included, gives null, so callers fall
    // back to their no-system answers.
    const int32_t system = runningAudioSystem.load(std::memory_order_relaxed);
    return system > AudioSystemNone && system < kAudioSystemCount ? systems[system].get() : nullptr;
}

void AudioSide::Choose(const QString& token, const ZuvoAudioDevice& input, const ZuvoAudioDevice& output,
                       int monoInputChoice, int monoOutputChoice, int latencyMs)
{
    driver = token;
    inputDevice = input;
    outputDevice = output;
    // For ASIO the token carries the driver, so both devices take the driver's name, which
    // ErrorText then shows. Other systems record kAudioOff as the driver.
    if (AudioSystemOfToken(driver) != AudioSystemAsio) {
        asioDriver = QLatin1String(kAudioOff);
    } else {
        asioDriver = AsioDriverOfToken(driver);
        inputDevice.name = asioDriver;
        outputDevice.name = asioDriver;
    }
    monoInput = monoInputChoice;
    // Atomic because the output slot reads it on the device thread through ApplyMonoOutput.
    monoOutput.store(monoOutputChoice);
    wlatency = latencyMs;
}

int AudioSide::Start()
{
    // A second Start while running reopens nothing and still reports success.
    if (audioRunning.load())
        return 0;
    // A token that names no system opens nothing.
    AudioSystemModule* system = SystemOf(driver);
    return system ? system->Open() : 1;
}

int AudioSide::Stop()
{
    // Cleared before any module closes, so blocks that still arrive from winding-down devices are
    // not taken.
    audioRunning.store(false, std::memory_order_release);
    // The watch goes on while streams are lost: the system is to be
    // connected again for the next start.
    if (watch && !audioLost)
        watch->stop();
    // Every module is closed, not only the running one, so the stop does not depend on
    // runningAudioSystem being right.
    for (const std::unique_ptr<AudioSystemModule>& system : systems)
        if (system)
            system->Close();
    runningAudioSystem.store(AudioSystemNone);
    return 0;
}

void AudioSide::SetupFormat()
{
    // The slots read the formats and widths while audio runs, so a set-up then is skipped.
    if (audioRunning.load())
        return;
    if (AudioSystemModule* system = SystemOf(driver))
        system->SetupFormat();
}

QList<ZuvoAudioDevice> AudioSide::Devices(bool output, const QString& token, bool perChannel)
{
    AudioSystemModule* system = SystemOf(token);
    return system ? system->Devices(output, token, perChannel) : QList<ZuvoAudioDevice>();
}

bool AudioSide::Refresh(const QString& token)
{
    AudioSystemModule* system = SystemOf(token);
    // Asks the module to prepare afresh; a token naming no system gives false.
    return system && system->Prepare(true);
}

QList<AudioSystemChoice> AudioSide::Choices() const
{
    QList<AudioSystemChoice> choices;
    for (const std::unique_ptr<AudioSystemModule>& system : systems)
        if (system)
            choices += system->Choices();
    return choices;
}

AudioSystemOptions AudioSide::Options(const QString& token) const
{
    const AudioSystemModule* system = SystemOf(token);
    return system ? system->Options(token) : AudioSystemOptions();
}

bool AudioSide::Prepare(AudioSystem system, bool afresh)
{
    // The range check comes before indexing; the entry found is dereferenced without a null check.
    return system > AudioSystemNone && system < kAudioSystemCount && systems[system]->Prepare(afresh);
}

QStringList AudioSide::DriverNames() const
{
    QStringList names;
    for (const std::unique_ptr<AudioSystemModule>& system : systems)
        if (system)
            names += system->DriverNames();
    return names;
}

int AudioSide::MonitorLatencyMs(int standardMs) const
{
    // The token's system; toolkit audio's where none was chosen, or the
    // token names none.
    const AudioSystemModule* system = SystemOf(driver);
    // An unknown or empty token falls back to the toolkit module's latency.
    return (system ? *system : *systems[AudioSystemToolkit]).MonitorLatencyMs(standardMs);
}

bool AudioSide::MonitorDelayed() const
{
    const AudioSystemModule* system = SystemOf(driver);
    // With no module for the token, the monitor counts as delayed.
    return !system || system->MonitorDelayed();
}

void AudioSide::StreamsEnded(AudioSystem system)
{
    if (system > AudioSystemNone && system < kAudioSystemCount)
        systems[system]->StreamsEnded();
}

void AudioSide::InputIdle()
{
    if (AudioSystemModule* running = RunningSystem())
        running->InputIdle();
}

QString AudioSide::AbsenceText() const
{
    if (!Options(driver).serverDevices)
        return QString();
    // The host's texts, translated in its context.
    const std::shared_ptr<coreaudio::PulseConnection> server = coreaudio::PulseConnection::connect(nullptr);
    if (!server)
        return QCoreApplication::translate("CLiveLib", "No sound server was found.\nStart the sound server "
                                                       "(PulseAudio or PipeWire) and choose the audio devices again.");
    auto hasDevice = [&server](coreaudio::Direction direction) {
        std::vector<coreaudio::EndpointInfo> endpoints;
        // A failed listing counts as having a device, so ErrorText falls through to its general
        // text.
        if (!server->listEndpoints(direction, &endpoints))
            return true; // not known: the start's own text says more
        for (const coreaudio::EndpointInfo& endpoint : endpoints)
            if (!endpoint.monitor && endpoint.present)
                return true;
        return false;
    };
    const bool input = hasDevice(coreaudio::Direction::Capture);
    const bool output = hasDevice(coreaudio::Direction::Render);
    if (!input && !output)
        return QCoreApplication::translate("CLiveLib", "No audio devices were found.\nThe sound server has no "
                                                       "microphone and no output.");
    if (!input)
        return QCoreApplication::translate("CLiveLib", "No microphone was found.\nThe sound server has no audio input.");
    if (!output)
        return QCoreApplication::translate("CLiveLib", "No audio output was found.\nThe sound server has no output "
                                                       "device.");
    return QString();
}

QString AudioSide::ErrorText() const
{
    const QString absent = AbsenceText();
    if (!absent.isEmpty())
        return absent;
    // The host's text, translated in its context.
    return QCoreApplication::translate("CLiveLib", "Can not start audio I/O.\nPlease check the sample-rate or "
                                                   "connections.\nInput: %1\nOutput: %2")
        .arg(inputDevice.name, outputDevice.name);
}

int AudioSide::OutputLatencyMs() const
{
    const AudioSystemModule* running = RunningSystem();
    return running ? running->OutputLatencyMs() : kQueuedOutputMs;
}

void AudioSide::ApplyMonoOutput(int32_t* block, int frames) const
{
    ApplyMonoChoice(block, frames, settings.outputChannels, monoOutput.load(std::memory_order_relaxed));
}

int64_t AudioSide::InputFramesShed() const
{
    return inputPacer ? inputPacer->ShedFrames() : 0;
}

int64_t AudioSide::InputFramesCut() const
{
    return inputPacer ? inputPacer->CutFrames() : 0;
}

void AudioSide::TakeStationFormats()
{
    // 16 bits on Windows XP, which does not exist here.
    const int bits = 32;
    inputSampleBits.store(bits);
    outputSampleBits.store(bits);
    inputChannels.store(2);
    inputFormat = DeviceFormat(bits, settings.inputRate, 2);
    // Input is always stereo at the record's input rate; output takes the record's rate and
    // channel count.
    outputFormat = DeviceFormat(bits, settings.outputRate, settings.outputChannels);
}

void AudioSide::TakeDeviceFormats()
{
    inputSampleBits.store(inputFormat.sampleSize());
    settings.inputRate = inputFormat.sampleRate();
    inputChannels.store(inputFormat.channelCount());
    // A one-channel input with no mono choice gets choice 1. It is written to the settings too, so
    // the record keeps it.
    if (inputFormat.channelCount() == 1 && monoInput == 0) {
        monoInput = 1;
        settings.monoInputSelect = 1;
    }
    outputSampleBits.store(outputFormat.sampleSize());
    settings.outputRate = outputFormat.sampleRate();
    settings.outputChannels = outputFormat.channelCount();
}

void AudioSide::WatchStreams()
{
    if (!watch) {
        watch = std::make_unique<QTimer>();
        watch->setInterval(kLostAudioWatchMs);
        // Made once and kept. The owner is the connection's context, so ticks run on the owner's
        // thread and end with it.
        QObject::connect(watch.get(), &QTimer::timeout, &owner, [this] { CheckStreams(); });
    }
    if (!watch->isActive())
        watch->start();
}

void AudioSide::CheckStreams()
{
    // A tick that finds nothing lost, or a lost system outside the modules' range, stops the watch
    // instead.
    if (audioLost && lostSystem > AudioSystemNone && lostSystem < kAudioSystemCount)
        systems[lostSystem]->Regain();
    else if (watch)
        watch->stop();
}

bool AudioSide::Lose(int32_t system)
{
    // Set before AudioLostChanged, so the host already sees Lost() true when it updates the LED.
    audioLost = true;
    lostSystem = system;
    host.AudioLostChanged();
    WatchStreams();
    // The panel turns transmit (or the player) off and says the device is
    // gone; a link that only receives says it by its LED.
    return host.TellAudioLost();
}

void AudioSide::Regained()
{
    audioLost = false;
    host.AudioLostChanged();
    // Running streams tell of their loss themselves.
    if (watch)
        watch->stop();
}

void AudioSide::SetSlotWidths(int inputBits, int outputBits, int inputChannelCount)
{
    inputSampleBits.store(inputBits);
    outputSampleBits.store(outputBits);
    inputChannels.store(inputChannelCount);
}

void AudioSide::MarkStart()
{
    // Microseconds from a millisecond clock, so the last three digits are always zero.
    audioStartUs.store(audioclock::TimeOfDayMs() * 1000);
}

InputPacer& AudioSide::MakePacer()
{
    if (!inputPacer)
        inputPacer = std::make_unique<InputPacer>();
    return *inputPacer;
}

void AudioSide::StartPacer(int rate)
{
    // Both counters start at 0 before the pacer runs, since only its steps touch them afterwards.
    pacedFrames = 0;
    airSkippedFrames = 0;
    inputPacer->Start(rate, [this](int32_t* block, int frames, InputPacer::Piece piece) {
        return PacedInput(block, frames, piece);
    });
}

void AudioSide::ResetInputMarks()
{
    firstInputMs.store(-1);
    lastInputMs.store(-1);
}

std::optional<int> AudioSide::InputGapToSay()
{
    // For example, at 48000 Hz: one poll finds 4800 frames against 0 seen, records 4800 and says
    // nothing. The next finds 4800 again, said 0, so it returns (4800 - 0) * 1000 / 48000 = 100 ms
    // and marks 4800 said. A third poll with 4800 says nothing.
    const int64_t frames = inputPacer ? inputPacer->GapFrames() : 0;
    // A new start counts from 0 again.
    if (frames < inputGapFramesSaid)
        inputGapFramesSaid = 0;
    // A gap still being cut is said whole, at the first poll that finds no
    // more.
    if (frames != inputGapFramesSeen) {
        inputGapFramesSeen = frames;
        return std::nullopt;
    }
    if (frames == inputGapFramesSaid)
        return std::nullopt;
    const int64_t ms = (frames - inputGapFramesSaid) * 1000 / InputRate();
    inputGapFramesSaid = frames;
    // Clamped so a huge backlog cannot overflow the int result.
    return int(std::min<int64_t>(ms, INT32_MAX));
}
