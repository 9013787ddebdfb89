// The editor's file operations beside the recordings: new playlists,
// renaming a file with the playlists and video that refer to it, deleting
// files after asking about referring playlists, the copy made for sharing,
// and the upload and chooser requests handed to the main window.
#include "editor/edit.h"
#include "editor/droplist.h"
#include "editor/envelope.h"
#include "editor/fileview.h"
#include "engine/base/codectable.h"
#include "ui_edit.h"
#include "host/playback/playlistfile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

QString ComparablePath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool FitsItemPath(const QString& path)
{
    return QFile::encodeName(path).size() < kItemPathSize;
}

QStringList PlaylistsIn(const QString& folder)
{
    QStringList playlists;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.lpl")}, QDir::Files, QDir::Name))
        playlists << dir.filePath(name);
    return playlists;
}

bool EndsWith(const QString& path, const char* suffix)
{
    return path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

} // namespace

// Both sides go through ComparablePath, so a relative or symlinked spelling of the file being
// recorded still matches. Without a host, or while nothing is recorded, nothing counts as the
// recording.
bool Edit::IsRecordingFile(const QString& path) const
{
    if (!host || path.isEmpty())
        return false;
    const QString recording = host->RecordingFileName();
    return !recording.isEmpty() && ComparablePath(recording) == ComparablePath(path);
}

void Edit::ReportRefusedRecording()
{
    AskBox(tr("ZUVO EDIT"), tr("This file is being recorded. It can be renamed or deleted when the recording has ended."),
           false);
}

// A playlist that is already shown cannot seed a new one. The suggested name is the base name up
// to the first dot, so "take_01.wav" proposes "take_01".
void Edit::on_CreateplaylistAction()
{
    if (busy || EndsWith(currentPath, ".lpl"))
        return;
    const QString base = QFileInfo(currentPath).baseName();
    AskName(base, tr("Create a new playlist starting with ") + base, &Edit::newPlaylistname);
}

// All selected paths are checked before anything is written, so a refusal leaves no file behind.
// The name is then chosen and the file is created empty. The items are rebuilt from the browser's
// selection and written through PlaylistFile::Create. A failed write removes the empty file again.
void Edit::newPlaylistname(QString name, QString)
{
    DropNameDialog();
    if (name.isEmpty() || busy)
        return;
    const QString folder = NewFileFolder();
    const QStringList rows = SelectedBrowserFiles();
    // An item record holds 255 bytes of path: a longer one would be stored
    // empty and end every later read of the playlist before it.
    for (const QString& row : rows) {
        if (!FitsItemPath(row)) {
            AskBox(tr("ZUVO EDIT"),
                   tr("The path of %1 is too long for a playlist. No playlist was made.").arg(QFileInfo(row).fileName()),
                   false);
            return;
        }
    }
    QString target = folder + QLatin1Char('/') + name + QStringLiteral(".lpl");
    if (QFileInfo::exists(target)) {
        // An empty answer means the user gave up choosing another name, and no playlist is made.
        const QString free = AskFreeName(folder, name, QStringLiteral(".lpl"));
        if (free.isEmpty())
            return;
        target = folder + QLatin1Char('/') + free + QStringLiteral(".lpl");
    }
    if (!FitsItemPath(target)) {
        AskBox(tr("ZUVO EDIT"), tr("The name is too long. No playlist was made."), false);
        return;
    }
    QFile empty(target);
    // Truncate creates the file at once, so the chosen name is taken before the items are written
    // into it.
    if (!empty.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        AskBox(tr("ZUVO EDIT"), tr("The playlist %1 could not be written.").arg(QDir::toNativeSeparators(target)),
               false);
        return;
    }
    empty.close();
    currentPath = target;

    if (fileModel) {
        {
            // Nothing the Envelope reports while the items change is the user's.
            const QScopedValueRollback<bool> quiet(loading, true);
            // The Envelope drops its pointer to the items before FreeItems releases them, so it
            // never holds freed memory.
            env->SetItems(nullptr, 0, -1);
        }
        FreeItems();
        if (!rows.isEmpty()) {
            // The rows are rebuilt only when the browser has a model; otherwise the items already
            // held are the ones written. The friendly name is cut to kItemPathSize - 1 UTF-16
            // units.
            items = new PlaylistItem[size_t(rows.size())];
            itemCount = int32_t(rows.size());
            for (int i = 0; i < rows.size(); ++i) {
                const QByteArray local = QFile::encodeName(rows[i]);
                std::memcpy(items[i].path, local.constData(), size_t(local.size()));
                const QString friendly = QFileInfo(rows[i]).fileName().left(kItemPathSize - 1);
                std::copy(friendly.utf16(), friendly.utf16() + friendly.size(), items[i].friendlyName);
            }
        }
        currentIndex = 0;
    }
    ProbeItems();
    LoadCurrentItem();

    delete playlistFile;
    playlistFile = new PlaylistFile;
    if (!playlistFile->Create(target, items, itemCount)) {
        // The empty file made above is no playlist of the user's.
        QFile::remove(target);
        AskBox(tr("ZUVO EDIT"), tr("The playlist %1 could not be written.").arg(QDir::toNativeSeparators(target)),
               false);
        return;
    }
    // An empty playlist stays a file on disk, but only a playlist with items is loaded for
    // playing.
    if (itemCount > 0)
        LoadNewFile(target);
}

