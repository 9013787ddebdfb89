/*
 * Holds the decoded-audio blocks and the consumer's hand-off queue: a block is free while its
 * ready flag is clear and it is not queued; QueueSlot queues it, TakeQueuedBlocks drains the
 * queue, ClearSlot frees it.
 */
#include "engine/rtp/decodedpool.h"

#include <cstring>

DecodedPool* DecodedPoolCreate()
{
    DecodedPool* pool = new DecodedPool();
    for (DecodedBlock& block : pool->slots)
        block.samples = new int32_t[kDecodedBlockSamples];
    // Init zeroes the buffers, so it runs only after they are allocated.
    DecodedPoolInit(pool);
    return pool;
}

void DecodedPoolDestroy(DecodedPool* pool)
{
    if (!pool)
        return;
    for (DecodedBlock& block : pool->slots)
        delete[] block.samples;
    delete pool;
}

void DecodedPoolInit(DecodedPool* pool)
{
    for (DecodedBlock& block : pool->slots) {
        block.ready.store(0, std::memory_order_relaxed);
        block.frames = 0;
        std::memset(block.samples, 0, sizeof(int32_t) * kDecodedBlockSamples);
    }
    for (DecodedBlock*& entry : pool->queue)
        entry = nullptr;
    pool->queueRead = 0;
    pool->queueWrite = 0;
}

int32_t DecodedPoolReadyCount(const DecodedPool* pool)
{
    int32_t count = 0;
    for (const DecodedBlock& block : pool->slots)
        count += block.ready.load(std::memory_order_acquire) != 0;
    return count;
}

namespace {

int32_t QueuedCount(const DecodedPool* pool)
{
    // Adding 64 keeps the difference non-negative: read 60, write 4 gives (4 - 60 + 64) % 64 = 8
    // queued.
    return (pool->queueWrite - pool->queueRead + 2 * kDecodedPoolSlots) % (2 * kDecodedPoolSlots);
}

bool IsQueued(const DecodedPool* pool, const DecodedBlock* block)
{
    for (int32_t i = pool->queueRead; i != pool->queueWrite; i = (i + 1) % (2 * kDecodedPoolSlots))
        if (pool->queue[i % kDecodedPoolSlots] == block)
            return true;
    return false;
}

} // namespace

DecodedBlock* DecodedPoolFreeSlot(DecodedPool* pool)
{
    for (DecodedBlock& block : pool->slots)
        if (!block.ready.load(std::memory_order_acquire) && !IsQueued(pool, &block))
            return &block;
    return nullptr;
}

// The indices run modulo twice the capacity so that a full queue (32 entries)
// differs from an empty one.
bool QueueSlot(DecodedPool* pool, DecodedBlock* block)
{
    // Full at 32: read 10, write 42 gives 32 and the block is refused.
    if (QueuedCount(pool) >= kDecodedPoolSlots)
        return false;
    // The array position is the index modulo 32; the index itself runs modulo 64.
    pool->queue[pool->queueWrite % kDecodedPoolSlots] = block;
    pool->queueWrite = (pool->queueWrite + 1) % (2 * kDecodedPoolSlots);
    return true;
}

int32_t TakeQueuedBlocks(DecodedPool* pool, DecodedBlock** out)
{
    int32_t count = 0;
    // At most 32 entries move, matching the room out must have.
    while (pool->queueRead != pool->queueWrite) {
        out[count++] = pool->queue[pool->queueRead % kDecodedPoolSlots];
        pool->queue[pool->queueRead % kDecodedPoolSlots] = nullptr;
        pool->queueRead = (pool->queueRead + 1) % (2 * kDecodedPoolSlots);
    }
    return count;
}
