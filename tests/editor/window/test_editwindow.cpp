// The editor window through the real host round trip: its form and menus,
// the time texts, loading from the browser (files, lists, companion videos,
// renames, folders, files that go), and the playlist view's handlers with a
// model of the test's own.
#include "editorfixture.h"
#include "hostfixture.h"
#include "host/recordfile/recordfile.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QStandardItemModel>
#include <QMouseEvent>
#include <QToolButton>

using namespace edittest;

namespace {

// A playlist of the given entries (file names beside it) at `path`.
void WriteList(const QString& path, const QStringList& entries)
{
    // The playlist is an INI file: size/size holds the count and item_N/name the file name of each
    // entry.
    QSettings lpl(path, QSettings::IniFormat);
    lpl.setValue(QStringLiteral("size/size"), entries.size());
    for (int i = 0; i < entries.size(); ++i)
        lpl.setValue(QStringLiteral("item_%1/name").arg(i), entries[i]);
    // Writing the file now means it is on disk before the caller hands the path to the editor.
    lpl.sync();
}

// 3723456 ms is 1 h, 2 min and 3.456 s, shown as 03s.45: hundredths are cut, not rounded, and
// minutes and seconds get two digits once a larger unit leads.
TEST(EditorTimeText, HoursMinutesSecondsAndHundredths)
{
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {
        {3723456, "1h:02m:03s.45"}, {83450, "1m:23s.45"}, {450, "0s.45"},
        {0, "0s.00"},               {60000, "1m:00s.00"}, {3600000, "1h:00m:00s.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditTimeText(c.ms), QString::fromLatin1(c.text)) << c.ms;
}

TEST_F(EditorWindow, FormMenusAndShortcuts)
{
    Open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("ZUVO EDIT"));
    Ui::Edit* ui = editor->ui;
    // Shown and hidden buttons of the top row with nothing loaded.
    EXPECT_TRUE(ui->DoneEdit->isVisible());
    EXPECT_TRUE(ui->Rename->isVisible());
    EXPECT_TRUE(ui->Render->isVisible());
    EXPECT_TRUE(ui->toolEdit->isVisible());
    // With nothing loaded, these widgets of the top row and the preview stay hidden.
    for (QWidget* hidden : std::initializer_list<QWidget*>{ui->Browse, ui->Share, ui->toolFile,
                                                           ui->toolPublish, ui->Playlistview, editor->previewPlace})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_EQ(ui->Render->text(), QStringLiteral("Render..."));
    EXPECT_EQ(ui->Trashcan->accessibleName(), QStringLiteral("delete"));

    // The transport buttons tell their keys.
    const struct {
        QWidget* button;
        const char* key;
    } keys[] = {{ui->SetStart, "Home"}, {ui->SetEnd, "End"}, {ui->Previous, "["}, {ui->Next, "]"},
                {ui->KickFwd, "Right"}, {ui->KickBack, "Left"}, {ui->FFwd, "F"},   {ui->Rew, "R"},
                {ui->Stop, "Shift+Space"}, {ui->Play, "Space"}};
    // Each transport button's tooltip is exactly the name of its key.
    for (const auto& k : keys)
        EXPECT_EQ(k.button->toolTip(), QString::fromLatin1(k.key)) << k.button->objectName().toStdString();

    // The Edit menu in its order, with the separators.
    QStringList entries;
    // Separators are written as "-" so that the menu's order, separators included, compares as one
    // string.
    for (QAction* action : ui->toolEdit->menu()->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries.join(QLatin1Char('|')),
              QStringLiteral("Undo (0)|Redo (0)|-|Crop|Delete|Cut|Copy|Insert|-|Fade In|Fade Out|-|Revert"));
    EXPECT_TRUE(ui->toolEdit->menu()->toolTipsVisible());
    EXPECT_TRUE(ui->toolEdit->menu()->styleSheet().contains(QStringLiteral("border-radius: 0;")));

    // Nothing loaded: the file actions are off and the counters empty.
    EXPECT_EQ(editor->focusList, -1);
    EXPECT_EQ(editor->itemCount, 0);
    EXPECT_FALSE(ui->Rename->isEnabled());
    EXPECT_FALSE(ui->Trashcan->isEnabled());
    EXPECT_TRUE(ui->createplaylist->isVisible());
    EXPECT_FALSE(ui->createplaylist->isEnabled());
    EXPECT_EQ(ui->filename->text(), QString());
    EXPECT_EQ(editor->browsePath, Folder());
    // boxes gathers the message texts the editor produced; none may have come up here.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    // A language change gives every text again, the counts of the history too.
    editor->setWindowTitle(QString());
    editor->Retranslate();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("ZUVO EDIT"));
    EXPECT_EQ(ui->toolEdit->menu()->title(), QStringLiteral("Edit"));
    EXPECT_EQ(editor->undoAction->text(), QStringLiteral("Undo (0)"));
    EXPECT_EQ(editor->revertAction->toolTip(), QStringLiteral("to original file"));
}

TEST_F(EditorWindow, AClickedWavLoadsThroughTheHostAtTheSelectionStart)
{
    // A 6 s take with its selection from 1.5 s to 4.0 s: the length reads 2s.50, and the cursor
    // starts at the selection start, 1500 ms.
    const QString take = Wav("take.wav", 6, 1.5, 4.0);
    Open();
    ASSERT_TRUE(ClickAndLoad(take));
    EXPECT_EQ(Fields(*host).playFile, take) << "the host plays what the editor shows";
    EXPECT_EQ(editor->itemCount, 1);
    EXPECT_EQ(editor->focusList, 0);
    EXPECT_EQ(CursorMs(), 1500);
    EXPECT_EQ(editor->ui->filename->text(), QStringLiteral("take"));
    EXPECT_EQ(editor->ui->LengthTime->text(), QStringLiteral("2s.50"));
    EXPECT_EQ(editor->ui->CursorTime->text(), QStringLiteral("1s.50"));
    EXPECT_TRUE(editor->ui->createplaylist->isVisible());
    EXPECT_TRUE(editor->ui->Rename->isEnabled());
    EXPECT_EQ(editor->ui->fileView->currentIndex(), Row(take));
    // The load itself leaves one entry in the undo history.
    EXPECT_EQ(editor->undo.Size(), 1);

    // An edit, then the same file again: the history stays and the cursor
    // comes back to the play start.
    editor->env->SetCursorMs(3000);
    editor->Envelope_NewTime();
    // The delete renders in the background; the wait covers both the new history entry and the
    // reload it causes.
    editor->on_DelAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->undo.Size() == 2 && loads >= 2; }, 10000));
    const int before = loads;
    // Clicking the file already shown again keeps both history entries but puts the cursor back at
    // playStart.
    ClickRow(take);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads > before; }, 10000));
    EXPECT_EQ(editor->undo.Size(), 2);
    EXPECT_EQ(CursorMs(), editor->playStart);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(EditorWindow, ARenameLeftOpenWhenTheEditorGoesRenamesNothing)
{
    // A second click on the selected row opens its name for editing (a slow
    // double click does it too); the editor may then be ended with the name
    // still open, as at the program's end. Taking the window off the screen
    // commits the open name: that must not reach the half-destroyed editor,
    // and the file keeps its name.
    const QString take = Wav("take.wav", 3);
    Open();
    ASSERT_TRUE(ClickAndLoad(take));
    QTreeView* view = editor->ui->fileView;
    // The row's name editor opens and takes the focus; the text typed into it is never confirmed.
    view->edit(Row(take));
    QWidget* nameEditor = QApplication::focusWidget();
    ASSERT_TRUE(nameEditor && nameEditor != view) << "the name is open for editing";
    QTest::keyClicks(nameEditor, QStringLiteral("renamed"));
    // Destroying the editor while the name is still open must leave take.wav as it was.
    editor.reset();
    EXPECT_TRUE(QFile::exists(take));
    EXPECT_FALSE(QFile::exists(Path("renamed.wav")));
}

