#include "host/audioside/toolkitaudio.h"

#include "engine/base/clock.h"
#include "engine/base/trace.h"
#include "engine/rtp/encoderthread.h"
#include "host/audio/inputpacer.h"
#include "host/audio/toolkit/audioinfo.h"
#include "host/audio/toolkit/toolkitdevices.h"
#include "host/audio/toolkit/toolkitserver.h"
#include "host/audioside/audioside.h"
#include "host/audioside/audiosystemclock.h"

#include <QAudioDeviceInfo>
#include <QCoreApplication>
#include <QAudioInput>
#include <QAudioOutput>
#include <QEventLoop>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>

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

QList<AudioSystemChoice> ToolkitAudio::Choices() const
{
    // The chooser's texts, translated in its context.
    return {{QLatin1String(kToolkitAudioSystem),
             QCoreApplication::translate("chooseaudioio", QT_TRANSLATE_NOOP("chooseaudioio", "Standard Windows"))}};
}

ToolkitAudio::ToolkitAudio(AudioSide& side) : side(side)
{
    // The toolkit's engine may lose its server before the first stream
    // opens (a device list or format set-up made it): that failure is to be
    // seen too, or the streams never open again.
    toolkitserver::WatchEngine();
    toolkitserver::OnEngineFailing(this, [this] { EngineFailing(); });
}

ToolkitAudio::~ToolkitAudio()
{
    toolkitserver::ForgetEngineFailing(this);
    // Streams still open (an end without the last stop) go on their own
    // thread, before it is joined.
    if (streamThread.Running())
        streamThread.Run([this] { EndStreams(); });
    if (pacing)
        EncoderThreadSetPacing(nullptr);
}

QList<ZuvoAudioDevice> ToolkitAudio::Devices(bool output, const QString& /*token*/, bool /*perChannel*/)
{
    return ListDevices(output);
}

