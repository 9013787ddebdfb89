// Helpers shared by the phonebook tests: a load's results owned by the test,
// load phonebook text and copy the stations out of the result slots, and
// split a written row into its raw columns.
#pragma once
#include <string>
#include <vector>

#include "engine/phonebook/phonebookcsv.h"
#include "engine/phonebook/phonebookslots.h"

// The results of the loads of one test, destroyed with it.
struct OwnResults {
    OwnResults() = default;
    OwnResults(const OwnResults&) = delete;
    OwnResults& operator=(const OwnResults&) = delete;
    ~OwnResults() { PhonebookResultsDestroy(results); }
    operator PhonebookResults*() const { return results; }
    PhonebookResults* const results = PhonebookResultsCreate();
};

inline std::vector<StationProfile> LoadCsv(const std::string& text, int lock = 0)
{
    OwnResults results;
    int32_t count = -1;
    StationProfile** table = LoadPhonebookCsv(results, text.data(), int32_t(text.size()), &count, 0, lock);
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
