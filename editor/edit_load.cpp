// The editor's loading: the browser's file model and folder, the load of a
// file the host hands back after loading it for playing, the item shown in
// the waveform, the browser's events and the playlist view's handlers.
#include "editor/edit.h"
#include "editor/envelope.h"
#include "editor/fileview.h"
#include "engine/files/renderer.h"
#include "host/audio/toolkit/streamthread.h"
#include "host/playback/playlistfile.h"
#include "ui_edit.h"
#include "windowbase/messagebox.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QEventLoop>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Rows of the date column: the browser shows the newest recording first.
constexpr int kDateColumn = 3;
// The playlist view grows to a quarter more than its rows need.
constexpr int kPlaylistWidthNumerator = 5;
constexpr int kPlaylistWidthDenominator = 4;

bool HasSuffix(const QString& path, std::initializer_list<const char*> suffixes)
{
    for (const char* suffix : suffixes)
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

QString CleanFolder(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// The item's display name: its friendly name, else the file name of its path.
QString DisplayNameOf(const PlaylistItem& item)
{
    const QString friendly = QString::fromUtf16(item.friendlyName);
    return friendly.isEmpty() ? QFileInfo(QFile::decodeName(item.path)).fileName() : friendly;
}

void CopyParts(PlaylistItem& to, const PlaylistItem& from)
{
    delete[] to.parts;
    to.parts = nullptr;
    to.partCount = 0;
    if (!from.parts || from.partCount <= 0)
        return;
    to.parts = new FilePart[size_t(from.partCount)];
    to.partCount = from.partCount;
    std::copy(from.parts, from.parts + from.partCount, to.parts);
}

void SetFriendlyName(PlaylistItem& item, const QString& name)
{
    std::fill(std::begin(item.friendlyName), std::end(item.friendlyName), char16_t(0));
    const int units = std::min(int(name.size()), kItemPathSize - 1);
    std::memcpy(item.friendlyName, name.utf16(), size_t(units) * sizeof(char16_t));
}

} // namespace

// ---- the browser's model and folder ----

// The model's root is the browse folder itself: a model that lists files
// only hides a folder its file-information thread has already seen, so a
// root above the browse folder can lose it.
void Edit::SetupFileView()
{
    fileview* old = fileModel;
    QItemSelectionModel* oldSelection = ui->fileView->selectionModel();
    fileModel = new fileview(this);
    fileModel->mayRename = [this](const QString& path) { return MayChangeFile(path); };
    fileModel->setReadOnly(false);
    fileModel->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    fileModel->setNameFilters({QStringLiteral("*.wav"), QStringLiteral("*.bwf"), QStringLiteral("*.lpl")});
    fileModel->setNameFilterDisables(false);
    ui->fileView->setModel(fileModel);
    connect(fileModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, &Edit::toBeRemoved);
    connect(fileModel, &QFileSystemModel::fileRenamed, this, &Edit::fileRenamed);
    delete oldSelection;
    delete old;
}

void Edit::SetBrowsePath(QString path)
{
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    const QFileInfo info(path);
    // A folder named like a file ("Takes.rec") is browsed as a folder.
    if (!info.isDir() && !info.suffix().isEmpty()) {
        browsePath = CleanFolder(info.absolutePath());
        RemoveLeftRenders(browsePath);
        SetupFileView();
        ui->fileView->setRootIndex(fileModel->setRootPath(browsePath));
        const QModelIndex row = fileModel->index(path);
        ui->fileView->setCurrentIndex(row);
        ui->fileView->scrollTo(row);
        if (currentPath != path)
            newfileselected(path, 0);
        return;
    }
    browsePath = CleanFolder(path);
    RemoveLeftRenders(browsePath);
    SetupFileView();
    ui->fileView->setRootIndex(fileModel->setRootPath(browsePath));
    if (!currentPath.contains(path)) {
        currentPath = path;
    } else {
        const QModelIndex row = fileModel->index(currentPath);
        ui->fileView->setCurrentIndex(row);
        ui->fileView->scrollTo(row);
    }
}

// ---- the load ----

bool Edit::PathFits(const QString& path)
{
    if (QFile::encodeName(path).size() < kItemPathSize)
        return true;
    QMessageBox box(QMessageBox::Warning, tr("ZUVO EDIT"),
                    tr("The path of this file is too long to be edited:\n%1\nMove it to a folder with a shorter path.")
                        .arg(path));
    PrepareMessageBox(&box);
    RunMessageBox(&box);
    return false;
}

void Edit::EmptyPlaylistView()
{
    if (playlistModel)
        playlistModel->removeRows(0, playlistModel->rowCount());
}

// A load's reading: the items it probes and the peaks of the one shown,
// owned by its thread until the thread hands them back.
struct Edit::LoadJob {
    PlaylistItem* items = nullptr; // count entries, owned
    int32_t count = 0;
    int shown = 0;
    Envelope::Peaks peaks;
    // A whole copy of the file to be shown, for the bottom of its undo
    // stack (none when the load shows the file shown before): from, made
    // at copy when copied is set.
    QString copyFrom;
    QString copy;
    bool copied = false;
    // Set by the window's thread when the reading is no longer wanted: the
    // thread then makes no peaks.
    std::atomic<bool> overtaken{false};
    // The window's thread only: the thread has handed its reading back and
    // been joined; the event loop its load waits in, while it waits.
    bool ended = false;
    QEventLoop* waiting = nullptr;
    std::thread thread;

    ~LoadJob()
    {
        if (thread.joinable())
            thread.join();
        for (int32_t i = 0; i < count; ++i)
            PlaylistItemClear(&items[i]);
        delete[] items;
        // A copy no stack took.
        if (!copy.isEmpty())
            QFile::remove(copy);
    }
};

void Edit::newfileselected(QString path, int index)
{
    if (busy) {
        // An edit is rendering from the items this load would free: the
        // load waits for its end, coming back through the event queue.
        loadWaiting = true;
        QMetaObject::invokeMethod(
            this, [this, path, index] { newfileselected(path, index); }, Qt::QueuedConnection);
        return;
    }
    // Nothing the Envelope reports while the items change is the user's.
    // The window's events run while the file is read, and may close the
    // editor: the flag goes back only to an editor that is still there.
    struct Quiet {
        QPointer<Edit> editor;
        bool was;
        ~Quiet()
        {
            if (editor)
                editor->loading = was;
        }
    } quiet{this, loading};
    loading = true;
    // A load in flight is overtaken by this one.
    const uint64_t generation = ++loadGeneration;
    for (const std::shared_ptr<LoadJob>& job : loadJobs) {
        job->overtaken = true;
        if (job->waiting)
            job->waiting->quit();
    }
    loadedPeaks.reset();
    loadWaiting = false;
    // The new file's place; the video flag waits for what the file holds.
    hasVideo = false;
    currentIndex = index;
    currentPath = path;
    const QFileInfo info(path);
    // The browser follows a file from another folder.
    if (browsePath.isEmpty() || (info.exists() && CleanFolder(info.absolutePath()) != browsePath))
        SetBrowsePath(path);
    if (generation != loadGeneration)
        return; // SetBrowsePath loaded the file itself
    ReleaseItems();

    bool loaded = false;
    bool playlist = false;
    if (info.isFile() && HasSuffix(path, {".lpl"})) {
        ShowPlaylistChosen(info);
        loaded = playlist = ReadPlaylist(path);
    } else if (info.isFile() && HasSuffix(path, {".wav", ".bwf"})) {
        ShowRecordingChosen(info);
        // PathFits refuses a path too long for an item.
        if (PathFits(path)) {
            TakeRecording(path);
            ShowPlaylistView(false);
            loaded = true;
        }
    }
    if (loaded) {
        // The item shown, as the steps after the load will choose it.
        const int shown = std::clamp(index, 0, std::max(itemCount - 1, 0));
        bool gone = false;
        if (!ProbeOffThread(shown, gone))
            return;
        if (playlist) {
            // The list's own parts win over those in the files.
            for (int i = 0; i < itemCount && i < playlistFile->count; ++i)
                if (playlistFile->items[i].partCount > 0)
                    CopyParts(items[i], playlistFile->items[i]);
            ListPlaylistRows();
        } else {
            hasVideo = QFileInfo::exists(VideoFileFor(path));
        }
    }

    // Repaints and queued signals run; clicks and keys wait for the end.
    // What runs may close the editor or load another file: this load then
    // has nothing more to show.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!quiet.editor || generation != loadGeneration)
        return;
    if (loaded) {
        ShowLoaded(path);
    } else {
        FreeItems();
        items = new PlaylistItem[0];
        ShowNothingLoaded();
    }
    // The chosen item within the loaded ones.
    if (currentIndex >= itemCount)
        currentIndex = std::max(itemCount - 1, 0);
    if (currentIndex < 0)
        currentIndex = 0;
    LoadCurrentItem();
    loadedPeaks.reset();
    playing = false;
    ShowCurrentItem();
}

bool Edit::ProbeOffThread(int shownIndex, bool& gone)
{
    // The items go to the thread: until it hands them back the editor has
    // none, and what the user does meanwhile reaches no item and changes
    // no file.
    auto job = std::make_shared<LoadJob>();
    job->items = items;
    job->count = itemCount;
    job->shown = shownIndex;
    // A file other than the one shown starts a new undo history, whose
    // bottom entry is a whole copy of it: made on the thread too.
    if (shownIndex < itemCount) {
        const QString shownFile = QFile::decodeName(items[shownIndex].path);
        if (shownFile != shownPath) {
            job->copyFrom = shownFile;
            job->copy = undo.folder.absoluteFilePath(QStringLiteral("loading_%1.wav").arg(loadGeneration));
        }
    }
    items = nullptr;
    itemCount = 0;
    currentItem = &emptyItem;
    for (QAction* action : FileActions())
        action->setEnabled(false);
    for (QAction* action : {fadeInAction, fadeOutAction, cutAction, copyAction, deleteAction, cropAction,
                            insertAction, undoAction, redoAction})
        action->setEnabled(false);

    if (!loadResults)
        loadResults = new WorkQueue;
    const uint64_t generation = loadGeneration;
    QEventLoop waiting;
    job->waiting = &waiting;
    loadJobs.push_back(job);
    LoadJob* reading = job.get();
    WorkQueue* results = loadResults;
    QPointer<Edit> self(this);
    // The thread touches only its job and the queue, both of which outlive
    // it: the editor joins every load thread before it lets them go.
    job->thread = std::thread([this, reading, results] {
        Edit::ProbeItems(reading->items, reading->count);
        if (!reading->overtaken)
            reading->peaks = Envelope::MakePeaks(reading->items, reading->count, reading->shown);
        if (!reading->overtaken && !reading->copy.isEmpty())
            reading->copied = CopyFileChecked(reading->copyFrom, reading->copy, false);
        results->Post([this, reading] { LoadThreadEnded(reading); });
    });
    // Every event runs meanwhile, the user's too; the loop ends when the
    // thread hands its reading back, a newer load overtakes this one, or
    // the editor goes.
    if (!results->Wakes()) {
        // Without the queue's wake-up the window waits for the reading, as
        // it did before loads had threads of their own.
        job->thread.join();
        LoadThreadEnded(reading);
    }
    if (!reading->ended)
        waiting.exec();
    if (!self) {
        gone = true;
        return false;
    }
    reading->waiting = nullptr;
    if (generation != loadGeneration) {
        // Overtaken: a thread still reading is joined when it ends.
        if (reading->ended)
            loadJobs.erase(std::remove(loadJobs.begin(), loadJobs.end(), job), loadJobs.end());
        return false;
    }
    loadJobs.erase(std::remove(loadJobs.begin(), loadJobs.end(), job), loadJobs.end());
    items = reading->items;
    itemCount = reading->count;
    reading->items = nullptr;
    reading->count = 0;
    loadedPeaks = job;
    return true;
}

void Edit::LoadThreadEnded(LoadJob* job)
{
    const auto at = std::find_if(loadJobs.begin(), loadJobs.end(),
                                 [job](const std::shared_ptr<LoadJob>& held) { return held.get() == job; });
    if (at == loadJobs.end())
        return;
    job->thread.join();
    job->ended = true;
    if (job->waiting) {
        job->waiting->quit();
        return; // its load takes what it read
    }
    // Overtaken: what it read goes.
    loadJobs.erase(at);
}

void Edit::EndLoads()
{
    ++loadGeneration;
    for (const std::shared_ptr<LoadJob>& job : loadJobs) {
        job->overtaken = true;
        if (job->waiting)
            job->waiting->quit();
        if (job->thread.joinable())
            job->thread.join();
    }
    loadJobs.clear();
    loadedPeaks.reset();
    delete loadResults;
    loadResults = nullptr;
}

// ---- the load's items ----

void Edit::ReleaseItems()
{
    // The Envelope and the edits let go of the items before they go, so
    // that nothing run by the events the load processes reaches freed items.
    delete playlistFile;
    playlistFile = nullptr;
    env->SetItems(nullptr, 0, -1);
    FreeItems();
    PlaylistItemClear(&emptyItem);
    currentItem = &emptyItem;
}

bool Edit::ReadPlaylist(const QString& path)
{
    playlistFile = new PlaylistFile;
    const int count = playlistFile->Read(path, false);
    if (count <= 0 || !playlistFile->items) {
        delete playlistFile;
        playlistFile = nullptr;
        return false;
    }
    items = new PlaylistItem[size_t(count)];
    itemCount = count;
    for (int i = 0; i < count; ++i) {
        std::memcpy(items[i].path, playlistFile->items[i].path, sizeof items[i].path);
        std::memcpy(items[i].friendlyName, playlistFile->items[i].friendlyName, sizeof items[i].friendlyName);
    }
    return true;
}

void Edit::TakeRecording(const QString& path)
{
    const QByteArray local = QFile::encodeName(path);
    items = new PlaylistItem[1];
    itemCount = 1;
    std::memcpy(items[0].path, local.constData(), size_t(local.size()));
}

// ---- what the load shows ----

void Edit::ShowPlaylistView(bool shown)
{
    if (!playlistModel)
        return;
    ui->Playlistview->setVisible(shown);
    EmptyPlaylistView();
}

void Edit::ShowPlaylistChosen(const QFileInfo& info)
{
    // A playlist is one already: nothing to create from it.
    ui->createplaylist->hide();
    createPlaylistAction->setVisible(false);
    createPlaylistAction->setEnabled(false);
    ui->filename->setText(info.completeBaseName());
    ShowPlaylistView(true);
}

void Edit::ShowRecordingChosen(const QFileInfo& info)
{
    // A single recording can become a new playlist.
    ui->createplaylist->show();
    createPlaylistAction->setEnabled(true);
    ui->filename->setText(info.completeBaseName());
}

void Edit::ListPlaylistRows()
{
    if (!playlistModel)
        return;
    int widest = 0;
    const QFontMetrics metrics(ui->Playlistview->font());
    for (int i = 0; i < itemCount; ++i) {
        auto* row = new QStandardItem(DisplayNameOf(items[i]));
        row->setData(QFile::decodeName(items[i].path), kPathRole);
        row->setFlags(row->flags() & ~Qt::ItemIsDropEnabled);
        playlistModel->appendRow(row);
        widest = std::max(widest, metrics.horizontalAdvance(row->text()));
    }
    ui->Playlistview->setMaximumWidth(widest * kPlaylistWidthNumerator / kPlaylistWidthDenominator);
}

void Edit::ShowLoaded(const QString& path)
{
    for (QAction* action : FileActions())
        action->setEnabled(true);
    const QHeaderView* header = ui->fileView->header();
    ui->fileView->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QModelIndex row = fileModel->index(path);
    if (row.isValid() && row.parent() == ui->fileView->rootIndex()) {
        ui->fileView->setCurrentIndex(row);
        ui->fileView->scrollTo(row);
    }
    focusList = 0;
}

void Edit::ShowNothingLoaded()
{
    ui->createplaylist->show();
    createPlaylistAction->setVisible(true);
    createPlaylistAction->setEnabled(false);
    for (QAction* action : FileActions())
        action->setEnabled(false);
    ui->filename->clear();
    ShowPlaylistView(false);
    ui->fileView->setCurrentIndex(QModelIndex());
    focusList = -1;
}

void Edit::ShowCurrentItem()
{
    CheckKickColor();
    // A playlist's view marks the current item and takes the keys.
    if (itemCount > 1 && playlistModel) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ui->Playlistview->setCurrentIndex(playlistModel->index(currentIndex, 0));
        focusList = 1;
    }
    previewPlace->setVisible(hasVideo);
}

