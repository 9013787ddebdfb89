// The host's audio side: the device choice (NewAudioIO's), the two device
// formats and the slots' widths, rates and channels taken from them, which
// audio system runs, the input pacer the toolkit's blocks go through, and
// losing and regaining a system whose server or device went. Starting,
// stopping, listing and set-up are handed to the module of the chosen system
// (one of each, made with the side and kept: toolkitaudio.h, wasapiaudio.h,
// asioaudio.h); the modules share this record and own their devices,
// streams and watches. The blocks themselves go through the host's two
// slots (AudioSlots), which the side hands to the devices.
//
// It asks the host it serves only through AudioSideHost: the engine end of
// the pacer, and telling the windows that audio was lost.
//
// Threads: GUI thread, but what the device threads read while audio runs:
// the atomics below (formats, running flags, mono output), RunningSystem,
// OutputLatencyMs, ApplyMonoOutput; the pacer's own steps (see inputpacer.h).
#pragma once
#include "engine/base/enginesettings.h"
#include "host/audio/audioslots.h"
#include "host/audio/inputpacer.h"
#include "host/audio/toolkit/audiodevice.h"
#include "host/audioside/audiosystemmodule.h"
#include "host/audioside/systemchoice.h"

#include <QAudioFormat>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>

class QObject;
class QTimer;

// What the audio side asks of the host it serves.
class AudioSideHost {
public:
    virtual ~AudioSideHost() = default;
    // The pacer's sink (the thread that runs its steps): one piece of the
    // input into the engine; the frames after which the engine's next codec
    // frame is complete (0: not known).
    virtual int PacedInput(int32_t* block, int frames, InputPacer::Piece piece) = 0;
    // The running system's devices went: the windows are told for the input
    // while transmitting and for the output while playing. True when told.
    virtual bool TellAudioLost() = 0;
    // Audio was lost or regained (the link LED follows).
    virtual void AudioLostChanged() = 0;
    // A system failed with no windows told otherwise: the user is told which
    // devices to look at (ErrorText).
    virtual void TellAudioFailed() = 0;
};

class AudioSide {
public:
    // deviceSlots: the two buffer slots the devices hand their blocks to; settings:
    // the engine's record, whose device rates, output channels and mono
    // choice the side writes while audio does not run; owner: the QObject
    // the devices' objects hang off and the watches run on (the host). All
    // three and `host` outlive the side.
    AudioSide(AudioSlots& deviceSlots, EngineSettings& settings, AudioSideHost& host, QObject& owner);
    // Made after the engine's end and after the last StopAudio.
    ~AudioSide();
    AudioSide(const AudioSide&) = delete;
    AudioSide& operator=(const AudioSide&) = delete;

    // --- What the host hands over (GUI thread) ------------------------------
    // The user's choice: the system's token, the two devices, the mono input
    // and output choices and the Wasapi latency. Acts at the next set-up.
    void Choose(const QString& token, const ZuvoAudioDevice& input, const ZuvoAudioDevice& output, int monoInputChoice,
                int monoOutputChoice, int latencyMs);
    // 0 running (also when it ran already), 1 failed; always 0.
    int Start();
    int Stop();
    // Only while audio does not run.
    void SetupFormat();
    QList<ZuvoAudioDevice> Devices(bool output, const QString& token, bool perChannel);
    // See AudioSystemModule::Prepare; of the system a token names, or of one
    // system.
    bool Refresh(const QString& token);
    bool Prepare(AudioSystem system, bool afresh);
    QStringList DriverNames() const;
    // The chooser's entries (each system's choices, in AudioSystem's order)
    // and what it shows for a token (no options for a token that names no
    // system).
    QList<AudioSystemChoice> Choices() const;
    AudioSystemOptions Options(const QString& token) const;
    // The engine's local monitor for the chosen system: what the output slot
    // hands on at most in ms (0: no limit) where the standard is
    // `standardMs`, and whether the engine delays it.
    int MonitorLatencyMs(int standardMs) const;
    bool MonitorDelayed() const;
    // The end of a system's streams; an input gone idle.
    void StreamsEnded(AudioSystem system);
    void InputIdle();
    // Why audio did not start, for the user: no sound server or none of
    // its devices (AbsenceText), else "Can not start audio I/O..." naming
    // the two devices.
    QString ErrorText() const;
    // For a system whose devices are the sound server's (its options say):
    // that no sound server answers, or that it has no microphone or no
    // output; empty when both are there, or for any other system.
    QString AbsenceText() const;
    // While streams are lost: looks whether they can come back.
    void CheckStreams();
    bool Lost() const { return audioLost; }
    // Since toolkit audio last started: the frames the pacer shed and cut.
    int64_t InputFramesShed() const;
    int64_t InputFramesCut() const;

