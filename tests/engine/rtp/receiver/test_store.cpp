// The packet store: order of taking, the 16-bit wrap, the expectation after
// four consecutive packets, late packets, placeholders and duplicate counting.
#include "engine/rtp/receiverstore.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct StoreFixture : ::testing::Test {
    std::unique_ptr<PacketStore> store{new PacketStore()};
    uint8_t out[kSlotBytes];

    void SetUp() override { StoreClear(store.get(), true); }

    void Put(int32_t sequence, bool checkDuplicate = true)
    {
        const uint8_t payload[3] = {uint8_t(sequence >> 8), uint8_t(sequence), 0x5A};
        StoreInsert(store.get(), sequence, 11, payload, 3, checkDuplicate, 20);
    }
    // Sequence number of the packet taken, or the PopResult.
    int32_t Take()
    {
        int32_t type = -1;
        const int32_t bytes = PopPacket(store.get(), out, &type);
        if (bytes <= 0)
            return bytes == 0 ? -100 : bytes;
        EXPECT_EQ(bytes, 3);
        EXPECT_EQ(type, 11);
        return (out[0] << 8) | out[1];
    }
};

TEST_F(StoreFixture, TakesOldestFirstAcrossTheWrap)
{
    struct Case {
        std::vector<int32_t> stored;
        std::vector<int32_t> taken;
    };
    const Case cases[] = {
        {{3, 1, 2}, {1, 2, 3}},
        {{65535, 0, 65534, 1}, {65534, 65535, 0, 1}},
        {{100, 40000, 20000}, {100, 20000, 40000}}, // no wrap without a number near the top
    };
    for (const Case& c : cases) {
        StoreClear(store.get(), true);
        for (int32_t s : c.stored)
            Put(s);
        for (int32_t expected : c.taken)
            EXPECT_EQ(Take(), expected);
        EXPECT_EQ(Take(), -100) << "store should be empty";
    }
}

TEST_F(StoreFixture, MissingPacketAfterFourInSequenceWaitsThenLatePacketIsDropped)
{
    for (int32_t s : {10, 11, 12, 13, 15, 16})
        Put(s);
    for (int32_t s : {10, 11, 12, 13})
        EXPECT_EQ(Take(), s);
    EXPECT_EQ(Take(), PopMissing); // 14 is missing: 15 waits
    EXPECT_EQ(StoreCount(store.get()), 2);
    Put(14); // too late now
    EXPECT_EQ(Take(), 15);
    EXPECT_EQ(Take(), 16);
    EXPECT_EQ(Take(), -100);
    EXPECT_EQ(StoreCount(store.get()), 0);
}

TEST_F(StoreFixture, LatePacketsAreDroppedUntilTheExpectedOne)
{
    for (int32_t s = 1; s <= 8; ++s)
        Put(s);
    for (int32_t s = 1; s <= 8; ++s)
        EXPECT_EQ(Take(), s);
    Put(2);
    Put(3);
    Put(9);
    EXPECT_EQ(StoreCount(store.get()), 3);
    EXPECT_EQ(Take(), 9);
    EXPECT_EQ(StoreCount(store.get()), 0);
    // Only late packets left: all dropped, reported as missing.
    Put(0);
    EXPECT_EQ(Take(), PopMissing);
    EXPECT_EQ(StoreCount(store.get()), 0);
}

