/*
 * Scrambles credential texts against the Base64 text of a 16-byte key and back, and stores them in
 * a settings store. The store side moves an older plain entry to its scrambled key once and keeps
 * the settings file readable by its owner only. The process-wide pair takes its key from
 * CurrentMachineIdentifier.
 */
#include "host/credentials/credentials.h"

#include "host/credentials/machinekey.h"

#include <QFile>
#include <QSettings>

namespace {

// Scramble and unscramble refuse any key whose Base64 text is not this long and answer the empty
// text, so only a 16-byte key works.
constexpr int kKeyTextLength = 24; // Base64 of 16 bytes

QByteArray KeyText(const QByteArray& key)
{
    return key.toBase64();
}

} // namespace

QString ScrambleCredentialWith(const QByteArray& key, const QString& plain)
{
    if (plain.isEmpty())
        return QString();
    const QByteArray keyText = KeyText(key);
    if (keyText.size() != kKeyTextLength)
        return QString();
    const int n = plain.size();
    // The start position in the key text depends on the length. For example, a 25-character text
    // starts at position 1, and its character 23 wraps to position 0.
    const int offset = n % kKeyTextLength;
    QString out;
    out.reserve(3 * n);
    for (int i = 0; i < n; ++i) {
        const ushort code = plain.at(i).unicode();
        // A character above Latin-1 is scrambled as 0 and cannot come back; CredentialStorable
        // tells a caller beforehand.
        const int latin1 = code > 0xff ? 0 : int(code);
        const int c = (uchar(keyText.at((offset + i) % kKeyTextLength)) ^ latin1) & 0xff;
        // Each character becomes exactly three digits, so the unscramble can split the text
        // without separators.
        out += QStringLiteral("%1").arg(c, 3, 10, QLatin1Char('0'));
    }
    return out;
}

QString UnscrambleCredentialWith(const QByteArray& key, const QString& scrambled)
{
    // Integer division drops one or two trailing characters. Under three characters gives the
    // empty text.
    const int n = scrambled.size() / 3;
    if (n == 0)
        return QString();
    const QByteArray keyText = KeyText(key);
    if (keyText.size() != kKeyTextLength)
        return QString();
    // Same offset as the scramble because n here equals the plain length.
    const int offset = n % kKeyTextLength;
    QString out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        int v = 0;
        for (int d = 0; d < 3; ++d) {
            const QChar digit = scrambled.at(3 * i + d);
            if (digit < QLatin1Char('0') || digit > QLatin1Char('9'))
                return QString();
            v = 10 * v + (digit.unicode() - '0');
        }
        out += QChar(ushort(v ^ uchar(keyText.at((offset + i) % kKeyTextLength))));
    }
    return out;
}

QString ScrambleCredential(const QString& plain)
{
    return ScrambleCredentialWith(CurrentMachineIdentifier(), plain);
}

QString UnscrambleCredential(const QString& scrambled)
{
    return UnscrambleCredentialWith(CurrentMachineIdentifier(), scrambled);
}

QString ReadScrambledKey(QSettings& store, const QString& newKey, const QString& oldKey, const QString& fallback)
{
    if (!oldKey.isEmpty() && store.contains(oldKey)) {
        const QString plain = store.value(oldKey).toString();
        // The migrated value is answered as it was read, before any round trip through the
        // scramble.
        store.setValue(newKey, ScrambleCredential(plain));
        store.remove(oldKey);
        KeepSettingsPrivate(store);
        return plain;
    }
    if (!store.contains(newKey))
        return fallback;
    // A stored value that does not unscramble gives the empty text, not fallback.
    return UnscrambleCredential(store.value(newKey).toString());
}

void KeepSettingsPrivate(QSettings& store)
{
    // The sync comes first so that a new store's file exists before its mode is set.
    store.sync();
    const QString path = store.fileName();
    if (QFile::exists(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool CredentialStorable(const QString& plain)
{
    // Matches the scramble's rule: anything above 0xff would be stored as 0.
    for (const QChar c : plain)
        if (c.unicode() > 0xff)
            return false;
    return true;
}
