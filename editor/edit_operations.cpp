// The editor's edit operations: rendering an edit into a work file, and the
// ten operations of the Edit menu with their exact stack steps.
#include "editor/edit.h"
#include "editor/envelope.h"
#include "editor/slideback.h"
#include "engine/base/codectable.h"
#include "host/recordfile/recordfile.h"
#include "windowbase/messagebox.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMessageBox>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// Work files are 16-bit linear PCM WAV (CodecL16).
constexpr int32_t kWorkFileBitrate = 64000;
// The renderer's plain WAV header: the data size is its last field.
constexpr int32_t kWavHeaderBytes = 44;
constexpr int kWavDataSizeOffset = 40;
// Delete and Cut leave at least a tenth of a second.
constexpr int kLeastRemainingDivisor = 10;

struct Stretch {
    int32_t start;
    int32_t end;
};

// A render item naming a file by its local 8-bit path, with its own parts
// (none: the whole file). The caller frees it with PlaylistItemClear.
PlaylistItem ItemOf(const char* path, std::initializer_list<Stretch> stretches)
{
    PlaylistItem item;
    std::memcpy(item.path, path, strnlen(path, kItemPathSize - 1));
    if (stretches.size() > 0) {
        item.parts = new FilePart[stretches.size()];
        item.partCount = int32_t(stretches.size());
        int k = 0;
        for (const Stretch& s : stretches) {
            item.parts[k].start = s.start;
            item.parts[k].end = s.end;
            ++k;
        }
    }
    return item;
}

// The shown item as it stands: its path and all its parts, the first being
// the selection.
PlaylistItem ItemWithPartsOf(const PlaylistItem& shown)
{
    PlaylistItem item = ItemOf(shown.path, {});
    if (shown.parts && shown.partCount > 0) {
        item.parts = new FilePart[size_t(shown.partCount)];
        item.partCount = shown.partCount;
        std::copy(shown.parts, shown.parts + shown.partCount, item.parts);
    }
    return item;
}

void FreeRenderItems(std::vector<PlaylistItem>& list)
{
    for (PlaylistItem& item : list)
        PlaylistItemClear(&item);
}

uint32_t ReadLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

bool Edit::RenderToDevice(QFile& file, RenderRequest& request)
{
    request.currentItem = -1;
    request.channels = currentItem->channels;
    request.codec = CodecL16;
    request.bitrate = kWorkFileBitrate;
    request.fileRate = request.outputRate = currentItem->sampleRate;
    request.startMs = -1;

    Renderer* renderer = nullptr;
    RenderOpen(&renderer, &request);
    int32_t headerLength = 0;
    char extension[8] = {};
    const uint8_t* header = RenderHeader(&renderer, &headerLength, extension, false);
    // Nothing to render (a file that cannot be read) must not become an
    // empty file in the recording's place.
    if (!header || headerLength != kWavHeaderBytes || ReadLe32(header + kWavDataSizeOffset) == 0) {
        RenderClose(&renderer);
        return false;
    }
    return WriteRender(file, renderer, header, headerLength, false);
}

bool Edit::WriteRender(QFile& file, Renderer*& renderer, const uint8_t* header, int32_t headerLength, bool levels)
{
    // A WAV header announces its data; raw coded output announces nothing.
    const int64_t dataBytes =
        header && headerLength == kWavHeaderBytes ? int64_t(ReadLe32(header + kWavDataSizeOffset)) : -1;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        RenderClose(&renderer);
        return false;
    }
    const bool wasBusy = busy;
    busy = true;
    bool ok = headerLength <= 0 ||
              file.write(reinterpret_cast<const char*>(header), headerLength) == headerLength;
    int64_t written = 0;
    RenderBlock* block = ok ? RenderNextBlock(&renderer, levels) : nullptr;
    while (ok && block && block->size > 0) {
        ok = file.write(reinterpret_cast<const char*>(block->data), block->size) == block->size;
        written += block->size;
        block = RenderNextBlock(&renderer, levels);
        if (const RenderRequest* progress = RenderProgress(&renderer))
            Progress(progress->totalSamples, progress->samplesDone);
        else
            Progress(0, 0);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (ok && levels) {
        int32_t levelLength = 0;
        const uint8_t* chunk = RenderLevelChunk(&renderer, &levelLength);
        if (chunk && levelLength > 0)
            ok = file.write(reinterpret_cast<const char*>(chunk), levelLength) == levelLength;
    }
    ok = ok && file.flush();
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    Progress(0, 0);
    RenderClose(&renderer);
    busy = wasBusy;
    // A render cut short (a part beyond the file's end, a full disk) is no
    // version of the file.
    return ok && (dataBytes < 0 || written == dataBytes) && file.exists();
}

