// The result tables of the phonebook loaders: 4096 station slots and one
// table of 4096 pointers to them, shared by the CSV and the discovery loader.
// Every load overwrites them, so a caller copies the stations it keeps before
// it loads the next file. Process-wide and for one caller at a time (the
// station list on the GUI thread).
#pragma once
#include <cstdint>

#include "engine/phonebook/stationprofile.h"

constexpr int32_t kPhonebookSlotCount = 4096;

// Slot index, 0 to 4095.
StationProfile* PhonebookSlot(int32_t index);

// Sets every pointer of the result table to null.
void ClearPhonebookResults();

// Points entries 0 to count - 1 at their slots (the rest stay null) and
// returns the table.
StationProfile** PublishPhonebookResults(int32_t count);
