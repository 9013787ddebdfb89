/*
 * Turns a discovery document into SIP stations in two passes over bounded sections. The profiles
 * section is read first into a temporary heap array of DiscoveryProfile records, and only profiles
 * whose SDP ParseProfileSdp accepts are kept. Then the user-agents section is walked agent by
 * agent: each agent's first profile reference that names a kept profile fills the next phonebook
 * slot. The array's size comes from counting profile markers, capped at the slot count, and it is
 * freed before the parse returns. Section bounds keep every search inside its own section and
 * inside the text.
 */
#include <cstdlib>
#include <cstring>

#include "engine/base/codectable.h"
#include "engine/base/trace.h"
#include "engine/phonebook/discoveryxml.h"
#include "engine/phonebook/phonebookslots.h"
#include "engine/phonebook/textscan.h"

namespace {

// The markers of the discovery document, matched exactly.
constexpr const char* kProfilesSection = "<profiles";
// Closing markers are matched with their '>', while the opening markers stop short of it, so an
// opening tag may carry further attributes.
constexpr const char* kProfilesSectionEnd = "</profiles>";
// The profile's name follows this marker, usually quoted; ReadProfiles steps over one opening
// quote.
constexpr const char* kProfileMarker = "<profile name=";
constexpr const char* kSdpStart = "<sdp>";
constexpr const char* kSdpEnd = "</sdp>";
constexpr const char* kUserAgentsSection = "<user-agents";
constexpr const char* kUserAgentsSectionEnd = "</user-agents>";
// The agent's text follows in the form "name &lt;address&gt;", which ReadUserAgents cuts into
// display name and SIP address.
constexpr const char* kUserAgentMarker = "<user-agent sip-id=";
// The address brackets are matched in their escaped form, since the document is searched as plain
// text and nothing unescapes it.
constexpr const char* kAddressOpen = "&lt;";
constexpr const char* kAddressClose = "&gt;";
constexpr const char* kConnectedTo = "connected-to=";
constexpr const char* kProfileReference = "profile-ref name=\"";
// References are looked for only before this marker (or the agent's end when it is missing).
constexpr const char* kProfileReferencesEnd = "</profile-rec>";

// The host replaces this user by its own SIP account.
constexpr const char* kDiscoveredUser = "Default user";

// Profiles kept while one document is read; every station refers to one of
// them, so more than there are station slots serve no purpose.
constexpr int32_t kMaxProfiles = kPhonebookSlotCount;

// A half-open range [begin, end) of the text; when the section is missing both equal textEnd, so
// every search over it finds nothing.
struct Section {
    const char* begin = nullptr;
    const char* end = nullptr;
};

// From the opening marker to its closing marker or the end of the text; a
// missing section is empty.
Section FindSection(const char* text, const char* textEnd, const char* open, const char* close)
{
    Section section;
    section.begin = FindText(text, textEnd, open);
    if (!section.begin) {
        section.begin = section.end = textEnd;
        return section;
    }
    // The close is searched from the opening marker on, so a closing marker earlier in the text is
    // not taken; an unclosed section runs to the text's end.
    const char* closing = FindText(section.begin, textEnd, close);
    section.end = closing ? closing : textEnd;
    return section;
}

// A value after a marker: an optional double quote, then up to the next
// double quote or stop character within [at, end).
const char* ValueEnd(const char* at, const char* end, char stop)
{
    // Example: for name="Main"> with at just behind the opening quote, the scan stops at the
    // closing quote; for an unquoted name>, it stops at the '>' given as stop.
    for (; at < end; ++at)
        if (*at == '"' || *at == stop)
            return at;
    return end;
}

// Cuts attribute lines to what fits in a station's 255 characters, at the
// end of the last whole line.
void CopyWholeLines(char (&destination)[kStationTextSize], const char* lines)
{
    // Example: 300 bytes of lines give length 255, which then walks back to just behind the last
    // '\n' inside it, so the copy ends on a line end; a first line longer than 255 bytes leaves
    // length 0 and an empty text.
    size_t length = strlen(lines);
    if (length > kStationTextSize - 1) {
        length = kStationTextSize - 1;
        while (length > 0 && lines[length - 1] != '\n')
            --length;
    }
    memcpy(destination, lines, length);
    destination[length] = 0;
}

// Fills profiles[0, usable) with the profiles whose SDP parses. A profile without SDP, or one that
// fails, is zeroed and then overwritten by the next marker's profile, because usable does not
// advance. Stops at capacity usable profiles or when no marker is left.
int32_t ReadProfiles(const Section& section, DiscoveryProfile* profiles, int32_t capacity)
{
    int32_t usable = 0;
    const size_t markerLength = strlen(kProfileMarker);
    for (const char* marker = FindText(section.begin, section.end, kProfileMarker); marker && usable < capacity;
         marker = FindText(marker + markerLength, section.end, kProfileMarker)) {
        DiscoveryProfile& profile = profiles[usable];
        memset(&profile, 0, sizeof profile);
        const char* name = marker + markerLength;
        if (name < section.end && *name == '"')
            ++name;
        const char* nameEnd = ValueEnd(name, section.end, '>');
        CopyCut(profile.profileName, sizeof profile.profileName, name, nameEnd);
        const char* sdp = FindText(nameEnd, section.end, kSdpStart);
        // A profile with no <sdp> anywhere after its name is passed over unused.
        if (!sdp)
            continue;
        sdp += strlen(kSdpStart);
        const char* sdpEnd = FindText(sdp, section.end, kSdpEnd);
        // An unclosed <sdp> runs to the section's end.
        if (!sdpEnd)
            sdpEnd = section.end;
        TraceLog(3, "SDP size:%d", int(sdpEnd - sdp));
        // Only a return of 0 (a codec this system sends) keeps the profile.
        if (ParseProfileSdp(&profile, sdp, int32_t(sdpEnd - sdp)) == 0)
            ++usable;
    }
    return usable;
}

// Names match exactly, case included; of two profiles with the same name the first wins.
const DiscoveryProfile* FindProfile(const DiscoveryProfile* profiles, int32_t count, const char* name)
{
    for (int32_t i = 0; i < count; ++i)
        if (strcmp(profiles[i].profileName, name) == 0)
            return &profiles[i];
    return nullptr;
}

void SetStation(StationProfile& station, const char* name, const char* address, const char* connectedTo,
                const DiscoveryProfile& profile, int32_t lock)
{
    // The station starts zeroed, so every field not set below is 0.
    memset(&station, 0, sizeof station);
    strcpy(station.name, name);
    strcpy(station.server, address);
    strcpy(station.user, kDiscoveredUser);
    // The mount field carries the agent's connected-to value, empty when the agent has none.
    strcpy(station.mount, connectedTo);
    // These are the same defaults the phonebook columns give a station: 100 ms extra jitter and
    // 255 as the no-codec request.
    station.extraJitterMs = 100;
    station.reqCodec = 255;
    station.locked = lock;
    station.protocol = ProtocolSip;
    CopyWholeLines(station.sdpAttributes, profile.attributeLines);
    station.codec = uint8_t(profile.codec);
    station.bitrate = profile.bitrate;
    station.sampleRate = profile.sampleRate;
    station.channels = uint8_t(profile.channels);
    station.ptime = profile.ptime;
    station.opusCbr = profile.opusCbr;
    TraceLog(3, "Found profile,enc:%d,b:%d,s:%d,c:%d,cbr:%d", profile.codec, profile.bitrate, profile.sampleRate,
             profile.channels, profile.opusCbr);
}

// Walks the user-agent markers in order, bounding each agent by the next marker, and fills slots
// from 0 up. An agent yields at most one station, from its first reference to a kept profile.
// Stops after kPhonebookSlotCount stations and returns how many were filled.
int32_t ReadUserAgents(PhonebookResults* results, const Section& section, const DiscoveryProfile* profiles,
                       int32_t profileCount, int32_t lock)
{
    int32_t stations = 0;
    const size_t markerLength = strlen(kUserAgentMarker);
    const char* marker = FindText(section.begin, section.end, kUserAgentMarker);
    while (marker && stations < kPhonebookSlotCount) {
        // Everything of one user agent lies before the next one's marker.
        const char* next = FindText(marker + markerLength, section.end, kUserAgentMarker);
        const char* agentEnd = next ? next : section.end;

        const char* name = marker + markerLength;
        if (name < agentEnd && *name == '"')
            ++name;
        const char* open = FindText(name, agentEnd, kAddressOpen);
        const char* address = open ? open + strlen(kAddressOpen) : nullptr;
        const char* close = address ? FindText(address, agentEnd, kAddressClose) : nullptr;
        if (!close) {
            marker = next; // no "name <address>" form: not a station
            continue;
        }
        char displayName[kStationTextSize];
        char sipAddress[kStationTextSize];
        char connectedTo[kStationTextSize] = "";
        CopyCut(displayName, sizeof displayName, name, open);
        CopyCut(sipAddress, sizeof sipAddress, address, close);
        const char* connected = FindText(marker, agentEnd, kConnectedTo);
        // connected-to counts only when a double quote follows the '='; a value with no closing
        // quote runs to the agent's end.
        if (connected && connected + strlen(kConnectedTo) < agentEnd && connected[strlen(kConnectedTo)] == '"') {
            const char* value = connected + strlen(kConnectedTo) + 1;
            const char* valueEnd = FindChar(value, agentEnd, '"');
            CopyCut(connectedTo, sizeof connectedTo, value, valueEnd ? valueEnd : agentEnd);
        }

        const char* referencesEnd = FindText(marker, agentEnd, kProfileReferencesEnd);
        if (!referencesEnd)
            referencesEnd = agentEnd;
        const size_t referenceLength = strlen(kProfileReference);
        for (const char* reference = FindText(marker, referencesEnd, kProfileReference); reference;
             reference = FindText(reference + referenceLength, referencesEnd, kProfileReference)) {
            const char* referenceName = reference + referenceLength;
            const char* referenceNameEnd = FindChar(referenceName, referencesEnd, '"');
            // A reference with no closing quote ends the search for this agent, which then yields
            // no station unless an earlier reference matched.
            if (!referenceNameEnd)
                break;
            char wanted[kStationTextSize];
            CopyCut(wanted, sizeof wanted, referenceName, referenceNameEnd);
            const DiscoveryProfile* profile = FindProfile(profiles, profileCount, wanted);
            if (profile) {
                // The break makes the first matching reference decide the station's codec values.
                SetStation(*PhonebookSlot(results, stations++), displayName, sipAddress, connectedTo, *profile, lock);
                break;
            }
        }
        marker = next;
    }
    return stations;
}

} // namespace

