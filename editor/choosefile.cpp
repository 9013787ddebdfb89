/*
 * A dialog that lets the user pick a file or folder from a QFileSystemModel tree, and delete files
 * from it. Setup must run first: it sets the mode, name filters, root and currentFolder. OK and
 * Cancel both emit newText and then hideme, with an empty text meaning nothing new was chosen. The
 * trash button deletes each selected file together with its same-named .mp4 beside it. It refuses
 * a file the recorder is writing, and for a .wav it first asks about deleting the .lpl playlists
 * in its folder that list it.
 */
#include "editor/choosefile.h"

#include "host/playback/playlistfile.h"
#include "host/recordfile/recordfile.h"
#include "ui_choosefile.h"
#include "windowbase/messagebox.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontInfo>
#include <QMessageBox>
#include <QStyle>

namespace {

// The recording's video beside it: same folder, same complete base name.
QString CompanionVideo(const QFileInfo& file)
{
    // For example, /rec/take.1.wav gives /rec/take.1.mp4, since completeBaseName keeps everything
    // before the last dot.
    return file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".mp4");
}

int ApplicationFontPixels()
{
    const QFont font = QApplication::font();
    // A font set in points has no pixel size (pixelSize() is not positive), so QFontInfo supplies
    // the size it actually resolves to.
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

} // namespace

choosefile::choosefile(QWidget* parent) : QDialog(parent), ui(new Ui::choosefile)
{
    ui->setupUi(this);
    ui->BackDir->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    ui->Trashcan->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    model = new QFileSystemModel(this);
    ui->fileView->setModel(model);
}

choosefile::~choosefile() = default;

void choosefile::Setup(QString root, QString current, QString filters, int newMode)
{
    mode = newMode;
    // currentFolder is what on_OK_clicked compares a choice against to decide whether the choice
    // is news.
    currentFolder = QDir(current);
    if (!filters.isEmpty()) {
        // "*.wav;*.lpl" gives two patterns; a string of only separators gives none, and then the
        // model's earlier filters stay.
        const QStringList patterns = filters.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (!patterns.isEmpty())
            model->setNameFilters(patterns);
    }
    // Files-only still lists the folders, so that the user can walk through
    // them to a file (OK on a folder opens or closes it in that mode).
    QDir::Filters filter = QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot;
    if (mode == FoldersAndFiles)
        filter = QDir::AllDirs | QDir::Drives | QDir::Files | QDir::NoDotAndDotDot;
    else if (mode == FoldersOnly)
        filter = QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot;
    model->setFilter(filter);
    // The model only loads and watches what lies under its root path; the view then shows the
    // root's children alone.
    model->setRootPath(root);
    ui->fileView->setRootIndex(model->index(root));
}

void choosefile::ToggleExpanded(const QModelIndex& index)
{
    ui->fileView->setExpanded(index, !ui->fileView->isExpanded(index));
}

void choosefile::on_OK_clicked()
{
    const QModelIndexList selected = ui->fileView->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        Q_EMIT newText(QString());
        Q_EMIT hideme();
        return;
    }
    // With row selection, selectedIndexes holds one index per column, so column 0 of the first is
    // taken as the entry itself.
    const QModelIndex entry = selected.first().sibling(selected.first().row(), 0);
    if (model->isDir(entry) && mode == FilesOnly) {
        ToggleExpanded(entry);
        return;
    }
    selectedPath = QDir(model->filePath(entry));
    // Choosing the folder already current emits an empty text, just as Cancel does.
    if (selectedPath == currentFolder) {
        Q_EMIT newText(QString());
    } else {
        // Remembered, so a second OK on the same entry reports nothing.
        currentFolder = selectedPath;
        Q_EMIT newText(selectedPath.absolutePath());
    }
    Q_EMIT hideme();
}

void choosefile::on_Cancel_clicked()
{
    Q_EMIT newText(QString());
    Q_EMIT hideme();
}

void choosefile::on_fileView_clicked(QModelIndex index)
{
    // Only a record of the click; OK reads the selection again rather than this value.
    selectedPath = QDir(model->filePath(index));
    if (model->isDir(index))
        ToggleExpanded(index.sibling(index.row(), 0));
}

