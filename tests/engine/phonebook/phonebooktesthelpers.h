// Helpers shared by the phonebook tests: load phonebook text and copy the stations out
// of the shared result slots, and split a written row into its raw columns.
#pragma once
#include <string>
#include <vector>

#include "engine/phonebook/phonebookcsv.h"

inline std::vector<StationProfile> LoadCsv(const std::string& text, int lock = 0)
{
    int32_t count = -1;
    StationProfile** table = LoadPhonebookCsv(text.data(), int32_t(text.size()), &count, 0, lock);
    std::vector<StationProfile> stations;
    for (int32_t i = 0; i < count; ++i)
        stations.push_back(*table[i]);
    return stations;
}

// The raw columns of one written row (quotes kept), split at commas outside
// double quotes; the line end is left off the last column.
inline std::vector<std::string> RawColumns(const std::string& row)
{
    std::vector<std::string> columns(1);
    bool quoted = false;
    for (char c : row) {
        if (c == '\n' || c == '\r')
            break;
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted)
            columns.emplace_back();
        else
            columns.back() += c;
    }
    return columns;
}
