// The editor's file operations on real files in a temporary folder: renders
// into new files (names, the "File exists" question, the samples written,
// the channel question, a failed write), new playlists, renaming with the
// playlists and video that refer to a file, deleting with the referring
// playlists' question, Share's copy, the companion video cut to the
// selection, and the one name dialog at a time.
// Name dialogs are answered through their signal, boxes through the
// message-box runner, the host's channel question through its asker.
#include "editorfixture.h"
#include "cutfixture.h"
#include "app/hostquestions.h"
#include "app/stylesheet.h"
#include "editor/choosename.h"
#include "host/playback/playlistfile.h"
#include "host/recordfile/recordfile.h"
#include "hostfixture.h"

#include <QAction>
#include <QAbstractButton>
#include <QDateTime>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QToolButton>
#include <QTimer>
#include <QStandardItemModel>
#include <QUrl>

#include <tuple>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace edittest;
using namespace wavtest;

namespace {

class EditFileOps : public EditorWindow {
protected:
    void SetUp() override
    {
        EditorWindow::SetUp();
        InstallHostQuestionBoxes();
        // Boxes answered as the test says: the channel question by its
        // button's text, every other box by a standard button.
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << box->text();
            titles << box->windowTitle();
            if (box->windowTitle() == QStringLiteral("Mixed mono/stereo")) {
                for (QAbstractButton* button : box->buttons())
                    if (button->text().remove(QLatin1Char('&')) == channelAnswer)
                        button->click();
                return 0;
            }
            return int(boxAnswer);
        });
        Open();
        QObject::connect(editor.get(), &Edit::NewPlayFile, editor.get(), [this](const QString& path) {
            played << path;
        });
    }
    void TearDown() override
    {
        editor.reset();
        EditorWindow::TearDown();
    }
    QString Wav(const QString& name, const std::vector<int16_t>& samples, int channels = 1)
    {
        const QString path = Path(name);
        EXPECT_TRUE(WriteWav(path, samples, 48000, channels));
        return path;
    }
    // Clicks the file in the browser and waits for the host's load.
    void Load(const QString& path)
    {
        ASSERT_TRUE(ClickAndLoad(path)) << path.toStdString();
        ASSERT_GE(editor->itemCount, 1);
        // The click selected the row, unless the listing moved under it.
        SelectRow(path);
        played.clear();
    }
    void SelectRow(const QString& path)
    {
        editor->ui->fileView->setCurrentIndex(Row(path));
        ASSERT_TRUE(editor->ui->fileView->selectionModel()->isSelected(Row(path)));
    }
    void Select(int32_t start, int32_t end)
    {
        editor->currentItem->parts[0].start = start;
        editor->currentItem->parts[0].end = end;
    }
    // The proposal in the name dialog, then the answer typed over it.
    QString Answer(const QString& name)
    {
        EXPECT_TRUE(editor->nameDialog);
        if (!editor->nameDialog)
            return QString();
        const QString proposal = editor->nameDialog->findChild<QLineEdit*>(QStringLiteral("name"))->text();
        Q_EMIT editor->nameDialog->newText(name, QString());
        return proposal;
    }
    // The new file is loaded once the browser lists it.
    bool LoadedNew(const QString& path)
    {
        return QTest::qWaitFor([&] { return played.contains(path) && editor->currentPath == path; }, 10000);
    }
    static std::vector<std::string> PlaylistPaths(const QString& list)
    {
        PlaylistFile reader;
        std::vector<std::string> paths;
        const int n = reader.Read(list, true);
        for (int i = 0; i < n; ++i)
            paths.push_back(reader.items[i].path);
        return paths;
    }
    static std::vector<std::string> Paths(std::initializer_list<QString> files)
    {
        std::vector<std::string> paths;
        for (const QString& file : files)
            paths.push_back(QFile::encodeName(file).toStdString());
        return paths;
    }
    void WritePlaylist(const QString& list, const QStringList& files)
    {
        std::vector<PlaylistItem> items(size_t(files.size()));
        for (int i = 0; i < files.size(); ++i) {
            const QByteArray local = QFile::encodeName(files[i]);
            std::memcpy(items[size_t(i)].path, local.constData(), size_t(local.size()));
            items[size_t(i)].totalSamples = int32_t(ReadWav(files[i]).samples.size());
        }
        PlaylistFile writer;
        ASSERT_TRUE(writer.Create(list, items.data(), int32_t(items.size())));
    }

    // The hidden files renders write before they take their names.
    QStringList RenderingFiles() const
    {
        return QDir(Folder()).entryList({QStringLiteral(".*.rendering")}, QDir::Files | QDir::Hidden);
    }

    QStringList titles, played;
    QMessageBox::StandardButton boxAnswer = QMessageBox::Ok;
    QString channelAnswer = QStringLiteral("Cancel");
};

