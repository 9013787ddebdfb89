/*
 * Gives the live panel its controls and runs each press on them. Button toggles become calls on
 * the host's call control, player and recorder, and their answers come back as button images, bits
 * in stateFlags and the display lights that UpdateDisplay redraws from those bits. A press first
 * shows a working image through ShowWorking, which lets the event loop run for a few tens of
 * milliseconds; while it does, the counter waiting stays raised, and the event filter and the
 * space key drop any second press. Inside a transmit or link call, the call control calls back the
 * TransmitWindow steps here (MicSwitched, LinkConnecting, LinkMayEnd, LinkEnded, ReleaseTransmit),
 * and these keep the flags and the connect button in step. The fader positions are saved to the
 * settings store on hide and in the destructor.
 */
#include "app/livewindow.h"

#include "app/buttonkeys.h"
#include "app/levelmeter.h"
#include "app/micpopup.h"
#include "editor/choosename.h"
#include "host/livehost.h"
#include "host/settings/settingkeys.h"
#include "stations/optionkeynames.h"
#include "ui_livewindow.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QSettings>
#include <QSignalBlocker>
#include <QShowEvent>
#include <QTimer>

#include <cmath>

namespace {

// The working image stays this long before the blocking host call.
constexpr int kWorkingImageMs = 40;
// A refused transmit or connect waits this long before releasing its button.
constexpr int kReleaseMs = 100;
// How long the cue test waits, after checking the headphone button, before it presses transmit.
constexpr int kCueTestMs = 50;
// The delay after push-to-talk is released before the headphone mute is lifted by unTalkDelayed.
constexpr int kUnTalkMs = 300;
// The headphone fader position for 0 dB, since the gain is the position minus this (30 gives +10
// dB, 5 gives -15 dB); it is also the stored default for both faders.
constexpr int kFaderMiddle = 20;
// The slider's drag action (QAbstractSlider::SliderMove).
constexpr int kSliderDrag = 7;

// Minutes unpadded, seconds as two digits: 3 and 7 give "3:07", and 75 and 0 give "75:00".
QString PlayTime(int minutes, int seconds)
{
    return QString::asprintf("%d:%02d", minutes, seconds);
}

} // namespace

// Builds the form, styles the mic button and sizes the two dB pop-up labels from the font. At a
// font size of 18 px they are 32 px high and 32*16/9 = 56 px wide. The labels start hidden and are
// shown by ShowLevelPopup.
LiveWindow::LiveWindow(CLiveLib& liveHost, QSettings& settings, QWidget* parent)
    : LiveBase(liveHost, settings, parent)
{
    ui = new Ui::LiveWindow;
    ui->setupUi(this);
    ui->MicButton->setStyleSheet(ButtonImage(micImageBase + QLatin1String("Off")));
    // A right click on the cue button opens the microphone context menu rather than the widget's
    // own.
    ui->CueButton->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->CueButton, &QWidget::customContextMenuRequested, this, &LiveBase::on_micContextMenu);
    const int labelHeight = int(ApplicationFontPixelSize * 9 / 5);
    for (QLabel* label : {ui->labelHPdB, ui->labelMicDB}) {
        label->hide();
        label->setFixedHeight(labelHeight);
        label->setFixedWidth(labelHeight * 16 / 9);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    connect(ui->PlayFile, &QAbstractButton::clicked, this, &LiveWindow::PlayFileClicked);
    connect(ui->RecordFile, &QAbstractButton::clicked, this, &LiveWindow::RecordFileClicked);
    connect(ui->CueButton, &QAbstractButton::toggled, this, &LiveBase::CueButtonToggled);
    // Caller names and event texts come from the network: never rich text.
    ui->status_label->setTextFormat(Qt::PlainText);
    // The meter polls only while an engine runs; it starts again with the
    // next one, and reads once more (the bands go dark) when one ends.
    meterSource = std::make_unique<HostMeterSource>(host);
    ui->_LevelMeter->SetSource(meterSource.get());
    connect(&host, &CLiveLib::EngineRunning, ui->_LevelMeter, &LevelMeter::Wake);
    // While a handler is inside its wait, eventFilter drops clicks and keys on these six controls.
    for (QWidget* button : {static_cast<QWidget*>(ui->MicButton), static_cast<QWidget*>(ui->ConnectButton),
                            static_cast<QWidget*>(ui->PlayButton), static_cast<QWidget*>(ui->RecordButton),
                            static_cast<QWidget*>(ui->Station), static_cast<QWidget*>(ui->PushToTalk)})
        button->installEventFilter(this);
    InitControls();
}

LiveWindow::~LiveWindow()
{
    // The positions are stored first, while ui still exists.
    StoreFaders();
    // While the panel is whole: ending the link runs the event loop (the
    // toolkit's audio streams do as they stop), where the meter's tick reads
    // its source. Nothing reads the source once it is gone.
    EndSession();
    // The meter stops reading the source before ui and the source go away.
    ui->_LevelMeter->SetSource(nullptr);
    delete ui;
    // StoreFaders returns at once when ui is null, so a call after this point writes nothing.
    ui = nullptr;
}

