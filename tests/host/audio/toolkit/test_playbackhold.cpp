// What the playback device gives the toolkit's stream: silence until the
// stream is full enough to start, then the engine's audio only up to what
// the stream may hold; a stream that ran dry gets the engine's audio as the
// toolkit asks from then on, and one whose queue stops falling (waiting for
// its prebuffer) is primed again. The stream is a stand-in that the test
// fills and drains; the engine a slot that counts what it gave.
#include "host/audio/toolkit/audioinfo.h"

#include <QAudioFormat>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int kFrameBytes = 8;              // 32-bit stereo
constexpr int kPeriod = 960 * kFrameBytes;  // 20 ms at 48 kHz
constexpr int kBuffer = 5120 * kFrameBytes; // the toolkit's playback buffer

// The engine: a non-zero sample in every byte it gives.
class Engine : public AudioSlots {
public:
    int AudioInputBuffer(int*, int size, long long) override { return size; }
    int AudioOutputBuffer(int* buff, int size) override
    {
        std::fill(reinterpret_cast<char*>(buff), reinterpret_cast<char*>(buff) + size, char(0x55));
        given += size;
        return size;
    }
    long long given = 0;
};

QAudioFormat Format()
{
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(2);
    format.setSampleSize(32);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    return format;
}

class PlaybackHold : public ::testing::Test {
protected:
    PlaybackHold() : device(&engine, Format())
    {
        device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        device.HoldAtMost(3 * kPeriod, [this] {
            AudioInfo::StreamFill fill;
            fill.heldBytes = held;
            fill.bufferBytes = kBuffer;
            fill.ranDry = ranDry;
            return fill;
        });
    }
    // One ask of the toolkit (a period), what the device gave written to the
    // stream; the bytes given, and whether they were all silence (the
    // engine's audio is never 0).
    int Ask(bool* silent = nullptr)
    {
        std::vector<char> block(kPeriod, char(1));
        const qint64 got = device.read(block.data(), kPeriod);
        if (silent)
            *silent = got > 0 && std::all_of(block.begin(), block.begin() + got, [](char c) { return c == 0; });
        if (got > 0) {
            held += int(got);
            ranDry = false;
        }
        return int(got);
    }
    // The toolkit asks while a whole period is free.
    void AskWhileFree()
    {
        while (kBuffer - held >= kPeriod && Ask() > 0) {
        }
    }

    Engine engine;
    AudioInfo device;
    int held = 0;
    bool ranDry = false;
};

} // namespace

TEST_F(PlaybackHold, PrimesWithSilenceThenGivesTheEngineOnlyWhatTheStreamMayHold)
{
    // Silence until less than a period is free: past any prebuffer.
    bool silent = false;
    while (kBuffer - held >= kPeriod) {
        ASSERT_EQ(Ask(&silent), kPeriod);
        EXPECT_TRUE(silent) << "the engine's audio went into the prebuffer, at " << held;
    }
    EXPECT_EQ(engine.given, 0);
    EXPECT_EQ(device.Primings(), 1);

    // Full past the limit: nothing more while it plays down to it, and the
    // engine is not asked.
    held -= kPeriod;
    EXPECT_EQ(Ask(), 0);
    EXPECT_EQ(engine.given, 0);

    // Played down below the limit: topped up to the limit, not past it.
    held = kPeriod + kFrameBytes * 100;
    EXPECT_EQ(Ask(&silent), kPeriod);
    EXPECT_FALSE(silent);
    AskWhileFree();
    EXPECT_EQ(held, 3 * kPeriod);
    EXPECT_EQ(device.HeldLimit(), 3 * kPeriod);

    // A steady run: a period played, a period given, never above the limit.
    for (int tick = 0; tick < 50; ++tick) {
        held -= kPeriod;
        AskWhileFree();
        EXPECT_EQ(held, 3 * kPeriod) << "tick " << tick;
    }
    EXPECT_EQ(device.Primings(), 1);
}

// Held up longer than the stream lasted, the GUI thread runs on a machine
// too busy for a short queue: the stream is fed the engine's audio as the
// toolkit asks, its whole buffer, as it was before the output held less;
// nothing of the engine's is let go.
TEST_F(PlaybackHold, AStreamThatRanDryIsFedItsWholeBufferFromThen)
{
    AskWhileFree(); // primed
    held = 0;
    AskWhileFree();
    ASSERT_EQ(held, 3 * kPeriod);
    held = 0;
    ranDry = true;
    const long long before = engine.given;
    bool silent = true;
    ASSERT_EQ(Ask(&silent), kPeriod);
    EXPECT_FALSE(silent) << "primed with silence again";
    AskWhileFree();
    EXPECT_EQ(held, kBuffer / kPeriod * kPeriod) << "filled as the toolkit fills it";
    EXPECT_EQ(engine.given - before, held) << "all of it the engine's audio, none let go";
    EXPECT_EQ(device.HeldLimit(), 0);
    EXPECT_EQ(device.Primings(), 1);
    // A steady run: a period played, a period given.
    for (int tick = 0; tick < 20; ++tick) {
        held -= kPeriod;
        ASSERT_EQ(Ask(&silent), kPeriod) << "tick " << tick;
        EXPECT_FALSE(silent);
    }
}

