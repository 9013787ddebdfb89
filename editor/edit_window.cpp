// The editor window: its actions and menus, the time counters, the slider
// background, the selection buttons, zoom and scrolling, the transport and
// the window's show and hide.
#include "editor/edit.h"
#include "editor/envelope.h"
#include "editor/fileview.h"
#include "editor/slideback.h"
#include "host/playback/playlistfile.h"
#include "ui_edit.h"
#include "windowbase/windowplacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QToolButton>
#include <QFileInfo>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

#include <cstdlib>

namespace {

// Runs the editor window around an Envelope view (env). A table of rows builds the window's
// actions, binds their shortcuts and slots and hangs them on the buttons. BuildMenus then gathers
// these and the edit actions into three styled menus, so it must run after the actions exist and
// before RetranslateWindowActions sets the menu titles. The Envelope reports cursor and selection
// changes through the Envelope_ slots, which refresh the time counters and the slider background
// and keep the selection in the file or the playlist. Playback is asked for with EditPlay and
// EditStop, positions come back through newPlayingSample, and windTimer drives rewind and fast
// forward through myfasttimer; the flags playing, windDirection, reportSinceJump, playStart and
// left are shared by these slots and decide how each button and report acts.
constexpr qint64 kMsPerHour = 3600000;
constexpr qint64 kMsPerMinute = 60000;
constexpr qint64 kMsPerSecond = 1000;
// Rewind and fast forward jump playback by two seconds.
constexpr qint64 kWindJumpMs = 2000;
// The time display follows playback only when it moved further than this.
constexpr qint64 kTimeDisplayStepMs = 200;
// A stop this close to the selection end (a fifth of a second of samples)
// lands on it.
constexpr int kSnapDivisor = 5;

// The %1 and %2 fields take the corner radius and the item height; BuildMenus fills them with arg
// before the sheet is applied.
const char kMenuStyle[] =
    "QMenu {border: 2px solid gray; border-radius: %1; min-width: 8em; background-color: rgba(158, 152, 127, 255);}"
    "QMenu::item { min-width: 7em; min-height: %2; margin: 0.1em 0.5em 0.1em 0.5em; }"
    "QMenu::item { padding: 1px 1px 1px 1em ;}"
    "QMenu::separator { height: 0.1em; background: gray; margin: 0.1em 0.2em 0.1em 0.2em; }"
    "QMenu::item { border-image: url(:/pushbuttonon) stretch;border-width: 6px;color: rgb(255,255,255);font: "
    "bold;font-family:\"Neo Sans\";}"
    "QMenu::item:selected { border-image: url(:/pushbuttonselh) stretch; }"
    "QMenu::item:disabled {border-image: url(:/pushbuttonoff) stretch; color: rgba(255,255,255,128);}";

// Gives a kick button its sheet: with green set, the icon plus a green border image, which
// CheckKickColor asks for when the cursor sits on a selection edge; otherwise only the image
// property.
QString KickStyle(const char* image, bool green)
{
    if (green)
        return QStringLiteral("QPushButton { image: url(:/%1); }QPushButton { border-image: url(:/pushbuttongreen) "
                              "stretch;}")
            .arg(QLatin1String(image));
    return QStringLiteral("image: url(:/%1);").arg(QLatin1String(image));
}

} // namespace

// Hours and minutes show only when nonzero, and hundredths come last: 3723456 gives 1h:02m:03s.45,
// 65430 gives 1m:05s.43 and 900 gives 0s.90.
QString EditTimeText(qint64 ms)
{
    const qint64 h = ms / kMsPerHour;
    const qint64 m = (ms % kMsPerHour) / kMsPerMinute;
    const qint64 s = (ms % kMsPerMinute) / kMsPerSecond;
    const qint64 c = (ms % kMsPerSecond) / 10;
    if (h > 0)
        return QString::asprintf("%lldh:%02lldm:%02llds.%02lld", h, m, s, c);
    if (m > 0)
        return QString::asprintf("%lldm:%02llds.%02lld", m, s, c);
    return QString::asprintf("%llds.%02lld", s, c);
}

// ---- actions and menus ----

