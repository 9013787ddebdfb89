// Rendering a source into a transfer file: the name and extension of each
// codec, and no file left behind by a stop or a folder that cannot take it.
#include "engine/base/codectable.h"
#include "upload/transferfile.h"
#include "upload/uploadsource.h"
#include "uploadfixture.h"

namespace {

using uploadtest::WriteRecording;

TEST(TransferFile, EachOutcomeLeavesOnlyAMadeFile)
{
    QTemporaryDir scratch;
    const QString recording = scratch.filePath(QStringLiteral("talk.take1.wav"));
    ASSERT_TRUE(WriteRecording(recording, 1.0, 48000, 2));
    const QString folder = scratch.filePath(QStringLiteral("out"));
    QDir().mkpath(folder);
    const struct {
        const char* name;
        int32_t codec;
        bool bwf;
        QString folder;
        bool stop;
        TransferFile::Result result;
        const char* remote;
    } cases[] = {
        {"AAC-HE", CodecAacHe, false, folder, false, TransferFile::Made, "talk.aac"},
        {"MP2", CodecMp2, false, folder, false, TransferFile::Made, "talk.mp2"},
        {"MP2 as BWF", CodecMp2, true, folder, false, TransferFile::Made, "talk.bwf"},
        {"WAVE (BWF only for MP2)", CodecL16, true, folder, false, TransferFile::Made, "talk.wav"},
        {"stopped", CodecL16, false, folder, true, TransferFile::Stopped, "talk.wav"},
        {"a folder that is not there", CodecL16, false, folder + QStringLiteral("/gone"), false,
         TransferFile::CannotCreate, "talk.wav"},
        {"no folder", CodecL16, false, QString(), false, TransferFile::CannotCreate, ""},
    };
    for (const auto& c : cases) {
        UploadSource source;
        source.Load(recording);
        TransferFormat format;
        format.codec = c.codec;
        format.bitrate = GetBitrateList(c.codec, 2, 48000)[0];
        format.bwf = c.bwf;
        TransferHooks hooks;
        int64_t lastDone = -1, lastTotal = 0;
        hooks.progress = [&](int64_t done, int64_t total) {
            lastDone = done;
            lastTotal = total;
        };
        hooks.stopRequested = [&] { return c.stop; };
        const TransferFile made = RenderTransferFile(source.request, format, c.folder, QStringLiteral("talk"), hooks);
        EXPECT_EQ(made.result, c.result) << c.name;
        EXPECT_EQ(made.remoteName, QString::fromLatin1(c.remote)) << c.name;
        const QStringList left = QDir(folder).entryList(QDir::Files);
        if (c.result == TransferFile::Made) {
            EXPECT_EQ(left, QStringList{made.remoteName}) << c.name;
            EXPECT_GT(QFileInfo(made.localPath).size(), 1000) << c.name;
            EXPECT_EQ(lastDone, lastTotal) << c.name;
            EXPECT_EQ(lastTotal, 48000) << c.name;
            QFile::remove(made.localPath);
        } else {
            EXPECT_TRUE(left.isEmpty()) << c.name;
        }
    }
}

} // namespace
