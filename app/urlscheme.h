// The "zuvo:" URL scheme: a per-user desktop entry in the XDG data folder's
// "applications" that opens links with this program, made the default handler
// of x-scheme-handler/zuvo through xdg-mime. Never system-wide. The entry is
// written only when its Exec line differs from the one for programPath, so a
// program that already owns the scheme leaves the files untouched.
#pragma once
#include <QString>

constexpr char kUrlSchemeDesktopFile[] = "zuvolive-url.desktop";
constexpr char kUrlSchemeMimeType[] = "x-scheme-handler/zuvo";

// The Exec value that starts programPath with a link: the path quoted as the
// desktop-entry format asks, then %u.
QString UrlSchemeExecLine(const QString& programPath);

// The whole desktop entry for programPath.
QString UrlSchemeDesktopEntry(const QString& programPath);

// Writes the entry and asks xdg-mime to make it the default handler. Failures
// are not reported: the program runs on without the scheme.
void RegisterUrlProtocol(const QString& programPath);
