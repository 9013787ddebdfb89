// Connect: the one operation that starts or ends a link of any kind, chosen
// by the station's protocol code. On: opens the link's sockets (listening,
// multicast, fixed address, a socket set, the relay, or none for streams),
// registers a SIP account, and starts what the kind needs at once. Off: ends
// the engine's link, closes the sockets and stops what nothing else needs.
// GUI thread. Names are looked up before the datagram lock is taken, so a
// sending thread is never kept out by a slow resolver.
#include "host/links/hostlink.h"


#include "engine/base/connectresult.h"
#include "engine/base/enginesettings.h"
#include "engine/base/engineparam.h"
#include "engine/base/protocolcode.h"
#include "host/links/addressresolve.h"
#include "host/links/portsearch.h"
#include "host/links/sipserverresolve.h"
#include "host/services/serviceendpoints.h"
#include "host/session/enginesession.h"

#include <QCoreApplication>

#include <mutex>

namespace {

// A link's media port when the destination names none, and the first port
// of the SIP media port probe's step.
constexpr int kDefaultMediaPort = 5004;
constexpr int kSipPortStep = 2;
// The fixed-address RTP kinds step by four: each port keeps the RTCP port
// above it and one pair of room for a companion stream.
constexpr int kFixedPortStep = 4;
// The video companion stream: the peer's media port plus 2, sent from a
// socket with a send buffer large enough for a whole key frame's burst.
constexpr int kVideoPortOffset = 2;
constexpr int kVideoSendBufferBytes = 131072;
// The compatibility mode whose peer expects audio as soon as the link is
// up: the live panel is told to switch transmit on.
constexpr uint8_t kTransmitsOnConnectMode = CompComrex;

// A destination whose port is no port: said, rather than sent to the
// default port or to nowhere.
QString UnusablePortMessage(const QString& port, const QString& destination)
{
    return QCoreApplication::translate("CLiveLib", "The port %1 of %2 cannot be used: a port is a number from 1 to "
                                                   "65535.")
        .arg(port, destination);
}

// Destinations that make a link listen for its peer: ":port".
bool IsListeningDestination(const QString& server)
{
    return server.startsWith(QLatin1Char(':'));
}

bool IsIpAddress(const QHostAddress& address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol
        || address.protocol() == QAbstractSocket::IPv6Protocol;
}

// The first IPv6 address of the list, else the first IPv4 one, else null.
QHostAddress PreferIpv6(const QList<QHostAddress>& addresses)
{
    for (const QHostAddress& address : addresses)
        if (address.protocol() == QAbstractSocket::IPv6Protocol)
            return address;
    for (const QHostAddress& address : addresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    return QHostAddress();
}

SipServerTransport SipServerTransportOf(int32_t option)
{
    switch (option) {
    case SipTransportTcp: return SipServerTransport::Tcp;
    case SipTransportTls:
    case SipTransportSecureUdp: return SipServerTransport::Tls;
    default: return SipServerTransport::Udp;
    }
}

int32_t EngineConnectOn(LiveLib** cell) { return LiveLibConnectOn(cell); }
void EngineConnectOff(LiveLib** cell) { LiveLibConnectOff(cell); }
int32_t EnginePoll(LiveLib** cell, const char** text) { return LiveLibPoll(cell, text); }
int32_t EngineTakeCall(LiveLib** cell) { return LiveLibTakeCall(cell); }
void EngineDismissCall(LiveLib** cell) { LiveLibDismissCall(cell); }
void EngineHangUp(LiveLib** cell) { LiveLibHangUp(cell); }
int32_t EngineRegister(LiveLib** cell) { return LiveLibRegister(cell); }
void EngineKeepAlive(LiveLib** cell, int32_t callFlag) { LiveLibKeepAlive(cell, callFlag); }
int32_t EngineReofferMedia(LiveLib** cell, int32_t port) { return LiveLibReofferMedia(cell, port); }

const EngineLinkCalls kEngineLinkCalls = {EngineConnectOn,   EngineConnectOff, EnginePoll,      EngineTakeCall,
                                          EngineDismissCall, EngineHangUp,     EngineRegister,  EngineKeepAlive,
                                          EngineReofferMedia};

// Sets a flag for a scope, so a second operation started from inside this
// one (an event run during a look-up) can see it and refuse.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
};

} // namespace