// Writes of this process beyond `bytes` into a file fail (EFBIG) as on a
// full disk, while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// The id of a process that has ended.
pid_t EndedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

bool HasChunk(const QByteArray& wav, const char* id)
{
    for (int at = 12; at + 8 <= wav.size();) {
        if (wav.mid(at, 4) == id)
            return true;
        at += 8 + int(Le32(wav.constData() + at + 4));
        at += at & 1;
    }
    return false;
}

} // namespace

TEST_F(EditFileOps, RenderProposesFinalThenFreeNamesAndWritesTheSelection)
{
    const std::vector<int16_t> original = Signal(48000 * 2);
    Load(Wav("take1.wav", original));
    editor->currentItem->parts[0].start = 4800;
    editor->currentItem->parts[0].end = 14400;
    const std::vector<int16_t> selection = Slice(original, 4800, 14400);

    // Each answer, the box it gave (none for the first) and the file.
    const struct {
        const char* box;
        const char* file;
    } rounds[] = {
        {nullptr, "take1_final.wav"},
        {"Use take1_final_0.wav instead ?", "take1_final_0.wav"},
        {"Use take1_final_1.wav instead ?", "take1_final_1.wav"},
    };
    for (const auto& round : rounds) {
        boxes.clear();
        played.clear();
        editor->on_RenderAction();
        EXPECT_EQ(Answer("take1_final"), "take1_final");
        if (round.box) {
            ASSERT_EQ(boxes.size(), 1) << round.file;
            EXPECT_EQ(boxes[0], round.box);
            EXPECT_EQ(titles.last(), "File exists");
        } else {
            EXPECT_TRUE(boxes.isEmpty());
        }
        const QString target = Path(round.file);
        const wavtest::Wav wav = ReadWav(target);
        ASSERT_TRUE(wav.ok) << round.file;
        EXPECT_EQ(wav.samples, selection) << round.file;
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, 48000);
        EXPECT_FALSE(HasChunk(Bytes(target), "levl"));
        EXPECT_TRUE(LoadedNew(target)) << "the new file is loaded once the browser lists it";
        Load(Path("take1.wav"));
        Select(4800, 14400);
    }
    // Declining the free name writes nothing.
    boxAnswer = QMessageBox::Cancel;
    played.clear();
    editor->on_RenderAction();
    Answer("take1_final");
    EXPECT_EQ(boxes.last(), "Use take1_final_2.wav instead ?");
    EXPECT_FALSE(QFileInfo::exists(Path("take1_final_2.wav")));
    EXPECT_TRUE(played.isEmpty());
    EXPECT_FALSE(titles.contains("Mixed mono/stereo")) << "one mono file asks nothing about channels";
    EXPECT_FALSE(editor->busy);
}

