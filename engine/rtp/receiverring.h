// The hand-over of validated datagrams from the host's datagram thread to the
// receiver's consumer: a single-producer single-consumer ring of fixed slots.
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/rtp/receiverstore.h"

enum ReceivedKind : int32_t {
    ReceivedPacket = 0,     // a payload to store
    ReceivedClearStore = 1, // the stream's numbers started again: empty the store here, in arrival order
};

// Flags of a ReceivedPacket.
constexpr int32_t kReceivedRaw = 1;      // synthetic sequence number: no duplicate test
constexpr int32_t kReceivedFragment = 2; // an MPEG audio fragment that does not start a frame

struct ReceivedDatagram {
    uint32_t generation; // reset requests seen by the datagram thread when it pushed this
    int32_t kind;
    int32_t sequence;    // 16-bit RTP sequence number (or the raw counter)
    int32_t payloadType;
    uint32_t ssrc;       // the sender's SSRC as it stands in the header (0 for raw datagrams)
    int32_t flags;
    int64_t arrivalMs;
    int32_t length;      // payload bytes
    uint8_t payload[kSlotBytes];
};

// Producer: the datagram thread (ReceiveDatagram). Consumer: the receiver's
// consumer (ReceiverService / DecodePump). Indices run free; the ring is full
// when they are kEntries apart.
struct DatagramRing {
    static constexpr uint32_t kEntries = 512;
    ReceivedDatagram entries[kEntries];
    std::atomic<uint32_t> write{0};
    std::atomic<uint32_t> read{0};
};

// Producer: the slot to fill, or null when the ring is full.
inline ReceivedDatagram* RingReserve(DatagramRing* ring)
{
    const uint32_t write = ring->write.load(std::memory_order_relaxed);
    if (write - ring->read.load(std::memory_order_acquire) >= DatagramRing::kEntries)
        return nullptr;
    return &ring->entries[write % DatagramRing::kEntries];
}
// Producer: hands the slot RingReserve gave to the consumer.
inline void RingPublish(DatagramRing* ring)
{
    ring->write.store(ring->write.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}
// Consumer: the oldest entry, or null when the ring is empty.
inline const ReceivedDatagram* RingPeek(DatagramRing* ring)
{
    const uint32_t read = ring->read.load(std::memory_order_relaxed);
    if (read == ring->write.load(std::memory_order_acquire))
        return nullptr;
    return &ring->entries[read % DatagramRing::kEntries];
}
// Consumer: releases the entry RingPeek gave.
inline void RingRelease(DatagramRing* ring)
{
    ring->read.store(ring->read.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}
