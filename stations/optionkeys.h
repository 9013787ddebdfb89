// The keys of the settings groups "Options" and "Upload" as one table, and
// the reading and writing of the option values through it. Each row names a
// key, its type, when it is read, whether OK writes it, whether provisioning
// writes it, the older plain key it replaces (a credential stored before
// scrambling) and the option value it holds. A key's default is the value a
// fresh OptionValues holds. The lists (FTP servers, SIP identities) and the
// rules between values are the functions below.
//
// Everything here runs on the GUI thread with the program's settings store.
#pragma once
#include "stations/optionkeynames.h"
#include "stations/optionvalues.h"

#include <QString>

#include <initializer_list>

class QSettings;

enum class OptionType { Text, Scrambled, Number, Flag };
enum class OptionLoad {
    Read,      // at construction
    NotRead,   // the value starts as a fresh OptionValues holds it (or is held off)
    EachShow,  // each time the dialog is shown
    FirstShow, // when the dialog is shown the first time
};
enum class OptionWrite {
    No,
    Ok,        // from the form's field
    Unchanged, // on OK, with no field: written back as it is
};

struct OptionKey {
    const char* key;
    OptionType type;
    OptionLoad load;
    OptionWrite write;
    bool provisioned;
    const char* olderPlainKey; // read once, stored scrambled under key, removed; or null
    QString OptionValues::*text;
    int OptionValues::*number;
    bool OptionValues::*flag;
};

extern const OptionKey kOptionKeys[];
extern const int kOptionKeyCount;

// A new FTP server or SIP identity entry.
constexpr char kNewListEntry[] = "new,,,,";
// The most FTP servers or SIP identities read: the counts come from the
// settings file (restored from a backup, or provisioned), and each entry is a
// row of a list the user scrolls through.
constexpr int kMaxOptionListEntries = 1000;

// What loading needs of the running program for the recording folder.
struct OptionFolders {
    bool portable = false;
    QString dataDirectory; // ends with "/"
    QString musicFolder;
};

// The values at start: every key read at construction with its default, the
// older plain credentials converted, the held-off values, the recording-folder
// fallback, the fade-type cap and the identities.
OptionValues LoadOptionValues(QSettings& store, const OptionFolders& folders);

// The keys read when the dialog is shown: the FT names, the FTP server list,
// the identities, and on the first showing the story FTP destination.
void ReadShownOptionKeys(QSettings& store, OptionValues& values, bool firstShow);

// Fills the identity entries from the store and, with extra identities on,
// the identity list; with no stored entry the editor gets one "new,,,,".
void FillIdentities(QSettings& store, OptionValues& values);

// name,server,display name,user,password with user and password unscrambled;
// ",,,," for an entry of fewer than five fields; later fields are dropped.
QString UnscrambledListEntry(const QString& entry);
// The stored count of a list, within 0..kMaxOptionListEntries.
int StoredListCount(QSettings& store, const char* countKey);

// The rules OK applies to what the form gives: the RTP port field's text (no port
// from 1 to 65535 gives 5004), an Ember+ port only from 1 to 65535, FT on only with
// an FT credential.
int RtpPortFromField(const QString& field);
OptionValues ApplyOkRules(OptionValues edited, const OptionValues& previous, const QString& rtpPortField);

// Writes what OK writes: the FTP server list (unless fixed), the identities
// (rebuilding the identity list; extra identities off without entries), and
// every key marked for OK, credentials scrambled; a changed phonebook URL
// first removes "Last phonebook URL".
void WriteOkOptionKeys(QSettings& store, OptionValues& values, const OptionValues& previous);

// "Load now": stores the phonebook URL, user and password at once.
void StorePhonebookNow(QSettings& store, OptionValues& values, const QString& url, const QString& user,
                       const QString& password);

// Writes the keys named (rows of the table) from values, credentials
// scrambled, as provisioning does key by key.
void WriteNamedOptionKeys(QSettings& store, const OptionValues& values, std::initializer_list<const char*> keys);
