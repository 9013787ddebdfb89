// CallHost: what the call control alone asks of the host it serves; what the
// other parts ask too (call states, notices and the status line, the engine
// and the devices, the stored options they share) it asks through
// HostServices. The call control (CallControl) declares it and the host
// (CLiveLib) implements it: the call notifier, the link LED, a relay's
// transmit, the watched stations' presence, the camera around a press of
// transmit, the microphone's mute and the link quality option. The link part
// and the audio side it reaches through their own faces, handed to its
// constructor. GUI thread.
#pragma once
#include "engine/base/protocolcode.h"
#include "host/links/linkstate.h"

#include <QString>

#include <cstdint>

struct presence;

class CallHost {
public:
    // --- What the windows hear ----------------------------------------------
    // The call notifier's ring, its repeat, or its end (CallNotification).
    virtual void CallNotified(CallNotice notice, const QString& caller, ProtocolCode protocol) = 0;
    // The link LED (DrawLED).
    virtual void CallLed(ReceiveLinkState value) = 0;
    // A relay transmit began or ended (LiveActive).
    virtual void CallLiveActive(bool active) = 0;
    // The SIP agent's entries of the watched stations (count of them, as the
    // engine holds them until its next poll), for the station list.
    virtual void CallPresenceHeard(const presence* entries, int32_t count) = 0;

    // --- The camera and the microphone around a call ----------------------------
    // The camera of a station with video; one that does not start is said
    // to the windows (VideoInputFailed), and the audio goes on.
    virtual void CallStartsVideo() = 0;
    virtual void CallStopsVideo() = 0;
    // The microphone muted in place of transmit off, or unmuted.
    virtual void CallMutesMic(bool muted) = 0;

    // --- The stored options only a call reads ------------------------------------
    virtual bool CallShowsLinkQuality() const = 0;

protected:
    ~CallHost() = default;
};
