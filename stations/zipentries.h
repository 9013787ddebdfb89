// Adding a file to a ZIP archive and extracting one entry of it, written
// over the zip64 and unz64 calls of classic minizip 1.1 (Debian's zlib
// companion), which has no single call for either. Entries are deflated and
// their names written as UTF-8 with the format's UTF-8 flag set, so other
// ZIP programs show the same names.
//
// Threads: any; one archive is used by one thread at a time.
#pragma once
#include <QString>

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

// The name of the archive's current entry, and (when size is given) its
// size once extracted as the archive's directory gives it; false when its
// header cannot be read. Names flagged UTF-8 are read as UTF-8, others as
// Latin-1.
bool UnzCurrentEntryName(unzFile archive, QString* name, quint64* size = nullptr);

// Writes the current entry's content to target. False when the entry cannot
// be read, its data is damaged (the CRC does not match) or target refuses
// the bytes; target then holds part of the content.
bool UnzExtractCurrent(unzFile archive, QIODevice* target);
