// Cost of the recorder on the audio thread: RecordFile::Write for one 10 ms
// block of the engine's 32-bit samples (conversion to 24 bits into the ring
// and the peak groups) against a plain memcpy of the same block into a ring
// of the same size. The disk writes (Flush) run between the timed stretches,
// as the record timer's thread does them. Counters: ns per block of each and
// the write/memcpy ratio, for mono and stereo at 48 kHz.
#include "host/recordfile/recordfile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kBlockFrames = kRate / 100;
// Blocks between two flushes: well inside the ring's 546 stereo blocks.
constexpr int kBlocksPerFlush = 200;
constexpr int kRounds = 100;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_WritePerBlock(benchmark::State& state)
{
    const int channels = int(state.range(0));
    QTemporaryDir dir;
    std::vector<int32_t> block(size_t(kBlockFrames * channels));
    uint32_t noise = 1;
    for (int32_t& s : block) {
        noise = noise * 1664525u + 1013904223u;
        s = int32_t(noise);
    }
    std::vector<uint8_t> ring(size_t(kRecordRingSlots) * kRecordSlotBytes);
    const size_t blockBytes = block.size() * sizeof(int32_t);

    double writeSeconds = 0, copySeconds = 0;
    uint64_t blocks = 0;
    for (auto _ : state) {
        writeSeconds = copySeconds = 0;
        blocks = 0;
        RecordFile recorder(dir.path(), QStringLiteral("bench"), -1, QStringLiteral("%b_%n"));
        RecordFormat format;
        format.channels = channels;
        format.sampleRate = kRate;
        if (!recorder.Start(format)) {
            state.SkipWithError("cannot record");
            return;
        }
        size_t at = 0;
        for (int round = 0; round < kRounds; ++round) {
            Clock::time_point start = Clock::now();
            for (int i = 0; i < kBlocksPerFlush; ++i)
                recorder.Write(block.data(), kBlockFrames);
            writeSeconds += Seconds(Clock::now() - start);

            start = Clock::now();
            for (int i = 0; i < kBlocksPerFlush; ++i) {
                if (at + blockBytes > ring.size())
                    at = 0;
                std::memcpy(ring.data() + at, block.data(), blockBytes);
                benchmark::DoNotOptimize(ring.data() + at);
                at += blockBytes;
            }
            copySeconds += Seconds(Clock::now() - start);
            benchmark::ClobberMemory();
            blocks += kBlocksPerFlush;
            recorder.Flush();
        }
        if (recorder.DroppedBlocks() != 0)
            state.SkipWithError("the ring dropped blocks");
        recorder.Finish();
        QFile::remove(recorder.FileName());
    }
    state.counters["write_ns_per_block"] = writeSeconds * 1e9 / double(blocks);
    state.counters["memcpy_ns_per_block"] = copySeconds * 1e9 / double(blocks);
    state.counters["write_to_memcpy"] = copySeconds > 0 ? writeSeconds / copySeconds : 0;
}
BENCHMARK(BM_WritePerBlock)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
