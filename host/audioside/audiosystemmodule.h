// An audio system as the host runs it: one module per system (toolkit audio,
// the Wasapi client, an ASIO driver), each in a file of its own in this
// folder, all of this one shape. The audio side makes one of each with
// itself (MakeAudioSystemModule), picks the module the chosen token names
// (AudioSystemOfToken) and hands its audio operations over to it; a module
// owns its devices, streams and watches, and reads and writes the side's
// device choice, formats and running flags (audioside.h). The audio chooser
// lists the modules' choices and shows for a token what its module's
// options say (Choices, Options): it knows no system by name.
//
// To add an audio system:
//  1. systemchoice.h: a value of AudioSystem before kAudioSystemCount's,
//     its token test and its row in kAudioSystemTokens (tokens of its own,
//     claimed by no other system);
//  2. a module of this shape in a file of its own here (<name>audio.h/.cpp):
//     its choices, its options and its audio operations;
//  3. audiosystemmodules.cpp: its row in kModules.
// The chooser, the stored settings and the host need nothing more.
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

// An entry of the chooser's interface list: the token it keeps and hands
// the host, and the text it shows (in the user's language).
struct AudioSystemChoice {
    QString token;
    QString text;
};

// What the chooser shows for a token of a system, and how it treats the
// choice.
struct AudioSystemOptions {
    // The devices are a driver's channels: the rows show channel names, the
    // user picks how the channels are used (in pairs, left and right from
    // two lists, one alone: AsioChannelMode), every device carries the
    // driver's name, and stored settings of the older layout joined the
    // channel names in the device's key.
    bool driverChannels = false;
    // The user sets the latency (the chooser's Wasapi latency).
    bool latency = false;
    // Input and output run at one rate, which the server's mix sets: devices
    // whose first rates differ cannot be chosen together.
    bool oneRate = false;
    // The devices are the sound server's, so its device notices (unplugged,
    // removed, disabled) concern the chosen ones.
    bool serverDevices = false;
};

class AudioSystemModule {
public:
    virtual ~AudioSystemModule() = default;

    // The system this module runs.
    virtual AudioSystem System() const = 0;

    // The entries the chooser lists for this system, in its order (after
    // those of the systems before it in AudioSystem's order).
    virtual QList<AudioSystemChoice> Choices() const = 0;
    // What the chooser shows for `token`, a token of this system.
    virtual AudioSystemOptions Options(const QString& token) const = 0;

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
    // The names of this system's drivers (in its choices, each by a token
    // of its own); none for a system without drivers.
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