void Edit::on_RenameAction()
{
    if (busy)
        return;
    // A value of 1 means the playlist view has the focus and 0 means the browser does. The
    // playlist view renames the current row's text, while the browser renames the file currently
    // shown.
    if (focusList == 1) {
        if (playlistModel && ui->Playlistview->currentIndex().isValid())
            AskName(ui->Playlistview->currentIndex().data().toString(), tr("Rename the playlist item"),
                    &Edit::onNameRenamed);
    } else if (focusList == 0 && QFileInfo(currentPath).isFile()) {
        AskName(QFileInfo(currentPath).baseName(), tr("Rename the file"), &Edit::onfileRenamed);
    }
}

void Edit::onfileRenamed(QString newName, QString)
{
    DropNameDialog();
    if (newName.isEmpty() || busy)
        return;
    const QFileInfo oldInfo(currentPath);
    const QString oldPath = currentPath;
    // The old suffix is kept, so renaming "/r/take.wav" to "mix" gives "/r/mix.wav". The user's
    // name never carries the extension.
    const QString newPath = oldInfo.absolutePath() + QLatin1Char('/') + newName + QLatin1Char('.') + oldInfo.suffix();
    if (newPath == oldPath)
        return;
    // Renamed under a running recorder, the recording would go on into a
    // file that no longer has a name.
    if (IsRecordingFile(oldPath)) {
        ReportRefusedRecording();
        return;
    }
    if (!FitsItemPath(newPath)) {
        AskBox(tr("ZUVO EDIT"), tr("The new name is too long. The file keeps its name."), false);
        return;
    }
    if (!QFile::rename(oldPath, newPath)) {
        AskBox(tr("ZUVO EDIT"),
               tr("The file could not be renamed to %1. It keeps its name.").arg(QFileInfo(newPath).fileName()), false);
        return;
    }
    const QFileInfo newInfo(newPath);
    fileRenamed(newInfo.absolutePath(), oldInfo.fileName(), newInfo.fileName());
}

// The play file is replaced first whenever the current file was the one renamed. Only .wav renames
// go on to the playlists: every playlist in the folder of currentPath that names oldPath is
// rewritten to name newPath. A matching video file is renamed as well.
void Edit::fileRenamed(QString path, QString oldName, QString newName)
{
    const QString oldPath = path + QLatin1Char('/') + oldName;
    const QString newPath = path + QLatin1Char('/') + newName;
    const QString playlistFolder = QFileInfo(currentPath).absolutePath();
    if (QDir::cleanPath(currentPath) == QDir::cleanPath(oldPath))
        Q_EMIT NewPlayFile(newPath);
    if (ui)
        ui->fileView->setFocus();
    if (!EndsWith(oldName, ".wav"))
        return;
    QStringList unchanged;
    for (const QString& file : PlaylistsIn(playlistFolder)) {
        PlaylistFile playlist;
        // The old file is gone by now: its items are kept to be renamed.
        if (playlist.Read(file, true) <= 0)
            continue;
        const PlaylistFile::RenameResult result = playlist.RenameItem(oldPath, newPath);
        // A playlist that does not name the old path comes back with another result and is left
        // untouched. A list is reported only when its write fails or the new path does not fit its
        // items.
        if ((result == PlaylistFile::RenameResult::Renamed && !playlist.Write()) ||
            result == PlaylistFile::RenameResult::PathTooLong)
            unchanged << QFileInfo(file).fileName();
    }
    if (!unchanged.isEmpty())
        AskBox(tr("ZUVO EDIT"),
               tr("These playlists could not be changed and still name %1:\n%2").arg(oldName, unchanged.join('\n')),
               false);
    const QString oldVideo = VideoFileFor(oldPath);
    if (hasVideo && QFileInfo::exists(oldVideo))
        QFile::rename(oldVideo, VideoFileFor(newPath));
}

