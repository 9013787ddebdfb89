// The keys of the settings groups "Services", "Video" and "Files", one row
// per key: its type, its default, who reads it and when, who writes it, and
// the older plain key a scrambled credential replaces. The host and the
// windows read these keys from the one settings store main() made for the
// install mode (the native per-user store, or ZuvoLiveSettings.ini in the
// portable and removable-drive modes); nothing opens a store of its own.
//
// A null store is a program running without one (a test of a single
// window): every key then reads as its default and nothing is written.
// GUI thread only, as the store itself.
#pragma once
#include <QString>
#include <QVariant>

class QSettings;

enum class SettingType {
    Text,
    Scrambled, // a credential, scrambled with the per-machine key (host/credentials)
    HostName,  // a host name or address literal, trimmed; the port is the service's own
    Number,
    Size,      // a QSize; invalid when unset
};

// When the program reads a key.
enum class SettingRead {
    HostStart,   // once, when the host is made
    EachConnect, // at each connect that needs it
    EachUse,     // each time the reader needs it (a camera made, a recording or playback started)
    NotRead,     // written for the record; the program does not read it back
};

// Who writes a key.
enum class SettingWriter {
    Site,         // never the program: the site (or a test) sets it in the store
    VideoChooser, // the video chooser's OK
    LivePanel,    // the live panel, as the reporter plays and records
    Conversion,   // only the one-time conversion of its older plain key
};

struct SettingKey {
    const char* key; // the full key, its group first
    SettingType type;
    const char* fallback; // the default as text (a Number's in decimal); null: none
    SettingRead read;
    SettingWriter writer;
    const char* olderPlainKey; // read once, stored scrambled under key, removed; or null
};

// The group "Services": the endpoints the host knows without a station.
enum class ServiceKey {
    EchoTestHost,
    EchoTestUser,
    EchoTestPassword,
    EchoTestMount,
    EchoTestDescription,
    EchoTestStreamTitle,
    OfficeCodecHost,
    RelayHost,
    Count
};

// The group "Video": the camera the viewfinder makes and the recording's
// companion video takes its size and rate from, and the output decoded
// playback video goes to.
enum class VideoKey {
    InputDriver,
    InputDevice,
    InputResolution,
    InputFramerate,
    OutputDriver,
    Output,
    Count
};

// The group "Files": the live panel's play file and recording name.
enum class FileKey {
    Play,
    Record,
    RecordNr,
    Count
};

const SettingKey& Row(ServiceKey key);
const SettingKey& Row(VideoKey key);
const SettingKey& Row(FileKey key);

// Every row of the three groups, for tests and tools that walk them.
struct SettingTable {
    const SettingKey* rows;
    int count;
};
SettingTable ServiceKeyTable();
SettingTable VideoKeyTable();
SettingTable FileKeyTable();

// The row's default as a value of its type.
QVariant DefaultValue(const SettingKey& row);

// A row's stored value (a HostName trimmed), or its default when unset or
// without a store. A Scrambled row is read with ReadScrambledKey instead.
QVariant StoredSetting(const QSettings* store, const SettingKey& row);
// Writes a row's value when there is a store.
void StoreSetting(QSettings* store, const SettingKey& row, const QVariant& value);

// The same for keys of groups that have no table of their own (window
// places, the live panel's faders, the dialogs' last entries).
QVariant StoredSetting(const QSettings* store, const QString& key, const QVariant& fallback = QVariant());
QVariant StoredSetting(const QSettings* store, const char* key, const QVariant& fallback = QVariant());
void StoreSetting(QSettings* store, const QString& key, const QVariant& value);
void StoreSetting(QSettings* store, const char* key, const QVariant& value);

// The values of the driver key as stored and compared.
constexpr char kVideoSystemDriver[] = "System";
constexpr char kVideoCardDriver[] = "Blackmagic";

// The output decoded playback video goes to: "<OutputDriver>@<Output>".
QString PlaybackVideoOutput(const QSettings* store);
