/*
 * Base of the live panel: it holds the host's call, link, playback and recorder parts and the
 * settings store, and turns panel actions into host calls. Host signals arrive queued. EndSession
 * runs once, from its caller or from the destructor, whichever comes first: it cuts those signals
 * and the call's window link before stopping playback, the mic and the link. A new play or record
 * file is stored in the settings only after the player or recorder accepts it, then shown through
 * SetPlayName, SetRecordName and redrawPlay. The panel also maps fader positions to dB and back
 * and places the faders' value pop-ups.
 */
#include "app/livebase.h"

#include "app/buttonkeys.h"
#include "app/micpopup.h"
#include "editor/choosename.h"
#include "host/livehost.h"
#include "host/settings/settingkeys.h"
#include "host/stationkind.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kClockPeriodMs = 200;
constexpr int kLevelPopupMs = 1500;
// The fader handle's travel in pixels over the slider's whole range.
constexpr int kHandleTravel = 146;
// Cue gains in dB: off, at the fixed level, following the headphone level.
constexpr double kCueOffDb = -100.0;
// Level scale: 0.1 dB per step above its middle, 0.3 dB per step below.
constexpr int kLevelScaleMiddle = 200;
// The level scale spans 0 to 400: 400 is +20 dB (200 steps of 0.1) and 0 is -60 dB (200 steps of
// 0.3).
constexpr int kLevelScaleTop = 400;
// The gain scale moves 1 dB per step: 0 to 40 is -20 to +20 dB.
constexpr int kGainScaleMiddle = 20;
constexpr int kGainScaleTop = 40;
// Truncating a position computed in doubles would lose one step where the
// division lands just below a whole number (-2.1 / 0.3 = -6.9999...).
constexpr double kFaderEpsilon = 1e-9;

constexpr char kRecordTemplate[] = "%b_%n";

// Both faders' value pop-ups share one timer; every label shown through it
// hides when it runs out.
QTimer* LevelPopupTimer = nullptr;

} // namespace

LiveBase::LiveBase(CLiveLib& liveHost, QSettings& settings, QWidget* parent)
    : QWidget(parent), parentWindow(parent), host(liveHost), call(liveHost.Call()), link(liveHost.Links()),
      player(liveHost.Playback()), recorder(liveHost.Recorder()), settingsStore(settings)
{
    setObjectName(QStringLiteral("LiveWindow"));
    // The popup is a child of this panel; its mute and cue requests go through the same slots as
    // the panel's button.
    micPopup = new MicPopup(this, host, settingsStore);
    connect(micPopup, &MicPopup::live_mute, this, &LiveBase::on_Mute);
    connect(micPopup, &MicPopup::live_cue, this, &LiveBase::on_Cue);
    micImageBase = QStringLiteral("MicButton");
    InitTimers();
    // The host runs transmit and the link's poll, and shows each step here.
    call.SetWindow(this);
}

LiveBase::~LiveBase()
{
    EndSession();
}

void LiveBase::EndSession()
{
    if (sessionEnded)
        return;
    sessionEnded = true;
    // Deaf first: the calls below run the event loop, and a call state, an
    // LED or a poll delivered then would act on a link that is going.
    const bool wasBlocked = host.blockSignals(true);
    // Drops every connection from the host to this panel, then discards the queued calls already
    // posted, so no slot from InitTimers runs once teardown has begun.
    host.disconnect(this);
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    call.SetWindow(nullptr);
    call.StopPoll();
    delete clockTimer.data();
    // Playback goes too: a player left running would keep the audio devices
    // (and their loop) for the host's own end, after the windows are gone.
    if (stateFlags & LivePlaying)
        player.StartPlay(-2, 0);
    call.SetMicOn(false);
    call.DropLink();
    host.blockSignals(wasBlocked);
}

// A queued connection delivers through this panel's event loop after the emitting code returns, so
// these slots run in the panel's thread.
void LiveBase::InitTimers()
{
    stateFlags = 0;
    recordFolder.clear();
    nameDialog = nullptr;
    connect(&host, &CLiveLib::DrawLED, this, &LiveBase::DrawLED, Qt::QueuedConnection);
    connect(&host, &CLiveLib::UpdateStatusLabel, this, &LiveBase::UpdateStatusLabel, Qt::QueuedConnection);
    connect(&host, &CLiveLib::RecordDiskFull, this, &LiveBase::RecordDiskFull, Qt::QueuedConnection);
    connect(&host, &CLiveLib::InputGap, this, &LiveBase::ShowInputGap, Qt::QueuedConnection);
    // Queued: the box opens after the transmit press is done, with the
    // audio already going.
    connect(&host, &CLiveLib::VideoInputFailed, this, &LiveBase::OnVideoInputFailed, Qt::QueuedConnection);
}

