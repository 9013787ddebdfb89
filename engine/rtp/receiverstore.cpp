/*
 * Keeps received payloads in fixed slots with a parallel sequence table whose entries are the
 * 16-bit number plus one, zero for a free slot, and negative for placeholders. StoreInsert fills a
 * free slot, or the one OldestSlot names when the store is full, and screens duplicates against
 * the stored entries and the pop history. PopPacket, StoreNextMissing, StorePassExpected and
 * StoreForgetExpected all read and move the same five-entry pop history. Once the last four
 * numbers taken are consecutive, the next one is expected: packets ahead of it wait, and packets
 * behind it are dropped as late.
 */
#include "engine/rtp/receiverstore.h"

#include <cstring>

namespace {

// Sequence entries are number + 1 (1..65536). While any entry lies in the top
// sixteenth of the range, entries in the lower half belong after the wrap.
constexpr int32_t kWrapHigh = 61440;
// Worked example: with entries 65530 (number 65529) and 3 (number 2) stored, 65530 sets the high
// flag, so 3 is keyed as 65539 and 65530 sorts as the older one.
constexpr int32_t kWrapLow = 32766;

// The four packets before the newest history entry were taken in sequence.
bool Consecutive(const int32_t* history, int32_t known)
{
    // Compares history[0..3]; callers pass history + 1 to test the four newest entries. The
    // increment wraps, so 65535 followed by 0 counts as consecutive.
    if (known < 4)
        return false;
    for (int i = 1; i < 4; ++i)
        if (history[i] != ((history[i - 1] + 1) & 0xFFFF))
            return false;
    return true;
}

// Distance from `from` forward to `to` in 16-bit sequence space.
int32_t Ahead(int32_t to, int32_t from)
{
    // Results above 32768 mean `to` lies behind `from`. For example, Ahead(2, 65534) is 4, while
    // Ahead(98, 100) is 65534, which is behind.
    return (to - from) & 0xFFFF;
}

// out must hold kSlotBytes. The slot is freed, but its bytes and length stay until the slot is
// reused.
int32_t TakeSlot(PacketStore* store, int32_t slot, uint8_t* out, int32_t* payloadType)
{
    const int32_t length = store->length[slot];
    std::memcpy(out, store->slots[slot], size_t(length));
    if (payloadType)
        *payloadType = store->payloadType[slot];
    store->sequence[slot] = kSlotEmpty;
    return length;
}

} // namespace

// Zeroing the table marks every slot kSlotEmpty without touching the payload bytes. A history
// count of 0 means no number is expected and no packet is judged late.
void StoreClear(PacketStore* store, bool resetDuplicates)
{
    std::memset(store->sequence, 0, sizeof store->sequence);
    std::memset(store->popHistory, 0, sizeof store->popHistory);
    store->popHistoryCount = 0;
    if (resetDuplicates) {
        store->duplicateCount = 0;
        store->countdown = 0;
        store->reference = 0;
        store->publishedDuplicates = 0;
    }
}

// Placeholders count as well as packets.
int32_t StoreCount(const PacketStore* store)
{
    int32_t count = 0;
    for (int32_t entry : store->sequence)
        count += entry != kSlotEmpty;
    return count;
}

// Placeholders win by slot index, whatever the sequence numbers are. Equal keys keep the first
// slot, because the comparison is strict.
int32_t OldestSlot(const PacketStore* store)
{
    bool high = false;
    for (int32_t i = 0; i < kStoreSlots; ++i) {
        const int32_t entry = store->sequence[i];
        if (entry < 0)
            return i;
        high = high || entry >= kWrapHigh;
    }
    int32_t oldest = -1;
    int32_t oldestKey = 0;
    for (int32_t i = 0; i < kStoreSlots; ++i) {
        const int32_t entry = store->sequence[i];
        if (entry == kSlotEmpty)
            continue;
        const int32_t key = high && entry <= kWrapLow ? entry + 65536 : entry;
        if (oldest < 0 || key < oldestKey) {
            oldest = i;
            oldestKey = key;
        }
    }
    return oldest;
}

// Adding one keeps every packet entry at 1 or above, so it never clashes with the empty or
// placeholder values.
int32_t StoreInsert(PacketStore* store, int32_t sequence, int32_t payloadType, const uint8_t* payload,
                    int32_t length, bool checkDuplicate, int32_t blocksPerSecond)
{
    const int32_t entry = (sequence & 0xFFFF) + 1;
    if (checkDuplicate) {
        bool duplicate = false;
        for (int32_t stored : store->sequence)
            duplicate = duplicate || stored == entry;
        // Loops over only the newest popHistoryCount entries. The history holds plain numbers, so
        // the comparison is against entry - 1.
        for (int32_t i = 5 - store->popHistoryCount; i < 5; ++i)
            duplicate = duplicate || store->popHistory[i] == entry - 1;
        if (duplicate) {
            if (entry == store->reference)
                ++store->duplicateCount;
            return -1;
        }
        // The window counts non-duplicate inserts. For example, 3 published duplicates at 50
        // blocks per second give a countdown of 300. With 0 published, the countdown stays at 0,
        // and the reference moves on with every insert.
        if (--store->countdown <= 0) {
            store->publishedDuplicates = store->duplicateCount;
            store->reference = entry;
            store->duplicateCount = 0;
            store->countdown = store->publishedDuplicates * blocksPerSecond * 2;
        }
    }
    int32_t slot = -1;
    for (int32_t i = 0; i < kStoreSlots && slot < 0; ++i)
        if (store->sequence[i] == kSlotEmpty)
            slot = i;
    // In a full store, OldestSlot returns a placeholder first if there is one, so that placeholder
    // is overwritten before any packet.
    if (slot < 0) {
        slot = OldestSlot(store);
        if (slot < 0)
            slot = 0;
    }
    if (length < 0)
        length = 0;
    if (length > kSlotBytes)
        length = kSlotBytes;
    std::memcpy(store->slots[slot], payload, size_t(length));
    store->length[slot] = length;
    store->payloadType[slot] = payloadType;
    store->sequence[slot] = entry;
    return slot;
}

