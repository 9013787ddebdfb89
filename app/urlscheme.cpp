/*
 * Writes the per-user desktop entry that hands zuvo: links to this program. The program path is
 * quoted into an Exec value and the entry is built around it. RegisterUrlProtocol compares that
 * value with the Exec line already on disk before it writes the file atomically and asks xdg-mime
 * to make it the default.
 */
#include "app/urlscheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// Desktop-entry quoting: inside double quotes, ", `, $ and \ take a backslash;
// the string value then escapes each backslash once more; % is doubled so it
// is no field code.
QString QuoteExecArgument(const QString& argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // Doubles every backslash, including those the loop added: an input a\b becomes a\\b in the
    // loop and a\\\\b here, and 50% becomes 50%%.
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    quoted.replace(QLatin1String("%"), QLatin1String("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString ApplicationsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
}

QString ExistingExecLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        // Lines are read at most 4096 characters at a time, and the first line that begins with
        // Exec= wins.
        const QString line = in.readLine(4096);
        if (line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return QString();
}

} // namespace

QString UrlSchemeExecLine(const QString& programPath)
{
    // For /opt/zuvo/zuvolive this gives "/opt/zuvo/zuvolive" %u, with the path in quotes and the
    // link as one argument.
    return QuoteExecArgument(programPath) + QStringLiteral(" %u");
}

QString UrlSchemeDesktopEntry(const QString& programPath)
{
    const QString icon = QFileInfo(programPath).absolutePath() + QStringLiteral("/icon.png");
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=ZUVO LIVE SE\n"
                          "Comment=Add a station from a zuvo: link\n"
                          "Exec=%1\n"
                          "Icon=%2\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "MimeType=%3;\n")
        .arg(UrlSchemeExecLine(programPath), icon, QLatin1String(kUrlSchemeMimeType));
}

void RegisterUrlProtocol(const QString& programPath)
{
    // Only an absolute path is registered; an empty or relative one leaves every file as it is.
    if (programPath.isEmpty() || !QFileInfo(programPath).isAbsolute())
        return;
    const QString folder = ApplicationsFolder();
    const QString path = folder + QLatin1Char('/') + QLatin1String(kUrlSchemeDesktopFile);
    // A missing or unreadable entry gives an empty string, which never equals a built value, so
    // the entry is then written.
    if (ExistingExecLine(path) == UrlSchemeExecLine(programPath))
        return;
    if (!QDir().mkpath(folder))
        return;
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write keeps the old entry.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    file.write(UrlSchemeDesktopEntry(programPath).toUtf8());
    if (!file.commit())
        return;
    // xdg-mime writes the user's mimeapps.list; without it the entry still
    // lists the scheme for desktops that read MimeType= themselves.
    QProcess::execute(QStringLiteral("xdg-mime"),
                      {QStringLiteral("default"), QLatin1String(kUrlSchemeDesktopFile),
                       QLatin1String(kUrlSchemeMimeType)});
}
