/*
 * Reads the service address from its setting, and builds the requests, path segments and header
 * values sent to the service.
 */
#include "upload/servicewire.h"

#include "host/useragent.h"
#include "windowbase/processvalues.h"

ServiceAddress ReadServiceAddress(const QString& setting)
{
    ServiceAddress address;
    QString text = setting.trimmed();
    if (text.isEmpty())
        return address;
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("https://"));
    QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    // Anything other than http or https is refused, and so is an address with no host.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return address;
    url.setUserInfo(QString());
    url.setScheme(scheme);
    address.plain = scheme == QLatin1String("http");
    address.base = url.toString(QUrl::FullyEncoded);
    if (!address.base.endsWith(QLatin1Char('/')))
        address.base += QLatin1Char('/');
    return address;
}

QString PathSegment(const QString& id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QByteArray ServiceUserAgent()
{
    return UserAgent.isEmpty() ? ProgramUserAgent() : UserAgent;
}

QNetworkRequest ServiceRequest(const QString& base, const QString& path, const QByteArray& contentType)
{
    QNetworkRequest request(QUrl(base + path, QUrl::TolerantMode));
    request.setRawHeader("User-Agent", ServiceUserAgent());
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return request;
}

QByteArray BasicAuthorization(const QString& user, const QString& password)
{
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

int32_t LeadingDigits(const QString& text)
{
    int digits = 0;
    while (digits < text.size() && text.at(digits) >= QLatin1Char('0') && text.at(digits) <= QLatin1Char('9'))
        ++digits;
    // At most nine digits are kept, so the value fits int32_t. "123abc" gives 123, and
    // "12345678901" gives 123456789.
    return text.left(qMin(digits, 9)).toInt();
}
