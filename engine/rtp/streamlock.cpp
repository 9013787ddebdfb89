#include "engine/rtp/streamlock.h"

#include "engine/base/byteorder.h"
#include "engine/base/trace.h"

namespace {

// The switch word's low bits hold the StreamHold; the count goes above them.
constexpr uint32_t kHoldBits = 0x3;
constexpr uint32_t kOneSwitch = kHoldBits + 1;

} // namespace

void StreamLockSwitch(StreamLock* lock, int32_t hold)
{
    const uint32_t bits = hold == StreamHoldSender || hold == StreamHoldSsrc ? uint32_t(hold) : StreamHoldOff;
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
    }
    return lock->hold;
}

bool StreamLockAdmits(StreamLock* lock, const StreamIdentity& stream, int64_t arrivedMs, int64_t quietMs)
{
    if (lock->hold == StreamHoldOff || !lock->holding)
        return true;
    if (SameStream(stream, lock->held)) {
        lock->candidateSinceMs = -1;
        return true;
    }
    if (lock->candidateSinceMs < 0 || !SameStream(stream, lock->candidate)) {
        lock->candidate = stream;
        lock->candidateSinceMs = arrivedMs;
        return false;
    }
    if (arrivedMs - lock->candidateSinceMs < quietMs)
        return false;
    TraceLog(1, "stream of SSRC %08X from port %d takes over after %d ms alone",
             ReadBe32(reinterpret_cast<const uint8_t*>(&stream.ssrc)), stream.source.port,
             int32_t(arrivedMs - lock->candidateSinceMs));
    lock->held = stream;
    lock->candidateSinceMs = -1;
    return true;
}

void StreamLockStored(StreamLock* lock, const StreamIdentity& stream)
{
    if (lock->hold == StreamHoldOff || lock->holding)
        return;
    lock->held = stream;
    lock->holding = true;
    lock->candidateSinceMs = -1;
}