// Makes a push-button style that draws the named resource image as its border image, so
// "MicButtonOff" gives url(:/MicButtonOff).
QString LiveWindow::ButtonImage(const QString& image)
{
    return QStringLiteral("QPushButton{border-image: url(:/%1);}").arg(image);
}

void LiveWindow::InitControls()
{
    for (QWidget* hidden : {static_cast<QWidget*>(ui->ConnectButton), static_cast<QWidget*>(ui->RecordButton),
                            static_cast<QWidget*>(ui->PlayFile), static_cast<QWidget*>(ui->RecordFile),
                            static_cast<QWidget*>(ui->DisplayPlay), static_cast<QWidget*>(ui->DisplayRecord),
                            static_cast<QWidget*>(ui->playcounter), static_cast<QWidget*>(ui->recordcounter),
                            static_cast<QWidget*>(ui->PlayButton)})
        hidden->hide();
    ui->MicButton->move(width() / 2 - ui->MicButton->width() / 2, ui->MicButton->y());
    ui->playcounter->setText(QString());
    ui->recordcounter->setText(QString());
    // The fader scale is chosen before the stored mic position is written, so the position is read
    // in that scale.
    SetMicFaderAsLevel(StoredSetting(&settingsStore, OptionsKey::MicFaderAsLevel, false).toBool());
    const int micPosition = StoredSetting(&settingsStore, ButtonsKey::MicLevel, kFaderMiddle).toInt();
    const int hpPosition = StoredSetting(&settingsStore, ButtonsKey::HeadphoneLevel, kFaderMiddle).toInt();
    ui->MicLevel->setValue(micPosition);
    ui->HeadPhoneLevel->setValue(hpPosition);
    // setValue signals only when the value changes, so the headphone gain, its tip and its pop-up
    // are also set here directly.
    host.SetHeadphoneGain(ui->HeadPhoneLevel->value() - kFaderMiddle);
    ui->HeadPhoneLevel->setToolTip(tr("Headphone level\n%1 dB").arg(host.HeadphoneGainDb(), 3, 'f', 0));
    ShowLevelPopup(ui->HeadPhoneLevel, ui->labelHPdB, host.HeadphoneGainDb());
    SetChecked(ui->HeadPhoneButton, host.HeadphoneMuted());
    ui->stationPresence->hide();
    // Push-to-talk stays off until a station profile turns it on (NewProfile).
    pushToTalk = false;
    ui->PushToTalk->hide();
}

// retranslateUi writes the form's texts back. When the panel is visible, the show handler runs
// again to restore the station name, the fitted texts and the display, but only while stateFlags
// is clear.
void LiveWindow::Retranslate()
{
    LiveBase::Retranslate();
    ui->retranslateUi(this);
    if (isVisible()) {
        QShowEvent again;
        showEvent(&again);
    }
}

void LiveWindow::SetMicLevelDisabled(bool on)
{
    ui->MicLevel->setEnabled(!on);
}

// Keeps the level in dB across the switch: the current position is read in the old scale and
// rewritten in the new one. Signals stay blocked during setRange and setValue, so no gain is set
// from an in-between position; then the valueChanged handler runs once with the final position.
void LiveWindow::SetMicFaderAsLevel(bool on)
{
    if (on == faderAsLevel)
        return;
    const double db = FaderToMicDb(ui->MicLevel->value());
    faderAsLevel = on;
    const bool wasBlocked = ui->MicLevel->blockSignals(true);
    ui->MicLevel->setRange(0, on ? 400 : 40);
    ui->MicLevel->setValue(MicDbToFader(db));
    ui->MicLevel->blockSignals(wasBlocked);
    on_MicLevel_valueChanged(ui->MicLevel->value());
}

void LiveWindow::ShowClock(bool on)
{
    LiveBase::ShowClock(on);
    ui->rt_clock->setVisible(on);
}

// Closing asks the same Button Guard question as the buttons, with the close code.
bool LiveWindow::ConfirmStop()
{
    return ButtonGuard(GuardClose);
}

