// Lines, fields and column names of phonebook CSV text, shared by the reader
// and the writer (which reads a file's header to learn its column order).
#pragma once
#include <cstdint>

#include "engine/phonebook/stationprofile.h"

// Header fields beyond this position are ignored, in the header and in rows.
constexpr int32_t kMaxHeaderColumns = 64;

// A value is at most 255 bytes; of a longer one the field splitter keeps its
// longest prefix of whole UTF-8 characters and says it cut it.
constexpr int32_t kCsvValueSize = kStationTextSize;

// The known columns are the rows of phonebookcolumns.h; a column's field
// number is its row. The column name of a field number, or "" for none.
const char* PhonebookColumnName(int32_t column);

// The field number of a column name compared without regard to case, or -1.
int32_t PhonebookColumnOf(const char* name);

// Spreadsheets save "CSV UTF-8" with this mark in front of the header line.
constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// The length of the UTF-8 byte-order mark at text (3), or 0 when there is none.
int32_t CsvByteOrderMarkLength(const char* text, const char* textEnd);

struct CsvLine {
    const char* begin;
    const char* end; // the line end characters are not part of the line
};

// Splits the next line off [cursor, textEnd) and moves cursor behind its line
// end. A line ends at a carriage return or a line feed, and a second one of
// either right behind it belongs to the same line end; a line break inside a
// quoted field belongs to the field (RFC 4180) when its closing quote follows
// within 256 characters and is followed by a comma or a line end. A line may be of any
// length. False when nothing is left; an empty line gives true with an empty
// range.
bool NextCsvLine(const char*& cursor, const char* textEnd, CsvLine& line);

// Reads a line's fields one by one.
struct CsvFieldCursor {
    const char* at;
    const char* end;
    bool more; // another field follows
    bool cut;  // the value just read was longer than 255 bytes: the value holds its cut prefix
};

CsvFieldCursor FirstCsvField(const CsvLine& line);

// The next field's value, with the quoting rules of the format: a field that
// starts with a double quote runs to the next single double quote and may
// hold commas and doubled quotes, which are dropped (two or more quotes right
// before a comma are an empty value); an
// unquoted field runs to the next comma and drops double quotes; apostrophes
// are dropped in both. Of a value of 256 bytes or more the longest prefix of
// whole UTF-8 characters that fits in 255 bytes is kept and cursor.cut is set
// (a caller that must not use part of a text empties it). False when the
// line has no further field.
bool NextCsvField(CsvFieldCursor& cursor, char (&value)[kCsvValueSize]);

// Reads a header line (a UTF-8 byte-order mark in front is skipped): columnOf[k] is the field number header position k
// names, or -1; positions from the header's own field count up to 63 are -1.
// Returns the number of positions that name a known column.
int32_t ReadCsvHeader(const CsvLine& header, int32_t (&columnOf)[kMaxHeaderColumns]);