TEST_F(EditorWindow, LoadingLeavesTheFileAsItWas)
{
    // A selection shorter than one step reads as an empty one; loading must
    // not take it for the user's and write it back.
    const QString take = Wav("short.wav", 3, 1.0, 1.005);
    const QString list = Path("list.lpl");
    {
        QSettings lpl(list, QSettings::IniFormat);
        lpl.setValue(QStringLiteral("size/size"), 1);
        lpl.setValue(QStringLiteral("item_0/name"), QStringLiteral("short.wav"));
        // The list holds an empty selection of its own: start and end both at sample 100.
        lpl.setValue(QStringLiteral("item_0/part_0/start"), 100);
        lpl.setValue(QStringLiteral("item_0/part_0/end"), 100);
    }
    const QByteArray bytes = wavtest::Bytes(take);
    const QByteArray listBytes = wavtest::Bytes(list);
    // The contents and the modification times are kept so that any write during the loads shows
    // up.
    const QDateTime stamp = QFileInfo(take).lastModified();
    const QDateTime listStamp = QFileInfo(list).lastModified();
    Open();
    ASSERT_TRUE(ClickAndLoad(take));
    ASSERT_TRUE(ClickAndLoad(list));
    // File, list, then file again: each load in turn reads the selection and must not write it
    // back.
    ASSERT_TRUE(ClickAndLoad(take));
    EXPECT_EQ(wavtest::Bytes(take), bytes);
    EXPECT_EQ(QFileInfo(take).lastModified(), stamp);
    EXPECT_EQ(wavtest::Bytes(list), listBytes);
    EXPECT_EQ(QFileInfo(list).lastModified(), listStamp);

    // A selection the user sets is kept in the file at once.
    editor->env->SetCursorMs(2000);
    QTest::mouseClick(editor->ui->SetEnd, Qt::LeftButton);
    // Setting the end writes the file, so the wait ends once its bytes change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wavtest::Bytes(take) != bytes; }, 10000));
    // The renderer in probe mode reads the selection back from the file into a bare item that
    // carries only the path.
    PlaylistItem probe;
    std::memcpy(probe.path, editor->items[0].path, sizeof probe.path);
    RenderRequest request{};
    request.mode = RenderModeProbe;
    request.currentItem = -1;
    request.startMs = -1;
    request.itemCount = 1;
    request.items = &probe;
    Renderer* reader = nullptr;
    RenderOpen(&reader, &request);
    RenderClose(&reader);
    ASSERT_EQ(probe.partCount, 1);
    // 2000 ms at 48 samples per ms is sample 96000.
    EXPECT_EQ(probe.parts[0].end, 2000 * 48);
    PlaylistItemClear(&probe);
}

