/*
 * Keeps one phonebook's stations in parallel per-station containers (stations, fileFields, names,
 * lastUsed, files, presenceState) that have to stay the same length and order, so Add, Remove,
 * Replace and Clear each change all of them together. Lookups compare raw name bytes bounded by
 * kStationTextSize. Written rebuilds a station as its file row should look by restoring answer
 * mode, lock and folder from fileFields. HoldBack keeps stations the full book cannot list as
 * ready-made rows.
 */
#include "stations/phonebook.h"

#include "engine/phonebook/phonebookcsv.h"
#include "host/stationkind.h"

#include <QByteArray>

#include <cstring>
#include <vector>

namespace {

// A listed name is the given name without what follows its last ".".
QString WithoutSuffix(const QString& name)
{
    // Only the last dot counts: "a.b.csv" gives "a.b", and a name with no dot is kept whole.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

} // namespace

QString CutAtPort(const QString& text)
{
    // colon > 0 keeps a text starting with ":" whole, so ":5060" stays as it is while "host:5060"
    // gives "host".
    const int colon = text.indexOf(QLatin1Char(':'));
    return colon > 0 ? text.left(colon) : text;
}

Phonebook::Phonebook(QString source_, QString fileName_, QString displayName_)
    : source(std::move(source_)), fileName(std::move(fileName_))
{
    // isNull rather than isEmpty: an empty but non-null display name is kept and stays empty after
    // WithoutSuffix.
    displayName = WithoutSuffix(displayName_.isNull() ? fileName : displayName_);
    // The comparison runs after the suffix is cut, so a file "known.csv" is hidden too.
    hidden = displayName == QLatin1String("known");
}

namespace {

Phonebook::FileFields FileFieldsOf(const StationProfile& profile)
{
    // The folder is copied up to its first NUL or kStationTextSize bytes, so an unterminated field
    // is not read past its end.
    return {profile.answerMode, profile.locked,
            QByteArray(profile.folder, int(strnlen(profile.folder, kStationTextSize)))};
}

} // namespace

int Phonebook::Add(const StationProfile& profile, const QString& file, const StationProfile* asRead)
{
    // A full book appends nothing to any container, which keeps all of them the same length.
    if (count() >= kMaxPhonebookStations)
        return 1;
    // fileFields comes from asRead when given, so a save restores what the file held even though
    // the listed copy differs.
    fileFields.append(FileFieldsOf(asRead ? *asRead : profile));
    stations.push_back(profile);
    // The listed copy always gets symmetric answer mode; the file's own mode survives only in
    // fileFields.
    stations.back().answerMode = kStationAnswerSymmetric;
    names.append(QString::fromUtf8(profile.name, int(strnlen(profile.name, kStationTextSize))));
    lastUsed.append(QString());
    files.append(file.isEmpty() ? fileName : file);
    presenceState.append(kPresenceNone);
    return 0;
}

void Phonebook::HoldBack(const StationProfile& profile)
{
    // Zeroed buffer of kPhonebookRowBufferSize; a row that WritePhonebookRow reports as zero or
    // negative length is dropped and not counted.
    std::vector<char> row(size_t(kPhonebookRowBufferSize), '\0');
    const int32_t length = WritePhonebookRow(nullptr, 0, &profile, row.data(), int32_t(row.size()));
    if (length <= 0)
        return;
    heldBackRows.append(row.data(), length);
    ++heldBack;
}

StationProfile Phonebook::Written(int index) const
{
    // Works on a copy, so the listed station keeps its symmetric answer mode.
    StationProfile written = stations[size_t(index)];
    const FileFields& kept = fileFields[index];
    written.answerMode = kept.answerMode;
    written.locked = kept.locked;
    std::memset(written.folder, 0, sizeof written.folder);
    // At most kStationTextSize - 1 bytes are copied after the memset, leaving room for the
    // terminating NUL.
    std::memcpy(written.folder, kept.folder.constData(), size_t(qMin(kept.folder.size(), kStationTextSize - 1)));
    return written;
}

void Phonebook::Clear()
{
    fileFields.clear();
    stations.clear();
    names.clear();
    lastUsed.clear();
    files.clear();
    presenceState.clear();
    heldBackRows.clear();
    heldBack = 0;
}

int Phonebook::Find(const QByteArray& name) const
{
    // fromRawData wraps the name without copying it; with duplicate names the lowest index wins.
    for (int i = 0; i < count(); ++i)
        if (QByteArray::fromRawData(stations[size_t(i)].name,
                                    int(strnlen(stations[size_t(i)].name, kStationTextSize))) == name)
            return i;
    return -1;
}

int Phonebook::FindOwn(const QByteArray& name) const
{
    for (int i = 0; i < count(); ++i)
        if (files[i] == fileName && QByteArray::fromRawData(stations[size_t(i)].name,
                                                            int(strnlen(stations[size_t(i)].name, kStationTextSize))) == name)
            return i;
    return -1;
}

void Phonebook::Remove(int index)
{
    // Only listed stations are removed; heldBackRows and heldBack are not touched.
    if (index < 0 || index >= count())
        return;
    stations.erase(stations.begin() + index);
    fileFields.removeAt(index);
    names.removeAt(index);
    lastUsed.removeAt(index);
    files.removeAt(index);
    presenceState.removeAt(index);
}

void Phonebook::Replace(int index, const StationProfile& profile)
{
    if (index < 0 || index >= count())
        return;
    stations[size_t(index)] = profile;
    // fileFields takes the edited profile itself, so its answer mode, lock and folder are what a
    // later save writes.
    fileFields[index] = FileFieldsOf(profile);
    names[index] = QString::fromUtf8(profile.name, int(strnlen(profile.name, kStationTextSize)));
    lastUsed[index].clear();
    files[index] = fileName;
    presenceState[index] = kPresenceNone;
}

QVector<int> Phonebook::MatchPresence(const QString& uri, const QString& ownServer, int state)
{
    QVector<int> matched;
    for (int i = 0; i < count(); ++i) {
        const StationProfile& station = stations[size_t(i)];
        if (!IsSipStation(station.protocol))
            continue;
        // A server "100:5060" becomes "100", then "100@" plus ownServer; "100@host:5060" becomes
        // "100@host" and is compared as it stands.
        QString address = CutAtPort(QString::fromUtf8(station.server, int(strnlen(station.server, kStationTextSize))));
        if (!address.contains(QLatin1Char('@')))
            address += QLatin1Char('@') + ownServer;
        // An exact, case-sensitive match; every matching row is updated, not only the first.
        if (address == uri) {
            presenceState[i] = state;
            matched.append(i);
        }
    }
    return matched;
}
