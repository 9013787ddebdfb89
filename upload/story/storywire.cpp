#include "upload/story/storywire.h"

#include "host/credentials/machinekey.h"

#include <QCryptographicHash>
#include <QNetworkRequest>
#include <QSettings>
#include <QUrl>

// The toolkit's own SHA-256 takes about 100 us a 16 KiB chunk; the system's
// crypto library a small part of that.
#include <QMessageAuthenticationCode>
#include <openssl/evp.h>

namespace {

// Looked up once: the crypto library's lookup by name for every chunk cost
// a third of hashing it.
const EVP_MD* Sha256Digest()
{
#if OPENSSL_VERSION_NUMBER >= 0x30000000L
    static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (fetched)
        return fetched;
#endif
    return EVP_sha256();
}

QString WithSlash(QString root)
{
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

} // namespace

bool StoryService::RootIsPlain() const
{
    return root.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
}

StoryService ReadStoryService(QSettings& store)
{
    StoryService service;
    service.root =
        WithSlash(store.value(QLatin1String(UploadKey::FtServiceRoot), QLatin1String(kStoryServiceRoot)).toString());
    service.plainRoot =
        WithSlash(store.value(QLatin1String(UploadKey::FtPlainRoot), QLatin1String(kStoryServicePlainRoot)).toString());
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

QByteArray Sha256Hex(const QByteArray& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &length, Sha256Digest(), nullptr) != 1)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}

QByteArray StoryMac(const QByteArray& key, const QByteArray& message)
{
    // The message is short (an id, a name and a digest): the toolkit's HMAC
    // is cheaper here than setting one up in the crypto library.
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256).toHex();
}

QByteArray ChunkMac(const QString& key, int chunkId, const QString& fileLocator, const QByteArray& body)
{
    return StoryMac(key.toUtf8(), QByteArray::number(chunkId) + fileLocator.toUtf8() + Sha256Hex(body));
}

QByteArray DoneMac(const QString& key, const QByteArray& body)
{
    return StoryMac(key.toUtf8(), Sha256Hex(body));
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
