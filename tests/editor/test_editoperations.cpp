// The editor's edit operations on real WAV files, compared by their samples:
// the undo and redo history with the actions' texts, Revert, Delete's
// tenth-of-a-second rule, Crop, Insert at the cursor and into another file,
// the fades, a companion video, the recorder's file, and a file that went.
// The host's load round trip is stood in for by a queued connection from
// NewPlayFile back to newfileselected, as the host answers.
// The host first: the engine's records use Qt's keywords as names.
#include "hostfixture.h"
#include "editor/edit.h"
#include "editor/envelope.h"
#include "editor/slideback.h"
#include "host/recordfile/recordfile.h"
#include "wavfiles.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace wavtest;

namespace {

// Each test gets a temporary folder, a settings file in it and an Edit built by Make. boxes
// collects the text of every message box, each answered Ok.
class EditOps : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // DataDirectory points into the temporary folder before Make builds the editor.
        DataDirectory = dir.path() + QStringLiteral("/data/");
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << box->text();
            return int(QMessageBox::Ok);
        });
        Make();
    }
    void TearDown() override
    {
        // The editor goes first, while the message box runner and DataDirectory are still set.
        editor.reset();
        SetMessageBoxRunner({});
        DataDirectory.clear();
    }
    void Make(CLiveLib* host = nullptr)
    {
        // Any earlier editor is replaced, and host stays null unless a test needs the recorder.
        editor.reset();
        editor = std::make_unique<Edit>(store, nullptr, host);
        // The queued connection reloads the file after the current call has returned and counts
        // loads.
        QObject::connect(
            editor.get(), &Edit::NewPlayFile, editor.get(),
            [this](const QString& path) {
                // An empty path reloads the current file.
                editor->newfileselected(path.isEmpty() ? editor->currentPath : path, 0);
                ++loads;
            },
            Qt::QueuedConnection);
        // This connection is direct, so Run sees the count rise before the operation returns.
        QObject::connect(editor.get(), &Edit::NewPlayFile, editor.get(), [this] { ++requests; });
    }
    QString Wav(const QString& name, const std::vector<int16_t>& samples, int32_t rate = 48000, int channels = 1)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteWav(path, samples, rate, channels));
        return path;
    }
    void Load(const QString& path)
    {
        editor->newfileselected(path, 0);
        ASSERT_EQ(editor->itemCount, 1);
        ASSERT_GT(editor->currentItem->totalSamples, 0);
    }
    void Select(int32_t start, int32_t end)
    {
        // Start and end are frame positions with end exclusive, so Select(4800, 9600) removes
        // exactly Slice(4800, 9600) in the tests below.
        editor->currentItem->parts[0].start = start;
        editor->currentItem->parts[0].end = end;
    }
    // Runs an operation; whether it asked for a reload (a refused or failed
    // edit asks for none).
    bool Run(void (Edit::*operation)())
    {
        // Run compares requests, not loads. A refused edit never emits NewPlayFile, so waiting for
        // a load would only time out.
        const int before = requests;
        (editor.get()->*operation)();
        return requests > before;
    }
    bool RunAndReload(void (Edit::*operation)())
    {
        const int before = loads;
        (editor.get()->*operation)();
        // This returns false if no reload arrives within ten seconds.
        return QTest::qWaitFor([&] { return loads > before; }, 10000);
    }
    std::vector<int16_t> Samples(const QString& path)
    {
        // A file that fails to read is reported, and whatever samples ReadWav returned are passed
        // on.
        const wavtest::Wav wav = ReadWav(path);
        EXPECT_TRUE(wav.ok) << path.toStdString();
        return wav.samples;
    }

    QTemporaryDir dir;
    QSettings store{dir.filePath("settings.ini"), QSettings::IniFormat};
    std::unique_ptr<Edit> editor;
    QStringList boxes;
    int loads = 0;
    int requests = 0;
};

} // namespace

