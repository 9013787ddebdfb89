// ProvisioningRequester: turns a provisioning reply into an object and hands
// it on with updateWithJSON (the main window connects it to the settings
// dialog and the station list). It waits for at most one reply and keeps the
// last object it received. Nothing in this program sends a request: the
// request slots are empty, and a sender would hand its reply to Await and
// route the finished reply to the matching handler.
//
// GUI thread only.
#pragma once
#include <QJsonObject>
#include <QObject>
#include <QString>

class QNetworkReply;

class ProvisioningRequester : public QObject {
    Q_OBJECT
public:
    explicit ProvisioningRequester(QObject* parent = nullptr);

    // Makes reply the one waited for and shows the wait cursor until a
    // handler has taken it. Call it right after the request is made: an
    // answer larger than any configuration (kMaxWebFileBytes) is given up
    // while it arrives and taken as none, and so is one not whole within
    // deadlineMs (a server that never answers, or trickles its answer):
    // the reply is aborted and reaches its handler as a failed one.
    void Await(QNetworkReply* reply);

    // How long a provisioning request may take in all (tests shorten it).
    static constexpr int kDeadlineMs = 30000;
    int deadlineMs = kDeadlineMs;

    QString statusText;
    QJsonObject lastConfig;

Q_SIGNALS:
    void updateWithJSON(QJsonObject config);

public Q_SLOTS:
    void requestConfig();
    void requestConfigOld();
    void requestConfigCommon();

    void replyFinishedConfig(QNetworkReply* reply);
    void replyFinishedConfigOld(QNetworkReply* reply);
    void replyFinishedConfigCommon(QNetworkReply* reply);

private:
    // Takes the finished reply: the object it holds, or an empty object for
    // a network error, a given-up answer or a body that is no non-empty JSON
    // object. False when
    // the reply is not the one waited for.
    bool TakeReply(QNetworkReply* reply, QJsonObject* config);
    void Finish(QNetworkReply* reply, bool reportFailure);

    QNetworkReply* waiting_ = nullptr;
    bool waitCursor_ = false;
};
