// xplatform: the program's one notifier object. Its signals carry the
// reporter's answer to an incoming call (Pickup, Dismiss) and a request to
// raise the main window (Open); DataPath and ShareFile answer the editor's
// platform questions. The incoming-call dialog and ringtone are not here:
// ShowNotification shows nothing yet.
#pragma once
#include <QObject>
#include <QString>

class xplatform : public QObject {
    Q_OBJECT
public:
    explicit xplatform(QObject* parent = nullptr);

    int ShowNotification(int type, QString caller, int protocol);
    QString DataPath() const;
    int ShareFile(QString path, QString mimeType);

Q_SIGNALS:
    void Open();
    void Dismiss();
    void Pickup(QString name);

public Q_SLOTS:
    void notificationselected(QString button);
};
