/*
 * Joins an FTP server, a directory and a file name into an upload URL with the account attached,
 * and strips that account back out of texts meant for display.
 */
#include "upload/puturl.h"

#include <QStringList>

QString PutUrlText(const QString& server, const QString& directory, const QString& remoteName)
{
    QString text = server;
    if (!text.startsWith(QLatin1String("ftp:"), Qt::CaseInsensitive) &&
        !text.startsWith(QLatin1String("sftp:"), Qt::CaseInsensitive))
        text.prepend(QLatin1String("ftp://"));
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    text += directory;
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return text + remoteName;
}

QUrl PutUrl(const QString& server, const QString& directory, const QString& remoteName, const QString& user,
            const QString& password)
{
    QUrl url(PutUrlText(server, directory, remoteName), QUrl::TolerantMode);
    // Decoded mode lets characters such as '@' or ':' in the account be percent-encoded by QUrl.
    url.setUserName(user, QUrl::DecodedMode);
    url.setPassword(password, QUrl::DecodedMode);
    return url;
}

QString TextWithoutAccount(QString text, const QUrl& url)
{
    // The whole URL is replaced before the bare account is removed, so the host and path remain in
    // the text.
    const QUrl bare = url.adjusted(QUrl::RemoveUserInfo);
    const QUrl::ComponentFormattingOptions forms[] = {QUrl::FullyEncoded, QUrl::PrettyDecoded};
    for (const QUrl::ComponentFormattingOptions form : forms) {
        const QString written = url.toString(form);
        if (!written.isEmpty())
            text.replace(written, bare.toString(form));
        // The account alone, as in "user:password@host".
        const QString account = url.userInfo(form);
        if (!account.isEmpty())
            text.remove(account + QLatin1Char('@'));
    }
    // The password is also removed in its encoded, percent-encoded and raw forms, wherever it
    // still appears in the text.
    const QString password = url.password(QUrl::FullyDecoded);
    if (!password.isEmpty()) {
        text.remove(url.password(QUrl::FullyEncoded));
        text.remove(QString::fromLatin1(QUrl::toPercentEncoding(password)));
        text.remove(password);
    }
    return text;
}