// Redraws the lights from stateFlags. The play display shows the playlist image when the player
// has more than one item. The record display lights only when recording and transmitting at once.
void LiveWindow::UpdateDisplay()
{
    const bool list = player.PlayItemCount() > 1;
    const bool playingBit = stateFlags & LivePlaying;
    ui->DisplayPlay->setStyleSheet(ButtonImage(list ? (playingBit ? "DisplayPlaylist" : "DisplayPlaylistOff")
                                                    : (playingBit ? "DisplayPlay" : "DisplayPlayOff")));
    const bool recordOn = (stateFlags & LiveRecording) && (stateFlags & LiveTransmitting);
    ui->DisplayRecord->setStyleSheet(ButtonImage(recordOn ? "DisplayRecord" : "DisplayRecordOff"));
    // The antenna lights only on air: not while a call is tried.
    const bool antenna = (stateFlags & LiveConnected) && (stateFlags & (LivePlaying | LiveTransmitting)) &&
                         !call.CallBeingTried();
    ui->DisplayAntenna->setStyleSheet(ButtonImage(antenna ? "DisplayAntennaFull" : "DisplayAntennaOff"));
    // A relay station stays connected, so being connected alone does not lock About and the menu:
    // with only LiveConnected set, a relay leaves them enabled and any other station disables
    // them.
    const int blocking = relayStation ? (LivePlaying | LiveTransmitting) : (LivePlaying | LiveConnected | LiveTransmitting);
    ui->About->setEnabled(!(stateFlags & blocking));
    Q_EMIT EnableMenu(ui->About->isEnabled());
    // In push-to-talk mode the panel follows the call. On air the mic is muted until the talk
    // button is held, and the headphone mute is lifted after kUnTalkMs. Off air both are unmuted
    // and the talk button is hidden.
    if (pushToTalk) {
        if ((stateFlags & LiveConnected) && (stateFlags & LiveTransmitting)) {
            on_Mute(true);
            if (ui->HeadPhoneButton->isChecked())
                QTimer::singleShot(kUnTalkMs, this, &LiveWindow::unTalkDelayed);
            ui->CueButton->setEnabled(false);
            ui->HeadPhoneButton->setEnabled(false);
            ui->PushToTalk->setStyleSheet(QStringLiteral("border-image: url(:/TalkBackOff);"));
            ui->PushToTalk->show();
        } else {
            on_Mute(false);
            host.MuteHeadphone(false);
            SetChecked(ui->HeadPhoneButton, false);
            ui->CueButton->setEnabled(true);
            ui->HeadPhoneButton->setEnabled(true);
            ui->PushToTalk->setStyleSheet(QStringLiteral("border-image: url(:/TalkBackOff);"));
            ui->PushToTalk->hide();
        }
    }
    UpdateCueButton();
}

// An empty name keeps the old text, but the button is still refitted.
void LiveWindow::SetPlayName(QString name)
{
    if (!name.isEmpty())
        ui->PlayFile->setText(name);
    FitButtonText(ui->PlayFile);
}

void LiveWindow::SetRecordName(QString name)
{
    if (name.isEmpty())
        return;
    ui->RecordFile->setText(name);
    FitButtonText(ui->RecordFile);
}

void LiveWindow::SetStationName(QString name)
{
    ui->Station->setToolTip(tr("Select a station..."));
    ui->Station->setText(name);
    FitButtonText(ui->Station);
}

// One button serves two roles, chosen by muteNotCue. As a mute button it is checked while the mic
// is muted and its images show the cue state; as a cue button it is checked while cue is on and
// its images show the mute state.
void LiveWindow::UpdateCueButton()
{
    const bool mute = host.MicMuted();
    const bool cue = MicPopup::CueOn(host.CueGainDb());
    const QString style = QStringLiteral("QPushButton::checked{border-image: url(:/%1);} "
                                         "QPushButton{border-image: url(:/%2);}");
    bool checked;
    if (muteNotCue) {
        ui->CueButton->setToolTip(tr("Mic Mute On/Off"));
        ui->CueButton->setStyleSheet(cue ? style.arg("CueOnMute", "CueOn") : style.arg("CueOffMute", "CueOff"));
        checked = mute;
    } else {
        ui->CueButton->setToolTip(tr("Switch Cue On/Off"));
        ui->CueButton->setStyleSheet(mute ? style.arg("CueOnMute", "CueOffMute") : style.arg("CueOn", "CueOff"));
        checked = cue;
    }
    SetChecked(ui->CueButton, checked);
}

void LiveWindow::SetChecked(QAbstractButton* button, bool checked)
{
    // Written only on a change, so no toggle is signalled for nothing.
    if (button->isChecked() != checked)
        button->setChecked(checked);
}

// The talk button is centred in r and sits 15 px above its bottom edge.
void LiveWindow::newsize(QRect r)
{
    ui->PushToTalk->move((r.width() - ui->PushToTalk->width()) / 2, r.bottom() - ui->PushToTalk->height() - 15);
    FitButtonText(ui->Station);
    FitButtonText(ui->PlayFile);
    FitButtonText(ui->RecordFile);
}

// This is ignored while playing. The dialog opens in the folder of the current play file:
// "/a/b.wav" gives "/a", and a name without a slash gives an empty folder. A cancelled dialog
// hands an empty name to NewPlayName.
void LiveWindow::PlayFileClicked()
{
    if (stateFlags & LivePlaying)
        return;
    QString folder = player.PlayFile();
    folder = folder.left(std::max(0, int(folder.lastIndexOf(QLatin1Char('/')))));
    const QString name = QFileDialog::getOpenFileName(
        this, tr("Open file for playing"), folder,
        tr("All supported files (*.wav *.bwf *.lpl);;Audio files (*.wav *.bwf);;Playlist (*.lpl)"));
    NewPlayName(name);
}