TEST_F(EditorWindow, ACompanionVideoGivesTheIconThePreviewAndNoEdits)
{
    const QString take = Wav("clip.wav", 2);
    // A video file with the wav's base name beside it is enough to count as a companion; its
    // contents are never played.
    QFile video(Path("clip.mp4"));
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    video.write("not played here");
    video.close();
    const QString plain = Wav("plain.wav", 2);
    Open();
    const QIcon icon = editor->fileModel->data(Row(take), Qt::DecorationRole).value<QIcon>();
    // Icons are compared by cache key: the wav with a companion gets the model's video icon, and
    // the plain wav does not.
    EXPECT_EQ(icon.cacheKey(), editor->fileModel->videoIcon.cacheKey());
    EXPECT_NE(editor->fileModel->data(Row(plain), Qt::DecorationRole).value<QIcon>().cacheKey(), icon.cacheKey());
    EXPECT_FALSE(editor->fileModel->videoIcon.isNull());

    ASSERT_TRUE(ClickAndLoad(take));
    EXPECT_TRUE(editor->hasVideo);
    EXPECT_TRUE(editor->previewPlace->isVisible());
    // With a companion video loaded, cut and fade are disabled; loading a plain wav enables them
    // again.
    EXPECT_FALSE(editor->cutAction->isEnabled());
    EXPECT_FALSE(editor->fadeInAction->isEnabled());
    ASSERT_TRUE(ClickAndLoad(plain));
    EXPECT_FALSE(editor->previewPlace->isVisible());
    EXPECT_TRUE(editor->cutAction->isEnabled());
}

TEST_F(EditorWindow, AnInPlaceRenameKeepsTheExtension)
{
    const QString take = Wav("take1.wav", 1);
    Open();
    const QModelIndex row = Row(take);
    // The name offered for editing has no extension, so typing take2 makes take2.wav.
    EXPECT_EQ(editor->fileModel->data(row, Qt::EditRole).toString(), QStringLiteral("take1"));
    QTreeView* view = editor->ui->fileView;
    view->setCurrentIndex(row);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F2);
    // The field is either the index widget of the row or, failing that, the widget that took the
    // focus.
    QWidget* field = view->indexWidget(row) ? view->indexWidget(row) : QApplication::focusWidget();
    ASSERT_NE(field, nullptr);
    // Ctrl+A selects the old name so that the typing replaces it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("take2"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(Path("take2.wav")); }, 10000));
    EXPECT_FALSE(QFileInfo::exists(take));
}

