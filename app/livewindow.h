// LiveWindow: the reporter's live screen, the one LiveBase. Its form holds
// the transmit button (which connects and disconnects too), the hidden
// connect, play and record buttons with their display rows, the station
// button with the antenna and presence icons, the link LED, the level meter,
// the status label, the microphone and headphone faders with their value
// pop-ups, the headphone mute and cue buttons, About, push-to-talk and the
// clock. It shows the call states the engine host reports and presses the
// host's transmit, connect, play and record; the host's call control runs
// a press of transmit (the microphone, then the link and its poll) and shows
// each step here (TransmitWindow). GUI thread only.
//
// Every working image (the names ending in Trying) is shown before a
// blocking host call: the handler paints it, lets events run for 40 ms and
// only then calls the host. The transmit button keeps its working image
// while the press's call is tried (CallControl::CallBeingTried), with a dark
// antenna and the station line saying so; the on-air image comes with the
// live link. Clicks and keys that reach the panel's buttons
// during such a wait are dropped, and a toggle of the transmit button that
// comes any other way while its handler runs (a queued press, a call state)
// is undone, so a quick second press cannot run a handler inside the first
// one.
#pragma once
#include "app/livebase.h"

#include <memory>

class HostMeterSource;
class QAbstractButton;
class QPushButton;
namespace Ui {
class LiveWindow;
}

class LiveWindow : public LiveBase {
    Q_OBJECT
public:
    // host: the engine host the panel drives and its meter reads (not owned;
    // it outlives the panel).
    LiveWindow(CLiveLib& host, QSettings& settings, QWidget* parent = nullptr);
    ~LiveWindow() override;

    Ui::LiveWindow* ui = nullptr;
    bool pushToTalk = false;

    // "QPushButton{border-image: url(:/<image>);}"
    static QString ButtonImage(const QString& image);

public Q_SLOTS:
    void Retranslate() override;
    void SetMicLevelDisabled(bool on) override;
    void SetMicFaderAsLevel(bool on) override;
    void ShowClock(bool on) override;
    bool ConfirmStop() override;
    void UpdateDisplay() override;
    void SetPlayName(QString name) override;
    void SetRecordName(QString name) override;
    void SetStationName(QString name) override;
    void UpdateCueButton() override;
    void newsize(QRect r) override;
    void PlayFileClicked() override;
    void RecordFileClicked() override;
    void StartStopMic(bool on) override;
    void StartStopMicConnect(bool state) override;
    void AutoConnectOnStart() override;
    bool on_MicAndCue(bool on) override;
    void NewPlayName(QString filename) override;
    void DrawLED(ReceiveLinkState value) override;
    void NewProfile(StationProfile* profile, int presence) override;
    void StartEditPlay(qlonglong ms) override;
    void StartPlay(qlonglong ms) override;
    void StopPlay() override;
    void redrawPlay() override;
    void redrawRecord() override;
    void RecordFileIncremented(int i) override;
    void clibTimer() override;
    void LiveShortcutDown() override;
    void LiveShortcutUp() override;
    void LiveShortcutLeft() override;
    void LiveShortcutRight() override;
    void UpdateCall(QString callername, CallState state) override;
    void setPresenceLiveWindow(int state) override;
    void UpdateStatusLabel(QString text) override;
    // Said on the station line for a while, before a format change or a
    // hold the call notices say.
    void ShowInputGap(int ms) override;
    void ShowAudioAbsence(const QString& text) override;
    void RecordDiskFull() override;
    void showTime() override;
    virtual void InitControls();

    void AlwaysConnectedCheck();
    void on_HeadPhoneButton_toggled(bool checked);
    void on_HeadPhoneLevel_valueChanged(int value);
    void on_HeadPhoneLevel_actionTriggered(int action);
    void on_MicLevel_valueChanged(int value);
    void on_MicLevel_actionTriggered(int action);
    void on_ConnectButton_toggled(bool checked);
    void on_RecordButton_toggled(bool checked);
    void on_PlayButton_toggled(bool checked);
    void on_MicButton_toggled(bool checked);
    void on_About_clicked();
    void on_Station_clicked();
    void setPushToTalk(bool show, bool talk);
    void on_PushToTalk_pressed();
    void on_PushToTalk_released();
    void unTalkDelayed();

public:
    // The steps of a press as the host's call control runs them (TransmitWindow).
    void MicSwitched(bool on) override;
    void LinkConnecting() override;
    QString ConnectRefusal() override;
    bool LinkMayEnd() override;
    void LinkEnded() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Paints the working image, then lets events run for `ms` with the
    // panel's buttons deaf to clicks.
    void ShowWorking(QPushButton* button, const QString& image, int ms);
    void Wait(int ms);
    void SetChecked(QAbstractButton* button, bool checked);
    // The call states that release a button, most with a box.
    void ReportCallFailure(const QString& callername, int state);
    // The handlers' own release of the transmit button, which runs its
    // unchecked branch also inside the running handler.
    void ReleaseTransmit();
    // What the panel shows of a connect's answer: the link up, or why not
    // (and the buttons released).
    void ShowConnectAnswer(const QString& result);
    // The call of a press is being tried: the working image, a dark
    // antenna, and the station line says so.
    void ShowCallTried();
    // The link is live: the on-air image, and the station line back.
    void ShowOnAir();
    // Nothing comes back from the peer, or nothing has come since the link
    // went live (the notice), or it comes again (empty): the station line
    // says so while the call stays up.
    void ShowReturnMissing(const QString& notice);
    // The station line says the peer holds the call, that another source
    // sends to the call's port, or for a while that the call's format
    // changed; without any it shows what it showed before.
    void ShowCallNotices();
    // The call ended: nothing of it is said any more.
    void ForgetCallNotices();
    void StoreFaders();
    // How many handlers are inside a wait.
    int waiting = 0;
    // Set while the transmit button's handler runs: a toggle of the button
    // meanwhile (a queued press or call state, let in by the handler's waits
    // and boxes) is undone, so the handler's outcome is what the button, its
    // image and the host show. Only the handlers' own release of the button
    // (ReleaseTransmit) runs the other branch inside it.
    bool transmitSwitching = false;
    bool transmitReleasing = false;
    // Set while the audio chooser's cue test presses transmit: the
    // microphone goes on without the link.
    bool cueTesting = false;
    // What the station line showed before it said that nothing comes back.
    QString textBeforeReturnMissing;
    // The station line says the call is tried.
    bool callTriedShown = false;
    // Audio cannot start, said at start (empty: nothing said).
    QString audioAbsence;
    // What the station line says of the missing return (empty: nothing).
    QString returnNotice;
    // A gap on air said for a while (empty: none).
    QString gapNotice;
    // The peer holds the call; the format change said for a while (empty:
    // none); what the station line showed before either was said.
    bool callHeldNotice = false;
    // Another source than the call's stream keeps sending to its port.
    bool otherSourceNotice = false;
    QString formatNotice;
    QString textBeforeCallNotice;
    bool callNoticeShown = false;
    // The meter's view of the host.
    std::unique_ptr<HostMeterSource> meterSource;
};