void LiveWindow::RecordFileClicked()
{
    // This is ignored while recording. Any earlier name dialog is deleted first, so only one is
    // open.
    if (stateFlags & LiveRecording)
        return;
    delete nameDialog.data();
    nameDialog = new ChooseName(parentWindow, settingsStore, recorder.RecordBaseName(), QString());
    nameDialog->SetLabel(tr("Choose a name for your new recordings."));
    // Queued, so NewRecordName runs from the event loop after the dialog's signal has returned.
    connect(nameDialog.data(), &ChooseName::newText, this, &LiveBase::NewRecordName, Qt::QueuedConnection);
    nameDialog->show();
}

// Checking the mic button runs on_MicButton_toggled when the state changes, so these slots take
// the same path as a click.
void LiveWindow::StartStopMic(bool on)
{
    ui->MicButton->setChecked(on);
}

void LiveWindow::StartStopMicConnect(bool state)
{
    ui->ConnectButton->setChecked(state);
    ui->MicButton->setChecked(state);
}

void LiveWindow::AutoConnectOnStart()
{
    ui->MicButton->setChecked(true);
}

// Runs the cue test through the transmit button. cueTesting holds on's value until return, and
// while it is true on_MicButton_toggled transmits without starting the link.
bool LiveWindow::on_MicAndCue(bool on)
{
    // The cue test transmits without the link: a relay station must not
    // place a call for it.
    const QScopedValueRollback<bool> cueTest(cueTesting, on);
    if (on && relayStation)
        call.SetCueMode(true);
    // The headphones are muted for the test before the mic button is pressed.
    ui->HeadPhoneButton->setChecked(true);
    Wait(kCueTestMs);
    ui->MicButton->setChecked(on);
    // If transmit did not come on, this returns false before cue is switched.
    if (on && !(stateFlags & LiveTransmitting))
        return false;
    if (!on && relayStation)
        call.SetCueMode(false);
    on_Cue(on);
    ui->HeadPhoneButton->setChecked(false);
    const bool cue = MicPopup::CueOn(host.CueGainDb());
    // Reports whether cue ended up as asked: on needs cue on, and off needs cue off.
    return on ? cue : !cue;
}

void LiveWindow::NewPlayName(QString filename)
{
    // A new play file first stops the running playback by releasing the play button.
    if (stateFlags & LivePlaying)
        ui->PlayButton->setChecked(false);
    LiveBase::NewPlayName(filename);
}

void LiveWindow::DrawLED(ReceiveLinkState value)
{
    // Quiet is green, concealed is amber and resynced is red; any other state is gray.
    const char* image = value == LinkQuiet       ? "LEDGreen"
                        : value == LinkConcealed ? "LEDAmber"
                        : value == LinkResynced  ? "LEDRed"
                                                 : "LEDGray";
    ui->_LED->setStyleSheet(ButtonImage(QLatin1String(image)));
}

void LiveWindow::NewProfile(StationProfile* profile, int presence)
{
    // Any real profile clears the audio-absence text; a null profile leaves it.
    if (profile)
        audioAbsence.clear();
    LiveBase::NewProfile(profile, presence);
    if (!profile)
        return;
    // The push-to-talk flag picks the image set of the mic button for the rest of the session.
    pushToTalk = profile->pushToTalk != 0;
    micImageBase = pushToTalk ? QStringLiteral("ConnectButton") : QStringLiteral("MicButton");
    ui->MicButton->setStyleSheet(ButtonImage(micImageBase + QLatin1String("Off")));
    // A change here runs on_ConnectButton_toggled, so a relay station connects and another
    // station's checked connect button ends the link.
    ui->ConnectButton->setChecked(relayStation);
}

void LiveWindow::AlwaysConnectedCheck()
{
    ui->ConnectButton->setChecked(relayStation);
}

void LiveWindow::on_ConnectButton_toggled(bool checked)
{
    if (!checked) {
        // The host asks the Button Guard (LinkMayEnd); a "no" keeps the link.
        if (!call.EndLink()) {
            const bool wasBlocked = ui->ConnectButton->blockSignals(true);
            ui->ConnectButton->setChecked(true);
            ui->ConnectButton->blockSignals(wasBlocked);
        }
        return;
    }
    ShowConnectAnswer(call.ConnectLink());
}

