// The per-machine key that scrambles stored credentials: 16 bytes, made once
// per process before anything scrambles or unscrambles.
//
// Where the 16 bytes come from, first that applies:
// - removable-drive mode: a key file on the drive, made once with random
//   bytes, so every start from the drive, on any machine, gives the same key;
// - the system's machine id (its 32 hex characters, /etc/machine-id);
// - without a machine id: a key file in the user's configuration folder,
//   made once with random bytes.
// Key files are 0600. The key is never 16 zero bytes: that would be a key
// built into the program.
//
// Every function is safe to call from any thread.
#pragma once
#include <QByteArray>
#include <QString>

constexpr int kMachineKeyBytes = 16;
constexpr char kMachineKeyFileName[] = "ZuvoLiveCredentialKey";

struct MachineKeySource {
    QByteArray machineId; // 32 hex characters, or empty when the system has none
    QString configFolder; // where the key file goes without a machine id
    QString driveFolder;  // removable-drive mode: the drive's data folder; else empty
};

// The system's source: QSysInfo::machineUniqueId() and the program's folder in
// the user's configuration folder; driveFolder as given.
MachineKeySource SystemMachineKeySource(const QString& driveFolder = QString());

// The 16 bytes the source gives, making the key file when it needs one.
// Empty only when no random key could be made.
QByteArray MachineKeyFrom(const MachineKeySource& source);

// Computes the process-wide key from source and keeps it; returns it.
QByteArray SetMachineIdentifier(const MachineKeySource& source);

// The process-wide key; computed from SystemMachineKeySource() on first use
// when nothing set it yet.
QByteArray CurrentMachineIdentifier();
