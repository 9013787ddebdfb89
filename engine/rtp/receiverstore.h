// The receiver's packet store: 512 slots of one payload each, taken out oldest
// first in 16-bit sequence order, with placeholders for skipped and inserted
// blocks and the count of duplicates of a reference packet.
//
// Used by the receiver's consumer thread only.
#pragma once
#include <cstdint>

constexpr int32_t kStoreSlots = 512;
constexpr int32_t kSlotBytes = 2048;
// Largest datagram or payload a slot takes; longer ones are refused.
constexpr int32_t kMaxPayloadBytes = kSlotBytes - 1;

// Sequence-table entries besides "sequence number + 1".
constexpr int32_t kSlotEmpty = 0;
constexpr int32_t kSkipPlaceholder = -1;   // a block the pump inserted to grow the buffer
constexpr int32_t kJitterPlaceholder = -2; // a block inserted for a larger base jitter

// Results of PopPacket besides a byte count (>= 0; 0 also means an empty store).
enum PopResult : int32_t {
    PopMissing = -1,           // the next packet in sequence has not arrived
    PopJitterPlaceholder = -2,
    PopSkipPlaceholder = -3,
};

struct PacketStore {
    uint8_t slots[kStoreSlots][kSlotBytes];
    int32_t sequence[kStoreSlots];    // sequence number + 1, or one of the entries above
    int32_t length[kStoreSlots];
    int32_t payloadType[kStoreSlots];
    int32_t popHistory[5];            // sequence numbers of the last five packets taken, newest last
    int32_t popHistoryCount;          // how many of them are known (0..5)
    // Duplicates of one reference packet, counted over a window of packets.
    int32_t duplicateCount;
    int32_t countdown;
    int32_t reference;                // sequence number + 1 of the reference packet
    int32_t publishedDuplicates;
};

// Empties every slot and the pop history ("ClearStore"); duplicate counting
// starts again when resetDuplicates is set.
void StoreClear(PacketStore* store, bool resetDuplicates);
// Slots holding a packet or a placeholder.
int32_t StoreCount(const PacketStore* store);

// Stores a payload under its 16-bit sequence number. With checkDuplicate, a
// packet whose number is already stored, or was among the last five taken, is
// a duplicate: it is counted against the reference packet and not stored (-1). A full store gives up its oldest
// packet. Returns the slot, or -1 for a duplicate. blocksPerSecond sizes the
// duplicate counting window.
int32_t StoreInsert(PacketStore* store, int32_t sequence, int32_t payloadType, const uint8_t* payload,
                    int32_t length, bool checkDuplicate, int32_t blocksPerSecond);
// Puts a placeholder into a free slot; false when none is free.
bool StoreAddPlaceholder(PacketStore* store, int32_t placeholder);

// The slot to take next: the first placeholder, else the smallest sequence
// number, counting across the 16-bit wrap; -1 for an empty store.
int32_t OldestSlot(const PacketStore* store);
// Takes the next packet in sequence into out (room for kSlotBytes). Returns its
// length (0 for an empty store) or a PopResult; *payloadType gets its type.
// Once four consecutive numbers were taken the next is expected: a later
// packet waits (PopMissing), earlier ones are dropped as late. Without an
// expected number, packets behind the last one taken are dropped as late;
// PopMissing when nothing else is stored.
int32_t PopPacket(PacketStore* store, uint8_t* out, int32_t* payloadType);
// Whether PopPacket would now report the next packet in sequence as missing:
// packets are stored, but not the expected one. Packets behind the expected
// number are dropped here as PopPacket would drop them; nothing else changes,
// so the receiver can wait for a late packet instead of concealing it.
bool StoreNextMissing(PacketStore* store);
// The expected packet is given up while none is stored (its block is due and
// it has not come): the history moves past its number as PopPacket's does for
// a missing packet, so it is dropped as late if it still comes. False, with
// nothing changed, when packets are stored or no number is expected.
bool StorePassExpected(PacketStore* store);
// Drops the slot OldestSlot names, as if it had been taken. False when empty.
bool StoreDiscardOldest(PacketStore* store);
// Gives up the packet expected next: the next pop takes the oldest stored one
// that is not behind the last one taken.
void StoreForgetExpected(PacketStore* store);
