// xplatform: the program's one notifier object, made before the application
// object and living to the end of the process. The engine host's call control
// drives ShowNotification: a ring shows the always-on-top incoming-call dialog
// and loops the ringtone through the sound service until the call is taken,
// refused or gone. Its signals carry the reporter's answer (Pickup, Dismiss)
// and a request to raise the main window (Open); DataPath and ShareFile answer
// the editor's platform questions. GUI thread only.
#pragma once
#include "host/links/linkstate.h"

#include <QObject>
#include <QString>

class QSoundEffect;
class callwarning;

class xplatform : public QObject {
    Q_OBJECT
public:
    explicit xplatform(QObject* parent = nullptr);
    ~xplatform() override;

    // A ring shows the dialog (without Reject for the relay service, whose
    // calls cannot be refused) and starts the ringtone; its repeat changes
    // nothing; any other notice (the call taken, refused or ended) stops
    // both. Always 0.
    int ShowNotification(CallNotice notice, QString caller, ProtocolCode protocol);
    // 1 from the start of a ring until a notice other than a ring or its
    // repeat, or a second ring; process-wide.
    static int Ringing();
    QString DataPath() const;
    // Sharing a file has no hook on this platform: 0, the file untouched.
    int ShareFile(QString path, QString mimeType);

    // Deletes the dialog and the sound; main() calls it before the
    // application object ends (both need it). A later ring makes them again.
    void Release();

    // The incoming-call dialog once the first ring made it, else null.
    callwarning* dialog() const { return dialog_; }
    // Whether the ringtone was asked to play and has not been stopped.
    bool RingtonePlaying() const;
    // Whether the sound service could not read the ringtone.
    bool RingtoneFailed() const;
    // Where the ringtone is read from: "ringtone.wav" in the program's
    // folder, the data folder, the current folder, else the program's own
    // copy among its resources.
    static QString RingtoneSource();
    // A file to ring with instead of that search (an empty text searches).
    QString ringtoneFile;

Q_SIGNALS:
    void Open();
    void Dismiss();
    void Pickup(QString name);

public Q_SLOTS:
    void notificationselected(QString button);

private:
    void StartRingtone();
    void StopRingtone();

    callwarning* dialog_ = nullptr;
    QSoundEffect* ringtone_ = nullptr;
};