void Edit::Progress(int32_t total, int32_t done)
{
    sliderBack->progressTotal = total;
    sliderBack->progressDone = done;
    sliderBack->repaint();
}

void Edit::ReloadCurrent()
{
    playStart = qint64(env->cursor) * Envelope::kStepMs;
    Q_EMIT NewPlayFile(currentPath);
}

void Edit::ReportEditFailed()
{
    QMessageBox box(QMessageBox::Warning, tr("ZUVO EDIT"),
                    tr("The edit could not be made: a work file could not be written (is the disk full?).\n"
                       "The file is unchanged."));
    PrepareMessageBox(&box);
    RunMessageBox(&box);
}

bool Edit::MayChangeCurrentFile()
{
    return !currentItem || MayChangeFile(QFile::decodeName(currentItem->path));
}

bool Edit::MayChangeFile(const QString& path)
{
    if (!IsRecordingFile(path))
        return true;
    QMessageBox box(QMessageBox::Warning, tr("ZUVO EDIT"),
                    tr("This file is being recorded. It can be edited when the recording has ended."));
    PrepareMessageBox(&box);
    RunMessageBox(&box);
    return false;
}

namespace {

// The selection of the shown item in samples: its first part, within the file.
Stretch SelectionOf(const PlaylistItem& item)
{
    if (!item.parts || item.partCount < 1)
        return {0, item.totalSamples};
    const int32_t start = std::clamp(item.parts[0].start, 0, item.totalSamples);
    return {start, std::clamp(item.parts[0].end, start, item.totalSamples)};
}

bool ItemLoaded(int32_t itemCount, const PlaylistItem* item)
{
    return itemCount > 0 && item && item->totalSamples > 0 && item->sampleRate > 0;
}

} // namespace

bool Edit::ApplyEdit(PlaylistItem* list, int32_t count, uint32_t fadeIn, uint32_t fadeOut)
{
    QFile work;
    temp.NewSlot(work);
    RenderRequest request{};
    request.itemCount = count;
    request.items = list;
    request.fadeIn = fadeIn;
    request.fadeOut = fadeOut;
    const bool rendered = RenderToDevice(work, request);
    bool done = false;
    if (!rendered) {
        temp.Clear();
    } else if (!undo.Push()) {
        // Without the file as it was on the undo stack the edit would be
        // the only version left.
        temp.Clear();
    } else if (!temp.Pop()) {
        undo.DropTop();
        temp.Clear();
    } else {
        done = true;
    }
    if (!done)
        ReportEditFailed();
    UpdateActions();
    // A file the host loaded while the edit rendered is the one to show
    // next: the edited one is not loaded again over it.
    if (done && !loadWaiting)
        ReloadCurrent();
    return done;
}

bool Edit::CopySelection()
{
    QFile clip;
    copy.NewSlot(clip);
    std::vector<PlaylistItem> list{ItemWithPartsOf(*currentItem)};
    RenderRequest request{};
    request.itemCount = 1;
    request.items = list.data();
    const bool ok = RenderToDevice(clip, request);
    FreeRenderItems(list);
    if (!ok) {
        copy.Clear();
        ReportEditFailed();
    }
    UpdateActions();
    return ok;
}

void Edit::on_CopyAction()
{
    if (busy || !ItemLoaded(itemCount, currentItem))
        return;
    CopySelection();
}

void Edit::on_CutAction()
{
    if (busy || !ItemLoaded(itemCount, currentItem) || !MayChangeCurrentFile())
        return;
    if (!CopySelection() || copy.IsEmpty())
        return;
    on_DelAction();
}

void Edit::on_DelAction()
{
    if (busy || !ItemLoaded(itemCount, currentItem))
        return;
    const Stretch sel = SelectionOf(*currentItem);
    const int32_t total = currentItem->totalSamples;
    const int64_t remaining = int64_t(total) - sel.end + sel.start;
    if (remaining < currentItem->sampleRate / kLeastRemainingDivisor || !MayChangeCurrentFile())
        return;
    // An empty part would be read as one frame past its start: a selection
    // reaching the end leaves only what precedes it.
    std::vector<PlaylistItem> list;
    if (sel.start > 0 && sel.end < total)
        list.push_back(ItemOf(currentItem->path, {{0, sel.start}, {sel.end, total}}));
    else if (sel.start > 0)
        list.push_back(ItemOf(currentItem->path, {{0, sel.start}}));
    else
        list.push_back(ItemOf(currentItem->path, {{sel.end, total}}));
    ApplyEdit(list.data(), int32_t(list.size()), 0, 0);
    FreeRenderItems(list);
}