void Edit::BuildWindowActions()
{
    // One row per action: where its pointer is stored, its shortcut, the slot its trigger runs
    // (null leaves it unconnected here) and the button that shows it.
    struct ActionRow {
        QAction** action;
        QKeySequence shortcut;
        void (Edit::*slot)();
        QAbstractButton* button; // a transport button takes the action
    };
    const ActionRow rows[] = {
        {&setStartAction, QKeySequence(Qt::Key_Home), &Edit::on_SetStart_clicked, ui->SetStart},
        {&setEndAction, QKeySequence(Qt::Key_End), &Edit::on_SetEnd_clicked, ui->SetEnd},
        {&previousAction, QKeySequence(Qt::Key_BracketLeft), &Edit::on_Previous_clicked, ui->Previous},
        {&nextAction, QKeySequence(Qt::Key_BracketRight), &Edit::on_Next_clicked, ui->Next},
        {&kickFwdAction, QKeySequence(Qt::Key_Right), &Edit::on_KickFwd_clicked, ui->KickFwd},
        {&kickBackAction, QKeySequence(Qt::Key_Left), &Edit::on_KickBack_clicked, ui->KickBack},
        {&ffwdAction, QKeySequence(Qt::Key_F), &Edit::on_FFwd_clicked, ui->FFwd},
        {&rewAction, QKeySequence(Qt::Key_R), &Edit::on_Rew_clicked, ui->Rew},
        {&stopAction, QKeySequence(Qt::SHIFT | Qt::Key_Space), &Edit::on_Stop_pressed, ui->Stop},
        {&playStopAction, QKeySequence(Qt::Key_Space), &Edit::on_PlayStopAction, ui->Play},
        {&zoomInAction, QKeySequence(QKeySequence::ZoomIn), &Edit::on_ZoomIn_pressed, ui->ZoomIn},
        {&zoomOutAction, QKeySequence(QKeySequence::ZoomOut), &Edit::on_ZoomOut_pressed, ui->ZoomOut},
        {&browseAction, QKeySequence(), nullptr, ui->Browse},
        {&renameAction, QKeySequence(), nullptr, ui->Rename},
        {&addAction_, QKeySequence(), nullptr, nullptr},
        {&createPlaylistAction, QKeySequence(), nullptr, ui->createplaylist},
        {&trashcanAction, QKeySequence(), nullptr, ui->Trashcan},
        {&doneAction, QKeySequence(), &Edit::on_DoneAction, ui->DoneEdit},
    };
    // Each action is parented to the window, which deletes it with itself.
    for (const ActionRow& row : rows) {
        auto* action = new QAction(this);
        action->setShortcut(row.shortcut);
        if (row.slot)
            connect(action, &QAction::triggered, this, row.slot);
        *row.action = action;
        // A tool button takes the action as its default action, so it shows and triggers it; any
        // other button only carries the action, so its shortcut works while the button is shown,
        // and its tooltip shows the shortcut in the platform's notation. A row with no button adds
        // the action to the window itself.
        auto* tool = qobject_cast<QToolButton*>(row.button);
        if (tool) {
            tool->setDefaultAction(action);
        } else if (row.button) {
            row.button->addAction(action);
            row.button->setToolTip(action->shortcut().toString(QKeySequence::NativeText));
        } else {
            addAction(action);
        }
    }
    trashcanAction->setIcon(QIcon(QStringLiteral(":/Trash")));
    ui->Trashcan->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ui->Trashcan->setIconSize(QSize(20, 20));
    // Render and the uploads come after the edit actions in the menus.
    for (QAction** action : {&renderAction, &shareAction})
        *action = new QAction(this);
    // Only services with an editor button get an upload action; the loops below skip the others by
    // testing their slot.
    for (int i = 0; i < kUploadServiceCount; ++i)
        if (kUploadServices[i].editorButton)
            uploadActions[i] = new QAction(this);
    ui->Render->setDefaultAction(renderAction);
    for (int i = 0; i < kUploadServiceCount; ++i)
        if (uploadActions[i])
            UploadButton(kUploadServices[i])->setDefaultAction(uploadActions[i]);
    ui->Share->setDefaultAction(shareAction);
    browseAction->setVisible(false);
    createPlaylistAction->setVisible(false);
    shareAction->setVisible(false);
    ui->toolFile->hide();
    ui->toolPublish->hide();
    ui->Browse->hide();
    ui->Share->hide();
    ui->createplaylist->hide();
    for (const UploadService& service : kUploadServices)
        if (service.editorButton)
            UploadButton(service)->hide();
    // Nothing is loaded yet.
    for (QAction* action : FileActions())
        action->setEnabled(false);
    // The playlist action is not among FileActions, so it is switched off on its own.
    createPlaylistAction->setEnabled(false);
}

