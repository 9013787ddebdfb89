// Stations discovered from the broadcaster's SIP server: a discovery document
// lists audio profiles (each with its SDP) and the SIP user agents with the
// profiles they support; every user agent that refers to a usable profile
// becomes one SIP station. The document is network input and is read by
// plain, bounded text search for fixed markers (matched exactly), not by an
// XML parser.
#pragma once
#include <cstdint>

#include "engine/phonebook/phonebookslots.h"
#include "engine/phonebook/stationprofile.h"

// One "<profile name=" element of a discovery document, while it is read.
struct DiscoveryProfile {
    char profileName[256];
    char attributeLines[1024]; // its "a=ebuacip" and "a=proaudio" lines, each ended by "\n"
    int32_t codec;             // CodecType
    int32_t bitrate;           // bit/s
    int32_t sampleRate;        // Hz
    int32_t channels;
    int32_t ptime;             // ms, 0 = none
    int32_t opusCbr;
};

// Reads a discovery document of length bytes (a zero byte also ends it) into
// the caller's results (phonebookslots.h) and returns their pointer table;
// count receives the number of stations. The fifth argument is not used.
// lock (0 or 1) is the "locked" value of every station. The next load into
// the same results, by either loader, overwrites the table and its stations.
StationProfile** LoadDiscoveryXml(PhonebookResults* results, const char* text, int32_t length, int32_t* count,
                                  int32_t unused, int32_t lock);

// The parse behind LoadDiscoveryXml: fills the result slots (not the pointer
// table) and returns the number of stations.
int32_t ParseDiscoveryXml(PhonebookResults* results, const char* text, int32_t length, int32_t lock);
int32_t ParseDiscoveryXml(PhonebookResults* results, const char* text, int32_t lock); // zero-terminated text

// Reads one profile's SDP text (length bytes) into the profile's codec
// values and attribute lines. Returns 0 when the codec is one this system
// sends, -1 otherwise (the profile is then left partly filled).
int32_t ParseProfileSdp(DiscoveryProfile* profile, const char* sdp, int32_t length);
int32_t ParseProfileSdp(DiscoveryProfile* profile, const char* sdp); // zero-terminated text
