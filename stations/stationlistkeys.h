// The keys of the station list's settings groups: "Stations" (the station
// last made current and the list's sort), "Phonebooks" (one key per
// phonebook file, the file's name, holding where it was loaded from) and
// "LastUsed" (one key per station, when it was last on air; see LastUsedKey).
#pragma once
#include <QString>

namespace StationsKey {
// The phonebook (its source) and the station's name made current last.
constexpr char LastPhonebook[] = "Stations/lastphonebook";
constexpr char LastStation[] = "Stations/laststation";
// The sort switch, and the column and order the list was sorted by.
constexpr char Sort[] = "Stations/Sort";
constexpr char SortColumn[] = "Stations/SortColumn";
constexpr char SortOrder[] = "Stations/SortOrder";
} // namespace StationsKey

constexpr char kPhonebooksGroup[] = "Phonebooks";
constexpr char kLastUsedGroup[] = "LastUsed";

// The key under which phonebook file fileName keeps its source.
inline QString PhonebookSourceKey(const QString& fileName)
{
    return QLatin1String(kPhonebooksGroup) + QLatin1Char('/') + fileName;
}
