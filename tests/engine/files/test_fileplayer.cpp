#include "engine/files/fileplayer.h"
#include "renderfixture.h"
#include "wavfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace wavfixture;
using namespace renderfixture;

namespace {

struct PlayerDeleter {
    void operator()(FilePlayer* p) const { FilePlayerDestroy(p); }
};
using PlayerPtr = std::unique_ptr<FilePlayer, PlayerDeleter>;

// Frame i of the ramp file holds (i % 30000) + 1, so silence (0) is never file audio.
std::string Ramp(const std::string& name, int rate, int frames, int channels = 1)
{
    std::string path = TempPath(name);
    WriteFile(path, Wav16(channels, rate, frames, [](int i, int) { return i % 30000 + 1; }));
    return path;
}

PlayRequest Play(Items& items, int firstItem = 0, int startMs = -1)
{
    PlayRequest q;
    q.channels = 1;
    q.sampleRate = 8000;
    q.items = items.data();
    q.itemCount = items.size();
    q.firstItem = firstItem;
    q.startMs = startMs;
    return q;
}

// Reads the whole play in blocks of the given sizes, running the timer
// between reads as the host does; returns the 16-bit values.
std::vector<int32_t> ReadAll(FilePlayer* p, int channels, const std::vector<int>& blockSizes, int* timerEnd)
{
    std::vector<int32_t> out;
    for (size_t call = 0; call < 100000; ++call) {
        int frames = blockSizes[call % blockSizes.size()];
        std::vector<int32_t> block(size_t(frames) * channels, 0x7FFF0000);
        PlayerRead(p, block.data(), frames);
        for (int32_t s : block)
            out.push_back(s >> 16);
        if (FilePlayerTimer(p) == 0) {
            *timerEnd = int(call);
            return out;
        }
    }
    ADD_FAILURE() << "the player never ends";
    return out;
}

TEST(FilePlayer, PlaysTheFileInOrderThenSilenceThenLeavesTheBlock)
{
    Items items({Ramp("play.wav", 8000, 20000)});
    PlayerPtr p(FilePlayerCreate());
    ASSERT_TRUE(FilePlayerInit(p.get(), Play(items), 1, 8000));

    // Not playing: the block keeps the microphone signal.
    std::vector<int32_t> mic(100, 12345);
    PlayerRead(p.get(), mic.data(), 100);
    EXPECT_EQ(mic, std::vector<int32_t>(100, 12345));

    FilePlayerSetPlaying(p.get(), true);
    int end = -1;
    std::vector<int32_t> got = ReadAll(p.get(), 1, {441, 1000, 7, 3000}, &end);
    ASSERT_GE(got.size(), 20000u);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(got[size_t(i)], i % 30000 + 1) << "frame " << i;
    // Where the audio runs out inside a block, the rest of it is silence.
    for (size_t i = 20000; i < got.size(); ++i)
        ASSERT_EQ(got[i], 0) << "frame " << i;
    EXPECT_EQ(FilePlayerPosition(p.get()) >= 20000, true);

    std::vector<int32_t> after(64, 777);
    PlayerRead(p.get(), after.data(), 64);
    EXPECT_EQ(after, std::vector<int32_t>(64, 777));
    EXPECT_EQ(FilePlayerTimer(p.get()), 0);
}

TEST(FilePlayer, ConvertsChannelsAndReportsItsInformation)
{
    Items items({Ramp("info_a.wav", 8000, 5000), Ramp("info_b.wav", 8000, 9000)});
    items.SetParts(1, {{1000, 3000}, {4000, 6000}});
    PlayerPtr p(FilePlayerCreate());
    PlayRequest q = Play(items, 1, 500);  // item 1 from 500 ms = frame 4000: its second part
    q.channels = 2;
    ASSERT_TRUE(FilePlayerInit(p.get(), q, 2, 8000));
    PlayRequest* info = FilePlayerInfo(p.get());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->length, 2000);
    EXPECT_EQ(info->sampleRate, 8000);

    FilePlayerSetPlaying(p.get(), true);
    int end = -1;
    std::vector<int32_t> got = ReadAll(p.get(), 2, {480}, &end);
    ASSERT_GE(got.size(), 4000u);
    EXPECT_EQ(got[0], 4001);
    EXPECT_EQ(got[1], 4001);  // the mono file on both channels
    EXPECT_EQ(got[2 * 1999], 5999 + 1);
    EXPECT_EQ(got[2 * 2000], 0);
    info = FilePlayerInfo(p.get());
    EXPECT_EQ(info->currentItem, 1);
    EXPECT_EQ(info->samplesDone, 2000);
}