TEST_F(EditorWindow, PlaylistsLoadWholeOrNotAtAll)
{
    // a.wav is 2 s with a selection from 0.5 s to 1.5 s in the file itself.
    Wav("a.wav", 2, 0.5, 1.5);
    Wav("b.wav", 3);
    const auto writeList = [&](const QString& name, const QStringList& entries) {
        const QString path = Path(name);
        WriteList(path, entries);
        return path;
    };
    const QString whole = writeList(QStringLiteral("whole.lpl"), {"a.wav", "b.wav"});
    {
        // The list's own selection of a.wav wins over the file's.
        QSettings lpl(whole, QSettings::IniFormat);
        // The list's own part, samples 24000 to 48000, is 0.5 s to 1.0 s; so the cursor is at 500
        // ms and the length 0s.50, not the file's 1.0 s.
        lpl.setValue(QStringLiteral("item_0/part_0/start"), 24000);
        lpl.setValue(QStringLiteral("item_0/part_0/end"), 48000);
    }
    const QString broken = writeList(QStringLiteral("broken.lpl"), {"a.wav", "gone.wav"});
    Open();
    ASSERT_TRUE(ClickAndLoad(whole));
    EXPECT_EQ(editor->itemCount, 2);
    EXPECT_EQ(editor->currentIndex, 0);
    EXPECT_EQ(editor->ui->filename->text(), QStringLiteral("whole"));
    // With a playlist shown, the create-playlist button is hidden and its menu entry disabled.
    EXPECT_FALSE(editor->ui->createplaylist->isVisible());
    EXPECT_FALSE(editor->createPlaylistAction->isEnabled());
    // a.wav's 2 s at 48 kHz is 96000 samples.
    EXPECT_EQ(editor->currentItem->totalSamples, 96000);
    EXPECT_EQ(CursorMs(), 500) << "the list's selection of the first item";
    EXPECT_EQ(editor->ui->LengthTime->text(), QStringLiteral("0s.50"));

    // The host names the item to show.
    host->NewPlaylistStart(1);
    editor->newfileselected(whole, 1);
    EXPECT_EQ(editor->currentItem->totalSamples, 144000);

    boxes.clear();
    const int before = loads;
    // One entry of broken.lpl is missing, so the whole list is refused and the editor is left
    // empty with one message.
    ClickRow(broken);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads > before; }, 10000));
    EXPECT_EQ(editor->itemCount, 0);
    EXPECT_EQ(editor->focusList, -1);
    EXPECT_TRUE(editor->ui->createplaylist->isVisible());
    EXPECT_FALSE(editor->createPlaylistAction->isEnabled());
    EXPECT_FALSE(editor->ui->Rename->isEnabled());
    EXPECT_EQ(editor->ui->filename->text(), QString());
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Can not load playlist: Maybe a referred file doesn't exist?")});
}

TEST_F(EditorWindow, TheBrowserFollowsTheFileAndItsFolder)
{
    const QString here = Wav("here.wav", 1);
    const QString elsewhere = dir.path() + QStringLiteral("/other/there.wav");
    QDir().mkpath(dir.path() + QStringLiteral("/other"));
    ASSERT_TRUE(wavtest::WriteWav(elsewhere, wavtest::Signal(48000), 48000, 1));
    // A folder whose name has a dot is a folder, not a file.
    const QString takes = dir.path() + QStringLiteral("/Takes.rec");
    QDir().mkpath(takes);
    ASSERT_TRUE(wavtest::WriteWav(takes + QStringLiteral("/t.wav"), wavtest::Signal(48000), 48000, 1));
    Open();
    ASSERT_TRUE(ClickAndLoad(here));

    // When the host names another file to play, the editor loads it and the browser moves to that
    // file's folder and row.
    panel->NewPlayName(elsewhere);
    EXPECT_EQ(editor->currentPath, elsewhere);
    EXPECT_EQ(editor->browsePath, dir.path() + QStringLiteral("/other"));
    EXPECT_EQ(editor->ui->fileView->currentIndex(), Row(elsewhere));

    // Changing the browse folder only changes what the browser lists; the item shown stays the
    // same.
    editor->SetBrowsePath(takes);
    EXPECT_EQ(editor->browsePath, takes);
    EXPECT_EQ(QFile::decodeName(editor->currentItem->path), elsewhere) << "browsing loads nothing";
    ASSERT_TRUE(ClickAndLoad(takes + QStringLiteral("/t.wav")));
    EXPECT_EQ(editor->itemCount, 1);
}