const EngineLinkCalls& HostLink::Link() const
{
    return engineLink ? *engineLink : kEngineLinkCalls;
}

QString HostLink::Connect(bool on)
{
    if (linkBusy)
        return tr("A connect is still under way.");
    QString result;
    {
        BusyScope busy(linkBusy);
        result = on ? ConnectOn() : ConnectOff();
    }
    // A station chosen while the connect ran is the host's from now on.
    host.LinkTakesHeldStation();
    return result;
}

QString HostLink::ConnectOn()
{
    listening.store(false);
    receiving.store(false);
    CloseSockets();
    if (!session.settings.profile) {
        officeCodecServer.Set(ReadServiceEndpoints(services.SettingsStore()).officeCodecServer);
        session.settings.server = officeCodecServer.c_str();
        session.TakeSendFormat(SendFormatMoment::NoStation);
        if (officeCodecServer.IsEmpty())
            return tr("Can not find server: ") + tr("\nTyping error maybe ?");
    }
    const bool engineMade = !session.engine;
    if (!session.engine)
        services.StartsEngine(EngineStartMake);
    if (!session.engine)
        return ErrorText(kConnectSipFailed, QString());
    if (!session.settings.server || !session.settings.server[0])
        return tr("No server address filled in.\nPlease fill in the URL or ip-address in the station's destination field.");

    const int32_t protocol = session.settings.protocol;
    // A link to the studio's address plays the first stream that comes and
    // holds to it: a second sender on that address is never mixed in. The
    // cloning kinds take the studio's copies from each of its addresses. A
    // listening link learns its peer instead (and the SSRC filter then
    // holds it); the other kinds have a peer that chooses (SIP, the relay)
    // or a group (multicast).
    int32_t hold = StreamHoldOff;
    if (IsFixedAddressRtpProtocol(protocol) && !IsListeningDestination(QString::fromUtf8(session.settings.server)))
        hold = protocol == ProtocolScRtp || protocol == ProtocolScAvRtp ? StreamHoldSsrc : StreamHoldSender;
    LiveLibSetParam(&session.engine, ParamStreamLock, hold);
    QString problem;
    switch (protocol) {
    case ProtocolSrtRx: {
        const int32_t code = Link().connectOn(&session.engine);
        if (code != kConnectOk)
            return ErrorText(code, QString::fromUtf8(session.settings.server));
        services.CallStateSaid(QString(""), CallConnected);
        receiving.store(true);
        course.LinkReported(LinkEvent::EngineLinkReceives);
        problem = services.StartsAudio(engineMade);
        break;
    }
    case ProtocolSrtTx: {
        const int32_t code = Link().connectOn(&session.engine);
        if (code != kConnectOk)
            return ErrorText(code, QString::fromUtf8(session.settings.server));
        services.CallStateSaid(QString(""), CallConnected);
        course.LinkReported(LinkEvent::EngineLinkSends);
        break;
    }
    case ProtocolRelay:
        problem = ConnectRelay();
        break;
    case ProtocolRtp: case ProtocolSip: case ProtocolMcReceive: case ProtocolMcSend: case ProtocolScRtp:
    case ProtocolAvSip: case ProtocolAvRtp: case ProtocolScAvRtp:
        problem = ConnectRtpKind(protocol);
        break;
    default: {
        // Raw UDP and the stream kinds: the engine's link opens its own connection.
        const int32_t code = Link().connectOn(&session.engine);
        if (code != kConnectOk)
            return ErrorText(code, QString::fromUtf8(session.settings.server));
        services.CallStateSaid(QString(""), CallConnected);
        course.LinkReported(LinkEvent::EngineLinkSends);
        break;
    }
    }
    if (!problem.isNull())
        return problem;
    services.RemoteNoticeSaid(RemoteConnectDone);
    return QString("");
}

bool HostLink::RelayAccountMissing() const
{
    return session.stationProfile.protocol == ProtocolRelay && host.LinkRelayUser().IsEmpty();
}

