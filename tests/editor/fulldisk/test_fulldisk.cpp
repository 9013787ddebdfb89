// Edits on a disk that runs out of space. The recording lies on a small
// tmpfs, mounted in a mount namespace of this test's own (the test program
// runs under `unshare -m`); a filler file leaves exactly so many pages free.
// Every operation is run with every number of free pages from none to more
// than it needs, so each of its steps runs out of space in turn: with the
// editor's work folder on the same disk, the render and keeping the file on
// the undo stack (the new version then takes the file's place by a rename,
// which needs no room); with the work folder on a second disk, the copy
// that takes the file's place. A failed edit leaves the recording byte for
// byte as it was, the stacks as they were, no work or half-written file
// behind, and says so; a successful one gives the samples of the same edit
// with room to spare.
#include "editor/edit.h"
#include "editor/envelope.h"
#include "support/smalldisk.h"
#include "wavfiles.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace wavtest;

namespace {

constexpr int64_t kPage = 4096;
constexpr int64_t kDiskBytes = 4 << 20; // each small disk ("size=4m")

class FullDisk : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        disk = scratch.path() + "/disk";
        otherDisk = scratch.path() + "/other";
        for (const QString& path : {disk, otherDisk}) {
            const std::string notHere = testsupport::MountSmallDisk(path, "size=4m");
            if (!notHere.empty())
                GTEST_SKIP() << notHere;
            mounted << path;
        }
        ASSERT_TRUE(QDir().mkpath(disk + "/rec"));
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << box->text();
            return int(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        editor.reset();
        SetMessageBoxRunner({});
        DataDirectory.clear();
        for (const QString& path : mounted)
            testsupport::UnmountSmallDisk(path);
    }

    void NewEditor()
    {
        editor.reset();
        editor = std::make_unique<Edit>(store);
        QObject::connect(
            editor.get(), &Edit::NewPlayFile, editor.get(),
            [this](const QString& path) {
                editor->newfileselected(path.isEmpty() ? editor->currentPath : path, 0);
                ++loads;
            },
            Qt::QueuedConnection);
    }
    // Runs an operation; true when it asked for a reload, after the reload.
    bool Run(void (Edit::*operation)())
    {
        int asked = 0;
        const auto counter = QObject::connect(editor.get(), &Edit::NewPlayFile, [&] { ++asked; });
        const int before = loads;
        (editor.get()->*operation)();
        QObject::disconnect(counter);
        if (asked == 0)
            return false;
        EXPECT_TRUE(QTest::qWaitFor([&] { return loads > before; }, 10000));
        return true;
    }

    int64_t FreeBytes() const
    {
        struct statvfs info {};
        EXPECT_EQ(statvfs(QFile::encodeName(disk).constData(), &info), 0);
        return int64_t(info.f_bavail) * int64_t(info.f_frsize);
    }
    // Fills the disk so that `leave` bytes stay free.
    void Fill(int64_t leave)
    {
        QFile filler(disk + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
        // Most of it in one write (a page of data takes a page of the small
        // disk), the rest page by page until the disk says so.
        static const QByteArray filling(int(kDiskBytes), 'f');
        const int64_t bulk = std::min<int64_t>(std::max<int64_t>(FreeBytes() - leave - kPage, 0), filling.size());
        ASSERT_EQ(filler.write(filling.constData(), bulk), bulk) << "free " << FreeBytes();
        while (FreeBytes() > leave)
            ASSERT_EQ(filler.write(filling.constData(), kPage), kPage) << "free " << FreeBytes();
        ASSERT_TRUE(filler.flush());
        ASSERT_EQ(FreeBytes(), leave);
    }
    void Unfill() { QFile::remove(disk + "/filler"); }

    // Every file of the work folder belongs to an entry of a stack, every
    // entry has its file, and nothing half-written lies beside the recording.
    void ExpectConsistent(const std::string& where)
    {
        QSet<QString> entries;
        for (const FileStack* stack : {&editor->undo, &editor->redo, &editor->copy, &editor->temp})
            for (const QString& path : stack->paths) {
                EXPECT_TRUE(QFileInfo::exists(path)) << where << ": " << path.toStdString();
                entries.insert(QFileInfo(path).fileName());
            }
        const QStringList files = QDir(editor->workFolder).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(QSet<QString>(files.begin(), files.end()), entries) << where;
        EXPECT_TRUE(editor->temp.IsEmpty()) << where;
        EXPECT_EQ(QDir(disk + "/rec").entryList(QDir::Files | QDir::Hidden), QStringList{"take.wav"}) << where;
    }

    void Sweep(const QString& workDisk);

    QTemporaryDir scratch;
    QSettings store{scratch.filePath("settings.ini"), QSettings::IniFormat};
    QString disk;       // the recording's
    QString otherDisk;  // the work folder's, when not the recording's
    QStringList mounted;
    std::unique_ptr<Edit> editor;
    QStringList boxes;
    int loads = 0;
};

struct Operation {
    const char* name;
    // Brings the editor to the state the operation starts from (room enough).
    std::function<void(Edit&, const std::function<bool(void (Edit::*)())>&)> prepare;
    void (Edit::*run)();
    bool changesFile;
    bool pushesUndo;  // renders and keeps the file on the undo stack first
    int undoChange;   // undo entries a success adds (or takes)
};

void Select(Edit& e, int32_t start, int32_t end)
{
    e.currentItem->parts[0].start = start;
    e.currentItem->parts[0].end = end;
}

} // namespace

