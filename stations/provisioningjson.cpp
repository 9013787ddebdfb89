/*
 * Reads typed values from provisioning JSON objects and falls back on a null text or a given
 * number when a key has another type. It also decides whether a requested recording folder stays
 * inside the music folder, first by text in ProvisionedRecordingFolder, then on disk in
 * ResolvesInside by resolving the deepest part that exists. The options dialog's provisioning
 * slots use these helpers for their keys.
 */
#include "stations/provisioningjson.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonValue>
#include <QStringList>

#include <cmath>
#include <limits>

QString ProvisionedText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

int ProvisionedNumber(const QJsonObject& object, const char* key, int fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    // The floor check rejects fractions: 3.5 gives the fallback and 3.0 gives 3. Values outside
    // int range fall back before the cast, which would otherwise be undefined.
    if (std::floor(number) != number || number < double(std::numeric_limits<int>::min()) ||
        number > double(std::numeric_limits<int>::max()))
        return fallback;
    return int(number);
}

bool ProvisionedFlag(const QJsonObject& object, const char* key)
{
    // A JSON true or false is not a double, so it yields the fallback's truth rather than its own.
    return ProvisionedNumber(object, key) != 0;
}

QString ListEntryField(const QString& value)
{
    QString field = value;
    // Commas are removed, not escaped: "A,B" becomes "AB".
    return field.remove(QLatin1Char(','));
}

QString ProvisionedRecordingFolder(const QString& requested, const QString& musicFolder)
{
    const QString music = QDir::cleanPath(musicFolder);
    // An empty music path refuses every folder.
    if (music.isEmpty())
        return QString();
    QString text = requested;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty request asks for a fixed default subfolder of the music folder.
    if (text.isEmpty())
        text = QStringLiteral("Zuvo");
    const bool absolute = QDir::isAbsolutePath(text);
    QStringList kept;
    // Empty, "." and ".." parts are dropped rather than resolved, so "a/../b" becomes "a/b" and no
    // part can climb out.
    for (const QString& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part != QLatin1String(".") && part != QLatin1String(".."))
            kept << part;
    const QString joined = kept.join(QLatin1Char('/'));
    // An absolute request is rebuilt from "/" and passes only if it already names a path under
    // music.
    const QString folder = QDir::cleanPath(absolute ? QStringLiteral("/") + joined : music + QLatin1Char('/') + joined);
    // Comparing with music plus "/" keeps a sibling such as "Music2" out when music is "Music".
    if (folder != music && !folder.startsWith(music + QLatin1Char('/')))
        return QString();
    return folder;
}

bool ResolvesInside(const QString& folder, const QString& musicFolder)
{
    const QString music = QFileInfo(musicFolder).canonicalFilePath();
    if (music.isEmpty())
        return false;
    // The deepest part that exists decides; what is still missing is made
    // below it.
    QString existing = QDir::cleanPath(folder);
    QString missing;
    // Walks up one part at a time: for music/a/b where only music exists, missing becomes "/a/b"
    // and existing becomes music.
    while (!QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        // slash <= 0 means the root or a relative first part was reached with nothing existing to
        // resolve, so the folder is refused.
        if (slash <= 0)
            return false;
        missing = existing.mid(slash) + missing;
        existing = existing.left(slash);
    }
    // canonicalFilePath follows symbolic links, so an existing link inside music that points
    // elsewhere fails the test.
    const QString resolved = QFileInfo(existing).canonicalFilePath() + missing;
    return resolved == music || resolved.startsWith(music + QLatin1Char('/'));
}