void Edit::BuildMenus()
{
    // All three menus share one sheet with a zero corner radius and a 1.0em item height.
    const QString style = QString::fromLatin1(kMenuStyle).arg(QStringLiteral("0"), QStringLiteral("1.0em"));
    fileMenu = new QMenu(this);
    fileMenu->addActions({browseAction, createPlaylistAction});
    fileMenu->addSeparator();
    fileMenu->addActions({renameAction, trashcanAction});
    editMenu = new QMenu(this);
    editMenu->addActions({undoAction, redoAction});
    editMenu->addSeparator();
    editMenu->addActions({cropAction, deleteAction, cutAction, copyAction, insertAction});
    editMenu->addSeparator();
    editMenu->addActions({fadeInAction, fadeOutAction});
    editMenu->addSeparator();
    editMenu->addAction(revertAction);
    publishMenu = new QMenu(this);
    // Upload rows appear in service order, and only for services that have an action.
    for (QAction* action : uploadActions)
        if (action)
            publishMenu->addAction(action);
    publishMenu->addSeparator();
    publishMenu->addActions({shareAction, renderAction});
    publishMenu->addSeparator();
    for (QMenu* menu : {fileMenu, editMenu, publishMenu}) {
        // Turned on so the actions' tooltips show inside the menus.
        menu->setToolTipsVisible(true);
        menu->setStyleSheet(style);
    }
    ui->toolFile->setMenu(fileMenu);
    ui->toolEdit->setMenu(editMenu);
    ui->toolPublish->setMenu(publishMenu);
}

// Dereferences the actions and menus, so BuildWindowActions and BuildMenus must have run first.
void Edit::RetranslateWindowActions()
{
    browseAction->setText(tr("Open ..."));
    renameAction->setText(tr("Rename"));
    addAction_->setText(tr("Add file"));
    createPlaylistAction->setText(tr("Create playlist"));
    trashcanAction->setText(tr("Delete file"));
    doneAction->setText(tr("Done"));
    renderAction->setText(tr("Render"));
    for (int i = 0; i < kUploadServiceCount; ++i)
        if (uploadActions[i])
            uploadActions[i]->setText(tr(kUploadServices[i].editorText));
    shareAction->setText(tr("Share"));
    fileMenu->setTitle(tr("File"));
    editMenu->setTitle(tr("Edit"));
    publishMenu->setTitle(tr("Publish"));
    // The buttons show their form texts, not the actions'.
    ui->retranslateUi(this);
    // Set after retranslateUi, which would otherwise overwrite it with the form's text.
    ui->Render->setText(tr("Render..."));
}

void Edit::Retranslate()
{
    // Window actions first, then the edit actions; UpdateActions runs last, on the refreshed
    // actions.
    RetranslateWindowActions();
    RetranslateEditActions();
    UpdateActions();
}

void Edit::SetUploadVisible(const UploadService& service, bool on)
{
    if (QToolButton* button = UploadButton(service))
        button->setVisible(on);
}

QToolButton* Edit::UploadButton(const UploadService& service) const
{
    // Looks the button up among the window's children by object name; null when the service has
    // none or no child has that name.
    return service.editorButton ? findChild<QToolButton*>(QLatin1String(service.editorButton)) : nullptr;
}

QList<QAction*> Edit::FileActions() const
{
    // The actions that need a loaded file: render, rename, delete and each upload action that
    // exists; BuildWindowActions disables them all at start.
    QList<QAction*> actions{renderAction, renameAction, trashcanAction};
    for (QAction* action : uploadActions)
        if (action)
            actions << action;
    return actions;
}

// ---- counters, slider background and the Envelope's reports ----

void Edit::UpdateSliderBack()
{
    // Maps selection and cursor from Envelope steps onto slideback::kScale: with total 1000, start
    // 250 and end 750 the selection starts at kScale/4 and is kScale/2 long.
    const int64_t total = env->total;
    // An empty envelope clears all three, which also keeps the divisions below from running on
    // zero.
    if (total == 0) {
        sliderBack->selectionStart = sliderBack->selectionLength = sliderBack->cursor = 0;
    } else {
        sliderBack->selectionStart = int32_t(int64_t(env->start) * slideback::kScale / total);
        sliderBack->selectionLength = int32_t((int64_t(env->end) - env->start) * slideback::kScale / total);
        sliderBack->cursor = env->cursor < 1 ? 0 : int32_t(int64_t(env->cursor) * slideback::kScale / total);
    }
    sliderBack->repaint();
}

