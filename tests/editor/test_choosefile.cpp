// The file chooser: what OK answers in each mode, and what the trash deletes
// (companion videos, referring playlists after one question), what it keeps
// (folders, the recorder's file).
#include "editor/choosefile.h"
#include "host/playback/playlistfile.h"
#include "host/recordfile/recordfile.h"
#include "windowbase/messagebox.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A WAV file of 100 frames of 16-bit mono silence.
void MakeWav(const QString& path)
{
    // The header is 44 bytes and is followed by 200 data bytes. That is 100 frames of one 16-bit
    // channel at 8000 Hz, so the byte rate is 16000 and the block align is 2. The four dashes hold
    // the RIFF size until it is patched at the end.
    const quint32 dataBytes = 200;
    QByteArray wav("RIFF----WAVEfmt ", 16);
    // WAV fields are little-endian whatever the host byte order, so every number goes through
    // qToLittleEndian before it is appended.
    auto le32 = [&wav](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto le16 = [&wav](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    le32(16);
    le16(1);
    le16(1);
    le32(8000);
    le32(16000);
    le16(2);
    le16(16);
    wav.append("data", 4);
    le32(dataBytes);
    wav.append(QByteArray(int(dataBytes), '\0'));
    // The RIFF size counts everything after its own eight bytes. The file is 16 + 20 + 8 + 200 =
    // 244 bytes, so 236 goes into the placeholder.
    qToLittleEndian(quint32(wav.size() - 8), wav.data() + 4);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wav);
}

// Only the file's existence matters. An .mp4 beside a recording with the same base name is what
// the trash is expected to take along with it.
void MakeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("video");
}

// Each path is copied byte for byte into the item's path field. totalSamples of 100 matches the
// 100 frames MakeWav writes.
void MakePlaylist(const QString& path, const QStringList& items)
{
    std::vector<PlaylistItem> list(size_t(items.size()));
    for (int i = 0; i < items.size(); ++i) {
        const QByteArray local = items[i].toLocal8Bit();
        std::memcpy(list[size_t(i)].path, local.constData(), size_t(local.size()));
        list[size_t(i)].totalSamples = 100;
    }
    PlaylistFile file;
    ASSERT_TRUE(file.Create(path, list.data(), int32_t(list.size())));
}

// Every test starts from the same folder. x.wav is named by a.lpl and b.lpl, z.WAV by b.lpl and
// c.lpl, and y.bwf by b.lpl only. x and y each have an .mp4 beside them, and folder holds
// inner.wav.
class ChooseFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
        MakeWav(Path("x.wav"));
        MakeFile(Path("x.mp4"));
        MakeWav(Path("y.bwf"));
        MakeFile(Path("y.mp4"));
        MakeWav(Path("z.WAV"));
        MakeWav(Path("folder/inner.wav"));
        MakePlaylist(Path("a.lpl"), {Path("x.wav")});
        MakePlaylist(Path("b.lpl"), {Path("z.WAV"), Path("x.wav"), Path("y.bwf")});
        MakePlaylist(Path("c.lpl"), {Path("z.WAV")});
        // Every message box the chooser raises is answered here without being shown. Its title and
        // text are kept as title|text in boxes and the current answer is returned, so a test sets
        // answer before the click that asks.
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << box->windowTitle() + "|" + box->text();
            return answer;
        });
    }
    // The runner captures this fixture, so it is cleared before the fixture goes.
    void TearDown() override { SetMessageBoxRunner(nullptr); }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // Sets the chooser up on the test folder and waits until the model lists it.
    void Open(int mode, const QString& current)
    {
        // Each call sets the same chooser up again, which lets one test run several cases in turn.
        chooser.Setup(dir.path(), current, QString(), mode);
        view = chooser.findChild<QTreeView*>("fileView");
        ASSERT_TRUE(view);
        chooser.show();
        // QFileSystemModel lists a folder asynchronously, and without this wait Select could find
        // no index for a name. The wait gives up after ten seconds.
        ASSERT_TRUE(QTest::qWaitFor([this] { return chooser.Model()->rowCount(view->rootIndex()) >= 4; }, 10000));
    }
    void Select(const QStringList& names)
    {
        // Clearing first makes the selection exactly the given names, and an empty list leaves
        // nothing selected.
        view->selectionModel()->clearSelection();
        for (const QString& name : names) {
            const QModelIndex index = chooser.Model()->index(Path(name));
            ASSERT_TRUE(index.isValid()) << name.toStdString();
            // Rows selects every column of the entry's row.
            view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    void Click(const char* button)
    {
        // Buttons are found by object name, so renaming one in the form breaks these tests.
        auto* push = chooser.findChild<QAbstractButton*>(button);
        ASSERT_TRUE(push) << button;
        push->click();
    }

    QTemporaryDir dir;
    choosefile chooser;
    QTreeView* view = nullptr;
    QStringList boxes;
    // This is the value the box runner returns, Ok unless a test changes it.
    int answer = QMessageBox::Ok;
};

} // namespace