// Before four in a row were taken (after a start, or once the expected packet
// was given up) nothing is expected, yet a packet behind the last one taken
// is late all the same; only a cleared store takes any number again.
TEST_F(StoreFixture, APacketBehindTheLastTakenIsLateEvenWithoutAnExpectedNumber)
{
    for (int32_t s : {5, 6, 7})
        Put(s);
    for (int32_t s : {5, 6, 7})
        EXPECT_EQ(Take(), s);
    Put(4);
    Put(9);
    EXPECT_EQ(Take(), 9) << "4 came after 7 was played";
    EXPECT_EQ(StoreCount(store.get()), 0);
    Put(8);
    EXPECT_EQ(Take(), PopMissing) << "only a late packet stored";
    EXPECT_EQ(StoreCount(store.get()), 0);

    // The expected packet given up: the one after it is taken, and the given-up
    // one is late when it comes.
    StoreClear(store.get(), true);
    for (int32_t s : {10, 11, 12, 13, 15})
        Put(s);
    for (int32_t s : {10, 11, 12, 13})
        EXPECT_EQ(Take(), s);
    StoreForgetExpected(store.get());
    EXPECT_EQ(Take(), 15);
    Put(14);
    Put(16);
    EXPECT_EQ(Take(), 16);
    EXPECT_EQ(StoreCount(store.get()), 0);

    // Across the wrap, and a cleared store (a new stream) takes a lower number.
    StoreClear(store.get(), true);
    for (int32_t s : {65534, 1})
        Put(s);
    EXPECT_EQ(Take(), 65534);
    EXPECT_EQ(Take(), 1);
    Put(65535);
    Put(2);
    EXPECT_EQ(Take(), 2);
    StoreClear(store.get(), false);
    Put(100);
    EXPECT_EQ(Take(), 100);
}

TEST_F(StoreFixture, PlaceholdersComeFirstAndDiscardKeepsTheSequence)
{
    Put(7);
    ASSERT_TRUE(StoreAddPlaceholder(store.get(), kJitterPlaceholder));
    ASSERT_TRUE(StoreAddPlaceholder(store.get(), kSkipPlaceholder));
    EXPECT_EQ(StoreCount(store.get()), 3);
    EXPECT_EQ(Take(), PopJitterPlaceholder);
    EXPECT_EQ(Take(), PopSkipPlaceholder);
    EXPECT_EQ(Take(), 7);

    for (int32_t s : {20, 21, 22, 23, 24})
        Put(s);
    EXPECT_TRUE(StoreDiscardOldest(store.get()));
    for (int32_t s : {21, 22, 23, 24})
        EXPECT_EQ(Take(), s);
    EXPECT_FALSE(StoreDiscardOldest(store.get()));
}

TEST_F(StoreFixture, DuplicatesAreStoredOnceAndCountedAgainstTheReference)
{
    Put(1); // countdown reaches 0: publishes 0, 1 becomes the reference
    EXPECT_EQ(store->reference, 2);
    EXPECT_EQ(StoreInsert(store.get(), 1, 11, out, 3, true, 20), -1);
    EXPECT_EQ(StoreInsert(store.get(), 1, 11, out, 3, true, 20), -1);
    EXPECT_EQ(StoreCount(store.get()), 1);
    Put(2); // the window ends: two copies of the reference were seen
    EXPECT_EQ(store->publishedDuplicates, 2);
    // The next window lasts published x blocks per second x 2 packets.
    EXPECT_EQ(store->countdown, 2 * 20 * 2);
    EXPECT_EQ(StoreInsert(store.get(), 2, 11, out, 3, true, 20), -1); // copy of the new reference
    EXPECT_EQ(StoreInsert(store.get(), 1, 11, out, 3, true, 20), -1); // copy of another packet: not counted
    EXPECT_EQ(store->duplicateCount, 1);
    // Raw datagrams carry synthetic numbers and skip the test.
    Put(2, false);
    EXPECT_EQ(StoreCount(store.get()), 3);
    // A copy of a packet already taken is a duplicate too.
    StoreClear(store.get(), true);
    Put(5);
    EXPECT_EQ(Take(), 5);
    EXPECT_EQ(StoreInsert(store.get(), 5, 11, out, 3, true, 20), -1);
    EXPECT_EQ(StoreCount(store.get()), 0);
}

TEST_F(StoreFixture, FullStoreReplacesItsOldestPacket)
{
    for (int32_t s = 0; s < kStoreSlots; ++s)
        Put(1000 + s);
    EXPECT_EQ(StoreCount(store.get()), kStoreSlots);
    Put(1000 + kStoreSlots);
    EXPECT_EQ(StoreCount(store.get()), kStoreSlots);
    EXPECT_EQ(Take(), 1001);
}

} // namespace
