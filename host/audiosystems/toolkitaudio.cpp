#include "host/audiosystems/toolkitaudio.h"

#include "engine/base/clock.h"
#include "engine/base/trace.h"
#include "host/audio/inputpacer.h"
#include "host/audio/toolkit/audioinfo.h"
#include "host/audio/toolkit/toolkitdevices.h"
#include "host/audio/toolkit/toolkitserver.h"
#include "host/audiosystems/audiosystemclock.h"
#include "host/livehost.h"

#include <QAudioInput>
#include <QAudioOutput>

#include <algorithm>

namespace {

// The toolkit output buffer holds 5120 frames (twice that above 48 kHz).
constexpr int kToolkitBufferFrames = 5120;
// The toolkit input hands over a block each time its buffer fills, so the
// buffer is what paces the input: blocks of 5120 frames (107 ms) arrive
// further apart than the engine's local monitor holds (50 ms) and leave gaps
// in what is monitored and played. 20 ms blocks keep it whole.
constexpr int kToolkitInputBlockMs = 20;

// A toolkit stream that stopped because its server went (or was not there
// when it opened).
bool StreamDropped(QAudio::State state, QAudio::Error error)
{
    return state == QAudio::StoppedState && (error == QAudio::FatalError || error == QAudio::OpenError);
}

// The nearest format the device takes instead of `wanted`.
QAudioFormat FormatFor(const QAudioDeviceInfo& info, const QAudioFormat& wanted)
{
    if (info.isNull() || info.isFormatSupported(wanted))
        return wanted;
    return info.nearestFormat(wanted);
}

} // namespace

ToolkitAudio::ToolkitAudio(CLiveLib& host) : host(host)
{
    // The toolkit's engine may lose its server before the first stream
    // opens (a device list or format set-up made it): that failure is to be
    // seen too, or the streams never open again.
    toolkitserver::WatchEngine();
}

ToolkitAudio::~ToolkitAudio()
{
    if (pacing.context)
        EncoderThreadSetPacing(nullptr);
}

QList<ZuvoAudioDevice> ToolkitAudio::Devices(bool output, const QString& /*token*/, bool /*perChannel*/)
{
    return ToolkitDevices(output);
}

void ToolkitAudio::SetupFormat()
{
    host.TakeStationFormats();
    if (host.audioInput)
        host.StopAudio();
    // A device is always looked up again by its name: one that has gone
    // since it was chosen falls back to the system's default.
    host.inputDevice.info = FindToolkitDevice(false, host.inputDevice.name).info;
    host.outputDevice.info = FindToolkitDevice(true, host.outputDevice.name).info;

    host.inputFormat = FormatFor(host.inputDevice.info, host.inputFormat);
    host.outputFormat = FormatFor(host.outputDevice.info, host.outputFormat);
    host.TakeDeviceFormats();
}

int ToolkitAudio::Open()
{
    audioclock::TakeUtcOffset();
    host.runningAudioSystem.store(AudioSystemToolkit);
    host.audioRunning.store(true, std::memory_order_release);
    // audioRunning stays set on failure: StopAudio tears the half-started
    // streams down as a whole.
    if (OpenStreams() == 0)
        return 0;
    // A server that went while no stream ran, and came back only after the
    // toolkit's own single attempt to connect again, leaves the toolkit
    // without a connection: nothing else would ever ask it again.
    if (!toolkitserver::ReconnectDue() || !audioclock::SoundServerAnswers())
        return 1;
    CloseStreams();
    toolkitserver::ReconnectEngine();
    return OpenStreams();
}

void ToolkitAudio::Close()
{
    CloseStreams();
}

int64_t ToolkitAudio::CaptureUs(int64_t /*timestamp*/, int blockFrames, int rate) const
{
    // The toolkit's clock counts the frames from the start.
    const int64_t before = host.toolkitInputFrames.fetch_add(blockFrames, std::memory_order_relaxed);
    return host.audioStartUs.load(std::memory_order_relaxed) + before * 1000000 / rate;
}

bool ToolkitAudio::PacesInput() const
{
    // Toolkit input goes through the pacer: its blocks may hold seconds.
    return host.inputPacer && host.inputPacer->Running();
}

