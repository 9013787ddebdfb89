#include "stations/versionsfile.h"

#include <QStringList>

#include <algorithm>

namespace {

const char kVersionKey[] = "version=";
const char kDownloadKey[] = "download=";
const char kInstructionsKey[] = "instructions=";
const char kHistoryKey[] = "history_";
const char kQuote = '"';

// The value that starts at `from` (just after its opening quote): up to the
// next quote, or to the end of the body. A key at the very end of the body
// gives an empty value instead of a read past it.
QByteArray ValueAt(const QByteArray& body, int from, int* end = nullptr)
{
    if (from >= body.size()) {
        if (end)
            *end = body.size();
        return QByteArray();
    }
    int close = body.indexOf(kQuote, from);
    if (close < 0)
        close = body.size();
    if (end)
        *end = close;
    return body.mid(from, close - from);
}

// The value of the first `key` entry; false when the body has none. The
// opening quote is taken as it stands: the value starts one byte after the key.
bool FindValue(const QByteArray& body, const char* key, QString* value)
{
    const int at = body.indexOf(key);
    if (at < 0)
        return false;
    *value = QString::fromUtf8(ValueAt(body, at + int(qstrlen(key)) + 1));
    return true;
}

} // namespace

VersionsFile ReadVersionsFile(const QByteArray& body, const QString& running)
{
    VersionsFile file;
    file.hasVersion = FindValue(body, kVersionKey, &file.version);
    file.hasDownload = FindValue(body, kDownloadKey, &file.download);
    file.hasInstructions = FindValue(body, kInstructionsKey, &file.instructions);

    const int keyLength = int(qstrlen(kHistoryKey));
    int at = body.indexOf(kHistoryKey);
    while (at >= 0) {
        const int equals = body.indexOf('=', at + keyLength);
        if (equals < 0)
            break;
        const QString version = QString::fromUtf8(body.mid(at + keyLength, equals - at - keyLength));
        int end = 0;
        const QString text = QString::fromUtf8(ValueAt(body, equals + 2, &end));
        if (CompareVersions(version, running) > 0)
            file.history += version + text;
        // The next entry is looked for after this one's value, so a history
        // text that mentions "history_" is not read as an entry.
        at = body.indexOf(kHistoryKey, end);
    }
    return file;
}

int CompareVersions(const QString& newv, const QString& oldv)
{
    const QStringList newParts = newv.split(QLatin1Char('.'));
    const QStringList oldParts = oldv.split(QLatin1Char('.'));
    const int parts = std::max(newParts.size(), oldParts.size());
    for (int i = 0; i < parts; ++i) {
        // A missing part counts as 0 ("5.0" against "4.2.1" is 5.0.0), and
        // toLongLong gives 0 for a part that is not a number.
        const qlonglong n = i < newParts.size() ? newParts[i].toLongLong() : 0;
        const qlonglong o = i < oldParts.size() ? oldParts[i].toLongLong() : 0;
        if (n != o)
            return n > o ? 1 : -1;
    }
    return 0;
}
