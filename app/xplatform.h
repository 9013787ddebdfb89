// xplatform: the program's one notifier object. Its signals carry the
// reporter's answer to an incoming call (Pickup, Dismiss) and a request to
// raise the main window (Open); DataPath and ShareFile answer the editor's
// platform questions. ShowNotification keeps the ringing state the engine
// host's call control drives (CLiveLib::CallNotification); the incoming-call
// dialog and ringtone that follow it are not here yet.
#pragma once
#include <QObject>
#include <QString>

class xplatform : public QObject {
    Q_OBJECT
public:
    explicit xplatform(QObject* parent = nullptr);

    // Types: 1 an incoming call rings, 2 a ring repeats (no effect), any other
    // the call was taken, refused or ended. Always 0.
    int ShowNotification(int type, QString caller, int protocol);
    // 1 from the start of a ring until a notification of another type than
    // 1 and 2, or a second ring; process-wide.
    static int Ringing();
    QString DataPath() const;
    int ShareFile(QString path, QString mimeType);

Q_SIGNALS:
    void Open();
    void Dismiss();
    void Pickup(QString name);

public Q_SLOTS:
    void notificationselected(QString button);
};
