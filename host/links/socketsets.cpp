// The socket sets of a link: which local addresses are usable, opening the
// sockets towards the destinations, the SIP media socket, closing, and the
// traffic-class marks. All on the GUI thread, under the datagram lock.
#include "host/links/hostlink.h"


#include "engine/base/clock.h"
#include "engine/base/engineparam.h"
#include "engine/base/protocolcode.h"
#include "host/links/addressresolve.h"
#include "host/links/portsearch.h"
#include "host/links/trafficclass.h"
#include "host/session/enginesession.h"

#include <mutex>

namespace {

// Ports of a link's sockets are taken in steps of two: the odd port above
// each belongs to its RTCP.
constexpr int kRtpPortStep = 2;
// The most datagrams still waiting on the watched media port that are read
// as the call goes live (a socket's queue holds a few thousand at most).
constexpr int kWatchDrainLimit = 8192;

} // namespace

int HostLink::ListLocalAddresses()
{
    localAddresses.clear();
    int ipv4Count = 0;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        bool v6Taken = false;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol) {
                localAddresses.append(ip);
                ++ipv4Count;
            } else if (ip.protocol() == QAbstractSocket::IPv6Protocol && !v6Taken && !ip.isLinkLocal()) {
                // A link-local source cannot reach a routed peer.
                localAddresses.append(ip);
                v6Taken = true;
            }
        }
    }
    return ipv4Count;
}

LinkSocket* HostLink::OpenLinkSocket(const QHostAddress& local, const QHostAddress& destination, int* port, int step)
{
    auto socket = std::make_unique<LinkSocket>();
    const uint16_t bound = BindFromPort(*socket, local, *port, step);
    if (bound == 0)
        return nullptr;
    if (*port > 0)
        *port = bound;
    AddQosFlow(socket.get(), destination);
    socket->AddDestination(destination, uint16_t(peerPort));
    socketSet.push_back(std::move(socket));
    UpdateDatagramLoop();
    return socketSet.back().get();
}

QString HostLink::OpenSocketSet(const QList<QHostAddress>& destinations, int port)
{
    std::lock_guard<LinkSetLock> changing(datagramLock);
    const QString noServer = tr("Can not find any free server\nPlease try again later?");
    if (destinations.isEmpty())
        return noServer;
    const int ipv4Count = ListLocalAddresses();
    const size_t before = socketSet.size();
    int current = port;
    auto portFailed = [&current]() { return tr("Can not open port %1").arg(current); };

    if (destinations.size() == 1) {
        const QHostAddress& destination = destinations.first();
        if (ipv4Count == 1) {
            if (!OpenLinkSocket(BindAddressFor(destination.protocol()), destination, &current, kRtpPortStep))
                return portFailed();
        } else {
            for (const QHostAddress& local : localAddresses) {
                if (local.protocol() != destination.protocol())
                    continue;
                if (!OpenLinkSocket(local, destination, &current, kRtpPortStep))
                    return portFailed();
            }
        }
    } else {
        for (const QHostAddress& local : localAddresses) {
            for (const QHostAddress& destination : destinations) {
                if (local.protocol() != destination.protocol())
                    continue;
                if (!OpenLinkSocket(local, destination, &current, kRtpPortStep))
                    return portFailed();
            }
        }
    }
    if (socketSet.size() > before)
        return QString();

    // No usable local address of a destination's family: one socket on that
    // family's bind address, so no link goes live without a socket.
    for (const QHostAddress& destination : destinations) {
        if (destination.protocol() != QAbstractSocket::IPv4Protocol
            && destination.protocol() != QAbstractSocket::IPv6Protocol)
            continue;
        OpenLinkSocket(BindAddressFor(destination.protocol()), destination, &current, kRtpPortStep);
    }
    return socketSet.size() > before ? QString() : noServer;
}

