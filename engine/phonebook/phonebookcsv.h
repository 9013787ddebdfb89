// Phonebook CSV files: the reader that turns a file into stations and the
// writers of the header line and of one station's row.
//
// The first line names the columns (the known names of phonebookcolumns.h,
// in any order, matched without regard to case); each further line is one
// station, up to the first empty line. Rows end in "\n\r" as written here;
// the reader takes any mix of carriage returns and line feeds, a UTF-8
// byte-order mark in front of the header, and line breaks inside quoted
// texts. Texts that hold a comma or a line break are written quoted.
#pragma once
#include <cstdint>

#include "engine/phonebook/csvsplit.h"
#include "engine/phonebook/phonebookslots.h"
#include "engine/phonebook/stationprofile.h"

// Room for the longest row the writer makes: 64 values (a header may name
// one column many times), every one a quoted 255-character text with its
// comma, and the row end. The size of the row buffers callers hand the
// writers.
constexpr int32_t kPhonebookRowBufferSize = kMaxHeaderColumns * (kStationTextSize + 3) + 3;

// Parses length bytes of phonebook text (a zero byte also ends it) into the
// caller's results (phonebookslots.h) and returns their table: entry i points
// to the i-th station, the rest are null; count receives the number of
// stations (0 when the header names fewer than 4 known columns). Both
// phonebook loaders overwrite the table and its stations of the results they
// are given. context selects the codec table for codec names (0, the default
// table); lock (0 or 1) is the "Locked" value of stations whose row does not
// set it.
StationProfile** LoadPhonebookCsv(PhonebookResults* results, const char* text, int32_t length, int32_t* count,
                                  int32_t context, int32_t lock);

// As LoadPhonebookCsv, for a text of more stations than one call returns:
// the rows are read from byte *resume on (0: after the header line), and
// *resume receives where the next call goes on. A call that returns fewer
// than kPhonebookSlotCount stations has read the last row.
StationProfile** LoadPhonebookCsvFrom(PhonebookResults* results, const char* text, int32_t length, int32_t* resume,
                                      int32_t* count, int32_t context, int32_t lock);

// The parse behind both loaders: fills the result slots (not the pointer
// table) and returns the number of stations read; resume as above, or null
// to read from the first row.
int32_t ParsePhonebookCsv(PhonebookResults* results, const char* text, int32_t length, int32_t context,
                          int32_t lock, int32_t* resume = nullptr);

// Appends the header line (every known column name in the standard order,
// each followed by ",", then "\n\r") to the zero-terminated text in a
// buffer of textSize bytes. Returns 0, or -1 with the text unchanged when
// the line does not fit.
int32_t WritePhonebookHeader(char* text, int32_t textSize = kPhonebookRowBufferSize);

// Writes one station as a row. With a header (headerLength above 0: the bytes
// of an existing phonebook file) out is emptied and the row follows the column
// order of the header's first line, one value per header column (at least
// one per known column, at most 64; unknown columns stay empty); an empty
// first line writes nothing. The header is only read. Without a header the
// row is appended to the zero-terminated text in out, in the standard column
// order. Returns the length of the text in out, or -1 when the row does not
// fit in outSize bytes (out then holds what it held before the row).
int32_t WritePhonebookRow(const char* header, int32_t headerLength, const StationProfile* profile,
                          char* out, int32_t outSize = kPhonebookRowBufferSize);
