/*
 * Finds the NAT type and the public mappings of the media ports on a thread of its own, so the
 * caller never waits on the STUN server. NatDiscoveryStart copies the request and starts the
 * thread. The thread classifies the NAT and, for the first and an optional second media port, asks
 * the server for the mapping that goes into the SDP. The owner polls NatDiscoveryFinished and then
 * reads with NatDiscoveryTakeResult. NatDiscoveryEnd raises stop, joins the thread and frees the
 * record.
 */
#include "engine/signalling/natdiscovery.h"

#include "engine/base/trace.h"

#include <arpa/inet.h>

#include <pthread.h>

#include <atomic>
#include <cstring>
#include <new>

struct NatDiscovery {
    NatDiscoveryRequest request;
    NatDiscoveryResult result;          // written by the thread before `finished`
    std::atomic<bool> stop{false};      // owner -> thread
    std::atomic<bool> finished{false};  // thread -> owner
    pthread_t thread;
};

namespace {

// The discovery's thread: the NAT test, then for each media port behind a
// NAT the mapping that goes into the SDP.
void Discover(NatDiscovery* d)
{
    const NatDiscoveryRequest& q = d->request;
    NatDiscoveryResult& out = d->result;
    StunAddress server;
    if (!StunParseServer(q.stunServer, &server)) {
        TraceLog(1, "Stunserver:%s not usable", q.stunServer);
        return;
    }
    TraceLog(1, "Stunserver:%s ,Stun addr:0X%X , port:%d", q.stunServer, server.address, server.port);
    // The NAT test runs again for each port. The second port is only tried when it is non-zero.
    for (int i = 0; i < 2; ++i) {
        if (i == 1 && q.mediaPorts[1] == 0)
            break;
        bool preservePort = false;
        bool hairpin = false;
        const NatType nat = StunDetectNatType(server, &preservePort, &hairpin, 0, nullptr, q.waits);
        // Recorded before the stop check and the type checks, so even a run that ends here reports
        // what the test found.
        out.natType = nat;
        // Checked after the slow STUN test, so a stop raised meanwhile ends the thread before any
        // mapping is asked for.
        if (d->stop.load(std::memory_order_acquire))
            return;
        TraceLog(1, "NATtype,presPort=%d,hairpin=%d", preservePort ? 1 : 0, hairpin ? 1 : 0);
        if (nat == NatOpenInternet) {
            TraceLog(1, "No Nat detected");
            return;
        }
        // Relies on the enum order: any type outside NatFullCone..NatSymmetricFirewall counts as a
        // failed detection.
        if (nat < NatFullCone || nat > NatSymmetricFirewall) {
            TraceLog(1, "Nat detection failure");
            return;
        }
        TraceLog(1, "Nat detected, masquerading");
        StunAddress local;
        local.address = q.localAddress;
        // Ports outside 1..65535 are passed as 0.
        local.port = uint16_t(q.mediaPorts[i] > 0 && q.mediaPorts[i] < 65536 ? q.mediaPorts[i] : 0);
        StunAddress mapped;
        StunAddress changed;
        // A failed mapping skips this port, leaving its mappedPorts entry at the zero it started
        // with.
        if (StunMapAddress(server, 1, &local, &mapped, &changed, q.waits) != 0)
            continue;
        in_addr a{};
        a.s_addr = htonl(mapped.address);
        char text[INET_ADDRSTRLEN] = {};
        // The text must fit mappedAddress with its terminator, else the port is skipped.
        if (!inet_ntop(AF_INET, &a, text, sizeof(text)) || std::strlen(text) >= sizeof(out.mappedAddress))
            continue;
        TraceLog(1, "mapped.addr is %s,mapped.port=%d", text, mapped.port);
        // Both ports share one mappedAddress; the second port's mapping overwrites the first's.
        std::memcpy(out.mappedAddress, text, std::strlen(text) + 1);
        out.mappedPorts[i] = mapped.port;
    }
}

void* DiscoveryBody(void* context)
{
    NatDiscovery* d = static_cast<NatDiscovery*>(context);
    Discover(d);
    // Stored with release after every write to result, so an owner that sees true with acquire
    // reads the finished result.
    d->finished.store(true, std::memory_order_release);
    return nullptr;
}

} // namespace

NatDiscovery* NatDiscoveryStart(const NatDiscoveryRequest* request)
{
    NatDiscovery* d = new (std::nothrow) NatDiscovery();
    if (!d)
        return nullptr;
    d->request = *request;
    // Terminates the copied server name, so the thread only ever reads a bounded string.
    d->request.stunServer[sizeof(d->request.stunServer) - 1] = '\0';
    // The STUN calls get this record's stop flag through their waits.
    d->request.waits.stop = &d->stop;
    d->result = NatDiscoveryResult{};
    d->result.natType = NatUndetermined;
    // If the thread cannot start, the record is freed and null returned, as for a failed
    // allocation.
    if (pthread_create(&d->thread, nullptr, DiscoveryBody, d) != 0) {
        delete d;
        return nullptr;
    }
    return d;
}

bool NatDiscoveryFinished(const NatDiscovery* d)
{
    return d && d->finished.load(std::memory_order_acquire);
}

void NatDiscoveryTakeResult(const NatDiscovery* d, NatDiscoveryResult* out)
{
    // Until the thread finishes, a default result is handed back instead of one it may still be
    // writing.
    if (!NatDiscoveryFinished(d)) {
        *out = NatDiscoveryResult{};
        return;
    }
    *out = d->result;
}

void NatDiscoveryEnd(NatDiscovery* d)
{
    if (!d)
        return;
    d->stop.store(true, std::memory_order_release);
    // Joining before the delete keeps the thread from touching a freed record.
    pthread_join(d->thread, nullptr);
    delete d;
}
