// The scramble of stored credentials: a reversible per-machine obfuscation so
// a settings file shows no password at a glance. The protection is the key
// file and the 0600 modes; the format stays fixed so stores, migrations and
// restored backups keep decoding.
//
// Key text: the Base64 of the 16 key bytes (24 characters K). A plain text P
// of n characters becomes 3n decimal digits: for character i the triplet is
// Latin-1(K[(n mod 24 + i) mod 24]) XOR Latin-1(P[i]), a character outside
// Latin-1 counting as 0. Unscrambling reads whole triplets (one or two
// trailing characters are ignored); any non-digit gives the empty text.
#pragma once
#include <QByteArray>
#include <QString>

// With the process-wide machine key.
QString ScrambleCredential(const QString& plain);
QString UnscrambleCredential(const QString& scrambled);

// With the given 16 key bytes.
QString ScrambleCredentialWith(const QByteArray& key, const QString& plain);
QString UnscrambleCredentialWith(const QByteArray& key, const QString& scrambled);

// Reads a scrambled key of a settings store, converting an older plain key
// once: when oldKey is present its plain value is taken, written scrambled to
// newKey and oldKey is removed. Without either key, fallback is answered.
class QSettings;
QString ReadScrambledKey(QSettings& store, const QString& newKey, const QString& oldKey,
                         const QString& fallback = QString());

// Writes the store out and makes its file readable by its owner alone: it
// holds credentials. The toolkit makes a new file 0644 and keeps the mode it
// finds when it rewrites one, so once is enough after the file first exists.
void KeepSettingsPrivate(QSettings& store);

// Whether plain survives scrambling: every character within Latin-1.
bool CredentialStorable(const QString& plain);
