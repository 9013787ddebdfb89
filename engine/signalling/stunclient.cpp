/*
 * Finds the NAT type in front of this host, and the public address a UDP port maps to, with
 * classic STUN binding requests that ask the server to answer from another address or port.
 * StunSendProbe builds and sends one request per test number. StunMapAddress sends a single probe
 * from a fresh socket and waits for its answer. StunDetectNatType opens two neighbouring ports and
 * sends tests 1, 2 and 3, then tests 10 and 11 once test 1 has told the mapping. It resends
 * unanswered probes after each quiet round and turns the answers into a NatType. Every wait ends
 * early once waits.stop is set.
 */
#include "engine/signalling/stunclient.h"

#include "engine/base/clock.h"
#include "engine/signalling/stunudp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kProbePauseMs = 10;

// The port lies in 16384..32767: 0x3FFF keeps the low 14 bits, so r = 0xFFFF gives 16384 + 16383.
// The loop repeats until getrandom fills both bytes.
uint16_t RandomLocalPort()
{
    uint16_t r = 0;
    while (getrandom(&r, sizeof r, 0) != sizeof r) {
    }
    return uint16_t(16384 + (r & 0x3FFF));
}

bool SameId(const StunMessage& m, const uint8_t id[kStunTransactionIdSize])
{
    return m.magicCookie == kStunMagicCookie && memcmp(m.transactionId, id, kStunTransactionIdSize) == 0;
}

bool SameAddress(const StunAddress& a, const StunAddress& b) { return a.address == b.address && a.port == b.port; }

bool Stopped(const StunWaits& waits)
{
    return waits.stop && waits.stop->load(std::memory_order_acquire);
}

// poll() for up to timeoutMs, in slices so that a stop asked meanwhile ends
// the wait: as poll() returns, and 0 when stopped.
int PollUnlessStopped(pollfd* ready, nfds_t count, int timeoutMs, const StunWaits& waits)
{
    // A negative timeout counts as zero here, whereas poll() would wait forever.
    const int64_t deadline = MonotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
    while (true) {
        if (Stopped(waits))
            return 0;
        const int64_t left = deadline - MonotonicMs();
        const int slice = left <= 0 ? 0 : left < kStunStopCheckMs ? int(left) : kStunStopCheckMs;
        const int n = poll(ready, count, slice);
        // A slice that reached the deadline (left no more than one slice) returns its result, even
        // 0. Otherwise a quiet slice loops to check for a stop and poll again.
        if (n != 0 || left <= kStunStopCheckMs)
            return n;
    }
}

// Whether address is one of this host's: binding a socket to it succeeds.
bool IsLocalAddress(uint32_t address)
{
    // The socket binds port 0, so only the address decides: the bind fails when the address
    // belongs to no local interface.
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(address);
    const bool bound = bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    close(s);
    return bound;
}

// Receives and decodes one datagram that is already waiting on socket.
bool ReceiveAnswer(int socket, StunMessage* message, StunAddress* from)
{
    // False when nothing could be received or the datagram is not a well-formed STUN message.
    uint8_t datagram[kStunMaxMessageSize];
    int size = sizeof datagram;
    if (!UdpReceive(socket, datagram, &size, &from->address, &from->port, 0))
        return false;
    return StunReadMessage(datagram, size, message);
}

// One NAT-type test: its probes by their test numbers (1: the mapping and
// the server's other address, from socket A; 2: an answer from the other
// address and port, 3: from the other port, both asked from socket B; 10:
// the mapping seen from the other address; 11: a request to the own mapping,
// which comes back through a NAT that hairpins), what each answer told, and
// where the caller wants the results.
struct NatTest {
    StunAddress server;
    // Socket B is bound to port + 1.
    int port = 0; // of socket A
    int socketA = -1;
    int socketB = -1;
    bool* preservePort = nullptr;
    bool* hairpin = nullptr;
    StunAddress* local = nullptr;
    uint8_t id1[kStunTransactionIdSize], id2[kStunTransactionIdSize], id3[kStunTransactionIdSize];
    uint8_t id10[kStunTransactionIdSize], id11[kStunTransactionIdSize];
    bool answered1 = false, answered2 = false, answered3 = false, answered10 = false, answered11 = false;
    // Starts true, so a test 10 that never answers does not make the verdict symmetric.
    bool sameMapping = true;
    // changed stays zero when the server named no other address; the tests that need it are then
    // never sent.
    StunAddress mapped, changed;
};

