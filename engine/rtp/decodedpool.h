// The decoded-block pool: 32 blocks of decoded audio at the output device's
// rate and channel count, and the queue through which the receiver hands
// blocks to the output path.
//
// Threads: the receiver's consumer (the output device thread, or the SendAudio
// thread when decoding is handed over) decodes into blocks, sets `ready` and
// queues them; the output path clears `ready` once it has played a block. The
// queue itself is written and read by the consumer only (TakeQueuedBlocks runs
// inside the decode pump).
#pragma once
#include <atomic>
#include <cstdint>

constexpr int32_t kDecodedPoolSlots = 32;
constexpr int32_t kDecodedBlockSamples = 32768; // interleaved, output channels per frame

struct DecodedBlock {
    std::atomic<int32_t> ready{0}; // 1 while the block holds audio not yet played
    int32_t* samples = nullptr;    // kDecodedBlockSamples int32, engine scale
    int32_t frames = 0;            // frames in samples
};

struct DecodedPool {
    DecodedBlock slots[kDecodedPoolSlots];
    // Consumer-only queue of blocks decoded since the last TakeQueuedBlocks.
    DecodedBlock* queue[kDecodedPoolSlots] = {};
    int32_t queueRead = 0;
    int32_t queueWrite = 0;
};

// Allocates the 32 buffers once; destroyed with DecodedPoolDestroy.
DecodedPool* DecodedPoolCreate();
void DecodedPoolDestroy(DecodedPool* pool);
// Clears ready flags and frame counts, zeroes the buffers and empties the queue.
void DecodedPoolInit(DecodedPool* pool);

// Number of blocks with the ready flag set.
int32_t DecodedPoolReadyCount(const DecodedPool* pool);
// First block whose ready flag is clear and which is not waiting in the queue,
// or null when every block is in use.
DecodedBlock* DecodedPoolFreeSlot(DecodedPool* pool);
// Appends a block to the queue; false when the queue is full.
bool QueueSlot(DecodedPool* pool, DecodedBlock* block);
// The output path's release of a played block.
inline void ClearSlot(DecodedBlock* block) { block->ready.store(0, std::memory_order_release); }
// Moves every queued block pointer into out (room for kDecodedPoolSlots) and
// returns their number.
int32_t TakeQueuedBlocks(DecodedPool* pool, DecodedBlock** out);