TEST_F(EditOps, UndoRedoHistoryAndTheirTexts)
{
    const std::vector<int16_t> original = Signal(48000 * 3);
    const QString take = Wav("take.wav", original);
    Load(take);
    // Only the file as loaded is on the stack: Undo and Redo are hidden and Revert is shown.
    EXPECT_FALSE(editor->undoAction->isVisible());
    EXPECT_FALSE(editor->redoAction->isVisible());
    EXPECT_TRUE(editor->revertAction->isVisible());
    EXPECT_FALSE(editor->insertAction->isVisible());
    EXPECT_EQ(editor->undo.Size(), 1);

    // versions[k] is the expected file after k deletes, and versions[0] is the original.
    std::vector<std::vector<int16_t>> versions{original};
    for (int i = 0; i < 3; ++i) {
        Select(4800, 9600);
        editor->env->cursor = 40 + i;
        ASSERT_TRUE(RunAndReload(&Edit::on_DelAction)) << i;
        EXPECT_EQ(editor->env->cursor, 40 + i) << "a reload puts the cursor back";
        const std::vector<int16_t>& last = versions.back();
        versions.push_back(Join({Slice(last, 0, 4800), Slice(last, 9600, int64_t(last.size()))}));
        EXPECT_EQ(Samples(take), versions.back()) << i;
    }
    // Three edits give Undo (3), so the load entry is not counted in the text.
    EXPECT_EQ(editor->undoAction->text(), "Undo (3)");
    EXPECT_TRUE(editor->undoAction->isVisible());
    EXPECT_FALSE(editor->redoAction->isVisible());
    // After the reloads no render output is left: temp is empty and temp.wav is gone from the work
    // folder.
    EXPECT_TRUE(editor->temp.IsEmpty());
    EXPECT_FALSE(QFileInfo::exists(editor->workFolder + "/temp.wav"));

    ASSERT_TRUE(RunAndReload(&Edit::on_UndoAction));
    EXPECT_EQ(Samples(take), versions[2]);
    EXPECT_EQ(editor->undoAction->text(), "Undo (2)");
    EXPECT_EQ(editor->redoAction->text(), "Redo (1)");
    EXPECT_TRUE(editor->redoAction->isVisible());

    ASSERT_TRUE(RunAndReload(&Edit::on_RedoAction));
    EXPECT_EQ(Samples(take), versions[3]);
    EXPECT_EQ(editor->undoAction->text(), "Undo (3)");
    EXPECT_FALSE(editor->redoAction->isVisible());

    // This goes back to two edits with one redo, then makes a third edit starting from
    // versions[2].
    ASSERT_TRUE(RunAndReload(&Edit::on_UndoAction));
    Select(0, 4800);
    ASSERT_TRUE(RunAndReload(&Edit::on_DelAction));
    // A new edit keeps what was undone available to Redo.
    EXPECT_EQ(editor->undoAction->text(), "Undo (3)");
    EXPECT_EQ(editor->redoAction->text(), "Redo (1)");

    // Revert restores the original and leaves only the load entry.
    ASSERT_TRUE(RunAndReload(&Edit::on_CancelAction));
    EXPECT_EQ(Samples(take), original);
    EXPECT_FALSE(editor->undoAction->isVisible());
    EXPECT_TRUE(editor->revertAction->isVisible());
    EXPECT_FALSE(editor->redoAction->isVisible());
    EXPECT_EQ(editor->undo.Size(), 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    // Undo with nothing but the file as loaded does nothing.
    EXPECT_FALSE(Run(&Edit::on_UndoAction));
    EXPECT_EQ(Samples(take), original);
    // Loading another file starts a new history; a path without a file
    // leaves the stacks empty and says so in their error texts.
    Load(Wav("other.wav", Signal(48000, 1, 5)));
    EXPECT_EQ(editor->undo.Size(), 1);
    EXPECT_TRUE(editor->redo.IsEmpty());
    // A path with no file leaves no item, an empty undo stack and a hidden Revert, and Delete then
    // asks for no reload.
    editor->newfileselected(dir.filePath("missing.wav"), 0);
    EXPECT_EQ(editor->itemCount, 0);
    EXPECT_TRUE(editor->undo.IsEmpty());
    EXPECT_FALSE(editor->revertAction->isVisible());
    EXPECT_EQ(editor->undo.errorText, "File Stack for none existing file");
    EXPECT_FALSE(Run(&Edit::on_DelAction));
}

// At 48 kHz a tenth of a second is 4800 frames, and a delete is refused when fewer than that would
// remain.
TEST_F(EditOps, DeleteLeavesAtLeastATenthOfASecond)
{
    struct Case {
        const char* name;
        int64_t frames;
        int channels;
        int32_t start, end;
        bool done;
        int64_t keepTo, keepFrom; // expected: [0, keepTo) + [keepFrom, frames)
    } cases[] = {
        {"4799 samples would remain", 48000, 1, 0, 43201, false, 0, 0},
        {"4800 samples remain", 48000, 1, 0, 43200, true, 0, 43200},
        {"from the middle", 48000, 1, 9600, 19200, true, 9600, 19200},
        {"to the end", 48000, 1, 9600, 48000, true, 9600, 48000},
        {"stereo", 48000, 2, 960, 24000, true, 960, 24000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int16_t> original = Signal(c.frames, c.channels);
        const QString take = Wav(QString("del-%1.wav").arg(c.name), original, 48000, c.channels);
        Load(take);
        Select(c.start, c.end);
        // Refused cases use Run, since no reload would ever come to wait for.
        EXPECT_EQ(c.done ? RunAndReload(&Edit::on_DelAction) : Run(&Edit::on_DelAction), c.done);
        // In the first case 48000 - 43201 = 4799 frames would remain, so it is refused. The second
        // case leaves exactly 4800 and goes through. Stereo slices count frames, each holding both
        // channels.
        const std::vector<int16_t> expected =
            c.done ? Join({Slice(original, 0, c.keepTo, c.channels), Slice(original, c.keepFrom, c.frames, c.channels)})
                   : original;
        EXPECT_EQ(Samples(take), expected);
        // Each case writes its own file and Load starts a fresh history, so one edit makes the
        // stack two deep.
        EXPECT_EQ(editor->undo.Size(), c.done ? 2 : 1);
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(EditOps, CropKeepsTheSelection)
{
    const std::vector<int16_t> original = Signal(48000);
    const QString take = Wav("crop.wav", original);
    Load(take);
    Select(0, 48000);
    EXPECT_FALSE(Run(&Edit::on_CropAction)) << "the whole file is no crop";
    // The undo stack keeps only the load entry.
    EXPECT_EQ(editor->undo.Size(), 1);
    Select(9600, 19200);
    ASSERT_TRUE(RunAndReload(&Edit::on_CropAction));
    // Crop keeps frames 9600 to 19200, which is 9600 frames, and drops both sides.
    EXPECT_EQ(Samples(take), Slice(original, 9600, 19200));
    // The reloaded item shows the cropped file whole.
    EXPECT_EQ(editor->currentItem->totalSamples, 9600);
    EXPECT_EQ(editor->env->total, 10);
}

// The table pairs cursor step 50 with frame 48000 and step 100 with 96000. A step is therefore 960
// frames here, and step 100 is the file's end.
TEST_F(EditOps, InsertAtTheCursor)
{
    struct Case {
        int32_t cursorStep;
        int64_t at;
    } cases[] = {{0, 0}, {50, 48000}, {100, 96000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursorStep);
        const std::vector<int16_t> original = Signal(96000);
        const QString take = Wav(QString("ins-%1.wav").arg(c.cursorStep), original);
        Load(take);
        Select(4800, 9600);
        // Copy takes frames 4800 to 9600 and shows Insert, but asks for no reload.
        ASSERT_FALSE(Run(&Edit::on_CopyAction)) << "Copy leaves the file alone";
        EXPECT_TRUE(editor->insertAction->isVisible());
        editor->env->cursor = c.cursorStep;
        ASSERT_TRUE(RunAndReload(&Edit::on_InsertAction));
        const std::vector<int16_t> clip = Slice(original, 4800, 9600);
        // The clip goes in at the cursor's frame and pushes the rest back.
        EXPECT_EQ(Samples(take), Join({Slice(original, 0, c.at), clip, Slice(original, c.at, 96000)}));
    }
}

TEST_F(EditOps, ClipsStayForMoreInsertsAndOtherFiles)
{
    const std::vector<int16_t> a = Signal(48000, 1, 1);
    const std::vector<int16_t> b = Signal(48000, 1, 2);
    const QString fileA = Wav("a.wav", a);
    const QString fileB = Wav("b.wav", b);
    Load(fileA);
    Select(0, 4800);
    Run(&Edit::on_CopyAction);
    Select(9600, 14400);
    Run(&Edit::on_CopyAction);
    // Two copies make two clip board entries, and both entries name the same copy.wav.
    ASSERT_EQ(editor->copy.Size(), 2);
    EXPECT_EQ(QFileInfo(editor->copy.paths[0]).fileName(), "copy.wav");
    EXPECT_EQ(editor->copy.paths[0], editor->copy.paths[1]);
    EXPECT_EQ(Samples(fileA), a);

    Load(fileB);
    EXPECT_EQ(editor->copy.Size(), 2) << "a load keeps the clip board";
    editor->env->cursor = 0;
    // Insert takes the last clip, frames 9600 to 14400 of a.wav, and puts it at cursor 0 of b.wav.
    ASSERT_TRUE(RunAndReload(&Edit::on_InsertAction));
    const std::vector<int16_t> clip = Slice(a, 9600, 14400);
    EXPECT_EQ(Samples(fileB), Join({clip, b}));
    // The clip file survives the insert, so the same clip can go in again.
    EXPECT_TRUE(QFileInfo::exists(editor->copy.paths.last()));
    editor->env->cursor = 0;
    ASSERT_TRUE(RunAndReload(&Edit::on_InsertAction));
    EXPECT_EQ(Samples(fileB), Join({clip, clip, b}));
    // The two inserts into b.wav count as two edits, while the copies taken from a.wav count as
    // none.
    EXPECT_EQ(editor->undoAction->text(), "Undo (2)");
}

TEST_F(EditOps, CutIsCopyThenDelete)
{
    const std::vector<int16_t> original = Signal(48000);
    const QString take = Wav("cut.wav", original);
    Load(take);
    Select(4800, 9600);
    ASSERT_TRUE(RunAndReload(&Edit::on_CutAction));
    EXPECT_EQ(Samples(take), Join({Slice(original, 0, 4800), Slice(original, 9600, 48000)}));
    // The cut frames are also in the last clip.
    EXPECT_EQ(Samples(editor->copy.paths.last()), Slice(original, 4800, 9600));
    // Refused by Delete's rule, the clip is taken all the same.
    Select(0, 43000);
    // After the first cut the file has 43200 frames. Deleting 43000 would leave 200, below 4800,
    // so nothing is deleted.
    EXPECT_FALSE(Run(&Edit::on_CutAction));
    EXPECT_EQ(Samples(editor->copy.paths.last()).size(), 43000u);
}

TEST_F(EditOps, FadesRampOverExactlyTheSelection)
{
    // 1.5 s at 44.1 kHz: 66150 samples, 75 steps.
    const int64_t frames = 44100 * 4;
    const int32_t start = 44100, end = 44100 + 66150;
    const double length = 66150.0;
    {
        const std::vector<int16_t> original = Signal(frames);
        const QString take = Wav("fadein.wav", original, 44100);
        Load(take);
        Select(start, end);
        ASSERT_TRUE(RunAndReload(&Edit::on_FadeInAction));
        const std::vector<int16_t> out = Samples(take);
        // After the fade in, 176400 - 44100 = 132300 frames remain.
        ASSERT_EQ(int64_t(out.size()), frames - start) << "what precedes the selection goes";
        for (int64_t i = 0; i < int64_t(out.size()); ++i) {
            const double source = original[size_t(start + i)];
            // Output frame i is selected frame i scaled by i/66150, within two sample values. Past
            // the selection it is untouched.
            if (i < 66150)
                ASSERT_NEAR(out[size_t(i)], source * double(i) / length, 2.0) << i;
            else
                ASSERT_EQ(out[size_t(i)], source) << i;
        }
    }
    {
        const std::vector<int16_t> original = Signal(frames);
        const QString take = Wav("fadeout.wav", original, 44100);
        Load(take);
        Select(start, end);
        ASSERT_TRUE(RunAndReload(&Edit::on_FadeOutAction));
        const std::vector<int16_t> out = Samples(take);
        // Fade out keeps frames 0 to 110250.
        ASSERT_EQ(int64_t(out.size()), int64_t(end)) << "what follows the selection goes";
        // The gain (end - i)/66150 is 1 at the selection's start and falls toward 0 at its end,
        // within three sample values.
        for (int64_t i = 0; i < end; ++i) {
            const double source = original[size_t(i)];
            if (i < start)
                ASSERT_EQ(out[size_t(i)], source) << i;
            else
                ASSERT_NEAR(out[size_t(i)], source * double(end - i) / length, 3.0) << i;
        }
    }
    // An empty selection fades nothing.
    const QString take = Wav("nofade.wav", Signal(44100));
    Load(take);
    // Start and end are both 4410, so zero frames are selected.
    Select(4410, 4410);
    EXPECT_FALSE(Run(&Edit::on_FadeInAction));
    EXPECT_FALSE(Run(&Edit::on_FadeOutAction));
    EXPECT_EQ(editor->undo.Size(), 1);
}

TEST_F(EditOps, ACompanionVideoDisablesTheEditActions)
{
    const QString take = Wav("video.wav", Signal(48000));
    QFile mp4(dir.filePath("video.mp4"));
    ASSERT_TRUE(mp4.open(QIODevice::WriteOnly));
    mp4.close();
    // An empty .mp4 beside video.wav is enough for hasVideo. Every edit action, Undo and Redo
    // included, is then disabled.
    Load(take);
    EXPECT_TRUE(editor->hasVideo);
    for (QAction* action : {editor->fadeInAction, editor->fadeOutAction, editor->cutAction, editor->copyAction,
                            editor->deleteAction, editor->cropAction, editor->insertAction, editor->undoAction,
                            editor->redoAction})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    // Loading a file without a video enables the actions again.
    Load(Wav("plain.wav", Signal(48000)));
    EXPECT_FALSE(editor->hasVideo);
    EXPECT_TRUE(editor->deleteAction->isEnabled());
}

TEST_F(EditOps, ShortcutsReachOnlyVisibleActions)
{
    const std::vector<int16_t> original = Signal(48000);
    const QString take = Wav("keys.wav", original);
    Load(take);
    editor->show();
    // Shortcuts fire only in the active window, so the editor is shown and activated first.
    QApplication::setActiveWindow(editor.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    // Undo is invisible with only the file as loaded: its key does nothing.
    QTest::keySequence(editor.get(), QKeySequence::Undo);
    // processEvents gives any queued reload the chance to run, and none came.
    QApplication::processEvents();
    EXPECT_EQ(loads, 0);
    Select(0, 4800);
    const int before = loads;
    QTest::keySequence(editor.get(), QKeySequence::Delete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads > before; }, 10000));
    EXPECT_EQ(Samples(take), Slice(original, 4800, 48000));
    // After the delete, Undo is visible, so its key now reverts the file.
    QTest::keySequence(editor.get(), QKeySequence::Undo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads > before + 1; }, 10000));
    EXPECT_EQ(Samples(take), original);
}

TEST_F(EditOps, AFileThatWentIsNeverReplacedByAnEmptyRender)
{
    const QString take = Wav("gone.wav", Signal(48000));
    Load(take);
    // The file is removed after loading, so the editor still holds an item for it.
    ASSERT_TRUE(QFile::remove(take));
    Select(0, 4800);
    // Delete is refused with one box. It writes no file at the old path, pushes no undo entry and
    // leaves temp empty.
    EXPECT_FALSE(Run(&Edit::on_DelAction));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(take));
    EXPECT_EQ(editor->undo.Size(), 1);
    EXPECT_TRUE(editor->temp.IsEmpty());
}