TEST_F(PlaybackHold, AStreamWhoseQueueStopsFallingIsPrimedAgain)
{
    AskWhileFree(); // primed
    held = 2 * kPeriod;
    AskWhileFree();
    ASSERT_EQ(held, 3 * kPeriod);
    // The server stops taking (it waits for its prebuffer, which the limit
    // never reaches): held stays put, the toolkit goes on asking at its
    // ticks. Within a generous deadline the device primes the stream again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool silent = false;
    while (device.Primings() == 1 && std::chrono::steady_clock::now() < deadline) {
        Ask(&silent);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(device.Primings(), 2);
    EXPECT_TRUE(silent);
    EXPECT_EQ(device.HeldLimit(), 3 * kPeriod) << "a stream that did not run dry keeps its limit";
}

// The silence a stream primed again plays stands for the engine's audio of
// that time: as the server plays it (and plays down to the limit), as much
// of the engine's audio is let go, so the delay stays what it was.
TEST_F(PlaybackHold, TheEngineKeepsPaceWhileAStreamPrimedAgainPlaysSilence)
{
    AskWhileFree(); // the first priming: nothing of the engine's is let go
    held -= 2 * kPeriod;
    Ask();
    EXPECT_EQ(engine.given, 0);
    held = 2 * kPeriod;
    AskWhileFree();
    ASSERT_EQ(held, 3 * kPeriod);
    // The server stops playing: primed again once that has lasted.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (device.Primings() == 1 && std::chrono::steady_clock::now() < deadline) {
        Ask();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(device.Primings(), 2);
    AskWhileFree();
    const long long before = engine.given;
    // The server plays the silence down to the limit, a period a tick.
    long long playedBytes = 0;
    while (held > device.HeldLimit()) {
        held -= kPeriod;
        playedBytes += kPeriod;
        Ask();
    }
    EXPECT_EQ(engine.given - before, playedBytes);
}

// A stream fed whole after it ran dry once (a window opened, the machine
// busy for a moment) is held short again once it has played 30 s without
// running dry: the server plays down to the limit while the engine's audio
// of that time is let go, so the engine keeps pace and the studio hears the
// reporter as soon as before. Running dry again, it is fed whole for twice
// as long a calm; after three returns that ran dry again, for good (a
// machine busy for good would otherwise drop out every few minutes).
TEST_F(PlaybackHold, AStreamFedWholeAfterRunningDryIsHeldShortAgainAfterACalm)
{
    constexpr int kTicksPerSecond = 1000 / 20;
    AskWhileFree(); // primed
    held = 0;
    AskWhileFree();
    // A steady run of `seconds`: a period played, a period asked, each tick.
    auto play = [&](int seconds) {
        for (int tick = 0; tick < seconds * kTicksPerSecond; ++tick) {
            held -= kPeriod;
            AskWhileFree();
        }
    };
    for (const int calmSeconds : {30, 60}) {
        SCOPED_TRACE("a calm of " + std::to_string(calmSeconds) + " s");
        held = 0;
        ranDry = true;
        AskWhileFree();
        ASSERT_TRUE(device.RanDry());
        ASSERT_EQ(held, kBuffer / kPeriod * kPeriod) << "fed whole";
        play(calmSeconds - 1);
        EXPECT_TRUE(device.RanDry()) << "held short again before the calm";
        EXPECT_EQ(held, kBuffer / kPeriod * kPeriod);
        play(2);
        ASSERT_FALSE(device.RanDry()) << "still fed whole after the calm";
        EXPECT_EQ(device.HeldLimit(), 3 * kPeriod);
        // The server plays down to the limit: the engine keeps pace.
        const long long before = engine.given;
        long long playedBytes = 0;
        for (int tick = 0; tick < 20; ++tick) {
            held -= kPeriod;
            playedBytes += kPeriod;
            AskWhileFree();
        }
        EXPECT_EQ(held, 3 * kPeriod);
        EXPECT_EQ(engine.given - before, playedBytes) << "the engine's audio of the time played down was held back";
        EXPECT_EQ(device.Primings(), 1);
    }
    EXPECT_EQ(device.DryRuns(), 2);
    // Two more returns that ran dry: fed whole from then on, however calm.
    for (const int calmSeconds : {120, 240}) {
        held = 0;
        ranDry = true;
        AskWhileFree();
        ASSERT_TRUE(device.RanDry());
        play(calmSeconds + 1);
        EXPECT_EQ(device.RanDry(), calmSeconds == 240) << "after a calm of " << calmSeconds << " s";
    }
    EXPECT_TRUE(device.RanDry()) << "held short again after the last return";
    ASSERT_EQ(device.DryRuns(), 4);
    play(600);
    EXPECT_TRUE(device.RanDry());
    EXPECT_EQ(held, kBuffer / kPeriod * kPeriod);
}
