/*
 * Input copies the block into block_ and checks how far the timestamp moved. Output fills from
 * playback, or else from that copy, and lastInput reads the copy back as samples.
 */
#include "slotdouble.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace asiotest {

int SlotDouble::AudioInputBuffer(int* buff, int size, long long timestamp)
{
    // Copies at most block_'s room in bytes, though lastInputSize still records the full size
    // passed.
    blockSize_ = std::min(size, int(block_.size() * sizeof(int32_t)));
    std::memcpy(block_.data(), buff, size_t(blockSize_));
    const long long previous = lastTimestamp.exchange(timestamp);
    // Skipped on the first call, which has no previous timestamp, and whenever blockMicroseconds
    // is not positive.
    if (blockMicroseconds > 0 && inputCalls.load() > 0 && std::llabs(timestamp - previous - blockMicroseconds) > 1) {
        timestampErrors.fetch_add(1);
    }
    lastInputSize.store(size);
    inputCalls.fetch_add(1);
    return size;
}

int SlotDouble::AudioOutputBuffer(int* buff, int size)
{
    // The return value is the bytes claimed, which can be more than playback or the copy actually
    // held.
    const int filled = fillBytes < 0 ? size : std::min(fillBytes, size);
    if (!playback.empty()) {
        std::memcpy(buff, playback.data(), std::min(size_t(filled), playback.size() * sizeof(int32_t)));
    } else {
        std::memcpy(buff, block_.data(), size_t(std::min(filled, blockSize_)));
    }
    lastOutputSize.store(size);
    outputCalls.fetch_add(1);
    return filled;
}

std::vector<int32_t> SlotDouble::lastInput() const
{
    return std::vector<int32_t>(block_.begin(), block_.begin() + blockSize_ / int(sizeof(int32_t)));
}

} // namespace asiotest
