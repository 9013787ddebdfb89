// Toolkit audio: the toolkit's two streams (Qt Multimedia) on the sound
// server, shared mode. The input hands its blocks to the host's pacer, which
// passes them on at the capture rate; the output pulls from the slot. A
// stream the server drops says so by its state change, and the host then
// holds the system lost until the server is back.
//
// Threads: GUI thread (the toolkit's streams live there; their blocks enter
// the slots on it too), but CaptureUs and PacesInput (the device's turn).
// The pacer's steps run on the engine's encoder thread while it runs (it
// wakes for each codec frame the pacer hands on anyway), else on the
// pacer's own thread.
#pragma once
#include "engine/rtp/encoderthread.h"
#include "host/audioside/audiosystemmodule.h"

#include <QAudio>

class ToolkitAudio final : public AudioSystemModule {
public:
    explicit ToolkitAudio(CLiveLib& host);
    // Made after the engine's end: the encoder thread has let the pacer go.
    ~ToolkitAudio() override;

    AudioSystem System() const override { return AudioSystemToolkit; }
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

private:
    // A stream changed its state: one the server dropped while audio runs
    // makes the system lost. Queued, since the streams go here.
    void StreamStateChanged();
    bool StreamsDropped() const;

    CLiveLib& host;
    // The host's pacer as the encoder thread runs it (set with the pacer).
    EncoderThreadPacing pacing{};
    // CloseStreams is deleting the streams.
    bool closing = false;
};
