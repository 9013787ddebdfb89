// The host's audio side: the device choice (NewAudioIO's), the two device
// formats and the slots' widths, rates and channels taken from them, which
// audio system runs, the input pacer the toolkit's blocks go through, and
// losing and regaining a system whose server or device went. Starting,
// stopping, listing and set-up are handed to the module of the chosen system
// (one of each, made with the side and kept: toolkitaudio.h, wasapiaudio.h,
// asioaudio.h); the modules reach the side's state through the accessors of
// its own part and own their devices, streams and watches.
//
// The side is also the two buffer slots (AudioSlots) it hands the devices:
// a captured block goes from the device through the side (and the pacer, for
// toolkit input) into the engine, and the engine's output back to the device,
// without leaving the side (audioslotsend.cpp). For each piece it asks the
// call one question through AudioSlotCall (microphone on, to the link) and
// hands the recording and the player's position what they need there.
//
// It asks the host it serves only through AudioSideHost: telling the windows
// that audio was lost.
//
// Threads: GUI thread, but the slots (device threads, or whichever runs the
// pacer's steps: its own, or the engine's encoder thread in a call), and
// what they read while audio runs: the atomics below (formats, running
// flags, mono output, the engine seam, the input marks), RunningSystem,
// OutputLatencyMs, ApplyMonoOutput; the pacer's own steps (see
// inputpacer.h). The slots touch the engine and its record only inside the
// session's gate.
#pragma once
#include "engine/base/enginesettings.h"
#include "host/audio/audioslots.h"
#include "host/audio/inputpacer.h"
#include "host/audio/slotblocks.h"
#include "host/audio/toolkit/audiodevice.h"
#include "host/audioside/audioslotcall.h"
#include "host/audioside/audiosystemmodule.h"
#include "host/audioside/systemchoice.h"

#include <QAudioFormat>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

class EngineSession;
class QObject;
class QTimer;

// What the audio side asks of the host it serves.
class AudioSideHost {
public:
    virtual ~AudioSideHost() = default;
    // The running system's devices went: the windows are told for the input
    // while transmitting and for the output while playing. True when told.
    virtual bool TellAudioLost() = 0;
    // Audio was lost or regained (the link LED follows).
    virtual void AudioLostChanged() = 0;
    // A system failed with no windows told otherwise: the user is told which
    // devices to look at (ErrorText).
    virtual void TellAudioFailed() = 0;
};

class AudioSide : public AudioSlots {
public:
    // session: the engine the slots feed and its record, whose device rates,
    // output channels and mono choice the side writes while audio does not
    // run; call: what the slots ask for each block; owner: the QObject the
    // devices' objects hang off and the watches run on (the host);
    // videoClock: the viewfinder's clock mark in ms of the day (-1 unset),
    // against which the input's delay to the video is measured. All of them
    // and `host` outlive the side; `call` is asked only once audio runs.
    AudioSide(EngineSession& session, AudioSideHost& host, AudioSlotCall& call, QObject& owner,
              const std::atomic<int64_t>& videoClock);
    // Made after the engine's end and after the last StopAudio.
    ~AudioSide() override;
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
    // The input's mono choice (0: none made).
    int MonoInput() const { return monoInput; }
    // The meter's poll: the ms of input the pacer cut off the air since the
    // last time a gap was said, once the gap stopped growing (a backlog let
    // go in fragments, the blocks just after a stop, is said whole); none
    // while there is nothing new to say.
    std::optional<int> InputGapToSay();
    // The capture time marks of the input in ms of the day, -1 unset: the
    // first and the latest captured piece since ResetInputMarks. The player
    // reads the latest through the pointer (any thread).
    const std::atomic<int64_t>* LatestInputMark() const { return &lastInputMs; }
    int64_t FirstInputMs() const { return firstInputMs.load(); }
    void ResetInputMarks();

    // The module of a system (not AudioSystemNone).
    AudioSystemModule& System(AudioSystem system) { return *systems[system]; }

    // Audio devices run (any thread).
    bool Running() const { return audioRunning.load(std::memory_order_acquire); }

    // --- Device threads -------------------------------------------------------
    // The two slots (AudioSlots): blocks of interleaved samples of the device
    // formats, `size` in bytes. A captured block without an engine is taken
    // and dropped; with audio stopped, nothing is taken.
    int AudioInputBuffer(int* buff, int size, long long timestamp) override;
    int AudioOutputBuffer(int* buff, int size) override;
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
    // The pacer's sink (the thread that runs its steps): one piece of the
    // input into the engine; the frames after which the engine's next codec
    // frame is complete (0: not known).
    int PacedInput(int32_t* block, int frames, InputPacer::Piece piece);

