/*
 * Implements the PhonebookResults record: a fixed array of station slots, a table of pointers into
 * it, and a count of shortened names. Loads fill slots through PhonebookSlot and then call
 * PublishPhonebookResults, which points the first count entries of the table at them.
 * ClearPhonebookResults empties the table and the count.
 */
#include "engine/phonebook/phonebookslots.h"

#include <cstring>
#include <new>

struct PhonebookResults {
    StationProfile stationSlots[kPhonebookSlotCount];
    StationProfile* resultTable[kPhonebookSlotCount];
    int32_t shortenedNames;
};

PhonebookResults* PhonebookResultsCreate()
{
    // Default-initialised: about 12 MB of slots stay untouched until a load
    // writes them; only the table starts empty.
    auto* results = new (std::nothrow) PhonebookResults;
    if (results)
        ClearPhonebookResults(results);
    return results;
}

void PhonebookResultsDestroy(PhonebookResults* results)
{
    delete results;
}

StationProfile* PhonebookSlot(PhonebookResults* results, int32_t index)
{
    // The index is not checked: it must lie between 0 and 4095.
    return &results->stationSlots[index];
}

void ClearPhonebookResults(PhonebookResults* results)
{
    memset(results->resultTable, 0, sizeof results->resultTable);
    results->shortenedNames = 0;
}

int32_t PhonebookShortenedNames(const PhonebookResults* results)
{
    // A null record reads as zero shortened names.
    return results ? results->shortenedNames : 0;
}

void CountShortenedName(PhonebookResults* results)
{
    ++results->shortenedNames;
}

StationProfile** PublishPhonebookResults(PhonebookResults* results, int32_t count)
{
    // A count above 4096 is held to 4096. Entries from count onward are not touched, so they are
    // null only after ClearPhonebookResults.
    for (int32_t i = 0; i < count && i < kPhonebookSlotCount; ++i)
        results->resultTable[i] = &results->stationSlots[i];
    return results->resultTable;
}