// Each row gives the mode, the folder the chooser opens on, the selection and the button. It also
// gives how many newText and hideme signals follow and the expected answer.
TEST_F(ChooseFile, AnswersByMode)
{
    struct Case {
        const char* name;
        int mode;
        const char* current;  // relative to the test folder
        QStringList selected; // empty: nothing selected
        const char* button;
        int answers;           // newText and hideme each
        const char* answer;    // relative; "" an empty answer
    } cases[] = {
        {"folder in files-only mode opens it", choosefile::FilesOnly, "", {"folder"}, "OK", 0, nullptr},
        {"folder in folders mode", choosefile::FoldersOnly, "", {"folder"}, "OK", 1, "folder"},
        {"folder in folders-and-files mode", choosefile::FoldersAndFiles, "", {"folder"}, "OK", 1, "folder"},
        {"the current folder again", choosefile::FoldersOnly, "folder", {"folder"}, "OK", 1, ""},
        {"a file", choosefile::FilesOnly, "", {"x.wav"}, "OK", 1, "x.wav"},
        {"nothing selected", choosefile::FoldersAndFiles, "", {}, "OK", 1, ""},
        {"cancel", choosefile::FoldersAndFiles, "", {"x.wav"}, "Cancel", 1, ""},
    };
    for (const Case& c : cases) {
        // An empty current means the test folder itself.
        Open(c.mode, QString::fromLatin1(c.current).isEmpty() ? dir.path() : Path(c.current));
        Select(c.selected);
        // The spies start after Open and Select, so they count only what the click emits.
        QSignalSpy texts(&chooser, &choosefile::newText);
        QSignalSpy hides(&chooser, &choosefile::hideme);
        Click(c.button);
        ASSERT_EQ(texts.count(), c.answers) << c.name;
        EXPECT_EQ(hides.count(), c.answers) << c.name;
        // In files-only mode, OK on a folder expands it instead of answering. A second OK
        // collapses it and still answers nothing.
        if (c.answers == 0) {
            const QModelIndex folder = chooser.Model()->index(Path("folder"));
            EXPECT_TRUE(view->isExpanded(folder)) << c.name;
            Click("OK");
            EXPECT_FALSE(view->isExpanded(folder)) << c.name;
            EXPECT_EQ(texts.count(), 0) << c.name;
            continue;
        }
        // An empty answer is expected as a null string, not a path built from an empty name.
        const QString expected = QString::fromLatin1(c.answer).isEmpty() ? QString() : Path(c.answer);
        EXPECT_EQ(texts.at(0).at(0).toString(), expected) << c.name;
    }
}