void Edit::Envelope_NewTime()
{
    // env->cursor counts steps of Envelope::kStepMs, so it is scaled to ms for the counter.
    ui->CursorTime->setText(EditTimeText(qint64(env->cursor) * Envelope::kStepMs));
    UpdateSliderBack();
    CheckKickColor();
    // EditShow follows the cursor only while stopped; during playback newPlayingSample moves the
    // cursor from the reported position instead.
    if (!playing)
        Q_EMIT EditShow(qint64(env->cursor) * Envelope::kStepMs);
}

void Edit::Envelope_NewLength(qlonglong ms)
{
    ui->LengthTime->setText(EditTimeText(std::llabs(ms)));
    UpdateSliderBack();
    // Envelope::SetItems reports its fresh selection negated (start minus end), so that value is
    // shown by its size but never written back; only later selection changes are saved.
    if (ms < 0 || itemCount == 0 || loading)
        return;
    // The selection is kept in the file (or the list) at once, so that the
    // host's player and every later opening see it.
    if (playlistFile) {
        playlistFile->SetItems(items, itemCount);
    } else {
        Renderer* none = nullptr;
        RenderWriteParts(&none, items, itemCount);
    }
    Q_EMIT NewPlayFile(QString());
}

void Edit::Envelope_clicked(qlonglong ms)
{
    // Focus moves to the envelope; while playing, playback also jumps to the clicked time.
    env->setFocus();
    Envelope_NewTime();
    if (playing)
        Q_EMIT EditPlay(ms);
}

// ---- selection edges, kicks and marks ----

namespace {

// The first part of the one item shown, or none (a playlist shown whole).
FilePart* ShownPart(Envelope* env, PlaylistItem* item)
{
    // Null unless exactly one item is shown and it has a part; selection edits then go to that
    // part in samples.
    if (env->count != 1 || !item || !item->parts || item->partCount < 1)
        return nullptr;
    return &item->parts[0];
}

} // namespace

// Moves the selection start to the cursor, pushing the end along if it lay before, so start never
// passes end. The part holds both edges in samples: step 100 at 441 samples per step gives 44100.
void Edit::on_SetStart_clicked()
{
    FilePart* part = ShownPart(env, currentItem);
    // perStep is 0 only without a current item, and then ShownPart returned null, so no zero
    // reaches the part.
    const int32_t perStep = currentItem ? Envelope::SamplesPerStep(*currentItem) : 0;
    env->start = env->cursor;
    if (env->end < env->cursor) {
        env->end = env->cursor;
        if (part)
            part->end = env->cursor * perStep;
    }
    env->update();
    if (part)
        part->start = perStep * env->start;
    // Raised on the Envelope's own NewLength signal, so its receivers see the new length as after
    // a drag.
    Q_EMIT env->NewLength(qlonglong(env->end - env->start) * Envelope::kStepMs);
    CheckKickColor();
    setFocus();
}

void Edit::on_SetEnd_clicked()
{
    // Mirror of on_SetStart_clicked: end to the cursor, pulling the start back if it lay after.
    FilePart* part = ShownPart(env, currentItem);
    const int32_t perStep = currentItem ? Envelope::SamplesPerStep(*currentItem) : 0;
    env->end = env->cursor;
    if (env->start > env->cursor) {
        env->start = env->cursor;
        if (part)
            part->start = env->cursor * perStep;
    }
    env->update();
    if (part)
        part->end = perStep * env->end;
    Q_EMIT env->NewLength(qlonglong(env->end - env->start) * Envelope::kStepMs);
    CheckKickColor();
}

void Edit::on_KickBack_clicked()
{
    env->Kick(-1);
    CheckKickColor();
}

void Edit::on_KickFwd_clicked()
{
    env->Kick(1);
    CheckKickColor();
}

void Edit::on_Previous_clicked()
{
    env->JumpMark(-1);
    CheckKickColor();
}

void Edit::on_Next_clicked()
{
    env->JumpMark(1);
    CheckKickColor();
}

void Edit::CheckKickColor()
{
    // Kicks move a selection edge when the cursor sits on it (see Envelope::Kick), and the buttons
    // turn green to show that.
    const bool onEdge = env->cursor == env->start || env->cursor == env->end;
    ui->KickBack->setStyleSheet(KickStyle("EditKickBack", onEdge));
    ui->KickFwd->setStyleSheet(KickStyle("EditKickFwd", onEdge));
}