QString HostLink::RelayAccountText()
{
    return tr("No relay account.\nPlease fill in the relay user in the settings.");
}

QString HostLink::ConnectRelay()
{
    course.RelayConnectBegins();
    session.settings.user = host.LinkRelayUser().c_str();
    if (host.LinkRelayUser().IsEmpty())
        return RelayAccountText();
    const QString relayHost = ReadServiceEndpoints(services.SettingsStore()).relayHost;
    const QList<QHostAddress> addresses = relayHost.isEmpty() ? QList<QHostAddress>() : ResolveAddress(relayHost);
    localPort = kRelayPort;
    const QHostAddress first = addresses.isEmpty() ? QHostAddress() : addresses.first();
    if (first.isNull())
        return tr("Can not find server: ") + relayHost + tr("\nTyping error maybe ?");
    {
        std::lock_guard<LinkSetLock> changing(datagramLock);
        peerAddress = first;
        peerPort = kRelayPort;
    }
    const QString problem = OpenSocketSet(addresses, 0);
    if (!problem.isEmpty())
        return problem;
    course.LinkReported(LinkEvent::RelayLinked);
    services.CallStateSaid(QString(""), CallConnected);
    return QString();
}

QString HostLink::ConnectRtpKind(int32_t protocol)
{
    course.LinkReported(LinkEvent::RtpConnectBegins);
    serverText = QString::fromUtf8(session.settings.server);
    serverParts = serverText.split(QLatin1Char('@'));
    localPort = kDefaultMediaPort;
    if (IsListeningDestination(serverText))
        return ListenForPeer(protocol);
    if (protocol == ProtocolSip)
        return ConnectSip();

    const QString badPort = UnusablePortText(serverText);
    if (!badPort.isEmpty())
        return UnusablePortMessage(badPort, serverText);
    int port = kDefaultMediaPort;
    const QList<QHostAddress> addresses = ResolveAddress(serverText, &port);
    localPort = port;
    if (addresses.isEmpty())
        return tr("Can not find server: ") + serverText + tr("\nTyping error maybe ?");

    QString problem;
    switch (protocol) {
    case ProtocolMcReceive:
        problem = JoinMulticastGroup(addresses);
        break;
    case ProtocolRtp:
    case ProtocolAvRtp:
        problem = OpenFixedPeer(protocol, addresses);
        break;
    default: {
        {
            // Every socket of the set sends to the station's port.
            std::lock_guard<LinkSetLock> changing(datagramLock);
            peerPort = localPort;
        }
        problem = OpenSocketSet(addresses, localPort);
        break;
    }
    }
    if (!problem.isEmpty())
        return problem;
    course.GoLive();
    services.CallStateSaid(QString(""), CallConnected);
    if (session.settings.compMode == kTransmitsOnConnectMode && !linkStatus.Transmitting())
        services.CallStateSaid(QString(""), CallTransmitOn);
    return QString();
}

QString HostLink::StartAudioThenLink()
{
    const QString problem = services.StartsAudio(false);
    if (!problem.isEmpty())
        return problem;
    const int32_t code = Link().connectOn(&session.engine);
    return code == kConnectOk ? QString() : ErrorText(code, serverText);
}

QString HostLink::ListenForPeer(int32_t protocol)
{
    if (IsDirectRtpProtocol(protocol))
        LiveLibSetParam(&session.engine, ParamNoReturnSeconds, 1);
    localPort = serverText.mid(1).toInt();
    auto socket = std::make_unique<LinkSocket>();
    if (localPort <= 0 || localPort > 65535 ||
        !socket->Bind(BindAddressFor(QAbstractSocket::IPv4Protocol), uint16_t(localPort), false))
        return tr("Can not open port ") + QString::number(localPort) + tr(" for listening");
    {
        std::lock_guard<LinkSetLock> changing(datagramLock);
        socketSet.push_back(std::move(socket));
    }
    const QString problem = StartAudioThenLink();
    if (!problem.isEmpty())
        return problem;
    services.CallStateSaid(QString(""), CallConnected);
    listening.store(true);
    course.LinkReported(LinkEvent::ListeningOpened);
    return QString();
}

