/*
 * Parses a filters document into one array of PhonebookFilter records that this file owns, using
 * bounded text search. ParsePhonebookFilters first frees the previous list, then counts the
 * "<filter name=" markers to size the array. For each marker it reads the name, then hands the
 * text up to the next filter marker to ReadOptions, which counts "<option name=" markers,
 * allocates that many pointers and copies each value. filterList and filterCount hold the list for
 * both the parse and FreePhonebookFilters, and each parse replaces them.
 */
#include "engine/phonebook/phonebookfilters.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/trace.h"
#include "engine/phonebook/textscan.h"

namespace {

constexpr const char* kFilterMarker = "<filter name=";
constexpr const char* kOptionMarker = "<option name=";
constexpr int32_t kNameSize = 256;

PhonebookFilter* filterList = nullptr;
int32_t filterCount = 0;

// The value of one option: after an optional double quote, to the next
// double quote, or to "/>" when unquoted; the end of the filter's part of
// the text when neither follows.
const char* OptionValueEnd(const char* value, bool quoted, const char* end)
{
    const char* stop = quoted ? FindChar(value, end, '"') : FindText(value, end, "/>");
    return stop ? stop : end;
}

bool ReadOptions(PhonebookFilter& filter, const char* from, const char* end)
{
    const size_t markerLength = strlen(kOptionMarker);
    // Counting first sizes the pointer array exactly, and the loop's optionCount < count bound
    // keeps writes inside it.
    const int32_t count = CountText(from, end, kOptionMarker);
    if (count == 0)
        return true;
    filter.options = static_cast<char**>(calloc(size_t(count), sizeof(char*)));
    if (!filter.options)
        return false;
    for (const char* marker = FindText(from, end, kOptionMarker); marker && filter.optionCount < count;
         marker = FindText(marker + markerLength, end, kOptionMarker)) {
        const char* value = marker + markerLength;
        const bool quoted = value < end && *value == '"';
        if (quoted)
            ++value;
        const char* valueEnd = OptionValueEnd(value, quoted, end);
        // Each value is capped at 255 bytes so it fits the promised size: a 300-character value is
        // stored as 255 bytes and a terminator.
        const size_t length = size_t(valueEnd - value) < size_t(kNameSize - 1) ? size_t(valueEnd - value) : kNameSize - 1;
        char* option = static_cast<char*>(malloc(length + 1));
        // Options already taken stay in filter.options and are counted by optionCount, so the
        // caller's FreePhonebookFilters also releases them.
        if (!option)
            return false;
        CopyCut(option, int32_t(length + 1), value, valueEnd);
        filter.options[filter.optionCount++] = option;
        TraceLog(3, "option:%s", option);
    }
    return true;
}

} // namespace

void FreePhonebookFilters()
{
    if (filterList) {
        for (int32_t i = 0; i < filterCount; ++i) {
            for (int32_t k = 0; k < filterList[i].optionCount; ++k)
                free(filterList[i].options[k]);
            free(filterList[i].options);
        }
        free(filterList);
    }
    // Reset even when nothing was allocated, so a document without filters leaves a count of 0.
    filterList = nullptr;
    filterCount = 0;
}

int32_t ParsePhonebookFilters(const char* text, int32_t length, PhonebookFilter** list)
{
    FreePhonebookFilters();
    if (list)
        *list = nullptr;
    // Scanning stops at the first zero byte or after length bytes, whichever comes first.
    const char* end = text + TextLength(text, length);
    const int32_t count = CountText(text, end, kFilterMarker);
    if (count == 0)
        return 0;
    // One record more than the count: calloc leaves it with an empty name, no options and a null
    // pointer, which ends the list for callers that walk it by name.
    filterList = static_cast<PhonebookFilter*>(calloc(size_t(count) + 1, sizeof(PhonebookFilter)));
    if (!filterList) {
        TraceLog(1, "filters: no memory for %d filters", count);
        return 0;
    }
    // Set before the records are filled, so a failure partway through frees all count records;
    // those not yet reached are still zero and free nothing.
    filterCount = count;
    const size_t markerLength = strlen(kFilterMarker);
    const char* marker = FindText(text, end, kFilterMarker);
    for (int32_t i = 0; i < count && marker; ++i) {
        // A filter's options lie before the next filter's marker.
        const char* next = FindText(marker + markerLength, end, kFilterMarker);
        const char* filterEnd = next ? next : end;
        PhonebookFilter& filter = filterList[i];
        const char* name = marker + markerLength;
        const char* nameEnd;
        // A quoted name runs to the next quote, and an unquoted one to '>'. With neither inside
        // this filter's text, the name runs to filterEnd. For example, <filter name="News"> gives
        // News.
        if (name < filterEnd && *name == '"') {
            ++name;
            nameEnd = FindChar(name, filterEnd, '"');
        } else {
            nameEnd = FindChar(name, filterEnd, '>');
        }
        if (!nameEnd)
            nameEnd = filterEnd;
        CopyCut(filter.filterName, sizeof filter.filterName, name, nameEnd);
        TraceLog(3, "filter:%s", filter.filterName);
        // Options are searched from the end of the name, so text inside the name is never read as
        // an option.
        if (!ReadOptions(filter, nameEnd, filterEnd)) {
            TraceLog(1, "filters: no memory for options");
            FreePhonebookFilters();
            return 0;
        }
        marker = next;
    }
    if (list)
        *list = filterList;
    return count;
}