void Edit::on_CropAction()
{
    if (busy || !ItemLoaded(itemCount, currentItem))
        return;
    const Stretch sel = SelectionOf(*currentItem);
    if ((sel.start == 0 && sel.end == currentItem->totalSamples) || !MayChangeCurrentFile())
        return;
    std::vector<PlaylistItem> list{ItemWithPartsOf(*currentItem)};
    ApplyEdit(list.data(), 1, 0, 0);
    FreeRenderItems(list);
}

void Edit::on_InsertAction()
{
    if (busy || !ItemLoaded(itemCount, currentItem) || copy.IsEmpty() || !MayChangeCurrentFile())
        return;
    const QByteArray clip = QFile::encodeName(copy.paths.last());
    if (clip.size() >= kItemPathSize || !QFileInfo::exists(copy.paths.last())) {
        ReportEditFailed();
        return;
    }
    const int32_t total = currentItem->totalSamples;
    const int64_t at = int64_t(env->cursor) * Envelope::kStepMs * currentItem->sampleRate / 1000;
    const int32_t p = int32_t(std::clamp<int64_t>(at, 0, total));
    std::vector<PlaylistItem> list;
    if (p > 0)
        list.push_back(ItemOf(currentItem->path, {{0, p}}));
    list.push_back(ItemOf(clip.constData(), {}));
    if (p < total)
        list.push_back(ItemOf(currentItem->path, {{p, total}}));
    ApplyEdit(list.data(), int32_t(list.size()), 0, 0);
    FreeRenderItems(list);
}

namespace {

// A fade over the selection: its length in ms in the fade word's 24 bits.
// A selection longer than those hold (about 4 h 40 min) fades over the
// longest fade they express.
uint32_t FadeOver(const Stretch& sel, int32_t rate, int32_t curve)
{
    const int64_t ms = (int64_t(sel.end) - sel.start) * 1000 / rate;
    return FadeWord(uint32_t(std::min<int64_t>(ms, kFadeLengthMask)), uint32_t(curve));
}

} // namespace

void Edit::on_FadeInAction()
{
    if (busy || !ItemLoaded(itemCount, currentItem))
        return;
    const Stretch sel = SelectionOf(*currentItem);
    if (sel.end == sel.start || !MayChangeCurrentFile())
        return;
    std::vector<PlaylistItem> list;
    list.push_back(ItemOf(currentItem->path, {{sel.start, currentItem->totalSamples}}));
    ApplyEdit(list.data(), 1, FadeOver(sel, currentItem->sampleRate, fadeCurve), 0);
    FreeRenderItems(list);
}

void Edit::on_FadeOutAction()
{
    if (busy || !ItemLoaded(itemCount, currentItem))
        return;
    const Stretch sel = SelectionOf(*currentItem);
    if (sel.end == sel.start || !MayChangeCurrentFile())
        return;
    std::vector<PlaylistItem> list;
    list.push_back(ItemOf(currentItem->path, {{0, sel.end}}));
    ApplyEdit(list.data(), 1, 0, FadeOver(sel, currentItem->sampleRate, fadeCurve));
    FreeRenderItems(list);
}

void Edit::MoveVersion(FileStack& from, FileStack& to)
{
    if (!to.Push()) {
        ReportEditFailed();
        return;
    }
    if (!from.Pop()) {
        to.DropTop();
        ReportEditFailed();
        UpdateActions();
        return;
    }
    ReloadCurrent();
}

void Edit::on_UndoAction()
{
    // Only the file as loaded on the stack: nothing to undo.
    if (busy || itemCount == 0 || undo.Size() < 2 || !MayChangeCurrentFile())
        return;
    MoveVersion(undo, redo);
}

void Edit::on_RedoAction()
{
    if (busy || itemCount == 0 || redo.IsEmpty() || !MayChangeCurrentFile())
        return;
    MoveVersion(redo, undo);
}

void Edit::on_CancelAction()
{
    if (busy || itemCount == 0 || !MayChangeCurrentFile())
        return;
    if (undo.RestoreFirst()) {
        undo.Push();
        redo.Clear();
    } else if (!undo.IsEmpty()) {
        ReportEditFailed();
    }
    ReloadCurrent();
}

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