TEST_F(ChooseFile, TrashAsksOnceForReferringPlaylistsAndTakesTheVideo)
{
    Open(choosefile::FoldersAndFiles, dir.path());

    // Cancel keeps the recording and both playlists.
    answer = QMessageBox::Cancel;
    Select({"x.wav"});
    Click("Trashcan");
    // Two playlists refer to x.wav, yet only one box is raised.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "File referral|This file is referred to by 2 other files.\nDelete all files ?");
    for (const char* kept : {"x.wav", "x.mp4", "a.lpl", "b.lpl"})
        EXPECT_TRUE(QFile::exists(Path(kept))) << kept;

    // Ok deletes the two playlists, the recording and its video; a third
    // playlist that does not name it stays.
    answer = QMessageBox::Ok;
    boxes.clear();
    Select({"x.wav"});
    Click("Trashcan");
    ASSERT_EQ(boxes.size(), 1);
    for (const char* gone : {"x.wav", "x.mp4", "a.lpl", "b.lpl"})
        EXPECT_FALSE(QFile::exists(Path(gone))) << gone;
    // c.lpl names only z.WAV, so it is not among the files referring to x.wav.
    EXPECT_TRUE(QFile::exists(Path("c.lpl")));

    // Upper-case WAV with one playlist: the text for one file.
    boxes.clear();
    Select({"z.WAV"});
    Click("Trashcan");
    ASSERT_EQ(boxes.size(), 1);
    // b.lpl went with the previous delete, so only c.lpl still names z.WAV. That gives one
    // referral and the singular text, and the upper-case extension is asked about like x.wav was.
    EXPECT_EQ(boxes[0], "File referral|This file is referred to by 1 other file.\nDelete both files ?");
    EXPECT_FALSE(QFile::exists(Path("z.WAV")));
    EXPECT_FALSE(QFile::exists(Path("c.lpl")));
}

TEST_F(ChooseFile, TrashTakesBwfWithoutAQuestionAndNeverAFolder)
{
    // y.bwf is now named by b.lpl and d.lpl. Unlike x.wav, deleting it raises no referral
    // question, and d.lpl stays.
    MakePlaylist(Path("d.lpl"), {Path("y.bwf")});
    Open(choosefile::FoldersAndFiles, dir.path());
    Select({"y.bwf", "folder"});
    Click("Trashcan");
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(QFile::exists(Path("y.bwf")));
    EXPECT_FALSE(QFile::exists(Path("y.mp4")));
    EXPECT_TRUE(QFile::exists(Path("d.lpl")));
    // The selected folder and its content stay while the file selected with it goes.
    EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
    EXPECT_TRUE(QFile::exists(Path("folder/inner.wav")));
}

TEST_F(ChooseFile, TrashRefusesTheFileBeingRecorded)
{
    RecordFile recorder(dir.path(), QStringLiteral("live"), 1, QStringLiteral("%b_%n"));
    // FileName gives the recorder's file. The test creates that WAV, an .mp4 and a .bwf sharing
    // its base name.
    const QFileInfo recording(recorder.FileName());
    MakeWav(recording.absoluteFilePath());
    MakeFile(recording.absolutePath() + "/" + recording.completeBaseName() + ".mp4");
    // Another file with the recording's base name would take its video.
    MakeWav(recording.absolutePath() + "/" + recording.completeBaseName() + ".bwf");
    bool recorderExists = true;
    // The callback is asked when the trash runs, so flipping recorderExists later changes the
    // answer without setting the chooser up again.
    chooser.SetRecorder([&]() -> const RecordFile* { return recorderExists ? &recorder : nullptr; });
    Open(choosefile::FoldersAndFiles, dir.path());

    const QString base = recording.completeBaseName();
    Select({recording.fileName(), base + ".bwf"});
    Click("Trashcan");
    // Two boxes come for this selection, and only the first is checked. Neither the recording, its
    // .mp4 nor the .bwf is deleted.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].startsWith("File in use|")) << boxes[0].toStdString();
    for (const QString& kept : {recording.fileName(), base + ".mp4", base + ".bwf"})
        EXPECT_TRUE(QFile::exists(Path(kept))) << kept.toStdString();

    // Once the recorder is gone the file goes like any other.
    recorderExists = false;
    boxes.clear();
    Select({recording.fileName()});
    Click("Trashcan");
    // Without a recorder there is no box, and the recording goes with its .mp4.
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(QFile::exists(recording.absoluteFilePath()));
    EXPECT_FALSE(QFile::exists(Path(base + ".mp4")));
}
