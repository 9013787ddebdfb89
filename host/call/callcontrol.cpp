// The call control's own life and the call steps between transmit and the
// poll: placing and declining calls, making a link live, the poll's timer,
// and what the call notifier hears. GUI thread.
#include "host/call/callcontrol.h"

#include "engine/base/codectable.h"
#include "engine/base/connectresult.h"
#include "engine/base/protocolcode.h"
#include "engine/base/sipevent.h"
#include "host/call/linkmoves.h"
#include "host/call/transmitwindow.h"
#include "host/links/hostlink.h"
#include "host/session/enginesession.h"

#include <QTimer>

#include <cstring>

namespace {

constexpr int32_t kCallCountdownMs = 20000;
// A studio may send its first packet a few milliseconds after its answer.
constexpr int kAnswerWatchMs = 2;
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

CallControl::CallControl(HostServices& hostServices, CallHost& callHost, EngineSession& engineSession,
                         HostLink& hostLink, AudioSide& audioSide)
    : services(hostServices), host(callHost), session(engineSession), link(hostLink), audio(audioSide),
      pollTimer(new QTimer)
{
    pollTimer->setObjectName(QStringLiteral("pollTimer"));
    QObject::connect(pollTimer, &QTimer::timeout, pollTimer, [this] { Poll(); });
    answerTimer = new QTimer;
    answerTimer->setObjectName(QStringLiteral("answerTimer"));
    answerTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(answerTimer, &QTimer::timeout, answerTimer, [this] { WatchForAnswer(); });
}

CallControl::~CallControl()
{
    delete answerTimer;
    delete pollTimer;
}

void CallControl::WatchForAnswer()
{
    if (!session.engine || status_.State() != LiveLinkCalling || session.settings.protocol != ProtocolSip) {
        answerTimer->stop();
        return;
    }
    const char* text = nullptr;
    for (int32_t taken = 0; taken < kSipEventQueueCapacity && session.engine; ++taken) {
        const int32_t event = link.Link().poll(&session.engine, &text);
        if (event == kSipNoEvent)
            break;
        ActOnSipEvent(event, QString::fromUtf8(text ? text : ""));
    }
}

void CallControl::RegistrationHandedOver(bool sent)
{
    registerFailures = 0;
    registrationHeld = false;
    registrationLost = false;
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
    host.CallNotified(CallNoticeEnded, QString(), ProtocolSip);
}

void CallControl::ApplyNegotiatedFormat()
{
    // The SDP reader wrote the negotiated format into the record; the sender
    // takes it only through a rebuild, behind the closed gate.
    if (session.engine)
        services.StartsEngine(EngineStartRebuildSender);
    negotiatedCodec = session.settings.codec;
    negotiatedChannels = session.settings.channels;
}

void CallControl::FollowReoffer()
{
    const int32_t port = session.settings.remotePort.load();
    const QHostAddress address(QString::fromLatin1(session.settings.remoteAddress));
    const bool moved = link.SetPeer(address, port);
    // The sender holds back a format the answer changed until it is rebuilt.
    if (session.settings.codec != negotiatedCodec || session.settings.channels != negotiatedChannels) {
        const bool known = negotiatedCodec >= 0;
        ApplyNegotiatedFormat();
        if (known)
            services.CallStateSaid(CodecDisplayName(session.settings.codec), CallFormatChanged);
    }
    // The media now goes to the new address: the socket is opened
    // towards it as a call going live does, the studio's stream kept held
    // while its host stays.
    if (moved && status_.State() == LiveLinkLive && port >= 0 && link.OpenMediaSocket(true, true).isEmpty())
        SendMediaKeepAlive();
    const bool held = session.settings.sendHeld.load() != 0;
    if (held != callHeld) {
        callHeld = held;
        services.CallStateSaid(QString(), held ? CallHeld : CallResumed);
    }
}

bool CallControl::CallBeingTried() const
{
    if (!status_.Transmitting())
        return false;
    if (linkConnecting)
        return true;
    if (!linkOn)
        return false;
    const int32_t state = status_.State();
    // Connecting: the link's sockets are still being opened (a question of
    // the port may hold it there); calling: the call waits for its answer.
    if (state == LiveLinkConnecting || state == LiveLinkCalling)
        return true;
    // A SIP link sends only once its call is up: registering, ready between
    // the registration and the call, and answering are all still trying.
    return session.settings.protocol == ProtocolSip && state >= LiveLinkConnecting && state < LiveLinkLive;
}

bool CallControl::HasNoDestination() const
{
    if (session.settings.protocol != ProtocolSip || status_.State() != LiveLinkReady)
        return false;
    const QString server = QString::fromUtf8(session.settings.server ? session.settings.server : "");
    return !server.contains(QLatin1Char('@')) && !services.DefaultSipServer().isEmpty()
        && !(session.settings.user && session.settings.user[0]);
}

void CallControl::LinkReported(LinkEvent event)
{
    Move(event);
    if (event == LinkEvent::RelayLinked)
        keepAliveCountdownMs = 0;
    else if (event == LinkEvent::SipUsable)
        sipCountdownMs = kRegisterCountdownMs;
}

bool CallControl::Move(LinkEvent event)
{
    // The datagram loop's thread may move the state (a listening link's
    // peer learned) between the read and the write: the move is decided
    // again from the state it found.
    int32_t now = status_.State();
    for (;;) {
        const std::optional<LiveLinkState> next = NextLinkState(now, event);
        if (!next)
            return false;
        if (status_.MoveFrom(now, *next))
            return true;
    }
}

int CallControl::PlaceCall()
{
    services.CallStateSaid(QString(""), CallPlaced);
    Move(LinkEvent::CallPlaced);
    callPlaced = true;
    mediaMoved = false;
    sipRingPolls = 0;
    services.RemoteNoticeSaid(RemoteCallSetUp);
    sipCountdownMs = kCallCountdownMs;
    // Whoever sends to the media port before the offer goes out sends no
    // studio's stream.
    link.MarkMediaOffer();
    const int32_t code = session.engine ? link.Link().connectOn(&session.engine) : kConnectSipFailed;
    if (code == kConnectOk && session.settings.protocol == ProtocolSip)
        answerTimer->start(kAnswerWatchMs);
    if (code != kConnectOk) {
        if (session.engine)
            link.Link().connectOff(&session.engine);
        link.RemoveQosFlow();
        link.CloseSockets();
        Move(LinkEvent::CallNotPlaced);
    }
    return code;
}

QString CallControl::GoLive()
{
    const bool wasLive = status_.State() == LiveLinkLive;
    Move(LinkEvent::WentLive);
    silenceMs.store(0);
    if (session.settings.protocol != ProtocolSip || session.settings.remotePort.load() < 0)
        return QString();
    const bool moved = link.SetPeer(QHostAddress(QString::fromLatin1(session.settings.remoteAddress)),
                                    session.settings.remotePort.load());
    // A call taken went live with its answer: the ACK finds its media
    // socket open towards the same peer, and the NAT's mapping made.
    if (wasLive && !moved)
        return QString();
    const QString problem = link.OpenMediaSocket(true);
    if (problem.isEmpty())
        SendMediaKeepAlive();
    return problem;
}

void CallControl::SendMediaKeepAlive()
{
    // Before the studio's first packet reaches a NAT in front of the
    // program, a packet of ours must have gone out from the media port:
    // otherwise the NAT takes the studio's stream for a stranger's, and
    // maps the program's own stream to another port, which the studio's
    // never reaches.
    mediaKeepAliveMs = kMediaKeepAliveMs;
    if (session.engine)
        link.Link().keepAlive(&session.engine, 0);
}

void CallControl::CallDismiss()
{
    if (session.engine)
        link.Link().dismissCall(&session.engine);
    Move(LinkEvent::CallDismissed);
    services.CallStateSaid(QString(""), CallIdle);
    EndCallNotification();
}
