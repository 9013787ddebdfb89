// Discovery replies from the network: no read or write outside a buffer,
// at most 4096 stations, and station attribute lines cut at whole lines.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/phonebook/discoveryxml.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs above 1 MiB are skipped, which also keeps the size inside int32_t.
    if (size > (1u << 20))
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    // The deleter frees the results on every return path.
    const std::unique_ptr<PhonebookResults, void (*)(PhonebookResults*)> results(PhonebookResultsCreate(),
                                                                                 &PhonebookResultsDestroy);
    // Starting at -1 makes a loader that never sets the count fail the range check.
    int32_t count = -1;
    StationProfile** table = LoadDiscoveryXml(results.get(), text, int32_t(size), &count, 0, 1);
    Check(count >= 0 && count <= 4096);
    for (int32_t i = 0; i < count; ++i) {
        const StationProfile& station = *table[i];
        Check(station.protocol == ProtocolSip && station.locked == 1);
        const size_t attributes = strnlen(station.sdpAttributes, kStationTextSize);
        Check(attributes < kStationTextSize);
        // Attributes must end on a newline, so text cut at the buffer's size keeps only whole
        // lines; "a=x\na=y" may shrink to "a=x\n" but never to "a=x\na".
        Check(attributes == 0 || station.sdpAttributes[attributes - 1] == '\n');
        Check(strnlen(station.name, kStationTextSize) < kStationTextSize);
        Check(station.channels >= 1 && station.channels <= 2);
        Check(station.sampleRate >= 8000 && station.sampleRate <= 192000);
    }

    // The same bytes as one profile's SDP.
    DiscoveryProfile profile{};
    // Fields are checked only when the parser returns 0.
    if (ParseProfileSdp(&profile, text, int32_t(size)) == 0) {
        Check(strnlen(profile.attributeLines, sizeof profile.attributeLines) < sizeof profile.attributeLines);
        Check(profile.bitrate >= 0);
    }
    return 0;
}
