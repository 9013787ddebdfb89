// A recording that runs the disk full, through the live panel with the real
// host and its record timer thread. The recording folder lies on a small
// tmpfs, mounted in a mount namespace of this test's own (the test program
// runs under `unshare -m`). As soon as the disk is full the panel releases
// the record button and says so, naming the folder; the file holds exactly
// the audio that reached the disk, with sizes that say so, and is read by
// the program's own reader.
#include "app/livewindow.h"
#include "engine/files/chunkfile.h"
#include "host/livehost.h"
#include "host/recordfile/recordfile.h"
#include "hostfixture.h"
#include "recordreader.h"
#include "support/smalldisk.h"
#include "support/waitfor.h"
#include "ui_livewindow.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>


#include <memory>

using namespace rectest;

namespace {

// The disk takes a few seconds of a 48 kHz recording, more than the two
// seconds below which a recording is not kept.
constexpr char kDiskSize[] = "size=2m";
constexpr int kChunkFrames = 24000;              // fed at a time, half the ring's depth or less
constexpr int kMostFrames = 48000 * 60;          // more than the disk holds at any rate

class LiveWindowFullDisk : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        disk = scratch.path() + "/disk";
        const std::string notHere = testsupport::MountSmallDisk(disk, kDiskSize);
        if (!notHere.empty())
            GTEST_SKIP() << notHere;
        mounted = true;
        store = std::make_unique<QSettings>(scratch.filePath("settings.ini"), QSettings::IniFormat);
        host = std::make_unique<CLiveLib>();
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << box->windowTitle() + QLatin1Char('|') + box->text();
            return int(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        SetMessageBoxRunner(nullptr);
        panel.reset();
        host.reset();
        if (mounted)
            testsupport::UnmountSmallDisk(disk);
    }

    QTemporaryDir scratch;
    QString disk;
    bool mounted = false;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<CLiveLib> host;
    std::unique_ptr<LiveWindow> panel;
    StationProfile station{};
    QStringList boxes;
};

TEST_F(LiveWindowFullDisk, TheDiskRunningFullStopsTheRecordingAtOnceAndKeepsWhatWasWritten)
{
    panel = std::make_unique<LiveWindow>(*host, *store);
    panel->resize(320, 460);
    panel->show();
    station = hosttest::Station(ProtocolRtp);
    host->NewProfile(&station);
    panel->NewProfile(&station, 1);
    const QString folder = disk + "/rec";
    panel->SetRecordFolder(folder);
    panel->NewRecordName(QStringLiteral("Take"), QString());
    ASSERT_EQ(Fields(*host).recordFolder, folder);

    panel->ui->RecordButton->setChecked(true);
    ASSERT_TRUE(Fields(*host).recording.load()) << Fields(*host).recordProblem.toStdString();
    const QString file = Fields(*host).recorder->FileName();
    const int channels = Fields(*host).recorder->Channels();
    const uint64_t frameBytes = uint64_t(3 * channels);

    // Blocks as the engine hands them back (two channels, the recorder
    // keeps the left one of a mono recording), half a second at a time;
    // each time the record timer has written every full slot of it, or the
    // disk ran full.
    std::vector<int32_t> kept;   // the recorded channels, interleaved
    std::vector<int32_t> block(size_t(kChunkFrames) * 2);
    uint32_t counter = 1;
    int fed = 0;
    while (fed < kMostFrames && panel->ui->RecordButton->isChecked()) {
        for (int i = 0; i < kChunkFrames; ++i) {
            block[size_t(i) * 2] = int32_t(counter * 256u);
            block[size_t(i) * 2 + 1] = -int32_t(counter * 256u);
            kept.push_back(block[size_t(i) * 2]);
            if (channels == 2)
                kept.push_back(block[size_t(i) * 2 + 1]);
            counter = (counter + 7919u) & 0xFFFFFFu;
        }
        host->RecordBlock(block.data(), kChunkFrames);
        fed += kChunkFrames;
        const qint64 onDisk = qint64(kRecordHeaderBytes + uint64_t(fed) * frameBytes / kRecordSlotBytes * kRecordSlotBytes);
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return QFileInfo(file).size() >= onDisk || !panel->ui->RecordButton->isChecked(); }, 60000, 5))
            << "the record timer wrote nothing for a minute";
    }
    ASSERT_FALSE(panel->ui->RecordButton->isChecked()) << "the recording went on with the disk full";
    EXPECT_FALSE(Fields(*host).recording.load());
    EXPECT_EQ(panel->stateFlags & LiveRecording, 0);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(boxes[0], QStringLiteral("Recording error|The recording in %1 stopped: the disk is full.")
                            .arg(QDir::toNativeSeparators(folder)));

    // The file holds exactly the audio that reached the disk, its sizes say so.
    const Recording r = ReadRecording(file);
    ASSERT_TRUE(r.ok);
    EXPECT_GT(r.audio.size(), 2 * 48000 * frameBytes);
    EXPECT_EQ(r.audio.size() % frameBytes, 0u);
    EXPECT_EQ(uint64_t(r.dataSize), r.audio.size());
    EXPECT_EQ(uint64_t(r.riffSize) + 8, r.fileSize);
    const std::vector<uint8_t> expected = Bytes24(kept);
    ASSERT_LE(r.audio.size(), expected.size());
    EXPECT_TRUE(std::equal(r.audio.begin(), r.audio.end(), expected.begin()));
    ChunkFile* cf = ChunkFileCreate(nullptr);
    EXPECT_EQ(ChunkFileParse(cf, QFile::encodeName(file).constData()), ChunkFileOk);
    EXPECT_EQ(uint64_t(cf->totalFrames), r.audio.size() / frameBytes);
    ChunkFileDestroy(cf);
}

} // namespace
