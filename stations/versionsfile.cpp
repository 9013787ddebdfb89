#include "stations/versionsfile.h"

#include <QStringList>

#include <algorithm>

namespace {

const char kVersionKey[] = "version=";
const char kDownloadKey[] = "download=";
const char kInstructionsKey[] = "instructions=";
const char kHistoryKey[] = "history_";
const char kQuote = '"';
// No character of the decoded text takes more than three bytes of UTF-8 (one
// of four bytes decodes to two), nor does the replacement for bytes that
// are no character: four bytes a character hold the characters kept even
// when the bytes decoded end in the middle of one.
constexpr int kMaxUtf8BytesPerChar = 4;

// Text of the bytes from `from` to `to`, cut at limit characters; only the
// bytes that can make up those characters are decoded.
QString DecodedText(const QByteArray& body, int from, int to, int limit)
{
    const qint64 most = qint64(limit + 1) * kMaxUtf8BytesPerChar;
    const int length = int(std::min<qint64>(to - from, most));
    return CutText(QString::fromUtf8(body.constData() + from, length), limit);
}

// The value that starts at `from` (just after its opening quote): up to the
// next quote, or to the end of the body, cut at limit characters. A key at
// the very end of the body gives an empty value instead of a read past it.
QString ValueAt(const QByteArray& body, int from, int limit, int* end = nullptr)
{
    if (from >= body.size()) {
        if (end)
            *end = body.size();
        return QString();
    }
    int close = body.indexOf(kQuote, from);
    if (close < 0)
        close = body.size();
    if (end)
        *end = close;
    return DecodedText(body, from, close, limit);
}

// The value of the first `key` entry; false when the body has none. The
// opening quote is taken as it stands: the value starts one byte after the key.
bool FindValue(const QByteArray& body, const char* key, QString* value)
{
    const int at = body.indexOf(key);
    if (at < 0)
        return false;
    *value = ValueAt(body, at + int(qstrlen(key)) + 1, kMaxValueChars);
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
        const QString version = DecodedText(body, at + keyLength, equals, kMaxValueChars);
        const int room = kMaxHistoryChars - file.history.size();
        int end = 0;
        // One character more than fits shows whether the entry does.
        const QString text = ValueAt(body, equals + 2, room + 1, &end);
        if (CompareVersions(version, running) > 0) {
            const QString entry = version + text;
            file.history += CutText(entry, room);
            // The notice shows no more: the rest of the file is left unread.
            if (entry.size() > room)
                break;
        }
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

QString CutText(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    // A high surrogate as the last unit kept would lose its other half.
    int keep = std::max(limit, 0);
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep);
}
