#include <cstring>

#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/phonebook/csvsplit.h"
#include "engine/phonebook/phonebookcolumns.h"
#include "engine/phonebook/phonebookcsv.h"
#include "engine/phonebook/phonebookslots.h"
#include "engine/phonebook/textscan.h"

namespace {

// A header must name at least this many known columns to be a phonebook.
constexpr int32_t kMinKnownColumns = 4;
constexpr const char* kDefaultStreamTitle = "Zuvo Live";

// A column the file lacks reads as its row says (phonebookcolumns.h);
// "Locked" is what the load asks for.
void PrepareStation(StationProfile& station, int32_t context, int32_t lock)
{
    PreparePhonebookStation(station, context);
    station.locked = lock;
}

void SetText(char (&field)[kStationTextSize], const char* value)
{
    // Values are at most 255 bytes: the field splitter cuts longer ones.
    strcpy(field, value);
}

// Stations that follow the global settings keep the prepared values of the
// columns those settings cover, whatever their row says.
void RestoreGlobalColumns(StationProfile& station, const StationProfile& prepared)
{
    for (int32_t column = 0; column < kPhonebookColumnCount; ++column) {
        const PhonebookColumnRow& row = PhonebookColumnAt(column);
        if ((row.flags & kColumnFollowsGlobal) && row.copy)
            row.copy(station, prepared);
    }
}

} // namespace

int32_t ParsePhonebookCsv(PhonebookResults* results, const char* text, int32_t length, int32_t context, int32_t lock,
                          int32_t* resume)
{
    const char* cursor = text;
    const char* textEnd = text + TextLength(text, length);
    cursor += CsvByteOrderMarkLength(cursor, textEnd);
    CsvLine line;
    if (!NextCsvLine(cursor, textEnd, line))
        return 0;
    int32_t columnOf[kMaxHeaderColumns];
    if (ReadCsvHeader(line, columnOf) < kMinKnownColumns)
        return 0;
    // Where an earlier call stopped: past the header, inside the text.
    if (resume && *resume > cursor - text)
        cursor = text + (*resume < textEnd - text ? *resume : textEnd - text);

    int32_t rows = 0;
    StationProfile prepared;
    PrepareStation(prepared, context, lock);
    char value[kCsvValueSize];
    while (rows < kPhonebookSlotCount && NextCsvLine(cursor, textEnd, line) && line.begin != line.end) {
        StationProfile& station = *PhonebookSlot(results, rows);
        // Every byte, padding included: the record is copied and saved by value.
        memcpy(&station, &prepared, sizeof station);
        CsvFieldCursor field = FirstCsvField(line);
        for (int32_t position = 0; position < kMaxHeaderColumns && NextCsvField(field, value); ++position) {
            const int32_t column = columnOf[position];
            if (column < 0)
                continue;
            const PhonebookColumnRow& row = PhonebookColumnAt(column);
            // A name too long keeps its beginning, which still tells the
            // station apart; any other text cut would be a wrong address,
            // account or password, so it stays empty.
            if (field.cut && (row.flags & kColumnKeepsCutBeginning))
                CountShortenedName(results);
            else if (field.cut)
                value[0] = 0;
            if (row.read)
                row.read(station, value, context);
        }
        // The fallbacks of empty texts, whichever column came first.
        if (station.description[0] == 0)
            SetText(station.description, station.name);
        if (station.streamTitle[0] == 0)
            SetText(station.streamTitle, kDefaultStreamTitle);
        if (station.protocol == ProtocolMcReceive)
            station.codec = CodecNoEncoding;
        if (station.globalRtpUdp == 1)
            RestoreGlobalColumns(station, prepared);
        ++rows;
    }
    if (resume)
        *resume = int32_t(cursor - text);
    return rows;
}

StationProfile** LoadPhonebookCsvFrom(PhonebookResults* results, const char* text, int32_t length, int32_t* resume,
                                      int32_t* count, int32_t context, int32_t lock)
{
    ClearPhonebookResults(results);
    const int32_t rows = text ? ParsePhonebookCsv(results, text, length, context, lock, resume) : 0;
    if (count)
        *count = rows;
    return PublishPhonebookResults(results, rows);
}

StationProfile** LoadPhonebookCsv(PhonebookResults* results, const char* text, int32_t length, int32_t* count,
                                  int32_t context, int32_t lock)
{
    return LoadPhonebookCsvFrom(results, text, length, nullptr, count, context, lock);
}