// An empty result means the link came up.
void LiveWindow::ShowConnectAnswer(const QString& result)
{
    if (!result.isEmpty() && relayStation && link.RelayAccountMissing()) {
        // The always-connected relay station connects by itself, at start-up
        // too: without an account it stays off quietly, and the transmit
        // button says why. Unchecked, the button takes down what the connect
        // left half made.
        ui->ConnectButton->setChecked(false);
    } else if (!result.isEmpty()) {
        Wait(kReleaseMs);
        // With the connect button hidden, it was the transmit press that connected, so the mic
        // button is released as well.
        if (ui->ConnectButton->isHidden())
            ReleaseTransmit();
        ui->ConnectButton->setChecked(false);
        QMessageBox box(QMessageBox::Critical, tr("Connect error"), result);
        box.setTextFormat(Qt::PlainText);
        // A station without an address leads to its editor, where the
        // address goes.
        QAbstractButton* edit = nullptr;
        if (stationWithoutAddress) {
            box.addButton(QMessageBox::Ok);
            edit = box.addButton(tr("Edit station"), QMessageBox::AcceptRole);
        }
        PrepareMessageBox(&box);
        RunMessageBox(&box);
        // The editor is offered only when the station has no address, and it opens only when the
        // user picks that button.
        if (edit && box.clickedButton() == edit)
            Q_EMIT EditCurrentStation();
    } else {
        Q_EMIT UpdateLastUsed();
        // The connected bit is set only here, on success, and is cleared by LinkEnded.
        stateFlags |= LiveConnected;
    }
    UpdateDisplay();
}

// --- The steps of a press, as the host's call control runs them ----------------

void LiveWindow::MicSwitched(bool on)
{
    // Transmit on clears the audio-absence text, sets the flag and tells the main window; the
    // image is chosen at the end of the press handler. Transmit off restores the Off image and
    // redraws.
    if (on) {
        audioAbsence.clear();
        stateFlags |= LiveTransmitting;
        Q_EMIT SetOnThePhone(true);
        return;
    }
    ui->MicButton->setStyleSheet(ButtonImage(micImageBase + QLatin1String("Off")));
    stateFlags &= ~LiveTransmitting;
    Q_EMIT SetOnThePhone(false);
    UpdateDisplay();
}

void LiveWindow::LinkConnecting()
{
    // The hidden connect button stands for the link: checked while it
    // connects and is connected.
    if (!ui->ConnectButton->isChecked()) {
        // The blocker keeps the check from starting a second connect through
        // on_ConnectButton_toggled.
        const QSignalBlocker quiet(ui->ConnectButton);
        ui->ConnectButton->setChecked(true);
    }
    ShowWorking(ui->ConnectButton, QStringLiteral("ConnectButtonTrying"), kWorkingImageMs);
}

QString LiveWindow::ConnectRefusal()
{
    // With no PIN seed the connect goes on. Otherwise whoever handles CheckStationPinCodeNow
    // answers at once, and a false answer refuses with that text.
    if (!pinSeed.isEmpty() && !CheckStationPinCodeNow(stationName, pinSeed))
        return tr("Pincode incorrect");
    return QString();
}

bool LiveWindow::LinkMayEnd()
{
    // A "no" from the Button Guard returns before the image changes, so the link stays up.
    if (!ButtonGuard(GuardConnectButton))
        return false;
    ShowWorking(ui->ConnectButton, QStringLiteral("ConnectButtonTrying"), kWorkingImageMs);
    return true;
}

void LiveWindow::LinkEnded()
{
    // Unchecked quietly, so EndLink is not called again from the toggle handler.
    if (ui->ConnectButton->isChecked()) {
        const QSignalBlocker quiet(ui->ConnectButton);
        ui->ConnectButton->setChecked(false);
    }
    ui->ConnectButton->setStyleSheet(ButtonImage(QStringLiteral("ConnectButtonOff")));
    stateFlags &= ~LiveConnected;
    UpdateDisplay();
    ui->_LED->setStyleSheet(ButtonImage(QStringLiteral("LEDGray")));
    // The LED goes gray and the station button loses any call notices it showed.
    ForgetCallNotices();
    SetStationName(stationName);
}

void LiveWindow::ReleaseTransmit()
{
    // transmitReleasing lets this uncheck through the re-entry check in on_MicButton_toggled, even
    // inside a running press.
    const QScopedValueRollback<bool> own(transmitReleasing, true);
    ui->MicButton->setChecked(false);
}

