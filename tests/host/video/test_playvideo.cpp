// The companion-video player and the decoder as far as the host needs them
// before the video subsystem: a companion file is found or not, and cannot
// be read yet; the decoder keeps its settings.
#include "hostfixture.h"

#include "host/video/playvideo.h"
#include "host/video/videodecoder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PlayVideo, WithoutACompanionFileThereIsNothingToShowAndNoError)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PlayVideo player;
    // The companion is the same name with .mp4; when none is present Open fails but leaves the
    // error text empty.
    EXPECT_FALSE(player.Open(folder.filePath(QStringLiteral("take 1.wav"))));
    EXPECT_TRUE(player.ErrorText().isEmpty());
}

TEST(PlayVideo, ACompanionFileCannotBeReadYet)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile companion(folder.filePath(QStringLiteral("take 1.mp4")));
    ASSERT_TRUE(companion.open(QIODevice::WriteOnly));
    companion.write("not a movie");
    companion.close();
    PlayVideo player;
    // CompanionPath swaps the .wav for .mp4 in the same folder.
    EXPECT_EQ(PlayVideo::CompanionPath(folder.filePath(QStringLiteral("take 1.wav"))), companion.fileName());
    EXPECT_FALSE(player.Open(folder.filePath(QStringLiteral("take 1.wav"))));
    // A companion that exists but holds no readable movie makes Open fail with this text.
    EXPECT_EQ(player.ErrorText(), QStringLiteral("Cannot read mp4v file"));
    // The next open starts from a clean error text.
    EXPECT_FALSE(player.Open(folder.filePath(QStringLiteral("other.wav"))));
    EXPECT_TRUE(player.ErrorText().isEmpty());
}

TEST(PlayVideo, PlayingNeedsADecoderAndAnOpenFile)
{
    PlayVideo player;
    // Without a decoder Play fails at once; ShowAt fails as well, since no file is open.
    EXPECT_FALSE(player.Play(true, 0));
    EXPECT_EQ(player.ErrorText(), QStringLiteral("VideoDecoder not set"));
    EXPECT_FALSE(player.ShowAt(1000));
    // A port of -1 and a device text are enough to build a decoder.
    VideoDecoder decoder(-1, QStringLiteral("none@none"));
    player.SetDecoder(&decoder);
    EXPECT_FALSE(player.Play(true, 0));
    // With a decoder but no file opened, Play reports the wrong-format text.
    EXPECT_EQ(player.ErrorText(), QStringLiteral("Cannot Start mp4v file, wrong format ??"));
    EXPECT_FALSE(player.Play(false, 0)) << "the error text stays until the next open";
}

TEST(VideoDecoder, KeepsItsDelayAndStoredValueAndPreview)
{
    VideoDecoder decoder(-1, QStringLiteral("DeckLink@Output 1"));
    EXPECT_EQ(decoder.Port(), -1);
    EXPECT_EQ(decoder.OutputDevice(), QStringLiteral("DeckLink@Output 1"));
    int delay = 240;
    // Control code 0 stores the pointed-to delay and leaves the value itself unchanged; code 1
    // stores the other value without touching the delay.
    decoder.Control(0, &delay);
    EXPECT_EQ(delay, 240);
    EXPECT_EQ(decoder.DelayMs(), 240);
    int stored = 7;
    decoder.Control(1, &stored);
    EXPECT_EQ(decoder.StoredValue(), 7);
    EXPECT_EQ(decoder.DelayMs(), 240);
    // Code 0 with a null pointer is accepted, and no preview exists afterwards.
    decoder.Control(0, nullptr);
    EXPECT_EQ(decoder.Preview(), nullptr);
}

} // namespace
