#include "engine/rtp/streamlock.h"

#include "engine/base/byteorder.h"
#include "engine/base/trace.h"

namespace {

void FollowSwitches(StreamLock* lock)
{
    const uint32_t switches = lock->switches.load(std::memory_order_acquire);
    if (switches == lock->seenSwitches)
        return;
    lock->seenSwitches = switches;
    lock->holding = false;
    lock->candidateSinceMs = -1;
}

} // namespace

void StreamLockSwitch(StreamLock* lock, bool on)
{
    lock->on.store(on ? 1 : 0, std::memory_order_relaxed);
    lock->switches.fetch_add(1, std::memory_order_release);
}

bool StreamLockAdmits(StreamLock* lock, const StreamIdentity& stream, int64_t arrivedMs, int64_t quietMs)
{
    FollowSwitches(lock);
    if (!lock->on.load(std::memory_order_relaxed) || !lock->holding)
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
    FollowSwitches(lock);
    if (!lock->on.load(std::memory_order_relaxed) || lock->holding)
        return;
    lock->held = stream;
    lock->holding = true;
    lock->candidateSinceMs = -1;
}
