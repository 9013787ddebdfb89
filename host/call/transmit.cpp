// Transmit: a press turns the microphone on and then connects the link with
// its poll; a release turns the microphone off and then ends the link. The
// microphone's steps (SetMicOn) with the SIP and relay call set-up, and the
// link's switch with the window's steps around it. GUI thread.
#include "host/call/callcontrol.h"

#include "engine/base/connectresult.h"
#include "engine/base/enginesettings.h"
#include "engine/base/protocolcode.h"
#include "host/audioside/audioside.h"
#include "host/call/transmitwindow.h"
#include "host/links/hostlink.h"
#include "host/session/enginesession.h"

#include <QScopedValueRollback>

namespace {

// The SIP destinations of a station that only waits for calls (any case).
constexpr char kWaitForCallServer[] = "waitforcall";
constexpr char kAutoAnswerServer[] = "autoanswer";

bool WaitsForCalls(const char* server)
{
    const QString text = QString::fromUtf8(server ? server : "");
    return text.compare(QLatin1String(kWaitForCallServer), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String(kAutoAnswerServer), Qt::CaseInsensitive) == 0;
}

} // namespace

bool TransmitOffOnlyMutes(int32_t compMode)
{
    // The link and call of this mode stay up across transmit off: transmit
    // switches the microphone instead (the live panel asks here too).
    return compMode == CompComrex;
}

// --- A press and the link ---------------------------------------------------------

TransmitAnswer CallControl::Transmit(bool on, bool connect)
{
    TransmitAnswer answer;
    if (!on) {
        answer.mic = SetMicOn(false);
        if (window)
            window->MicSwitched(false);
        // The relay's link is the station's choice, not the press's: it stays.
        if (linkOn && session.stationProfile.protocol != ProtocolRelay)
            EndLink();
        return answer;
    }
    answer.mic = SetMicOn(true);
    if (answer.mic.answer != MicAnswer::Done)
        return answer;
    if (window)
        window->MicSwitched(true);
    if (connect && !linkOn) {
        answer.linkTried = true;
        answer.link = ConnectLink();
    }
    return answer;
}

QString CallControl::ConnectLink()
{
    // The window's steps run the event loop: call states queued by the
    // press arrive there and see the call tried, not on air.
    const QScopedValueRollback<bool> connecting(linkConnecting, true);
    if (window)
        window->LinkConnecting();
    StartPoll(kPollMs);
    linkOn = true;
    const QString refusal = window ? window->ConnectRefusal() : QString();
    if (!refusal.isEmpty())
        return refusal;
    return link.Connect(true);
}

bool CallControl::EndLink()
{
    if (window && !window->LinkMayEnd())
        return false;
    DropLink();
    if (window)
        window->LinkEnded();
    return true;
}

void CallControl::DropLink()
{
    link.Connect(false);
    StopPoll();
    linkOn = false;
}

// --- The microphone ------------------------------------------------------------------

MicResult CallControl::SetMicOn(bool on)
{
    // Read once, at the press: making the engine below rewrites the record,
    // and every step goes by what it held before.
    const int32_t protocol = session.settings.protocol;
    return on ? TransmitOn(protocol) : MicResult(TransmitOff(protocol));
}

bool CallControl::MutesInsteadOfEnding() const
{
    return TransmitOffOnlyMutes(session.settings.compMode) && status_.State() != LiveLinkIdle;
}

// --- Transmit off ------------------------------------------------------------

QString CallControl::TransmitOff(int32_t protocol)
{
    if (MutesInsteadOfEnding() && status_.Transmitting()) {
        host.CallMutesMic(true);
        return QString("");
    }
    if (protocol == ProtocolRelay)
        EndRelayTransmit();
    if (protocol == ProtocolSip && status_.State() > LiveLinkRegistering)
        HangUpSipCall();
    StopWhatNothingElseNeeds();
    status_.SetTransmitting(false);
    host.CallMutesMic(false);
    return QString("");
}

void CallControl::EndRelayTransmit()
{
    host.CallLiveActive(false);
    if (!Move(LinkEvent::RelayTransmitEnds))
        return;
    EndCallNotification();
    if (session.engine)
        link.Link().hangUp(&session.engine);
}

void CallControl::HangUpSipCall()
{
    callHeld = false;
    answerPending = false;
    Move(LinkEvent::CallHangingUp);
    if (session.engine)
        link.Link().hangUp(&session.engine);
    link.RemoveQosFlow();
    link.CloseSockets();
    // The registration stays: the link is ready for the next call.
    Move(LinkEvent::CallEnded);
    services.CallStateSaid(tr("Mic off"), CallIdle);
    EndCallNotification();
    if (!services.AutoAnswer())
        audio.Stop();
}