// The sweep over every operation and every number of free pages on the
// recording's disk; the work folder on workDisk.
void FullDisk::Sweep(const QString& workDisk)
{
    DataDirectory = workDisk + "/data/";
    const bool shared = workDisk == disk;
    const std::vector<int16_t> original = Signal(24000); // 0.5 s at 48 kHz
    const QString take = disk + "/rec/take.wav";
    using Runner = std::function<bool(void (Edit::*)())>;
    const Operation operations[] = {
        {"delete", [](Edit& e, const Runner&) { Select(e, 4800, 9600); }, &Edit::on_DelAction, true, true, 1},
        {"insert",
         [](Edit& e, const Runner& run) {
             Select(e, 0, 9600);
             run(&Edit::on_CopyAction);
             e.env->cursor = 10;
         },
         &Edit::on_InsertAction, true, true, 1},
        {"fade in", [](Edit& e, const Runner&) { Select(e, 4800, 14400); }, &Edit::on_FadeInAction, true, true, 1},
        {"crop", [](Edit& e, const Runner&) { Select(e, 960, 20000); }, &Edit::on_CropAction, true, true, 1},
        {"copy", [](Edit& e, const Runner&) { Select(e, 960, 20000); }, &Edit::on_CopyAction, false, false, 0},
        {"undo",
         [](Edit& e, const Runner& run) {
             Select(e, 4800, 9600);
             run(&Edit::on_DelAction);
         },
         &Edit::on_UndoAction, true, false, -1},
        {"redo",
         [](Edit& e, const Runner& run) {
             Select(e, 4800, 9600);
             run(&Edit::on_DelAction);
             run(&Edit::on_UndoAction);
         },
         &Edit::on_RedoAction, true, false, 1},
        {"revert",
         [](Edit& e, const Runner& run) {
             Select(e, 4800, 9600);
             run(&Edit::on_DelAction);
             Select(e, 0, 4800);
             run(&Edit::on_DelAction);
         },
         &Edit::on_CancelAction, true, false, 0},
    };
    const Runner runner = [this](void (Edit::*op)()) { return Run(op); };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        // With room to spare: the samples a successful run gives.
        ASSERT_TRUE(WriteWav(take, original, 48000, 1));
        NewEditor();
        editor->newfileselected(take, 0);
        op.prepare(*editor, runner);
        const int64_t recordingBytes = QFileInfo(take).size();
        ASSERT_EQ(Run(op.run), op.changesFile);
        const std::vector<int16_t> expected = ReadWav(op.changesFile ? take : editor->copy.paths.last()).samples;
        const int64_t resultBytes = QFileInfo(op.changesFile ? take : editor->copy.paths.last()).size();
        ASSERT_FALSE(expected.empty());
        ASSERT_TRUE(boxes.isEmpty());

        int failures = 0, successes = 0;
        int64_t lastFailure = -1;
        const int64_t renderAndPush = (resultBytes + kPage - 1) / kPage * kPage + (recordingBytes + kPage - 1) / kPage * kPage;
        for (int64_t leave = 0; leave <= 3 * (resultBytes + recordingBytes) + 4 * kPage; leave += kPage) {
            const std::string where = std::string(op.name) + ", free " + std::to_string(leave);
            Unfill();
            ASSERT_TRUE(WriteWav(take, original, 48000, 1));
            NewEditor();
            editor->newfileselected(take, 0);
            op.prepare(*editor, runner);
            const QByteArray before = Bytes(take);
            const int undoBefore = editor->undo.Size(), redoBefore = editor->redo.Size();
            const int copyBefore = editor->copy.Size();
            boxes.clear();
            Fill(leave);
            Run(op.run);
            // Every failure says so; Revert reloads the file either way.
            const bool done = boxes.isEmpty();
            if (done) {
                ++successes;
                const QString result = op.changesFile ? take : editor->copy.paths.last();
                EXPECT_EQ(ReadWav(result).samples, expected) << where;
                EXPECT_TRUE(boxes.isEmpty()) << where;
                // Revert's restored file becomes the only entry when there is room for it.
                if (op.run != &Edit::on_CancelAction)
                    EXPECT_EQ(editor->undo.Size(), undoBefore + op.undoChange) << where;
                else
                    EXPECT_LE(editor->undo.Size(), 1) << where;
            } else {
                ++failures;
                lastFailure = leave;
                EXPECT_EQ(Bytes(take), before) << where;
                EXPECT_EQ(boxes.size(), 1) << where;
                EXPECT_EQ(editor->undo.Size(), undoBefore) << where;
                EXPECT_EQ(editor->redo.Size(), redoBefore) << where;
                if (op.changesFile)
                    EXPECT_EQ(editor->copy.Size(), copyBefore) << where;
                else
                    EXPECT_TRUE(editor->copy.IsEmpty()) << where;
            }
            ExpectConsistent(where);
            Unfill();
            if (::testing::Test::HasFailure())
                break;
        }
        EXPECT_GT(successes, 0);
        // Nothing to run out of: a clip beside the recording, or Revert,
        // which renames the file as loaded into its place on one disk.
        const bool needsRoom = shared ? op.run != &Edit::on_CancelAction : op.changesFile;
        if (needsRoom) {
            EXPECT_GT(failures, 0);
        } else {
            EXPECT_EQ(failures, 0);
        }
        // On one disk a new version takes the file's place by a rename: an
        // edit needs room for the render and the undo copy, and no more
        // (two pages spare for the clip's peak chunk and the reload's).
        if (shared && op.pushesUndo) {
            EXPECT_LT(lastFailure, renderAndPush + 2 * kPage);
        }
    }
}

TEST_F(FullDisk, WorkFolderOnTheRecordingsDisk)
{
    Sweep(disk);
}

TEST_F(FullDisk, WorkFolderOnAnotherDisk)
{
    Sweep(otherDisk);
}
