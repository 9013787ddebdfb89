// The versions file of the maker's web server, which tells the update check
// what the newest published version is, where to download it, what to do
// after the download and what changed in each version. It is text of quoted
// entries, read as bytes:
//   version="4.2.2"  download="https://..."  instructions="..."
//   history_4.2.2="what changed"   (any number of these, in file order)
// A value runs from just after its opening quote to the next double quote,
// or to the end of the file when none follows; values are UTF-8.
//
// Pure functions, any thread.
#pragma once
#include <QByteArray>
#include <QString>

// The most of each text the notice shows, and so the most the settings
// keep of it: years of release notes come to a few KiB, an address, a
// version or an instruction line to far less. A longer text is cut there.
constexpr int kMaxHistoryChars = 64 * 1024;
constexpr int kMaxValueChars = 4 * 1024;

struct VersionsFile {
    bool hasVersion = false;
    QString version;
    bool hasDownload = false;
    QString download;
    bool hasInstructions = false;
    QString instructions;
    // Each entry newer than the running version: its version followed
    // directly by its text, in file order.
    QString history;
};

// Reads a versions file; history keeps only entries newer than running, up
// to kMaxHistoryChars; every other value is cut at kMaxValueChars.
VersionsFile ReadVersionsFile(const QByteArray& body, const QString& running);

// text cut to at most limit characters, never between the two halves of a
// character outside the basic plane.
QString CutText(const QString& text, int limit);

// Version order: 1 when newv is newer than oldv, -1 when older, 0 when equal.
// Versions are split at "." and compared part by part as integers from the
// left; a missing part counts as 0 (5.0 is newer than 4.2.1, 4.2 equals
// 4.2.0) and so does a part that is not a number.
int CompareVersions(const QString& newv, const QString& oldv);
