// How a provisioning object's values are read. The object comes from a
// broadcaster's server; its types are not trusted: a text is taken only from
// a JSON string, a number only from a whole JSON number that fits an int, and
// a flag is a number (0 off, anything else on), so a JSON true is off. A key
// counts as present when it exists, null included.
//
// Plain functions, any thread.
#pragma once
#include <QJsonObject>
#include <QString>

// The text of key, or the empty text for any other type or an absent key.
QString ProvisionedText(const QJsonObject& object, const char* key);
// The whole number of key, or fallback for any other type, a fraction, a
// value outside int, or an absent key.
int ProvisionedNumber(const QJsonObject& object, const char* key, int fallback = 0);
bool ProvisionedFlag(const QJsonObject& object, const char* key);
inline bool Provided(const QJsonObject& object, const char* key)
{
    return object.contains(QLatin1String(key));
}

// A value bound for a list entry (fields joined by ","): its commas go, or
// they would shift the entry's fields.
QString ListEntryField(const QString& value);

// The recording folder a provisioning object asks for, made safe: "." and
// ".." components go, a relative folder lies in musicFolder, and the result
// must be musicFolder or lie inside it; otherwise the empty text (the folder
// stays as it was). An empty request gives "Zuvo" in musicFolder.
QString ProvisionedRecordingFolder(const QString& requested, const QString& musicFolder);

// Whether folder, with every link in the part of it that exists followed,
// still lies in musicFolder (itself followed): a link inside the music
// folder must not lead a provisioned folder elsewhere.
bool ResolvesInside(const QString& folder, const QString& musicFolder);