void CallControl::StopWhatNothingElseNeeds()
{
    // A playing file keeps the audio, the engine and the camera; a link
    // keeps the audio while it receives, listens or answers by itself.
    const bool idle = status_.State() == LiveLinkIdle;
    if (services.PlayerPlays())
        return;
    host.CallStopsVideo();
    if (idle || !(link.receiving.load() || link.listening.load() || services.AutoAnswer()))
        audio.Stop();
    if (idle)
        services.StopsEngine();
}

// --- Transmit on -------------------------------------------------------------

MicResult CallControl::TransmitOn(int32_t protocol)
{
    if (status_.Transmitting()) {
        if (MutesInsteadOfEnding()) {
            host.CallMutesMic(false);
            services.CallStateSaid(QString(""), CallTransmitting);
        }
        return QString("");
    }
    if (link.Busy())
        return tr("A connect is still under way.");
    // The relay station's automatic connect failed without a word; the
    // missing account is said here, before any device starts.
    if (link.RelayAccountMissing())
        return HostLink::RelayAccountText();

    // A station that only waits for calls never places one, on the first
    // press either: before the engine's first apply the record does not yet
    // carry the station's protocol and destination, and the registration
    // would place a call to the word "waitforcall".
    if (!session.engine && session.stationProfile.protocol == ProtocolSip && status_.State() < LiveLinkRinging &&
        WaitsForCalls(session.stationProfile.server))
        return MicAnswer::Silent;
    if (protocol == ProtocolSip) {
        EndCallNotification();
        if (session.engine && status_.State() < LiveLinkRinging && WaitsForCalls(session.settings.server))
            return MicAnswer::Silent;
        RebuildSipSender();
    }
    const bool engineMade = !session.engine;
    if (engineMade)
        services.StartsEngine(EngineStartMake);

    // The audio first: a camera takes seconds to load and start, and the
    // link's audio does not wait for it. Then the camera of a station with
    // video; one that does not start leaves the audio going, and the user
    // is told once.
    const QString audioProblem = services.StartsAudio(engineMade);
    if (!audioProblem.isEmpty())
        return audioProblem;
    host.CallStartsVideo();
    services.ResetsAvTimes();
    status_.SetTransmitting(true);
    if (HasNoDestination())
        return MicAnswer::NoDestination;

    const int32_t now = status_.State();
    if (protocol == ProtocolRelay)
        return RelayTransmitOn(now);
    if (protocol == ProtocolSip && now > LiveLinkRegistering)
        return SipTransmitOn(now);
    services.CallStateSaid(QString(""), CallTransmitting);
    return QString("");
}

void CallControl::RebuildSipSender()
{
    if (!session.engine)
        return;
    // Between calls the record may still hold the format a received call
    // negotiated: a call of our own goes out in the station's.
    if (status_.State() == LiveLinkReady) {
        EngineGateClosed<LiveLib> closed(session.engineGate, session.engine);
        session.TakeSendFormat(SendFormatMoment::OwnCall);
    }
    services.StartsEngine(EngineStartRebuildSender);
}

QString CallControl::RelayTransmitOn(int32_t now)
{
    host.CallLiveActive(true);
    if (now < LiveLinkReady || cueMode) {
        services.CallStateSaid(QString(""), CallTransmitting);
    } else if (now == LiveLinkRinging) {
        GoLive();
        EndCallNotification();
        services.CallStateSaid(QString(""), CallTransmitting);
    } else {
        // The relay's poll sends the call request from here on.
        session.settings.remoteAddress[0] = '\0';
        Move(LinkEvent::CallPlaced);
        relayRingPolls = 0;
    }
    if (session.engine)
        services.StartsEngine(EngineStartMake);
    return QString("");
}

QString CallControl::SipTransmitOn(int32_t now)
{
    int32_t code = kConnectSipFailed;
    if (now == LiveLinkRinging) {
        // The caller sends once it has the answer: whoever sent before sends
        // no studio's stream.
        link.MarkMediaOffer();
        code = link.Link().takeCall(&session.engine);
        if (code == kConnectOk) {
            ApplyNegotiatedFormat();
            // The media goes with the answer, not the ACK: the studio sends
            // as soon as it has the answer, and behind a NAT the program's
            // first packet must leave before the studio's arrives. An answer
            // that waits for the first NAT detection (which maps the media
            // port) goes out at a later poll, and the media with it.
            answerPending = LiveLibAnswerHeld(&session.engine) != 0;
            if (!answerPending && !GoLiveOrHangUp())
                return QString("");
        }
    } else if (now == LiveLinkReady) {
        const QString callee = QString::fromUtf8(session.settings.server ? session.settings.server : "").section('@', 0, 0);
        if (callee == QString::fromUtf8(session.settings.user ? session.settings.user : ""))
            return tr("You can not call yourself");
        code = PlaceCall();
    }
    if (code != kConnectOk)
        return link.ErrorText(code, link.ServerText());
    return QString("");
}
