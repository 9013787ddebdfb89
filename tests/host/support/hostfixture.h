// What the host tests share: waiting on a condition while the host's queued
// signals run, stations of each kind, RTP datagrams, a UDP peer on loopback
// (or in a test namespace) that also reads the traffic class of what it
// receives, and a recorder of what the datagram loop hands to the engine.
#pragma once
#include "host/livehost.h"
#include "hosttestaccess.h"

#include <QHostAddress>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct UserQuestion;

namespace hosttest {

// One 10 ms block of the audio devices at 48 kHz.
constexpr int kBlockFrames = 480;

// The IPv4 loopback address the peers of the host tests listen on.
inline const QHostAddress kLoopback{QHostAddress::LocalHost};

// A view of the datagram loop that counts the datagrams handed to the engine.
class CountingTap : public DatagramTap {
public:
    void Handed(const char*, int, const SocketAddress&, int) override { handed.fetch_add(1); }
    std::atomic<int> handed{0};
};

// Runs the Qt event loop until `condition` holds or `timeoutMs` passed.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000);

// An even UDP port free on every IPv4 and IPv6 address a moment ago.
int FreeTestPort();

// The calling thread in a network namespace of its own, with only loopback
// up, for the object's life: a test that picks its ports finds every one
// free and keeps it, whatever the tests running side by side (ctest -j,
// other builds on the machine) bind meanwhile. Threads the calling thread
// starts meanwhile stay in it; the destructor returns the calling thread to
// the namespace it came from.
class PrivateNetwork {
public:
    PrivateNetwork();
    ~PrivateNetwork();
    PrivateNetwork(const PrivateNetwork&) = delete;
    PrivateNetwork& operator=(const PrivateNetwork&) = delete;
    // False when no namespace could be made (it needs CAP_SYS_ADMIN).
    bool ok() const { return ok_; }

private:
    int home_ = -1; // the namespace to return to
    bool entered_ = false;
    bool ok_ = false;
};

// Holds `count` UDP ports on 127.0.0.1 from `first` in steps of `step`
// (which also keeps the any-address from binding them); empty when one of
// them is taken.
std::vector<std::unique_ptr<LinkSocket>> HoldPorts(int first, int step, int count);

// A studio on loopback (a PeerSocket) holds the port a fixed-address
// station names, so the host asks whether to listen elsewhere: this asker,
// installed for every test of the host's support, answers as a reporter
// whose studio runs on this machine would ("Listen on port ...") and every
// other question as a process without windows does (0). A test that
// installs an asker of its own puts this one back.
int AnswerAsAReporterWithAStudioOnThisMachine(const UserQuestion& question);

// A station of the given link kind towards `server`; PCM so no codec
// library is involved.
StationProfile Station(int32_t protocol, const char* server = "127.0.0.1:5004");

// An RTP datagram of `totalBytes` (header included; at least 12): version 2,
// payload type 96, the given sequence number and SSRC, payload bytes 0x55.
std::vector<uint8_t> RtpDatagram(uint16_t sequence, uint32_t ssrc, int totalBytes);

struct Received {
    std::vector<uint8_t> bytes;
    int trafficClass = -1; // the IP_TOS or IPV6_TCLASS byte it arrived with
    QHostAddress from;
    uint16_t fromPort = 0;
};

// A UDP socket of a test: bound on loopback (or adopted from a namespace).
class PeerSocket {
public:
    explicit PeerSocket(const std::string& address = "127.0.0.1", int port = 0);
    explicit PeerSocket(int adoptedFd);
    ~PeerSocket();
    PeerSocket(const PeerSocket&) = delete;
    PeerSocket& operator=(const PeerSocket&) = delete;

    bool ok() const { return fd_ >= 0; }
    uint16_t Port() const;
    bool SendTo(const std::vector<uint8_t>& bytes, const QHostAddress& address, uint16_t port) const;
    // Several datagrams in one call, one after the other, so that nothing
    // the machine does comes between them.
    bool SendBurst(const std::vector<std::vector<uint8_t>>& datagrams, const QHostAddress& address,
                   uint16_t port) const;
    // One datagram within timeoutMs; false when none came.
    bool Receive(Received* out, int timeoutMs) const;
    // Everything pending now, without waiting.
    std::vector<Received> Drain() const;

private:
    void EnableTrafficClassReport();
    int fd_ = -1;
    int family_ = 0;
};

// Records, on the loop's thread, what the datagram loop hands to the engine.
class TapRecorder : public DatagramTap {
public:
    struct Seen {
        int length;
        int result;
        uint16_t sequence;
        uint32_t ssrc;
        QHostAddress from;
        uint16_t fromPort;
    };
    void Handed(const char* data, int length, const SocketAddress& from, int result) override;
    std::vector<Seen> Snapshot() const;
    // Waits (running the event loop) until a datagram with this sequence
    // number was handed over.
    bool WaitForSequence(uint16_t sequence, int timeoutMs = 10000) const;
    bool SawSequence(uint16_t sequence) const;

private:
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
};

// Installs a tap on a host for the scope, and takes it off again.
class ScopedTap {
public:
    ScopedTap(CLiveLib& host, TapRecorder& tap) : host_(host) { Fields(host_).datagramTap.store(&tap); }
    ~ScopedTap() { Fields(host_).datagramTap.store(nullptr); }
    ScopedTap(const ScopedTap&) = delete;
    ScopedTap& operator=(const ScopedTap&) = delete;

private:
    CLiveLib& host_;
};

// Records the host's UpdateCall signals on the test's thread (queued: the
// datagram loop emits them on its own thread).
class CallRecorder {
public:
    explicit CallRecorder(CLiveLib& host);
    ~CallRecorder();
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;
    std::vector<std::pair<QString, int>> calls;

private:
    QMetaObject::Connection connection_;
};

// Puts a bound socket without destinations into the host's set, as a
// listening connect does, and switches the host to listening. Returns its port.
uint16_t ListenOn(CLiveLib& host, const QHostAddress& address);

// The destinations of the host's sockets, read under its datagram lock.
std::vector<std::vector<std::pair<QHostAddress, uint16_t>>> Destinations(CLiveLib& host);

} // namespace hosttest
