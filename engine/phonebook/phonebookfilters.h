// The filters document of the broadcaster's SIP server: the departments or
// groups (filters, each with its options) the station list may ask the
// discovery service for. Network input, read by bounded text search for
// fixed markers.
#pragma once
#include <cstdint>

struct PhonebookFilter {
    char filterName[256];
    int32_t optionCount;
    char** options; // optionCount owned texts of at most 255 characters
};

// Reads length bytes of a filters document (a zero byte also ends it; the
// text is only read) and returns the number of filters; list receives the
// filters followed by one record with an empty name, or null when there are
// none. The list is owned here and stays valid until the next call, which
// frees it.
int32_t ParsePhonebookFilters(const char* text, int32_t length, PhonebookFilter** list);

// Frees the list of the last call (at shutdown; the next parse also frees it).
void FreePhonebookFilters();
