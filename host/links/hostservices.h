// HostServices: what every part of the host asks of the host in the same
// words, declared once. The link part, the call control, the player and the
// recorder each take it beside their own face (LinkHost, CallHost,
// PlayerHost, RecorderHost), which keeps only what that part alone asks; the
// host (CLiveLib) implements it once. It lies beside the link state
// (linkstate.h), whose types its notices carry, in the lowest part that
// takes it. GUI thread unless said.
//
// A request goes here when more than one part asks it and the host answers
// each of them alike; a request only one part asks, or one the host answers
// in its own way for that part, stays in that part's face.
#pragma once
#include "host/links/linkstate.h"

#include <QByteArray>
#include <QString>

class QSettings;

class HostServices {
public:
    // --- What the windows hear --------------------------------------------------
    // A call state with its text (UpdateCall). Any thread.
    virtual void CallStateSaid(const QString& text, CallState state) = 0;
    // A notice for the remote panel (SendToRemote). Any thread.
    virtual void RemoteNoticeSaid(RemoteNotice notice) = 0;
    // The status characters (UpdateStatusLabel).
    virtual void StatusSaid(const QString& text) = 0;
    // The window's play or record timer starts or stops (StartStopTimer).
    virtual void TimerSaid(TimerRequest what, int ms) = 0;

    // --- The engine and the devices ---------------------------------------------
    // The engine made, or its receiver reset (an EngineStartMode).
    virtual void StartsEngine(int mode) = 0;
    virtual void StopsEngine() = 0;
    // The audio devices: empty, or the audio error. On a failure the devices
    // stop again, and the engine too when `engineMade` says the caller made it.
    virtual QString StartsAudio(bool engineMade) = 0;
    // Nothing holds them any more: the camera, the audio devices and the
    // engine stop.
    virtual void FreesMedia() = 0;
    // The audio and video time marks start over.
    virtual void ResetsAvTimes() = 0;
    // A file plays (it keeps the devices, the engine and the camera).
    virtual bool PlayerPlays() const = 0;

    // --- The stored options -----------------------------------------------------
    // The program's one settings store.
    virtual QSettings* SettingsStore() const = 0;
    virtual bool AutoAnswer() const = 0;
    // The settings' own SIP server (Latin-1; empty: none).
    virtual const QByteArray& DefaultSipServer() const = 0;

protected:
    ~HostServices() = default;
};