// ---- zoom and scrolling ----

void Edit::on_ZoomIn_pressed()
{
    env->Zoom(1);
}

void Edit::on_ZoomOut_pressed()
{
    env->Zoom(-1);
}

void Edit::on_envslider_actionTriggered(int action)
{
    // The scrollbar's arrow steps zoom instead of scrolling; other slider actions go on as usual.
    if (action == QAbstractSlider::SliderSingleStepAdd)
        env->Zoom(1);
    else if (action == QAbstractSlider::SliderSingleStepSub)
        env->Zoom(-1);
}

void Edit::on_envslider_valueChanged(int value)
{
    // The first visible step changes at once, but the single-shot timer repaints at most once per
    // kStepMs, so a fast drag doesn't queue a repaint per value.
    env->first = value;
    if (!env->repaintTimer.isActive())
        env->repaintTimer.start(Envelope::kStepMs);
}

void Edit::NewZoomDisplay(int x, int total, int display)
{
    QScrollBar* bar = ui->envslider;
    // Blocks the bar's signals so these settings don't come back through
    // on_envslider_valueChanged. Page and maximum stay at least 1: total 1000 with 250 shown gives
    // page 250 and maximum 750.
    const QSignalBlocker quiet(bar);
    bar->setPageStep(std::max(1, display));
    bar->setMaximum(std::max(1, total - display));
    bar->setValue(x);
}

// ---- transport ----

void Edit::EnableControls(bool disabled)
{
    // The argument disables: true, as during playback, turns the controls off and checks Play.
    ui->controlbuttons->setEnabled(!disabled);
    if (fileModel)
        ui->fileView->setEnabled(!disabled);
    if (playlistModel)
        ui->Playlistview->setEnabled(!disabled);
    for (QWidget* button : {ui->KickBack, ui->KickFwd, ui->Previous, ui->Next})
        button->setEnabled(!disabled);
    // A Play button still held keeps its state until on_Play_released sets it.
    if (!ui->Play->isDown())
        ui->Play->setChecked(disabled);
}

void Edit::PlayFrom(qint64 ms, int direction)
{
    // Cleared so a wind tick waits for the first position reported after this jump.
    reportSinceJump = false;
    Q_EMIT EditPlay(ms);
    // Only winds run the timer; plain playback moves on the reported positions alone.
    if (direction != 0)
        windTimer->start();
    playing = true;
    windDirection = direction;
    EnableControls(true);
}

void Edit::on_Play_pressed()
{
    // At or past the end there is nothing to play.
    if (env->cursor >= env->total)
        return;
    // Remembered so a second Stop can return here.
    playStart = qint64(env->cursor) * Envelope::kStepMs;
    PlayFrom(playStart, 0);
}

void Edit::on_Play_released()
{
    // After release the check state follows playing, which the press may have just set.
    if (!ui->Play->isDown())
        ui->Play->setChecked(playing);
}

void Edit::on_PlayStopAction()
{
    // Space toggles: stop while playing, otherwise play and show the state on the button.
    if (playing) {
        on_Stop_pressed();
        return;
    }
    on_Play_pressed();
    if (!ui->Play->isDown())
        ui->Play->setChecked(playing);
}

void Edit::on_Stop_pressed()
{
    EnableControls(false);
    windDirection = 0;
    windTimer->stop();
    if (playing) {
        playing = false;
        // Kick(0) moves nothing; it only refreshes the counters at the position reached.
        env->Kick(0);
    } else {
        // A second Stop goes back to where Play started, and the next one
        // to here again.
        const qint64 here = qint64(env->cursor) * Envelope::kStepMs;
        // Playing from 10 s and stopping at 25 s, a second Stop goes to 10 s and stores 25 s, so a
        // third returns to 25 s.
        env->SetCursorMs(playStart);
        playStart = here;
        Envelope_NewTime();
    }
    Q_EMIT EditStop();
}

void Edit::on_Rew_clicked()
{
    const qint64 p = qint64(env->cursor) * Envelope::kStepMs;
    // Under two seconds in there is nowhere to jump back to, so nothing happens; otherwise
    // playback starts two seconds back and keeps rewinding.
    if (p < kWindJumpMs)
        return;
    PlayFrom(p - kWindJumpMs, -1);
}

void Edit::on_FFwd_clicked()
{
    // The cursor moves two seconds ahead, clamped at the end, before playback starts from it.
    env->SetPlayPosition(qint64(env->cursor) * Envelope::kStepMs + kWindJumpMs);
    if (env->cursor >= env->total)
        return;
    PlayFrom(qint64(env->cursor) * Envelope::kStepMs, 1);
}

