// The address an upload puts its file to, and error texts made safe to show.
//
// A server address from the settings is a host ("ftp.example.test"), or an
// address with its scheme ("ftp://...", "sftp://..."); the put URL is that
// address, the directory and the remote name joined by single slashes, with
// the account set on it in plain text. The network layer writes the whole URL,
// account included, into its error texts: every text shown or traced goes
// through TextWithoutAccount first.
#pragma once
#include <QString>
#include <QUrl>

// "ftp://" in front of a server without "ftp:" or "sftp:" (any case), then
// "/" + directory (unless empty) + "/" + remote name, no slash doubled at
// either join.
QString PutUrlText(const QString& server, const QString& directory, const QString& remoteName);

// PutUrlText parsed leniently, with user and password set as plain text.
QUrl PutUrl(const QString& server, const QString& directory, const QString& remoteName, const QString& user,
            const QString& password);

// text with every written form of url replaced by url without user info, and
// then every remaining occurrence of its password (plain or percent-encoded)
// removed.
QString TextWithoutAccount(QString text, const QUrl& url);
