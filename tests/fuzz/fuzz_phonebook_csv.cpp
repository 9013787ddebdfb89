// Phonebook CSV reader and writer on arbitrary files: no read or write
// outside a buffer, and every station read can be written and read back as
// one row with every field unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/phonebook/phonebookcsv.h"
#include "tests/engine/phonebook/phonebooktesthelpers.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        abort();
}

bool SameText(const char* a, const char* b)
{
    return strncmp(a, b, kStationTextSize) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    const std::unique_ptr<PhonebookResults, void (*)(PhonebookResults*)> results(PhonebookResultsCreate(),
                                                                                 &PhonebookResultsDestroy);
    int32_t count = -1;
    StationProfile** table = LoadPhonebookCsv(results.get(), text, int32_t(size), &count, 0, int32_t(size & 1));
    Check(count >= 0 && count <= 4096);
    for (int32_t i = 0; i < count; ++i)
        Check(table[i] && strnlen(table[i]->name, kStationTextSize) < kStationTextSize);
    if (count < 4096)
        Check(table[count] == nullptr);

    // Copies: the next load overwrites the result slots.
    std::vector<StationProfile> stations;
    for (int32_t i = 0; i < count && i < 4; ++i)
        stations.push_back(*table[i]);

    // The file's own header as a column order for the writer.
    char row[kPhonebookRowBufferSize];
    for (const StationProfile& station : stations) {
        const int32_t length = WritePhonebookRow(text, int32_t(size), &station, row);
        Check(length == -1 || (length >= 0 && length < kPhonebookRowBufferSize && int32_t(strlen(row)) == length));
    }

    // Standard order: one row that reads back with the same texts.
    char book[2 * kPhonebookRowBufferSize] = "";
    Check(WritePhonebookHeader(book, sizeof book) == 0);
    const size_t headerLength = strlen(book);
    for (const StationProfile& station : stations) {
        book[headerLength] = 0;
        const int32_t length = WritePhonebookRow(nullptr, 0, &station, book, sizeof book);
        Check(length > int32_t(headerLength));
        int32_t again = 0;
        StationProfile** reread = LoadPhonebookCsv(results.get(), book, length, &again, 0, 0);
        Check(again == 1);
        StationProfile copy = *reread[0];
        Check(SameText(copy.name, station.name) && SameText(copy.server, station.server) &&
              SameText(copy.user, station.user) && SameText(copy.password, station.password) &&
              SameText(copy.mount, station.mount) && SameText(copy.folder, station.folder) &&
              SameText(copy.secureSeed, station.secureSeed) && SameText(copy.stunServer, station.stunServer));
        // A negative bitrate reads as kbit/s again: the format's own rule.
        Check(station.bitrate < 0 || copy.bitrate == station.bitrate);
        Check(station.compBitrate < 0 || copy.compBitrate == station.compBitrate);
        Check(station.reqBitrate < 0 || copy.reqBitrate == station.reqBitrate);
        copy.bitrate = station.bitrate;
        copy.compBitrate = station.compBitrate;
        copy.reqBitrate = station.reqBitrate;
        // Every other field as it was read.
        Check(StationDifferences(copy, station).empty());
    }
    return 0;
}
