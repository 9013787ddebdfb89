// CallHost: what the call control asks of the host it serves. The call
// control (CallControl) declares it and the host (CLiveLib) implements it:
// what the windows hear of a call, the engine, the devices and the camera
// around a press of transmit, the microphone's mute, whether a file plays,
// and the stored options a call reads. The link part and the audio side it
// reaches through their own faces, handed to its constructor. GUI thread.
#pragma once
#include "engine/base/enginesettings.h"
#include "engine/base/protocolcode.h"
#include "host/links/linkstate.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

struct presence;

class CallHost {
public:
    // --- What the windows hear ----------------------------------------------
    // A call state with its text (UpdateCall).
    virtual void CallStateSaid(const QString& text, CallState state) = 0;
    // SendToRemote.
    virtual void CallRemoteNotice(RemoteNotice notice) = 0;
    // The call notifier's ring, its repeat, or its end (CallNotification).
    virtual void CallNotified(CallNotice notice, const QString& caller, ProtocolCode protocol) = 0;
    // The link LED (DrawLED).
    virtual void CallLed(ReceiveLinkState value) = 0;
    // The status characters (UpdateStatusLabel).
    virtual void CallStatusLabel(const QString& text) = 0;
    // A relay transmit began or ended (LiveActive).
    virtual void CallLiveActive(bool active) = 0;
    // The SIP agent's entries of the watched stations (count of them, as the
    // engine holds them until its next poll), for the station list.
    virtual void CallPresenceHeard(const presence* entries, int32_t count) = 0;

    // --- The engine, the devices and the camera around a call ------------------
    // An EngineStartMode.
    virtual void CallStartsEngine(int mode) = 0;
    virtual void CallStopsEngine() = 0;
    // The audio devices for transmit: empty, or the audio error; `engineMade`:
    // this press made the engine, which a failure ends again.
    virtual QString CallStartsAudio(bool engineMade) = 0;
    // The camera of a station with video; one that does not start is said
    // to the windows (VideoInputFailed), and the audio goes on.
    virtual void CallStartsVideo() = 0;
    virtual void CallStopsVideo() = 0;
    // The audio and video time marks start over.
    virtual void CallResetsAvTimes() = 0;
    // The microphone muted in place of transmit off, or unmuted.
    virtual void CallMutesMic(bool muted) = 0;
    // A file plays (it keeps the devices, the engine and the camera).
    virtual bool CallPlayerPlays() const = 0;

    // --- The stored options a call reads ---------------------------------------
    virtual bool CallAutoAnswer() const = 0;
    virtual bool CallShowsLinkQuality() const = 0;
    // The settings' own SIP server (Latin-1; empty: none).
    virtual const QByteArray& CallDefaultSipServer() const = 0;

protected:
    ~CallHost() = default;
};
