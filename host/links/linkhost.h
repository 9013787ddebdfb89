// LinkHost: what the link part asks of the host it serves. The link part
// (HostLink) declares it and the host (CLiveLib) implements it: the calls
// the windows hear of, the engine's and the devices' start and stop around
// a link, the stored options a connect reads, and the station that waited
// for a connect to end. GUI thread unless said.
#pragma once
#include "host/links/linkstate.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class EngineText;
class QSettings;

class LinkHost {
public:
    // What the windows hear (UpdateCall, SendToRemote). Any thread.
    virtual void LinkCallState(const QString& text, CallState state) = 0;
    virtual void LinkRemoteNotice(RemoteNotice notice) = 0;
    // The datagram loop's thread: `work` runs later on the GUI thread.
    virtual void LaterOnGuiThread(std::function<void()> work) = 0;
    // The engine the link needs: made, or its receiver reset (an
    // EngineStartMode).
    virtual void LinkStartsEngine(int mode) = 0;
    // The audio devices for a link: empty, or the audio error; `engineMade`:
    // this connect made the engine, which a failure ends again.
    virtual QString LinkStartsAudio(bool engineMade) = 0;
    // The link ended and nothing else holds them: the camera, the audio
    // devices and the engine stop.
    virtual void LinkFreesMedia() = 0;
    // The link ended: a microphone muted in place of transmit off (the
    // compatibility mode whose link stays up) goes off.
    virtual void LinkEndsMutedMic() = 0;
    // A station chosen while a connect ran: the host takes it now.
    virtual void LinkTakesHeldStation() = 0;
    // A file plays (the link's end keeps the devices for it).
    virtual bool LinkPlayerPlays() const = 0;
    // The station's port `wished` is in use by another program: the
    // reporter is told and chooses; true when the link is to listen on
    // `other` instead. Asked with no lock of the link held (the question
    // runs the event loop).
    virtual bool LinkTakesOtherPort(int wished, int other) = 0;

    // The stored options a connect reads.
    virtual QSettings* LinkSettingsStore() const = 0;
    virtual const EngineText& LinkRelayUser() const = 0;
    virtual const QByteArray& LinkDefaultSipServer() const = 0;
    virtual int LinkRtpPortOption() const = 0;
    virtual bool LinkAutoAnswer() const = 0;
    // The SIP transport option (a SipTransport of engine/base/engineparam.h).
    virtual int32_t LinkSipTransport() const = 0;

protected:
    ~LinkHost() = default;
};
