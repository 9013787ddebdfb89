#include "engine/phonebook/phonebookslots.h"

#include <cstring>

namespace {

StationProfile stationSlots[kPhonebookSlotCount];
StationProfile* resultTable[kPhonebookSlotCount];

} // namespace

StationProfile* PhonebookSlot(int32_t index)
{
    return &stationSlots[index];
}

void ClearPhonebookResults()
{
    memset(resultTable, 0, sizeof resultTable);
}

StationProfile** PublishPhonebookResults(int32_t count)
{
    for (int32_t i = 0; i < count && i < kPhonebookSlotCount; ++i)
        resultTable[i] = &stationSlots[i];
    return resultTable;
}