TEST_F(EditOps, TheRecordersFileIsRefused)
{
    CLiveLib host;
    StationProfile station = hosttest::Station(ProtocolRtp);
    host.NewProfile(&station);
    // The editor is remade with a host that has an RTP station profile and an open recorder.
    Make(&host);
    ASSERT_EQ(host.OpenRecorder(dir.path(), QStringLiteral("rec"), -1, QStringLiteral("%b_%n")), 0);
    ASSERT_EQ(host.StartStopRecord(true), RecordOk);
    // Each block is 480 frames of two 32-bit channels, all set to 1 << 20. At 100 blocks a second
    // that is 48000 frames a second.
    std::vector<int32_t> block(480 * 2, 1 << 20);
    auto feed = [&](int blocks) {
        for (int i = 0; i < blocks; ++i) {
            host.Recorder().RecordBlock(block.data(), 480);
            // Every tenth block is flushed, so the file on disk grows while recording.
            if (i % 10 == 0)
                host.Recorder().Flush();
        }
    };
    feed(300); // 3 s
    const QString recording = Fields(host).recorder->FileName();
    // The recording is loaded while the recorder still writes it.
    editor->newfileselected(recording, 0);
    ASSERT_EQ(editor->itemCount, 1);
    const QFileInfo before(recording);
    // Revert would put the copy taken at the load in the recording's place.
    boxes.clear();
    EXPECT_FALSE(Run(&Edit::on_CancelAction));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("being recorded"));
    // The recorder still writes into the file that is on disk.
    feed(100);
    // After 100 more blocks the name on disk is unchanged.
    EXPECT_EQ(QFileInfo(recording).fileName(), before.fileName());
    // On failure the host's record problem text is printed.
    ASSERT_EQ(host.StartStopRecord(false), RecordOk) << Fields(host).recordProblem.toStdString();
    // Once the recording has ended (the recorder moved on to the next
    // name) the file is edited like any other.
    editor->newfileselected(recording, 0);
    // 400 blocks of 480 frames were fed, 192000 frames, but the check only asks for more than
    // three seconds.
    const int32_t recorded = editor->currentItem->totalSamples;
    ASSERT_GT(recorded, 48000 * 3);
    Select(0, 4800);
    boxes.clear();
    EXPECT_TRUE(RunAndReload(&Edit::on_DelAction));
    EXPECT_TRUE(boxes.isEmpty());
    // The reloaded item is 4800 frames shorter.
    EXPECT_EQ(editor->currentItem->totalSamples, recorded - 4800);
}

