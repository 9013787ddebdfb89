// The live panel's poll while connected: the link LED, following the
// received format, the SIP and relay call course, the end of a stream link,
// and the level meter's read-outs. GUI thread; the engine is polled only here.
#include "host/livehost.h"

#include "engine/base/codectable.h"
#include "engine/base/linkpoll.h"
#include "engine/base/presencestate.h"
#include "engine/base/protocolcode.h"
#include "engine/base/sipevent.h"
#include "engine/dsp/meters.h"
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

// The station list reads the agent's shown states by the host's names.
static_assert(PeerOffline == PresenceOffline && PeerAvailable == PresenceAvailable && PeerBusy == PresenceBusy
                  && PeerAway == PresenceAway && PeerAwayOther == PresenceAwayOther
                  && PeerOnThePhone == PresenceOnThePhone,
              "the host's presence states are the agent's");

PeerPresences PeerPresencesOf(const presence* entries, int32_t count)
{
    PeerPresences peers;
    if (!entries)
        return peers;
    for (int32_t e = 0; e < count; ++e) {
        if (!entries[e].user)
            continue;
        peers.append({QString::fromUtf8(entries[e].user), entries[e].shownState});
    }
    return peers;
}

QString CallControl::CertificateRefusalText(int32_t status) const
{
    switch (status) {
    case kSipCertificateNameMismatch:
        return tr("the server's certificate does not name %1").arg(RegistrarHost(host.link_.RegistrarText()));
    case kSipCertificateExpired:
        return tr("the server's certificate has expired");
    default:
        return tr("the server's certificate is not trusted");
    }
}

void CallControl::UpdateLinkLed()
{
    // Without its audio (stopped, or its sound server gone) the link waits.
    const int32_t value = host.audioRunning.load() && !host.audioLost
                              ? (session.settings.linkState.load() & kReceiveLinkStateMask)
                              : LinkWaiting;
    if (value == lastLed)
        return;
    lastLed = value;
    Q_EMIT host.SendToRemote(RemoteLedChanged);
    Q_EMIT host.DrawLED(status_.State() == LiveLinkLive ? ReceiveLinkState(value) : LinkWaiting);
    if (value != LinkNoReturn)
        return;
    if (host.link_.listening.load())
        host.link_.Relisten();
    else
        Q_EMIT host.UpdateCall(QString(""), CallInputLost);
}

void CallControl::WatchReturn()
{
    const bool arrived = returnArrived.exchange(false, std::memory_order_relaxed);
    const int32_t protocol = session.settings.protocol;
    // The relay ends a call that goes quiet by itself, a stream has no
    // return, and a listening link waits for its sender again instead.
    const bool watched = session.engine && status_.State() == LiveLinkLive && status_.Transmitting() && !host.link_.listening.load() &&
                         protocol != ProtocolRelay && !IsStreamProtocol(protocol);
    if (!watched) {
        returnHeard = false;
        returnMissing = false;
        returnSilentMs = 0;
        return;
    }
    // A peer that has never sent (a one-way link) has not gone away.
    returnHeard = returnHeard || arrived;
    if (!returnHeard)
        return;
    returnSilentMs = arrived ? 0 : std::min(returnSilentMs + pollIntervalMs, kReturnMissingMs);
    const bool missing = returnSilentMs >= kReturnMissingMs;
    if (missing == returnMissing)
        return;
    returnMissing = missing;
    Q_EMIT host.UpdateCall(QString(""), missing ? CallReturnMissing : CallReturnResumed);
}

void CallControl::Poll()
{
    UpdateLinkLed();
    WatchReturn();

    const bool formatFlag = (session.settings.netInputFlags.load() & kNetInputChanged) != 0;
    if (formatFlag && !lastFormatFlag) {
        Q_EMIT host.UpdateCall(QString(""), CallReceivedFormatChanged);
        if (session.FollowsCaller() && session.engine) {
            // The sender follows what arrives: the record changes behind the
            // closed gate, and the rebuild reads it there.
            EngineGateClosed<LiveLib> closed(session.engineGate, session.engine);
            session.TakeSendFormat(SendFormatMoment::CallerFormat);
            host.StartEngine(EngineStartRebuildSender);
        }
    }
    lastFormatFlag = formatFlag;

    const int32_t protocol = session.settings.protocol;
    if (protocol == ProtocolSip) {
        SipPoll();
    } else if (protocol == ProtocolRelay) {
        RelayPoll();
    } else if (IsSrtProtocol(protocol)) {
        if (session.engine && status_.State() != LiveLinkIdle) {
            const char* text = nullptr;
            if (host.link_.Link().poll(&session.engine, &text) == 0)
                Q_EMIT host.UpdateCall(EngineTextOf(text), CallConnectOff);
        }
    } else if (IsStreamProtocol(protocol)) {
        // The streaming server dropped the source: the link ends with a text
        // the reporter sees, instead of a live state nothing feeds.
        if (session.engine && status_.State() != LiveLinkIdle && host.link_.Link().poll(&session.engine, nullptr) == kStreamPollDied)
            Q_EMIT host.UpdateCall(tr("The streaming server dropped the stream."), CallConnectOff);
    }
}

