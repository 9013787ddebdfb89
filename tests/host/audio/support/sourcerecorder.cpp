/*
 * Records a PulseAudio source through the simple API as 32-bit stereo and keeps only the first
 * channel. RecordSource reads a fixed number of 10 ms blocks on the calling thread. SourceRecorder
 * does the same reads on its own thread until it is destroyed, appending samples and one arrival
 * time per block under mutex_, which Size, Window and ArrivalOf read. stop_ is checked only
 * between blocks, so the destructor waits for the read in progress.
 */
#include "sourcerecorder.h"

#include <algorithm>
#include <pulse/simple.h>

namespace testaudio {

namespace {

constexpr int kChannels = 2;

pa_simple* OpenRecording(const std::string& source, int rate,
                         SourceRecorder::Fragments fragments = SourceRecorder::Fragments::TenMs)
{
    const pa_sample_spec spec{PA_SAMPLE_S32LE, uint32_t(rate), kChannels};
    // rate/100 frames of 4 bytes on each channel: at 48000 Hz, 480 * 4 * 2 = 3840 bytes;
    // uint32_t(-1) leaves the server's own fragment.
    const uint32_t fragment =
        fragments == SourceRecorder::Fragments::TenMs ? uint32_t(rate / 100 * 4 * kChannels) : uint32_t(-1);
    const pa_buffer_attr attr{uint32_t(-1), uint32_t(-1), uint32_t(-1), uint32_t(-1), fragment};
    int err = 0;
    return pa_simple_new(nullptr, "zuvo test recorder", PA_STREAM_RECORD, source.c_str(), "listen", &spec, nullptr,
                         &attr, &err);
}

// One 10 ms block's first channel appended to `mono`; false at the stream's end.
bool ReadBlock(pa_simple* stream, std::vector<int32_t>& block, std::vector<int32_t>& mono)
{
    int err = 0;
    if (pa_simple_read(stream, block.data(), block.size() * sizeof(int32_t), &err) < 0)
        return false;
    for (size_t i = 0; i < block.size(); i += kChannels)
        mono.push_back(block[i]);
    return true;
}

} // namespace

std::vector<int32_t> RecordSource(const std::string& source, int rate, double seconds)
{
    std::vector<int32_t> mono;
    pa_simple* stream = OpenRecording(source, rate);
    if (!stream)
        return mono;
    std::vector<int32_t> block(size_t(rate / 100) * kChannels);
    // seconds * 100 blocks, truncated: 1.5 s gives 150 blocks; a failed read ends the recording
    // early.
    for (int b = 0; b < int(seconds * 100) && ReadBlock(stream, block, mono); ++b) {
    }
    pa_simple_free(stream);
    return mono;
}

SourceRecorder::SourceRecorder(const std::string& source, int rate, Fragments fragments)
    : rate_(rate), thread_([this, source, fragments] { Run(source, fragments); })
{
}

SourceRecorder::~SourceRecorder()
{
    stop_.store(true);
    thread_.join();
}

size_t SourceRecorder::Size() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_.size();
}

std::vector<int32_t> SourceRecorder::Window(size_t from, size_t count) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A start past the end gives an empty window, not an error.
    from = std::min(from, samples_.size());
    count = std::min(count, samples_.size() - from);
    return std::vector<int32_t>(samples_.begin() + long(from), samples_.begin() + long(from + count));
}

std::chrono::steady_clock::time_point SourceRecorder::ArrivalOf(size_t index) const
{
    const size_t frames = size_t(rate_ / 100);
    std::lock_guard<std::mutex> lock(mutex_);
    // At 48000 Hz a block is 480 frames: index 1000 lies in block 2, at 40, so it is (479 - 40) /
    // 48000 s, about 9.1 ms, before that block's arrival. An index past the last block uses the
    // last one; with no blocks the default time point is returned.
    const size_t block = std::min(index / frames, blockArrivals_.empty() ? 0 : blockArrivals_.size() - 1);
    const auto later = std::chrono::duration<double>(double(frames - 1 - index % frames) / rate_);
    return blockArrivals_.empty() ? std::chrono::steady_clock::time_point()
                                  : blockArrivals_[block] - std::chrono::duration_cast<std::chrono::nanoseconds>(later);
}

void SourceRecorder::Run(const std::string& source, Fragments fragments)
{
    pa_simple* stream = OpenRecording(source, rate_, fragments);
    if (!stream)
        return;
    // Set only once the stream is open: if the open fails, Running stays false and the thread
    // ends.
    running_.store(true);
    std::vector<int32_t> block(size_t(rate_ / 100) * kChannels);
    std::vector<int32_t> mono;
    while (!stop_.load()) {
        mono.clear();
        if (!ReadBlock(stream, block, mono))
            break;
        // Taken before the lock, so waiting for a reader does not delay the time.
        const auto arrival = std::chrono::steady_clock::now();
        std::lock_guard<std::mutex> lock(mutex_);
        samples_.insert(samples_.end(), mono.begin(), mono.end());
        blockArrivals_.push_back(arrival);
    }
    pa_simple_free(stream);
}

} // namespace testaudio
