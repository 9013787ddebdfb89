// CueControls: the host's cue gain and microphone mute, as the live panel's
// cue pop-up reads and sets them. The host (CLiveLib) implements it.
//
// Threads: GUI thread only.
#pragma once

class CueControls {
public:
    // The cue gain in dB: -100 while cue is off, the pop-up's fixed level or
    // its "follow the headphone level" value while it is on.
    virtual double CueGainDb() const = 0;
    virtual void SetCueGain(double db) = 0;
    // Whether the microphone is muted.
    virtual bool MicMuted() const = 0;

protected:
    ~CueControls() = default;
};
