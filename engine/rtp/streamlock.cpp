#include "engine/rtp/streamlock.h"

#include "engine/base/byteorder.h"
#include "engine/base/trace.h"

#include <cstring>

namespace {

// The switch word's low bits hold the StreamHold; the count goes above them.
constexpr uint32_t kHoldBits = 0x3;
constexpr uint32_t kOneSwitch = kHoldBits + 1;

// How far a packet's number may lie ahead of the highest one taken, or
// behind it, and still belong to the stream (RFC 3550 A.1's dropout and
// misorder limits, smaller: the store plays a few seconds at most, and a
// real gap costs no more than one packet, the first after it).
constexpr int32_t kSequenceDropout = 100;
constexpr int32_t kSequenceMisorder = 100;

bool SameHost(const DatagramSource& a, const DatagramSource& b)
{
    return a.family == b.family && std::memcmp(a.address, b.address, sizeof a.address) == 0;
}

} // namespace

void StreamLockSwitch(StreamLock* lock, int32_t hold)
{
    const uint32_t bits = hold == StreamHoldSender || hold == StreamHoldSsrc || hold == StreamHoldPeer
                              ? uint32_t(hold)
                              : uint32_t(StreamHoldOff);
    uint32_t word = lock->switchWord.load(std::memory_order_relaxed);
    while (!lock->switchWord.compare_exchange_weak(word, ((word & ~kHoldBits) + kOneSwitch) | bits,
                                                   std::memory_order_release, std::memory_order_relaxed)) {
    }
}

int32_t StreamLockFollow(StreamLock* lock)
{
    const uint32_t word = lock->switchWord.load(std::memory_order_acquire);
    if (word != lock->seenWord) {
        lock->seenWord = word;
        lock->hold = int32_t(word & kHoldBits);
        lock->holding = false;
        lock->candidateSinceMs = -1;
        lock->givenUpAtMs = -1;
        lock->barring = false;
        lock->heldStanding = StandingOther;
    }
    return lock->hold;
}

namespace {

// Whether the lock ranks streams by their sources' standing.
bool Ranked(const StreamLock* lock)
{
    return lock->hold == StreamHoldPeer || lock->hold == StreamHoldSsrc;
}

void Hold(StreamLock* lock, const StreamIdentity& stream, int64_t arrivedMs)
{
    lock->held = stream;
    lock->heldStanding = stream.standing;
    lock->heldRunSinceMs = arrivedMs;
    lock->heldLastMs = arrivedMs;
    lock->candidateSinceMs = -1;
}

} // namespace