int ToolkitAudio::OpenStreams()
{
    if (host.inputDevice.info.isNull())
        host.inputDevice.info = FindToolkitDevice(false, host.inputDevice.name).info;
    if (host.outputDevice.info.isNull())
        host.outputDevice.info = FindToolkitDevice(true, host.outputDevice.name).info;

    const QAudioFormat& inputFormat = host.inputFormat;
    const QAudioFormat& outputFormat = host.outputFormat;
    host.inputIo = new AudioInfo(&host, inputFormat, &host);
    host.inputIo->open(QIODevice::WriteOnly);
    host.outputIo = new AudioInfo(&host, outputFormat, &host);
    // Unbuffered: a read buffer of the toolkit's own would ask the engine
    // for 16 KB at a time and hold what the stream has not taken yet (up to
    // 43 ms more delay at 48 kHz).
    host.outputIo->open(QIODevice::ReadOnly | QIODevice::Unbuffered);

    host.audioInput = new QAudioInput(host.inputDevice.info, inputFormat, &host);
    const int inputFrames = std::max(inputFormat.sampleRate() * kToolkitInputBlockMs / 1000, 1);
    host.audioInput->setBufferSize(inputFormat.sampleSize() / 8 * inputFormat.channelCount() * inputFrames);
    host.audioOutput = new QAudioOutput(host.outputDevice.info, outputFormat, &host);
    QObject::connect(host.audioOutput, &QAudioOutput::stateChanged, &host, &CLiveLib::OutStateChanged);
    // A stream the server drops stops with an error: the state change says
    // so, no poll is needed. Looked at once the signal has returned, since
    // the streams may go then.
    QObject::connect(host.audioInput, &QAudioInput::stateChanged, &host, [this] { StreamStateChanged(); },
                     Qt::QueuedConnection);
    QObject::connect(host.audioOutput, &QAudioOutput::stateChanged, &host, [this] { StreamStateChanged(); },
                     Qt::QueuedConnection);
    int outputBuffer = outputFormat.sampleSize() / 8 * host.settings.outputChannels * kToolkitBufferFrames;
    if (host.settings.outputRate > 48000)
        outputBuffer *= 2;
    host.audioOutput->setBufferSize(outputBuffer);
    HoldPlaybackShort(host.outputIo, host.audioOutput);

    host.toolkitInputFrames.store(0);
    if (!host.inputPacer) {
        host.inputPacer = std::make_unique<InputPacer>();
        host.inputPacer->SetHostWake([] { EncoderThreadWake(); });
        pacing.context = host.inputPacer.get();
        pacing.host = [](void* pacer, bool on) { static_cast<InputPacer*>(pacer)->Hosted(on); };
        pacing.step = [](void* pacer) { return static_cast<InputPacer*>(pacer)->Step(); };
        EncoderThreadSetPacing(&pacing);
    }
    host.pacedFrames = 0;
    CLiveLib* const slots = &host;
    host.inputPacer->Start(inputFormat.sampleRate(), [slots](int32_t* block, int frames, InputPacer::Piece piece) {
        return slots->PacedInput(block, frames, piece);
    });
    host.audioStartUs.store(audioclock::TimeOfDayMs() * 1000);
    host.audioOutput->start(host.outputIo);
    host.audioInput->start(host.inputIo);
    host.audioStartUs.store(audioclock::TimeOfDayMs() * 1000);
    // A toolkit without its server fails the open with a fatal error.
    if (StreamDropped(host.audioInput->state(), host.audioInput->error()))
        return 1;
    if (StreamDropped(host.audioOutput->state(), host.audioOutput->error()))
        return 1;
    toolkitserver::EngineConnected();
    return 0;
}

void ToolkitAudio::CloseStreams()
{
    // A toolkit stream takes the pending events as it goes: a state change
    // queued before must not look at the streams half gone.
    closing = true;
    if (host.audioInput) {
        host.audioInput->disconnect(&host);
        host.audioInput->reset();
        host.audioInput->stop();
        delete host.audioInput;
        host.audioInput = nullptr;
    }
    if (host.audioOutput) {
        host.audioOutput->disconnect(&host);
        host.audioOutput->reset();
        host.audioOutput->stop();
        delete host.audioOutput;
        host.audioOutput = nullptr;
    }
    // No block comes in any more: what waits in the pacer is let go.
    InputPacer* const pacer = host.inputPacer.get();
    if (pacer && pacer->Running()) {
        pacer->Stop();
        if (pacer->ShedFrames() != 0 || pacer->DryRuns() != 0)
            TraceLog(2, "input: %lld frames shed from the air, %lld of them over the allowance; %lld stalls",
                     static_cast<long long>(pacer->ShedFrames()), static_cast<long long>(pacer->CutFrames()),
                     static_cast<long long>(pacer->DryRuns()));
    }
    if (host.outputIo) {
        host.outputIo->close();
        delete host.outputIo;
        host.outputIo = nullptr;
    }
    if (host.inputIo) {
        host.inputIo->close();
        delete host.inputIo;
        host.inputIo = nullptr;
    }
    closing = false;
}

bool ToolkitAudio::StreamsDropped() const
{
    return (host.audioInput && StreamDropped(host.audioInput->state(), host.audioInput->error())) ||
           (host.audioOutput && StreamDropped(host.audioOutput->state(), host.audioOutput->error()));
}

void ToolkitAudio::StreamStateChanged()
{
    if (closing || host.audioLost || !host.audioRunning.load() || host.runningAudioSystem.load() != AudioSystemToolkit)
        return;
    if (StreamsDropped()) {
        CloseStreams();
        host.LoseAudio(AudioSystemToolkit);
    }
}

void ToolkitAudio::Regain()
{
    const bool wanted = host.audioRunning.load() && host.runningAudioSystem.load() == AudioSystemToolkit;
    // A start meanwhile found the toolkit connected again.
    if (wanted && host.audioInput && !StreamsDropped()) {
        host.AudioRegained();
        return;
    }
    if (!audioclock::SoundServerAnswers()) {
        host.serverBackMs = 0;
        return;
    }
    const int64_t now = MonotonicMs();
    if (host.serverBackMs == 0)
        host.serverBackMs = now;
    bool open = false;
    if (wanted) {
        CloseStreams();
        open = OpenStreams() == 0;
        if (!open)
            CloseStreams();
    } else {
        open = toolkitserver::StreamsOpen(host.outputDevice.info);
    }
    if (open) {
        host.AudioRegained();
        return;
    }
    // The toolkit's own attempt to connect again comes soon after the loss:
    // when the server has answered for longer than that and the streams
    // still do not open, that attempt came too early and is made again.
    const int64_t retryMs = toolkitserver::kEngineRetryMs;
    if (now - host.serverBackMs >= retryMs && (host.reconnectAskedMs == 0 || now - host.reconnectAskedMs >= retryMs)) {
        toolkitserver::ReconnectEngine();
        host.reconnectAskedMs = now;
    }
}