void Edit::LoadCurrentItem()
{
    if (currentIndex < itemCount) {
        currentItem = &items[currentIndex];
    } else {
        currentIndex = 0;
        PlaylistItemClear(&emptyItem);
        emptyItem = PlaylistItem{};
        currentItem = itemCount > 0 ? &items[0] : &emptyItem;
    }
    if (!items && itemCount == 0 && currentItem != &emptyItem)
        return;
    const QString path = QFile::decodeName(currentItem->path);
    const bool same = path == shownPath;
    shownPath = path;
    // What the Envelope reports while it takes the file is the file's own
    // selection: nothing to write back.
    {
        const QScopedValueRollback<bool> quiet(loading, true);
        if (loadedPeaks && loadedPeaks->shown == currentIndex && itemCount > 0)
            env->SetItems(items, itemCount, currentIndex, std::move(loadedPeaks->peaks));
        else
            env->SetItems(itemCount > 0 ? items : nullptr, itemCount, currentIndex);
        env->JumpMark(0);
        if (same)
            env->SetCursorMs(playStart);
        else
            playStart = qint64(env->cursor) * Envelope::kStepMs;
    }

    // The stacks follow the file: a new file starts a new history whose
    // bottom entry is the file as loaded; a reload of the same file (after
    // an edit) keeps it. The clip board stays, so a clip can go into
    // another file.
    if (!same) {
        undo.Clear();
        redo.Clear();
        temp.Clear();
    }
    for (FileStack* stack : {&undo, &redo, &temp}) {
        stack->currentFile = path;
        if (!QFileInfo::exists(path))
            stack->errorText = QStringLiteral("File Stack for none existing file");
    }
    if (!same && QFileInfo::exists(path)) {
        // The load's thread copied the file already, when it read it.
        if (loadedPeaks && loadedPeaks->copied && loadedPeaks->copyFrom == path) {
            undo.PushCopied(loadedPeaks->copy);
            loadedPeaks->copy.clear();
        } else {
            undo.Push();
        }
    }
    loadedPeaks.reset();
    UpdateActions();
}

