// LinkHost: what the link part alone asks of the host it serves; what the
// other parts ask too (the windows' call states and notices, the engine and
// the devices around a link, the settings store) it asks through
// HostServices. The link part (HostLink) declares it and the host (CLiveLib)
// implements it: the work handed to the GUI thread, the muted microphone and
// the station that waited for a connect to end, the port question, and the
// stored options only a connect reads. GUI thread unless said.
#pragma once
#include <QByteArray>

#include <cstdint>
#include <functional>

class EngineText;

class LinkHost {
public:
    // The datagram loop's thread: `work` runs later on the GUI thread.
    virtual void LaterOnGuiThread(std::function<void()> work) = 0;
    // The link ended: a microphone muted in place of transmit off (the
    // compatibility mode whose link stays up) goes off.
    virtual void LinkEndsMutedMic() = 0;
    // A station chosen while a connect ran: the host takes it now.
    virtual void LinkTakesHeldStation() = 0;
    // The station's port `wished` is in use by another program: the
    // reporter is told and chooses; true when the link is to listen on
    // `other` instead. Asked with no lock of the link held (the question
    // runs the event loop).
    virtual bool LinkTakesOtherPort(int wished, int other) = 0;

    // The stored options only a connect reads.
    virtual const EngineText& LinkRelayUser() const = 0;
    virtual int LinkRtpPortOption() const = 0;
    // The SIP transport option (a SipTransport of engine/base/engineparam.h).
    virtual int32_t LinkSipTransport() const = 0;

protected:
    ~LinkHost() = default;
};