QString HostLink::JoinMulticastGroup(const QList<QHostAddress>& addresses)
{
    const QHostAddress group = PreferIpv6(addresses);
    if (group.isNull())
        return NoFreeServerText();
    auto socket = std::make_unique<LinkSocket>();
    // A bind that fails still leaves a socket that can join: the group's
    // datagrams then come through the any-port socket.
    if (!socket->Bind(BindAddressFor(group.protocol()), uint16_t(localPort), true))
        socket->Bind(BindAddressFor(group.protocol()), 0, true);
    if (!socket->JoinGroup(group, networkInterface))
        return tr("Can not join multicast group ");
    {
        std::lock_guard<LinkSetLock> changing(datagramLock);
        peerAddress = group;
        peerPort = localPort;
        socket->AddDestination(group, uint16_t(peerPort));
        socketSet.push_back(std::move(socket));
    }
    const QString problem = StartAudioThenLink();
    if (!problem.isEmpty())
        return problem;
    receiving.store(true);
    return QString();
}

QString HostLink::OpenFixedPeer(int32_t protocol, const QList<QHostAddress>& addresses)
{
    const QHostAddress peer = PreferIpv6(addresses);
    if (peer.isNull())
        return NoFreeServerText();
    const QHostAddress bindAddress = BindAddressFor(peer.protocol());
    const int wished = localPort;
    auto socket = std::make_unique<LinkSocket>();
    // The studio sends to the station's port: a link on another port hears
    // nothing of it. Another port is taken only when the reporter chooses
    // it, asked before the datagram lock is taken.
    if (!socket->Bind(bindAddress, uint16_t(wished), false)) {
        const uint16_t other = BindFromPort(*socket, bindAddress, wished + kFixedPortStep, kFixedPortStep);
        if (other == 0)
            return tr("Can not open port %1").arg(wished);
        if (!host.LinkTakesOtherPort(wished, other))
            return tr("Port %1 is in use by another program.").arg(wished);
    }
    std::lock_guard<LinkSetLock> changing(datagramLock);
    peerAddress = peer;
    peerPort = wished;
    localPort = socket->LocalPort();
    AddQosFlow(socket.get(), peer);
    socket->AddDestination(peer, uint16_t(peerPort));
    socketSet.push_back(std::move(socket));
    if (protocol == ProtocolAvRtp) {
        auto video = std::make_unique<LinkSocket>();
        if (!video->Bind(BindAddressFor(peer.protocol()), 0, false))
            return tr("Can not open port %1").arg(0);
        AddQosFlow(video.get(), peer);
        video->SetSendBufferSize(kVideoSendBufferBytes);
        video->AddDestination(peer, uint16_t(peerPort + kVideoPortOffset));
        std::lock_guard<std::recursive_mutex> videoSending(linkMutex);
        videoSocketSet.push_back(std::move(video));
    }
    return QString();
}

QString HostLink::NoFreeServerText()
{
    return tr("Can not find any free server\nPlease try again later?");
}

QString HostLink::RegistrarText() const
{
    if (serverParts.size() == 2)
        return serverParts.at(1);
    if (!services.DefaultSipServer().isEmpty())
        return QString::fromLatin1(services.DefaultSipServer());
    return serverText;
}

