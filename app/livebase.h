// LiveBase: the live panel as the rest of the program sees it: the signals
// the main window wires and the slots the main window, the engine host, the
// station list, the editor and the audio chooser call by name. The panel's
// page builds on it; here every slot that depends on the panel's controls
// does nothing, ConfirmStop agrees at once and applicationStateChanged is
// empty. Page 0 of the main window's stack; GUI thread only.
#pragma once
#include "engine/phonebook/stationprofile.h"

#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QAbstractButton;

class LiveBase : public QWidget {
    Q_OBJECT
public:
    explicit LiveBase(QWidget* parent = nullptr);

    void SetRecordFolder(QString folder);

    bool buttonGuard = false;
    bool muteNotCue = false;
    QString recordFolder;

Q_SIGNALS:
    void SetOnThePhone(bool on);
    void StopEditPlay();
    void DisableEditWindow();
    void SwitchToABout();
    void ChooseStations();
    void AudioEditor();
    void ShowAFTUpload();
    void ShowFTPUpload();
    void ShowDIRAUpload();
    void ShowFTUpload();
    void ShowSTORYUpload();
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
    virtual void SetMicLevelDisabled(bool on);
    virtual void SetMicFaderAsLevel(bool on);
    virtual void ShowClock(bool on);
    virtual bool ConfirmStop();
    virtual void UpdateDisplay();
    virtual void SetPlayName(QString name);
    virtual void SetRecordName(QString name);
    virtual void SetStationName(QString name);
    virtual void UpdateCueButton();
    virtual void InitTimers();
    virtual void FitButtonText(QAbstractButton* button);
    virtual void newsize(QRect r);
    virtual void PlayFileClicked();
    virtual void RecordFileClicked();
    virtual void StartStopMic(bool on);
    virtual void StartStopMicConnect(bool state);
    void updateWithJSON(QJsonObject obj);
    virtual void AutoConnectOnStart();
    void CueButtonLongpressed();
    virtual bool on_MicAndCue(bool on);
    void applicationStateChanged(Qt::ApplicationState state);
    virtual void NewPlayName(QString filename);
    virtual void OnAudioError(int inorout);
    virtual void CueButtonToggled(bool checked);
    virtual void DrawLED(int value);
    virtual void NewProfile(StationProfile* profile, int presence);
    virtual void StartEditPlay(qlonglong ms);
    virtual void StartPlay(qlonglong ms);
    virtual void StopPlay();
    virtual void redrawPlay();
    virtual void redrawRecord();
    virtual void RecordFileIncremented(int i);
    virtual void clibTimer();
    void StartStopLibTimer(int n);
    void StartStopTimer(int type, int ms);
    void myplayTimer();
    virtual void LiveShortcutDown();
    virtual void LiveShortcutUp();
    virtual void LiveShortcutLeft();
    virtual void LiveShortcutRight();
    virtual void UpdateCall(QString callername, int state);
    virtual void NewRecordName(QString name, QString format);
    virtual void PlayListFileNrUpdated(int item);
    virtual void setPresenceLiveWindow(int state);
    virtual void UpdateStatusLabel(QString text);
    void on_Mute(bool mute);
    void on_Cue(bool cue);
    void on_micContextMenu(QPoint pos);
    virtual void showTime();

protected:
    void showEvent(QShowEvent* event) override;
};
