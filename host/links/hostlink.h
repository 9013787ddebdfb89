// HostLink: the host's part that carries a link. The engine has no sockets:
// this part opens the link's UDP sockets and the video companion's, starts
// or ends a link of any kind by the station's protocol code (Connect),
// resolves addresses, writes every packet the engine sends to each
// destination, and runs the datagram loop that reads every datagram for the
// engine, filters senders and learns the peer of a listening link. It also
// holds the local addresses and bind addresses the sockets use and the
// traffic-class marks. The host (CLiveLib) owns it and hands its operations
// over to it; the call control (host/call/) drives calls on the link it
// opens. It asks the host through HostServices (hostservices.h), what every
// part asks alike, and LinkHost (linkhost.h), what only it asks.
//
// Threads:
// - GUI thread: every operation unless said.
// - The datagram loop's thread: readPendingDatagrams (and WatchDatagrams)
//   whenever a socket of the link has a datagram (every 10 ms for a link on
//   the engine's own transport), while an engine runs or a socket of the
//   link is open (UpdateDatagramLoop).
// - The engine's sending threads (audio device, encoder, GUI): SendPacket.
// - The video encoder's thread: SendVideoRtp, through the host's hook.
// Guards: `datagramLock` guards both socket sets, every destination list,
// `peerAddress` and `peerPort`; `linkMutex` is held by the link's
// switch-off, by CloseSockets and by the video sender while it sends,
// always taken after datagramLock. The engine handle and the settings
// record are touched off the GUI thread only inside the host's engine gate.
// `listening`, `receiving` and the test's tap are atomics.
#pragma once
#include "engine/livelib.h"
#include "host/links/enginetext.h"
#include "host/links/hostservices.h"
#include "host/links/linkhost.h"
#include "host/links/linksetlock.h"
#include "host/links/linkstatus.h"
#include "host/links/linksocket.h"
#include "host/links/socketwaitthread.h"
#include "host/video/rtp/h264rtppacketizer.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class EngineSession;

// The datagram loop's buffer: one datagram at a time; a longer one is cut.
constexpr int kReceiveBufferBytes = 1700;

// A seam for tests: sees, on the loop's thread, every datagram the loop hands
// to the engine and the engine's result (ReceiveResult).
class DatagramTap {
public:
    virtual ~DatagramTap() = default;
    virtual void Handed(const char* data, int length, const SocketAddress& from, int result) = 0;
};

// A seam for tests: the engine's link calls of the connect and call control,
// so a test scripts what the engine answers (poll events, connect codes).
struct EngineLinkCalls {
    int32_t (*connectOn)(LiveLib** cell);
    void (*connectOff)(LiveLib** cell);
    int32_t (*poll)(LiveLib** cell, const char** text);
    int32_t (*takeCall)(LiveLib** cell);
    void (*dismissCall)(LiveLib** cell);
    void (*hangUp)(LiveLib** cell);
    int32_t (*registerAccount)(LiveLib** cell);
    void (*keepAlive)(LiveLib** cell, int32_t callFlag);
    // Null: the call's media never moves to another port. Port 0 asks
    // whether it could (0) or not (-1); port -1 whether the studio refused
    // the last offer (1, once) or not (0).
    int32_t (*reofferMedia)(LiveLib** cell, int32_t port);
};

class HostLink {
    // Its messages are the host's texts.
    Q_DECLARE_TR_FUNCTIONS(CLiveLib)

public:
    // linkStatus: the link state, which the call control owns; course: how
    // the link part tells it of the link's course.
    HostLink(HostServices& services, LinkHost& host, EngineSession& session, const LinkStatus& linkStatus,
             LinkCourse& course);
    ~HostLink();
    HostLink(const HostLink&) = delete;
    HostLink& operator=(const HostLink&) = delete;