TEST_F(EditorWindow, AFileDeletedFromOutsideEmptiesTheEditor)
{
    const QString take = Wav("take.wav", 2);
    const QString other = Wav("other.wav", 2);
    Open();
    ASSERT_TRUE(ClickAndLoad(take));
    ASSERT_TRUE(QFile::remove(take));
    // The editor only notices a file removed outside it after some delay, hence the long wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->itemCount == 0 && editor->focusList == -1; }, 20000));
    EXPECT_EQ(editor->env->total, 0);
    // Once emptied, the editor still has a current item, so code that reads currentItem does not
    // meet a null pointer.
    EXPECT_TRUE(editor->currentItem != nullptr);
    EXPECT_TRUE(QFileInfo::exists(other));
}

TEST_F(EditorWindow, APathTooLongForTheItemIsRefusedWithAMessage)
{
    // Two folder names of 120 characters each, on top of the test folder, make a path too long for
    // the item to hold.
    const QString deep = dir.path() + QLatin1Char('/') + QString(120, QLatin1Char('d')) + QLatin1Char('/') +
                         QString(120, QLatin1Char('e'));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString longPath = deep + QStringLiteral("/long.wav");
    ASSERT_TRUE(wavtest::WriteWav(longPath, wavtest::Signal(4800), 48000, 1));
    Open();
    editor->newfileselected(longPath, 0);
    EXPECT_EQ(editor->itemCount, 0);
    EXPECT_EQ(editor->focusList, -1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("too long"))) << boxes[0].toStdString();
}