void CallControl::SipPoll()
{
    if (!session.engine || status_.State() < LiveLinkRegistering)
        return;
    const char* rawText = nullptr;
    int32_t event = host.link_.Link().poll(&session.engine, &rawText);
    const QString pollText = EngineTextOf(rawText);

    const int32_t now = status_.State();
    if (now == LiveLinkRinging && ++sipRingPolls % kSipRepeatPolls == 0) {
        Q_EMIT host.UpdateCall(pollText, CallIncoming);
        Q_EMIT host.CallNotification(CallNoticeRepeat, pollText, ProtocolSip);
    } else if (now == LiveLinkCalling && ++sipRingPolls % kSipRepeatPolls == 0) {
        Q_EMIT host.UpdateCall(pollText, CallCalling);
    }
    if (sipCountdownMs > 0) {
        sipCountdownMs -= pollIntervalMs;
        if (sipCountdownMs <= 0) {
            if (now == LiveLinkCalling)
                Q_EMIT host.UpdateCall(pollText, CallNoAnswer);
            else if (now == LiveLinkRegistering)
                Q_EMIT host.UpdateCall(host.link_.ServerText(), CallCannotConnect);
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
        event = host.link_.Link().poll(&session.engine, &rawText);
    }
    if (session.engine && (notified || event == kSipNoEvent)) {
        presence* entries = nullptr;
        const int32_t count = LiveLibGetPresence(&session.engine, &entries);
        const PeerPresences peers = PeerPresencesOf(entries, count);
        if (!peers.isEmpty())
            Q_EMIT host.displayPresence(peers);
    }
}

bool CallControl::GoLiveOrHangUp()
{
    const QString problem = GoLive();
    if (problem.isEmpty())
        return true;
    HangUpSipCall();
    Q_EMIT host.UpdateCall(problem, CallConnectOff);
    return false;
}

void CallControl::ActOnSipEvent(int32_t event, const QString& text)
{
    const int32_t type = SipEventTypeOf(event);
    const int32_t status = SipEventStatusOf(event);
    const QString callee = host.link_.ServerParts().isEmpty() ? QString() : host.link_.ServerParts().first();
    switch (type) {
    case SipRegistrationSuccess:
        registerFailures = 0;
        if (status_.State() == LiveLinkRegistering) {
            status_.MoveTo(LiveLinkReady);
            Q_EMIT host.SendToRemote(RemoteLinkEnded);
            Q_EMIT host.UpdateCall(text, CallConnected);
            if (status_.Transmitting())
                PlaceCall();
        }
        break;
    case SipRegistrationFailure:
        if (IsCertificateRefusal(status)) {
            // Said at once: the registration cannot succeed, and waiting
            // out the countdown would tell nothing more.
            sipCountdownMs = 0;
            // Named by the registrar the certificate came from: a station
            // that waits for calls has a destination word, not a server.
            Q_EMIT host.UpdateCall(host.link_.RegistrarText() + QLatin1Char('\n') + CertificateRefusalText(status), CallCannotConnect);
            break;
        }
        if (status == 403 || status == 404 || status == kSipCredentialsRefused)
            Q_EMIT host.UpdateCall(text, CallWrongCredentials);
        else if (status == 500)
            Q_EMIT host.UpdateCall(text, CallServerDown);
        else if (status == kSipNoStatus)
            Q_EMIT host.UpdateCall(text, CallServerNotFound);
        if (status_.State() == LiveLinkRegistering && ++registerFailures >= 3)
            Q_EMIT host.UpdateCall(text, CallRegistrationKeepsFailing);
        break;
    case SipCallInvite:
        if (status_.State() != LiveLinkReady)
            break;
        sipRingPolls = 0;
        status_.MoveTo(LiveLinkRinging);
        Q_EMIT host.SendToRemote(RemoteCallSetUp);
        if (host.autoAnswer) {
            Q_EMIT host.UpdateCall(text, CallStreamAccepted);
        } else {
            Q_EMIT host.CallNotification(CallNoticeRing, text, ProtocolSip);
            Q_EMIT host.UpdateCall(text, CallIncoming);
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
        Q_EMIT host.UpdateCall(text, CallUp);
        ApplyNegotiatedFormat();
        break;
    case SipCallRequestFailure:
        switch (status) {
        case 400: Q_EMIT host.UpdateCall(callee, CallMalformedResponse); break;
        // A challenge the stack could not answer: no account to answer with.
        case 401: case 403: case 407: Q_EMIT host.UpdateCall(callee, CallServerRefused); break;
        case kSipCredentialsRefused: Q_EMIT host.UpdateCall(callee, CallWrongCredentials); break;
        case 404: Q_EMIT host.UpdateCall(callee, CallCalleeUnknown); break;
        case 406: case 488: case 606: Q_EMIT host.UpdateCall(callee, CallFormatRefused); break;
        case 480: Q_EMIT host.UpdateCall(callee, CallCalleeOffline); break;
        case 486: Q_EMIT host.UpdateCall(callee, CallCalleeBusy); break;
        case 603: Q_EMIT host.UpdateCall(callee, CallCalleeDeclined); break;
        default: break;
        }
        break;
    case SipCallGlobalFailure:
        if (status == 606)
            Q_EMIT host.UpdateCall(callee, CallFormatRefused);
        else
            Q_EMIT host.UpdateCall(callee, CallGlobalFailure);
        break;
    case SipCallAck:
        if (!GoLiveOrHangUp())
            break;
        Q_EMIT host.UpdateCall(text, CallTransmitting);
        break;
    case SipCallCancelled:
    case SipCallClosed:
        callHeld = false;
        status_.MoveTo(LiveLinkReady);
        Q_EMIT host.SendToRemote(RemoteLinkEnded);
        Q_EMIT host.UpdateCall(text, CallIdle);
        EndCallNotification();
        session.settings.netInputCodec.store(-1);
        host.StartEngine(EngineStartResetReceiver);
        break;
    default:
        break;
    }
}

void CallControl::RelayPoll()
{
    if (!relayPolledBefore) {
        relayPolledBefore = true;
        Q_EMIT host.UpdateCall(QString(""), CallCheckConnect);
        return;
    }
    if (!session.engine)
        return;
    const char* rawText = nullptr;
    const int32_t message = host.link_.Link().poll(&session.engine, &rawText);
    if (message == RelayText)
        relayCaller = EngineTextOf(rawText);

    const int32_t now = status_.State();
    if (now == LiveLinkReady)
        silenceMs.store(0);
    if (now == LiveLinkReady || now == LiveLinkRinging) {
        keepAliveCountdownMs -= pollIntervalMs;
        if (keepAliveCountdownMs < 0 || keepAliveCountdownMs > kRelayKeepAliveMs) {
            host.link_.Link().keepAlive(&session.engine, kKeepAliveOnly);
            keepAliveCountdownMs = kRelayKeepAliveMs;
        }
    }
    if (now == LiveLinkRinging) {
        if (message == RelayText)
            silenceMs.store(0);
        else
            silenceMs.fetch_add(pollIntervalMs);
        if (silenceMs.load() > kRelayRingGoneMs) {
            status_.MoveTo(LiveLinkReady);
            Q_EMIT host.UpdateCall(QString(""), CallIdle);
            EndCallNotification();
        } else if (++relayRingPolls % kRelayRepeatPolls == 0) {
            Q_EMIT host.UpdateCall(relayCaller, CallIncoming);
            Q_EMIT host.CallNotification(CallNoticeRepeat, relayCaller, ProtocolRelay);
        }
    } else if (now == LiveLinkCalling) {
        if (silenceMs.fetch_add(pollIntervalMs) + pollIntervalMs > kRelayUnansweredMs)
            Q_EMIT host.UpdateCall(QString(""), CallIdle);
        keepAliveCountdownMs -= pollIntervalMs;
        if (keepAliveCountdownMs < 0 || keepAliveCountdownMs > kRelayRequestMs) {
            host.link_.Link().keepAlive(&session.engine, kCallRequest);
            keepAliveCountdownMs = kRelayRequestMs;
        }
        if (++relayRingPolls % kRelayRepeatPolls == 0)
            Q_EMIT host.UpdateCall(QString(""), CallCalling);
    } else if (now == LiveLinkLive) {
        if (silenceMs.fetch_add(pollIntervalMs) + pollIntervalMs > kRelayLiveSilenceMs) {
            Q_EMIT host.UpdateCall(QString(""), CallIdle);
            EndCallNotification();
        }
    }

    if (message == lastEvent)
        return;
    lastEvent = message;
    if (message == RelayText) {
        silenceMs.store(0);
        if (status_.State() <= LiveLinkReady) {
            relayRingPolls = 0;
            status_.MoveTo(LiveLinkRinging);
            Q_EMIT host.CallNotification(CallNoticeRing, relayCaller, ProtocolRelay);
            Q_EMIT host.UpdateCall(relayCaller, CallIncoming);
        }
    } else if (message == RelayAudio && status_.State() == LiveLinkCalling) {
        Q_EMIT host.UpdateCall(EngineTextOf(rawText), CallUp);
        GoLive();
    }
}

void CallControl::StatusText(int out[2], LinkStats* stats)
{
    if (!session.engine || !host.showLinkQuality) {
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
    Q_EMIT host.UpdateStatusLabel(QString::fromLatin1(statusText, int(sizeof statusText)));
}

// The windows read the meter's indexes by the host's names for its scale.
static_assert(kLevelSilent == kMeterSilent && kLevelOverloadBit == kMeterOverloadBit,
              "the host's meter scale is the engine's");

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
    if (status_.Transmitting() || host.player_.playing.load()) {
        LiveLibGetSendLevels(&session.engine, hold, peak, 0);
        left[1] = peak[0];
        right[1] = peak[1];
        left[3] = hold[0];
        right[3] = hold[1];
    }
}
