// Call control: transmit on and off with the SIP and relay call set-up,
// placing and declining calls, and making a link live. GUI thread.
#include "host/livehost.h"

#include "engine/base/connectresult.h"
#include "engine/base/protocolcode.h"

#include <mutex>

namespace {

constexpr int32_t kCallCountdownMs = 20000;
constexpr double kMutedMicDb = -100.0;
// The compatibility mode whose link and call stay up across transmit off:
// transmit switches the microphone instead.
constexpr uint8_t kMuteOnlyMode = CompComrex;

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

void CLiveLib::EndCallNotification()
{
    Q_EMIT CallNotification(CallNoticeEnded, QString(), ProtocolSip);
}

void CLiveLib::ApplyNegotiatedFormat()
{
    // The SDP reader wrote the negotiated format into the record; the sender
    // takes it only through a rebuild, behind the closed gate.
    if (engine)
        StartEngine(EngineStartRebuildSender);
}

bool CLiveLib::HasNoDestination() const
{
    if (settings.protocol != ProtocolSip || state.load() != LiveLinkReady)
        return false;
    const QString server = QString::fromUtf8(settings.server ? settings.server : "");
    return !server.contains(QLatin1Char('@')) && !defaultSipServer.isEmpty()
        && !(settings.user && settings.user[0]);
}

int CLiveLib::PlaceCall()
{
    Q_EMIT UpdateCall(QString(""), CallPlaced);
    state.store(LiveLinkCalling);
    sipRingPolls = 0;
    Q_EMIT SendToRemote(RemoteCallSetUp);
    sipCountdownMs = kCallCountdownMs;
    const int32_t code = engine ? Link().connectOn(&engine) : kConnectSipFailed;
    if (code != kConnectOk) {
        if (engine)
            Link().connectOff(&engine);
        RemoveQosFlow();
        CloseSockets();
        state.store(LiveLinkReady);
    }
    return code;
}

void CLiveLib::GoLive()
{
    state.store(LiveLinkLive);
    silenceMs.store(0);
    if (settings.protocol != ProtocolSip || settings.remotePort.load() < 0)
        return;
    {
        std::lock_guard<LinkSetLock> changing(datagramLock);
        peerPort = settings.remotePort.load();
        peerAddress = QHostAddress(QString::fromLatin1(settings.remoteAddress));
    }
    OpenMediaSocket(true);
}

void CLiveLib::CallDismiss()
{
    if (engine)
        Link().dismissCall(&engine);
    state.store(LiveLinkReady);
    Q_EMIT UpdateCall(QString(""), CallIdle);
    EndCallNotification();
}

QString CLiveLib::SetMicOn(bool on)
{
    // Read once, at the press: making the engine below rewrites the record,
    // and every step goes by what it held before.
    const int32_t protocol = settings.protocol;
    return on ? TransmitOn(protocol) : TransmitOff(protocol);
}

bool CLiveLib::MutesInsteadOfEnding() const
{
    return settings.compMode == kMuteOnlyMode && state.load() != LiveLinkIdle;
}

void CLiveLib::MuteMic(bool muted)
{
    micMuted = muted;
    if (engine) {
        const double gainDb = muted ? kMutedMicDb : micGainDb;
        LiveLibSetMicGain(&engine, gainDb, gainDb);
    }
}

// --- Transmit off ------------------------------------------------------------

QString CLiveLib::TransmitOff(int32_t protocol)
{
    if (MutesInsteadOfEnding() && transmitting.load()) {
        MuteMic(true);
        return QString("");
    }
    if (protocol == ProtocolRelay)
        EndRelayTransmit();
    if (protocol == ProtocolSip && state.load() > LiveLinkRegistering)
        HangUpSipCall();
    StopWhatNothingElseNeeds();
    transmitting.store(false);
    MuteMic(false);
    return QString("");
}

void CLiveLib::EndRelayTransmit()
{
    Q_EMIT LiveActive(false);
    if (state.load() <= LiveLinkReady)
        return;
    state.store(LiveLinkReady);
    EndCallNotification();
    if (engine)
        Link().hangUp(&engine);
}

void CLiveLib::HangUpSipCall()
{
    state.store(LiveLinkRegistering);
    if (engine)
        Link().hangUp(&engine);
    RemoveQosFlow();
    CloseSockets();
    // The registration stays: the link is ready for the next call.
    state.store(LiveLinkReady);
    Q_EMIT UpdateCall(tr("Mic off"), CallIdle);
    EndCallNotification();
    if (!autoAnswer)
        StopAudio();
}

void CLiveLib::StopWhatNothingElseNeeds()
{
    // A playing file keeps the audio, the engine and the camera; a link
    // keeps the audio while it receives, listens or answers by itself.
    const bool idle = state.load() == LiveLinkIdle;
    if (playing.load())
        return;
    StopVideo();
    if (idle || !(receiving.load() || listening.load() || autoAnswer))
        StopAudio();
    if (idle)
        StopEngine();
}

// --- Transmit on -------------------------------------------------------------

QString CLiveLib::TransmitOn(int32_t protocol)
{
    if (transmitting.load()) {
        if (MutesInsteadOfEnding()) {
            MuteMic(false);
            Q_EMIT UpdateCall(QString(""), CallTransmitting);
        }
        return QString("");
    }
    if (linkBusy)
        return tr("A connect is still under way.");
    // The relay station's automatic connect failed without a word; the
    // missing account is said here, before any device starts.
    if (RelayAccountMissing())
        return RelayAccountText();

    // A station that only waits for calls never places one, on the first
    // press either: before the engine's first apply the record does not yet
    // carry the station's protocol and destination, and the registration
    // would place a call to the word "waitforcall".
    if (!engine && stationProfile.protocol == ProtocolSip && state.load() < LiveLinkRinging &&
        WaitsForCalls(stationProfile.server))
        return QString(kSilentOff);
    if (protocol == ProtocolSip) {
        EndCallNotification();
        if (engine && state.load() < LiveLinkRinging && WaitsForCalls(settings.server))
            return QString(kSilentOff);
        RebuildSipSender();
    }
    const bool engineMade = !engine;
    if (engineMade)
        StartEngine(EngineStartMake);

    // The audio first: a camera takes seconds to load and start, and the
    // link's audio does not wait for it. Then the camera of a station with
    // video; one that does not start leaves the audio going, and the user
    // is told once.
    const QString audioProblem = StartLinkAudio(engineMade);
    if (!audioProblem.isEmpty())
        return audioProblem;
    if (StartVideo() != 0)
        Q_EMIT VideoInputFailed(VideoInputFailedText());
    ResetAvTimes();
    transmitting.store(true);
    if (HasNoDestination())
        return QString(kMicOff);

    const int32_t now = state.load();
    if (protocol == ProtocolRelay)
        return RelayTransmitOn(now);
    if (protocol == ProtocolSip && now > LiveLinkRegistering)
        return SipTransmitOn(now);
    Q_EMIT UpdateCall(QString(""), CallTransmitting);
    return QString("");
}

void CLiveLib::RebuildSipSender()
{
    if (!engine)
        return;
    // Between calls the record may still hold the format a received call
    // negotiated: a call of our own goes out in the station's.
    if (state.load() == LiveLinkReady) {
        EngineGateClosed<LiveLib> closed(engineGate, engine);
        settings.codec = int8_t(stationProfile.codec);
        settings.channels = int8_t(stationProfile.channels);
        settings.sampleRate.store(stationProfile.sampleRate);
        settings.bitrate = stationProfile.bitrate;
    }
    StartEngine(EngineStartRebuildSender);
}

QString CLiveLib::RelayTransmitOn(int32_t now)
{
    Q_EMIT LiveActive(true);
    if (now < LiveLinkReady || cueMode) {
        Q_EMIT UpdateCall(QString(""), CallTransmitting);
    } else if (now == LiveLinkRinging) {
        GoLive();
        EndCallNotification();
        Q_EMIT UpdateCall(QString(""), CallTransmitting);
    } else {
        // The relay's poll sends the call request from here on.
        settings.remoteAddress[0] = '\0';
        state.store(LiveLinkCalling);
        relayRingPolls = 0;
    }
    if (engine)
        StartEngine(EngineStartMake);
    return QString("");
}

QString CLiveLib::SipTransmitOn(int32_t now)
{
    int32_t code = kConnectSipFailed;
    if (now == LiveLinkRinging) {
        code = Link().takeCall(&engine);
        if (code == kConnectOk)
            ApplyNegotiatedFormat();
    } else if (now == LiveLinkReady) {
        const QString callee = QString::fromUtf8(settings.server ? settings.server : "").section('@', 0, 0);
        if (callee == QString::fromUtf8(settings.user ? settings.user : ""))
            return tr("You can not call yourself");
        code = PlaceCall();
    }
    if (code != kConnectOk)
        return ErrorText(code, serverText);
    return QString("");
}