// Renders of takes of the lengths reporters render, each loaded when it is
// written; a file copied into the folder afterwards is listed, not loaded.
TEST_F(EditFileOps, RenderLoadsTheNewFileAndLaterFilesAreNotLoadedUnasked)
{
    const double lengths[] = {30, 50, 2};
    for (const double seconds : lengths) {
        const QString name = QStringLiteral("take%1").arg(int(seconds));
        const QString take = EditorWindow::Wav(name + QStringLiteral(".wav"), seconds);
        Load(take);
        Select(0, int32_t(seconds * 48000));
        played.clear();
        editor->on_RenderAction();
        Answer(name + QStringLiteral("_final"));
        const QString target = Path(name + QStringLiteral("_final.wav"));
        ASSERT_TRUE(QFileInfo::exists(target));
        EXPECT_TRUE(LoadedNew(target)) << seconds << " s: " << played.join(',').toStdString();

        // The user copies a file in: the browser lists it, the edited file stays.
        played.clear();
        const QString copied = Path(name + QStringLiteral("_copy.wav"));
        ASSERT_TRUE(QFile::copy(take, copied));
        Row(copied);
        QCoreApplication::processEvents();
        EXPECT_FALSE(played.contains(copied)) << seconds << " s";
        EXPECT_EQ(editor->currentPath, target) << seconds << " s";
    }
}

// A render is written beside its target under a hidden name and takes the
// target's name when it is whole; what a killed render left is removed at
// the next render and when the editor starts on the folder.
TEST_F(EditFileOps, RenderTakesItsNameOnlyWhenWholeAndLeftoversGo)
{
    const QString take = EditorWindow::Wav(QStringLiteral("long.wav"), 30);
    Load(take);
    Select(0, 30 * 48000);
    const QString target = Path(QStringLiteral("long_final.wav"));
    // Looked at while the render runs (it lets timers run between blocks).
    int looks = 0, targetSeen = 0, renderingSeen = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, editor.get(), [&] {
        if (!editor->busy)
            return;
        ++looks;
        targetSeen += QFileInfo::exists(target) ? 1 : 0;
        renderingSeen += RenderingFiles().isEmpty() ? 0 : 1;
    });
    watch.start(0);
    editor->on_RenderAction();
    Answer(QStringLiteral("long_final"));
    watch.stop();
    ASSERT_GT(looks, 0) << "the render let no timer run";
    EXPECT_EQ(targetSeen, 0) << "the target's name appeared before the render was whole";
    EXPECT_EQ(renderingSeen, looks);
    EXPECT_EQ(ReadWav(target).samples.size(), size_t(30 * 48000));
    EXPECT_EQ(RenderingFiles(), QStringList());

    // Leftovers of ended processes go; one of a process that runs stays.
    auto leave = [&](const QString& name, qint64 pid) {
        const QString path = Path(QStringLiteral(".%1.%2.rendering").arg(name).arg(pid));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) == 4096);
        return QFileInfo(path).fileName();
    };
    const QString running = leave(QStringLiteral("busy.wav"), qint64(getppid()));
    leave(QStringLiteral("killed.wav"), qint64(EndedProcess()));
    leave(QStringLiteral("mine.wav"), qint64(getpid()));
    editor->on_RenderAction();
    Answer(QStringLiteral("again"));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("again.wav"))));
    EXPECT_EQ(RenderingFiles(), QStringList{running});

    leave(QStringLiteral("killed.wav"), qint64(EndedProcess()));
    editor.reset();
    Open();
    EXPECT_EQ(RenderingFiles(), QStringList{running});
}

TEST_F(EditFileOps, RenderOfAPlaylistAsksOnlyForMixedChannels)
{
    const std::vector<int16_t> a = Signal(24000, 2, 1), b = Signal(12000, 2, 2), mono = Signal(6000, 1, 3);
    const QString pathA = Wav("a.wav", a, 2), pathB = Wav("b.wav", b, 2), pathMono = Wav("m.wav", mono, 1);

    const QString stereoList = Path("stereo.lpl"), mixedList = Path("mixed.lpl");
    WritePlaylist(stereoList, {pathA, pathB});
    WritePlaylist(mixedList, {pathMono, pathA});
    Load(stereoList);
    ASSERT_EQ(editor->itemCount, 2);
    editor->on_RenderAction();
    EXPECT_EQ(Answer("both"), "stereo_final");
    EXPECT_FALSE(titles.contains("Mixed mono/stereo"));
    const wavtest::Wav both = ReadWav(Path("both.wav"));
    ASSERT_TRUE(both.ok);
    EXPECT_EQ(both.channels, 2);
    EXPECT_EQ(both.samples, Join({a, b}));

    Load(mixedList);
    ASSERT_EQ(editor->itemCount, 2);
    titles.clear();
    channelAnswer = "Cancel";
    editor->on_RenderAction();
    Answer("mixed");
    EXPECT_EQ(titles, QStringList{"Mixed mono/stereo"});
    EXPECT_FALSE(QFileInfo::exists(Path("mixed.wav")));
    channelAnswer = "Stereo";
    editor->on_RenderAction();
    Answer("mixed");
    const wavtest::Wav mixed = ReadWav(Path("mixed.wav"));
    ASSERT_TRUE(mixed.ok);
    EXPECT_EQ(mixed.channels, 2);
    EXPECT_EQ(mixed.samples.size(), size_t(6000 + 24000) * 2);
}