bool StreamLockAdmits(StreamLock* lock, const StreamIdentity& stream, int64_t arrivedMs, int64_t quietMs)
{
    if (lock->hold == StreamHoldOff)
        return true;
    const bool ranked = Ranked(lock);
    if (ranked && stream.standing == StandingEarly)
        return false;
    if (!lock->holding)
        return true;
    if (SameStream(stream, lock->held)) {
        if (lock->heldLastMs < 0 || arrivedMs - lock->heldLastMs > kRunGapMs)
            lock->heldRunSinceMs = arrivedMs;
        lock->heldLastMs = arrivedMs;
        // A datagram now and then is no stream that still comes.
        if (arrivedMs - lock->heldRunSinceMs >= kRunSpanMs)
            lock->candidateSinceMs = -1;
        if (stream.standing > lock->heldStanding)
            lock->heldStanding = stream.standing;
        return true;
    }
    if (ranked) {
        // The studio's own address and port outrank its host, which
        // outranks any other source; a lower standing never takes over.
        if (stream.standing > lock->heldStanding)
            return true;
        if (stream.standing < lock->heldStanding)
            return false;
    }
    if (lock->givenUpAtMs >= 0 && SameStream(stream, lock->givenUp)) {
        if (arrivedMs - lock->givenUpAtMs > kTakeBackMs) {
            lock->givenUpAtMs = -1;
        } else {
            if (lock->takeBackLastMs < 0 || arrivedMs - lock->takeBackLastMs > kRunGapMs) {
                lock->takeBackSinceMs = arrivedMs;
                lock->takeBackDatagrams = 0;
            }
            lock->takeBackLastMs = arrivedMs;
            ++lock->takeBackDatagrams;
            if (lock->takeBackDatagrams < kTakeBackDatagrams || arrivedMs - lock->takeBackSinceMs < kRunSpanMs)
                return false;
            TraceLog(1, "stream of SSRC %08X from port %d comes again: held again, port %d refused",
                     ReadBe32(reinterpret_cast<const uint8_t*>(&stream.ssrc)), stream.source.port,
                     lock->held.source.port);
            lock->barred = lock->held;
            lock->barring = true;
            Hold(lock, stream, arrivedMs);
            lock->heldRunSinceMs = lock->takeBackSinceMs;
            lock->givenUpAtMs = -1;
            return true;
        }
    }
    if (lock->barring && SameStream(stream, lock->barred))
        return false;
    if (lock->candidateSinceMs < 0 || !SameStream(stream, lock->candidate)) {
        lock->candidate = stream;
        lock->candidateSinceMs = arrivedMs;
        return false;
    }
    const int64_t aloneMs = SameHost(stream.source, lock->held.source) ? quietMs : kOtherHostQuietMs;
    if (arrivedMs - lock->candidateSinceMs < aloneMs)
        return false;
    TraceLog(1, "stream of SSRC %08X from port %d takes over after %d ms alone",
             ReadBe32(reinterpret_cast<const uint8_t*>(&stream.ssrc)), stream.source.port,
             int32_t(arrivedMs - lock->candidateSinceMs));
    lock->givenUp = lock->held;
    lock->givenUpAtMs = arrivedMs;
    lock->takeBackLastMs = -1;
    lock->takeBackDatagrams = 0;
    Hold(lock, stream, lock->candidateSinceMs);
    lock->heldLastMs = arrivedMs;
    return true;
}

void StreamLockStored(StreamLock* lock, const StreamIdentity& stream)
{
    if (lock->hold == StreamHoldOff)
        return;
    if (lock->holding) {
        if (!Ranked(lock) || stream.standing <= lock->heldStanding || SameStream(stream, lock->held))
            return;
        TraceLog(1, "a stream of SSRC %08X from port %d, of higher standing, takes over from port %d",
                 ReadBe32(reinterpret_cast<const uint8_t*>(&stream.ssrc)), stream.source.port,
                 lock->held.source.port);
    }
    // Its run is timed from its next datagram.
    Hold(lock, stream, -1);
    lock->holding = true;
    lock->givenUpAtMs = -1;
    lock->barring = false;
}

SequenceVerdict SequenceAdmits(SequenceCheck* check, const StreamIdentity& stream, int32_t sequence,
                               int64_t arrivedMs, int64_t quietMs)
{
    sequence &= 0xFFFF;
    if (!check->known || !SameStream(stream, check->stream)) {
        // A stream the lock let through: its numbers have nothing to do with
        // the last stream's (the consumer starts again for a new SSRC).
        check->known = true;
        check->stream = stream;
        check->highest = sequence;
        check->lastTakenMs = arrivedMs;
        check->jumpNext = -1;
        return SequenceTaken;
    }
    const int32_t ahead = (sequence - check->highest) & 0xFFFF;
    if (ahead <= kSequenceDropout || ahead >= 65536 - kSequenceMisorder) {
        if (ahead <= kSequenceDropout)
            check->highest = sequence;
        check->lastTakenMs = arrivedMs;
        check->jumpNext = -1;
        return SequenceTaken;
    }
    // A jump. A sender that restarted its numbers sends on from the new point
    // and no longer from the old one; packets far off while the old numbers
    // still come are someone else's (or garbage), however well they follow
    // one another.
    if (sequence == check->jumpNext && arrivedMs - check->lastTakenMs >= quietMs) {
        TraceLog(1, "sequence starts again at %d after %d", sequence, check->highest);
        check->highest = sequence;
        check->lastTakenMs = arrivedMs;
        check->jumpNext = -1;
        return SequenceNewPoint;
    }
    check->jumpNext = (sequence + 1) & 0xFFFF;
    return SequenceRefused;
}

void SequenceForget(SequenceCheck* check)
{
    check->known = false;
    check->jumpNext = -1;
}