    // Starts (on) or ends the link of the station's protocol. Empty on
    // success, else the message for the user.
    QString Connect(bool on);
    // Opens one socket per local address and destination; empty on success,
    // else the message for the user.
    QString OpenSocketSet(const QList<QHostAddress>& destinations, int port);
    // On: the media socket to peerAddress:peerPort replaces every socket;
    // off: the traffic-class marks go and every socket closes. A re-offer
    // (reoffer) that keeps the studio's host keeps the stream the call holds.
    QString OpenMediaSocket(bool on, bool reoffer = false);
    // A SIP link between calls: the media port is watched until the next
    // call goes live (nothing that comes reaches the engine), and every host
    // that sends to it from afterMs on is noted. One that sent before the
    // next offer or answer (MarkMediaOffer) ran its stream before the
    // studio knew where to send, and no stream of it plays in that call.
    // With a STUN server the port is bound for the watch only once the SIP
    // context's NAT detection, which maps it, has run. A watch that runs
    // goes on when asked for one from now (afterMs 0).
    void WatchMediaPort(int afterMs);
    // A live SIP call's media moves to a fresh local port (its socket
    // towards the same studio replaces the call's): the port, or 0 when it
    // stays where it was. The link's own port comes back for the next
    // call's watch, and at the switch-off.
    int MoveMediaPort();
    // The moved media goes back to the link's own port (the studio refused
    // the offer of the new one, or it could not go out); where that port was
    // taken meanwhile, the media stays.
    void MoveMediaBack();
    // The call's offer goes out, or its answer: hosts that sent before now
    // are early for the call.
    void MarkMediaOffer();
    void CloseSockets();
    // Refills localAddresses; the number of IPv4 addresses in it.
    int ListLocalAddresses();
    // The message for a failed engine connect or registration.
    QString ErrorText(int code, const QString& serverText) const;
    // Any sending thread: one packet to every destination of every socket of
    // the set (the relay always, other links while live).
    void SendPacket(const char* data, int length);
    void AddQosFlow(LinkSocket* socket, const QHostAddress& destination);
    void RemoveQosFlow();
    // A live listening link forgets its peer and waits again.
    void Relisten();
    // The peer the media goes to (SDP answer, re-invite, relay, multicast).
    // True when it moved.
    bool SetPeer(const QHostAddress& address, int32_t port);
    // A relay station with no relay user set cannot connect.
    bool RelayAccountMissing() const;
    static QString RelayAccountText();
    // A negative index selects the any-addresses.
    void SelectInterface(int index);
    // The address the sockets of a family bind to: the chosen bind address,
    // or that family's any-address.
    QHostAddress BindAddressFor(QAbstractSocket::NetworkLayerProtocol family) const;
    // The chosen IPv4 bind address as the engine takes it at its next
    // creation (Latin-1; empty for the any-address).
    const QByteArray& EngineBindText() const { return ipv4BindText; }
    // The engine's link calls, or the test's.
    const EngineLinkCalls& Link() const;
    // The station's destination as the connect read it, and its parts split
    // at '@' (the callee first).
    const QString& ServerText() const { return serverText; }
    const QStringList& ServerParts() const { return serverParts; }
    // The SIP server a SIP link registers with: the server of "callee@server",
    // else the settings' own SIP server, else the destination itself (a
    // station that only waits for calls names no server of its own).
    QString RegistrarText() const;
    // A connect, transmit switch or station change runs: a second one is
    // refused.
    bool Busy() const { return linkBusy; }

    // --- The datagram loop -------------------------------------------------
    // On: the loop's thread made when missing and started (a running one
    // looks at the sockets again); off: stopped, joined and deleted.
    void setWorkerPendingThread(bool on);
    // The loop runs while an engine runs or a socket of the link is open;
    // told to stop (not joined) when neither is there any more. Called
    // wherever an engine or a link socket comes or goes (GUI thread).
    bool DatagramLoopNeeded() const;
    void UpdateDatagramLoop();
    // The loop's thread: what its wait watches.
    void WatchDatagrams(SocketWaitThread::Watch* watch);
    // The loop's read step (its thread): drains every socket.
    void readPendingDatagrams();

    // --- The video companion stream (the encoder's thread) ------------------
    // One access unit's NAL units as RTP on a live video link: the video set
    // is walked under the datagram lock, only tried, and linkMutex keeps the
    // sockets from closing under a send.
    void SendVideoUnit(const uint8_t* data, int length, int64_t ptsMicroseconds);
    // One NAL unit as RTP to the first destination of the first video
    // socket; the caller holds linkMutex and a walk of datagramLock. 1 when
    // it went as fragments, else 0.
    int SendVideoRtp(const uint8_t* data, int length, int64_t ptsMicroseconds);

    // The link listens on a local port and learns its peer from the first
    // sender; a receive-only link is up. Read by the slots and the poll.
    std::atomic<bool> listening{false};
    std::atomic<bool> receiving{false};