int32_t ParseDiscoveryXml(PhonebookResults* results, const char* text, int32_t length, int32_t lock)
{
    // TextLength bounds the text at length bytes or at an earlier zero byte.
    const char* textEnd = text + TextLength(text, length);
    const Section profileSection = FindSection(text, textEnd, kProfilesSection, kProfilesSectionEnd);
    const Section agentSection = FindSection(text, textEnd, kUserAgentsSection, kUserAgentsSectionEnd);
    const int32_t profileMarkers = CountText(profileSection.begin, profileSection.end, kProfileMarker);
    TraceLog(3, "Profile nrs:%d", profileMarkers);

    // Example: 3 profile markers give capacity 3. More markers than kPhonebookSlotCount are capped
    // at that count, and ReadProfiles stops once that many profiles are usable.
    int32_t capacity = profileMarkers < kMaxProfiles ? profileMarkers : kMaxProfiles;
    DiscoveryProfile* profiles = nullptr;
    // With no profile markers, profiles stays null and ReadProfiles reads none. Every agent then
    // finds no profile, so the result is 0 stations.
    if (capacity > 0) {
        profiles = static_cast<DiscoveryProfile*>(calloc(size_t(capacity), sizeof(DiscoveryProfile)));
        if (!profiles) {
            TraceLog(1, "discovery: no memory for %d profiles", capacity);
            // A failed allocation yields no stations, the same result as an empty document.
            return 0;
        }
    }
    const int32_t usable = ReadProfiles(profileSection, profiles, capacity);
    const int32_t stations = ReadUserAgents(results, agentSection, profiles, usable, lock);
    free(profiles);
    return stations;
}

int32_t ParseDiscoveryXml(PhonebookResults* results, const char* text, int32_t lock)
{
    // strnlen caps the measured length at INT32_MAX; a null text gives 0 stations.
    return text ? ParseDiscoveryXml(results, text, int32_t(strnlen(text, INT32_MAX)), lock) : 0;
}

StationProfile** LoadDiscoveryXml(PhonebookResults* results, const char* text, int32_t length, int32_t* count,
                                  int32_t /*unused*/, int32_t lock)
{
    // Results are cleared first, so a null text publishes an empty table and a count of 0.
    ClearPhonebookResults(results);
    const int32_t stations = text ? ParseDiscoveryXml(results, text, length, lock) : 0;
    if (count)
        *count = stations;
    return PublishPhonebookResults(results, stations);
}