QList<ZuvoAudioDevice> ToolkitAudio::ListDevices(bool output)
{
    // The toolkit's engine is made here, on the GUI thread, before any list
    // is made elsewhere: its lost connection is looked out for here.
    QAudioDeviceInfo::defaultOutputDevice();
    if (!lister.Start())
        return ToolkitDevices(output);
    // The list comes back through what both threads share; the wait here
    // may end before it (the program ends), and the list's thread then
    // touches nothing of this call.
    auto listing = std::make_shared<std::promise<QList<ZuvoAudioDevice>>>();
    std::future<QList<ZuvoAudioDevice>> listed = listing->get_future();
    QEventLoop waiting;
    const QPointer<QEventLoop> waiter(&waiting);
    lister.Post([this, output, listing, waiter] {
        if (listingHook)
            listingHook();
        listing->set_value(ToolkitDevices(output));
        toGui.Post([waiter] {
            if (waiter)
                waiter->quit();
        });
    });
    // The window repaints and its timers and queued calls run meanwhile;
    // the user's clicks and keys wait for the list. A loop that ends
    // otherwise (the program quits) waits for the list without it.
    while (listed.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        if (waiting.exec(QEventLoop::ExcludeUserInputEvents) != 0)
            break;
    return listed.get();
}

void ToolkitAudio::SetupFormat()
{
    side.TakeStationFormats();
    if (streamsMade)
        side.Stop();
    // A device is always looked up again by its name: one that has gone
    // since it was chosen falls back to the system's default.
    side.Device(false).info = FindToolkitDevice(false, side.Device(false).name).info;
    side.Device(true).info = FindToolkitDevice(true, side.Device(true).name).info;

    side.Format(false) = FormatFor(side.Device(false).info, side.Format(false));
    side.Format(true) = FormatFor(side.Device(true).info, side.Format(true));
    side.TakeDeviceFormats();
}

int ToolkitAudio::Open()
{
    audioclock::TakeUtcOffset();
    side.SetRunningSystem(AudioSystemToolkit);
    side.SetRunning(true);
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
    const int64_t before = capturedFrames.fetch_add(blockFrames, std::memory_order_relaxed);
    return side.StartUs() + before * 1000000 / rate;
}

bool ToolkitAudio::PacesInput() const
{
    // Toolkit input goes through the pacer: its blocks may hold seconds.
    return side.Pacer() && side.Pacer()->Running();
}

int ToolkitAudio::OpenStreams()
{
    if (side.Device(false).info.isNull())
        side.Device(false).info = FindToolkitDevice(false, side.Device(false).name).info;
    if (side.Device(true).info.isNull())
        side.Device(true).info = FindToolkitDevice(true, side.Device(true).name).info;

    capturedFrames.store(0);
    if (!side.Pacer()) {
        InputPacer& pacer = side.MakePacer();
        pacer.SetHostWake([] { EncoderThreadWake(); });
        pacing = std::make_unique<EncoderThreadPacing>();
        pacing->context = &pacer;
        pacing->host = [](void* pacer, bool on) { static_cast<InputPacer*>(pacer)->Hosted(on); };
        pacing->step = [](void* pacer) { return static_cast<InputPacer*>(pacer)->Step(); };
        EncoderThreadSetPacing(pacing.get());
    }
    side.StartPacer(side.Format(false).sampleRate());
    ++generation;
    streamsMade = true;
    int result = 1;
    const QAudioDeviceInfo inputInfo = side.Device(false).info;
    const QAudioDeviceInfo outputInfo = side.Device(true).info;
    streamThread.Run([&, open = generation] {
        streamGeneration = open;
        result = MakeStreams(inputInfo, outputInfo);
    });
    if (result == 0)
        toolkitserver::EngineConnected();
    return result;
}

int ToolkitAudio::MakeStreams(const QAudioDeviceInfo& inputInfo, const QAudioDeviceInfo& outputInfo)
{
    // The formats are the side's, written only while audio does not run:
    // the GUI thread waits for this.
    const QAudioFormat& inputFormat = side.Format(false);
    const QAudioFormat& outputFormat = side.Format(true);
    inputIo = new AudioInfo(&side.DeviceSlots(), inputFormat);
    inputIo->open(QIODevice::WriteOnly);
    outputIo = new AudioInfo(&side.DeviceSlots(), outputFormat);
    // Unbuffered: a read buffer of the toolkit's own would ask the engine
    // for 16 KB at a time and hold what the stream has not taken yet (up to
    // 43 ms more delay at 48 kHz).
    outputIo->open(QIODevice::ReadOnly | QIODevice::Unbuffered);

    audioInput = new QAudioInput(inputInfo, inputFormat);
    const int inputFrames = std::max(inputFormat.sampleRate() * kToolkitInputBlockMs / 1000, 1);
    audioInput->setBufferSize(inputFormat.sampleSize() / 8 * inputFormat.channelCount() * inputFrames);
    audioOutput = new QAudioOutput(outputInfo, outputFormat);
    // A stream the server drops stops with an error: the state change says
    // so, no poll is needed. Looked at once the signal has returned, since
    // the streams may go then.
    QObject* const context = streamThread.Context();
    QObject::connect(audioInput, &QAudioInput::stateChanged, context, [this] { StreamStateChanged(); },
                     Qt::QueuedConnection);
    QObject::connect(audioOutput, &QAudioOutput::stateChanged, context, [this] { StreamStateChanged(); },
                     Qt::QueuedConnection);
    int outputBuffer = outputFormat.sampleSize() / 8 * side.Settings().outputChannels * kToolkitBufferFrames;
    if (side.Settings().outputRate > 48000)
        outputBuffer *= 2;
    audioOutput->setBufferSize(outputBuffer);
    HoldPlaybackShort(outputIo, audioOutput);

    side.MarkStart();
    audioOutput->start(outputIo);
    audioInput->start(inputIo);
    side.MarkStart();
    // A toolkit without its server fails the open with a fatal error.
    if (StreamDropped(audioInput->state(), audioInput->error()))
        return 1;
    if (StreamDropped(audioOutput->state(), audioOutput->error()))
        return 1;
    return 0;
}

void ToolkitAudio::CloseStreams()
{
    if (streamsMade)
        streamThread.Run([this] { EndStreams(); });
    streamsMade = false;
    // No block comes in any more: what waits in the pacer is let go.
    InputPacer* const pacer = side.Pacer();
    if (pacer && pacer->Running()) {
        pacer->Stop();
        if (pacer->ShedFrames() != 0 || pacer->DryRuns() != 0)
            TraceLog(2, "input: %lld frames shed from the air, %lld of them with sound, in %lld gaps; %lld stalls",
                     static_cast<long long>(pacer->ShedFrames()), static_cast<long long>(pacer->CutFrames()),
                     static_cast<long long>(pacer->Gaps()), static_cast<long long>(pacer->DryRuns()));
    }
}

void ToolkitAudio::EndStreams()
{
    // A toolkit stream takes the pending events as it goes: a state change
    // queued before must not look at the streams half gone.
    closing = true;
    QObject* const context = streamThread.Context();
    if (audioInput) {
        audioInput->disconnect(context);
        audioInput->reset();
        audioInput->stop();
        delete audioInput;
        audioInput = nullptr;
    }
    if (audioOutput) {
        audioOutput->disconnect(context);
        audioOutput->reset();
        audioOutput->stop();
        delete audioOutput;
        audioOutput = nullptr;
    }
    if (outputIo) {
        outputIo->close();
        delete outputIo;
        outputIo = nullptr;
    }
    if (inputIo) {
        inputIo->close();
        delete inputIo;
        inputIo = nullptr;
    }
    closing = false;
}

bool ToolkitAudio::StreamsDropped() const
{
    return (audioInput && StreamDropped(audioInput->state(), audioInput->error())) ||
           (audioOutput && StreamDropped(audioOutput->state(), audioOutput->error()));
}

void ToolkitAudio::StreamStateChanged()
{
    if (closing || !StreamsDropped())
        return;
    // Told with the streams' open: one closed meanwhile is no longer lost.
    toGui.Post([this, open = streamGeneration] { StreamsDroppedSeen(open); });
}

void ToolkitAudio::EngineFailing()
{
    if (!streamsMade || !streamThread.Running())
        return;
    // The streams would hear of the failure only after the engine has freed
    // the loop they lock: they end now, on their thread, and the loss is told
    // as their own drop would tell it.
    streamThread.Run([this] { EndStreams(); });
    toGui.Post([this, open = generation] { StreamsDroppedSeen(open); });
}

void ToolkitAudio::StreamsDroppedSeen(int open)
{
    if (open != generation || side.Lost() || !side.RunsSystem(AudioSystemToolkit))
        return;
    CloseStreams();
    serverBackMs = 0;
    side.Lose(AudioSystemToolkit);
}

void ToolkitAudio::InputIdle()
{
    streamThread.Post([this] {
        if (audioInput && audioInput->error() != QAudio::NoError && inputIo)
            audioInput->start(inputIo);
    });
}

void ToolkitAudio::Regain()
{
    const bool wanted = side.RunsSystem(AudioSystemToolkit);
    // A start meanwhile found the toolkit connected again.
    bool running = false;
    if (wanted)
        streamThread.Run([&] { running = audioInput && !StreamsDropped(); });
    if (running) {
        side.Regained();
        return;
    }
    if (!audioclock::SoundServerAnswers()) {
        serverBackMs = 0;
        return;
    }
    const int64_t now = MonotonicMs();
    if (serverBackMs == 0)
        serverBackMs = now;
    bool open = false;
    if (wanted) {
        CloseStreams();
        open = OpenStreams() == 0;
        if (!open)
            CloseStreams();
    } else {
        const QAudioDeviceInfo output = side.Device(true).info;
        streamThread.Run([&] { open = toolkitserver::StreamsOpen(output); });
        if (open)
            toolkitserver::EngineConnected();
    }
    if (open) {
        side.Regained();
        return;
    }
    // The toolkit's own attempt to connect again comes soon after the loss:
    // when the server has answered for longer than that and the streams
    // still do not open, that attempt came too early and is made again.
    const int64_t retryMs = toolkitserver::kEngineRetryMs;
    if (now - serverBackMs >= retryMs && (reconnectAskedMs == 0 || now - reconnectAskedMs >= retryMs)) {
        toolkitserver::ReconnectEngine();
        reconnectAskedMs = now;
    }
}
