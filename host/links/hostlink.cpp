// The link part's own life: the datagram loop's thread, what it watches, the
// bind addresses of the chosen interface, the peer, and the video companion
// stream's sender. Connect, the socket sets and the loop's read step are in
// connect.cpp, socketsets.cpp and datagramloop.cpp.
#include "host/links/hostlink.h"

#include "engine/base/protocolcode.h"
#include "host/session/enginesession.h"

#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace {

// The read step's interval for a link on the engine's own transport, whose
// datagrams come through no socket of ours.
constexpr int kDatagramTickMs = 10;

// Where the packetizer's datagrams go: one socket, one destination.
struct VideoTarget {
    const LinkSocket* socket;
    const SocketAddress* destination;
};

void SendVideoDatagram(void* context, const uint8_t* packet, size_t length, bool pauseBefore)
{
    const VideoTarget* target = static_cast<const VideoTarget*>(context);
    // Spreads a keyframe's fragments out instead of bursting them.
    if (pauseBefore)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A failed write is not noticed: the next picture goes anyway.
    target->socket->SendTo(reinterpret_cast<const char*>(packet), int(length), *target->destination);
}

} // namespace

HostLink::HostLink(HostServices& hostServices, LinkHost& liveHost, EngineSession& engineSession,
                   const LinkStatus& status, LinkCourse& linkCourse)
    : services(hostServices), host(liveHost), session(engineSession), linkStatus(status), course(linkCourse),
      receiveBuffer(new char[kReceiveBufferBytes])
{
    // The loop's thread starts with the first engine or socket
    // (UpdateDatagramLoop): an idle program has none. Every change of the
    // socket sets wakes a running loop to watch the sets as they are now.
    datagramLock.SetChangeHook(
        [](void* link) {
            // The loop's thread exists from before its start until after its
            // join, both on the GUI thread, which makes every change but the
            // loop's own.
            if (SocketWaitThread* loop = static_cast<HostLink*>(link)->datagramThread)
                loop->Wake();
        },
        this);
}

HostLink::~HostLink()
{
    // The host joined the loop and closed the sockets while it was whole.
    setWorkerPendingThread(false);
}

void HostLink::setWorkerPendingThread(bool on)
{
    if (on) {
        if (!datagramThread)
            datagramThread = new SocketWaitThread([this](SocketWaitThread::Watch* watch) { WatchDatagrams(watch); },
                                                  [this] { readPendingDatagrams(); });
        datagramThread->Start();
        return;
    }
    if (!datagramThread)
        return;
    datagramThread->Stop(); // joins the thread
    delete datagramThread;
    datagramThread = nullptr;
}

bool HostLink::DatagramLoopNeeded() const
{
    return session.engine != nullptr || !socketSet.empty();
}

void HostLink::UpdateDatagramLoop()
{
    if (DatagramLoopNeeded()) {
        setWorkerPendingThread(true);
        return;
    }
    // Not joined here: the caller may hold the sets' lock a tick waits for.
    if (datagramThread)
        datagramThread->StopSoon();
}

void HostLink::WatchDatagrams(SocketWaitThread::Watch* watch)
{
    {
        // The engine's own transport has no socket here: it is read at a tick.
        EngineGateScope inside(session.engineGate);
        if (inside && IsSrtProtocol(session.settings.protocol))
            watch->timeoutMs = kDatagramTickMs;
    }
    std::shared_lock<LinkSetLock> walk(datagramLock);
    for (const std::unique_ptr<LinkSocket>& socket : socketSet)
        if (socket->IsOpen())
            watch->descriptors.push_back(socket->Descriptor());
}

void HostLink::SelectInterface(int index)
{
    if (index < 0) {
        ipv6BindAddress = QHostAddress(QHostAddress::AnyIPv6);
        ipv4BindAddress = QHostAddress(QHostAddress::AnyIPv4);
        networkInterface = QNetworkInterface();
        return;
    }
    networkInterface = QNetworkInterface::interfaceFromIndex(index);
    bool v6Taken = false;
    for (const QNetworkAddressEntry& entry : networkInterface.addressEntries()) {
        const QHostAddress ip = entry.ip();
        if (ip.protocol() == QAbstractSocket::IPv6Protocol && !v6Taken) {
            ipv6BindAddress = ip;
            ipv6BindText = ip.toString().toLatin1();
            v6Taken = true;
        } else if (ip.protocol() == QAbstractSocket::IPv4Protocol) {
            ipv4BindAddress = ip;
            ipv4BindText = ip.toString().toLatin1();
        }
    }
}

QHostAddress HostLink::BindAddressFor(QAbstractSocket::NetworkLayerProtocol family) const
{
    if (family == QAbstractSocket::IPv6Protocol)
        return ipv6BindAddress.isNull() ? QHostAddress(QHostAddress::AnyIPv6) : ipv6BindAddress;
    return ipv4BindAddress.isNull() ? QHostAddress(QHostAddress::AnyIPv4) : ipv4BindAddress;
}

bool HostLink::SetPeer(const QHostAddress& address, int32_t port)
{
    std::lock_guard<LinkSetLock> changing(datagramLock);
    const bool moved = port != peerPort || address != peerAddress;
    peerPort = port;
    peerAddress = address;
    return moved;
}

void HostLink::SendVideoUnit(const uint8_t* data, int length, int64_t ptsMicroseconds)
{
    // The video set is walked under the datagram lock, only tried: while the
    // GUI thread changes the sets the picture is not sent, and the encoder
    // never waits on it. linkMutex then keeps the sockets from closing under
    // a send (the 1 ms pauses included).
    LinkSetSendWalk walk(datagramLock);
    if (!walk.ok())
        return;
    std::lock_guard<std::recursive_mutex> sending(linkMutex);
    if (linkStatus.State() < LiveLinkLive)
        return;
    // Each NAL unit goes straight from the encoder's buffer: the encoder
    // never emits two consecutive units of one type, and no unit, however
    // large, has to fit a buffer of ours.
    size_t at = 0;
    const uint8_t* nal = nullptr;
    size_t nalLength = 0;
    while (H264NextNal(data, size_t(length), &at, &nal, &nalLength))
        SendVideoRtp(nal, int(nalLength), ptsMicroseconds);
}

int HostLink::SendVideoRtp(const uint8_t* data, int length, int64_t ptsMicroseconds)
{
    // Only the link with video has a video socket (its peer's port plus 2);
    // the other video kinds record and send nothing.
    if (length <= 0 || videoSocketSet.empty() || videoSocketSet.front()->destinations.empty())
        return 0;
    VideoTarget target{videoSocketSet.front().get(), &videoSocketSet.front()->destinations.front().raw};
    return H264RtpPacketizeNal(&videoRtp, data, size_t(length), ptsMicroseconds, SendVideoDatagram, &target);
}