void choosefile::on_BackDir_clicked()
{
    const QString rootNow = model->filePath(ui->fileView->rootIndex());
    // An empty path comes from the invalid root index; cdUp below fails at "/", leaving the root
    // unchanged.
    if (rootNow.isEmpty())
        return;
    QDir parent(rootNow);
    if (!parent.cdUp())
        return;
    model->setRootPath(parent.absolutePath());
    ui->fileView->setRootIndex(model->index(parent.absolutePath()));
}

void choosefile::selectCurrent()
{
    const QModelIndex current = model->index(currentFolder.absolutePath());
    // A folder the model has not loaded yet may have no valid index; then nothing is scrolled or
    // selected.
    if (!current.isValid())
        return;
    ui->fileView->scrollTo(current);
    ui->fileView->setCurrentIndex(current);
}

void choosefile::on_Show()
{
    selectCurrent();
    resize();
}

void choosefile::resize()
{
    const int pixels = ApplicationFontPixels();
    QTreeView* view = ui->fileView;
    for (int column : {0, 1, 3})
        view->resizeColumnToContents(column);
    const int nameWidth = view->columnWidth(0);
    // With 16-pixel text, a name column of 60 widens to 80 (the 5-character minimum), and one of
    // 200 becomes 208.
    view->setColumnWidth(0, 5 * pixels > nameWidth ? 5 * pixels : nameWidth + pixels / 2);
    view->setColumnWidth(1, view->columnWidth(1) + pixels / 2);
    view->setColumnWidth(3, view->columnWidth(3) + pixels / 2);
    view->viewport()->update();
}

bool choosefile::IsBeingRecorded(const QString& path, const QString& companionVideo) const
{
    // Either an empty recorder callback or a null recording means nothing is being recorded.
    const RecordFile* current = recorder ? recorder() : nullptr;
    if (!current)
        return false;
    const QFileInfo recording(current->FileName());
    const QString recordingPath = recording.absoluteFilePath();
    // Deleting a file beside the recording with the same base name would take
    // the recording's video with it.
    return path == recordingPath || companionVideo == CompanionVideo(recording);
}

bool choosefile::DeleteReferringPlaylists(const QString& path)
{
    const QFileInfo file(path);
    QStringList referring;
    const QDir folder = file.absoluteDir();
    // Only playlists in the same folder as the file are examined.
    for (const QString& name : folder.entryList({QStringLiteral("*.lpl")}, QDir::Files)) {
        PlaylistFile list;
        const QString listPath = folder.absoluteFilePath(name);
        // A playlist that cannot be read refers to nothing.
        if (list.Read(listPath, false) > 0 && list.Contains(path))
            referring << listPath;
    }
    if (referring.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Question, tr("File referral"),
                    referring.size() == 1
                        ? tr("This file is referred to by 1 other file.\nDelete both files ?")
                        : tr("This file is referred to by %1 other files.\nDelete all files ?").arg(referring.size()),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    PrepareMessageBox(&box);
    // Cancel keeps the file and its playlists; the caller skips that file.
    if (RunMessageBox(&box) != QMessageBox::Ok)
        return false;
    for (const QString& listPath : referring)
        QFile::remove(listPath);
    return true;
}

void choosefile::on_Trashcan_clicked()
{
    // Paths first: every deletion changes the model under the selection.
    QStringList paths;
    // Column 0 gives one path per selected row; folders are never deleted.
    for (const QModelIndex& index : ui->fileView->selectionModel()->selectedIndexes())
        if (index.column() == 0 && !model->isDir(index))
            paths << QFileInfo(model->filePath(index)).absoluteFilePath();
    for (const QString& path : paths) {
        const QFileInfo file(path);
        const QString video = CompanionVideo(file);
        if (IsBeingRecorded(path, video)) {
            QMessageBox box(QMessageBox::Warning, tr("File in use"),
                            tr("%1 is being recorded and cannot be deleted.").arg(file.fileName()),
                            QMessageBox::Ok, this);
            PrepareMessageBox(&box);
            RunMessageBox(&box);
            continue;
        }
        if (path.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive) && !DeleteReferringPlaylists(path))
            continue;
        // Neither removal is checked; a failed delete leaves the file listed.
        if (QFileInfo::exists(video))
            QFile::remove(video);
        const QModelIndex index = model->index(path);
        if (index.isValid())
            model->remove(index);
    }
}
