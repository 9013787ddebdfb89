// The phonebook's columns: one row per column (its name in the header line,
// the station field it stores, how a value is read into that field and how
// the field is written back). The CSV reader and writer (phonebookcsv.h) and
// the header reader (csvsplit.h) only walk this table; the row's position is
// its field number and the standard column order the writer saves in.
//
// To add a column:
//   1. Add its field to StationProfile (stationprofile.h) if it is new.
//   2. Append one row at the end of the table in phonebookcolumns.cpp, made
//      with the helper of its kind (TextColumn, YesNoColumn, NumberColumn,
//      ...) or, for a value no kind covers, OwnColumn with a reader and a
//      writer of its own beside the table. Appended, not inserted: the
//      columns before it keep their standard positions, which programs that
//      read a row by position rely on.
//   3. If a file that lacks the column must read as something other than
//      zero, wrap the row in WhenAbsent with the text it then reads as.
// The column count, the header line and both the reader and the writer
// follow the table. The saved format then changes on purpose: the tests that
// hold it byte for byte (tests/engine/phonebook) take the new header and one
// more value in every row.
#pragma once
#include <cstdint>

#include "engine/phonebook/phonebookcsv.h"
#include "engine/phonebook/stationprofile.h"

// A row of text as the writer builds it; never longer than
// kPhonebookRowBufferSize, as every value is at most a quoted text.
struct PhonebookRowText {
    char text[kPhonebookRowBufferSize];
    int32_t length = 0;

    void Append(const char* part);
    void AppendNumber(int64_t number);
    void AppendNumberUnlessZero(int64_t number);
    // At most 255 characters of value (a record handed in may lack its
    // terminator), without double quotes (one would shift the row; the
    // reader drops them anyway); quoted when alwaysQuoted or when the value
    // holds a comma or a line break, which then stays in its column and row
    // (RFC 4180, as spreadsheets read it).
    void AppendText(const char* value, bool alwaysQuoted);
};

// Reads one value (at most 255 bytes, zero-terminated) into the station;
// codecContext selects the codec table that codec names are looked up in.
using PhonebookReadValue = void (*)(StationProfile& station, const char* value, int32_t codecContext);
// Appends the station's value of the column to the row (nothing: empty).
using PhonebookWriteValue = void (*)(PhonebookRowText& row, const StationProfile& station);
// Copies the column's field from one station to another.
using PhonebookCopyField = void (*)(StationProfile& to, const StationProfile& from);

enum PhonebookColumnFlag : uint8_t {
    // A value longer than a field keeps its beginning of whole characters
    // (and the load counts it); any other column's cut value reads as empty,
    // since a cut address, account or password would be a wrong one.
    kColumnKeepsCutBeginning = 1,
    // When the station follows the global settings ("Global RTP/UDP"), the
    // field keeps the value a file without the column gives.
    kColumnFollowsGlobal = 2,
};

struct PhonebookColumnRow {
    const char* name;          // as the header line names it, compared without regard to case
    PhonebookReadValue read;   // null: the column is read and ignored
    PhonebookWriteValue write; // null: the column is written empty
    PhonebookCopyField copy;   // null for a column of no single field
    uint8_t flags;             // PhonebookColumnFlag
    // The text a file without the column reads as, so that a station saved
    // and read again is the station that was read (the writer cannot write
    // back a plain zero of these); null: the field stays zero.
    const char* absent;
};

// The number of known columns (the table's rows), at most kMaxHeaderColumns.
extern const int32_t kPhonebookColumnCount;

// The row of field number column, 0 to kPhonebookColumnCount - 1.
const PhonebookColumnRow& PhonebookColumnAt(int32_t column);

// A station as a file that names none of the columns gives it: zero, and
// each column's absent text read.
void PreparePhonebookStation(StationProfile& station, int32_t codecContext);