void LiveBase::Retranslate()
{
    if (micPopup)
        micPopup->Retranslate();
}

void LiveBase::ShowClock(bool on)
{
    if (on) {
        if (!clockTimer) {
            clockTimer = new QTimer(this);
            connect(clockTimer.data(), &QTimer::timeout, this, &LiveBase::showTime);
        }
        // showTime() runs at once so the clock appears without waiting the first 200 ms.
        clockTimer->start(kClockPeriodMs);
        showTime();
    } else {
        delete clockTimer.data();
    }
}

bool LiveBase::ConfirmStop()
{
    return true;
}

// Shrinks the font until the text fits. The button's own style sheet is cleared first so the text
// is measured in the panel's font, and points convert to pixels at 4/3. Example: text 100 pixels
// wide on an 80-pixel button at 12 px gives ratio 80*256/100 = 204 and size 204*12/256 - 1 = 8 px.
// Hover gets the same size, so hovering keeps the smaller font.
void LiveBase::FitButtonText(QAbstractButton* button)
{
    if (!button || button->text().isEmpty() || button->isHidden())
        return;
    if (!button->styleSheet().isEmpty())
        button->setStyleSheet(QString());
    // The panel's style sheet gives the font again once the own one is gone.
    button->ensurePolished();
    const QFont font = button->font();
    const int textWidth = QFontMetrics(font).horizontalAdvance(button->text());
    if (textWidth <= 0 || button->width() >= textWidth)
        return;
    const int pixelSize = font.pixelSize() > 0 ? font.pixelSize() : int(font.pointSizeF() * 4 / 3);
    const int ratio = button->width() * 256 / textWidth;
    const int size = ratio * pixelSize / 256 - 1;
    if (size < pixelSize)
        button->setStyleSheet(QStringLiteral("QPushButton{font: normal %1px;}QPushButton:hover{font: normal %1px;}")
                                  .arg(size));
}

void LiveBase::updateWithJSON(QJsonObject obj)
{
    const QJsonValue value = obj.value(QStringLiteral("opt_rec_name"));
    if (value.isUndefined())
        return;
    NewRecordName(value.toVariant().toString(), QString::fromLatin1(kRecordTemplate));
}

void LiveBase::CueButtonLongpressed()
{
    on_micContextMenu(QPoint());
}

void LiveBase::on_micContextMenu(QPoint)
{
    if (micPopup && !micPopup->isVisible()) {
        micPopup->muteNotCue = muteNotCue;
        micPopup->show();
        micPopup->raise();
    }
}

void LiveBase::applicationStateChanged(Qt::ApplicationState) {}

void LiveBase::NewPlayName(QString filename)
{
    if (!filename.isEmpty()) {
        if (player.LoadPlayFile(filename) == 0) {
            SetPlayName(PlayDisplayName());
            StoreSetting(&settingsStore, Row(FileKey::Play), filename);
            redrawPlay();
            Q_EMIT UpdateUploadFile(filename);
            Q_EMIT ActivateMainWindow();
            UpdateDisplay();
            return;
        }
        player.LoadPlayFile(QString());
        SetPlayName(QStringLiteral("Play from... press me"));
        StoreSetting(&settingsStore, Row(FileKey::Play), QString());
        redrawPlay();
        Q_EMIT UpdateUploadFile(QString());
        QString title;
        QString text;
        if (filename.endsWith(QLatin1String(".lpl"))) {
            title = tr("Can not load playlist");
            text = tr("Maybe a referred file doesn't exist?");
        } else if (filename.endsWith(QLatin1String(".wav")) || filename.endsWith(QLatin1String(".bwf"))) {
            title = tr("Can not load file");
            text = tr("Only 16, 24 or 32-bit files allowed.");
        }
        if (!title.isEmpty()) {
            QMessageBox box(QMessageBox::Critical, title, text);
            PrepareMessageBox(&box);
            RunMessageBox(&box);
        }
        return;
    }
    // An empty name asks the player to load nothing. A non-zero result resets the display to the
    // placeholder; zero shows the player's current file.
    if (player.LoadPlayFile(QString()) != 0) {
        Q_EMIT UpdateUploadFile(QString());
        SetPlayName(tr("Play from... press me"));
        StoreSetting(&settingsStore, Row(FileKey::Play), QString());
        redrawPlay();
    } else {
        SetPlayName(PlayDisplayName());
        Q_EMIT UpdateUploadFile(player.PlayFile());
    }
    redrawPlay();
    UpdateDisplay();
}