QString HostLink::ConnectSip()
{
    // The media port search starts at the option: one outside the port range
    // would bind nothing and no call could start.
    if (!IsPortNumber(host.LinkRtpPortOption()))
        return tr("The RTP port %1 of the settings cannot be used: a port is a number from 1 to 65535.")
            .arg(host.LinkRtpPortOption());
    if (services.AutoAnswer()) {
        const QString problem = services.StartsAudio(false);
        if (!problem.isEmpty())
            return problem;
    }
    const QString registrar = RegistrarText();
    const QString badPort = UnusablePortText(registrar);
    if (!badPort.isEmpty())
        return UnusablePortMessage(badPort, registrar);
    const SipServerLookup server = LookUpSipServer(registrar, SipServerTransportOf(host.LinkSipTransport()));
    // The stack finds the server as this look-up did: through the service
    // records when they named it, else by the name's own addresses.
    LiveLibSetParam(&session.engine, ParamSipDnsSrv, server.byServiceRecords ? 1 : 0);
    QHostAddress found;
    for (const QHostAddress& address : server.addresses)
        if (IsIpAddress(address)) {
            found = address;
            break;
        }
    if (found.isNull())
        return tr("Can not find server: ") + registrar + tr("\nTyping error maybe ?");
    {
        std::lock_guard<LinkSetLock> changing(datagramLock);
        peerAddress = found;
    }
    if (found.protocol() == QAbstractSocket::IPv4Protocol)
        LiveLibSetParam(&session.engine, ParamSipIpv6, 0);

    // The media port: the first free one from the option, in RTP steps.
    int mediaPort;
    {
        LinkSocket probe;
        mediaPort = BindFromPort(probe, BindAddressFor(QAbstractSocket::IPv4Protocol), host.LinkRtpPortOption(), kSipPortStep);
    }
    if (mediaPort == 0)
        return tr("Can not open port %1").arg(host.LinkRtpPortOption());
    localPort = mediaPort;
    movedFromPort = 0;
    {
        std::lock_guard<LinkSetLock> changing(datagramLock);
        peerPort = mediaPort;
    }
    session.settings.remotePort.store(mediaPort);
    session.settings.secondMediaPort = 0;
    session.settings.sdpMediaPort.store(0);
    WatchMediaPort(0);
    course.LinkReported(LinkEvent::RegistrationStarts);
    const bool hasAccount = session.settings.user && session.settings.user[0] && session.settings.password && session.settings.password[0];
    if (hasAccount) {
        services.CallStateSaid(QString(), CallRegistering);
        const int32_t code = Link().registerAccount(&session.engine);
        course.RegistrationHandedOver(code == kConnectOk);
        if (code != kConnectOk)
            return ErrorText(code, registrar);
        return QString();
    }
    course.LinkReported(LinkEvent::SipUsable);
    if (linkStatus.Transmitting()) {
        const int32_t code = course.PlaceCall();
        if (code != kConnectOk)
            return ErrorText(code, serverText);
    } else {
        services.CallStateSaid(QString(), CallConnected);
    }
    return QString();
}

QString HostLink::ConnectOff()
{
    const bool keepsAudio = linkStatus.Transmitting() || services.PlayerPlays();
    {
        // The sets are taken out under the locks; the devices and the engine
        // stop after they are released, so a sender never resumes into a
        // freed set and the GUI thread never holds the lock while it joins.
        std::lock_guard<LinkSetLock> changing(datagramLock);
        std::lock_guard<std::recursive_mutex> videoSending(linkMutex);
        const int32_t protocol = session.settings.protocol;
        const int32_t before = linkStatus.State();
        switch (protocol) {
        case ProtocolRelay:
            if (before >= LiveLinkReady) {
                course.LinkReported(LinkEvent::RelayEnds);
                course.EndCallNotification();
                if (session.engine)
                    Link().connectOff(&session.engine);
            }
            break;
        case ProtocolSip:
            if (before >= LiveLinkReady) {
                course.LinkReported(LinkEvent::SipEnds);
                if (session.engine)
                    Link().connectOff(&session.engine);
            }
            course.EndCallNotification();
            break;
        case ProtocolSrtTx:
        case ProtocolSrtRx:
            if (session.engine)
                Link().connectOff(&session.engine);
            break;
        case ProtocolRtp: case ProtocolMcReceive: case ProtocolMcSend: case ProtocolScRtp: case ProtocolAvRtp:
        case ProtocolScAvRtp:
            if (before >= LiveLinkReady && session.engine)
                Link().connectOff(&session.engine);
            break;
        default:
            // Raw UDP, SIP with video and the streams.
            if (session.engine)
                Link().connectOff(&session.engine);
            break;
        }
        // Every kind returns to idle: a stale state would keep the engine
        // alive after a player stops.
        course.LinkReported(LinkEvent::LinkEnded);
        listening.store(false);
        receiving.store(false);
        OpenMediaSocket(false);
    }
    if (!keepsAudio)
        services.FreesMedia();
    host.LinkEndsMutedMic();
    services.RemoteNoticeSaid(RemoteLinkEnded);
    return QString("");
}
