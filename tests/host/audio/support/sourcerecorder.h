// Recordings of a PulseAudio source (usually a sink's monitor) for the audio
// tests: the first channel as 32-bit samples, read in 10 ms fragments so the
// recording starts at once (the server's default fragment is two seconds).
// A recording in 10 ms fragments also asks the source for a 10 ms latency,
// and a monitor passes that on to its sink: a test that must hear the sink
// as its own streams alone leave it records in the server's fragments.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testaudio {

// `seconds` of the source, read at the server's pace; empty when the source
// cannot be opened.
std::vector<int32_t> RecordSource(const std::string& source, int rate, double seconds);

// Records the source on a thread of its own from construction to
// destruction; the samples so far can be read while it runs.
class SourceRecorder {
public:
    enum class Fragments { TenMs, ServerDefault };
    SourceRecorder(const std::string& source, int rate, Fragments fragments = Fragments::TenMs);
    ~SourceRecorder();
    SourceRecorder(const SourceRecorder&) = delete;
    SourceRecorder& operator=(const SourceRecorder&) = delete;

    // True once the stream is open and recording.
    bool Running() const { return running_.load(); }
    size_t Size() const;
    // Up to `count` samples from `from` on.
    std::vector<int32_t> Window(size_t from, size_t count) const;
    // When the sample at `index` reached this process: its block's arrival
    // less the samples that followed it in the block. Recordings of one
    // server share the stream's own delay, so their times compare.
    std::chrono::steady_clock::time_point ArrivalOf(size_t index) const;

private:
    void Run(const std::string& source, Fragments fragments);

    const int rate_;
    mutable std::mutex mutex_;
    std::vector<int32_t> samples_; // written by the recording thread, read by the test under mutex_
    std::vector<std::chrono::steady_clock::time_point> blockArrivals_; // one per 10 ms block, as samples_
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::thread thread_;
};

} // namespace testaudio