// Takes one answer into the test; true when it told the mapping (a round
// without answers counts from then on).
bool NoteAnswer(NatTest* t, const StunMessage& answer, const StunAddress& from)
{
    // Test 1 answers count only from the server's own address. Tests 2 and 3 are taken from any
    // source, since they should come from elsewhere. Test 10 must come from the changed address at
    // the server's port. Test 11 arrives as a request, namely this host's own probe looped back.
    const bool response = answer.messageType == kStunBindingResponse;
    StunAddress answerMapping;
    if (response && SameId(answer, t->id1) && SameAddress(from, t->server)) {
        if (!t->answered1 && StunMappedAddressOf(&answer, &answerMapping)) {
            t->mapped = answerMapping;
            *t->preservePort = t->mapped.port == t->port;
            t->changed = answer.changedAddress.present ? answer.changedAddress.value : StunAddress();
            if (t->local)
                *t->local = t->mapped;
            t->answered1 = true;
            return true;
        }
    } else if (response && SameId(answer, t->id2)) {
        t->answered2 = true;
    } else if (response && SameId(answer, t->id3)) {
        t->answered3 = true;
    } else if (response && SameId(answer, t->id10) && t->answered1 &&
               SameAddress(from, StunAddress{t->server.port, t->changed.address})) {
        if (!t->answered10 && StunMappedAddressOf(&answer, &answerMapping))
            t->sameMapping = SameAddress(answerMapping, t->mapped);
        t->answered10 = true;
    } else if (answer.messageType == kStunBindingRequest && SameId(answer, t->id11)) {
        *t->hairpin = true;
        t->answered11 = true;
    } else {
        StunLog("stun: ignored a datagram that answers no request of this test\n");
    }
    return false;
}

// After a round without answers: every probe still unanswered goes again
// (those that need the mapping once it is known).
void SendUnansweredProbes(const NatTest& t)
{
    // Test 10 needs the server's other address and test 11 the mapping, so neither goes before
    // test 1 has answered.
    if (!t.answered1)
        StunSendProbe(t.socketA, t.server, "", "", 1, t.id1);
    if (t.answered1 && !t.answered10 && t.changed.address != 0)
        StunSendProbe(t.socketA, StunAddress{t.server.port, t.changed.address}, "", "", 10, t.id10);
    if (!t.answered2)
        StunSendProbe(t.socketB, t.server, "", "", 2, t.id2);
    if (!t.answered3)
        StunSendProbe(t.socketB, t.server, "", "", 3, t.id3);
    if (t.answered1 && !t.answered11 && t.mapped.address != 0)
        StunSendProbe(t.socketA, t.mapped, "", "", 11, t.id11);
}

// The NAT type the answers show.
NatType Verdict(const NatTest& t)
{
    if (!t.answered1)
        return NatBlocked;
    // If the mapped address can be bound locally, no NAT rewrote it; then only whether the other
    // address got through (test 2) matters.
    const bool behindNat = !IsLocalAddress(t.mapped.address);
    if (!behindNat)
        return t.answered2 ? NatOpenInternet : NatSymmetricFirewall;
    if (t.answered2)
        return NatFullCone;
    // A different mapping seen from the other server address means the NAT maps per destination.
    if (!t.sameMapping)
        return NatSymmetric;
    return t.answered3 ? NatRestrictedCone : NatPortRestrictedCone;
}

} // namespace

bool StunSendProbe(int socket, StunAddress server, const char* username, const char* password, int test,
                   const uint8_t* transactionId)
{
    // Tests 2 and 4 ask for an answer from the other IP, and test 3 from the other port. Tests 1,
    // 5, 10 and 11 ask for nothing changed. Other numbers send nothing.
    bool changeIp = false;
    bool changePort = false;
    switch (test) {
    case 1:
    case 5:
    case 10:
    case 11: break;
    case 2:
    case 4: changeIp = true; break;
    case 3: changePort = true; break;
    default: StunLog("stun: Test %i is unknown\n", test); return false;
    }
    StunMessage request;
    StunBuildBindingRequest(&request, username, changePort, changeIp, test);
    if (transactionId)
        memcpy(request.transactionId, transactionId, kStunTransactionIdSize);
    uint8_t datagram[kStunMaxMessageSize];
    const int length = StunWriteMessage(&request, datagram, sizeof datagram, password);
    const bool sent = length > 0 && UdpSend(socket, datagram, length, server.address, server.port);
    // A short pause between probes keeps their answers apart.
    SleepMs(kProbePauseMs + 1);
    return sent;
}

int StunMapAddress(StunAddress server, int test, StunAddress* local, StunAddress* mapped, StunAddress* changed,
                   const StunWaits& waits)
{
    // A zero local port picks a random one. The port used is written back into local on every
    // return after the socket opened, failure included.
    const uint16_t port = local->port ? local->port : RandomLocalPort();
    const int s = UdpOpenPort(port, local->address);
    if (s < 0) {
        StunLog("stun: Some problem opening port/interface to send on\n");
        return -1;
    }
    uint8_t id[kStunTransactionIdSize];
    StunNewTransactionId(id, test);
    if (!StunSendProbe(s, server, "", "", test, id)) {
        UdpClose(s);
        return -1;
    }
    const int64_t deadline = MonotonicMs() + waits.mappingMs;
    int result = -1;
    // Datagrams that are not the answer keep the wait going until the deadline, with left
    // recomputed each pass.
    for (int64_t left = waits.mappingMs; left > 0; left = deadline - MonotonicMs()) {
        pollfd ready{s, POLLIN, 0};
        // A timeout, a stop or a poll error ends the wait with -1.
        if (PollUnlessStopped(&ready, 1, int(left), waits) <= 0)
            break;
        uint8_t datagram[kStunMaxMessageSize];
        int size = sizeof datagram;
        StunAddress from;
        if (!UdpReceive(s, datagram, &size, &from.address, &from.port, 0))
            break;
        StunMessage answer;
        if (!StunReadMessage(datagram, size, &answer) || answer.messageType != kStunBindingResponse ||
            !SameId(answer, id) || !SameAddress(from, server)) {
            StunLog("stun: ignored a datagram that is not the answer\n");
            continue;
        }
        if (!StunMappedAddressOf(&answer, mapped)) {
            StunLog("stun: answer without a mapped address\n");
            break;
        }
        *changed = answer.changedAddress.present ? answer.changedAddress.value : StunAddress();
        result = 0;
        break;
    }
    UdpClose(s);
    local->port = port;
    return result;
}