void Edit::myfasttimer()
{
    // A tick before the host reported from the last jump waits for it: the
    // cursor still shows the old place, and asking for the same jump again
    // would restart playback there on every tick of a slow start.
    if (windDirection != 0 && !reportSinceJump)
        return;
    // Jumps another two seconds from the last reported place; rewinding under two seconds, fast
    // forwarding within two seconds of the end, or a tick with no wind direction stops instead.
    const qint64 p = qint64(env->cursor) * Envelope::kStepMs;
    reportSinceJump = false;
    if (windDirection < 0 && p >= kWindJumpMs)
        Q_EMIT EditPlay(p - kWindJumpMs);
    else if (windDirection > 0 && (p + kWindJumpMs) / Envelope::kStepMs < env->total)
        Q_EMIT EditPlay(p + kWindJumpMs);
    else
        on_Stop_pressed();
}

void Edit::newPlayingSample(int ms)
{
    // Reports that come while stopped leave the cursor alone.
    if (!playing)
        return;
    // Lets myfasttimer make its next jump.
    reportSinceJump = true;
    env->SetPlayPosition(ms);
    // The counters follow only moves of more than 200 ms either way: with 1000 last shown, 1150 is
    // skipped and 1250 shown.
    if (std::abs(qint64(ms) - lastShownMs) > kTimeDisplayStepMs) {
        lastShownMs = ms;
        Envelope_NewTime();
    }
}

// Marks the window as playing with its controls off, so clicks and Stop act as during playback.
void Edit::DisableEditWindow()
{
    EnableControls(true);
    playing = true;
}

void Edit::EditStopped()
{
    EnableControls(false);
    playing = false;
    windDirection = 0;
    windTimer->stop();
    // A stop within a fifth of a second of the first part's end lands on that end: at 44100 Hz the
    // limit is 8820 samples, so a cursor at 9900 ms (436590 samples) with the end at 441000 moves
    // to 10000 ms.
    if (currentIndex < itemCount && items) {
        const PlaylistItem& item = items[currentIndex];
        if (item.parts && item.partCount > 0 && item.sampleRate > 0) {
            const int64_t end = item.parts[0].end;
            const int64_t at = int64_t(env->cursor) * Envelope::kStepMs * item.sampleRate / kMsPerSecond;
            if (std::llabs(end - at) < item.sampleRate / kSnapDivisor)
                env->SetCursorMs(end * kMsPerSecond / item.sampleRate);
        }
    }
    // Refreshes the counters for the final position.
    env->Kick(0);
    setFocus();
}

// ---- show and hide ----

void Edit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows the system makes on its own, such as a restore, skip the setup below and keep the
    // window's state.
    if (event->spontaneous())
        return;
    // Re-arms Leave for this showing.
    left = false;
    Retranslate();
    FitRectToScreen(this, windowRect);
    if (fileModel) {
        // Sorts the file view on column 3, descending, then selects and scrolls to the current
        // file's row when the model has it.
        ui->fileView->sortByColumn(3, Qt::DescendingOrder);
        const QModelIndex row = fileModel->index(currentPath);
        if (row.isValid()) {
            ui->fileView->setCurrentIndex(row);
            ui->fileView->scrollTo(row);
        }
    }
}

void Edit::Leave()
{
    // Done and the hide that follows it both reach here; left stops the second run.
    if (left)
        return;
    left = true;
    StoreGeometry();
    if (playing)
        on_Stop_pressed();
    // EditShow(-1) reaches the current receivers before they are cut off, so it must come before
    // the disconnect.
    Q_EMIT EditShow(-1);
    disconnect(this, &Edit::EditShow, nullptr, nullptr);
    Q_EMIT hideme();
}

void Edit::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // A minimised window is not closed.
    if (!event->spontaneous())
        Leave();
}

void Edit::on_DoneAction()
{
    // Ignored while busy, as are close and Escape below.
    if (busy)
        return;
    // Leave runs first, so the hideEvent that hide brings finds left set and does nothing more.
    Leave();
    hide();
}

void Edit::closeEvent(QCloseEvent* event)
{
    // Hiding deletes the editor: not while an edit renders from its items.
    if (busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape reaches reject; while busy the dialog stays open.
void Edit::reject()
{
    if (!busy)
        QDialog::reject();
}