TEST_F(EditFileOps, PlaylistRenderCarriesLevelsAndAFailedWriteLeavesNoFile)
{
    const std::vector<int16_t> original = Signal(48000);
    Load(Wav("take.wav", original));
    const QString written = editor->RenderPlaylist(Path("copy"), 10);
    ASSERT_EQ(written, Path("copy.wav"));
    const QByteArray bytes = Bytes(written);
    EXPECT_TRUE(HasChunk(bytes, "levl"));
    EXPECT_EQ(Le32(bytes.constData() + 4), uint32_t(bytes.size() - 8)) << "the RIFF size counts the levl chunk";
    EXPECT_EQ(ReadWav(written).samples, original);

    // A disk that fills up under the render (writes beyond 16 KiB fail as
    // on a full disk): nothing is left under the name or beside it and the
    // user is told, so a short file is never loaded as if whole.
    boxes.clear();
    {
        const FileSizeLimit full(16 * 1024);
        EXPECT_TRUE(editor->RenderPlaylist(Path("full"), 10).isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(Path("full.wav")));
    EXPECT_EQ(RenderingFiles(), QStringList());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("could not be written"));
    // A folder that is not there: nothing written, nothing loaded.
    editor->SetBrowsePath(Path("gone"));
    played.clear();
    editor->on_RenderAction();
    Answer("take_final");
    EXPECT_FALSE(QFileInfo::exists(Path("gone")));
    EXPECT_TRUE(played.isEmpty());
    EXPECT_FALSE(editor->busy);
}

TEST_F(EditFileOps, CreatePlaylistFromTheBrowserSelection)
{
    const QString take = Wav("take1.wav", Signal(9600));
    Load(take); // the click selects its row
    editor->on_CreateplaylistAction();
    EXPECT_EQ(Answer("take1"), "take1");
    const QString list = Path("take1.lpl");
    EXPECT_EQ(PlaylistPaths(list), Paths({take}));
    EXPECT_TRUE(LoadedNew(list));
    EXPECT_EQ(editor->itemCount, 1);

    // From the playlist itself nothing is offered.
    EXPECT_FALSE(editor->nameDialog);
    editor->on_CreateplaylistAction();
    EXPECT_FALSE(editor->nameDialog);

    Load(take);
    editor->on_CreateplaylistAction();
    Answer("take1");
    EXPECT_EQ(boxes.last(), "Use take1_0.lpl instead ?");
    EXPECT_EQ(PlaylistPaths(Path("take1_0.lpl")), Paths({take}));

    // A row whose path does not fit an item is refused, not stored empty.
    const QString longName = QString(250 - Folder().size(), QLatin1Char('x')) + QStringLiteral("y.wav");
    const QString longPath = Wav(longName, Signal(4800));
    ASSERT_GT(QFile::encodeName(longPath).size(), 255);
    Load(take);
    SelectRow(longPath);
    boxes.clear();
    editor->on_CreateplaylistAction();
    Answer("long");
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().contains("too long for a playlist")) << boxes.join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("long.lpl")));
}