// ---- the browser ----

void Edit::on_fileView_clicked(const QModelIndex& index)
{
    focusList = 0;
    if (!playing && fileModel)
        Q_EMIT NewPlayFile(fileModel->filePath(index));
}

void Edit::on_fileView_doubleClicked(const QModelIndex& index)
{
    focusList = 0;
    if (fileModel)
        Q_EMIT NewPlayFile(fileModel->filePath(index));
}

void Edit::toBeRemoved(const QModelIndex& parent, int first, int last)
{
    if (!fileModel)
        return;
    for (int row = first; row <= last; ++row) {
        if (fileModel->filePath(fileModel->index(row, 0, parent)) == currentPath) {
            Q_EMIT NewPlayFile(QString());
            break;
        }
    }
    ui->fileView->setFocus();
}

// ---- the playlist view (with a model only) ----

void Edit::SetPlaylistModel(QStandardItemModel* model)
{
    playlistModel = model;
    ui->Playlistview->setModel(model);
    if (!model) {
        ui->Playlistview->hide();
        return;
    }
    connect(ui->Playlistview, &QListView::indexesMoved, this, &Edit::indexesMoved);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &Edit::rowsRemoved);
    connect(model, &QAbstractItemModel::rowsMoved, this, &Edit::rowsMoved);
    connect(model, &QAbstractItemModel::rowsInserted, this, &Edit::PlaylistrowsInserted);
    connect(model, &QStandardItemModel::itemChanged, this, &Edit::PlayListItemChanged);
    connect(model, &QAbstractItemModel::dataChanged, this, &Edit::PlayListdataChanged);
    connect(ui->Playlistview->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Edit::PlaylistselectionChanged);
}

