// Phonebook: one phonebook of the station list, the stations of one file (or
// of one group of a file) in file order, each with its last-used text and its
// SIP presence state. The station list owns every phonebook in its table of at
// most kMaxPhonebooks and deletes it when it is removed; GUI thread only.
#pragma once
#include "engine/phonebook/stationprofile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

// The station list's table holds at most this many phonebooks; index 0 is the
// local phonebook, index 1 the link phonebook.
constexpr int kMaxPhonebooks = 100;
// A phonebook lists at most this many stations. The stations of its file
// past them are held back: not listed, but written back with the listed ones,
// so that saving the phonebook loses none of them.
constexpr int kMaxPhonebookStations = 1000;

// Presence of a station in the list: no subscription, or subscribed with no
// report yet; 0 to 10 are the states the SIP agent reports.
constexpr int kPresenceNone = -2;
constexpr int kPresenceSubscribed = -1;
// The two reported states past the shown ones (PeerShown) that the list
// shows as offline. The agent sets neither today; 6 to 8 leave a row's icon
// as it is.
constexpr int kPresenceOfflineReserved = 9;
constexpr int kPresenceOfflineReservedToo = 10;

class Phonebook {
public:
    // displayName defaults to fileName; either is cut at its last "."
    // ("local.csv" is listed as "local").
    Phonebook(QString source, QString fileName, QString displayName = QString());
    Phonebook(const Phonebook&) = delete;
    Phonebook& operator=(const Phonebook&) = delete;

    int count() const { return int(stations.size()); }

    // 1 when the phonebook is full (the station is not listed), else 0. The
    // answer mode becomes "follow caller" until the station is edited. A
    // station read from another file (it joined by its group) names that
    // file; by default it is the phonebook's own. asRead, when given, is the
    // station as its file holds it, where the list shows it otherwise (its
    // answer mode, lock and group): a save writes those back as they were.
    int Add(const StationProfile& profile, const QString& file = QString(), const StationProfile* asRead = nullptr);
    // The station at index as its row is written: as listed, with the
    // answer mode, lock and group its file gave it until it is edited.
    StationProfile Written(int index) const;
    // Keeps a station of the file that the full phonebook does not list, as
    // its row, to be written back after the listed ones.
    void HoldBack(const StationProfile& profile);
    // Every station goes, the held-back ones too.
    void Clear();
    // The first station whose name has exactly these UTF-8 bytes, or -1.
    int Find(const QByteArray& name) const;
    // The same among the stations of the phonebook's own file (not those
    // that joined by their group from another file), or -1.
    int FindOwn(const QByteArray& name) const;
    void Remove(int index);
    // Keeps the answer mode of profile (an edited station). The station is
    // the phonebook's own from then on, wherever it was read from.
    void Replace(int index, const StationProfile& profile);
    // The SIP stations whose address (the server without its port, with "@"
    // and ownServer appended when it names no host) is uri: their presence
    // becomes state; their indexes in order.
    QVector<int> MatchPresence(const QString& uri, const QString& ownServer, int state);

    QString source;      // the added file's path, a download address, or a bare file name
    QString fileName;    // its file inside the phonebook folder
    QString displayName; // the row's text in the list
    bool hidden = false; // "known": loaded and searched, never listed
    bool expanded = false;
    std::vector<StationProfile> stations;
    // Per station, its name as text: the filter reads every name at every
    // keystroke, and decoding them all each time is most of a refill.
    QStringList names;
    QStringList lastUsed;         // per station, empty when never used
    // Per station, the file that holds it: fileName, or the file of a station
    // that joined by its group. Saving fileName writes its own stations only.
    QStringList files;
    QVector<int> presenceState;   // per station, kPresenceNone when not subscribed
    // Per station, what its file held where the list shows something else.
    struct FileFields {
        uint8_t answerMode;
        int32_t locked;
        QByteArray folder;
    };
    QVector<FileFields> fileFields;
    // The rows (standard column order, in file order) of the file's stations
    // past the listed ones, and how many there are.
    QByteArray heldBackRows;
    int heldBack = 0;
};

// The station's server text cut at the first ":" unless that is its first
// character (the port goes).
QString CutAtPort(const QString& text);
