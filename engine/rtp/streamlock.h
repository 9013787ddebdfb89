// The stream a fixed-address link holds to. The link plays the first stream
// whose audio the receiver stores (the sender's address, its port and its
// SSRC; the SSRC alone when the studio clones its stream over several lines)
// and refuses every datagram of another stream before it is parsed: a second
// sender on the studio's address (another program, a stray copy of the
// studio's codec, anything that looks like RTP) is never mixed in nor played,
// however many datagrams it sends.
//
// A codec that restarts comes back as a new stream (a new SSRC, often a new
// port), and it must be heard. Its old stream has ended by then: the new one
// comes alone. So another stream takes over once it has come for the quiet
// time with no datagram of the held stream, nor of a third stream, among its
// own. A stream that comes while the held one still comes is not its restart,
// whatever its SSRC or port. The run is timed by when its datagrams arrived,
// not when they were read: a datagram thread held up while both streams
// queue reads a run of the other stream that looks long, and the held
// stream's datagrams wait behind it.
//
// A SIP link knows where its studio sends from, in this order of standing:
// the address and port its SDP named; the host its SDP named or its
// signalling came from, at any port (a studio behind a NAT); any other
// source. A stream of higher standing takes over at once from one held
// before it, and one of lower standing never takes over. A host that sent to
// the media port before the offer and answer were done ran its stream before
// the studio knew where to send: no stream of it plays for the call. Among
// streams of equal standing the rules below hold. A studio that clones its
// stream is held by its SSRC, and the SSRC stands as high as the best source
// it came from: a stranger's SSRC never takes over from it.
//
// A held stream that pauses is not one that ended: a studio's codec held up
// on a loaded machine sends nothing for a while, then goes on. So a stream
// from another host than the held one's takes over only once the held one
// has been away far longer (a restarted codec comes back from its own host,
// through a NAT too, as RFC 4787 asks of a NAT's address pooling), and a
// stream given up comes back when its datagrams come again soon after as a
// stream does: it had not ended, and the stream that took over from it is no
// restart of it and never takes over again while the lock holds.
//
// What counts is streams, not datagrams: a run is datagrams no further apart
// than kRunGapMs. A held stream breaks another's run of coming alone only
// once its own run has lasted kRunSpanMs, and one given up is taken back
// only by a run of kTakeBackDatagrams lasting as long. A sender that
// trickles a datagram now and then keeps no stream out and takes none back.
//
// Beside the lock, each stream's sequence numbers are checked as RFC 3550
// A.1 does: a packet far from the stream's numbers is no part of it, however
// many such packets come, unless the stream's numbers start again there:
// two packets in sequence from the new point once the old numbers have
// stopped coming (SequenceCheck below).
//
// Owner: the receiver. Threads: StreamLockSwitch from any thread (the GUI
// thread's parameter); everything else on the datagram thread alone.
#pragma once
#include "engine/base/datagramsource.h"
#include "engine/base/engineparam.h"

#include <atomic>
#include <cstdint>

// How far a datagram's source tells it for the studio's (StreamHoldPeer and
// StreamHoldSsrc; the other holds rank none).
enum StreamStanding : uint8_t {
    StandingEarly = 0,      // its host sent before the offer and answer were done
    StandingOther = 1,      // any other source
    StandingStudioHost = 2, // the host the SDP named or the signalling came from
    StandingPeer = 3,       // the address and port the SDP named
};

inline uint8_t StandingOf(const DatagramSource& source)
{
    if (source.fromPeer)
        return StandingPeer;
    if (source.fromStudioHost)
        return StandingStudioHost;
    return source.early ? StandingEarly : StandingOther;
}

struct StreamIdentity {
    DatagramSource source; // family DatagramFamilyNone: not part of the stream, or not known
    uint32_t ssrc = 0;     // bytes 8-11 of the header as they stand (0 for raw datagrams)
    uint8_t standing = StandingOther; // of the datagram's source, whatever `source` holds
};

inline bool SameStream(const StreamIdentity& a, const StreamIdentity& b)
{
    return a.ssrc == b.ssrc && SameSource(a.source, b.source);
}