QString HostLink::OpenMediaSocket(bool on, bool reoffer)
{
    if (!on) {
        RemoveQosFlow();
        CloseSockets();
        TakeBackLinkPort();
        std::lock_guard<LinkSetLock> changing(datagramLock);
        mediaWatching.store(false, std::memory_order_release);
        watchedHostCount = 0;
        signalHostKnown = false;
        lockedPeer = QHostAddress();
        return QString();
    }
    {
        std::lock_guard<LinkSetLock> changing(datagramLock);
        if (mediaWatching.load(std::memory_order_relaxed)) {
            // What still waits on the watched port counts by when it came:
            // a loop held up on a loaded machine has not read it yet.
            char sample[1];
            SocketAddress from;
            int64_t arrivedUs = -1;
            ArrivalClock clock;
            for (const std::unique_ptr<LinkSocket>& socket : socketSet)
                for (int n = 0; n < kWatchDrainLimit && socket->ReceiveFrom(sample, 1, &from, &arrivedUs, &clock) >= 0; ++n)
                    NoteWatchedHost(from, arrivedUs);
        }
    }
    CloseSockets();
    {
        std::lock_guard<LinkSetLock> changing(datagramLock);
        if (mediaWatching.load(std::memory_order_relaxed)) {
            // The call goes live: what the watch saw before the offer or
            // answer is early for the whole call.
            for (int i = 0; i < watchedHostCount; ++i)
                watchedHosts[i].early = offerMarkUs >= 0 && watchedHosts[i].firstUs < offerMarkUs;
            mediaWatching.store(false, std::memory_order_release);
        }
        const QHostAddress signal(QString::fromLatin1(session.settings.remoteSignalAddress));
        signalHostKnown = !signal.isNull();
        if (signalHostKnown)
            signalHost = SocketAddress::From(signal, 0);
    }
    // Each call, and each move of the studio's media to another host, starts
    // the lock afresh: the studio's SDP address and port outrank every other
    // source, and a studio that clones its stream is held by its SSRC. A
    // re-offer that keeps the host (a new port, a hold taken back) keeps the
    // stream held: a stranger refused before is no more the studio's now.
    const bool keepsLock = reoffer && !lockedPeer.isNull() && lockedPeer == peerAddress;
    if (session.engine && !keepsLock)
        LiveLibSetParam(&session.engine, ParamStreamLock,
                        session.stationProfile.streamCloning ? StreamHoldSsrc : StreamHoldPeer);
    lockedPeer = peerAddress;
    std::lock_guard<LinkSetLock> changing(datagramLock);
    if (session.stationProfile.streamCloning)
        return OpenSocketSet({peerAddress}, localPort);
    if (peerAddress.protocol() != QAbstractSocket::IPv4Protocol
        && peerAddress.protocol() != QAbstractSocket::IPv6Protocol)
        return tr("Can not find any free server\nPlease try again later?");
    auto socket = std::make_unique<LinkSocket>();
    const QHostAddress local = BindAddressFor(peerAddress.protocol());
    // The media port was offered in the SDP; when another program took it
    // meanwhile, the link still sends from any port.
    if (!socket->Bind(local, uint16_t(localPort), false) && !socket->Bind(local, 0, false))
        return tr("Can not open port %1").arg(localPort);
    AddQosFlow(socket.get(), peerAddress);
    socket->AddDestination(peerAddress, uint16_t(peerPort));
    socketSet.push_back(std::move(socket));
    UpdateDatagramLoop();
    return QString();
}

bool HostLink::BindWatchSocket()
{
    const QAbstractSocket::NetworkLayerProtocol family = peerAddress.protocol() == QAbstractSocket::IPv6Protocol
                                                             ? QAbstractSocket::IPv6Protocol
                                                             : QAbstractSocket::IPv4Protocol;
    auto socket = std::make_unique<LinkSocket>();
    if (!socket->Bind(BindAddressFor(family), uint16_t(localPort), false))
        return false;
    socketSet.push_back(std::move(socket));
    UpdateDatagramLoop();
    return true;
}

void HostLink::TakeBackLinkPort()
{
    if (movedFromPort <= 0)
        return;
    localPort = movedFromPort;
    movedFromPort = 0;
}

int HostLink::MoveMediaPort()
{
    if (session.stationProfile.streamCloning || localPort <= 0)
        return 0;
    QHostAddress local;
    {
        std::lock_guard<LinkSetLock> reading(datagramLock);
        local = BindAddressFor(peerAddress.protocol());
    }
    int port = 0;
    {
        LinkSocket probe;
        port = BindFromPort(probe, local, localPort + kRtpPortStep, kRtpPortStep);
    }
    if (port == 0)
        return 0;
    const int32_t before = localPort;
    localPort = port;
    if (!OpenMediaSocket(true, true).isEmpty()) {
        // Back where it was: the call goes on as it did.
        localPort = before;
        OpenMediaSocket(true, true);
        return 0;
    }
    if (movedFromPort <= 0)
        movedFromPort = before;
    std::lock_guard<LinkSetLock> reading(datagramLock);
    // Taken by another program meanwhile, the port is any the socket got.
    return socketSet.empty() ? 0 : socketSet.front()->LocalPort();
}