void Edit::on_Playlistview_clicked(const QModelIndex&)
{
    focusList = 1;
}

void Edit::PlaylistselectionChanged(const QItemSelection&, const QItemSelection&)
{
    if (playing || !playlistModel)
        return;
    const QModelIndexList rows = ui->Playlistview->selectionModel()->selectedRows();
    if (rows.size() == 1) {
        const int row = rows.first().row();
        if (row >= itemCount)
            return;
        currentIndex = row;
        LoadCurrentItem();
        Q_EMIT NewPlaylistStart(row);
    } else if (rows.size() > 1) {
        env->SetSelectedRows(rows);
    }
}

void Edit::PlayListFileNrUpdated(int item)
{
    if (playlistModel && item >= 0 && item < itemCount)
        ui->Playlistview->setCurrentIndex(playlistModel->index(item, 0));
}

void Edit::PlayListItemChanged(QStandardItem* row)
{
    if (!row || !playlistModel)
        return;
    const int r = row->row();
    if (r < 0 || r >= itemCount || !playlistFile || r >= playlistFile->count)
        return;
    if (row->data(kPathRole).toString() != QFile::decodeName(items[r].path))
        return;
    SetFriendlyName(items[r], row->text());
    SetFriendlyName(playlistFile->items[r], row->text());
    playlistFile->Write();
    Q_EMIT NewPlayFile(QString());
}