    // The module of a system (not AudioSystemNone).
    AudioSystemModule& System(AudioSystem system) { return *systems[system]; }

    // --- Device threads -------------------------------------------------------
    // The module that runs (null: none).
    AudioSystemModule* RunningSystem() const;
    int OutputLatencyMs() const;
    // The output's mono choice on a block of the output's channel count.
    void ApplyMonoOutput(int32_t* block, int frames) const;

    // --- For the modules (the side's own part) --------------------------------
    // The two device formats at the engine record's rates, 32 bits, stereo
    // input, before a system brings them within what its devices take.
    void TakeStationFormats();
    // The slots' widths, rates and channels from the two device formats; a
    // one-channel input without a mono choice takes the left channel.
    void TakeDeviceFormats();
    // The running system's streams are gone: says so (true when the windows
    // were told) and watches for their return.
    bool Lose(int32_t system);
    // The lost system's streams are back (or no longer wanted).
    void Regained();
    // The running system's devices went and nobody is to watch for them.
    bool TellLost() { return host.TellAudioLost(); }
    void TellFailed() { host.TellAudioFailed(); }
    // The pacer's sink.
    int PacedInput(int32_t* block, int frames, InputPacer::Piece piece)
    {
        return host.PacedInput(block, frames, piece);
    }

    AudioSlots& deviceSlots;
    EngineSettings& settings;
    QObject& owner;

    // The choice (Choose): the token as handed, the ASIO driver ("Off" for
    // no driver), the two devices (a driver's channels for ASIO), the mono
    // choices and the Wasapi latency.
    QString driver;
    QString asioDriver;
    ZuvoAudioDevice inputDevice;
    ZuvoAudioDevice outputDevice;
    int32_t monoInput = 0;
    std::atomic<int32_t> monoOutput{0}; // read by the output slot
    int32_t wlatency = 0;

    // The two device formats and the slots' widths and input channels;
    // written only while audio does not run.
    QAudioFormat inputFormat;
    QAudioFormat outputFormat;
    std::atomic<int32_t> inputSampleBits{32};
    std::atomic<int32_t> outputSampleBits{32};
    std::atomic<int32_t> inputChannels{2};

    // Set while audio devices run; the system that runs (AudioSystem), set
    // before it; time of day in us at the last start (ms resolution).
    std::atomic<bool> audioRunning{false};
    std::atomic<int32_t> runningAudioSystem{AudioSystemNone};
    std::atomic<int64_t> audioStartUs{0};

    // The toolkit input's blocks, handed to the engine at their pace by the
    // pacer's steps (PacedInput); frames handed since the start (by the
    // steps only, one at a time). Made by the toolkit's module on its first
    // start, kept until the side ends.
    std::unique_ptr<InputPacer> inputPacer;
    int64_t pacedFrames = 0;
    // Of the frames the pacer shed from the air since the start, those the
    // engine was told of (by the steps only).
    int64_t airSkippedFrames = 0;

private:
    // Null for a token that names no system.
    AudioSystemModule* SystemOf(const QString& token) const;
    void WatchStreams();

    AudioSideHost& host;
    // CheckStreams', while streams are lost.
    std::unique_ptr<QTimer> watch;
    // The streams of `lostSystem` (AudioSystem) failed under it, their sound
    // server or device gone, and are not open again yet.
    bool audioLost = false;
    int32_t lostSystem = 0;
    // One module per system, indexed by AudioSystem; after the pacer, so
    // that they go first.
    std::unique_ptr<AudioSystemModule> systems[kAudioSystemCount];
};
