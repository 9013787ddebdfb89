// An ASIO driver's audio: the driver layer on a JACK server, one driver at
// a time, its channels as the devices. The driver stops calling the slots
// when its server goes, and nothing else would tell: while it runs, the
// module's watch asks it (CheckDriver).
//
// Threads: GUI thread; CaptureUs and PacesInput on the driver's thread.
#pragma once
#include "host/audioside/audiosystemmodule.h"

#include <memory>

class QTimer;

class AsioAudio final : public AudioSystemModule {
public:
    explicit AsioAudio(AudioSide& side);
    ~AsioAudio() override;

    AudioSystem System() const override { return AudioSystemAsio; }
    // One entry per installed driver, shown by its name; its devices are
    // the driver's channels.
    QList<AudioSystemChoice> Choices() const override;
    AudioSystemOptions Options(const QString& /*token*/) const override
    {
        AudioSystemOptions options;
        options.driverChannels = true;
        return options;
    }
    QList<ZuvoAudioDevice> Devices(bool output, const QString& token, bool perChannel) override;
    void SetupFormat() override;
    int Open() override;
    void Close() override;
    // A driver whose server went is released, not held lost: nothing to do.
    void Regain() override {}
    // The driver's blocks carry no capture time.
    int64_t CaptureUs(int64_t, int, int) const override { return 0; }
    bool PacesInput() const override { return false; }
    // A driver plays at once.
    int OutputLatencyMs() const override { return 20; }
    // The output slot fills what the driver asks for, whatever its size.
    int MonitorLatencyMs(int /*standardMs*/) const override { return 0; }
    // The installed drivers, at most 32 (see AsioDriverNames).
    QStringList DriverNames() const override;

private:
    // While the driver runs: a driver that lost its server is a lost audio
    // device, and the audio stops.
    void CheckDriver();

    AudioSide& side;
    bool opened = false;
    // CheckDriver's, while the driver runs.
    std::unique_ptr<QTimer> watch;
};