void Edit::PlaylistChanged()
{
    if (!playlistModel)
        return;
    // A row whose path does not fit an item is refused and leaves the list:
    // an item without its path would play and render nothing.
    for (int r = playlistModel->rowCount() - 1; r >= 0; --r) {
        const QString path = playlistModel->item(r)->data(kPathRole).toString();
        if (!PathFits(path)) {
            const QScopedValueRollback<bool> quiet(trashInProgress, true);
            playlistModel->removeRow(r);
        }
    }
    const int rows = playlistModel->rowCount();
    auto* rebuilt = new PlaylistItem[size_t(std::max(rows, 0))];
    std::vector<bool> filled(size_t(std::max(rows, 0)), false);
    for (int i = 0; i < itemCount; ++i) {
        const int at = PlaylistRowByName(DisplayNameOf(items[i]));
        if (at >= 0 && !filled[size_t(at)]) {
            rebuilt[at] = items[i];
            items[i].parts = nullptr;
            items[i].levelData = nullptr;
            filled[size_t(at)] = true;
        }
    }
    for (int r = 0; r < rows; ++r) {
        if (filled[size_t(r)])
            continue;
        const QStandardItem* row = playlistModel->item(r);
        const QString path = row->data(kPathRole).toString();
        const QByteArray local = QFile::encodeName(path);
        std::memcpy(rebuilt[r].path, local.constData(), size_t(local.size()));
        SetFriendlyName(rebuilt[r], row->text());
    }
    {
        const QScopedValueRollback<bool> quiet(loading, true);
        env->SetItems(nullptr, 0, -1);
    }
    FreeItems();
    items = rebuilt;
    itemCount = rows;
    ProbeItems();
    if (playlistFile)
        playlistFile->SetItems(items, itemCount);
    currentIndex = std::clamp(currentIndex, 0, std::max(itemCount - 1, 0));
    LoadCurrentItem();
}

void Edit::rowsRemoved(const QModelIndex&, int, int)
{
    if (trashInProgress)
        return;
    PlaylistChanged();
    Q_EMIT NewPlayFile(QString());
    currentIndex = std::min(currentIndex, std::max(itemCount - 1, 0));
    if (playlistModel)
        ui->Playlistview->setCurrentIndex(playlistModel->index(currentIndex, 0));
}

int Edit::PlaylistRowByName(const QString& text) const
{
    if (!playlistModel)
        return -1;
    for (int r = 0; r < playlistModel->rowCount(); ++r)
        if (playlistModel->index(r, 0).data(Qt::DisplayRole).toString() == text)
            return r;
    return -1;
}

int Edit::PlaylistRowByPath(const QString& path) const
{
    if (!playlistModel)
        return -1;
    for (int r = 0; r < playlistModel->rowCount(); ++r)
        if (playlistModel->index(r, 0).data(kPathRole).toString() == path)
            return r;
    return -1;
}

void Edit::onNameRenamed(QString name, QString)
{
    if (!name.isEmpty() && playlistModel) {
        const QModelIndex row = ui->Playlistview->currentIndex();
        if (row.isValid())
            playlistModel->setData(row, name, Qt::DisplayRole);
    }
}