TEST_F(EditFileOps, RenameTakesPlaylistsAndVideoAlong)
{
    const QString take1 = Wav("take1.wav", Signal(9600));
    const QString other = Wav("other.wav", Signal(4800, 1, 2));
    QFile video(Path("take1.mp4"));
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    video.write("not really a video");
    video.close();
    WritePlaylist(Path("one.lpl"), {take1, other});
    WritePlaylist(Path("two.lpl"), {other, take1});
    WritePlaylist(Path("none.lpl"), {other});
    const QByteArray untouched = Bytes(Path("none.lpl"));
    // A playlist naming take1.wav beside an item whose path does not fit an
    // item record: rewriting it would store that item empty.
    {
        QSettings stuck(Path("stuck.lpl"), QSettings::IniFormat);
        stuck.setValue("size/size", 2);
        stuck.setValue("item_0/name", "take1.wav");
        stuck.setValue("item_1/name", QString(260, QLatin1Char('q')) + ".wav");
    }
    const QByteArray stuck = Bytes(Path("stuck.lpl"));
    Load(take1);
    ASSERT_TRUE(editor->hasVideo);

    boxes.clear();
    editor->on_RenameAction();
    EXPECT_EQ(Answer("take2"), "take1");
    const QString take2 = Path("take2.wav");
    EXPECT_FALSE(QFileInfo::exists(take1));
    EXPECT_EQ(ReadWav(take2).samples, Signal(9600));
    EXPECT_EQ(PlaylistPaths(Path("one.lpl")), (Paths({take2, other})));
    EXPECT_EQ(PlaylistPaths(Path("two.lpl")), (Paths({other, take2})));
    EXPECT_EQ(Bytes(Path("none.lpl")), untouched);
    EXPECT_EQ(Bytes(Path("stuck.lpl")), stuck);
    ASSERT_EQ(boxes.size(), 1) << "the user hears which playlist still names the old file";
    EXPECT_TRUE(boxes[0].contains("stuck.lpl"));
    EXPECT_TRUE(boxes[0].contains("take1.wav"));
    EXPECT_FALSE(QFileInfo::exists(Path("take1.mp4")));
    EXPECT_EQ(Bytes(Path("take2.mp4")), "not really a video");
    EXPECT_TRUE(LoadedNew(take2)) << "the file is loaded under its new name";

    // A ".bwf" leaves the playlists as they are.
    const QString bwf = Path("broadcast.bwf");
    ASSERT_TRUE(WriteWav(bwf, Signal(4800), 48000, 1));
    WritePlaylist(Path("bwf.lpl"), {bwf});
    const QByteArray bwfList = Bytes(Path("bwf.lpl"));
    Load(bwf);
    editor->on_RenameAction();
    Answer("renamed");
    EXPECT_TRUE(QFileInfo::exists(Path("renamed.bwf")));
    EXPECT_EQ(Bytes(Path("bwf.lpl")), bwfList);

    // A new path that does not fit an item is refused.
    Load(take2);
    boxes.clear();
    editor->on_RenameAction();
    Answer(QString(260 - Folder().size(), QLatin1Char('z')));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("too long"));
    EXPECT_TRUE(QFileInfo::exists(take2));
}

TEST_F(EditFileOps, DeleteAsksAboutReferringPlaylists)
{
    const QString lone = Wav("lone.wav", Signal(4800));
    QFile video(Path("lone.mp4"));
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    video.close();
    editor->DeleteFiles({lone});
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(lone));
    EXPECT_FALSE(QFileInfo::exists(Path("lone.mp4")));

    const QString shared = Wav("shared.wav", Signal(4800));
    const QStringList lists{Path("a.lpl"), Path("b.lpl"), Path("c.lpl")};
    for (const QString& list : lists)
        WritePlaylist(list, {shared});
    const struct {
        QMessageBox::StandardButton answer;
        bool gone;
    } cases[] = {{QMessageBox::Cancel, false}, {QMessageBox::Ok, true}};
    for (const auto& c : cases) {
        boxes.clear();
        boxAnswer = c.answer;
        editor->DeleteFiles({shared});
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], "This file is referred to by 3 other files.\nDelete all files ?");
        EXPECT_EQ(titles.last(), "File referral");
        EXPECT_EQ(QFileInfo::exists(shared), !c.gone);
        for (const QString& list : lists)
            EXPECT_EQ(QFileInfo::exists(list), !c.gone) << list.toStdString();
    }

    const QString single = Wav("single.wav", Signal(4800));
    WritePlaylist(Path("d.lpl"), {single});
    boxes.clear();
    boxAnswer = QMessageBox::Cancel;
    ClickRow(single); // the browser has the focus
    SelectRow(single);
    boxes.clear();
    editor->on_TrashcanAction();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "This file is referred to by 1 other file.\nDelete both files ?");
    EXPECT_TRUE(QFileInfo::exists(single));
}

