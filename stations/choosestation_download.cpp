// The station list's phonebooks from the network: downloads of phonebook
// files by HTTP(S), the provisioning and start-up entry points, and station
// discovery (form posts answered by a filters file and, per filter option,
// a discovery document).
//
// One download or discovery runs at a time; its caller waits inside the
// operation, with events running, until replyFinished has handled the last
// reply. Replies never follow redirects by themselves (the hops are counted
// and checked here), never ignore certificate errors, and are given up when
// they make no progress within the time-out or grow larger than a phonebook
// can be.
#include "stations/choosestation.h"

#include "engine/phonebook/discoveryxml.h"
#include "engine/phonebook/phonebookcsv.h"
#include "engine/phonebook/phonebookfilters.h"
#include "engine/phonebook/phonebookslots.h"
#include "host/settings/settingkeys.h"
#include "stations/optionkeynames.h"
#include "stations/phonebookaddress.h"
#include "stations/stationlistkeys.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"
#include "windowbase/replysize.h"

#include <QEventLoop>
#include <QFile>
#include <QFileDevice>
#include <QJsonValue>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>

#include <memory>

namespace {

constexpr int kRunning = 1;
constexpr int kHandled = 0;
constexpr int kEnded = -1;

// Progress is at least this much sent or received within each time-out: a
// server that trickles a byte now and then would otherwise hold the one
// download there is (a page of a few rows is 1 KiB).
constexpr qint64 kMinProgressBytes = 1024;
constexpr int kMaxRedirects = 10;
constexpr char kFiltersFile[] = "kwelfilters.xml";
constexpr char kDiscoveryFormType[] = "application/x-www-form-urlencoded";

// Why a reply was given up, kept on the reply for its error text.
constexpr char kTimedOutProperty[] = "zuvoTimedOut";
constexpr char kNoProgressProperty[] = "zuvoNoProgress";


int CountStations(const QByteArray& bytes, const QString& fileName)
{
    const std::unique_ptr<PhonebookResults, void (*)(PhonebookResults*)> results(PhonebookResultsCreate(),
                                                                                 &PhonebookResultsDestroy);
    if (!results)
        return 0;
    int32_t found = 0;
    if (fileName.endsWith(QLatin1String(".xml")))
        LoadDiscoveryXml(results.get(), bytes.constData(), int32_t(bytes.size()), &found, 0, 1);
    else
        LoadPhonebookCsv(results.get(), bytes.constData(), int32_t(bytes.size()), &found, 0, 1);
    return int(found);
}

bool IsWebScheme(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

// ---- the network manager and its replies ----

// The manager lives only while a request runs: while one lives, the
// toolkit's bearer thread polls the network interfaces every ten seconds,
// which would wake an idle program for nothing.
QNetworkAccessManager* choosestation::Network()
{
    if (!network_) {
        network_ = new QNetworkAccessManager(this);
        ApplySystemProxy(network_);
        connect(network_, &QNetworkAccessManager::finished, this, &choosestation::replyFinished);
        connect(network_, &QNetworkAccessManager::sslErrors, this, &choosestation::sslErrors);
    }
    return network_;
}

void choosestation::ReleaseNetworkWhenIdle()
{
    if (!network_ || downloadReply_ || filtersReply_ || optionReply_)
        return;
    // Called from its own signal: it goes, with the replies it still holds,
    // once that has returned.
    network_->disconnect(this);
    network_->deleteLater();
    network_ = nullptr;
}

void choosestation::StopNetwork()
{
    if (network_) {
        network_->disconnect(this);
        for (QNetworkReply* reply : {downloadReply_, filtersReply_, optionReply_})
            if (reply)
                reply->abort();
    }
    downloadReply_ = filtersReply_ = optionReply_ = nullptr;
    if (wait_)
        wait_->quit();
}

void choosestation::Watch(QNetworkReply* reply)
{
    // Bytes sent and received so far, and at the last check.
    struct Progress {
        qint64 received = 0;
        qint64 sent = 0;
        qint64 atLastCheck = 0;
    };
    // A larger answer is no phonebook and is not kept in memory.
    LimitReplySize(reply, kMaxWebFileBytes);
    auto progress = std::make_shared<Progress>();
    auto* check = new QTimer(reply);
    connect(check, &QTimer::timeout, reply, [reply, progress] {
        const qint64 moved = progress->received + progress->sent;
        if (moved - progress->atLastCheck >= kMinProgressBytes) {
            progress->atLastCheck = moved;
            return;
        }
        reply->setProperty(moved == 0 ? kTimedOutProperty : kNoProgressProperty, true);
        reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, check,
            [progress](qint64 received, qint64) { progress->received = received; });
    connect(reply, &QNetworkReply::uploadProgress, check, [progress](qint64 sent, qint64) { progress->sent = sent; });
    check->start(downloadTimeoutMs_);
}

QNetworkReply* choosestation::Get(const QUrl& url, const QByteArray& authorization)
{
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", UserAgent);
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = Network()->get(request);
    Watch(reply);
    return reply;
}

QNetworkReply* choosestation::Post(const QUrl& url, const QByteArray& body)
{
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", UserAgent);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(kDiscoveryFormType));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = Network()->post(request, body);
    Watch(reply);
    return reply;
}

void choosestation::WaitWhileRunning()
{
    QEventLoop loop;
    wait_ = &loop;
    if (downloadState_ == kRunning)
        loop.exec();
    wait_ = nullptr;
}

void choosestation::EndWait(int state)
{
    downloadState_ = state;
    if (wait_)
        wait_->quit();
}

void choosestation::DownloadError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, tr("Download error"), text, QMessageBox::Ok, this);
    PrepareMessageBox(&box);
    RunMessageBox(&box);
}

void choosestation::FilenameError()
{
    QMessageBox box(QMessageBox::Critical, tr("Filename error"),
                    tr("Can not overwrite local phonebook.\nPlease rename it on your webserver."), QMessageBox::Ok,
                    this);
    PrepareMessageBox(&box);
    RunMessageBox(&box);
}

QString choosestation::ReplyErrorText(QNetworkReply* reply) const
{
    if (ReplyTooLarge(reply, kMaxWebFileBytes))
        return tr("The answer is larger than a phonebook can be (16 MiB): not loaded.");
    if (reply->property(kTimedOutProperty).toBool())
        return tr("The phonebook server did not answer within %1 seconds.").arg(downloadTimeoutMs_ / 1000);
    if (reply->property(kNoProgressProperty).toBool())
        return tr("The phonebook download made no progress for %1 seconds: given up.").arg(downloadTimeoutMs_ / 1000);
    QString text = reply->errorString();
    if (reply->error() == QNetworkReply::SslHandshakeFailedError)
        text += QLatin1Char('\n') + sslText_;
    text.replace(QLatin1String("Host"), tr("Phonebook URL"), Qt::CaseInsensitive);
    // Qt's texts quote the address, and an address may carry credentials.
    return WithoutUserInfo(text);
}

// ---- downloads ----

bool choosestation::DownloadPhonebook(QString url)
{
    if (downloadState_ == kRunning) {
        DownloadError(tr("A phonebook download is still running: try again when it has ended."));
        return true;
    }
    downloadState_ = kEnded;
    const QString address = url.trimmed();
    if (address.isEmpty())
        return true;
    const QString normalized = NormalizedPhonebookAddress(address);
    const QUrl target(normalized, QUrl::TolerantMode);
    if (!IsPhonebookAddress(address) || !target.isValid() || target.host().isEmpty()) {
        DownloadError(tr("Incorrect Phonebook URL"));
        return true;
    }
    // The local and the link phonebook are the program's own: a download of
    // either name would wipe them and load twice at the next start.
    if (IsReservedPhonebookName(PhonebookFileName(normalized))) {
        FilenameError();
        return true;
    }
    downloadState_ = kRunning;
    lastAddress_ = normalized;
    redirects_ = 0;
    sslText_.clear();

    QString user, password;
    Q_EMIT GetPhonebookCredentials(url, &user, &password);
    QByteArray authorization;
    if (!user.isEmpty()) {
        // The password goes encrypted, or in the clear only to an address
        // the user wrote as plain http; a bare host name gets none.
        const bool encrypted = target.scheme() == QLatin1String("https");
        const bool plainAsked = address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
        if (encrypted || plainAsked)
            authorization = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
        if (!encrypted && plainAsked)
            Q_EMIT PhonebookWarning(tr("Phonebook password sent unencrypted (http)"));
    }
    downloadReply_ = Get(target, authorization);
    WaitWhileRunning();
    return downloadState_ != kHandled;
}

void choosestation::HandleRedirect(QNetworkReply* reply)
{
    downloadReply_ = nullptr;
    const QByteArray location = reply->rawHeader("Location").trimmed();
    QUrl target;
    if (!location.isEmpty())
        target = reply->url().resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
    target.setUserInfo(QString());
    QString refusal;
    if (++redirects_ > kMaxRedirects)
        refusal = tr("The phonebook address redirects more than %1 times.").arg(kMaxRedirects);
    else if (location.isEmpty() || !target.isValid() || !IsWebScheme(target) || target.host().isEmpty())
        refusal = tr("The phonebook server redirects to no usable address.");
    if (!refusal.isEmpty()) {
        downloadState_ = kEnded;
        DownloadError(refusal);
        EndWait(kEnded);
        return;
    }
    // Credentials stay with the address the user gave.
    downloadReply_ = Get(target, QByteArray());
}

int choosestation::StoreReceivedPhonebook(const QByteArray& bytes, const QString& fileName, const QString& source)
{
    if (CountStations(bytes, fileName) <= 0)
        return 0;
    int replaced = -1;
    for (int pb = 0; pb < PhonebookCount(); ++pb)
        if (phonebooks_[size_t(pb)]->fileName == fileName)
            replaced = pb;
    if (replaced >= 0)
        RemovePhonebook(replaced);
    const int loaded = LoadPhonebook(bytes, fileName, source);
    if (loaded > 0) {
        SaveRawPhonebook(fileName, bytes);
        settingsStore.setValue(PhonebookSourceKey(fileName), source);
    }
    if (replaced >= 0)
        SelectByName(StoredSetting(&settingsStore, StationsKey::LastPhonebook).toString(),
                     StoredSetting(&settingsStore, StationsKey::LastStation).toString());
    FillStationList(true);
    return loaded > 0 ? loaded : -1;
}

void choosestation::replyFinished(QNetworkReply* reply)
{
    HandleReply(reply);
    ReleaseNetworkWhenIdle();
}

void choosestation::HandleReply(QNetworkReply* reply)
{
    if (!reply)
        return;
    reply->deleteLater();
    const bool download = reply == downloadReply_;
    const bool filters = reply == filtersReply_;
    const bool option = reply == optionReply_;
    // A reply given up meanwhile belongs to nothing that waits.
    if (!download && !filters && !option)
        return;
    if (reply->error() != QNetworkReply::NoError || ReplyTooLarge(reply, kMaxWebFileBytes)) {
        downloadReply_ = filtersReply_ = optionReply_ = nullptr;
        QString text = ReplyErrorText(reply);
        // A phonebook download names its phonebook: at start-up no dialog
        // shows which address failed.
        if (download)
            text = tr("The phonebook %1 could not be downloaded.").arg(WithoutUserInfo(lastAddress_)) +
                   QLatin1Char('\n') + text;
        // A reply given up here (too large, no progress) reports finished from
        // inside abort(), before its connection is closed: the box waits until
        // abort() has returned, or the transfer would run on while it is open.
        QTimer::singleShot(0, this, [this, text] {
            downloadState_ = kEnded;
            DownloadError(text);
            EndWait(kEnded);
        });
        return;
    }
    if (filters) {
        filtersReply_ = nullptr;
        HandleFilters(reply->readAll());
        return;
    }
    if (option) {
        optionReply_ = nullptr;
        const DiscoveryFilter& filter = filters_[filterIndex_];
        QString name = QString::fromUtf8(filter.options[optionIndex_]) + QLatin1String(".xml");
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        name.replace(QLatin1Char('\\'), QLatin1Char('_'));
        LoadReceivedPhonebook(reply->readAll(), name);
        if (NextDiscoveryRequest())
            EndWait(kEnded);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    constexpr int kFirstRedirect = 300;
    constexpr int kLastRedirect = 399;
    if (status >= kFirstRedirect && status <= kLastRedirect) {
        HandleRedirect(reply);
        return;
    }
    downloadReply_ = nullptr;
    // Named after the address asked for, whatever the redirects said.
    const QString fileName = PhonebookFileName(lastAddress_);
    const int stations = StoreReceivedPhonebook(reply->readAll(), fileName, lastAddress_);
    if (stations > 0) {
        Q_EMIT PhonebookFromInternetOk();
        EndWait(kHandled);
        return;
    }
    // Nothing was loaded (a phonebook of that name stays as it was): the
    // address dialog stays open for a correction.
    downloadState_ = kEnded;
    DownloadError(stations == 0 ? tr("No station found in %1.").arg(fileName)
                                : tr("%1 phonebooks are open: remove one to load another.").arg(kMaxPhonebooks));
    EndWait(kEnded);
}

void choosestation::sslErrors(QNetworkReply*, QList<QSslError> errors)
{
    // Never ignored: a phonebook from an unverified server is refused.
    for (const QSslError& error : errors)
        sslText_ += error.errorString() + QLatin1Char('\n');
}

void choosestation::reloadDefaultUrl()
{
    if (!settingsStore.value(QLatin1String(OptionsKey::PbAutoLoad), false).toBool())
        return;
    const QString address = StoredSetting(&settingsStore, OptionsKey::PbUrl).toString();
    if (!address.isEmpty())
        DownloadPhonebook(address);
}

void choosestation::updateWithJSON(QJsonObject config)
{
    for (const char* key : {"pb_url", "pb_vey_url"}) {
        const QJsonValue value = config.value(QLatin1String(key));
        if (!value.isUndefined())
            DownloadPhonebook(value.toVariant().toString());
    }
}

// ---- discovery ----

void choosestation::AddPhonebookFromKwelDiscovery()
{
    if (downloadState_ == kRunning) {
        DownloadError(tr("A phonebook download is still running: try again when it has ended."));
        return;
    }
    const QString settingsAddress = StoredSetting(&settingsStore, OptionsKey::PbUrl).toString().trimmed();
    const QString ownAddress = settingsAddress.isEmpty() ? QString() : NormalizedPhonebookAddress(settingsAddress);
    // Before any download the phonebook address of the settings is the base.
    const QString base = lastAddress_.isEmpty() ? ownAddress : lastAddress_;
    const QUrl filtersUrl(base + QLatin1String("/filters"), QUrl::TolerantMode);
    if (base.isEmpty() || !filtersUrl.isValid() || !IsWebScheme(filtersUrl) || filtersUrl.host().isEmpty()) {
        downloadState_ = kEnded;
        DownloadError(tr("Incorrect Phonebook URL"));
        return;
    }
    downloadState_ = kRunning;
    sslText_.clear();
    filters_.clear();
    QString none, user, password;
    Q_EMIT GetPhonebookCredentials(none, &user, &password);
    // The account goes only encrypted, and only to the server of the
    // phonebook address it belongs to.
    const bool mayLogIn = filtersUrl.scheme() == QLatin1String("https") && SameOrigin(base, ownAddress);
    const QString sipServer = StoredSetting(&settingsStore, OptionsKey::DefaultSipServer).toString();
    const QString login = mayLogIn ? user + QLatin1Char('@') + sipServer : QString();
    discoveryLogin_ = "username=" + login.toUtf8().toPercentEncoding() + "&pwdhash=" +
                      (mayLogIn ? password : QString()).toUtf8().toPercentEncoding();
    discoveryUrl_ = QUrl(base + QLatin1String("/useragents"), QUrl::TolerantMode);
    filtersReply_ = Post(filtersUrl, discoveryLogin_);
    WaitWhileRunning();
    downloadState_ = kEnded;
}

void choosestation::HandleFilters(const QByteArray& bytes)
{
    const QString path = DataDirectory + QLatin1String(kFiltersFile);
    QFile::remove(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    file.close();
    filters_.clear();
    // An empty answer holds no filters; the reader is not asked.
    if (!bytes.isEmpty()) {
        PhonebookFilter* list = nullptr;
        const int32_t count = ParsePhonebookFilters(bytes.constData(), int32_t(bytes.size()), &list);
        for (int32_t f = 0; list && f < count && list[f].filterName[0] != '\0'; ++f) {
            DiscoveryFilter filter;
            filter.name = QByteArray(list[f].filterName, int(strnlen(list[f].filterName, sizeof list[f].filterName)));
            for (int32_t o = 0; o < list[f].optionCount; ++o)
                filter.options.append(QByteArray(list[f].options[o]));
            filters_.append(filter);
        }
    }
    filterIndex_ = -1;
    optionIndex_ = 0;
    if (filters_.isEmpty() || NextDiscoveryRequest())
        EndWait(kEnded);
}

bool choosestation::NextDiscoveryRequest()
{
    // The next option; filters without options are passed over.
    for (;;) {
        if (filterIndex_ < 0) {
            filterIndex_ = 0;
            optionIndex_ = 0;
        } else if (++optionIndex_ >= filters_[filterIndex_].options.size()) {
            ++filterIndex_;
            optionIndex_ = 0;
        }
        if (filterIndex_ >= filters_.size())
            return true;
        if (optionIndex_ < filters_[filterIndex_].options.size())
            break;
    }
    const DiscoveryFilter& filter = filters_[filterIndex_];
    const QByteArray body = discoveryLogin_ + '&' + filter.name.toPercentEncoding() + '=' +
                            filter.options[optionIndex_].toPercentEncoding();
    optionReply_ = Post(discoveryUrl_, body);
    return false;
}

void choosestation::LoadReceivedPhonebook(const QByteArray& bytes, const QString& name)
{
    if (IsReservedPhonebookName(name)) {
        FilenameError();
        return;
    }
    StoreReceivedPhonebook(bytes, name, name);
}
