// Adding a file to a ZIP archive and extracting one entry of it, written
// over the zip64 and unz64 calls of classic minizip 1.1 (Debian's zlib
// companion), which has no single call for either. Entries are deflated and
// their names written as UTF-8 with the format's UTF-8 flag set, so other
// ZIP programs show the same names.
//
// Threads: any; one archive is used by one thread at a time.
#pragma once
#include <QString>
#include <QVector>

#include <minizip/unzip.h>
#include <minizip/zip.h>

class QIODevice;

// A new, empty archive written through a duplicate of fd (an open, empty
// file the caller keeps): the caller chose how the file was made (its mode,
// no symlink followed). nullptr when the archive cannot be started.
zipFile ZipCreateOnDescriptor(int fd);

// Adds the file at path under entryName ("/" separators). ZIP_OK, or the
// ZIP writer's error number (ZIP_ERRNO when the file cannot be read).
int ZipAddFile(zipFile archive, const QString& path, const QString& entryName);

// An archive opened for reading; nullptr when it is no ZIP archive.
unzFile UnzOpenPath(const QString& path);

// One entry as the archive's directory gives it.
struct ZipEntry {
    QString name;
    quint64 size = 0; // once extracted
};

// The archive's current entry; false when its header cannot be read. Names
// flagged UTF-8 are read as UTF-8, others as Latin-1.
bool UnzCurrentEntry(unzFile archive, ZipEntry* entry);

// How reading the whole directory went.
enum class ZipDirectory {
    Complete,
    Unreadable, // an entry's header cannot be read: entries holds those before it
    TooMany,    // more than the most asked for: entries holds nothing
};

// Every entry of the archive in order, reading no more than maxEntries
// (an archive's directory may claim any number).
ZipDirectory UnzReadDirectory(unzFile archive, int maxEntries, QVector<ZipEntry>* entries);

// How extracting an entry went.
enum class ZipExtract {
    Whole,         // every byte the directory gives, with its CRC (the reader checks it)
    Unreadable,    // the entry cannot be opened or its data not inflated
    EndsEarly,     // its data ends before the size the directory gives
    WrongChecksum, // its bytes do not have the directory's CRC
    TargetRefused, // target did not take the bytes
};

// Writes the current entry's content (entry as UnzCurrentEntry read it) to
// target, and checks that it came whole: the reader ends an entry where its
// data ends, and checks the CRC itself only when that is where the
// directory's size says. extracted (when given) receives the bytes written.
// Unless Whole, target holds part of the content.
ZipExtract UnzExtractCurrent(unzFile archive, const ZipEntry& entry, QIODevice* target, quint64* extracted = nullptr);
