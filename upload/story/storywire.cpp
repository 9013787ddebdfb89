#include "upload/story/storywire.h"

#include "stations/credentials/machinekey.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QNetworkRequest>
#include <QSettings>
#include <QUrl>

#include <cmath>

namespace {

QString WithSlash(QString root)
{
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

// A number member of the account list, or fallback when absent, not a
// number or outside 0..limit.
int BoundedNumber(const QJsonObject& object, const char* name, int fallback, int limit)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number < 0 || number > limit)
        return fallback;
    return int(number);
}

} // namespace

bool StoryService::RootIsPlain() const
{
    return root.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
}

StoryService ReadStoryService(QSettings& store)
{
    StoryService service;
    service.root = WithSlash(store.value(QLatin1String(kStoryServiceRootKey), QLatin1String(kStoryServiceRoot)).toString());
    service.plainRoot =
        WithSlash(store.value(QLatin1String(kStoryServicePlainRootKey), QLatin1String(kStoryServicePlainRoot)).toString());
    service.device = StoryDeviceText();
    return service;
}

QString StoryDeviceText()
{
    // Salted so the text cannot be matched against the credentials' key.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData("zuvo story device\n");
    hash.addData(CurrentMachineIdentifier());
    return QString::fromLatin1(hash.result().toHex().left(32));
}

QByteArray FormBody(const QList<QPair<QString, QString>>& items)
{
    QByteArray body;
    for (const auto& item : items) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return body;
}

QByteArray StoryMac(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256).toHex();
}

QByteArray ChunkMac(const QString& key, int chunkId, const QString& fileLocator, const QByteArray& body)
{
    return StoryMac(key.toUtf8(), QByteArray::number(chunkId) + fileLocator.toUtf8() +
                                      QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
}

QByteArray DoneMac(const QString& key, const QByteArray& body)
{
    return StoryMac(key.toUtf8(), QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
}

QNetworkRequest StoryRequest(const QString& address, const QByteArray& userAgent, const QByteArray& contentType)
{
    QNetworkRequest request{QUrl(address)};
    request.setRawHeader("User-Agent", userAgent);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // A redirect would carry the password or the token to another place.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

AccountList ReadAccountList(const QByteArray& reply)
{
    AccountList list;
    const int start = reply.indexOf('{');
    if (start < 0)
        return list;
    const QJsonDocument document = QJsonDocument::fromJson(reply.mid(start));
    if (document.isNull() || document.isEmpty() || !document.isObject())
        return list;
    const QJsonObject object = document.object();
    list.valid = true;
    list.maxTotalSizeGb = BoundedNumber(object, "MaxTotalSizeInGb", 0, 1 << 20);
    list.expirationDays = BoundedNumber(object, "ExpirationInDays", kDefaultStoryExpiryDays, 100000);
    list.chunkSize = BoundedNumber(object, "ChunksizeInBytes", kDefaultStoryChunkSize, kMaxStoryChunkSize);
    if (list.chunkSize <= 0)
        list.chunkSize = kDefaultStoryChunkSize;
    for (const QJsonValue& value : object.value(QLatin1String("accounts")).toArray()) {
        const QJsonObject account = value.toObject();
        if (account.contains(QLatin1String("name")) && account.contains(QLatin1String("account")))
            list.accounts.append({account.value(QLatin1String("name")).toString(),
                                  account.value(QLatin1String("account")).toString()});
    }
    for (const QJsonValue& value : object.value(QLatin1String("lra")).toArray()) {
        const QJsonObject lra = value.toObject();
        if (!lra.contains(QLatin1String("account")) || !lra.contains(QLatin1String("targets")))
            continue;
        StoryTargets targets;
        targets.account = lra.value(QLatin1String("account")).toString();
        for (const QJsonValue& target : lra.value(QLatin1String("targets")).toArray())
            targets.targets.append(target.toString());
        list.targets.append(targets);
    }
    return list;
}

QStringList TargetsFor(const AccountList& list, const QString& organisation)
{
    QString accountId;
    for (const StoryAccount& account : list.accounts) {
        QString name = account.name;
        const int at = name.lastIndexOf(QLatin1Char('@'));
        if (at >= 0)
            name = name.mid(at + 1);
        if (name.compare(organisation, Qt::CaseInsensitive) == 0)
            accountId = account.account;
    }
    QStringList offered;
    for (const StoryTargets& targets : list.targets)
        if (targets.account == QLatin1String("public") ||
            targets.account.compare(accountId, Qt::CaseInsensitive) == 0)
            offered += targets.targets;
    return offered;
}