void Edit::on_TrashcanAction()
{
    if (busy)
        return;
    if (focusList == 1)
        TrashPlaylistRows();
    else if (focusList == 0)
        DeleteFiles(SelectedBrowserFiles());
}

void Edit::TrashPlaylistRows()
{
    // A list with a single row is never trashed.
    if (!playlistModel || playlistModel->rowCount() == 1)
        return;
    QList<int> rows;
    for (const QModelIndex& index : ui->Playlistview->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty())
        return;
    // While this flag is set, rowsRemoved returns early. PlaylistChanged therefore runs once after
    // all removals rather than once per row.
    trashInProgress = true;
    // Rows are removed from the highest down, so each removal leaves the indices still to come in
    // place. A selection of {1, 3} removes row 3 first, then row 1.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // Every row selected: the first stays, so the list is never empty.
    if (rows.size() == playlistModel->rowCount())
        rows.removeLast();
    const int lowest = rows.isEmpty() ? 0 : rows.last();
    for (int row : rows)
        playlistModel->removeRow(row);
    PlaylistChanged();
    Q_EMIT NewPlayFile(QString());
    // The row below the removed ones becomes current. With 5 rows and rows 1 and 3 removed, 3 rows
    // remain and current = min(1, 2) = 1.
    const int current = std::min(lowest, playlistModel->rowCount() - 1);
    currentIndex = std::max(current, 0);
    ui->Playlistview->setCurrentIndex(playlistModel->index(currentIndex, 0));
    ui->Playlistview->setFocus();
    trashInProgress = false;
}

QStringList Edit::SelectedBrowserFiles() const
{
    QStringList files;
    if (!fileModel || !ui->fileView->selectionModel())
        return files;
    // Only column 0 is taken, because a selected row yields one index per column and each file
    // must appear once.
    for (const QModelIndex& index : ui->fileView->selectionModel()->selectedIndexes()) {
        if (index.column() == 0 && !fileModel->isDir(index))
            files << fileModel->filePath(index);
    }
    return files;
}

// Each file is handled on its own. A refused recording or a declined question skips only that
// file. For an accepted file, its referring playlists go first, then its video, then the file
// itself.
void Edit::DeleteFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.isFile())
            continue;
        if (IsRecordingFile(path)) {
            ReportRefusedRecording();
            continue;
        }
        if (EndsWith(path, ".wav")) {
            QStringList referring;
            // Only playlists in the file's own folder are searched for references to it.
            for (const QString& file : PlaylistsIn(info.absolutePath())) {
                PlaylistFile playlist;
                if (playlist.Read(file, false) > 0 && playlist.Contains(info.absoluteFilePath()))
                    referring << file;
            }
            if (!referring.isEmpty()) {
                const QString text = referring.size() == 1
                                         ? tr("This file is referred to by 1 other file.\nDelete both files ?")
                                         : tr("This file is referred to by %1 other files.\nDelete all files ?")
                                               .arg(referring.size());
                if (AskBox(tr("File referral"), text, true) != QMessageBox::Ok)
                    continue;
                for (const QString& file : referring) {
                    RemoveFile(file);
                    // Events are processed between removals so the browser's rows can follow each
                    // one.
                    QCoreApplication::processEvents();
                }
            }
        }
        const QString video = VideoFileFor(path);
        if (QFileInfo::exists(video))
            QFile::remove(video);
        RemoveFile(path);
    }
    if (ui)
        ui->fileView->setFocus();
}

// When the model does not know the path, or its own removal fails, the file is removed directly.
void Edit::RemoveFile(const QString& path)
{
    // Through the browser's model, so that its rows follow at once.
    const QModelIndex index = fileModel ? fileModel->index(path) : QModelIndex();
    if (!index.isValid() || !fileModel->remove(index))
        QFile::remove(path);
}

void Edit::on_ShareAction()
{
    if (busy)
        return;
    // The last "_" section is dropped, so "take_0412" becomes "take" and "session_a_2" becomes
    // "session_a". A name with no underscore is kept whole.
    QString name = QFileInfo(currentPath).baseName();
    const int lastSection = name.lastIndexOf(QLatin1Char('_'));
    if (lastSection >= 0)
        name.truncate(lastSection);
    // Nothing is shared without a name, without items, or when RenderChannels reports no channels.
    if (name.isEmpty() || itemCount == 0 || RenderChannels() == 0)
        return;
    QDir().mkpath(workFolder);
    const QDateTime now = QDateTime::currentDateTime();
    // The copy is named by its base name and the current time, for example
    // workFolder/take_ddMMyyyy_hhmmss, with the extension left to the renderer.
    const QString path = workFolder + QLatin1Char('/') + name + QLatin1Char('_') +
                         now.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('_') +
                         now.toString(QStringLiteral("hhmmss"));
    QString file, mimeType;
    if (hasVideo) {
        busy = true;
        file = RenderVideo(path);
        FinishRender();
        mimeType = QStringLiteral("video/mp4");
    } else {
        // Audio is rendered with CodecL16 and offered as audio/wav.
        file = RenderPlaylist(path, CodecL16);
        mimeType = QStringLiteral("audio/wav");
    }
    // The hook is called only for a render that produced a file.
    if (!file.isEmpty() && shareHook)
        shareHook(file, mimeType);
}