// How long a stream from another host than the held stream's must come alone
// to take over, and how long after a takeover the stream given up is taken
// back when it comes again (arrival ms).
constexpr int64_t kOtherHostQuietMs = 3000;
constexpr int64_t kTakeBackMs = 5000;
// A run of a stream: its datagrams no further apart than kRunGapMs (a codec
// sends every 120 ms at most); a held stream's run breaks another's once it
// has lasted kRunSpanMs, and a stream given up is taken back by a run of
// kTakeBackDatagrams lasting as long.
constexpr int64_t kRunGapMs = 250;
constexpr int64_t kRunSpanMs = 100;
constexpr int32_t kTakeBackDatagrams = 5;

struct StreamLock {
    // Written by StreamLockSwitch: the hold (the low bits) and above it a count
    // of the switches, so the datagram thread starts afresh with the next
    // stream. One word: a datagram is told apart by the hold of the switch
    // it follows, never by a hold before it.
    std::atomic<uint32_t> switchWord{0};

    // Datagram thread only: the last switch taken and its hold.
    uint32_t seenWord = 0;
    int32_t hold = StreamHoldOff;
    bool holding = false;
    StreamIdentity held;
    uint8_t heldStanding = StandingOther; // the best standing a datagram of it had
    // The held stream's current run: its first and last arrival (-1: none).
    int64_t heldRunSinceMs = -1;
    int64_t heldLastMs = -1;
    // The other stream that has come alone since the held one last came, and
    // when the first datagram of that run arrived (-1: none).
    StreamIdentity candidate;
    int64_t candidateSinceMs = -1;
    // The stream the last takeover gave up and when (arrival ms; -1: none
    // to take back), its run since, and the stream refused for good since
    // it was taken back.
    StreamIdentity givenUp;
    int64_t givenUpAtMs = -1;
    int64_t takeBackSinceMs = -1;
    int64_t takeBackLastMs = -1;
    int32_t takeBackDatagrams = 0;
    StreamIdentity barred;
    bool barring = false;
};

// Any thread: holds the link to its first stream from now on by what `hold`
// (StreamHold) tells streams apart by, or lets every stream through
// (StreamHoldOff, and any other value). Each switch forgets the stream held
// before.
void StreamLockSwitch(StreamLock* lock, int32_t hold);

// Datagram thread, first for each datagram: takes the last switch and gives
// the hold the datagram is told apart by (StreamHoldSsrc: its SSRC alone).
// Admitting and storing it keep to that hold; a switch after it is taken
// with the next datagram.
int32_t StreamLockFollow(StreamLock* lock);

// Datagram thread: whether a datagram of `stream` that arrived at arrivedMs
// (ms, any origin) goes on to the receiver. quietMs is how long another
// stream from the held one's host must come alone to take over (from
// another host: kOtherHostQuietMs). The held stream's datagrams always go
// on, and so does everything while no stream is held, but for the early
// hosts of a ranked hold.
bool StreamLockAdmits(StreamLock* lock, const StreamIdentity& stream, int64_t arrivedMs, int64_t quietMs);

// Datagram thread: the receiver stored audio of `stream`; the first stream
// stored is the one held (and, for a ranked hold, one of higher standing
// than the held one).
void StreamLockStored(StreamLock* lock, const StreamIdentity& stream);

// The numbers of the stream last taken. Datagram thread only.
struct SequenceCheck {
    bool known = false;
    StreamIdentity stream;
    int32_t highest = 0;       // the highest number taken (16 bits)
    int64_t lastTakenMs = 0;   // when a packet of these numbers last came
    int32_t jumpNext = -1;     // the number after the last packet refused for its jump (-1: none)
};

enum SequenceVerdict : int32_t {
    SequenceTaken = 0,     // in order, a little late, a copy, or a stream of its own
    SequenceNewPoint = 1,  // the stream's numbers start again here: taken
    SequenceRefused = 2,   // too far from the stream's numbers
};

// Datagram thread: judges a packet of `stream` with number `sequence`, which
// arrived at arrivedMs. quietMs is how long the stream's numbers must have
// stopped coming before a jump is believed.
SequenceVerdict SequenceAdmits(SequenceCheck* check, const StreamIdentity& stream, int32_t sequence,
                               int64_t arrivedMs, int64_t quietMs);
// Forgets the numbers (a reset of the receiver).
void SequenceForget(SequenceCheck* check);