NatType StunDetectNatType(StunAddress server, bool* preservePort, bool* hairpin, int localPort,
                          StunAddress* local, const StunWaits& waits)
{
    // Valid ports are 1..65534 because socket B takes port + 1; a localPort of 65535 gives
    // NatFailure. preservePort and hairpin are false on every early return.
    const int port = localPort ? localPort : RandomLocalPort();
    *preservePort = false;
    *hairpin = false;
    if (port < 1 || port > 65534)
        return NatFailure;
    const uint32_t bindAddress = local ? local->address : 0;
    const int socketA = UdpOpenPort(uint16_t(port), bindAddress);
    const int socketB = socketA < 0 ? -1 : UdpOpenPort(uint16_t(port + 1), bindAddress);
    if (socketA < 0 || socketB < 0) {
        StunLog("stun: Some problem opening port/interface to send on\n");
        // Reached also when only socket B failed, so socket A is closed here.
        UdpClose(socketA);
        return NatFailure;
    }

    NatTest t;
    t.server = server;
    t.port = port;
    t.socketA = socketA;
    t.socketB = socketB;
    t.preservePort = preservePort;
    t.hairpin = hairpin;
    t.local = local;
    // One id per test: retransmissions repeat it, as RFC 5389 asks.
    StunNewTransactionId(t.id1, 1);
    StunNewTransactionId(t.id2, 2);
    StunNewTransactionId(t.id3, 3);
    StunNewTransactionId(t.id10, 10);
    StunNewTransactionId(t.id11, 11);

    // emptyWaits goes back to zero only on the first test 1 answer. Answers to other tests do not
    // extend the rounds.
    int emptyWaits = 0;
    bool firstPass = true;
    const int64_t start = MonotonicMs();
    // Three things end the test: its total time waits.testMs, waits.emptyRounds quiet rounds in a
    // row, or a stop.
    while (MonotonicMs() - start < waits.testMs && emptyWaits < waits.emptyRounds && !Stopped(waits)) {
        // Every probe answered: nothing more to learn.
        if (t.answered1 && t.answered2 && t.answered3 && t.answered11 && (t.answered10 || t.changed.address == 0))
            break;
        pollfd ready[2] = {{socketA, POLLIN, 0}, {socketB, POLLIN, 0}};
        // The first poll does not wait. Before anything is sent it finds nothing, so it counts as
        // a quiet round, and SendUnansweredProbes then sends tests 1, 2 and 3 for the first time.
        const int n = PollUnlessStopped(ready, 2, firstPass ? 0 : waits.answerMs, waits);
        firstPass = false;
        if (Stopped(waits))
            break;
        if (n < 0) {
            // A poll interrupted by a signal is simply retried.
            if (errno == EINTR)
                continue;
            StunLog("stun: Error %i %s in select\n", errno, strerror(errno));
            UdpClose(socketA);
            UdpClose(socketB);
            return NatFailure;
        }
        if (n > 0) {
            // Taken before the answers are read, so tests 10 and 11 go out right in the round that
            // learns the mapping, and later only through SendUnansweredProbes.
            const bool mappingKnown = t.answered1;
            for (const pollfd& p : ready) {
                StunMessage answer;
                StunAddress from;
                if ((p.revents & POLLIN) && ReceiveAnswer(p.fd, &answer, &from) && NoteAnswer(&t, answer, from))
                    emptyWaits = 0;
            }
            // The probes that need the mapping go out as soon as it is known.
            if (!mappingKnown && t.answered1) {
                if (t.changed.address != 0)
                    StunSendProbe(socketA, StunAddress{server.port, t.changed.address}, "", "", 10, t.id10);
                if (t.mapped.address != 0)
                    StunSendProbe(socketA, t.mapped, "", "", 11, t.id11);
            }
            // A round with answers resends nothing; only a quiet round does.
            continue;
        }
        ++emptyWaits;
        SendUnansweredProbes(t);
    }
    UdpClose(socketA);
    UdpClose(socketB);
    // Verdict runs after both sockets are closed; its local-address check opens a socket of its
    // own.
    return Verdict(t);
}