void LiveBase::PlayListFileNrUpdated(int)
{
    SetPlayName(PlayDisplayName());
    StoreSetting(&settingsStore, Row(FileKey::Play), player.PlayFile());
    redrawPlay();
    Q_EMIT UpdateUploadFile(player.PlayFile());
}

QString LiveBase::PlayDisplayName() const
{
    const QString base = QFileInfo(player.PlayFile()).baseName();
    const PlaylistItem* item = player.PlayingListItem();
    if (!item)
        return base;
    QString itemName = QString::fromUtf16(item->friendlyName);
    if (itemName.isEmpty())
        itemName = QFileInfo(QString::fromLocal8Bit(item->path)).baseName();
    return base + QLatin1Char('/') + itemName;
}

// The underscore forms are replaced before the bare %n, so separators become spaces around
// brackets. With template %b_%n, base name interview and number 7: %b (%n), then %b (007), then
// interview (007).
QString LiveBase::RecordDisplayName() const
{
    QString text = recorder.RecordTemplate();
    text.replace(QLatin1String("%s_"), QLatin1String("(..) "));
    text.replace(QLatin1String("%n_"), QLatin1String("(%n) "));
    text.replace(QLatin1String("_%s"), QLatin1String(" (..)"));
    text.replace(QLatin1String("_%n"), QLatin1String(" (%n)"));
    text.replace(QLatin1String("%n"), QStringLiteral("%1").arg(recorder.RecordNumber(), 3, 10, QLatin1Char('0')));
    text.replace(QLatin1String("%b"), recorder.RecordBaseName());
    text.replace(QLatin1String("%i"), recorder.RecordBaseName());
    return text;
}

// The second argument is not used. An empty name, or the name and folder already in use, does
// nothing. When the recorder cannot open the file a box shows and the stored name stays; on
// success the name and number are stored and the play side is refreshed.
void LiveBase::NewRecordName(QString name, QString)
{
    delete nameDialog.data();
    nameDialog = nullptr;
    if (name.isEmpty() || (name == recorder.RecordBaseName() && recordFolder == recorder.RecordFolder()))
        return;
    if (recorder.OpenRecorder(recordFolder, name, -1, QString::fromLatin1(kRecordTemplate)) != 0) {
        QMessageBox box(QMessageBox::Critical, tr("Error"),
                        tr("Error\nA file for recording can not be created at this location:\n") + recordFolder +
                            QLatin1Char('/') + name + tr("\nPlease create new recordings in your Music folder."));
        PrepareMessageBox(&box);
        RunMessageBox(&box);
        return;
    }
    SetRecordName(RecordDisplayName());
    StoreSetting(&settingsStore, Row(FileKey::Record), name);
    StoreSetting(&settingsStore, Row(FileKey::RecordNr), recorder.RecordNumber());
    NewPlayName(QString());
}

void LiveBase::RecordFileIncremented(int i)
{
    SetRecordName(RecordDisplayName());
    StoreSetting(&settingsStore, Row(FileKey::RecordNr), i);
    const QString playName = PlayDisplayName();
    if (!playName.isEmpty()) {
        SetPlayName(playName);
        redrawPlay();
        StoreSetting(&settingsStore, Row(FileKey::Play), player.PlayFile());
    }
}

// The folder is created when it is missing. The recorder reopens there only when it has a base
// name and a folder was set before, so a first assignment only records the folder. Reopening
// clears the play file in the display, the settings and the player.
void LiveBase::SetRecordFolder(QString folder)
{
    if (folder == recordFolder)
        return;
    const QString oldFolder = recordFolder;
    recordFolder = folder;
    if (!folder.isEmpty() && !QDir(folder).exists())
        QDir().mkpath(folder);
    if (recorder.RecordBaseName().isEmpty() || oldFolder.isEmpty())
        return;
    const QString name = StoredSetting(&settingsStore, Row(FileKey::Record)).toString();
    recorder.OpenRecorder(folder, name, -1, QString::fromLatin1(kRecordTemplate));
    SetRecordName(RecordDisplayName());
    StoreSetting(&settingsStore, Row(FileKey::RecordNr), recorder.RecordNumber());
    NewPlayName(QString());
    Q_EMIT UpdateUploadFile(QString());
    SetPlayName(tr("Play from... press me"));
    StoreSetting(&settingsStore, Row(FileKey::Play), QString());
    player.ForgetPlayFile();
    redrawPlay();
}

