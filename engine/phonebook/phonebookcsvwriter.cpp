#include <cstdio>
#include <cstring>

#include "engine/phonebook/csvsplit.h"
#include "engine/phonebook/phonebookcolumns.h"
#include "engine/phonebook/phonebookcsv.h"
#include "engine/phonebook/textscan.h"

namespace {

constexpr const char* kLineEnd = "\n\r";

// Writes the value of field number column (-1: an unknown column, empty).
void AppendValue(PhonebookRowText& row, int32_t column, const StationProfile& station)
{
    if (column < 0)
        return;
    const PhonebookColumnRow& known = PhonebookColumnAt(column);
    if (known.write)
        known.write(row, station);
}

// The length of the zero-terminated text in a buffer of size bytes, or -1
// when the buffer holds no terminator.
int32_t TextInBuffer(const char* buffer, int32_t size)
{
    if (!buffer || size < 1)
        return -1;
    const void* zero = memchr(buffer, 0, size_t(size));
    return zero ? int32_t(static_cast<const char*>(zero) - buffer) : -1;
}

} // namespace

int32_t WritePhonebookHeader(char* text, int32_t textSize)
{
    const int32_t existing = TextInBuffer(text, textSize);
    if (existing < 0)
        return -1;
    PhonebookRowText header;
    for (int32_t column = 0; column < kPhonebookColumnCount; ++column) {
        header.Append(PhonebookColumnName(column));
        header.Append(",");
    }
    header.Append(kLineEnd);
    if (existing + header.length >= textSize)
        return -1;
    memcpy(text + existing, header.text, size_t(header.length) + 1);
    return 0;
}

int32_t WritePhonebookRow(const char* header, int32_t headerLength, const StationProfile* profile,
                          char* out, int32_t outSize)
{
    if (!profile || !out || outSize < 1)
        return -1;
    int32_t columnOf[kMaxHeaderColumns];
    int32_t existing = 0;
    // At least a value for every known column; more when a file's header has more
    // columns, so that a known column behind other makers' extra ones is kept.
    int32_t values = kPhonebookColumnCount;
    if (header && headerLength > 0) {
        out[0] = 0;
        const char* headerEnd = header + TextLength(header, headerLength);
        const char* cursor = header + CsvByteOrderMarkLength(header, headerEnd);
        CsvLine first;
        if (!NextCsvLine(cursor, headerEnd, first) || first.begin == first.end)
            return 0;
        ReadCsvHeader(first, columnOf);
        for (int32_t position = kPhonebookColumnCount; position < kMaxHeaderColumns; ++position)
            if (columnOf[position] >= 0)
                values = position + 1;
    } else {
        existing = TextInBuffer(out, outSize);
        if (existing < 0)
            return -1;
        for (int32_t position = 0; position < kMaxHeaderColumns; ++position)
            columnOf[position] = position < kPhonebookColumnCount ? position : -1;
    }
    PhonebookRowText row;
    for (int32_t position = 0; position < values; ++position) {
        AppendValue(row, columnOf[position], *profile);
        row.Append(",");
    }
    row.Append(kLineEnd);
    if (existing + row.length >= outSize)
        return -1;
    memcpy(out + existing, row.text, size_t(row.length) + 1);
    return existing + row.length;
}