    // The most hosts a watch of the media port notes: a stranger that sends
    // from more is noted by its first ones.
    static constexpr int kWatchedHostLimit = 16;

private:
    // The link's own port again after its call's media moved.
    void TakeBackLinkPort();
    QString ConnectOn();
    QString ConnectOff();
    QString ConnectRtpKind(int32_t protocol);
    // The RTP kinds' steps: each opens its sockets and says what went wrong,
    // empty when all went well. Listening on the destination's port for the
    // first sender; a multicast group joined to receive; a fixed peer (and
    // its video companion) on the first free port of the step.
    QString ListenForPeer(int32_t protocol);
    QString JoinMulticastGroup(const QList<QHostAddress>& addresses);
    QString OpenFixedPeer(int32_t protocol, const QList<QHostAddress>& addresses);
    // Receiving kinds start the devices before the engine's link.
    QString StartAudioThenLink();
    static QString NoFreeServerText();
    QString ConnectSip();
    QString ConnectRelay();
    // One datagram the loop read from `socket`, that came at arrivedUs
    // (MonotonicUs; -1: not known); the datagram lock is held shared. True
    // when the walk must start again (the sets changed).
    bool HandleDatagram(LinkSocket* socket, int length, const SocketAddress& from, int64_t arrivedUs);
    bool SourceAllowed(int protocol, const SocketAddress& from) const;
    // The loop's thread while the media port is watched (or the GUI thread
    // under the exclusive lock): notes from's host.
    void NoteWatchedHost(const SocketAddress& from, int64_t arrivedUs);
    // The loop's thread: what tells a SIP call's studio from a stranger.
    void StandingOfSource(const LinkSocket* socket, const SocketAddress& from, DatagramSource* source) const;
    // Binds the media socket on the link's port towards no one (GUI thread,
    // under the exclusive lock); false when no port could be bound.
    bool BindWatchSocket();
    void AnswerRefusedSender(const SocketAddress& from);
    void LearnSender(LinkSocket* socket, const SocketAddress& from);
    LinkSocket* OpenLinkSocket(const QHostAddress& local, const QHostAddress& destination, int* port, int step);

    HostServices& services;
    LinkHost& host;
    EngineSession& session;
    const LinkStatus& linkStatus;
    LinkCourse& course;
    // The sockets of the link and of the video companion stream.
    std::vector<std::unique_ptr<LinkSocket>> socketSet;
    std::vector<std::unique_ptr<LinkSocket>> videoSocketSet;
    QHostAddress peerAddress;
    int32_t peerPort = 0;
    // Held by the link's switch-off, by CloseSockets and by the video sender
    // while it sends; always taken after datagramLock. Recursive, because
    // the switch-off closes the sockets while it holds it.
    std::recursive_mutex linkMutex;
    SocketWaitThread* datagramThread = nullptr;
    // Owned here, not by the loop's thread, so a sender never meets it freed.
    LinkSetLock datagramLock;
    std::unique_ptr<char[]> receiveBuffer; // kReceiveBufferBytes; the loop's thread only
    // The local RTP port the connect chose (the call's own while its media
    // has moved, when movedFromPort holds the link's).
    int32_t localPort = 0;
    int32_t movedFromPort = 0;
    // The SIP media port's watch (WatchMediaPort): set and cleared by the
    // GUI thread under the exclusive datagram lock; while set, the loop's
    // thread notes hosts into watchedHosts (under the shared lock), which the
    // GUI thread reads and changes only under the exclusive one.
    struct WatchedHost {
        SocketAddress host;
        int64_t firstUs = 0; // when its first datagram arrived (MonotonicUs)
        bool early = false;  // it sent before the call's offer or answer
    };
    std::atomic<bool> mediaWatching{false};
    int64_t watchFromUs = 0;      // hosts are noted from then on
    int64_t offerMarkUs = -1;     // GUI thread: the call's offer or answer (-1: none yet)
    WatchedHost watchedHosts[kWatchedHostLimit];
    int watchedHostCount = 0;
    // Where the call's signalling came from (the loop reads it; set by the
    // GUI thread under the exclusive lock).
    SocketAddress signalHost;
    bool signalHostKnown = false;
    // The studio's host the stream lock was started for (GUI thread): a
    // re-offer that keeps it keeps the held stream.
    QHostAddress lockedPeer;
    QList<QHostAddress> localAddresses;
    QHostAddress ipv6BindAddress; // null = the IPv6 any-address
    QHostAddress ipv4BindAddress; // null = the IPv4 any-address
    QNetworkInterface networkInterface;
    QByteArray ipv4BindText; // Latin-1; the engine's bind address at its next creation
    QByteArray ipv6BindText;
    bool qosFlowActive = false; // GUI thread
    // Listening mode: a refused second sender is answered when this is
    // negative; then it is 5 and every other datagram handled lowers it.
    int32_t refusedAnswerCountdown = -1; // the loop's thread only
    // Null, or a test's view of the loop; set before the datagrams it is to
    // see are sent, and cleared before it goes.
    std::atomic<DatagramTap*> datagramTap{nullptr};
    // The engine's link calls; tests put their own in before connecting.
    const EngineLinkCalls* engineLink = nullptr;
    // The station's server as the connect read it and its parts split at '@'.
    QString serverText;
    QStringList serverParts;
    // Set while a connect, transmit switch or station change runs.
    bool linkBusy = false;
    // The office codec a connect without a station calls (read at each such connect).
    EngineText officeCodecServer;
    // The video packetizer's sequence counter and held SPS: they run on
    // across links. The encoder's thread, under linkMutex.
    H264RtpState videoRtp;

    friend class HostTestAccess;
};
