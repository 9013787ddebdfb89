#include "editor/edit.h"

#include "app/processvalues.h"
#include "editor/envelope.h"
#include "editor/slideback.h"
#include "engine/files/renderer.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cstring>

namespace {

// The folder of the work files, beside the phonebooks in the data folder.
constexpr char kWorkFolderName[] = "ZuvoShared";
constexpr int kSliderBackHeight = 16;

} // namespace

Edit::Edit(QWidget* parent, CLiveLib* liveHost) : QDialog(parent), host(liveHost)
{
    setObjectName(QStringLiteral("Edit"));
    env = new Envelope(this);
    sliderBack = new slideback(this);
    sliderBack->setFixedHeight(kSliderBackHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(3);
    layout->addWidget(env, 1);
    layout->addWidget(sliderBack);

    // Every opening of the editor starts with an empty work folder: the
    // history of the last one ended with it.
    QString data = DataDirectory;
    if (data.isEmpty())
        data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    workFolder = QDir::cleanPath(data + QLatin1Char('/') + QLatin1String(kWorkFolderName));
    QDir(workFolder).removeRecursively();
    undo.Init(workFolder, QStringLiteral("undo_%1.wav"));
    redo.Init(workFolder, QStringLiteral("redo_%1.wav"));
    copy.Init(workFolder, QStringLiteral("copy.wav"));
    temp.Init(workFolder, QStringLiteral("temp.wav"));

    BuildEditActions();
    Retranslate();
}

Edit::~Edit()
{
    // The stacks delete their work files as they go; the Envelope shows the
    // items until the editor's children go, so it forgets them first.
    env->SetItems(nullptr, 0, -1);
    FreeItems();
}

void Edit::SetBrowsePath(QString path)
{
    browsePath = path;
}

void Edit::SetAFTVisible(bool on)
{
    aftVisible = on;
}

void Edit::SetDIRAVisible(bool on)
{
    diraVisible = on;
}

void Edit::SetFTPVisible(bool on)
{
    ftpVisible = on;
}

void Edit::Retranslate()
{
    setWindowTitle(tr("Audio Editor"));
    RetranslateEditActions();
    UpdateActions();
}

QString Edit::VideoFileFor(const QString& path)
{
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".mp4");
}

void Edit::FreeItems()
{
    for (int32_t i = 0; i < itemCount; ++i)
        PlaylistItemClear(&items[i]);
    delete[] items;
    items = nullptr;
    itemCount = 0;
    currentItem = nullptr;
}

void Edit::ProbeItems()
{
    RenderRequest request{};
    request.mode = RenderModeProbe;
    request.currentItem = -1;
    request.startMs = -1;
    request.itemCount = itemCount;
    request.items = items;
    Renderer* renderer = nullptr;
    RenderOpen(&renderer, &request);
    RenderClose(&renderer);
}

void Edit::newfileselected(QString file, int index)
{
    if (busy) {
        // The edit rendering now replaces the file; the load follows its end.
        loadPending = true;
        pendingPath = file;
        pendingIndex = index;
        return;
    }
    hasVideo = false;
    currentIndex = index;
    currentPath = file;
    env->SetItems(nullptr, 0, -1);
    FreeItems();
    const QFileInfo info(file);
    const QString suffix = info.suffix().toLower();
    const QByteArray local = QFile::encodeName(file);
    if (info.isFile() && (suffix == QLatin1String("wav") || suffix == QLatin1String("bwf")) &&
        local.size() < kItemPathSize) {
        items = new PlaylistItem[1];
        itemCount = 1;
        std::memcpy(items[0].path, local.constData(), size_t(local.size()));
        ProbeItems();
        hasVideo = QFileInfo::exists(VideoFileFor(file));
    }
    if (currentIndex >= itemCount)
        currentIndex = std::max(itemCount - 1, 0);
    LoadCurrentItem();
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
    const QString path = QFile::decodeName(currentItem->path);
    const bool same = path == shownPath;
    shownPath = path;
    env->SetItems(itemCount > 0 ? items : nullptr, itemCount, currentIndex);
    env->JumpMark(0);
    if (same)
        env->SetCursorMs(playStart);
    else
        playStart = qint64(env->cursor) * Envelope::kStepMs;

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
    if (!same && QFileInfo::exists(path))
        undo.Push();
    UpdateActions();
}

void Edit::newPlayingSample(int) {}
void Edit::EditStopped() {}
void Edit::DisableEditWindow() {}
void Edit::PlayListFileNrUpdated(int) {}

void Edit::BuildEditActions()
{
    struct ActionRow {
        QAction** action;
        QKeySequence shortcut;
        const char* toolTip; // a picture of the operation, not translated
        void (Edit::*slot)();
    };
    const ActionRow rows[] = {
        {&fadeInAction, QKeySequence(Qt::Key_F1), "x[/]..", &Edit::on_FadeInAction},
        {&fadeOutAction, QKeySequence(Qt::Key_F4), "..[\\]x", &Edit::on_FadeOutAction},
        {&cutAction, QKeySequence(QKeySequence::Cut), "..[x].. -> C", &Edit::on_CutAction},
        {&copyAction, QKeySequence(QKeySequence::Copy), "[..] -> C", &Edit::on_CopyAction},
        {&insertAction, QKeySequence(QKeySequence::Paste), "..|C..", &Edit::on_InsertAction},
        {&deleteAction, QKeySequence(QKeySequence::Delete), "..[x]..", &Edit::on_DelAction},
        {&cropAction, QKeySequence(Qt::CTRL | Qt::Key_Delete), "x[..]x", &Edit::on_CropAction},
        {&undoAction, QKeySequence(QKeySequence::Undo), nullptr, &Edit::on_UndoAction},
        {&redoAction, QKeySequence(QKeySequence::Redo), nullptr, &Edit::on_RedoAction},
        {&revertAction, QKeySequence(QKeySequence::Cancel), nullptr, &Edit::on_CancelAction},
    };
    for (const ActionRow& row : rows) {
        auto* action = new QAction(this);
        action->setShortcut(row.shortcut);
        action->setShortcutVisibleInContextMenu(true);
        if (row.toolTip)
            action->setToolTip(QString::fromLatin1(row.toolTip));
        connect(action, &QAction::triggered, this, row.slot);
        addAction(action);
        *row.action = action;
    }
}

void Edit::RetranslateEditActions()
{
    fadeInAction->setText(tr("Fade In"));
    fadeOutAction->setText(tr("Fade Out"));
    cutAction->setText(tr("Cut"));
    copyAction->setText(tr("Copy"));
    insertAction->setText(tr("Insert"));
    deleteAction->setText(tr("Delete"));
    cropAction->setText(tr("Crop"));
    revertAction->setText(tr("Revert"));
    revertAction->setToolTip(tr("to original file"));
}

void Edit::UpdateActions()
{
    const bool editable = !hasVideo;
    for (QAction* action : {fadeInAction, fadeOutAction, cutAction, copyAction, deleteAction, cropAction,
                            insertAction, undoAction, redoAction})
        action->setEnabled(editable);
    revertAction->setVisible(undo.Size() >= 1);
    // The bottom undo entry is the file as loaded: it is no step to undo.
    undoAction->setText(tr("Undo (%1)").arg(std::max(undo.Size() - 1, 0)));
    undoAction->setVisible(undo.Size() > 1);
    redoAction->setText(tr("Redo (%1)").arg(redo.Size()));
    redoAction->setVisible(!redo.IsEmpty());
    insertAction->setVisible(!copy.IsEmpty());
}