void HostLink::MoveMediaBack()
{
    if (movedFromPort <= 0)
        return;
    const int32_t moved = localPort;
    localPort = movedFromPort;
    if (OpenMediaSocket(true, true).isEmpty()) {
        movedFromPort = 0;
        return;
    }
    localPort = moved;
    OpenMediaSocket(true, true);
}

void HostLink::WatchMediaPort(int afterMs)
{
    // The call whose media moved has ended: the watch, and the next call,
    // are on the link's own port, which its offer names.
    if (movedFromPort > 0) {
        TakeBackLinkPort();
        CloseSockets();
    }
    // A watch that runs from now goes on as it is.
    if (afterMs == 0 && mediaWatching.load(std::memory_order_acquire))
        return;
    std::lock_guard<LinkSetLock> changing(datagramLock);
    // A cloning link's sockets are a set of its own, opened as the call goes
    // live; its studio's SSRC is told apart by the standing of its sources.
    if (session.stationProfile.streamCloning || localPort <= 0)
        return;
    if (socketSet.empty()) {
        // The SIP context's NAT detection binds the media port for its
        // mapping: with a STUN server the watch waits until it has run.
        const bool stun = session.settings.stunServer && session.settings.stunServer[0];
        if (stun && !(session.engine && LiveLibNatDetectionDone(&session.engine)))
            return;
        if (!BindWatchSocket())
            return; // the port is taken: the call binds what it can when it goes live
    }
    lockedPeer = QHostAddress();
    watchedHostCount = 0;
    watchFromUs = MonotonicUs() + int64_t(afterMs) * 1000;
    offerMarkUs = -1;
    mediaWatching.store(true, std::memory_order_release);
}

void HostLink::MarkMediaOffer()
{
    offerMarkUs = MonotonicUs();
}

void HostLink::CloseSockets()
{
    std::lock_guard<LinkSetLock> changing(datagramLock);
    // The video sender writes the companion sockets under linkMutex.
    std::lock_guard<std::recursive_mutex> videoSending(linkMutex);
    std::vector<std::unique_ptr<LinkSocket>> closing;
    closing.swap(socketSet);
    const bool multicastReceive = session.settings.protocol == ProtocolMcReceive;
    for (std::unique_ptr<LinkSocket>& socket : closing)
        if (multicastReceive && !socket->destinations.empty())
            socket->LeaveGroup(socket->destinations.front().address, networkInterface);
    // A sleeping loop's poll() keeps the sockets bound to their ports after
    // they are closed: it lets go of them first, so a socket reopened on the
    // link's port right after gets that port.
    if (datagramThread)
        datagramThread->LetGo();
    closing.clear();
    videoSocketSet.clear();
    UpdateDatagramLoop();
}

void HostLink::AddQosFlow(LinkSocket* socket, const QHostAddress& destination)
{
    // A DSCP mark needs no flow towards the destination; every marked socket
    // keeps its mark (both sockets of a link with video).
    Q_UNUSED(destination);
    if (!socket || session.settings.qos == 0)
        return;
    if (MarkSocket(*socket, session.settings.qos))
        qosFlowActive = true;
}

void HostLink::RemoveQosFlow()
{
    if (!qosFlowActive)
        return;
    std::lock_guard<LinkSetLock> changing(datagramLock);
    for (auto* set : {&socketSet, &videoSocketSet})
        for (std::unique_ptr<LinkSocket>& socket : *set)
            MarkSocket(*socket, 0);
    qosFlowActive = false;
}

void HostLink::Relisten()
{
    if (linkStatus.State() != LiveLinkLive)
        return;
    {
        std::lock_guard<LinkSetLock> changing(datagramLock);
        for (auto* set : {&socketSet, &videoSocketSet})
            for (std::unique_ptr<LinkSocket>& socket : *set)
                socket->destinations.clear();
    }
    // The next sender is learned afresh, whatever its SSRC: the filter that
    // learning switched on would refuse every sender but the old one.
    if (session.engine)
        LiveLibSetParam(&session.engine, ParamSsrcFilter, 0);
    services.StartsEngine(EngineStartResetReceiver);
    course.LinkReported(LinkEvent::PeerGone);
    if (linkStatus.Transmitting())
        services.CallStateSaid(QString(""), CallIdle);
}