void Edit::RequestUpload(const UploadService& service)
{
    // The request carries the service's name and the file shown at that moment.
    Q_EMIT OpenUpload(QLatin1String(service.name), currentPath, 0);
}

void Edit::on_AddAction()
{
    // The start folder is chosen in this order: browsePath first, then the play file's folder,
    // then the recording's folder, and finally the record folder.
    QString root;
    if (host) {
        root = QFileInfo(host->PlayFile()).absolutePath();
        if (host->PlayFile().isEmpty()) {
            const QString recording = host->RecordingFileName();
            root = !recording.isEmpty() ? QFileInfo(recording).absolutePath() : host->RecordFolder();
        }
    }
    if (!browsePath.isEmpty())
        root = browsePath;
    // The slot is named in the form Qt's SLOT macro produces, so the chosen file arrives in
    // NewPlaylistFile.
    Q_EMIT ChooseFile(this, "1NewPlaylistFile(QString)", root, root, QStringLiteral("*.wav;*.bwf;*.lpl"), 0);
}

void Edit::on_BrowseAction()
{
    Q_EMIT ChooseNewFile();
}

void Edit::NewPlaylistFile(QString file)
{
    // A chosen file takes the same path as a file dropped on the playlist view.
    if (!file.isEmpty())
        filesdropped({QUrl::fromLocalFile(file)});
}

void Edit::AddDroppedRow(const QString& text, const QString& path)
{
    QString unique = text;
    // PlaylistChanged matches items to rows by display name, so names must stay unique. A second
    // "take.wav" becomes "1_take.wav", and a third becomes "2_take.wav" because "1_take.wav" is
    // already taken.
    for (int n = 1; PlaylistRowByName(unique) >= 0; ++n)
        unique = QString::number(n) + QLatin1Char('_') + text;
    auto* row = new QStandardItem(unique);
    row->setData(path, kPathRole);
    // Clearing the drop flag keeps a drop from landing onto an existing row.
    row->setFlags(row->flags() & ~Qt::ItemIsDropEnabled);
    playlistModel->appendRow(row);
}

void Edit::filesdropped(QList<QUrl> urls)
{
    if (!playlistModel)
        return;
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        // A dropped playlist is expanded into its items, using each item's friendly name and
        // falling back to the item's file name.
        if (EndsWith(path, ".lpl")) {
            PlaylistFile playlist;
            const int count = playlist.Read(path, false);
            for (int i = 0; i < count; ++i) {
                const QString itemPath = QFile::decodeName(playlist.items[i].path);
                const QString friendly = QString::fromUtf16(playlist.items[i].friendlyName);
                AddDroppedRow(friendly.isEmpty() ? QFileInfo(itemPath).fileName() : friendly, itemPath);
            }
        } else {
            AddDroppedRow(QFileInfo(path).fileName(), path);
        }
        PlaylistChanged();
    }
    // The view's width is capped at a quarter more than its widest row needs.
    ui->Playlistview->setMaximumWidth(ui->Playlistview->sizeHintForColumn(0) * 5 / 4);
    Q_EMIT NewPlayFile(QString());
}

void Edit::ConnectFileActions()
{
    const struct {
        QAction* action;
        void (Edit::*slot)();
    } rows[] = {
        {renderAction, &Edit::on_RenderAction},       {createPlaylistAction, &Edit::on_CreateplaylistAction},
        {renameAction, &Edit::on_RenameAction},       {trashcanAction, &Edit::on_TrashcanAction},
        {shareAction, &Edit::on_ShareAction},         {addAction_, &Edit::on_AddAction},
        {browseAction, &Edit::on_BrowseAction},
    };
    // Each action's triggered signal is wired to its slot.
    for (const auto& row : rows)
        connect(row.action, &QAction::triggered, this, row.slot);
    // A service's action asks for it with the current file.
    for (int i = 0; i < kUploadServiceCount; ++i)
        if (uploadActions[i])
            connect(uploadActions[i], &QAction::triggered, this, [this, i] { RequestUpload(kUploadServices[i]); });
    connect(ui->Playlistview, &DropList::filesdropped, this, &Edit::filesdropped);
}
