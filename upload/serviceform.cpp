/*
 * Helpers the service dialogs share. Setting reads and writes pass through to StoredSetting and
 * StoreSetting. Other helpers fill and select combo boxes, lay out the dialog foot, make the
 * private transfer folder, drop pending replies and put a failed reply into words.
 */
#include "upload/serviceform.h"

#include "engine/base/codectable.h"
#include "host/settings/settingkeys.h"
#include "windowbase/processvalues.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

QVariant SettingValue(const QSettings& settingsStore, const char* key, const QVariant& fallback)
{
    return StoredSetting(&settingsStore, key, fallback);
}

void SetSettingValue(QSettings& settingsStore, const char* key, const QVariant& value)
{
    StoreSetting(&settingsStore, key, value);
}

void FillBitrateBox(QComboBox* box, int32_t codec, int32_t channels, int32_t stored)
{
    box->clear();
    // The list ends at a 0 entry. A null list leaves the box empty, and its index becomes -1.
    const int32_t* rates = GetBitrateList(codec, channels, 48000);
    int current = 0;
    for (int i = 0; rates && rates[i] != 0; ++i) {
        box->addItem(QString::number(rates[i]));
        // With the rates 64000, 96000 and 128000, a stored 96000 makes index 1 current, while a
        // stored 80000 leaves index 0. If a rate is listed twice, the later match wins.
        if (rates[i] == stored)
            current = i;
    }
    box->setCurrentIndex(box->count() > 0 ? current : -1);
}

void SelectIgnoringCase(QComboBox* box, const QString& value)
{
    // MatchFixedString without MatchCaseSensitive matches the whole text ignoring case, and the
    // first match is taken.
    const int found = box->findText(value, Qt::MatchFixedString);
    box->setCurrentIndex(found >= 0 ? found : (box->count() > 0 ? 0 : -1));
}

void AddDialogFoot(QVBoxLayout* layout, QProgressBar* progress, QLabel* status, QPushButton* exit, QPushButton* stop,
                   QPushButton* send)
{
    layout->addWidget(progress);
    layout->addWidget(status);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exit);
    buttons->addStretch();
    buttons->addWidget(stop);
    buttons->addWidget(send);
    // addLayout hands the button row to layout.
    layout->addLayout(buttons);
    progress->reset();
    stop->setEnabled(false);
    status->setWordWrap(true);
}

std::unique_ptr<QTemporaryDir> MakeTransferFolder(const QString& prefix)
{
    // QTemporaryDir replaces the trailing XXXXXX with random characters, creates the folder for
    // its owner only, and by default removes it with its contents when destroyed.
    return std::make_unique<QTemporaryDir>(QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                                           QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"));
}

void DropReplies(std::initializer_list<QNetworkReply*> replies)
{
    // Null entries are skipped. Each reply is aborted and deleted at once, not deferred.
    for (QNetworkReply* reply : replies)
        if (reply) {
            reply->abort();
            delete reply;
        }
}

int HttpStatus(QNetworkReply* reply)
{
    // A missing attribute converts to 0.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QString WithFailureReason(const QString& code, QNetworkReply* reply)
{
    const char* const context = "ServiceForm";
    const int status = HttpStatus(reply);
    QString reason;
    // An HTTP error status takes precedence over the network error code.
    if (status >= 400) {
        const QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        // Both trims together mean a missing phrase gives "The server answered: 404" with no
        // trailing space. This text uses the fixed ServiceForm context, not the dialog's.
        reason = QCoreApplication::translate(context, "The server answered: %1 %2").arg(status).arg(phrase).trimmed();
    } else {
        switch (reply->error()) {
        case QNetworkReply::NoError:
        case QNetworkReply::OperationCanceledError:
            // A request that succeeded or was stopped by the user gets no second line.
            return code;
        case QNetworkReply::TimeoutError:
            reason = QCoreApplication::translate(context, "The server stopped answering.");
            break;
        case QNetworkReply::RemoteHostClosedError:
            reason = QCoreApplication::translate(context, "The server closed the connection.");
            break;
        case QNetworkReply::ConnectionRefusedError:
            reason = QCoreApplication::translate(context, "The server refused the connection.");
            break;
        case QNetworkReply::HostNotFoundError:
            reason = QCoreApplication::translate(context, "The server's name is not known.");
            break;
        default:
            reason = reply->errorString();
            break;
        }
    }
    return reason.isEmpty() ? code : code + QLatin1Char('\n') + reason;
}