TEST_F(EditFileOps, TheRecordersFileIsNeitherRenamedNorDeleted)
{
    StationProfile station = hosttest::Station(ProtocolRtp);
    host->NewProfile(&station);
    ASSERT_EQ(host->OpenRecorder(Folder(), QStringLiteral("rec"), -1, QStringLiteral("%b_%n")), 0);
    ASSERT_EQ(host->StartStopRecord(true), RecordOk);
    std::vector<int32_t> block(480 * 2, 1 << 20);
    for (int i = 0; i < 100; ++i) {
        host->Recorder().RecordBlock(block.data(), 480);
        if (i % 10 == 0)
            host->Recorder().Flush();
    }
    const QString recording = Fields(*host).recorder->FileName();
    ASSERT_TRUE(QFileInfo::exists(recording));
    editor->newfileselected(recording, 0);
    editor->focusList = 0;
    boxes.clear();

    editor->on_RenameAction();
    Answer("renamed");
    editor->DeleteFiles({recording});
    ASSERT_EQ(boxes.size(), 2);
    for (const QString& box : boxes)
        EXPECT_TRUE(box.contains("being recorded")) << box.toStdString();
    EXPECT_TRUE(QFileInfo::exists(recording));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(recording).absolutePath() + "/renamed.wav"));
    ASSERT_EQ(host->StartStopRecord(false), RecordOk);
}

TEST_F(EditFileOps, OneNameDialogAtATime)
{
    Load(Wav("take1.wav", Signal(9600)));
    editor->on_RenderAction();
    QPointer<ChooseName> first = editor->nameDialog;
    ASSERT_TRUE(first);
    editor->on_RenameAction();
    EXPECT_FALSE(first) << "the unanswered dialog is gone";
    EXPECT_EQ(editor->findChildren<ChooseName*>().size(), 1);
    // Cancel ends the rename with nothing changed.
    QPointer<ChooseName> second = editor->nameDialog;
    Q_EMIT second->newText(QString(), QString());
    EXPECT_FALSE(editor->nameDialog);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 5000));
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(QFileInfo::exists(Path("take1.wav")));
    EXPECT_TRUE(played.isEmpty());
}

TEST_F(EditFileOps, ShareCopiesIntoTheWorkFolderWithDateAndTime)
{
    QString shared, type;
    editor->shareHook = [&](const QString& file, const QString& mimeType) {
        shared = file;
        type = mimeType;
    };
    for (const char* name : {"interview_final.wav", "interview.wav"}) {
        const std::vector<int16_t> original = Signal(9600);
        Load(Wav(name, original));
        shared.clear();
        const QDateTime before = QDateTime::currentDateTime();
        editor->on_ShareAction();
        const QDateTime after = QDateTime::currentDateTime();
        QStringList expected;
        for (const QDateTime& t : {before, after})
            expected << editor->workFolder + "/interview_" + t.toString("ddMMyyyy") + "_" + t.toString("hhmmss") +
                            ".wav";
        EXPECT_TRUE(expected.contains(shared)) << name << " " << shared.toStdString();
        EXPECT_EQ(type, "audio/wav");
        EXPECT_EQ(ReadWav(shared).samples, original) << name;
        EXPECT_TRUE(HasChunk(Bytes(shared), "levl"));
    }
}

