// What the Wasapi client's tests against a private PulseAudio server share:
// the host's format and the engine's place in a monitor loop.
#pragma once
#include "host/audio/audioslots.h"

#include <QAudioFormat>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace wasapitest {

constexpr int kRate = 48000;
constexpr int kChannels = 2;

// The engine's place in the loop: what comes in goes out again, as the
// engine's local monitor does: the output runs on its own clock, so the loop
// plays silence until it holds a cushion of captured audio and then plays
// from it. The first channel of the input is kept for measuring. Called on
// the Wasapi thread only; read by the test after the thread was joined.
struct MonitorLoop : AudioSlots {
    // Enough for the capture's bursts on a loaded machine (the tests' render
    // buffers are 100 ms as well).
    static constexpr size_t kCushionSamples = size_t(kRate) * kChannels * 100 / 1000;
    MonitorLoop() { kept.reserve(size_t(kRate) * 60); }
    int AudioInputBuffer(int* buff, int size, long long) override
    {
        const int n = size / 4;
        for (int i = 0; i < n; ++i) {
            if (i % kChannels == 0 && kept.size() < kept.capacity())
                kept.push_back(buff[i]);
            pending.push_back(buff[i]);
        }
        blocks.fetch_add(1, std::memory_order_relaxed);
        return size;
    }
    int AudioOutputBuffer(int* buff, int size) override
    {
        const size_t n = size_t(size) / 4;
        if (!playing && pending.size() >= kCushionSamples + n)
            playing = true;
        const size_t take = playing ? std::min(n, pending.size()) : 0;
        std::copy(pending.begin(), pending.begin() + long(take), buff);
        std::fill(buff + take, buff + n, 0);
        if (playing)
            padded += n - take;
        pending.erase(pending.begin(), pending.begin() + long(take));
        return size;
    }
    std::vector<int32_t> kept;
    std::vector<int32_t> pending;
    std::atomic<int> blocks{0};
    bool playing = false;
    size_t padded = 0; // samples the output asked for beyond what was captured, once playing
};

inline QAudioFormat HostFormat()
{
    QAudioFormat f;
    f.setSampleRate(kRate);
    f.setChannelCount(kChannels);
    f.setSampleSize(32);
    f.setSampleType(QAudioFormat::SignedInt);
    f.setByteOrder(QAudioFormat::LittleEndian);
    f.setCodec("audio/pcm");
    return f;
}

inline bool WaitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

} // namespace wasapitest
