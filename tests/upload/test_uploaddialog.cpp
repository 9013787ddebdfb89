// The FTP upload dialog offscreen, without a server: the source it takes,
// the codec, bitrate and BWF boxes, the server box, when Send may start, the
// keys it keeps, and its picture on a virtual X display.
#include "engine/base/codectable.h"
#include "stations/optionkeys.h"
#include "uploadfixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>

#include <cstdlib>

namespace {

using uploadtest::Child;
using uploadtest::Choose;
using uploadtest::UploadStore;
using uploadtest::WritePlaylist;
using uploadtest::WriteRecording;

class UploadDialog : public UploadStore {};

QStringList BoxTexts(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// A click on the box's mark.
void ClickCheckBox(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

QStringList OfferedBitrates(int32_t codec, int32_t channels)
{
    QStringList texts;
    for (const int32_t* rate = GetBitrateList(codec, channels, 48000); rate && *rate != 0; ++rate)
        texts << QString::number(*rate);
    return texts;
}

TEST_F(UploadDialog, TakesARecordingAndNamesItsTransferAndVideo)
{
    const QString path = Recording(QStringLiteral("talk.take2.wav"));
    ASSERT_TRUE(WriteRecording(path, 2.0, 48000, 2, 48000, 96000));
    store->setValue(QStringLiteral("Upload/FTP/URL"), QStringLiteral("127.0.0.1"));
    Upload* upload = Open(path);
    EXPECT_EQ(upload->windowTitle(), QStringLiteral("FTP"));
    EXPECT_EQ(Child<QLineEdit>(upload, "filename")->text(), QStringLiteral("talk"));
    EXPECT_EQ(upload->source().ItemCount(), 1);
    EXPECT_EQ(upload->source().Channels(), 2);
    EXPECT_EQ(upload->source().CompanionVideo(), Recording(QStringLiteral("talk.take2.mp4")));
    const VideoCut cut = upload->source().Cut();
    EXPECT_EQ(cut.startMs, 1000);
    EXPECT_EQ(cut.endMs, 2000);
    EXPECT_TRUE(Child<QPushButton>(upload, "Send")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(upload, "Stop")->isEnabled());
    EXPECT_EQ(Child<QPushButton>(upload, "Exit")->text(), QStringLiteral("Done"));
    // The bitrates are those of the recording's channel count.
    EXPECT_EQ(BoxTexts(Child<QComboBox>(upload, "bitrate")), OfferedBitrates(CodecAacHe, 2));
}

TEST_F(UploadDialog, APartCoveringTheWholeFileLeavesTheVideoUncut)
{
    const QString path = Recording(QStringLiteral("whole.wav"));
    ASSERT_TRUE(WriteRecording(path, 1.0));
    Upload* upload = Open(path);
    EXPECT_EQ(upload->source().Cut().startMs, -1);
    EXPECT_EQ(upload->source().Cut().endMs, -1);
}

TEST_F(UploadDialog, SendWaitsForAServerAFileNameAndItems)
{
    const QString recording = Recording(QStringLiteral("a.wav"));
    ASSERT_TRUE(WriteRecording(recording, 1.0));
    const QString missing = Recording(QStringLiteral("gone.wav"));
    ASSERT_TRUE(WriteRecording(missing, 1.0));
    const QString list = Recording(QStringLiteral("list.lpl"));
    ASSERT_TRUE(WritePlaylist(list, {recording, missing}, {48000, 48000}));
    QFile::remove(missing);
    const QString brokenList = Recording(QStringLiteral("broken.lpl"));
    {
        QFile broken(brokenList);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a playlist");
    }
    const struct {
        const char* name;
        QString url;
        QString source;
        bool sendEnabled;
    } cases[] = {
        {"recording and server", QStringLiteral("127.0.0.1"), recording, true},
        {"no server", QString(), recording, false},
        {"no source", QStringLiteral("127.0.0.1"), QString(), false},
        {"a playlist with a missing file", QStringLiteral("127.0.0.1"), list, false},
        {"an unreadable playlist", QStringLiteral("127.0.0.1"), brokenList, false},
    };
    for (const auto& c : cases) {
        store->setValue(QStringLiteral("Upload/FTP/URL"), c.url);
        dialog.reset();
        Upload* upload = Open(c.source);
        EXPECT_EQ(Child<QPushButton>(upload, "Send")->isEnabled(), c.sendEnabled) << c.name;
        // Send never renders without items.
        QTest::mouseClick(Child<QPushButton>(upload, "Send"), Qt::LeftButton);
        if (!c.sendEnabled) {
            EXPECT_EQ(upload->state(), Upload::State::Idle) << c.name;
            EXPECT_TRUE(TransferFolderEntries().isEmpty()) << c.name;
        }
        upload->hide();
    }
}

TEST_F(UploadDialog, APlaylistIsOneSourceWithoutVideo)
{
    const QString first = Recording(QStringLiteral("one.wav"));
    const QString second = Recording(QStringLiteral("two.wav"));
    ASSERT_TRUE(WriteRecording(first, 1.0, 48000, 1));
    ASSERT_TRUE(WriteRecording(second, 0.5, 48000, 2));
    const QString list = Recording(QStringLiteral("show.take1.lpl"));
    ASSERT_TRUE(WritePlaylist(list, {first, second}, {48000, 24000}));
    store->setValue(QStringLiteral("Upload/FTP/URL"), QStringLiteral("127.0.0.1"));
    Upload* upload = Open(list);
    EXPECT_EQ(upload->source().ItemCount(), 2);
    EXPECT_EQ(upload->source().Channels(), 2);
    EXPECT_TRUE(upload->source().CompanionVideo().isEmpty());
    EXPECT_EQ(Child<QLineEdit>(upload, "filename")->text(), QStringLiteral("show"));
    EXPECT_TRUE(Child<QPushButton>(upload, "Send")->isEnabled());
}

TEST_F(UploadDialog, CodecChoicesSetBwfAndBitrates)
{
    const QString path = Recording(QStringLiteral("talk.wav"));
    ASSERT_TRUE(WriteRecording(path, 1.0));
    store->setValue(QStringLiteral("Upload/FTP/codec"), 3);
    store->setValue(QStringLiteral("Upload/FTP/bitrate"), 12345);  // offered by no codec
    Upload* upload = Open(path);
    QComboBox* codec = Child<QComboBox>(upload, "codec");
    QComboBox* bitrate = Child<QComboBox>(upload, "bitrate");
    QCheckBox* bwf = Child<QCheckBox>(upload, "bwf");
    QPlainTextEdit* description = Child<QPlainTextEdit>(upload, "description");
    EXPECT_EQ(BoxTexts(codec), (QStringList{"AAC-HE", "MP2", "WAVE"}));
    EXPECT_EQ(codec->currentIndex(), 0);
    // A stored bitrate that is not offered: the first offered one.
    ASSERT_GT(bitrate->count(), 0);
    EXPECT_EQ(bitrate->currentIndex(), 0);
    EXPECT_FALSE(bwf->isEnabled());
    EXPECT_FALSE(description->isVisible());

    Choose(codec, 1);  // MP2
    EXPECT_TRUE(bwf->isEnabled());
    EXPECT_EQ(BoxTexts(bitrate), OfferedBitrates(CodecMp2, 1));
    ClickCheckBox(bwf);
    EXPECT_TRUE(bwf->isChecked());
    EXPECT_TRUE(description->isVisible());
    for (int row : {0, 2}) {  // AAC-HE, WAVE
        Choose(codec, 1);
        bwf->setChecked(true);
        Choose(codec, row);
        EXPECT_FALSE(bwf->isChecked()) << row;
        EXPECT_FALSE(bwf->isEnabled()) << row;
        EXPECT_FALSE(description->isVisible()) << row;
    }

    // A bitrate chosen and the codec changed back: the choice is kept where offered.
    Choose(codec, 1);
    ASSERT_GT(bitrate->count(), 2);
    Choose(bitrate, 2);
    const QString chosen = bitrate->currentText();
    Choose(codec, 0);
    Choose(codec, 1);
    EXPECT_EQ(bitrate->currentText(), chosen);
    upload->hide();
    EXPECT_EQ(store->value(QStringLiteral("Upload/FTP/codec")).toInt(), 0);
    EXPECT_EQ(store->value(QStringLiteral("Upload/FTP/bitrate")).toString(), chosen);
}

// The codec box both ways: a stored codec shows its entry (any codec the box
// does not offer shows WAVE), and each entry keeps its codec and bitrates.
TEST_F(UploadDialog, CodecBoxShowsAndKeepsTheCodecOfEachEntry)
{
    const QString path = Recording(QStringLiteral("talk.wav"));
    ASSERT_TRUE(WriteRecording(path, 1.0));
    const struct {
        int32_t stored;
        int shown;
    } stored[] = {{CodecAacHe, 0}, {CodecMp2, 1}, {CodecL16, 2}, {CodecAacHeV2, 2}, {CodecAacLc, 2}, {99, 2}};
    for (const auto& c : stored) {
        store->setValue(QStringLiteral("Upload/FTP/codec"), c.stored);
        dialog.reset();
        Upload* upload = Open(path);
        EXPECT_EQ(Child<QComboBox>(upload, "codec")->currentIndex(), c.shown) << c.stored;
        upload->hide();
    }
    const int32_t entries[] = {CodecAacHe, CodecMp2, CodecL16};
    for (int row = 0; row < 3; ++row) {
        dialog.reset();
        Upload* upload = Open(path);
        Choose(Child<QComboBox>(upload, "codec"), row);
        EXPECT_EQ(BoxTexts(Child<QComboBox>(upload, "bitrate")), OfferedBitrates(entries[row], 1)) << row;
        upload->hide();
        EXPECT_EQ(store->value(QStringLiteral("Upload/FTP/codec")).toInt(), entries[row]) << row;
    }
}

TEST_F(UploadDialog, KeepsItsFieldsAndPlaceAcrossShowings)
{
    const QString path = Recording(QStringLiteral("talk.wav"));
    ASSERT_TRUE(WriteRecording(path, 1.0));
    store->setValue(QStringLiteral("Upload/FTP/Reporter"), QStringLiteral("Anna"));
    store->setValue(QStringLiteral("Upload/FTP/Country"), QStringLiteral("NL"));
    store->setValue(QStringLiteral("Upload/FTP/Organisation"), QStringLiteral("ZUV"));
    Upload* upload = Open(path);
    EXPECT_FALSE(Child<QLineEdit>(upload, "reporter")->isVisible());
    EXPECT_EQ(Child<QLineEdit>(upload, "reporter")->text(), QStringLiteral("Anna"));
    Choose(Child<QComboBox>(upload, "codec"), 1);
    ClickCheckBox(Child<QCheckBox>(upload, "bwf"));
    Child<QPlainTextEdit>(upload, "description")->setPlainText(QStringLiteral("Council meeting"));
    Child<QLineEdit>(upload, "filename")->setText(QStringLiteral("council"));
    // Done asks the main window to hide the dialog.
    QSignalSpy hideme(upload, SIGNAL(hideme()));
    QTest::mouseClick(Child<QPushButton>(upload, "Exit"), Qt::LeftButton);
    EXPECT_EQ(hideme.count(), 1);
    upload->hide();
    EXPECT_EQ(store->value(QStringLiteral("Upload/FTP/filename")).toString(), QStringLiteral("council"));
    EXPECT_EQ(store->value(QStringLiteral("Upload/FTP/description")).toString(), QStringLiteral("Council meeting"));
    EXPECT_TRUE(store->value(QStringLiteral("Upload/FTP/BWF")).toBool());
    EXPECT_EQ(store->value(QStringLiteral("Upload/FTP/Reporter")).toString(), QStringLiteral("Anna"));
    EXPECT_TRUE(store->value(QStringLiteral("Geometry/FTP")).toRect().isValid());

    // A new dialog starts from the stored values.
    dialog.reset();
    upload = Open(QString());
    EXPECT_EQ(Child<QComboBox>(upload, "codec")->currentText(), QStringLiteral("MP2"));
    EXPECT_TRUE(Child<QCheckBox>(upload, "bwf")->isChecked());
    EXPECT_EQ(Child<QPlainTextEdit>(upload, "description")->toPlainText(), QStringLiteral("Council meeting"));
    EXPECT_TRUE(Child<QLineEdit>(upload, "filename")->text().isEmpty());
    EXPECT_FALSE(Child<QPushButton>(upload, "Send")->isEnabled());
}

TEST_F(UploadDialog, ServerBoxListsTheStoredServers)
{
    const QString path = Recording(QStringLiteral("talk.wav"));
    ASSERT_TRUE(WriteRecording(path, 1.0));
    store->setValue(QStringLiteral("Upload/FTP/URL"), QStringLiteral("default.example.test"));
    Upload* upload = Open(path);
    QComboBox* server = Child<QComboBox>(upload, "server");
    // Only "Default": no box to choose from.
    EXPECT_FALSE(server->isVisible());
    EXPECT_FALSE(Child<QLabel>(upload, "label_server")->isVisible());
    EXPECT_EQ(BoxTexts(server), QStringList{"Default"});
    upload->hide();

    store->setValue(QStringLiteral("Upload/FTP/NrServers"), 2);
    store->setValue(QStringLiteral("Upload/FTP/Server0"), QStringLiteral("Studio,studio.example.test,in,,"));
    store->setValue(QStringLiteral("Upload/FTP/Server1"), QStringLiteral("Empty,,,,"));
    upload->show();
    EXPECT_TRUE(server->isVisible());
    EXPECT_EQ(BoxTexts(server), (QStringList{"Default", "Studio", "Empty"}));
    Choose(server, 2);
    EXPECT_FALSE(Child<QPushButton>(upload, "Send")->isEnabled());
    Choose(server, 1);
    EXPECT_TRUE(Child<QPushButton>(upload, "Send")->isEnabled());
    // The choice stays while the entry exists.
    upload->hide();
    upload->show();
    EXPECT_EQ(server->currentText(), QStringLiteral("Studio"));
    upload->hide();
    store->setValue(QStringLiteral("Upload/FTP/NrServers"), 0);
    upload->show();
    EXPECT_EQ(server->currentText(), QStringLiteral("Default"));
    upload->hide();
    // A count from a restored settings file is bounded.
    store->setValue(QStringLiteral("Upload/FTP/NrServers"), kMaxOptionListEntries + 1);
    upload->show();
    EXPECT_EQ(server->count(), kMaxOptionListEntries + 1) << "Default and the bounded list";
}

TEST_F(UploadDialog, TransferFilesAreMadeInAFolderOfItsOwn)
{
    QString folder;
    {
        Upload upload(*store);
        folder = upload.TransferFolder();
        const QFileInfo info(folder);
        EXPECT_TRUE(info.isDir());
        EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                  QFileDevice::Permissions());
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(UploadDialog, RetranslateKeepsTheTitle)
{
    Upload* upload = Open(QString());
    upload->Retranslate();
    EXPECT_EQ(upload->windowTitle(), QStringLiteral("FTP"));
    EXPECT_EQ(Child<QPushButton>(upload, "Send")->text(), QStringLiteral("Send"));
}

TEST_F(UploadDialog, PictureOnAnXDisplay)
{
    const char* folder = getenv("ZUVO_SCREENSHOT_DIR");
    if (!folder)
        GTEST_SKIP() << "pictures are taken on a virtual X display";
    QDir().mkpath(QString::fromLocal8Bit(folder));
    const QString path = Recording(QStringLiteral("council.take1.wav"));
    ASSERT_TRUE(WriteRecording(path, 2.0, 48000, 2, 48000, 96000));
    store->setValue(QStringLiteral("Upload/FTP/URL"), QStringLiteral("ftp.example.test"));
    store->setValue(QStringLiteral("Upload/FTP/NrServers"), 1);
    store->setValue(QStringLiteral("Upload/FTP/Server0"), QStringLiteral("Studio,studio.example.test,in,,"));
    store->setValue(QStringLiteral("Upload/FTP/codec"), 0);
    store->setValue(QStringLiteral("Upload/FTP/BWF"), true);
    store->setValue(QStringLiteral("Upload/FTP/description"), QStringLiteral("Council meeting, first reactions"));
    Upload* upload = Open(path);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(upload));
    Child<QLabel>(upload, "statustext")->setText(QStringLiteral("Upload ready: council.bwf"));
    QProgressBar* progress = Child<QProgressBar>(upload, "progressBar");
    progress->setRange(0, 100);
    progress->setValue(100);
    QTest::qWait(200);
    const QImage picture = upload->grab().toImage();
    EXPECT_GT(picture.width(), 300);
    EXPECT_TRUE(picture.save(QString::fromLocal8Bit(folder) + QStringLiteral("/ftp_upload.png")));
}

} // namespace
