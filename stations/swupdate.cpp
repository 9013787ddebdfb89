#include "stations/swupdate.h"

#include "host/settings/settingkeys.h"
#include "stations/versionsfile.h"
#include "ui_swupdate.h"
#include "windowbase/processvalues.h"
#include "windowbase/replysize.h"

#include <QDate>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>

#include <chrono>

namespace {

// The maker's web server; "Update check/server" may name another.
const char kUpdateServer[] = "https://www.morvansquellith.com";
// The platform word names the running system, so a Linux build is never
// offered another system's installer.
const char kVersionsPath[] = "/versions/ZuvoLiveSE_Linux_versions.txt";

const char kLastKey[] = "Update check/last";
const char kLastVersionKey[] = "Update check/lastversion";
const char kLastDownloadKey[] = "Update check/lastdownload";
const char kLastHistoryKey[] = "Update check/lasthistory";
const char kLastInstructionsKey[] = "Update check/lastinstructions";
const char kSkipVersionKey[] = "Update check/skipversion";
const char kServerKey[] = "Update check/server";
// What every text key reads before anything was stored.
const char kNothingStored[] = "0";

const char kProductName[] = "ZUVO LIVE Streaming Essentials";

// A reply later than this after its request is only stored: the notice then
// waits for the next start instead of popping up in the middle of work.
constexpr int64_t kShowAtOnceMs = 1000;
constexpr int kHttpOk = 200;

// What a key holds, cut to what the notice shows; a longer value an older
// program stored is written back cut, so the next start reads little.
QString StoredText(QSettings& store, const char* key, int limit)
{
    const QString stored = StoredSetting(&store, key, QLatin1String(kNothingStored)).toString();
    const QString shown = CutText(stored, limit);
    if (shown.size() != stored.size())
        store.setValue(QLatin1String(key), shown);
    return shown;
}

bool IsHttpsUrl(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace

swupdate::swupdate(QWidget* parent, QSettings& settings, bool check)
    : QDialog(parent), ui(new Ui::swupdate), settingsStore(settings)
{
    ui->setupUi(this);

    // What the last check brought; a first start counts as checked today.
    QDate last = settingsStore.value(QLatin1String(kLastKey)).toDate();
    latest = StoredText(settingsStore, kLastVersionKey, kMaxValueChars);
    download = StoredText(settingsStore, kLastDownloadKey, kMaxValueChars);
    history = StoredText(settingsStore, kLastHistoryKey, kMaxHistoryChars);
    instructions = StoredText(settingsStore, kLastInstructionsKey, kMaxValueChars);
    skipversion = StoredSetting(&settingsStore, kSkipVersionKey, QLatin1String(kNothingStored)).toString();
    const QDate today = QDate::currentDate();
    if (!last.isValid()) {
        last = today;
        settingsStore.setValue(QLatin1String(kLastKey), last);
    }

    const qint64 days = last.daysTo(today);
    running = QStringLiteral(ZUVO_VERSION);

    timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &swupdate::myTimer);

    // A notice the last check left is shown; a new check is due when the last
    // one is more than a day old. As an unsigned count, a last check in the
    // future is due as well.
    if (check) {
        TestAndShow();
        if (static_cast<uint32_t>(days) > 1)
            CheckForUpdates();
    }
}

int64_t swupdate::SteadyMs()
{
    // The steady clock is the system's monotonic one: a changed wall clock
    // never makes a reply look early or late.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

swupdate::~swupdate()
{
    // A request still in progress ends here without reaching replyFinished.
    if (manager)
        disconnect(manager, nullptr, this, nullptr);
    if (request) {
        request->abort();
        delete request;
        request = nullptr;
    }
    delete ui;
}

void swupdate::Retranslate()
{
    ui->retranslateUi(this);
}

QUrl swupdate::VersionsUrl() const
{
    QUrl server(settingsStore.value(QLatin1String(kServerKey)).toString());
    if (!IsHttpsUrl(server))
        server = QUrl(QLatin1String(kUpdateServer));
    server.setPath(QLatin1String(kVersionsPath));
    return server;
}

QUrl swupdate::DownloadUrl() const
{
    const QUrl url(download, QUrl::StrictMode);
    return IsHttpsUrl(url) ? url : QUrl();
}

void swupdate::CheckForUpdates()
{
    settingsStore.setValue(QLatin1String(kLastKey), QDate::currentDate());
    requestSentMs = monotonicClock();
    lastFailure.clear();

    // A request still under way gives way; the aborted reply reaches
    // replyFinished, which lets it go.
    if (request) {
        QNetworkReply* old = request;
        request = nullptr;
        old->abort();
    }

    // The manager lives only while a check runs: while one lives, the
    // toolkit's bearer thread polls the network interfaces every ten
    // seconds, which would wake an idle program for nothing.
    if (!manager) {
        manager = new QNetworkAccessManager(this);
        ApplySystemProxy(manager);
        connect(manager, &QNetworkAccessManager::finished, this, &swupdate::replyFinished);
        connect(manager, &QNetworkAccessManager::sslErrors, this, &swupdate::sslErrors);
    }
    QNetworkRequest get(VersionsUrl());
    get.setRawHeader("User-Agent", UserAgent);
    request = manager->get(get);
    // A versions file is a few KiB; a larger answer than a phonebook can be
    // is none, and is not kept in memory.
    LimitReplySize(request, kMaxWebFileBytes);
    // The deadline goes with its reply; an aborted reply finishes with an
    // error, which replyFinished leaves alone.
    QNetworkReply* sent = request;
    QTimer::singleShot(requestDeadlineMs, sent, [sent] {
        if (sent->isRunning())
            sent->abort();
    });
}

void swupdate::myTimer()
{
    CheckForUpdates();
}

// SSL errors end the request: nothing is ignored, and the reply then
// finishes with an error that replyFinished leaves alone.
void swupdate::sslErrors(QNetworkReply*, QList<QSslError>) {}

void swupdate::replyFinished(QNetworkReply* reply)
{
    // Only the current request's reply counts; every reply goes.
    reply->deleteLater();
    if (reply != request)
        return;
    request = nullptr;
    // Called from the manager's own signal: it goes once that has returned
    // (the reply, its child, is read before then).
    disconnect(manager, nullptr, this, nullptr);
    manager->deleteLater();
    manager = nullptr;

    // The whole answer may have arrived before its size was seen.
    if (ReplyTooLarge(reply, kMaxWebFileBytes)) {
        lastFailure = tr("The update server's answer is larger than a versions file can be (16 MiB): not read.");
        qWarning("Update check: %s", qPrintable(lastFailure));
        return;
    }

    // A redirect also finishes without an error; its page is no
    // versions file and must not replace what an earlier reply stored.
    if (reply->error() != QNetworkReply::NoError ||
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != kHttpOk)
        return;

    const VersionsFile file = ReadVersionsFile(reply->readAll(), running);
    if (file.hasVersion)
        latest = file.version;
    if (file.hasDownload)
        download = file.download;
    instructions =
        file.hasInstructions ? file.instructions : tr("After downloading, just install the new version over the old one.");
    history = file.history;

    // Kept for the next start, which shows what a late reply did not.
    settingsStore.setValue(QLatin1String(kLastVersionKey), latest);
    settingsStore.setValue(QLatin1String(kLastDownloadKey), download);
    settingsStore.setValue(QLatin1String(kLastHistoryKey), history);
    settingsStore.setValue(QLatin1String(kLastInstructionsKey), instructions);

    if (monotonicClock() - requestSentMs < kShowAtOnceMs)
        TestAndShow();
}

bool swupdate::TestAndShow()
{
    // Nothing to show for the version the user skipped, nor for one no newer
    // than this one.
    if (compareversion(latest, skipversion) == 0)
        return false;
    if (compareversion(latest, running) <= 0)
        return false;

    const QString product = QLatin1String(kProductName);
    if (!instructions.isEmpty())
        ui->label->setText(tr("A newer version of %1 is available: %2\n%3\nVersion history since your version %4:")
                               .arg(product, latest, instructions, running));
    else
        ui->label->setText(
            tr("A newer version of %1 is available: %2\nVersion history since your version %3:").arg(product, latest, running));

    // The history comes from the network, so it is never read as markup.
    ui->historyText->setPlainText(history);
    show();
    return true;
}

int swupdate::compareversion(QString newv, QString oldv)
{
    return CompareVersions(newv, oldv);
}

void swupdate::showEvent(QShowEvent* event)
{
    ui->Download->setVisible(DownloadUrl().isValid());
    QDialog::showEvent(event);
}

void swupdate::on_Download_clicked()
{
    const QUrl url = DownloadUrl();
    if (!url.isValid())
        return;
    QDesktopServices::openUrl(url);
    Q_EMIT quitmain();
}

void swupdate::on_Skip_clicked()
{
    skipversion = latest;
    settingsStore.setValue(QLatin1String(kSkipVersionKey), skipversion);
    Q_EMIT hideme();
}

void swupdate::on_Cancel_clicked()
{
    Q_EMIT hideme();
}
