// The call control's own life and the call steps between transmit and the
// poll: placing and declining calls, making a link live, the poll's timer,
// and what the call notifier hears. GUI thread.
#include "host/call/callcontrol.h"

#include "engine/base/codectable.h"
#include "engine/base/connectresult.h"
#include "engine/base/protocolcode.h"
#include "host/call/transmitwindow.h"
#include "host/livehost.h"

#include <QTimer>

#include <cstring>

namespace {

constexpr int32_t kCallCountdownMs = 20000;
// lastEvent before the first poll of a new poll timer.
constexpr int32_t kNoPollYet = -2;

// A codec as its menu names it.
QString CodecDisplayName(int32_t codec)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    if (!row)
        return QString();
    return QString::fromLatin1(std::strcmp(row->menuName, "NI") != 0 ? row->menuName : row->shortName);
}

} // namespace

CallControl::CallControl(CLiveLib& liveHost, EngineSession& engineSession)
    : host(liveHost), session(engineSession), pollTimer(new QTimer)
{
    pollTimer->setObjectName(QStringLiteral("pollTimer"));
    QObject::connect(pollTimer, &QTimer::timeout, pollTimer, [this] { Poll(); });
}

CallControl::~CallControl()
{
    delete pollTimer;
}

void CallControl::RegistrationHandedOver(bool sent)
{
    registerFailures = 0;
    if (sent)
        sipCountdownMs = kRegisterCountdownMs;
}

void CallControl::SetWindow(TransmitWindow* shown)
{
    window = shown;
}

void CallControl::StartPoll(int ms)
{
    SetPollInterval(ms);
    pollTimer->start(ms);
}

void CallControl::StopPoll()
{
    pollTimer->stop();
}

bool CallControl::PollRunning() const
{
    return pollTimer->isActive();
}

int CallControl::PollPeriodMs() const
{
    return pollTimer->interval();
}

void CallControl::SetPollInterval(int ms)
{
    pollIntervalMs = ms;
    keepAliveCountdownMs = 0;
    sipCountdownMs = 0;
    lastEvent = kNoPollYet;
}

void CallControl::ClearStatusText()
{
    std::memset(statusText, 0, sizeof statusText);
}

void CallControl::EndCallNotification()
{
    Q_EMIT host.CallNotification(CallNoticeEnded, QString(), ProtocolSip);
}

void CallControl::ApplyNegotiatedFormat()
{
    // The SDP reader wrote the negotiated format into the record; the sender
    // takes it only through a rebuild, behind the closed gate.
    if (session.engine)
        host.StartEngine(EngineStartRebuildSender);
    negotiatedCodec = session.settings.codec;
    negotiatedChannels = session.settings.channels;
}

void CallControl::FollowReoffer()
{
    const int32_t port = session.settings.remotePort.load();
    const QHostAddress address(QString::fromLatin1(session.settings.remoteAddress));
    const bool moved = host.link_.SetPeer(address, port);
    // The sender holds back a format the answer changed until it is rebuilt.
    if (session.settings.codec != negotiatedCodec || session.settings.channels != negotiatedChannels) {
        const bool known = negotiatedCodec >= 0;
        ApplyNegotiatedFormat();
        if (known)
            Q_EMIT host.UpdateCall(CodecDisplayName(session.settings.codec), CallFormatChanged);
    }
    // The media now goes to the new address: the socket is opened
    // towards it as a call going live does.
    if (moved && status_.State() == LiveLinkLive && port >= 0)
        host.link_.OpenMediaSocket(true);
    const bool held = session.settings.sendHeld.load() != 0;
    if (held != callHeld) {
        callHeld = held;
        Q_EMIT host.UpdateCall(QString(), held ? CallHeld : CallResumed);
    }
}

bool CallControl::HasNoDestination() const
{
    if (session.settings.protocol != ProtocolSip || status_.State() != LiveLinkReady)
        return false;
    const QString server = QString::fromUtf8(session.settings.server ? session.settings.server : "");
    return !server.contains(QLatin1Char('@')) && !host.defaultSipServer.isEmpty()
        && !(session.settings.user && session.settings.user[0]);
}

int CallControl::PlaceCall()
{
    Q_EMIT host.UpdateCall(QString(""), CallPlaced);
    status_.MoveTo(LiveLinkCalling);
    sipRingPolls = 0;
    Q_EMIT host.SendToRemote(RemoteCallSetUp);
    sipCountdownMs = kCallCountdownMs;
    const int32_t code = session.engine ? host.link_.Link().connectOn(&session.engine) : kConnectSipFailed;
    if (code != kConnectOk) {
        if (session.engine)
            host.link_.Link().connectOff(&session.engine);
        host.link_.RemoveQosFlow();
        host.link_.CloseSockets();
        status_.MoveTo(LiveLinkReady);
    }
    return code;
}

QString CallControl::GoLive()
{
    status_.MoveTo(LiveLinkLive);
    silenceMs.store(0);
    if (session.settings.protocol != ProtocolSip || session.settings.remotePort.load() < 0)
        return QString();
    host.link_.SetPeer(QHostAddress(QString::fromLatin1(session.settings.remoteAddress)), session.settings.remotePort.load());
    return host.link_.OpenMediaSocket(true);
}

void CallControl::CallDismiss()
{
    if (session.engine)
        host.link_.Link().dismissCall(&session.engine);
    status_.MoveTo(LiveLinkReady);
    Q_EMIT host.UpdateCall(QString(""), CallIdle);
    EndCallNotification();
}