// The value is stored as given. OldestSlot treats any negative entry as a placeholder and returns
// it ahead of packets.
bool StoreAddPlaceholder(PacketStore* store, int32_t placeholder)
{
    for (int32_t i = 0; i < kStoreSlots; ++i) {
        if (store->sequence[i] == kSlotEmpty) {
            store->sequence[i] = placeholder;
            store->length[i] = 0;
            return true;
        }
    }
    return false;
}

int32_t PopPacket(PacketStore* store, uint8_t* out, int32_t* payloadType)
{
    int32_t slot = OldestSlot(store);
    if (slot < 0)
        return 0;
    int32_t entry = store->sequence[slot];
    // A placeholder is freed and reported without touching the history, so the expected number
    // stays the same.
    if (entry < 0) {
        store->sequence[slot] = kSlotEmpty;
        return entry == kSkipPlaceholder ? PopSkipPlaceholder : PopJitterPlaceholder;
    }
    int32_t* history = store->popHistory;
    const int32_t known = store->popHistoryCount;
    if (known > 0 && !Consecutive(history + 1, known)) {
        // No number is expected yet (just after a start, or once the expected
        // one was given up), but a packet behind the last one taken is still
        // late: playing it would put old audio after newer.
        const int32_t last = history[4];
        // Worked example: last = 100 and a stored 98 give Ahead = 65534, so 98 is dropped. An
        // equal number gives 0 and is kept.
        while (Ahead(entry - 1, last) > 32768) {
            store->sequence[slot] = kSlotEmpty;
            slot = OldestSlot(store);
            if (slot < 0)
                return PopMissing;
            entry = store->sequence[slot]; // no placeholder: it would have come first
        }
    }
    for (int i = 0; i < 4; ++i)
        history[i] = history[i + 1];
    store->popHistoryCount = known < 5 ? known + 1 : 5;
    int32_t number = entry - 1;
    // After the shift, history[0..3] are the previous four newest entries, tested with the
    // previous count. This is the same test StoreNextMissing makes on history + 1.
    if (Consecutive(history, known)) {
        const int32_t expected = (history[3] + 1) & 0xFFFF;
        if (number != expected) {
            // The missing number is recorded as if it had been taken, so each PopMissing steps
            // past one gap. Example: after 10 to 13 were taken, a stored 15 yields PopMissing and
            // history 11 to 14; the next pop takes 15, and a 14 arriving later is dropped as late.
            history[4] = expected;
            if (Ahead(number, expected) <= 32768)
                return PopMissing; // the packet waits for its turn
            // Late: drop it and every next-oldest packet behind the expected one.
            for (;;) {
                store->sequence[slot] = kSlotEmpty;
                slot = OldestSlot(store);
                if (slot < 0 || store->sequence[slot] < 0)
                    return PopMissing;
                number = store->sequence[slot] - 1;
                if (number == expected)
                    return TakeSlot(store, slot, out, payloadType);
                if (Ahead(number, expected) <= 32768)
                    return PopMissing;
            }
        }
    }
    // The number moves into the history only when its packet is actually taken.
    history[4] = number;
    return TakeSlot(store, slot, out, payloadType);
}

bool StorePassExpected(PacketStore* store)
{
    int32_t* history = store->popHistory;
    // The count is left unchanged; it is already at least 4 whenever this shift happens.
    if (OldestSlot(store) >= 0 || !Consecutive(history + 1, store->popHistoryCount))
        return false;
    for (int i = 0; i < 4; ++i)
        history[i] = history[i + 1];
    history[4] = (history[3] + 1) & 0xFFFF;
    return true;
}

// Nothing is shifted here, so the expected number is history[4] + 1, unlike PopPacket's history[3]
// + 1 after its shift.
bool StoreNextMissing(PacketStore* store)
{
    const int32_t* history = store->popHistory;
    // PopPacket shifts the history before it looks: the four newest entries
    // decide whether a number is expected.
    if (!Consecutive(history + 1, store->popHistoryCount))
        return false;
    const int32_t expected = (history[4] + 1) & 0xFFFF;
    for (;;) {
        const int32_t slot = OldestSlot(store);
        // An empty store, or a placeholder that would be taken next, reports nothing missing.
        if (slot < 0 || store->sequence[slot] < 0)
            return false;
        const int32_t number = store->sequence[slot] - 1;
        if (number == expected)
            return false;
        if (Ahead(number, expected) <= 32768)
            return true;
        store->sequence[slot] = kSlotEmpty; // late: PopPacket would drop it
    }
}

bool StoreDiscardOldest(PacketStore* store)
{
    const int32_t slot = OldestSlot(store);
    if (slot < 0)
        return false;
    const int32_t entry = store->sequence[slot];
    // Only a packet moves into the history; a discarded placeholder just frees its slot.
    if (entry > 0) {
        for (int i = 0; i < 4; ++i)
            store->popHistory[i] = store->popHistory[i + 1];
        store->popHistory[4] = entry - 1;
        if (store->popHistoryCount < 5)
            ++store->popHistoryCount;
    }
    store->sequence[slot] = kSlotEmpty;
    return true;
}

// With the count below 4, Consecutive fails, but PopPacket still uses history[4] as the last
// number taken.
void StoreForgetExpected(PacketStore* store)
{
    // The last number taken stays: packets behind it are still late.
    if (store->popHistoryCount > 1)
        store->popHistoryCount = 1;
}
