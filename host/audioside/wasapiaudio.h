// The Wasapi client's audio, in shared or exclusive mode (the token says
// which): one client made on first use and kept, which lists the endpoints,
// adjusts the two formats to what the devices take and runs both streams
// from a thread of its own. Its failures come as its end with an error text
// (Finished).
//
// Threads: GUI thread; CaptureUs and PacesInput on the client's thread.
#pragma once
#include "host/audioside/audiosystemmodule.h"

class Wasapi;

class WasapiAudio final : public AudioSystemModule {
public:
    explicit WasapiAudio(AudioSide& side) : side(side) {}
    // The client's thread was stopped with the audio.
    ~WasapiAudio() override;

    AudioSystem System() const override { return AudioSystemWasapi; }
    // The two modes; the user sets the latency, and the shared mode runs
    // input and output at the server mix's one rate.
    QList<AudioSystemChoice> Choices() const override;
    AudioSystemOptions Options(const QString& token) const override;
    QList<ZuvoAudioDevice> Devices(bool output, const QString& token, bool perChannel) override;
    void SetupFormat() override;
    int Open() override;
    void Close() override;
    void Regain() override;
    int64_t CaptureUs(int64_t timestamp, int blockFrames, int rate) const override;
    bool PacesInput() const override { return false; }
    // The client's streams keep about 120 ms queued, as the toolkit's.
    int OutputLatencyMs() const override { return 120; }
    // The client, made when there is none, or afresh unless it runs; true
    // when one exists afterwards.
    bool Prepare(bool afresh) override { return Create(afresh); }
    void StreamsEnded() override { Finished(); }
    // The client's buffers hold little: 20 ms per fill, and the engine
    // does not delay the monitor.
    int MonitorLatencyMs(int /*standardMs*/) const override { return 20; }
    bool MonitorDelayed() const override { return false; }

    // The client, made when there is none, or afresh with `recreate` unless
    // it runs; true when one exists afterwards.
    bool Create(bool recreate);
    // The client ended: with an error text while audio ran, its streams are
    // lost; any other error is told the user in a box.
    void Finished();

private:
    // Opens the client's devices by the chosen names and mode; the slots'
    // widths, rates and channels follow the formats it adjusted.
    bool Init();

    AudioSide& side;
    // The client, made on first use (Create) and kept until the module ends
    // or is asked for a fresh one.
    Wasapi* wasapi = nullptr;

    // Tests look at the client (tests/host/support/hosttestaccess.h).
    friend class HostTestAccess;
};
