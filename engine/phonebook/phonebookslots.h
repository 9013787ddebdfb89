// PhonebookResults: where a phonebook load puts its stations: 4096 station
// slots and one table of 4096 pointers to them, filled by the CSV and the
// discovery loader alike. The caller that loads owns the record: it makes
// one (PhonebookResultsCreate), hands it to each load, reads the stations
// through the table the load returns, and destroys it when done. Every load
// overwrites the record it is given, so a caller copies the stations it keeps
// before it loads the next file into the same record; two records share
// nothing. One thread at a time per record.
#pragma once
#include <cstdint>

#include "engine/phonebook/stationprofile.h"

constexpr int32_t kPhonebookSlotCount = 4096;

struct PhonebookResults;

// Null when the memory cannot be had. The slots are not cleared: a load
// writes each station it reads whole.
PhonebookResults* PhonebookResultsCreate();
void PhonebookResultsDestroy(PhonebookResults* results);

// Slot index, 0 to 4095.
StationProfile* PhonebookSlot(PhonebookResults* results, int32_t index);

// Sets every pointer of the result table to null and the count of shortened
// names to 0.
void ClearPhonebookResults(PhonebookResults* results);

// How many station names the last load cut to 255 bytes (whole UTF-8
// characters), for the caller to say so; cleared with the table.
int32_t PhonebookShortenedNames(const PhonebookResults* results);
void CountShortenedName(PhonebookResults* results);

// Points entries 0 to count - 1 at their slots (the rest stay null) and
// returns the table.
StationProfile** PublishPhonebookResults(PhonebookResults* results, int32_t count);
