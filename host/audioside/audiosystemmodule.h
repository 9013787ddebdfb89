// An audio system as the host runs it: one module per system (toolkit audio,
// the Wasapi client, an ASIO driver), each in a file of its own in this
// folder, all of this one shape. The audio side makes one of each with
// itself (MakeAudioSystemModule), picks the module the chosen token names
// (AudioSystemOfToken) and hands its audio operations over to it; a module
// owns its devices, streams and watches, and reads and writes the side's
// device choice, formats and running flags (audioside.h).
//
// Threads: GUI thread, but CaptureUs and PacesInput, which the device
// threads call while the module runs.
#pragma once
#include "host/audio/toolkit/audiodevice.h"
#include "host/audioside/systemchoice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class AudioSide;

class AudioSystemModule {
public:
    virtual ~AudioSystemModule() = default;

    // The system this module runs.
    virtual AudioSystem System() const = 0;

    // The input (or output) devices of `token`, a token of this system;
    // perChannel: one entry per channel (drivers only). Lists while audio
    // runs as well, without taking it away.
    virtual QList<ZuvoAudioDevice> Devices(bool output, const QString& token, bool perChannel) = 0;

    // The two device formats and the slots' widths, rates and channels for
    // the chosen devices; only while audio does not run.
    virtual void SetupFormat() = 0;

    // Opens the chosen devices into the side's slots: sets the side's
    // runningAudioSystem, then audioRunning. 0 running, 1 failed; what a
    // failed start leaves open goes with the next Close.
    virtual int Open() = 0;
    // Closes what of this system is open (nothing: no harm); no callback
    // enters the slots any more once it returns.
    virtual void Close() = 0;

    // While the side holds this system's streams lost (AudioSide::Lose):
    // looks whether the server is back and, when audio is still wanted,
    // opens the streams again; AudioSide::Regained once they are (or nothing
    // is wanted).
    virtual void Regain() = 0;

    // Device thread: the capture time in us on the audio clock of a block
    // of `blockFrames` at `rate` with the device's `timestamp` (0: none),
    // or 0 when the system gives none.
    virtual int64_t CaptureUs(int64_t timestamp, int blockFrames, int rate) const = 0;
    // Device thread: the input goes to the engine through the side's pacer.
    virtual bool PacesInput() const = 0;

    // Makes ready what the system lists and opens its devices with; afresh:
    // made anew (unless it runs), so that the next list is the server's as it
    // is now. A system that asks its server on every list has nothing to
    // make. True when the system can list afterwards.
    virtual bool Prepare(bool /*afresh*/) { return true; }
    // The drivers of this system that the chooser offers after the choices
    // of kAudioSystemChoices, each its own token; none for a system that one
    // token names.
    virtual QStringList DriverNames() const { return {}; }
    // Device thread: how far in ms what is heard lags what the output slot
    // handed the device (the play cursor).
    virtual int OutputLatencyMs() const = 0;
    // The system's streams ended on their own (the Wasapi client's end).
    virtual void StreamsEnded() {}
    // The engine's local monitor on this system: what the output slot hands
    // on at most in ms (0: no limit) where the standard is `standardMs`, and
    // whether the engine delays the monitor.
    virtual int MonitorLatencyMs(int standardMs) const { return standardMs; }
    virtual bool MonitorDelayed() const { return true; }
    // The input went idle: one that stopped with an error starts again.
    virtual void InputIdle() {}
};

// The module of `system` for `side` (null for AudioSystemNone); the side
// makes one of each when it is made.
std::unique_ptr<AudioSystemModule> MakeAudioSystemModule(AudioSystem system, AudioSide& side);
