// Stopping a recording races the audio thread's Write, the record timer's
// Flush and the encoder's pictures, over and over; also run under
// ThreadSanitizer. Every recording kept holds whole blocks in order, each
// exactly as fed: blocks the ring could not take are missing, never torn or
// written over.
#include "hostfixture.h"
#include "host/recordfile/recordfile.h"
#include "recordreader.h"
#include "x264units.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace rectest;

namespace {

constexpr int kBlockFrames = 512;

void NameThread(const char* name)
{
    pthread_setname_np(pthread_self(), name);
}

// Waits, without an event loop, until `condition` holds; false after the deadline.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::seconds deadline = std::chrono::seconds(60))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Left: the frame's place in its block (and the block's low bits); right:
// the block's number, from 1 on.
void FillBlock(std::vector<int32_t>& block, uint32_t number)
{
    for (int i = 0; i < kBlockFrames; ++i) {
        block[size_t(i) * 2] = int32_t((number * kBlockFrames + uint32_t(i)) << 8);
        block[size_t(i) * 2 + 1] = int32_t(number << 8);
    }
}

int32_t Sample24(const std::vector<uint8_t>& audio, size_t index)
{
    return int32_t(uint32_t(audio[index * 3]) << 8 | uint32_t(audio[index * 3 + 1]) << 16 |
                   uint32_t(audio[index * 3 + 2]) << 24);
}

// Whole blocks in rising order after an optional run of silence.
void CheckBlocks(const QString& path)
{
    SCOPED_TRACE(path.toStdString());
    const Recording r = ReadRecording(path);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.channels, 2);
    const size_t frames = r.audio.size() / 6;
    size_t at = 0;
    while (at < frames && Sample24(r.audio, at * 2 + 1) == 0 && Sample24(r.audio, at * 2) == 0)
        ++at;
    ASSERT_EQ((frames - at) % kBlockFrames, 0u);
    uint32_t last = 0;
    for (; at < frames; at += kBlockFrames) {
        const uint32_t number = uint32_t(Sample24(r.audio, at * 2 + 1)) >> 8;
        ASSERT_GT(number, last) << "frame " << at;
        for (size_t i = 0; i < size_t(kBlockFrames); ++i) {
            ASSERT_EQ(Sample24(r.audio, (at + i) * 2 + 1), int32_t(number << 8)) << "frame " << at + i;
            ASSERT_EQ(Sample24(r.audio, (at + i) * 2), int32_t((number * kBlockFrames + uint32_t(i)) << 8))
                << "frame " << at + i;
        }
        last = number;
    }
}

TEST(RecordThreads, StopRacesWriteFlushAndPictures)
{
    std::vector<mp4test::AccessUnit> units;
    {
        mp4test::EncodeSettings encode;
        encode.frames = 50;
        units = mp4test::EncodeX264(encode);
        ASSERT_FALSE(units.empty());
    }
    for (const bool video : {false, true}) {
        SCOPED_TRACE(video ? "with video" : "audio only");
        QTemporaryDir dir;
        auto host = std::make_unique<CLiveLib>();
        StationProfile station = hosttest::Station(ProtocolRtp);
        station.channels = 2;
        if (video) {
            station.videoWidth = 160;
            station.videoHeight = 96;
            station.videoFrameRate = 25000;
        }
        host->NewProfile(&station);
        Fields(*host).audioRunning.store(true);
        ASSERT_EQ(host->OpenRecorder(dir.path(), QStringLiteral("race"), -1, QStringLiteral("%b_%n")), 0);

        std::atomic<bool> stop{false};
        std::thread audio([&] {
            NameThread("audio");
            std::vector<int32_t> block(kBlockFrames * 2);
            for (uint32_t number = 1; !stop.load(); ++number) {
                FillBlock(block, number);
                host->Recorder().RecordBlock(block.data(), kBlockFrames);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        std::thread timer([&] {
            NameThread("record timer");
            while (!stop.load()) {
                host->Recorder().Flush();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        // The camera's stamps: the time of day, 100 ms behind. Taken from a
        // steady clock here, so the thread makes no calendar call of its own
        // (the C library's time-zone state is locked where the race detector
        // cannot see it).
        const int64_t startOfDayMs = QTime::currentTime().msecsSinceStartOfDay();
        const auto startSteady = std::chrono::steady_clock::now();
        std::thread encoder([&] {
            NameThread("encoder");
            for (size_t i = 0; video && !stop.load(); ++i) {
                const mp4test::AccessUnit& unit = units[i % units.size()];
                const int64_t elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - startSteady)
                                              .count();
                const int64_t pts = (startOfDayMs + elapsedMs - 100) * 1000;
                host->VideoEncoderOutput(unit.bytes.data(), int(unit.bytes.size()), pts);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });

        int kept = 0;
        for (int round = 0; round < 12; ++round) {
            ASSERT_EQ(host->StartStopRecord(true), RecordOk);
            // Audio counts from the first picture on; short rounds are
            // removed, long ones kept unless the disk fell behind.
            if (video) {
                EXPECT_TRUE(WaitUntil([&] { return !Fields(*host).recorder->Video().WaitingForKeyframe(); }));
            }
            const int64_t target = Fields(*host).recordedFrames.load() + (round % 2 ? 48000 * 3 : 48000 / 2);
            EXPECT_TRUE(WaitUntil([&] { return Fields(*host).recordedFrames.load() >= target; }));
            const int number = Fields(*host).recordNumber;
            const int result = host->StartStopRecord(false);
            EXPECT_TRUE(result == RecordOk || result == RecordEndedWithProblems) << result;
            if (Fields(*host).recordNumber != number)
                ++kept;
            else
                EXPECT_EQ(round % 2, 0) << "a long round was removed: " << Fields(*host).recordProblem.toStdString();
        }
        EXPECT_GE(kept, 1);
        stop.store(true);
        audio.join();
        timer.join();
        encoder.join();
        Fields(*host).audioRunning.store(false);

        const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
        EXPECT_EQ(files.size(), kept);
        for (const QString& file : files)
            CheckBlocks(dir.filePath(file));
        if (video) {
            EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.mp4")}, QDir::Files).size(), kept);
        }
        host.reset();
    }
}

} // namespace