void LiveWindow::on_MicButton_toggled(bool checked)
{
    if (transmitSwitching && !transmitReleasing) {
        // A press that came while the handler runs (let in by its waits or
        // its boxes): the handler goes on with the press it started for.
        const QSignalBlocker quiet(ui->MicButton);
        ui->MicButton->setChecked(!checked);
        return;
    }
    // Both flags hold for the whole press, including its waits and boxes. notOwn makes any release
    // from inside set its own flag.
    const QScopedValueRollback<bool> switching(transmitSwitching, true);
    const QScopedValueRollback<bool> notOwn(transmitReleasing, false);
    if (!checked) {
        // A "no" re-checks the button quietly, so transmit stays on.
        if (!ButtonGuard(GuardTransmitButton)) {
            const bool wasBlocked = ui->MicButton->blockSignals(true);
            ui->MicButton->setChecked(true);
            ui->MicButton->blockSignals(wasBlocked);
            return;
        }
        ShowWorking(ui->MicButton, micImageBase + QLatin1String("Trying"), kWorkingImageMs);
        // The microphone goes off, then (unless the station keeps its link)
        // the link: the host shows both here (MicSwitched, LinkEnded).
        call.Transmit(false);
        ForgetCallNotices();
        SetStationName(stationName);
        return;
    }
    ShowWorking(ui->MicButton, micImageBase + QLatin1String("Trying"), kWorkingImageMs);
    // Read before transmit, since the press itself changes the link state.
    const bool linkWasIdle = call.Status().State() == LiveLinkIdle;
    // The microphone, then the link: the cue test listens without a link.
    const TransmitAnswer answer = call.Transmit(true, !cueTesting);
    const MicResult& result = answer.mic;
    // When the mic did not come on, the button is released after a short wait, and the box or
    // action depends on the answer.
    if (result.answer != MicAnswer::Done) {
        Wait(kReleaseMs);
        ReleaseTransmit();
        switch (result.answer) {
        case MicAnswer::NoDestination: {
            QMessageBox box(QMessageBox::Information, tr("Transmit warning"),
                            tr("There is no codec destination set.\nWaiting for a call..."));
            PrepareMessageBox(&box);
            RunMessageBox(&box);
            break;
        }
        case MicAnswer::Refused: {
            QMessageBox box(QMessageBox::Critical, tr("Mic error"), result.message);
            box.setTextFormat(Qt::PlainText);
            PrepareMessageBox(&box);
            RunMessageBox(&box);
            break;
        }
        case MicAnswer::Silent:
            // A station that waits for calls: with the connect button
            // hidden, this press is what connects (registers) the link, so
            // that a call can ring; a press while it waits disconnects.
            if (linkWasIdle)
                ui->ConnectButton->setChecked(true);
            break;
        case MicAnswer::Done:
            break;
        }
    } else if (answer.linkTried) {
        ShowConnectAnswer(answer.link);
    }
    UpdateDisplay();
    // The call states the press queued may have come inside it (a question
    // runs the event loop): the button shows where the link stands now.
    if (call.CallBeingTried())
        ShowCallTried();
    else if (stateFlags & LiveTransmitting)
        ShowOnAir();
}

void LiveWindow::on_PlayButton_toggled(bool checked)
{
    // A check while already playing is undone, and that uncheck runs the stop branch below.
    // Otherwise playback starts with the working image, and the editor window is disabled.
    if (checked) {
        if (stateFlags & LivePlaying) {
            ui->PlayButton->setChecked(false);
        } else {
            ShowWorking(ui->PlayButton, QStringLiteral("PlayButtonTrying"), kWorkingImageMs);
            StartPlay(-1);
            Q_EMIT DisableEditWindow();
        }
        UpdateDisplay();
        return;
    }
    ShowWorking(ui->PlayButton, QStringLiteral("PlayButtonStopTrying"), kWorkingImageMs);
    // The player is stopped by calling StartPlay with -2.
    player.StartPlay(-2, 0);
    ui->PlayButton->setStyleSheet(ButtonImage(QStringLiteral("PlayButtonOff")));
    stateFlags &= ~LivePlaying;
    UpdateDisplay();
    Q_EMIT StopEditPlay();
}

void LiveWindow::StartPlay(qlonglong ms)
{
    // A 0 from the player means it started. Any other value unchecks the button, which runs the
    // stop path of on_PlayButton_toggled.
    if (player.StartPlay(int(ms), 0) == 0) {
        ui->PlayButton->setStyleSheet(ButtonImage(QStringLiteral("PlayButtonStop")));
        stateFlags |= LivePlaying;
    } else {
        ui->PlayButton->setChecked(false);
    }
    UpdateDisplay();
}

void LiveWindow::StartEditPlay(qlonglong ms)
{
    // The same as StartPlay, with the player's second argument 1 for the editor's play.
    if (player.StartPlay(int(ms), 1) == 0) {
        ui->PlayButton->setStyleSheet(ButtonImage(QStringLiteral("PlayButtonStop")));
        stateFlags |= LivePlaying;
    } else {
        ui->PlayButton->setChecked(false);
    }
    UpdateDisplay();
}

void LiveWindow::StopPlay()
{
    // When the button is checked, unchecking it runs the stop in on_PlayButton_toggled, so the
    // stop happens once either way.
    if (ui->PlayButton->isChecked()) {
        ui->PlayButton->setChecked(false);
        return;
    }
    ShowWorking(ui->PlayButton, QStringLiteral("PlayButtonStopTrying"), kWorkingImageMs);
    player.StartPlay(-2, 0);
    ui->PlayButton->setStyleSheet(ButtonImage(QStringLiteral("PlayButtonOff")));
    stateFlags &= ~LivePlaying;
    UpdateDisplay();
    Q_EMIT StopEditPlay();
}

