// Why a file of the station list or the settings could not be written, said
// in the user's words. The phonebook writers keep the system's error number;
// the settings store keeps none, so its failure is found again by writing a
// scratch file of the same size beside it.
//
// GUI thread only (the texts are translated).
#pragma once
#include <QString>

// "the disk is full" for a full disk or a spent quota, else the system's
// text for the error number.
QString WriteFailureReason(int error);

// Writes `bytes` bytes to a scratch file in folder, removes it again, and
// returns the error number of the first step that failed; 0 when the whole
// write went through.
int ProbeWrite(const QString& folder, qint64 bytes);

class QSettings;

// Whether the settings written between its making and Result reached the
// file. QSettings keeps the first error it met for its whole life, so a
// later write is judged by whether the file was replaced (the store writes
// a new file and renames it into place).
class SettingsWriteCheck {
public:
    // Before the writes.
    explicit SettingsWriteCheck(const QSettings& store);
    // After the store's sync: 0, or the error number of the failed write.
    int Result() const;

private:
    const QSettings& store_;
    bool errorBefore_ = false;
    bool existed_ = false;
    quint64 inode_ = 0;
    qint64 size_ = 0;
};
