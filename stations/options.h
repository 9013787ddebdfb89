// Options: the settings dialog's values. It reads every key of the groups
// "Options" and "Upload" it serves, with their defaults, when it is made;
// stored credentials (the keys whose last part starts with "e") stay empty
// here, since they are kept scrambled. The upload flags start false.
#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class Options : public QDialog {
    Q_OBJECT
public:
    explicit Options(QWidget* parent = nullptr);

    void ShowTab(int tab);
    void Retranslate();

    QString sipDisplayName, relayDisplayName, cfNumber, cfNumberOff, defaultSipServer, defaultRecordingFolder;
    QString defaultUser, defaultPassword, relayUser, relayPassword;
    QString pbURL;
    bool pbAutoLoad = false;
    int returnStreamRecording = 0, nic = 0, rtpPort = 5004, enableIPv6 = 0, sipDscp = 34, sipSessionTimer = 0,
        sipTransport = 0, rtpTimeOut = 0, languageSet = 31;
    bool showConnectionQuality = true, autoLoadRecording = true, xTalkCompensation = false, autoCallForward = false,
         autoAnswer = false, buttonGuard = false, micSliderLock = false, micMuteNotCue = false,
         micFaderAsLevel = false, showClock = false, autoCheckUpdates = true;
    QStringList extraIdentities;
    bool presence = false;
    int presenceMax = 0;
    bool uploadAFT = false, uploadFTP = false, uploadDIRA = false, uploadFT = false, uploadSTORY = false;

Q_SIGNALS:
    void NewOptions();
    void hideme();
    void signalBackupData(QString file);
    void signalRestoreData(QString file);
    void NewPbURL(QString url);
    void CheckForUpdates();

public Q_SLOTS:
    void GetPhonebookCredentials(QString& url, QString* user, QString* pw);
    void GetFTPUploadCredentials(QString* user, QString* pw);

private:
    void Load();
    QString phonebookUser_, phonebookPassword_, ftpUser_, ftpPassword_;
};