void LiveWindow::on_RecordButton_toggled(bool checked)
{
    if (checked) {
        ShowWorking(ui->RecordButton, QStringLiteral("RecordButtonTrying"), kWorkingImageMs);
        if (recorder.StartStopRecord(true) != RecordOk) {
            // The problem is read before the uncheck, which runs the stop branch.
            const QString problem = recorder.RecordProblem();
            ui->RecordButton->setChecked(false);
            // A recording that cannot start says why (the unchecked branch
            // above reports only the end of a recording).
            if (!problem.isEmpty()) {
                QMessageBox box(QMessageBox::Critical, tr("Recording error"), problem);
                box.setTextFormat(Qt::PlainText);
                PrepareMessageBox(&box);
                RunMessageBox(&box);
            }
        } else {
            ui->RecordButton->setStyleSheet(ButtonImage(QStringLiteral("RecordButtonOn")));
            stateFlags |= LiveRecording;
        }
    } else {
        // The flag is read before it is cleared, so the box appears only when a running recording
        // ended with problems.
        const bool wasRecording = stateFlags & LiveRecording;
        const int result = recorder.StartStopRecord(false);
        ui->RecordButton->setStyleSheet(ButtonImage(QStringLiteral("RecordButtonOff")));
        stateFlags &= ~LiveRecording;
        if (wasRecording && result == RecordEndedWithProblems && !recorder.RecordProblem().isEmpty()) {
            QMessageBox box(QMessageBox::Warning, tr("Recording error"), recorder.RecordProblem());
            box.setTextFormat(Qt::PlainText);
            PrepareMessageBox(&box);
            RunMessageBox(&box);
        }
    }
    UpdateDisplay();
}

void LiveWindow::on_About_clicked()
{
    Q_EMIT SwitchToABout();
}

void LiveWindow::on_Station_clicked()
{
    // Choosing a station is blocked while anything runs, except for a relay station, which is
    // always connected.
    if (!relayStation && stateFlags != 0)
        return;
    Q_EMIT ChooseStations();
}

void LiveWindow::redrawPlay()
{
    // With nothing to play the counter is empty; otherwise it shows the time remaining.
    if (player.PlayItemCount() == 0)
        ui->playcounter->setText(QString());
    else
        ui->playcounter->setText(PlayTime(player.PlayRemainingMinutes(), player.PlayRemainingSeconds()));
}

void LiveWindow::redrawRecord()
{
    // When not recording the counter shows "0:00"; otherwise it shows the elapsed time.
    if (!recorder.recording.load())
        ui->recordcounter->setText(QStringLiteral("0:00"));
    else
        ui->recordcounter->setText(PlayTime(recorder.RecordMinutes(), recorder.RecordSeconds()));
}

void LiveWindow::RecordFileIncremented(int i)
{
    LiveBase::RecordFileIncremented(i);
    redrawRecord();
}

void LiveWindow::clibTimer()
{
    LiveBase::clibTimer();
}

void LiveWindow::LiveShortcutUp()
{
    // One fader step per shortcut. setValue clamps to the range and runs the valueChanged handler.
    ui->MicLevel->setValue(ui->MicLevel->value() + 1);
}

void LiveWindow::LiveShortcutDown()
{
    ui->MicLevel->setValue(ui->MicLevel->value() - 1);
}

void LiveWindow::LiveShortcutRight()
{
    ui->HeadPhoneLevel->setValue(ui->HeadPhoneLevel->value() + 1);
}

void LiveWindow::LiveShortcutLeft()
{
    ui->HeadPhoneLevel->setValue(ui->HeadPhoneLevel->value() - 1);
}

void LiveWindow::RecordDiskFull()
{
    // Released as by a click: the recording stops, what reached the disk
    // is kept, and the box says the disk is full.
    if (stateFlags & LiveRecording)
        ui->RecordButton->setChecked(false);
}

void LiveWindow::showTime()
{
    ui->rt_clock->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}

void LiveWindow::on_HeadPhoneButton_toggled(bool checked)
{
    host.MuteHeadphone(checked);
}

void LiveWindow::on_HeadPhoneLevel_valueChanged(int value)
{
    // The headphone gain in dB is the position minus 20, so 35 gives +15 dB, shown in the tip
    // without decimals.
    const double db = value - kFaderMiddle;
    host.SetHeadphoneGain(db);
    ui->HeadPhoneLevel->setToolTip(tr("Headphone level\n%1 dB").arg(db, 3, 'f', 0));
    ShowLevelPopup(ui->HeadPhoneLevel, ui->labelHPdB, db);
}

void LiveWindow::on_HeadPhoneLevel_actionTriggered(int action)
{
    // actionTriggered comes before the new value is applied, so value() here is still the position
    // before the step.
    headphoneStepOrigin = action == kSliderDrag ? 0 : ui->HeadPhoneLevel->value();
}

void LiveWindow::on_MicLevel_valueChanged(int value)
{
    const double db = FaderToMicDb(value);
    host.SetMicGain(db);
    // int() truncates toward zero, so -60.5 becomes -60 and shows -oo, while -59.8 becomes -59 and
    // shows its value.
    if (int(db) <= kSilentDb)
        ui->MicLevel->setToolTip(tr("Mic level\n-oo dB"));
    else
        ui->MicLevel->setToolTip(tr("Mic level\n%1 dB").arg(db, 3, 'f', 1));
    ShowLevelPopup(ui->MicLevel, ui->labelMicDB, db);
}

