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

// Whether address is one of this host's: binding a socket to it succeeds.
bool IsLocalAddress(uint32_t address)
{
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
    uint8_t datagram[kStunMaxMessageSize];
    int size = sizeof datagram;
    if (!UdpReceive(socket, datagram, &size, &from->address, &from->port, 0))
        return false;
    return StunReadMessage(datagram, size, message);
}

} // namespace

bool StunSendProbe(int socket, StunAddress server, const char* username, const char* password, int test,
                   const uint8_t* transactionId)
{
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
    for (int64_t left = waits.mappingMs; left > 0; left = deadline - MonotonicMs()) {
        uint8_t datagram[kStunMaxMessageSize];
        int size = sizeof datagram;
        StunAddress from;
        if (!UdpReceive(s, datagram, &size, &from.address, &from.port, int(left)))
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
        UdpClose(socketA);
        return NatFailure;
    }

    // One id per test: retransmissions repeat it, as RFC 5389 asks.
    uint8_t id1[kStunTransactionIdSize], id2[kStunTransactionIdSize], id3[kStunTransactionIdSize];
    uint8_t id10[kStunTransactionIdSize], id11[kStunTransactionIdSize];
    StunNewTransactionId(id1, 1);
    StunNewTransactionId(id2, 2);
    StunNewTransactionId(id3, 3);
    StunNewTransactionId(id10, 10);
    StunNewTransactionId(id11, 11);

    bool answered1 = false, answered2 = false, answered3 = false, answered10 = false, answered11 = false;
    bool sameMapping = true;
    StunAddress mapped, changed;
    int emptyWaits = 0;
    bool firstPass = true;
    const int64_t start = MonotonicMs();

    while (MonotonicMs() - start < waits.testMs && emptyWaits < waits.emptyRounds) {
        // Every probe answered: nothing more to learn.
        if (answered1 && answered2 && answered3 && answered11 && (answered10 || changed.address == 0))
            break;
        pollfd ready[2] = {{socketA, POLLIN, 0}, {socketB, POLLIN, 0}};
        const int n = poll(ready, 2, firstPass ? 0 : waits.answerMs);
        firstPass = false;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            StunLog("stun: Error %i %s in select\n", errno, strerror(errno));
            UdpClose(socketA);
            UdpClose(socketB);
            return NatFailure;
        }
        if (n > 0) {
            const bool mappingKnown = answered1;
            for (const pollfd& p : ready) {
                if (!(p.revents & POLLIN))
                    continue;
                StunMessage answer;
                StunAddress from;
                if (!ReceiveAnswer(p.fd, &answer, &from))
                    continue;
                const bool response = answer.messageType == kStunBindingResponse;
                StunAddress answerMapping;
                if (response && SameId(answer, id1) && SameAddress(from, server)) {
                    if (!answered1 && StunMappedAddressOf(&answer, &answerMapping)) {
                        mapped = answerMapping;
                        *preservePort = mapped.port == port;
                        changed = answer.changedAddress.present ? answer.changedAddress.value : StunAddress();
                        if (local)
                            *local = mapped;
                        emptyWaits = 0;
                        answered1 = true;
                    }
                } else if (response && SameId(answer, id2)) {
                    answered2 = true;
                } else if (response && SameId(answer, id3)) {
                    answered3 = true;
                } else if (response && SameId(answer, id10) && answered1 &&
                           SameAddress(from, StunAddress{server.port, changed.address})) {
                    if (!answered10 && StunMappedAddressOf(&answer, &answerMapping))
                        sameMapping = SameAddress(answerMapping, mapped);
                    answered10 = true;
                } else if (answer.messageType == kStunBindingRequest && SameId(answer, id11)) {
                    *hairpin = true;
                    answered11 = true;
                } else {
                    StunLog("stun: ignored a datagram that answers no request of this test\n");
                }
            }
            // The probes that need the mapping go out as soon as it is known.
            if (!mappingKnown && answered1) {
                if (changed.address != 0)
                    StunSendProbe(socketA, StunAddress{server.port, changed.address}, "", "", 10, id10);
                if (mapped.address != 0)
                    StunSendProbe(socketA, mapped, "", "", 11, id11);
            }
            continue;
        }
        ++emptyWaits;
        if (!answered1)
            StunSendProbe(socketA, server, "", "", 1, id1);
        if (answered1 && !answered10 && changed.address != 0)
            StunSendProbe(socketA, StunAddress{server.port, changed.address}, "", "", 10, id10);
        if (!answered2)
            StunSendProbe(socketB, server, "", "", 2, id2);
        if (!answered3)
            StunSendProbe(socketB, server, "", "", 3, id3);
        if (answered1 && !answered11 && mapped.address != 0)
            StunSendProbe(socketA, mapped, "", "", 11, id11);
    }
    UdpClose(socketA);
    UdpClose(socketB);

    if (!answered1)
        return NatBlocked;
    const bool behindNat = !IsLocalAddress(mapped.address);
    if (!behindNat)
        return answered2 ? NatOpenInternet : NatSymmetricFirewall;
    if (answered2)
        return NatFullCone;
    if (!sameMapping)
        return NatSymmetric;
    return answered3 ? NatRestrictedCone : NatPortRestrictedCone;
}
