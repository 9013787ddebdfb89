// Options: the settings dialog, the one owner of the settings groups
// "Options" and "Upload". It loads the option values once when it is made
// (converting older plain credentials), and writes them on OK and "Load now".
// The main window reads the values (this object is an OptionValues) after
// every NewOptions; credentials reach other windows only through the getter
// slots, connected directly, so they answer on the caller's thread at once.
//
// The form: ShowTab reads the keys read at every showing and then the form
// copies the values into its widgets; OK copies the widgets into a copy of
// the values and hands it to CommitOk.
#pragma once
#include "stations/optionvalues.h"

#include <QDialog>
#include <QString>

class Options : public QDialog, public OptionValues {
    Q_OBJECT
public:
    explicit Options(QWidget* parent = nullptr);

    void ShowTab(int tab);
    void Retranslate();

    // OK: takes edited (with the RTP port field's text) under the OK rules,
    // writes the store, then emits CheckForUpdates when the check went from
    // off to on, and NewOptions.
    void CommitOk(const OptionValues& edited, const QString& rtpPortField);
    // "Load now": stores the phonebook URL, user and password at once and
    // emits NewPbURL.
    void LoadPhonebookNow(const QString& url, const QString& user, const QString& password);

Q_SIGNALS:
    void NewOptions();
    void hideme();
    void signalBackupData(QString file);
    void signalRestoreData(QString file);
    void NewPbURL(QString url);
    void CheckForUpdates();

public Q_SLOTS:
    // The phonebook user and password when url is empty or the phonebook URL;
    // otherwise user and password stay as they are.
    void GetPhonebookCredentials(QString& url, QString* user, QString* pw);
    // A non-empty text (a scrambled field of an FTP server entry) becomes its
    // plain form; an empty one receives the "Default" server's credential.
    // Either pointer may be null.
    void GetFTPUploadCredentials(QString* user, QString* pw);
    void GetUploadCredentials(QString* user, QString* pw);
    void GetDIRAUploadCredentials(QString* user, QString* pw);
    void GetFTCredentials(QString* pw);

private:
    bool shownBefore_ = false;
};
