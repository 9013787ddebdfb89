/*
 * Plain string and QUrl checks used for phonebook downloads. NormalizedPhonebookAddress adds a
 * scheme where needed and ends by passing its result through WithoutUserInfo, so user info is
 * dropped there as well.
 */
#include "stations/phonebookaddress.h"

#include "stations/choosestation.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;

} // namespace

bool IsPhonebookAddress(const QString& address)
{
    // The comparison is case-sensitive, so "book.CSV" is not taken.
    return address.endsWith(QLatin1String(".csv")) || address.endsWith(QLatin1String(".txt"));
}

QString NormalizedPhonebookAddress(const QString& address)
{
    QString normalized = address;
    if (!normalized.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !normalized.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        normalized.prepend(QLatin1String("http://"));
    return WithoutUserInfo(normalized);
}

QString PhonebookFileName(const QString& address)
{
    // With no "/", lastIndexOf gives -1 and the whole address is returned; a trailing "/" gives an
    // empty name.
    return address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
}

bool IsReservedPhonebookName(const QString& name)
{
    return name.compare(QLatin1String(kLocalPhonebookFile), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String(kLinkPhonebookFile), Qt::CaseInsensitive) == 0;
}

QString WithoutUserInfo(QString text)
{
    // The authority runs to the first "/", "?" or "#"; its user info ends at
    // its last "@".
    static const QRegularExpression userInfo(QStringLiteral("//[^/?#\\s]*@"));
    return text.replace(userInfo, QStringLiteral("//"));
}

bool SameOrigin(const QString& a, const QString& b)
{
    const QUrl first(a, QUrl::TolerantMode);
    const QUrl second(b, QUrl::TolerantMode);
    auto port = [](const QUrl& url) {
        return url.port(url.scheme() == QLatin1String("https") ? kHttpsPort : kHttpPort);
    };
    // Only the first host is checked for emptiness; the second has to equal it, so it cannot be
    // empty either.
    return first.isValid() && second.isValid() && !first.host().isEmpty() &&
           first.scheme() == second.scheme() && first.host() == second.host() && port(first) == port(second);
}
