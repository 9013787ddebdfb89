// Toolkit audio: the toolkit's two streams (Qt Multimedia) on the sound
// server, shared mode. The input hands its blocks to the side's pacer, which
// passes them on at the capture rate; the output pulls from the slot. A
// stream the server drops says so by its state change, and the side then
// holds the system lost until the server is back.
//
// Threads: GUI thread, but CaptureUs and PacesInput (the device's turn).
// The chooser's device lists are made on a thread of their own (lister)
// while the GUI thread's event loop runs on.
// The streams, their I/O devices and their blocks into the slots live on
// the module's stream thread (streamthread.h), made there on the first
// open: the GUI thread opens, closes and regains by calls it waits for
// there (an idle input is started again by one it does not wait for), and
// a stream's state change comes back to it as a queued call. The pacer's steps run on the engine's encoder
// thread while it runs (it wakes for each codec frame the pacer hands on
// anyway), else on the pacer's own thread.
#pragma once
#include "host/audio/toolkit/streamthread.h"
#include "host/audioside/audiosystemmodule.h"

#include <QAudio>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class AudioInfo;
class QAudioDeviceInfo;
struct EncoderThreadPacing;
class QAudioInput;
class QAudioOutput;

class ToolkitAudio final : public AudioSystemModule {
public:
    explicit ToolkitAudio(AudioSide& side);
    // Made after the engine's end: the encoder thread has let the pacer go.
    // Closes what is still open and joins the stream thread.
    ~ToolkitAudio() override;

    AudioSystem System() const override { return AudioSystemToolkit; }
    // One entry; its streams are the sound server's devices, in pairs.
    QList<AudioSystemChoice> Choices() const override;
    AudioSystemOptions Options(const QString& /*token*/) const override
    {
        AudioSystemOptions options;
        options.serverDevices = true;
        return options;
    }
    QList<ZuvoAudioDevice> Devices(bool output, const QString& token, bool perChannel) override;
    void SetupFormat() override;
    int Open() override;
    void Close() override;
    void Regain() override;
    int64_t CaptureUs(int64_t timestamp, int blockFrames, int rate) const override;
    bool PacesInput() const override;
    // The toolkit's streams keep about 120 ms queued.
    int OutputLatencyMs() const override { return 120; }
    void InputIdle() override;

    // The two streams on the chosen devices (0 open, 1 an open failed; what
    // opened stays for CloseStreams), and their end.
    int OpenStreams();
    void CloseStreams();

    // Runs `work` on the stream thread and waits for it (tests look at the
    // streams there).
    void OnStreamThread(const std::function<void()>& work) { streamThread.Run(work); }

private:
    // The toolkit's devices of one side for the audio chooser, listed on
    // the lister thread while the GUI thread's event loop runs on (the
    // server may take a second to answer). The set-up's look-up of the
    // chosen devices stays on the GUI thread: it runs while windows are
    // being made, where events must not run in between.
    QList<ZuvoAudioDevice> ListDevices(bool output);

    // Stream thread: a stream changed its state; one the server dropped
    // tells the GUI thread (StreamsDroppedSeen). Queued there, since the
    // streams may go then.
    void StreamStateChanged();
    bool StreamsDropped() const;
    // GUI thread: the streams of the open `generation` were dropped by the
    // server: while audio runs, the system is lost.
    void StreamsDroppedSeen(int generation);
    // GUI thread: the toolkit's engine is about to let its connection go
    // (toolkitserver::OnEngineFailing): the streams end before it does.
    void EngineFailing();
    // Stream thread: makes, starts and ends the streams.
    int MakeStreams(const QAudioDeviceInfo& inputInfo, const QAudioDeviceInfo& outputInfo);
    void EndStreams();

    AudioSide& side;
    // GUI thread: the streams' open since the start, so that a drop told
    // of streams closed since is let be.
    int generation = 0;
    // GUI thread: streams were made (OpenStreams) and not ended yet.
    bool streamsMade = false;
    // Stream thread: the two streams and the I/O devices between them and
    // the slots, while open (OpenStreams to CloseStreams).
    AudioInfo* inputIo = nullptr;
    AudioInfo* outputIo = nullptr;
    QAudioInput* audioInput = nullptr;
    QAudioOutput* audioOutput = nullptr;
    // Frames the input handed over since the start: its capture clock
    // (the input's turn, CaptureUs).
    mutable std::atomic<int64_t> capturedFrames{0};
    // While the streams are lost: since when the server has answered again,
    // and when the toolkit was last asked to connect (ms of the monotonic
    // clock; 0: not yet).
    int64_t serverBackMs = 0;
    int64_t reconnectAskedMs = 0;
    // The side's pacer as the encoder thread runs it (set with the pacer).
    std::unique_ptr<EncoderThreadPacing> pacing;
    // Stream thread: the open (generation) its streams are of.
    int streamGeneration = 0;
    // Stream thread: EndStreams is deleting the streams.
    bool closing = false;
    // What the stream and lister threads tell the GUI thread (made there).
    WorkQueue toGui;
    // Tests hold a listing up here (lister thread, before it asks the
    // server).
    std::function<void()> listingHook;
    // The device lists' thread, started with the first list.
    ToolkitStreamThread lister{false, "zuvo-tklist"};
    // Last: joined before anything above goes.
    ToolkitStreamThread streamThread;

    // Tests look at the streams (tests/host/support/hosttestaccess.h).
    friend class HostTestAccess;
};