void LiveWindow::on_MicLevel_actionTriggered(int action)
{
    micStepOrigin = action == kSliderDrag ? 0 : ui->MicLevel->value();
}

// Does nothing unless the station uses push-to-talk. Showing with talk unmutes the mic and mutes
// the headphones; showing without talk mutes the mic and lifts the headphone mute after kUnTalkMs;
// hiding unmutes both. The cue and headphone buttons are disabled while the talk button shows.
void LiveWindow::setPushToTalk(bool show, bool talk)
{
    if (!pushToTalk)
        return;
    if (show) {
        on_Mute(!talk);
        if (talk) {
            host.MuteHeadphone(true);
            SetChecked(ui->HeadPhoneButton, true);
        } else if (ui->HeadPhoneButton->isChecked()) {
            QTimer::singleShot(kUnTalkMs, this, &LiveWindow::unTalkDelayed);
        }
    } else {
        on_Mute(false);
        host.MuteHeadphone(false);
        SetChecked(ui->HeadPhoneButton, false);
    }
    ui->CueButton->setEnabled(!show);
    ui->HeadPhoneButton->setEnabled(!show);
    ui->PushToTalk->setStyleSheet(talk ? QStringLiteral("border-image: url(:/TalkBackOn);")
                                       : QStringLiteral("border-image: url(:/TalkBackOff);"));
    ui->PushToTalk->setVisible(show);
}

// Holding the talk button opens the mic and mutes the headphones.
void LiveWindow::on_PushToTalk_pressed()
{
    if (!pushToTalk)
        return;
    on_Mute(false);
    host.MuteHeadphone(true);
    SetChecked(ui->HeadPhoneButton, true);
    ui->CueButton->setEnabled(false);
    ui->HeadPhoneButton->setEnabled(false);
    ui->PushToTalk->setStyleSheet(QStringLiteral("border-image: url(:/TalkBackOn);"));
    ui->PushToTalk->show();
}

// Releasing mutes the mic again, and the headphone mute is lifted after kUnTalkMs.
void LiveWindow::on_PushToTalk_released()
{
    if (!pushToTalk)
        return;
    on_Mute(true);
    if (ui->HeadPhoneButton->isChecked())
        QTimer::singleShot(kUnTalkMs, this, &LiveWindow::unTalkDelayed);
    ui->CueButton->setEnabled(false);
    ui->HeadPhoneButton->setEnabled(false);
    ui->PushToTalk->setStyleSheet(QStringLiteral("border-image: url(:/TalkBackOff);"));
    ui->PushToTalk->show();
}

void LiveWindow::unTalkDelayed()
{
    // If push-to-talk went off during the delay, nothing changes.
    if (!pushToTalk)
        return;
    host.MuteHeadphone(false);
    SetChecked(ui->HeadPhoneButton, false);
}

void LiveWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys other than space are ignored, so they go on to the parent.
    if (event->key() != Qt::Key_Space) {
        event->ignore();
        return;
    }
    event->accept();
    if (waiting > 0)
        return; // a handler is inside its wait: the key would run another one within it
    // Space toggles talking when the talk button shows (a muted mic starts talk); otherwise it
    // toggles transmit.
    if (ui->PushToTalk->isVisible())
        setPushToTalk(true, host.MicMuted());
    else
        ui->MicButton->toggle();
}

void LiveWindow::showEvent(QShowEvent* event)
{
    Q_EMIT LiveWindowShown();
    // Texts and lights are restored only while nothing runs.
    if (stateFlags == 0) {
        SetStationName(stationName);
        ShowAudioAbsence(audioAbsence);
        FitButtonText(ui->Station);
        FitButtonText(ui->PlayFile);
        FitButtonText(ui->RecordFile);
        UpdateDisplay();
    }
    QWidget::showEvent(event);
}

void LiveWindow::hideEvent(QHideEvent* event)
{
    StoreFaders();
    QWidget::hideEvent(event);
}

// Positions are stored, not dB, so the mic position is read in whichever scale is chosen at the
// next start.
void LiveWindow::StoreFaders()
{
    if (!ui)
        return;
    settingsStore.setValue(QLatin1String(ButtonsKey::MicLevel), ui->MicLevel->value());
    settingsStore.setValue(QLatin1String(ButtonsKey::HeadphoneLevel), ui->HeadPhoneLevel->value());
}

bool LiveWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only input is dropped, and only while waiting; paint and other events pass.
    if (waiting > 0) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true; // a second click inside the first one's wait
        default:
            break;
        }
    }
    return LiveBase::eventFilter(watched, event);
}

// The working image is set, then events run so it paints before the blocking host call.
void LiveWindow::ShowWorking(QPushButton* button, const QString& image, int ms)
{
    button->setStyleSheet(ButtonImage(image));
    Wait(ms);
}

void LiveWindow::Wait(int ms)
{
    // The counter rather than a flag lets waits nest; input stays blocked until the outermost wait
    // ends.
    ++waiting;
    LetEventsRun(ms);
    --waiting;
}
