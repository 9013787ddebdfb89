/*
 * Helpers that the host tests share. WaitFor runs the Qt event loop so that queued signals reach
 * CallRecorder and TapRecorder waits can see what arrived. FreeTestPort, PrivateNetwork and
 * HoldPorts find or reserve UDP ports. Station and RtpDatagram build inputs. PeerSocket is a raw
 * UDP endpoint that reports the traffic class of what it receives. ListenOn and Destinations reach
 * into the host's socket set through Fields and take its datagramLock, because the datagram loop
 * reads that set on its own thread.
 */
#include "hostfixture.h"

#include "engine/base/codectable.h"
#include "host/userquestion/userquestion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hosttest {

// The title must match exactly, case included; any other question, whatever its text, gets 0.
int AnswerAsAReporterWithAStudioOnThisMachine(const UserQuestion& question)
{
    return question.title == QLatin1String("Port in use") ? 1 : 0;
}

namespace {

// Installed before any test runs.
const bool kStudioOnThisMachine = [] {
    // Runs once during static initialization of this translation unit, before main reaches
    // RUN_ALL_TESTS; the bool exists only to force the call.
    SetUserAsker(AnswerAsAReporterWithAStudioOnThisMachine);
    return true;
}();

} // namespace

// The condition is tried once more after the deadline, so one that became true during the last
// sleep still counts. Each round runs queued events for up to 5 ms, which is what lets queued
// signals from other threads land.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Tries at most 50 times and returns 0 if every attempt fails. The test sockets close when the
// function returns, so the port is only known to have been free at that moment.
int FreeTestPort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        LinkSocket probe;
        if (!probe.Bind(QHostAddress(QHostAddress::AnyIPv4), 0, false))
            continue;
        // The probe's ephemeral port is rounded down to even, e.g. 40001 becomes 40000. That even
        // port is then checked again on both any-addresses, because the probe only proved that the
        // odd one was free.
        const int port = probe.LocalPort() & ~1;
        probe.Close();
        LinkSocket v4;
        LinkSocket v6;
        if (port > 0 && v4.Bind(QHostAddress(QHostAddress::AnyIPv4), uint16_t(port), false)
            && v6.Bind(QHostAddress(QHostAddress::AnyIPv6), uint16_t(port), false))
            return port;
    }
    return 0;
}

// The handle to the calling thread's current namespace is opened before unshare, so the destructor
// can setns back to it.
PrivateNetwork::PrivateNetwork() : home_(open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC))
{
    if (home_ < 0 || unshare(CLONE_NEWNET) != 0)
        return;
    // entered_ is set before loopback is brought up, so a failure after this point still returns
    // the thread home; ok_ becomes true only once loopback's flags were written.
    entered_ = true;
    // A new namespace's loopback is down.
    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (control < 0)
        return;
    ifreq request{};
    snprintf(request.ifr_name, sizeof request.ifr_name, "lo");
    // The existing flags are read and only IFF_UP is added, so loopback's other flags are kept.
    if (ioctl(control, SIOCGIFFLAGS, &request) == 0) {
        request.ifr_flags = short(request.ifr_flags | IFF_UP);
        ok_ = ioctl(control, SIOCSIFFLAGS, &request) == 0;
    }
    close(control);
}

PrivateNetwork::~PrivateNetwork()
{
    if (entered_)
        setns(home_, CLONE_NEWNET);
    if (home_ >= 0)
        close(home_);
}

// Ports are first, first+step, and so on, e.g. (5004, 2, 3) gives 5004, 5006, 5008. On the first
// failure the sockets already bound are released as the local vector is destroyed.
std::vector<std::unique_ptr<LinkSocket>> HoldPorts(int first, int step, int count)
{
    std::vector<std::unique_ptr<LinkSocket>> held;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<LinkSocket>();
        if (!socket->Bind(QHostAddress(QHostAddress::LocalHost), uint16_t(first + i * step), false))
            return {};
        held.push_back(std::move(socket));
    }
    return held;
}

StationProfile Station(int32_t protocol, const char* server)
{
    // Zero-initialized, so every field not set below is 0. The name carries the protocol number,
    // e.g. "test station 3", and the server text is cut to fit its field.
    StationProfile station{};
    snprintf(station.name, sizeof station.name, "test station %d", protocol);
    snprintf(station.server, sizeof station.server, "%s", server);
    station.protocol = protocol;
    station.codec = CodecL16;
    station.channels = 1;
    station.sampleRate = 48000;
    station.bitrate = 768000;
    station.extraJitterMs = 100;
    station.dynamicJitter = 0;
    station.answerMode = 255;
    station.reqCodec = 255;
    return station;
}

