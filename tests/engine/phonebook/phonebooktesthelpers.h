// Helpers shared by the phonebook tests: a load's results owned by the test,
// load phonebook text and copy the stations out of the result slots, and
// split a written row into its raw columns.
#pragma once
#include <cstring>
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

// The fields in which two stations differ, as "field: a -> b" lines; empty
// when they are the same record.
inline std::string StationDifferences(const StationProfile& a, const StationProfile& b)
{
    std::string differences;
    auto text = [&](const char* field, const char* x, const char* y) {
        if (strncmp(x, y, kStationTextSize) != 0)
            differences += std::string(field) + ": \"" + std::string(x, strnlen(x, kStationTextSize)) + "\" -> \"" +
                           std::string(y, strnlen(y, kStationTextSize)) + "\"\n";
    };
    auto number = [&](const char* field, int64_t x, int64_t y) {
        if (x != y)
            differences += std::string(field) + ": " + std::to_string(x) + " -> " + std::to_string(y) + "\n";
    };
#define ZUVO_TEXT(field) text(#field, a.field, b.field)
#define ZUVO_NUMBER(field) number(#field, a.field, b.field)
    ZUVO_TEXT(folder); ZUVO_TEXT(name); ZUVO_TEXT(server); ZUVO_TEXT(user); ZUVO_TEXT(password);
    ZUVO_TEXT(mount); ZUVO_TEXT(description); ZUVO_TEXT(streamTitle); ZUVO_TEXT(sdpAttributes);
    ZUVO_TEXT(secureSeed); ZUVO_TEXT(stunServer);
    ZUVO_NUMBER(protocol); ZUVO_NUMBER(globalRtpUdp); ZUVO_NUMBER(upload64Max); ZUVO_NUMBER(sendPassword);
    ZUVO_NUMBER(filterOnPassword); ZUVO_NUMBER(extraJitterMs); ZUVO_NUMBER(dynamicJitter); ZUVO_NUMBER(bitrate);
    ZUVO_NUMBER(compMode); ZUVO_NUMBER(compCodec); ZUVO_NUMBER(compBitrate); ZUVO_NUMBER(codec);
    ZUVO_NUMBER(channels); ZUVO_NUMBER(sampleRate); ZUVO_NUMBER(reqCodec); ZUVO_NUMBER(reqChannels);
    ZUVO_NUMBER(reqBitrate); ZUVO_NUMBER(reqSampleRate); ZUVO_NUMBER(answerMode); ZUVO_NUMBER(qos);
    ZUVO_NUMBER(frames); ZUVO_NUMBER(locked); ZUVO_NUMBER(videoHeight); ZUVO_NUMBER(videoWidth);
    ZUVO_NUMBER(videoBitrate); ZUVO_NUMBER(videoKeyInterval); ZUVO_NUMBER(videoFrameRate); ZUVO_NUMBER(ptime);
    ZUVO_NUMBER(pushToTalk); ZUVO_NUMBER(autoRecord); ZUVO_NUMBER(opusCbr); ZUVO_NUMBER(streamCloning);
    ZUVO_NUMBER(clearMode);
#undef ZUVO_TEXT
#undef ZUVO_NUMBER
    return differences;
}