TEST_F(EditFileOps, UploadButtonsHandOnTheCurrentFile)
{
    const QString take = Wav("take.wav", Signal(4800));
    Load(take);
    QStringList sent;
    QObject::connect(editor.get(), &Edit::OpenUpload, [&](QString service, QString file, int update) {
        sent << service + " " + file + " " + QString::number(update);
    });
    for (const char* button : {"UploadFTP", "UploadAFT", "UploadDIRA"}) {
        auto* tool = editor->findChild<QToolButton*>(button);
        ASSERT_NE(tool, nullptr) << button;
        ASSERT_NE(tool->defaultAction(), nullptr) << button;
        tool->defaultAction()->trigger();
    }
    EXPECT_EQ(sent, (QStringList{"FTP " + take + " 0", "AFT " + take + " 0", "DIRA " + take + " 0"}));
}

namespace {

// The duration ffprobe reads from a media file, in seconds (-1: none).
double ProbedDuration(const QString& path, const char* stream)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", stream, "-show_entries",
                                            "stream=duration", "-of", "default=nw=1:nk=1", path});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const double seconds = probe.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

} // namespace

TEST_F(EditFileOps, RenderWithVideoCutsTheCompanionToTheSelection)
{
    // Ten seconds of pictures (an IDR every second) as the recorder writes
    // them, beside ten seconds of sound.
    const std::vector<int16_t> sound = Signal(48000 * 10);
    const QString take = Wav("cam.wav", sound);
    mp4test::MakeRecording(QFile::encodeName(Path("cam.mp4")).toStdString());
    Load(take);
    ASSERT_TRUE(editor->hasVideo);
    editor->currentItem->parts[0].start = 48000 * 2;
    editor->currentItem->parts[0].end = 48000 * 5;

    editor->on_RenderAction();
    Answer("cam_final");
    EXPECT_EQ(ReadWav(Path("cam_final.wav")).samples, Slice(sound, 48000 * 2, 48000 * 5));
    const QString cut = Path("cam_final.mp4");
    ASSERT_TRUE(QFileInfo::exists(cut));
    EXPECT_NEAR(ProbedDuration(cut, "v:0"), 3.0, 0.1);
    // The HE-AAC sound carries the encoder's priming and flush frames
    // (2048 samples each), which the MP4 has no edit list to hide.
    EXPECT_NEAR(ProbedDuration(cut, "a:0"), 3.0, 0.25);
    EXPECT_FALSE(QFileInfo::exists(Path("cam_final.aac"))) << "the sound's own file is removed";

    // A companion that is no video leaves no ".mp4"; the WAV stays.
    QFile broken(Path("cam.mp4"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("no video here");
    broken.close();
    EXPECT_TRUE(editor->RenderVideo(Path("again.wav")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path("again.mp4")));
    EXPECT_FALSE(QFileInfo::exists(Path("again.aac")));
}

TEST_F(EditFileOps, DropsOnThePlaylistViewGetUniqueNames)
{
    QStandardItemModel model;
    editor->SetPlaylistModel(&model);
    QDir().mkpath(Path("a"));
    QDir().mkpath(Path("b"));
    const QString first = Wav("a/take.wav", Signal(4800, 1, 1)), second = Wav("b/take.wav", Signal(9600, 1, 2));
    const QString intro = Wav("intro.wav", Signal(2400, 1, 3));
    // A playlist whose items have friendly names, one of them taken.
    {
        PlaylistItem items[2];
        for (auto [item, path, name] : {std::tuple{&items[0], intro, QStringLiteral("Intro")},
                                        std::tuple{&items[1], first, QStringLiteral("take.wav")}}) {
            const QByteArray local = QFile::encodeName(path);
            std::memcpy(item->path, local.constData(), size_t(local.size()));
            std::copy(name.utf16(), name.utf16() + name.size(), item->friendlyName);
        }
        PlaylistFile writer;
        ASSERT_TRUE(writer.Create(Path("show.lpl"), items, 2));
    }
    played.clear();
    editor->filesdropped({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second), QUrl::fromLocalFile(Path("show.lpl"))});
    const struct {
        const char* text;
        QString path;
        int32_t frames;
    } rows[] = {{"take.wav", first, 4800}, {"1_take.wav", second, 9600}, {"Intro", intro, 2400},
                {"2_take.wav", first, 4800}};
    ASSERT_EQ(model.rowCount(), 4);
    ASSERT_EQ(editor->itemCount, 4);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(model.item(r)->text(), rows[r].text) << r;
        EXPECT_EQ(model.item(r)->data(Edit::kPathRole).toString(), rows[r].path) << r;
        EXPECT_FALSE(model.item(r)->flags() & Qt::ItemIsDropEnabled) << r;
        // The items follow the rows, named by the rows' texts.
        EXPECT_EQ(QFile::decodeName(editor->items[r].path), rows[r].path) << r;
        EXPECT_EQ(QString::fromUtf16(editor->items[r].friendlyName), rows[r].text) << r;
        EXPECT_EQ(editor->items[r].totalSamples, rows[r].frames) << r;
    }
    EXPECT_EQ(played, QStringList{QString()});
}