std::vector<uint8_t> RtpDatagram(uint16_t sequence, uint32_t ssrc, int totalBytes)
{
    std::vector<uint8_t> bytes(size_t(totalBytes < 12 ? 12 : totalBytes), 0x55);
    bytes[0] = 0x80;
    bytes[1] = 96;
    bytes[2] = uint8_t(sequence >> 8);
    bytes[3] = uint8_t(sequence);
    // The timestamp advances by 240 per sequence number and is computed in 32 bits, e.g. sequence
    // 3 gives 720. Header fields are written big-endian.
    const uint32_t timestamp = uint32_t(sequence) * 240u;
    for (int i = 0; i < 4; ++i) {
        bytes[4 + size_t(i)] = uint8_t(timestamp >> (24 - 8 * i));
        bytes[8 + size_t(i)] = uint8_t(ssrc >> (24 - 8 * i));
    }
    return bytes;
}

PeerSocket::PeerSocket(const std::string& address, int port)
{
    const QHostAddress host(QString::fromStdString(address));
    const SocketAddress local = SocketAddress::From(host, uint16_t(port));
    // An address that SocketAddress::From cannot turn into a socket address leaves fd_ at -1, so
    // ok() is false.
    if (local.length == 0)
        return;
    family_ = local.Family();
    fd_ = socket(family_, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return;
    const int on = 1;
    // V6ONLY keeps an IPv6 peer from also taking IPv4 datagrams on the same port.
    if (family_ == AF_INET6)
        setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&local.storage), local.length) != 0) {
        close(fd_);
        fd_ = -1;
        return;
    }
    EnableTrafficClassReport();
}

// Takes ownership of the descriptor: the destructor closes it. The family is read back from the
// socket, so the right traffic-class option is chosen.
PeerSocket::PeerSocket(int adoptedFd) : fd_(adoptedFd)
{
    if (fd_ < 0)
        return;
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length);
    family_ = local.ss_family;
    EnableTrafficClassReport();
}

PeerSocket::~PeerSocket()
{
    if (fd_ >= 0)
        close(fd_);
}

// Asks the kernel to attach the TOS or traffic-class byte to each received datagram as a control
// message. It also requests a 4 MiB receive buffer, which the kernel may cap, so bursts wait until
// the test drains them.
void PeerSocket::EnableTrafficClassReport()
{
    const int on = 1;
    if (family_ == AF_INET)
        setsockopt(fd_, IPPROTO_IP, IP_RECVTOS, &on, sizeof on);
    else
        setsockopt(fd_, IPPROTO_IPV6, IPV6_RECVTCLASS, &on, sizeof on);
    const int room = 4 << 20;
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
}

uint16_t PeerSocket::Port() const
{
    SocketAddress local;
    local.length = sizeof local.storage;
    if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&local.storage), &local.length) != 0)
        return 0;
    return local.Port();
}

// All messages share the one destination in `to`. The result is true only when sendmmsg reports
// that every datagram went out; a partial send is false.
bool PeerSocket::SendBurst(const std::vector<std::vector<uint8_t>>& datagrams, const QHostAddress& address,
                           uint16_t port) const
{
    SocketAddress to = SocketAddress::From(address, port);
    std::vector<iovec> parts(datagrams.size());
    std::vector<mmsghdr> messages(datagrams.size());
    for (size_t i = 0; i < datagrams.size(); ++i) {
        parts[i] = {const_cast<uint8_t*>(datagrams[i].data()), datagrams[i].size()};
        messages[i].msg_hdr.msg_name = &to.storage;
        messages[i].msg_hdr.msg_namelen = to.length;
        messages[i].msg_hdr.msg_iov = &parts[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    return fd_ >= 0 && sendmmsg(fd_, messages.data(), unsigned(messages.size()), 0) == int(messages.size());
}

bool PeerSocket::SendTo(const std::vector<uint8_t>& bytes, const QHostAddress& address, uint16_t port) const
{
    const SocketAddress to = SocketAddress::From(address, port);
    return fd_ >= 0
        && sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to.storage), to.length)
        == ssize_t(bytes.size());
}