    // What the devices hand their blocks to (the side itself), the engine's
    // record, and the object the devices' objects hang off.
    AudioSlots& DeviceSlots() { return *this; }
    EngineSettings& Settings() { return settings; }
    QObject& Owner() { return owner; }
    // The choice as Choose took it: the token, the ASIO driver ("Off" for
    // none), the Wasapi latency, and the two devices (whose toolkit
    // information a module fills in when missing).
    const QString& Token() const { return driver; }
    const QString& AsioDriver() const { return asioDriver; }
    int LatencyMs() const { return wlatency; }
    ZuvoAudioDevice& Device(bool output) { return output ? outputDevice : inputDevice; }
    // The two device formats, which a module brings within what its devices
    // take before TakeDeviceFormats; only while audio does not run.
    QAudioFormat& Format(bool output) { return output ? outputFormat : inputFormat; }
    // The slots' widths and input channels for a system that takes no
    // device format (an ASIO driver's channels).
    void SetSlotWidths(int inputBits, int outputBits, int inputChannelCount);
    // The running flags, in the order a module's start needs them: the
    // system before the flag that lets the slots in; MarkStart takes the
    // time of day as the start of the input's clock.
    void SetRunningSystem(AudioSystem system) { runningAudioSystem.store(system); }
    void SetRunning(bool running) { audioRunning.store(running, std::memory_order_release); }
    bool RunsSystem(AudioSystem system) const { return Running() && runningAudioSystem.load() == system; }
    void MarkStart();
    int64_t StartUs() const { return audioStartUs.load(std::memory_order_relaxed); }
    // The toolkit input's pacer: null until the toolkit's module makes it
    // (once, on its first start); kept until the side ends. StartPacer
    // starts it at `rate` with the side as its sink, counting from 0.
    InputPacer* Pacer() const { return inputPacer.get(); }
    InputPacer& MakePacer();
    void StartPacer(int rate);

private:
    // Where a piece of input goes: the pacer keeps a stretch it sheds off
    // the air but not out of the recording, and splices the air across it.
    enum class InputPieceUse { AirAndRecord, RecordOnly, AirOnly };
    // One piece of frames (two-channel work block) into the engine and,
    // unless it is for the air only, the recording: silenced while the
    // microphone is off. True when the piece went on to the link's encoder.
    bool HandInputPiece(const EngineAudioCalls* calls, int32_t* block, int frames, int64_t pieceMs,
                        InputPieceUse use);
    // The engine calls of the slots: the test seam's, else the engine's.
    const EngineAudioCalls* EngineCalls() const;
    // The input device's rate (48 kHz when the record has none).
    int InputRate() const;

    EngineSession& session;
    EngineSettings& settings;
    AudioSlotCall& call;
    QObject& owner;
    const std::atomic<int64_t>& videoClockMs;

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
    // steps only, one at a time).
    std::unique_ptr<InputPacer> inputPacer;
    int64_t pacedFrames = 0;
    // Of the frames the pacer shed from the air since the start, those the
    // engine was told of (by the steps only).
    int64_t airSkippedFrames = 0;

    // The engine calls of the slots; tests put their own in before audio
    // starts (null: the engine's).
    std::atomic<const EngineAudioCalls*> engineAudio{nullptr};
    // The work blocks of the slots and the held audio/video delay estimate:
    // each used by one device thread alone (input and output of one system
    // are called from the same thread in turn; the pacer's steps take turns
    // with the input slot).
    int32_t inputWork[kSlotWorkSamples] = {};
    int32_t outputWork[kSlotWorkSamples] = {};
    int64_t avDelayUs = 0;
    // The capture time marks (ResetInputMarks).
    std::atomic<int64_t> firstInputMs{-1};
    std::atomic<int64_t> lastInputMs{-1};
    // The frames of the pacer's gaps already said, and as the last poll
    // found them (GUI thread).
    int64_t inputGapFramesSaid = 0;
    int64_t inputGapFramesSeen = 0;

    // Tests set up and check the fields above through it
    // (tests/host/support/hosttestaccess.h).
    friend class HostTestAccess;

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