TEST_F(EditFileOps, RenameAndDeleteInThePlaylistView)
{
    // The rows here are no playlist the host loaded: it is not asked to
    // start one of them.
    QObject::disconnect(editor.get(), &Edit::NewPlaylistStart, host.get(), nullptr);
    QStandardItemModel model;
    editor->SetPlaylistModel(&model);
    const QString a = Wav("a.wav", Signal(4800, 1, 1)), b = Wav("b.wav", Signal(4800, 1, 2)),
                  c = Wav("c.wav", Signal(4800, 1, 3));
    editor->filesdropped({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(c)});
    ASSERT_EQ(model.rowCount(), 3);
    QListView* view = editor->ui->Playlistview;
    editor->focusList = 1;

    view->setCurrentIndex(model.index(1, 0));
    editor->on_RenameAction();
    EXPECT_EQ(Answer("bravo"), "b.wav");
    EXPECT_EQ(model.item(1)->text(), "bravo");
    EXPECT_FALSE(editor->nameDialog);
    EXPECT_TRUE(QFileInfo::exists(b)) << "a row's name is no file's";

    // Rows 0 and 2 go; the one left becomes the current row.
    view->selectionModel()->clearSelection();
    view->selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    editor->on_TrashcanAction();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.item(0)->text(), "bravo");
    ASSERT_EQ(editor->itemCount, 1);
    EXPECT_EQ(QFile::decodeName(editor->items[0].path), b);
    EXPECT_EQ(view->currentIndex().row(), 0);
    for (const QString& file : {a, b, c})
        EXPECT_TRUE(QFileInfo::exists(file)) << "rows go, files stay";
    // The last row stays.
    view->selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    editor->on_TrashcanAction();
    EXPECT_EQ(model.rowCount(), 1);

    // Every row selected: the first stays.
    editor->filesdropped({QUrl::fromLocalFile(a), QUrl::fromLocalFile(c)});
    ASSERT_EQ(model.rowCount(), 3);
    view->selectAll();
    editor->on_TrashcanAction();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.item(0)->text(), "bravo");
}

// The name dialog of Render over the editor, as the reporter sees it.
TEST_F(EditFileOps, NameDialogPictureOnAnXDisplay)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("ZUVO_SCREENSHOT_DIR"));
    if (folder.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "only under Xvfb with ZUVO_SCREENSHOT_DIR";
    QDir().mkpath(folder);
    qApp->setStyleSheet(ApplicationStyleSheet(1.0));
    editor->move(0, 0);
    editor->resize(1100, 520);
    const QString take = Wav("Interview mayor.wav", Signal(48000 * 20, 2), 2);
    Load(take);
    Select(48000 * 3, 48000 * 11);
    editor->Envelope_NewTime();
    editor->on_RenderAction();
    ASSERT_TRUE(editor->nameDialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor->nameDialog));
    // Both windows as they lie on the screen.
    const QRect area = editor->frameGeometry().united(editor->nameDialog->frameGeometry());
    QPixmap picture(area.size());
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.drawPixmap(editor->geometry().topLeft() - area.topLeft(), editor->grab());
    painter.drawPixmap(editor->nameDialog->geometry().topLeft() - area.topLeft(), editor->nameDialog->grab());
    painter.end();
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/editor-render-name.png")));
    Answer(QString());
    qApp->setStyleSheet(QString());
}
