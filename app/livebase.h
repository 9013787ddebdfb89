// LiveBase: the live panel as the rest of the program sees it: the signals
// the main window wires and the slots the main window, the engine host, the
// station list, the editor and the audio chooser call by name. It does what
// does not depend on the panel's look: the clock, loading play files, naming new recordings, cue and microphone
// mute, the "Button Guard" question, the two microphone fader scales, the
// value pop-ups beside the faders and fitting button texts. The slots that
// need the panel's controls are pure; LiveWindow gives them their bodies.
// Page 0 of the main window's stack.
//
// The main window hands it the engine host, which outlives it; the panel
// takes from it the faces of the parts it drives and calls them directly:
// the call control runs transmit and the link's poll
// (host/call/callcontrol.h; the panel presses and shows each step,
// TransmitWindow, which LiveWindow implements), the player plays, the
// recorder records (each runs its heartbeat itself; the panel shows what
// they bring), and the link part says whether a relay station lacks its
// account. Of the host itself it sets and reads the gains and mutes, hears
// its signals and asks whether a live stream runs.
//
// Threads: GUI thread.
#pragma once
#include "engine/phonebook/stationprofile.h"
#include "host/call/transmitwindow.h"
#include "host/links/linkstate.h"

#include <QJsonObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class CLiveLib;
class CallControl;
class ChooseName;
class HostLink;
class HostRecorder;
class MicPopup;
class Player;
class QAbstractButton;
class QAbstractSlider;
class QLabel;
class QSettings;
class QTimer;

// LiveBase::stateFlags bits.
enum LiveStateFlag : int {
    LivePlaying = 1,
    LiveRecording = 2,
    LiveConnected = 4,
    LiveTransmitting = 8,
};

// ButtonGuard's codes: which action asks.
enum ButtonGuardCode : int {
    GuardClose = 0,
    GuardConnectButton = 4,
    GuardTransmitButton = 8,
};

class LiveBase : public QWidget, public TransmitWindow {
    Q_OBJECT
public:
    LiveBase(CLiveLib& host, QSettings& settings, QWidget* parent = nullptr);
    // Ends the session (EndSession) if nobody did before.
    ~LiveBase() override;

    // Ends what the panel runs, while the panel and everything it reaches
    // are still whole: playback, transmit and the link stop (a running
    // recording goes on, flushed by the host). The toolkit's audio streams run the event loop as they stop, so the panel
    // first goes deaf: the host's signals (those already queued too) and the
    // panel's own timers reach it no more. Called by the main window before
    // it deletes any window, and by the panel's destructor; only the first
    // call acts.
    void EndSession();

    // True when the action may go on (asks the question when the link is live).
    bool ButtonGuard(int code);
    void SetRecordFolder(QString folder);
    QString PlayDisplayName() const;
    QString RecordDisplayName() const;
    // The microphone fader's two scales: level 0..400 (-60..+20 dB), gain
    // 0..40 (-20..+20 dB); faderAsLevel chooses.
    double FaderToMicDb(int position) const;
    int MicDbToFader(double db) const;
    // The value pop-up beside a fader (hidden 1500 ms after the last change).
    void ShowLevelPopup(QAbstractSlider* slider, QLabel* label, double db);
    // The fader's step origin: 0 after a drag, else the value just before a
    // step or page action. ShowLevelPopup reads the one of the slider it is
    // given.
    int micStepOrigin = 0;
    int headphoneStepOrigin = 0;

    // The popup's text for a dB value ("-oo dB", "-3dB", "2.5dB").
    static QString LevelPopupText(double db);
    // A level at or below this shows "-oo dB".
    static constexpr int kSilentDb = -60;

