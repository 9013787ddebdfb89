// The datagram loop and the send path. Whenever a socket of the link has a
// datagram, the loop's thread (asleep in poll() on the sockets otherwise)
// reads what is pending on every socket of the link (a bounded number per
// step) into the one receive buffer and hands it to the engine; the engine's
// sending threads write each packet to every destination. Neither allocates
// per datagram, and neither waits on the GUI thread while it holds the
// engine or the sets.
#include "host/links/hostlink.h"


#include "engine/base/clock.h"
#include "engine/base/engineparam.h"
#include "engine/base/protocolcode.h"
#include "engine/base/receiveresult.h"
#include "host/session/enginesession.h"

#include <QMetaObject>

#include <mutex>
#include <shared_mutex>

namespace {

// Longer datagrams reach the engine only while something transmits, listens
// or receives (or on the relay): a short one may still be a keep-alive.
constexpr int kIdleDatagramLimit = 24;

// The answer to a refused second sender in listening mode: an RTP header of
// version 2 with every other field 0, which tells a codec that the line is
// taken.
constexpr int kRefusalBytes = 12;
constexpr char kRefusal[kRefusalBytes] = {char(0x80), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// After an answer, this many further datagrams pass before the next one.
constexpr int32_t kRefusalPause = 5;

// One read step takes at most this many datagrams from each socket of the
// sets (what is left stays queued on the socket, and the loop's wait
// returns at once for it). A peer flooding the link faster than the loop
// hands its datagrams on would otherwise keep the step going for good: the
// sets' lock held against the GUI thread's changes, and a stop never seen.
constexpr int kDatagramsPerStep = 64;

} // namespace

void HostLink::SendPacket(const char* data, int length)
{
    if (session.settings.protocol != ProtocolRelay && linkStatus.State(std::memory_order_acquire) != LiveLinkLive)
        return;
    // Never waits: while the GUI thread changes the sets the packet is dropped.
    LinkSetSendWalk walk(datagramLock);
    if (!walk.ok())
        return;
    for (const std::unique_ptr<LinkSocket>& socket : socketSet)
        for (const LinkDestination& destination : socket->destinations)
            socket->SendTo(data, length, destination.raw);
}

bool HostLink::SourceAllowed(int protocol, const SocketAddress& from) const
{
    if (protocol == ProtocolRelay) {
        // Only the relay service itself, from its port.
        for (const std::unique_ptr<LinkSocket>& socket : socketSet)
            if (socket->HasDestination(from))
                return true;
        return false;
    }
    if (IsFixedAddressRtpProtocol(protocol)) {
        // Only the peer's address; its port may differ from the one we send to.
        for (const std::unique_ptr<LinkSocket>& socket : socketSet)
            for (const LinkDestination& destination : socket->destinations)
                if (destination.raw.SameHost(from))
                    return true;
        return false;
    }
    // A SIP studio may send from behind a NAT, from an address its SDP does
    // not name: the receiver's stream lock holds a SIP link instead
    // (StreamHoldPeer or, cloning, StreamHoldSsrc, from OpenMediaSocket), by
    // the standing HandleDatagram gives each source.
    return true;
}

void HostLink::NoteWatchedHost(const SocketAddress& from, int64_t arrivedUs)
{
    if (arrivedUs < 0)
        arrivedUs = MonotonicUs();
    if (arrivedUs < watchFromUs)
        return; // the last call's stream ending
    for (int i = 0; i < watchedHostCount; ++i)
        if (watchedHosts[i].host.SameHost(from))
            return;
    if (watchedHostCount == kWatchedHostLimit)
        return;
    watchedHosts[watchedHostCount].host = from;
    watchedHosts[watchedHostCount].firstUs = arrivedUs;
    watchedHosts[watchedHostCount].early = false;
    ++watchedHostCount;
}

void HostLink::StandingOfSource(const LinkSocket* socket, const SocketAddress& from, DatagramSource* source) const
{
    source->fromPeer = socket->HasDestination(from);
    bool studioHost = signalHostKnown && signalHost.SameHost(from);
    for (const LinkDestination& destination : socket->destinations)
        studioHost = studioHost || destination.raw.SameHost(from);
    source->fromStudioHost = studioHost;
    for (int i = 0; i < watchedHostCount && !studioHost; ++i)
        if (watchedHosts[i].early && watchedHosts[i].host.SameHost(from))
            source->early = true;
}

void HostLink::AnswerRefusedSender(const SocketAddress& from)
{
    for (const std::unique_ptr<LinkSocket>& socket : socketSet)
        for (size_t i = 0; i < socket->destinations.size(); ++i)
            socket->SendTo(kRefusal, kRefusalBytes, from);
}

// Returns true when the sender must be learned as the socket's destination
// (the caller does it under the exclusive lock).
bool HostLink::HandleDatagram(LinkSocket* socket, int length, const SocketAddress& from, int64_t arrivedUs)
{
    EngineGateScope inside(session.engineGate);
    if (!inside)
        return false; // no engine runs
    const int32_t protocol = session.settings.protocol;
    if (IsSipProtocol(protocol) && mediaWatching.load(std::memory_order_acquire)) {
        NoteWatchedHost(from, arrivedUs);
        return false;
    }
    const bool listeningNow = listening.load(std::memory_order_acquire);
    if (length >= kIdleDatagramLimit && !linkStatus.Transmitting(std::memory_order_relaxed) && !listeningNow
        && !receiving.load(std::memory_order_relaxed) && protocol != ProtocolRelay)
        return false;
    if (!listeningNow && !SourceAllowed(protocol, from))
        return false;

    const char* data = receiveBuffer.get();
    DatagramSource source = from.Source();
    if (IsSipProtocol(protocol))
        StandingOfSource(socket, from, &source);
    else
        source.fromPeer = socket->HasDestination(from);
    if (arrivedUs >= 0)
        source.arrivedMs = arrivedUs / 1000;
    const int32_t result = LiveLibReceiveDatagram(&session.engine, reinterpret_cast<const uint8_t*>(data), length, &source);
    if (DatagramTap* tap = datagramTap.load(std::memory_order_acquire))
        tap->Handed(data, length, from, result);
    if (listeningNow) {
        if (result == ReceiveOtherSsrc && refusedAnswerCountdown < 0) {
            AnswerRefusedSender(from);
            refusedAnswerCountdown = kRefusalPause;
            return false;
        }
        if (refusedAnswerCountdown >= 0)
            --refusedAnswerCountdown;
    }
    if (result == ReceiveOtherSsrc && IsSipProtocol(protocol))
        course.OtherStreamRefused();
    if (result == ReceiveStored) {
        course.DatagramAccepted();
        return listeningNow && !socket->HasDestination(from);
    }
    if (result == ReceiveEmptyPayload) {
        if (protocol == ProtocolRelay)
            services.CallStateSaid(QString(""), CallIdle);
        if (listeningNow)
            host.LaterOnGuiThread([this]() { Relisten(); });
    }
    return false;
}

void HostLink::LearnSender(LinkSocket* socket, const SocketAddress& from)
{
    const QHostAddress address = from.Address();
    if (socket->destinations.empty()) {
        {
            EngineGateScope inside(session.engineGate);
            if (inside)
                LiveLibSetParam(&session.engine, ParamSsrcFilter, 1);
        }
        socket->AddDestination(address, from.Port());
        course.LinkReported(LinkEvent::PeerLearned);
        if (!linkStatus.Transmitting())
            services.CallStateSaid(address.toString(), CallStreamAccepted);
        return;
    }
    if (socket->HasDestination(from))
        return;
    // The accepted sender moved (a NAT rebinding): it replaces the old
    // destination, so the list never grows.
    socket->destinations.clear();
    socket->AddDestination(address, from.Port());
}

void HostLink::readPendingDatagrams()
{
    {
        EngineGateScope inside(session.engineGate);
        if (inside && IsSrtProtocol(session.settings.protocol)) {
            if (linkStatus.State() == LiveLinkIdle)
                return;
            int32_t result;
            while ((result = LiveLibReceiveDatagram(&session.engine, nullptr, 0)) == ReceiveStored) {
                course.DatagramAccepted();
            }
            if (result == ReceiveBadHeader)
                host.LaterOnGuiThread([this]() { services.StartsEngine(EngineStartResetReceiver); });
            return;
        }
    }

    char* buffer = receiveBuffer.get();
    std::shared_lock<LinkSetLock> walk(datagramLock);
    // The step's whole budget, taken at entry: a walk begun anew after a
    // learned sender does not start it afresh (a sender hopping from port
    // to port would be learned at every datagram).
    int budget = kDatagramsPerStep * int(socketSet.size());
    ArrivalClock arrivalClock; // measured once a wake, not per datagram
    bool again = true;
    while (again && budget > 0) {
        again = false;
        for (const std::unique_ptr<LinkSocket>& entry : socketSet) {
            LinkSocket* socket = entry.get();
            SocketAddress from;
            int length;
            int64_t arrivedUs;
            for (int taken = 0; taken < kDatagramsPerStep && budget > 0; ++taken) {
                if ((length = socket->ReceiveFrom(buffer, kReceiveBufferBytes, &from, &arrivedUs, &arrivalClock)) < 0)
                    break;
                --budget;
                if (!HandleDatagram(socket, length, from, arrivedUs))
                    continue;
                // Learning changes a destination list: take the lock for
                // changes, then walk the (perhaps changed) sets anew.
                walk.unlock();
                {
                    std::lock_guard<LinkSetLock> changing(datagramLock);
                    for (const std::unique_ptr<LinkSocket>& still : socketSet)
                        if (still.get() == socket)
                            LearnSender(socket, from);
                }
                walk.lock();
                again = true;
                break;
            }
            if (again)
                break;
        }
    }
}