// Cue on while muted only unmutes, and a second press then sets the gain. Off uses -100 dB; on
// uses the fixed or the headphone cue level, as the stored setting chooses.
void LiveBase::on_Cue(bool cue)
{
    if (cue && host.MicMuted()) {
        on_Mute(false);
        return;
    }
    const bool fixed = StoredSetting(&settingsStore, ButtonsKey::FixedCue, false).toBool();
    host.SetCueGain(!cue ? kCueOffDb : fixed ? MicPopup::kFixedCueDb : MicPopup::kHeadphoneCueDb);
    UpdateCueButton();
}

// Likewise, muting while cue is on only turns cue off.
void LiveBase::on_Mute(bool mute)
{
    if (mute && MicPopup::CueOn(host.CueGainDb())) {
        on_Cue(false);
        return;
    }
    host.MuteMic(mute);
    UpdateCueButton();
}

void LiveBase::CueButtonToggled(bool checked)
{
    if (muteNotCue)
        on_Mute(checked);
    else
        on_Cue(checked);
}

// The rollback turns buttonGuard off only for this call, so stopping the mic or playback asks
// nothing, and it restores the flag on return. Only a lost input while transmitting, or a lost
// output while playing, acts.
void LiveBase::OnAudioError(LostAudioDevice device)
{
    // The device is gone: the Button Guard has nothing to ask.
    const QScopedValueRollback<bool> noGuard(buttonGuard, false);
    if (device == LostAudioInput && call.Status().Transmitting()) {
        StartStopMic(false);
        QMessageBox box(QMessageBox::Warning, tr("Audio Disconnected"),
                        tr("The used audio input device is disconnected"));
        PrepareMessageBox(&box);
        RunMessageBox(&box);
    } else if (device == LostAudioOutput && (stateFlags & LivePlaying)) {
        StopPlay();
        QMessageBox box(QMessageBox::Warning, tr("Audio Disconnected"),
                        tr("The used audio output device is disconnected"));
        PrepareMessageBox(&box);
        RunMessageBox(&box);
    }
}

void LiveBase::OnVideoInputFailed(QString text)
{
    QMessageBox box(QMessageBox::Warning, tr("Camera error"), text);
    PrepareMessageBox(&box);
    RunMessageBox(&box);
}

// The profile's text fields are fixed-size arrays; qstrnlen stops at the array's end, so a field
// without a terminating zero is still read within bounds.
void LiveBase::NewProfile(StationProfile* profile, int)
{
    if (!profile)
        return;
    micGuardExempt = TransmitOffOnlyMutes(profile->compMode);
    relayStation = profile->protocol == StationRelay;
    stationWithoutAddress = profile->server[0] == '\0';
    stationName = QString::fromUtf8(profile->name, int(qstrnlen(profile->name, sizeof profile->name)));
    SetStationName(stationName);
    pinSeed = QString::fromUtf8(profile->secureSeed, int(qstrnlen(profile->secureSeed, sizeof profile->secureSeed)));
    if (!pinSeed.isEmpty())
        Q_EMIT CheckStationPinCode(stationName, pinSeed);
}

// Returns true to go ahead. No live stream, or the guard switched off, goes ahead without asking,
// except that closing always asks while streaming. The transmit button is exempt when the
// profile's mode makes transmit-off only a mute.
bool LiveBase::ButtonGuard(int code)
{
    if (!host.LiveStreamRuns())
        return true;
    if (code != GuardClose && !buttonGuard)
        return true;
    if (code == GuardTransmitButton && micGuardExempt)
        return true;
    QMessageBox box(QMessageBox::Question, tr("Button Guard"), tr("This will stop the Live Stream.\n\nDisconnect ?"),
                    QMessageBox::Yes | QMessageBox::No);
    PrepareMessageBox(&box);
    return RunMessageBox(&box) == QMessageBox::Yes;
}

// Positions below 0 count as 0 and above the top as the top. On the level scale 150 gives -50
// steps, -15 dB, and 300 gives +10 dB; on the gain scale 25 gives +5 dB.
double LiveBase::FaderToMicDb(int position) const
{
    position = std::max(position, 0);
    if (faderAsLevel) {
        const int p = std::min(position, kLevelScaleTop) - kLevelScaleMiddle;
        return p > 0 ? p * 0.1 : p < 0 ? p * 0.3 : 0.0;
    }
    return double(std::min(position, kGainScaleTop) - kGainScaleMiddle);
}