TEST(FilePlayer, NothingToPlay)
{
    PlayerPtr p(FilePlayerCreate());
    PlayRequest empty;
    EXPECT_FALSE(FilePlayerInit(p.get(), empty, 1, 48000));
    EXPECT_EQ(FilePlayerInfo(p.get()), nullptr);
    EXPECT_EQ(FilePlayerTimer(p.get()), 0);
    Items missing({TempPath("nothing.wav")});
    EXPECT_FALSE(FilePlayerInit(p.get(), Play(missing), 1, 48000));
    FilePlayerSetPlaying(p.get(), true);
    std::vector<int32_t> mic(32, 5);
    PlayerRead(p.get(), mic.data(), 32);
    EXPECT_EQ(mic, std::vector<int32_t>(32, 5));
    EXPECT_EQ(FilePlayerTimer(nullptr), 0);
    PlayerRead(nullptr, mic.data(), 32);
}

// A 1 kHz tone played at another device rate comes out at 1 kHz, at level,
// also with device blocks whose input is larger than the converter's input
// buffer (192 kHz into 16 kHz blocks of 1536 frames).
TEST(FilePlayer, ConvertsTheFileRateToTheDeviceRate)
{
    struct Case {
        int fileRate, audioRate, blockFrames, channels;
    } cases[] = {{8000, 48000, 480, 1}, {44100, 48000, 441, 2}, {48000, 16000, 160, 1}, {192000, 16000, 1536, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fileRate << " -> " << c.audioRate << " blocks of " << c.blockFrames);
        const int frames = c.fileRate;  // one second
        Items items({SineFile("rate.wav", c.channels, c.fileRate, frames, 1000.0, 20000)});
        PlayerPtr p(FilePlayerCreate());
        PlayRequest q = Play(items);
        q.channels = c.channels;
        q.sampleRate = c.fileRate;
        ASSERT_TRUE(FilePlayerInit(p.get(), q, c.channels, c.audioRate));
        FilePlayerSetPlaying(p.get(), true);
        std::vector<int32_t> left;
        for (int read = 0; read < c.audioRate / 2; read += c.blockFrames) {
            std::vector<int32_t> block(size_t(c.blockFrames) * c.channels, 0);
            PlayerRead(p.get(), block.data(), c.blockFrames);
            for (int i = 0; i < c.blockFrames; ++i)
                left.push_back(block[size_t(i) * c.channels] >> 16);
            FilePlayerTimer(p.get());
        }
        // Zero crossings over a stretch in the middle: 2 per cycle of 1 kHz.
        const size_t from = size_t(c.audioRate / 10), to = size_t(c.audioRate * 4 / 10);
        int crossings = 0, peak = 0;
        for (size_t i = from + 1; i < to; ++i) {
            crossings += (left[i - 1] < 0) != (left[i] < 0);
            peak = std::max(peak, std::abs(left[i]));
        }
        EXPECT_NEAR(crossings, 2 * 300, 4);
        EXPECT_GT(peak, 17000);
        EXPECT_LT(peak, 21000);
    }
}

// The play timer may come late on a loaded machine (a 50 ms period stretched
// several times over) while the capture thread keeps taking blocks, or takes
// a burst of them after a stall of its own: after one tick the player holds
// at least 300 ms of the file, at any rate, so the line carries the file
// without a gap until the timer comes again.
TEST(FilePlayer, OneTimerTickQueuesEnoughForALateNextTick)
{
    struct Case {
        int rate, channels;
    } cases[] = {{48000, 2}, {96000, 2}, {192000, 2}, {192000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        Items items({Ramp("late.wav", c.rate, c.rate, c.channels)});
        PlayerPtr p(FilePlayerCreate());
        PlayRequest q = Play(items);
        q.channels = c.channels;
        q.sampleRate = c.rate;
        ASSERT_TRUE(FilePlayerInit(p.get(), q, c.channels, c.rate));
        FilePlayerSetPlaying(p.get(), true);
        ASSERT_EQ(FilePlayerTimer(p.get()), 1);
        // 300 ms in 10 ms blocks with no timer tick in between.
        const int block = c.rate / 100;
        std::vector<int32_t> got;
        for (int read = 0; read < c.rate * 3 / 10; read += block) {
            std::vector<int32_t> samples(size_t(block) * c.channels, 0);
            PlayerRead(p.get(), samples.data(), block);
            for (int32_t s : samples)
                got.push_back(s >> 16);
        }
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], int32_t(i / size_t(c.channels)) % 30000 + 1) << "sample " << i;
    }
}

} // namespace
