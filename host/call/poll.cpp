// The live panel's poll while connected: the link LED, following the
// received format, the SIP and relay call course, the end of a stream link,
// and the level meter's read-outs. GUI thread; the engine is polled only here.
#include "host/call/callcontrol.h"

#include "engine/base/codectable.h"
#include "engine/base/linkpoll.h"
#include "engine/base/presencestate.h"
#include "engine/base/protocolcode.h"
#include "engine/base/sipevent.h"
#include "engine/dsp/meters.h"
#include "engine/livelib.h"
#include "host/audioside/audioside.h"
#include "host/links/hostlink.h"
#include "host/session/enginesession.h"

#include <algorithm>
#include <cstring>

namespace {

// Every so many polls a ringing or calling state is announced again: SIP
// every fifth poll (500 ms at 100 ms), the relay every sixth (600 ms).
constexpr int32_t kSipRepeatPolls = 5;
constexpr int32_t kRelayRepeatPolls = 6;
// Relay timing, in ms.
constexpr int32_t kRelayKeepAliveMs = 2000;   // keep-alives while ready or ringing
constexpr int32_t kRelayRequestMs = 500;      // call requests while calling
constexpr int32_t kRelayRingGoneMs = 2000;    // ringing without a request: the caller gave up
constexpr int32_t kRelayUnansweredMs = 20000; // calling without an answer
constexpr int32_t kRelayLiveSilenceMs = 3000; // live without an accepted datagram
constexpr int32_t kKeepAliveOnly = 0;
constexpr int32_t kCallRequest = 1;
// Nothing has come back from the peer of a live link for this long: the
// panel says so and the call stays up. Longer than a network hold-up or a
// jitter buffer's depth, short enough that the reporter knows within a
// sentence that the studio is gone.
constexpr int32_t kReturnMissingMs = 5000;
// Another source is said to send once its datagrams have kept coming this
// long (gaps of kOtherSourceGapMs at most between polls that saw one), and
// to have stopped once none has come for kOtherSourceGoneMs.
constexpr int32_t kOtherSourceSaidMs = 1000;
constexpr int32_t kOtherSourceGapMs = 500;
constexpr int32_t kOtherSourceGoneMs = 3000;

// The first relay poll of the program's run only says the link is checked.
bool relayPolledBefore = false;

QString EngineTextOf(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

bool IsCertificateRefusal(int32_t status)
{
    return status == kSipCertificateNotTrusted || status == kSipCertificateNameMismatch ||
           status == kSipCertificateExpired;
}

// The host of "user@host:port" (or "[address]:port"), as the certificate is
// checked against it.
QString RegistrarHost(const QString& server)
{
    QString host = server.section(QLatin1Char('@'), -1);
    if (host.startsWith(QLatin1Char('['))) {
        const int close = host.indexOf(QLatin1Char(']'));
        return close > 0 ? host.mid(1, close - 1) : host;
    }
    if (host.count(QLatin1Char(':')) == 1)
        host = host.section(QLatin1Char(':'), 0, 0);
    return host;
}

} // namespace

QString CallControl::CertificateRefusalText(int32_t status) const
{
    switch (status) {
    case kSipCertificateNameMismatch:
        return tr("the server's certificate does not name %1").arg(RegistrarHost(link.RegistrarText()));
    case kSipCertificateExpired:
        return tr("the server's certificate has expired");
    default:
        return tr("the server's certificate is not trusted");
    }
}

void CallControl::UpdateLinkLed()
{
    // Without its audio (stopped, or its sound server gone) the link waits.
    const int32_t value = audio.Running() && !audio.Lost()
                              ? (session.settings.linkState.load() & kReceiveLinkStateMask)
                              : LinkWaiting;
    if (value == lastLed)
        return;
    lastLed = value;
    services.RemoteNoticeSaid(RemoteLedChanged);
    host.CallLed(status_.State() == LiveLinkLive ? ReceiveLinkState(value) : LinkWaiting);
    if (value != LinkNoReturn)
        return;
    if (link.listening.load())
        link.Relisten();
    else
        services.CallStateSaid(QString(""), CallInputLost);
}

void CallControl::WatchReturn()
{
    const bool arrived = returnArrived.exchange(false, std::memory_order_relaxed);
    const int32_t protocol = session.settings.protocol;
    // The studio refused the offer of the moved media's port: it goes on
    // sending to the link's own, where the media goes back.
    if (mediaMoved && session.engine && link.Link().reofferMedia &&
        link.Link().reofferMedia(&session.engine, -1) == 1)
        link.MoveMediaBack();
    // The relay ends a call that goes quiet by itself, a stream has no
    // return, and a listening link waits for its sender again instead.
    const bool watched = session.engine && status_.State() == LiveLinkLive && status_.Transmitting() && !link.listening.load() &&
                         protocol != ProtocolRelay && !IsStreamProtocol(protocol);
    if (!watched) {
        returnHeard = false;
        returnMissing = false;
        returnSilentMs = 0;
        return;
    }
    // A peer that has never sent may be a one-way link, which is legitimate:
    // the link stays, and the reporter hears once that nothing has come,
    // and again when something does.
    if (!returnHeard && !arrived) {
        returnSilentMs = std::min(returnSilentMs + pollIntervalMs, kReturnMissingMs);
        if (returnSilentMs >= kMediaMoveAfterMs && !mediaMoved && callPlaced && IsSipProtocol(protocol))
            MoveMediaAway();
        if (returnSilentMs >= kReturnMissingMs && !returnMissing) {
            returnMissing = true;
            services.CallStateSaid(QString(""), CallNothingReceived);
        }
        return;
    }
    if (!returnHeard) {
        returnHeard = true;
        returnSilentMs = 0;
    }
    returnSilentMs = arrived ? 0 : std::min(returnSilentMs + pollIntervalMs, kReturnMissingMs);
    const bool missing = returnSilentMs >= kReturnMissingMs;
    if (missing == returnMissing)
        return;
    returnMissing = missing;
    services.CallStateSaid(QString(""), missing ? CallReturnMissing : CallReturnResumed);
}

void CallControl::MoveMediaAway()
{
    mediaMoved = true;
    if (!session.engine || !link.Link().reofferMedia || link.Link().reofferMedia(&session.engine, 0) != 0)
        return;
    const int port = link.MoveMediaPort();
    if (port <= 0)
        return;
    SendMediaKeepAlive();
    if (link.Link().reofferMedia(&session.engine, port) != 0)
        link.MoveMediaBack();
}

void CallControl::WatchOtherSource()
{
    const bool arrived = otherStreamArrived.exchange(false, std::memory_order_relaxed);
    const bool watched = session.engine && status_.State() == LiveLinkLive && IsSipProtocol(session.settings.protocol);
    if (!watched) {
        otherSourceRunMs = 0;
        otherSourceQuietMs = 0;
        if (otherSourceSaid) {
            otherSourceSaid = false;
            services.CallStateSaid(QString(""), CallOtherSourceGone);
        }
        return;
    }
    if (arrived) {
        otherSourceQuietMs = 0;
        otherSourceRunMs = std::min(otherSourceRunMs + pollIntervalMs, kOtherSourceSaidMs);
    } else {
        otherSourceQuietMs = std::min(otherSourceQuietMs + pollIntervalMs, kOtherSourceGoneMs);
        // A datagram now and then is no source that keeps sending.
        if (otherSourceQuietMs > kOtherSourceGapMs)
            otherSourceRunMs = 0;
    }
    const bool said = otherSourceSaid ? otherSourceQuietMs < kOtherSourceGoneMs : otherSourceRunMs >= kOtherSourceSaidMs;
    if (said == otherSourceSaid)
        return;
    otherSourceSaid = said;
    services.CallStateSaid(QString(""), said ? CallOtherSourceSending : CallOtherSourceGone);
}

void CallControl::Poll()
{
    UpdateLinkLed();
    WatchReturn();
    WatchOtherSource();

    const bool formatFlag = (session.settings.netInputFlags.load() & kNetInputChanged) != 0;
    if (formatFlag && !lastFormatFlag) {
        services.CallStateSaid(QString(""), CallReceivedFormatChanged);
        if (session.FollowsCaller() && session.engine) {
            // The sender follows what arrives: the record changes behind the
            // closed gate, and the rebuild reads it there.
            EngineGateClosed<LiveLib> closed(session.engineGate, session.engine);
            session.TakeSendFormat(SendFormatMoment::CallerFormat);
            services.StartsEngine(EngineStartRebuildSender);
        }
    }
    lastFormatFlag = formatFlag;

    const int32_t protocol = session.settings.protocol;
    if (protocol == ProtocolSip) {
        SipPoll();
        KeepHeldMediaAlive();
    } else if (protocol == ProtocolRelay) {
        RelayPoll();
    } else if (IsSrtProtocol(protocol)) {
        if (session.engine && status_.State() != LiveLinkIdle) {
            const char* text = nullptr;
            if (link.Link().poll(&session.engine, &text) == 0)
                services.CallStateSaid(EngineTextOf(text), CallConnectOff);
        }
    } else if (IsStreamProtocol(protocol)) {
        // The streaming server dropped the source: the link ends with a text
        // the reporter sees, instead of a live state nothing feeds.
        if (session.engine && status_.State() != LiveLinkIdle && link.Link().poll(&session.engine, nullptr) == kStreamPollDied)
            services.CallStateSaid(tr("The streaming server dropped the stream."), CallConnectOff);
    }
}

void CallControl::SipPoll()
{
    if (!session.engine || status_.State() < LiveLinkRegistering)
        return;
    const char* rawText = nullptr;
    int32_t event = link.Link().poll(&session.engine, &rawText);
    const QString pollText = EngineTextOf(rawText);

    const int32_t now = status_.State();
    if (now == LiveLinkRinging && ++sipRingPolls % kSipRepeatPolls == 0) {
        services.CallStateSaid(pollText, CallIncoming);
        host.CallNotified(CallNoticeRepeat, pollText, ProtocolSip);
    } else if (now == LiveLinkCalling && ++sipRingPolls % kSipRepeatPolls == 0) {
        services.CallStateSaid(pollText, CallCalling);
    }
    if (sipCountdownMs > 0) {
        sipCountdownMs -= pollIntervalMs;
        if (sipCountdownMs <= 0) {
            if (now == LiveLinkCalling)
                services.CallStateSaid(pollText, CallNoAnswer);
            else if (now == LiveLinkRegistering)
                services.CallStateSaid(link.ServerText(), CallCannotConnect);
        }
    }

    // Every event that waits is acted on now, in the order it came: one a
    // poll would leave the peer's hang-up behind whatever came before it
    // (the engine keeps at most kSipEventQueueCapacity, so this many takes
    // leave none behind).
    bool notified = false;
    int32_t taken = 0;
    while (event != kSipNoEvent) {
        notified = notified || SipEventTypeOf(event) == SipSubscriptionNotify;
        ActOnSipEvent(event, EngineTextOf(rawText));
        if (++taken == kSipEventQueueCapacity || !session.engine)
            break;
        event = link.Link().poll(&session.engine, &rawText);
    }
    if (answerPending && session.engine && !LiveLibAnswerHeld(&session.engine)) {
        answerPending = false;
        if (status_.State() == LiveLinkRinging)
            GoLiveOrHangUp();
    }
    if (session.engine && (notified || event == kSipNoEvent)) {
        presence* entries = nullptr;
        const int32_t count = LiveLibGetPresence(&session.engine, &entries);
        host.CallPresenceHeard(entries, count);
    }
    // Waiting for a call: the media port is watched for senders before its
    // offer (from when the NAT detection, which maps the port, has run).
    if (session.engine && status_.State() == LiveLinkReady)
        link.WatchMediaPort(0);
}

void CallControl::KeepHeldMediaAlive()
{
    if (!session.engine || status_.State() != LiveLinkLive || session.settings.sendHeld.load() == 0)
        return;
    mediaKeepAliveMs -= pollIntervalMs;
    if (mediaKeepAliveMs <= 0)
        SendMediaKeepAlive();
}

bool CallControl::GoLiveOrHangUp()
{
    const QString problem = GoLive();
    if (problem.isEmpty())
        return true;
    HangUpSipCall();
    services.CallStateSaid(problem, CallConnectOff);
    return false;
}

void CallControl::ActOnSipEvent(int32_t event, const QString& text)
{
    const int32_t type = SipEventTypeOf(event);
    const int32_t status = SipEventStatusOf(event);
    const QString callee = link.ServerParts().isEmpty() ? QString() : link.ServerParts().first();
    switch (type) {
    case SipRegistrationSuccess:
        registerFailures = 0;
        RegistrationHeld();
        if (Move(LinkEvent::Registered)) {
            services.RemoteNoticeSaid(RemoteLinkEnded);
            services.CallStateSaid(text, CallConnected);
            if (status_.Transmitting())
                PlaceCall();
        }
        break;
    case SipRegistrationFailure:
        if (RegistrationLostAndRetried(status))
            break;
        if (IsCertificateRefusal(status)) {
            // Said at once: the registration cannot succeed, and waiting
            // out the countdown would tell nothing more.
            sipCountdownMs = 0;
            // Named by the registrar the certificate came from: a station
            // that waits for calls has a destination word, not a server.
            services.CallStateSaid(link.RegistrarText() + QLatin1Char('\n') + CertificateRefusalText(status),
                                   CallCannotConnect);
            break;
        }
        if (status == 403 || status == 404 || status == kSipCredentialsRefused)
            services.CallStateSaid(text, CallWrongCredentials);
        else if (status == 500)
            services.CallStateSaid(text, CallServerDown);
        else if (status == kSipNoStatus)
            services.CallStateSaid(text, CallServerNotFound);
        if (status_.State() == LiveLinkRegistering && ++registerFailures >= 3)
            services.CallStateSaid(text, CallRegistrationKeepsFailing);
        break;
    case SipCallInvite:
        if (!Move(LinkEvent::SipCallRings))
            break;
        callPlaced = false;
        sipRingPolls = 0;
        services.RemoteNoticeSaid(RemoteCallSetUp);
        if (services.AutoAnswer()) {
            services.CallStateSaid(text, CallStreamAccepted);
        } else {
            // The caller's own name proves nothing: a call that did not come
            // through the provider the station registers with says so.
            const QString caller =
                status == kSipCallDirect ? text + QLatin1Char('\n') + tr("Not through your provider: a direct call") : text;
            host.CallNotified(CallNoticeRing, caller, ProtocolSip);
            services.CallStateSaid(text, CallIncoming);
        }
        break;
    case SipCallReinvite:
        FollowReoffer();
        break;
    case SipCallAnswered:
        // Live only with its media: a call whose socket cannot open ends
        // with the reason.
        if (!GoLiveOrHangUp())
            break;
        services.CallStateSaid(text, CallUp);
        ApplyNegotiatedFormat();
        break;
    case SipCallRequestFailure:
        switch (status) {
        case 400: services.CallStateSaid(callee, CallMalformedResponse); break;
        // A challenge the stack could not answer: no account to answer with.
        case 401: case 403: case 407: services.CallStateSaid(callee, CallServerRefused); break;
        case kSipCredentialsRefused: services.CallStateSaid(callee, CallWrongCredentials); break;
        case 404: services.CallStateSaid(callee, CallCalleeUnknown); break;
        case 406: case 488: case 606: services.CallStateSaid(callee, CallFormatRefused); break;
        case 480: services.CallStateSaid(callee, CallCalleeOffline); break;
        case 486: services.CallStateSaid(callee, CallCalleeBusy); break;
        case 603: services.CallStateSaid(callee, CallCalleeDeclined); break;
        default: break;
        }
        break;
    case SipCallServerFailure:
        // Said at once rather than after the call's countdown: the call has
        // ended. Without a response the stack failed on its own, which on a
        // reachable machine is a refusal of the port (ICMP port unreachable,
        // or a refused TCP connection).
        sipCountdownMs = 0;
        if (status == kSipNoStatus)
            services.CallStateSaid(tr("The call to %1 was refused: nothing takes calls at that address and port.")
                                   .arg(link.ServerText()),
                               CallUnreachable);
        else
            services.CallStateSaid(tr("The call to %1 failed: the studio's side answered with error %2.")
                                   .arg(link.ServerText())
                                   .arg(status),
                               CallUnreachable);
        break;
    case SipCallGlobalFailure:
        if (status == 606)
            services.CallStateSaid(callee, CallFormatRefused);
        else
            services.CallStateSaid(callee, CallGlobalFailure);
        break;
    case SipCallAck:
        // Live since the answer went out; a late offer's peer is known only now.
        if (!GoLiveOrHangUp())
            break;
        services.CallStateSaid(text, CallTransmitting);
        break;
    case SipCallCancelled:
    case SipCallClosed:
        callHeld = false;
        callPlaced = false;
        // The media port is watched for the next call once this call's
        // stream has had time to end.
        link.WatchMediaPort(kAfterCallWatchMs);
        answerPending = false;
        Move(LinkEvent::CallEnded);
        services.RemoteNoticeSaid(RemoteLinkEnded);
        services.CallStateSaid(text, CallIdle);
        // A call the studio ends (its BYE, also when the session it asked
        // this side to refresh ran out) says so: the reporter did nothing.
        if (type == SipCallClosed)
            services.CallStateSaid(tr("The studio ended the call."), CallEndedByPeer);
        EndCallNotification();
        session.settings.netInputCodec.store(-1);
        services.StartsEngine(EngineStartResetReceiver);
        break;
    default:
        break;
    }
}

void CallControl::RelayPoll()
{
    if (!relayPolledBefore) {
        relayPolledBefore = true;
        services.CallStateSaid(QString(""), CallCheckConnect);
        return;
    }
    if (!session.engine)
        return;
    const char* rawText = nullptr;
    const int32_t message = link.Link().poll(&session.engine, &rawText);
    if (message == RelayText)
        relayCaller = EngineTextOf(rawText);

    const int32_t now = status_.State();
    if (now == LiveLinkReady)
        silenceMs.store(0);
    if (now == LiveLinkReady || now == LiveLinkRinging) {
        keepAliveCountdownMs -= pollIntervalMs;
        if (keepAliveCountdownMs < 0 || keepAliveCountdownMs > kRelayKeepAliveMs) {
            link.Link().keepAlive(&session.engine, kKeepAliveOnly);
            keepAliveCountdownMs = kRelayKeepAliveMs;
        }
    }
    if (now == LiveLinkRinging) {
        if (message == RelayText)
            silenceMs.store(0);
        else
            silenceMs.fetch_add(pollIntervalMs);
        if (silenceMs.load() > kRelayRingGoneMs) {
            Move(LinkEvent::RelayRingGone);
            services.CallStateSaid(QString(""), CallIdle);
            EndCallNotification();
        } else if (++relayRingPolls % kRelayRepeatPolls == 0) {
            services.CallStateSaid(relayCaller, CallIncoming);
            host.CallNotified(CallNoticeRepeat, relayCaller, ProtocolRelay);
        }
    } else if (now == LiveLinkCalling) {
        if (silenceMs.fetch_add(pollIntervalMs) + pollIntervalMs > kRelayUnansweredMs)
            services.CallStateSaid(QString(""), CallIdle);
        keepAliveCountdownMs -= pollIntervalMs;
        if (keepAliveCountdownMs < 0 || keepAliveCountdownMs > kRelayRequestMs) {
            link.Link().keepAlive(&session.engine, kCallRequest);
            keepAliveCountdownMs = kRelayRequestMs;
        }
        if (++relayRingPolls % kRelayRepeatPolls == 0)
            services.CallStateSaid(QString(""), CallCalling);
    } else if (now == LiveLinkLive) {
        if (silenceMs.fetch_add(pollIntervalMs) + pollIntervalMs > kRelayLiveSilenceMs) {
            services.CallStateSaid(QString(""), CallIdle);
            EndCallNotification();
        }
    }

    if (message == lastEvent)
        return;
    lastEvent = message;
    if (message == RelayText) {
        silenceMs.store(0);
        if (Move(LinkEvent::RelayCallRings)) {
            relayRingPolls = 0;
            host.CallNotified(CallNoticeRing, relayCaller, ProtocolRelay);
            services.CallStateSaid(relayCaller, CallIncoming);
        }
    } else if (message == RelayAudio && status_.State() == LiveLinkCalling) {
        services.CallStateSaid(EngineTextOf(rawText), CallUp);
        GoLive();
    }
}

void CallControl::StatusText(int out[2], LinkStats* stats)
{
    if (!session.engine || !host.CallShowsLinkQuality()) {
        out[PeerStatJitterPerMille] = -1;
        out[PeerStatSequenceErrors] = 0;
        stats->values[StatJitterPercent] = -1;
        stats->values[StatSequenceErrors] = 0;
        return;
    }
    if (session.settings.protocol == ProtocolSip && status_.State() < LiveLinkLive) {
        out[PeerStatJitterPerMille] = -1;
        stats->values[StatJitterPercent] = -1;
        stats->values[StatDuplicates] = 0;
        return;
    }
    int32_t peer[kPeerStatCount];
    LiveLibGetStats(&session.engine, peer, stats);
    out[PeerStatJitterPerMille] = peer[PeerStatJitterPerMille];
    out[PeerStatSequenceErrors] = peer[PeerStatSequenceErrors];
    // Sent channels, a line, "SC" while the peer sends duplicates, a line,
    // received channels.
    const char next[sizeof statusText] = {session.settings.channels == 2 ? 'S' : 'M',
                                          '\n',
                                          stats->values[StatDuplicates] != 0 ? 'S' : ' ',
                                          stats->values[StatDuplicates] != 0 ? 'C' : ' ',
                                          '\n',
                                          session.settings.netInputChannels.load() == 2 ? 'S' : 'M'};
    if (memcmp(next, statusText, sizeof statusText) == 0)
        return;
    memcpy(statusText, next, sizeof statusText);
    services.StatusSaid(QString::fromLatin1(statusText, int(sizeof statusText)));
}

void CallControl::ReadLevels(int left[4], int right[4])
{
    // Each array: receive level, send level, receive held peak, send held peak.
    for (int i = 0; i < 4; ++i) {
        left[i] = kMeterSilent;
        right[i] = kMeterSilent;
    }
    if (!session.engine)
        return;
    int32_t hold[2];
    int32_t peak[2];
    if (!(session.settings.protocol == ProtocolSip && status_.State() < LiveLinkLive)) {
        LiveLibGetReceiveLevels(&session.engine, hold, peak);
        left[0] = peak[0];
        right[0] = peak[1];
        left[2] = hold[0];
        right[2] = hold[1];
    }
    // While the call is only being tried nothing goes out: the send meter
    // stays dark, as the on-air look does.
    if ((status_.Transmitting() && !CallBeingTried()) || services.PlayerPlays()) {
        LiveLibGetSendLevels(&session.engine, hold, peak, 0);
        left[1] = peak[0];
        right[1] = peak[1];
        left[3] = hold[0];
        right[3] = hold[1];
    }
}
