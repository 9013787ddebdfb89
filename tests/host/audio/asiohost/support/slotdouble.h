// A stand-in for the engine host's two buffer slots: the input slot keeps a
// copy of the block, the output slot plays it back (a loop from the driver's
// inputs to its outputs) or a block the test set. It counts calls and keeps
// the sizes and timestamps the ASIO host passed.
//
// Threads: the slots run on the driver's audio thread (or the test's, with a
// scripted driver); the test reads the atomics, and the rest only while no
// driver runs.
#pragma once
#include "host/audio/audioslots.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace asiotest {

class SlotDouble : public AudioSlots {
public:
    explicit SlotDouble(size_t roomSamples = 1 << 16) : block_(roomSamples, 0) {}

    int AudioInputBuffer(int* buff, int size, long long timestamp) override;
    int AudioOutputBuffer(int* buff, int size) override;

    // Output: the last input block (default), or `playback` when set.
    std::vector<int32_t> playback;
    // Bytes the output slot claims to fill; -1: all it is asked for.
    int fillBytes = -1;

    std::atomic<long> inputCalls{0};
    std::atomic<long> outputCalls{0};
    std::atomic<int> lastInputSize{0};
    std::atomic<int> lastOutputSize{0};
    std::atomic<long long> lastTimestamp{0};
    std::atomic<long> timestampErrors{0}; // not rising by one block's time
    long long blockMicroseconds = 0;      // set by the test for that check (1 us of rounding allowed)
    std::vector<int32_t> lastInput() const;

private:
    std::vector<int32_t> block_;
    int blockSize_ = 0;
};

} // namespace asiotest