TEST_F(EditorWindow, AClickDuringALoadWaitsForItsEnd)
{
    const QString first = Wav("first.wav", 4, 1, 2);
    const QString second = Wav("second.wav", 2);
    Open();
    ASSERT_TRUE(ClickAndLoad(first));
    // A drag on the waveform that runs while the next load processes
    // events: it must reach no item or the new one, never the freed one.
    bool draggedDuringLoad = false;
    // The drag is queued, so it runs only when the load below processes events; it goes from a
    // third to two thirds of the waveform's width.
    QMetaObject::invokeMethod(
        editor.get(),
        [&] {
            Envelope* env = editor->env;
            const int y = env->height() / 2;
            QTest::mousePress(env, Qt::LeftButton, {}, QPoint(env->width() / 3, y));
            QMouseEvent move(QEvent::MouseMove, QPointF(env->width() * 2 / 3, y), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(env, &move);
            QTest::mouseRelease(env, Qt::LeftButton, {}, QPoint(env->width() * 2 / 3, y));
            draggedDuringLoad = true;
        },
        Qt::QueuedConnection);
    editor->newfileselected(second, 0);
    EXPECT_TRUE(draggedDuringLoad) << "the load lets queued work run";
    EXPECT_EQ(editor->currentPath, second);
    // second.wav is 2 s, 96000 samples; whatever the drag selected has to end within them.
    EXPECT_EQ(editor->currentItem->totalSamples, 96000);
    ASSERT_EQ(editor->currentItem->partCount, 1);
    EXPECT_LE(editor->currentItem->parts[0].end, 96000);
}

TEST_F(EditorWindow, EachLoadShowsWhatItLoaded)
{
    Wav("a.wav", 1);
    Wav("b.wav", 2);
    Wav("c.wav", 3);
    WriteList(Path("show.lpl"), {"a.wav", "b.wav", "c.wav"});
    QFile notes(Path("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not audio");
    notes.close();
    Open();
    struct Case {
        const char* name;
        QString path;
        int index;
        int items;
        int current;
        int samples;         // of the item shown
        QString filename;
        bool createShown;    // the create-playlist button
        bool createEnabled;  // its menu entry
        bool fileActions;
        int focusList;
    };
    // An index past the end of a list clamps to its last item and one before the start to its
    // first: 7 becomes 2 and -2 becomes 0 for three items, and 4 becomes 0 for a single recording.
    const Case cases[] = {
        {"a recording", Path("b.wav"), 0, 1, 0, 96000, "b", true, true, true, 0},
        {"a recording past its only item", Path("c.wav"), 4, 1, 0, 144000, "c", true, true, true, 0},
        {"a file of another kind", Path("notes.txt"), 0, 0, 0, 0, "", true, false, false, -1},
        {"a playlist at its second item", Path("show.lpl"), 1, 3, 1, 96000, "show", false, false, true, 0},
        {"a playlist past its last item", Path("show.lpl"), 7, 3, 2, 144000, "show", false, false, true, 0},
        {"a playlist before its first item", Path("show.lpl"), -2, 3, 0, 48000, "show", false, false, true, 0},
        {"a file that is not there", Path("gone.wav"), 0, 0, 0, 0, "", true, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->newfileselected(c.path, c.index);
        EXPECT_EQ(editor->currentPath, c.path);
        EXPECT_EQ(editor->itemCount, c.items);
        EXPECT_EQ(editor->currentIndex, c.current);
        ASSERT_NE(editor->currentItem, nullptr);
        EXPECT_EQ(editor->currentItem->totalSamples, c.samples);
        EXPECT_EQ(editor->ui->filename->text(), c.filename);
        EXPECT_EQ(editor->ui->createplaylist->isVisible(), c.createShown);
        EXPECT_EQ(editor->createPlaylistAction->isEnabled(), c.createEnabled);
        EXPECT_EQ(editor->ui->Rename->isEnabled(), c.fileActions);
        EXPECT_EQ(editor->focusList, c.focusList);
        EXPECT_FALSE(editor->previewPlace->isVisible());
        // The browser row is selected only when something loaded; otherwise no row is current.
        if (c.items > 0)
            EXPECT_EQ(editor->ui->fileView->currentIndex(), Row(c.path));
        else
            EXPECT_FALSE(editor->ui->fileView->currentIndex().isValid());
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// ---- the playlist view with a model of the test's own ----

class EditorPlaylistView : public EditorWindow {
protected:
    // Three takes of 1, 2 and 3 s in one list, with a friendly name for the second; the model is
    // set before the list loads so the view fills.
    void OpenList()
    {
        Wav("a.wav", 1);
        Wav("b.wav", 2);
        Wav("c.wav", 3);
        WriteList(Path("show.lpl"), {"a.wav", "b.wav", "c.wav"});
        QSettings lpl(Path("show.lpl"), QSettings::IniFormat);
        lpl.setValue(QStringLiteral("item_1/friendly-name"), QStringLiteral("Interview"));
        lpl.sync();
        Open();
        editor->SetPlaylistModel(&model);
        ASSERT_TRUE(ClickAndLoad(Path("show.lpl")));
    }
    // The row texts, top to bottom, as the view shows them.
    QStringList Rows() const
    {
        QStringList rows;
        for (int r = 0; r < model.rowCount(); ++r)
            rows << model.item(r)->text();
        return rows;
    }
    QStandardItemModel model;
};

TEST_F(EditorPlaylistView, RowsSelectionAndTheHostsItem)
{
    OpenList();
    EXPECT_TRUE(editor->ui->Playlistview->isVisible());
    // A row shows the item's friendly name when it has one, otherwise its file name.
    EXPECT_EQ(Rows(), (QStringList{"a.wav", "Interview", "c.wav"}));
    EXPECT_EQ(model.item(1)->data(Edit::kPathRole).toString(), Path("b.wav"));
    // Rows take no drops onto themselves.
    EXPECT_FALSE(model.item(0)->flags() & Qt::ItemIsDropEnabled);
    // Here focusList is 1, not the 0 that the browser-only loads give.
    EXPECT_EQ(editor->focusList, 1);

    QListView* view = editor->ui->Playlistview;
    // Clicking the third row loads c.wav, 144000 samples, and tells the host to start at item 2.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model.index(2, 0)).center());
    EXPECT_EQ(editor->currentIndex, 2);
    EXPECT_EQ(editor->currentItem->totalSamples, 144000);
    ASSERT_FALSE(playlistStarts.isEmpty());
    EXPECT_EQ(playlistStarts.last(), 2);
    EXPECT_EQ(Fields(*host).playIndex, 2);

    // Two rows selected show both in the waveform's selection.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(model.index(0, 0)).center());
    EXPECT_EQ(editor->env->selectedRows.size(), 2);

    // A start from the host moves the view's current row to match.
    host->NewPlaylistStart(1);
    EXPECT_EQ(view->currentIndex().row(), 1);
}

TEST_F(EditorPlaylistView, ARenamedRowIsWrittenToTheList)
{
    OpenList();
    // Editing the row's text writes the friendly name into both the editor's item and the list
    // file.
    model.item(0)->setText(QStringLiteral("Opening"));
    EXPECT_EQ(QString::fromUtf16(editor->items[0].friendlyName), QStringLiteral("Opening"));
    QSettings lpl(Path("show.lpl"), QSettings::IniFormat);
    EXPECT_EQ(lpl.value(QStringLiteral("item_0/friendly-name")).toString(), QStringLiteral("Opening"));
}

TEST_F(EditorPlaylistView, RemovedRowsLeaveTheList)
{
    OpenList();
    // With b.wav removed, c.wav moves up to index 1 and the file's count drops to 2.
    model.removeRow(1);
    EXPECT_EQ(editor->itemCount, 2);
    EXPECT_EQ(QFile::decodeName(editor->items[1].path), Path("c.wav"));
    EXPECT_EQ(editor->items[1].totalSamples, 144000);
    QSettings lpl(Path("show.lpl"), QSettings::IniFormat);
    EXPECT_EQ(lpl.value(QStringLiteral("size/size")).toInt(), 2);
    // The host reloads the shorter list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Fields(*host).playRequest.itemCount == 2; }, 10000));

    // A row whose path does not fit an item is refused and leaves the list.
    auto* tooLong = new QStandardItem(QStringLiteral("far away"));
    tooLong->setData(dir.path() + QLatin1Char('/') + QString(300, QLatin1Char('x')) + QStringLiteral(".wav"),
                     Edit::kPathRole);
    model.appendRow(tooLong);
    boxes.clear();
    model.removeRow(0);
    // Only c.wav is left: a.wav was removed, and the long row was dropped from the model and from
    // the list.
    EXPECT_EQ(Rows(), QStringList{"c.wav"});
    EXPECT_EQ(editor->itemCount, 1);
    EXPECT_EQ(QFile::decodeName(editor->items[0].path), Path("c.wav"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("too long"))) << boxes[0].toStdString();
    QSettings after(Path("show.lpl"), QSettings::IniFormat);
    EXPECT_EQ(after.value(QStringLiteral("size/size")).toInt(), 1);

    // While Trash deletes rows, the handler stays out of its way.
    editor->trashInProgress = true;
    model.removeRow(0);
    EXPECT_EQ(editor->itemCount, 1);
}

} // namespace

namespace {

TEST_F(EditorWindow, TheRecordersFileKeepsItsName)
{
    StationProfile station = hosttest::Station(ProtocolRtp);
    host->NewProfile(&station);
    // The recorder writes into the browsed folder under the name pattern %b_%n.
    ASSERT_EQ(host->OpenRecorder(Folder(), QStringLiteral("rec"), -1, QStringLiteral("%b_%n")), 0);
    ASSERT_EQ(host->StartStopRecord(true), RecordOk);
    // Each block is 480 stereo frames at a constant level; 300 blocks is 144000 frames, 3 s at 48
    // kHz.
    std::vector<int32_t> block(480 * 2, 1 << 20);
    // 3 s: a shorter recording is not kept when it ends.
    for (int i = 0; i < 300; ++i) {
        host->Recorder().RecordBlock(block.data(), 480);
        // Every tenth block is flushed so the file grows on disk while recording.
        if (i % 10 == 0)
            host->Recorder().Flush();
    }
    const QString recording = Fields(*host).recorder->FileName();
    Open();
    const QModelIndex row = Row(recording);
    boxes.clear();
    // Renaming through the model is refused while the recorder holds the file, with a message
    // saying it is being recorded.
    EXPECT_FALSE(editor->fileModel->setData(row, QStringLiteral("renamed"), Qt::EditRole));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("being recorded"))) << boxes[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(recording));
    ASSERT_EQ(host->StartStopRecord(false), RecordOk) << Fields(*host).recordProblem.toStdString();

    // A file the recorder has finished is renamed like any other.
    EXPECT_TRUE(editor->fileModel->setData(Row(recording), QStringLiteral("renamed"), Qt::EditRole));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("renamed.") + QFileInfo(recording).suffix())));
}

} // namespace