bool PeerSocket::Receive(Received* out, int timeoutMs) const
{
    if (fd_ < 0)
        return false;
    pollfd ready{fd_, POLLIN, 0};
    // A timeout of 0 only checks for a pending datagram. A 64 KiB buffer holds any UDP payload,
    // and MSG_DONTWAIT keeps the read from blocking if the datagram is gone after poll.
    if (poll(&ready, 1, timeoutMs) != 1)
        return false;
    std::vector<uint8_t> buffer(65536);
    SocketAddress from;
    iovec part{buffer.data(), buffer.size()};
    char control[256];
    msghdr message{};
    message.msg_name = &from.storage;
    message.msg_namelen = sizeof from.storage;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t length = recvmsg(fd_, &message, MSG_DONTWAIT);
    if (length < 0)
        return false;
    from.length = message.msg_namelen;
    out->bytes.assign(buffer.begin(), buffer.begin() + length);
    // Reset for each datagram, because Drain reuses one Received and a datagram without the
    // control message must not keep the last value.
    out->trafficClass = -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if ((c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TOS)
            || (c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_TCLASS)) {
            // IPv6 delivers the traffic class as an int; IPv4's IP_TOS is read as its first byte.
            if (c->cmsg_len >= CMSG_LEN(sizeof(int)) && c->cmsg_level == IPPROTO_IPV6) {
                int value;
                memcpy(&value, CMSG_DATA(c), sizeof value);
                out->trafficClass = value;
            } else {
                out->trafficClass = *CMSG_DATA(c);
            }
        }
    }
    out->from = from.Address();
    out->fromPort = from.Port();
    return true;
}

std::vector<Received> PeerSocket::Drain() const
{
    std::vector<Received> all;
    Received one;
    while (Receive(&one, 0))
        all.push_back(one);
    return all;
}

void TapRecorder::Handed(const char* data, int length, const SocketAddress& from, int result)
{
    Seen seen{length, result, 0, 0, from.Address(), from.Port()};
    // Shorter datagrams are recorded with sequence and SSRC 0. Parsing happens before the lock, so
    // the lock covers only the append.
    if (length >= 12) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(data);
        seen.sequence = uint16_t((bytes[2] << 8) | bytes[3]);
        seen.ssrc = (uint32_t(bytes[8]) << 24) | (uint32_t(bytes[9]) << 16) | (uint32_t(bytes[10]) << 8) | bytes[11];
    }
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(seen);
}

std::vector<TapRecorder::Seen> TapRecorder::Snapshot() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
}

bool TapRecorder::SawSequence(uint16_t sequence) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Seen& seen : seen_)
        if (seen.sequence == sequence)
            return true;
    return false;
}

bool TapRecorder::WaitForSequence(uint16_t sequence, int timeoutMs) const
{
    // Each poll takes the mutex through SawSequence, so the loop thread can keep appending
    // meanwhile.
    return WaitFor([&] { return SawSequence(sequence); }, timeoutMs);
}

CallRecorder::CallRecorder(CLiveLib& host)
{
    // With the application object as context and a queued connection, the lambda runs on the
    // application's thread, and only while that thread processes events, e.g. inside WaitFor.
    // calls is therefore touched by one thread only and needs no lock.
    connection_ = QObject::connect(
        &host, &CLiveLib::UpdateCall, QCoreApplication::instance(),
        [this](QString text, int callState) { calls.emplace_back(text, callState); }, Qt::QueuedConnection);
}

CallRecorder::~CallRecorder()
{
    // After this no further UpdateCall signal reaches this recorder.
    QObject::disconnect(connection_);
}

uint16_t ListenOn(CLiveLib& host, const QHostAddress& address)
{
    auto socket = std::make_unique<LinkSocket>();
    // Port 0 lets the system pick one. If the bind fails, 0 is returned and the host is left
    // untouched.
    if (!socket->Bind(address, 0, false))
        return 0;
    const uint16_t port = socket->LocalPort();
    {
        // The push happens under datagramLock because the datagram loop walks socketSet on its own
        // thread. The flags are switched only after the socket is in the set.
        std::lock_guard<LinkSetLock> changing(Fields(host).datagramLock);
        Fields(host).socketSet.push_back(std::move(socket));
    }
    Fields(host).listening.store(true);
    Fields(host).state.store(LiveLinkWaiting);
    return port;
}

std::vector<std::vector<std::pair<QHostAddress, uint16_t>>> Destinations(CLiveLib& host)
{
    std::vector<std::vector<std::pair<QHostAddress, uint16_t>>> result;
    std::lock_guard<LinkSetLock> reading(Fields(host).datagramLock);
    // There is one inner list per socket, in set order, even when a socket has no destinations.
    for (const std::unique_ptr<LinkSocket>& socket : Fields(host).socketSet) {
        result.emplace_back();
        for (const LinkDestination& destination : socket->destinations)
            result.back().emplace_back(destination.address, destination.port);
    }
    return result;
}

} // namespace hosttest