TEST_F(EditOps, ARenderShowsItsProgressAndHoldsBackALoad)
{
    // Long enough for several render blocks.
    const std::vector<int16_t> original = Signal(48000 * 4);
    const QString take = Wav("long.wav", original);
    const QString other = Wav("other.wav", Signal(48000, 1, 3));
    Load(take);
    Select(0, 4800);
    bool sawBusy = false;
    int32_t progressTotal = 0;
    // Runs while the render processes events, as the host's answer to an
    // earlier load would.
    QMetaObject::invokeMethod(
        editor.get(),
        [&] {
            sawBusy = editor->busy;
            progressTotal = editor->sliderBack->progressTotal;
            editor->newfileselected(other, 0);
        },
        Qt::QueuedConnection);
    const int before = requests;
    editor->on_DelAction();
    EXPECT_TRUE(sawBusy);
    // 192000 - 4800 = 187200 frames are rendered, and that is the progress total.
    EXPECT_EQ(progressTotal, 48000 * 4 - 4800);
    EXPECT_EQ(editor->sliderBack->progressTotal, 0) << "the progress ends with the render";
    EXPECT_FALSE(editor->busy);
    // The edit went through on the file it began with; the load follows
    // from the event queue, and the edited file is not loaded over it.
    EXPECT_EQ(Samples(take), Slice(original, 4800, 48000 * 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->currentPath == other; }, 10000));
    EXPECT_EQ(editor->currentItem->totalSamples, 48000);
    // requests is unchanged: no NewPlayFile was emitted at any point during the run.
    EXPECT_EQ(requests, before);
}
