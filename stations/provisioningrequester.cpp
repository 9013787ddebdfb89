/*
 * Waits for one provisioning reply, turns its body into a JSON object and hands it on through
 * updateWithJSON. Await records the reply, caps its size, arms a deadline timer owned by the reply
 * and sets the wait cursor. Each finished handler goes through Finish, which calls TakeReply to
 * restore the cursor and accept only the awaited reply. The config and old-config handlers report
 * an empty result as "No configuration available" with an empty object; the common handler then
 * says nothing.
 */
#include "stations/provisioningrequester.h"

#include "windowbase/replysize.h"

#include <QApplication>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTimer>

ProvisioningRequester::ProvisioningRequester(QObject* parent) : QObject(parent) {}

void ProvisioningRequester::Await(QNetworkReply* reply)
{
    waiting_ = reply;
    LimitReplySize(reply, kMaxWebFileBytes);
    // The deadline goes with its reply.
    QTimer::singleShot(deadlineMs, reply, [reply] {
        if (reply->isRunning())
            reply->abort();
    });
    // The flag keeps a second Await, made before the first reply is taken, from stacking a second
    // override cursor that the single restore in TakeReply would leave behind.
    if (!waitCursor_)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    waitCursor_ = true;
}

void ProvisioningRequester::requestConfig() {}

void ProvisioningRequester::requestConfigOld() {}

void ProvisioningRequester::requestConfigCommon() {}

void ProvisioningRequester::replyFinishedConfig(QNetworkReply* reply)
{
    Finish(reply, true);
}

void ProvisioningRequester::replyFinishedConfigOld(QNetworkReply* reply)
{
    Finish(reply, true);
}

void ProvisioningRequester::replyFinishedConfigCommon(QNetworkReply* reply)
{
    Finish(reply, false);
}

bool ProvisioningRequester::TakeReply(QNetworkReply* reply, QJsonObject* config)
{
    // Only the cursor this requester set is restored: another window's
    // cursor stays.
    if (waitCursor_) {
        QApplication::restoreOverrideCursor();
        waitCursor_ = false;
    }
    // A reply that is not the awaited one, such as one replaced by a later Await, is neither read
    // nor deleted here, yet the cursor above is still restored.
    if (!reply || reply != waiting_)
        return false;
    reply->deleteLater();
    waiting_ = nullptr;
    // A failed or oversized reply still returns true with config left empty, so Finish treats it
    // as no configuration.
    if (reply->error() != QNetworkReply::NoError || ReplyTooLarge(reply, kMaxWebFileBytes))
        return true;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    // A body that fails to parse or holds an array also leaves config empty.
    if (document.isObject())
        *config = document.object();
    return true;
}

void ProvisioningRequester::Finish(QNetworkReply* reply, bool reportFailure)
{
    QJsonObject config;
    if (!TakeReply(reply, &config))
        return;
    if (!config.isEmpty()) {
        statusText = tr("Downloaded configuration successfully");
        lastConfig = config;
        Q_EMIT updateWithJSON(config);
        return;
    }
    if (!reportFailure)
        return;
    statusText = tr("No configuration available");
    Q_EMIT updateWithJSON(QJsonObject());
}