// The inverse: -2.1 dB is -7 steps, position 193, and +5 dB on the gain scale is 25. The clamps
// match the scales' ends.
int LiveBase::MicDbToFader(double db) const
{
    if (faderAsLevel) {
        db = std::clamp(db, -60.0, 20.0);
        const double steps = db > 0 ? db / 0.1 : db < 0 ? db / 0.3 : 0.0;
        const double position = steps + kLevelScaleMiddle;
        return int(position + kFaderEpsilon); // never negative: truncation is toward zero

    }
    db = std::clamp(db, -20.0, 20.0);
    const double position = db + kGainScaleMiddle;
    return int(position + kFaderEpsilon);
}

// At or below kSilentDb, compared after truncation toward zero, the text is -oo dB. Whole values
// show no decimal: -6 gives -6dB and -6.5 gives -6.5dB.
QString LiveBase::LevelPopupText(double db)
{
    if (int(db) <= kSilentDb)
        return QStringLiteral("-oo dB");
    const bool whole = db == std::trunc(db);
    return QStringLiteral("%1dB").arg(db, 0, 'f', whole ? 0 : 1);
}

void LiveBase::ShowLevelPopup(QAbstractSlider* slider, QLabel* label, double db)
{
    if (!slider || !label)
        return;
    label->setText(LevelPopupText(db));
    QPoint p = slider->mapToGlobal(QPoint(0, 0));
    p.rx() += (slider->width() - label->width()) / 2;
    p.ry() += (slider->height() - label->height()) / 2;
    const int maximum = std::max(slider->maximum(), 1);
    // Moves the label by the handle's offset from mid-range over 146 pixels: maximum 400 and value
    // 300 lift it (300-200)*146/400 = 36 pixels.
    p.ry() -= (slider->value() - maximum / 2) * kHandleTravel / maximum;
    const QString base = QStringLiteral("color: black; font-size: %1px; background-color:none; border: none; ")
                             .arg(label->height() / 2);
    // From the step origin on (the mic's for MicLevel, the headphone's otherwise) the label sits
    // below the handle with the down-pointing image, otherwise above it. An origin of 0 always
    // puts it above.
    const int stepOrigin = slider->objectName() == QLatin1String("MicLevel") ? micStepOrigin : headphoneStepOrigin;
    if (stepOrigin != 0 && slider->value() >= stepOrigin) {
        p.ry() += int(label->height() * 1.5);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(base + QStringLiteral("border-image: url(:/sliderValueDown) stretch;"));
    } else {
        p.ry() -= int(label->height() * 1.3);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setStyleSheet(base + QStringLiteral("border-image: url(:/sliderValueUp) stretch;"));
    }
    if (p.y() < 0) {
        p.setY(0);
        p.rx() -= label->width();
    }
    QWidget* labelParent = label->parentWidget();
    label->move(labelParent ? labelParent->mapFromGlobal(p) : p);
    if (!isVisible())
        return;
    label->raise();
    label->show();
    // One single-shot timer, made on first use without a parent, serves every label. Each new
    // pop-up restarts it, so all shown labels hide 1.5 s after the last one.
    if (!LevelPopupTimer) {
        LevelPopupTimer = new QTimer;
        LevelPopupTimer->setSingleShot(true);
    }
    // Each label hides with the shared timer; one connection per label.
    QPointer<QLabel> shown(label);
    connect(LevelPopupTimer, &QTimer::timeout, label, [shown] {
        if (shown)
            shown->hide();
    }, Qt::UniqueConnection);
    LevelPopupTimer->start(kLevelPopupMs);
}

void LiveBase::clibTimer()
{
    call.Poll();
}

void LiveBase::StartStopLibTimer(int n)
{
    if (n < 1) {
        call.StopPoll();
        return;
    }
    call.StartPoll(n);
}

void LiveBase::resizeEvent(QResizeEvent* event)
{
    newsize(QRect(0, 0, event->size().width(), event->size().height()));
    if (micPopup && micPopup->isVisible())
        micPopup->close();
}

// Space is accepted so it goes no further; every other key is ignored and passes to the parent.
void LiveBase::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space)
        event->accept();
    else
        event->ignore();
}

// Processes events for about ms milliseconds; each pass may take the remaining time plus one. A
// last pass after the loop handles what was posted meanwhile, and with ms of 0 or less only that
// pass runs.
void LiveBase::LetEventsRun(int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, int(ms - waited.elapsed()) + 1);
    QApplication::processEvents();
}