    int stateFlags = 0;
    QString stationName;
    QString pinSeed;
    QString recordFolder;
    bool buttonGuard = false;
    bool micGuardExempt = false;
    bool relayStation = false;
    // The station names no address (a built-in station before its service
    // is set): a press cannot connect, and the box offers the editor.
    bool stationWithoutAddress = false;
    bool muteNotCue = false;
    bool faderAsLevel = false;
    QPointer<ChooseName> nameDialog;
    MicPopup* micPopup = nullptr;
    QWidget* parentWindow = nullptr;
    QString micImageBase;

Q_SIGNALS:
    void SetOnThePhone(bool on);
    void StopEditPlay();
    void DisableEditWindow();
    void SwitchToABout();
    void ChooseStations();
    // The reporter asks to edit the current station (its address is missing).
    void EditCurrentStation();
    void AudioEditor();
    // Asks for the listed upload service of that name (stations/uploadservices.h)
    // on the playing file.
    void ShowUpload(QString service);
    void SettingsClicked(QRect r);
    void UpdateUploadFile(QString file);
    void UpdateLastUsed();
    void LiveWindowShown();
    void ActivateMainWindow();
    void EnableMenu(bool enable);
    void ChooseFile(const QObject* receiver, const char* method, QString root, QString name, QString filter,
                    int type);
    void CheckStationPinCode(QString name, QString seed);
    bool CheckStationPinCodeNow(QString name, QString seed);

public Q_SLOTS:
    virtual void Retranslate();
    virtual void SetMicLevelDisabled(bool on) = 0;
    virtual void SetMicFaderAsLevel(bool on) = 0;
    virtual void ShowClock(bool on);
    virtual bool ConfirmStop();
    virtual void UpdateDisplay() = 0;
    virtual void SetPlayName(QString name) = 0;
    virtual void SetRecordName(QString name) = 0;
    virtual void SetStationName(QString name) = 0;
    virtual void UpdateCueButton() = 0;
    virtual void InitTimers();
    virtual void FitButtonText(QAbstractButton* button);
    virtual void newsize(QRect r) = 0;
    virtual void PlayFileClicked() = 0;
    virtual void RecordFileClicked() = 0;
    virtual void StartStopMic(bool on) = 0;
    virtual void StartStopMicConnect(bool state) = 0;
    void updateWithJSON(QJsonObject obj);
    virtual void AutoConnectOnStart() = 0;
    void CueButtonLongpressed();
    virtual bool on_MicAndCue(bool on) = 0;
    void applicationStateChanged(Qt::ApplicationState state);
    virtual void NewPlayName(QString filename);
    virtual void OnAudioError(LostAudioDevice device);
    // The camera did not start on transmit: a warning with the link's text.
    void OnVideoInputFailed(QString text);
    virtual void CueButtonToggled(bool checked);
    virtual void DrawLED(ReceiveLinkState value) = 0;
    virtual void NewProfile(StationProfile* profile, int presence);
    virtual void StartEditPlay(qlonglong ms) = 0;
    virtual void StartPlay(qlonglong ms) = 0;
    virtual void StopPlay() = 0;
    virtual void redrawPlay() = 0;
    virtual void redrawRecord() = 0;
    virtual void RecordFileIncremented(int i);
    virtual void clibTimer();
    void StartStopLibTimer(int n);
    virtual void LiveShortcutDown() = 0;
    virtual void LiveShortcutUp() = 0;
    virtual void LiveShortcutLeft() = 0;
    virtual void LiveShortcutRight() = 0;
    virtual void UpdateCall(QString callername, CallState state) = 0;
    virtual void NewRecordName(QString name, QString format);
    virtual void PlayListFileNrUpdated(int item);
    virtual void setPresenceLiveWindow(int state) = 0;
    virtual void UpdateStatusLabel(QString text) = 0;
    // The host found the disk full while recording.
    virtual void RecordDiskFull() = 0;
    // The host cut `ms` of microphone audio too old for the air.
    virtual void ShowInputGap(int ms) = 0;
    // Audio cannot start (no sound server, no device): said at start, in
    // the host's words (their first line on the panel, all of them as its
    // tip), until a station is shown or transmit goes on.
    virtual void ShowAudioAbsence(const QString& text) = 0;
    void on_Mute(bool mute);
    void on_Cue(bool cue);
    void on_micContextMenu(QPoint pos);
    virtual void showTime() = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Lets pending events run for `ms` (the working image paints meanwhile);
    // false when the panel went away in the meantime.
    void LetEventsRun(int ms);

    // The engine host the panel drives (not owned), and its parts the panel
    // drives and shows.
    CLiveLib& host;
    CallControl& call;
    HostLink& link;
    Player& player;
    HostRecorder& recorder;
    // The program's settings store, handed down by whoever made the panel.
    QSettings& settingsStore;

private:
    // The process-wide clock timer lives while the clock is shown.
    QPointer<QTimer> clockTimer;
    bool sessionEnded = false;
};
