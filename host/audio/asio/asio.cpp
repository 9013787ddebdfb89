// The ASIO calls on the one loaded driver, and the driver list.
#include "host/audio/asio/asio.h"

#include "host/audio/asio/asiodriver.h"
#include "host/audio/asio/jackservers.h"

#include <cstring>

namespace {

// Both used on the GUI thread only (see asio.h).
AsioDriverCatalog* testCatalog = nullptr;
// The single loaded driver. Resetting or replacing it destroys the old driver, and that driver's
// destructor closes whatever it still has open.
std::unique_ptr<AsioDriver> currentDriver;

// Returns the test catalogue while one is set. Otherwise it returns a function-local static JACK
// catalogue, built on first use.
AsioDriverCatalog& catalog()
{
    if (testCatalog) {
        return *testCatalog;
    }
    static JackServerCatalog jackServers;
    return jackServers;
}

// A display name ends in "..." after 28 characters (see asioDisplayName).
constexpr size_t kDisplayKeep = 28;
constexpr char kEllipsis[] = "...";

bool isDisplayCut(const char* name)
{
    const size_t length = std::strlen(name);
    // True only for a name of exactly 31 characters ending in "..." (28 kept characters plus 3),
    // which is the form asioDisplayName produces.
    return length == kDisplayKeep + sizeof kEllipsis - 1 && std::strcmp(name + kDisplayKeep, kEllipsis) == 0;
}

bool matchesDisplayName(const std::string& driverName, const char* name)
{
    // kAsioNameLength bytes hold any display name: at most 31 characters and the zero.
    char shown[kAsioNameLength];
    asioDisplayName(driverName.c_str(), shown);
    return std::strcmp(shown, name) == 0;
}

} // namespace

int AsioSampleBytes(ASIOSampleType type)
{
    switch (type) {
    case ASIOSTInt16MSB: case ASIOSTInt16LSB:
        return 2;
    case ASIOSTInt24MSB: case ASIOSTInt24LSB:
        return 3;
    case ASIOSTFloat64MSB: case ASIOSTFloat64LSB:
        return 8;
    case ASIOSTInt32MSB: case ASIOSTFloat32MSB: case ASIOSTInt32MSB16: case ASIOSTInt32MSB18:
    case ASIOSTInt32MSB20: case ASIOSTInt32MSB24: case ASIOSTInt32LSB: case ASIOSTFloat32LSB:
    case ASIOSTInt32LSB16: case ASIOSTInt32LSB18: case ASIOSTInt32LSB20: case ASIOSTInt32LSB24:
        return 4;
    default:
        return 0;
    }
}

// Names of up to 31 characters are copied whole with their zero. A longer name, for example one of
// 40 characters, becomes its first 28 characters followed by "..." and the zero, filling exactly
// 32 bytes.
void asioDisplayName(const char* name, char out[kAsioNameLength])
{
    const size_t length = std::strlen(name);
    if (length < size_t(kAsioNameLength)) {
        std::memcpy(out, name, length + 1);
        return;
    }
    std::memcpy(out, name, kDisplayKeep);
    std::memcpy(out + kDisplayKeep, kEllipsis, sizeof kEllipsis);
}

void asioSetDriverCatalog(AsioDriverCatalog* catalogue)
{
    // The current driver was made by the old catalogue, so it is destroyed before that catalogue
    // can be replaced or freed.
    asioRemoveCurrentDriver();
    testCatalog = catalogue;
}

long asioGetDriverNames(char** names, long maxNames, long nameLength)
{
    const std::vector<std::string> all = catalog().driverNames();
    // A nameLength of 0 or less fills nothing. Long names are cut: with nameLength 32, 31
    // characters are kept and an explicit zero is added. The total count is returned even when it
    // exceeds maxNames.
    for (long i = 0; i < maxNames && i < long(all.size()) && nameLength > 0; ++i) {
        std::strncpy(names[i], all[size_t(i)].c_str(), size_t(nameLength) - 1);
        names[i][nameLength - 1] = '\0';
    }
    return long(all.size());
}

bool asioLoadDriver(const char* name)
{
    // Removing the current driver first means a failed load leaves no driver loaded.
    asioRemoveCurrentDriver();
    if (!name) {
        return false;
    }
    AsioDriverCatalog& drivers = catalog();
    currentDriver = drivers.makeDriver(name);
    // The exact name is tried first. The fallback search runs only when no driver has that exact
    // name and the name has the cut form.
    if (currentDriver || !isDisplayCut(name)) {
        return currentDriver != nullptr;
    }
    // A name the list showed cut short loads the one driver it stands for;
    // two drivers cut to the same text load neither.
    int matches = 0;
    std::string match;
    for (const std::string& driverName : drivers.driverNames()) {
        // Only names of 32 characters or more are ever cut, so shorter names are skipped. Each
        // remaining name is cut the same way and compared with the requested one.
        if (driverName.size() >= size_t(kAsioNameLength) && matchesDisplayName(driverName, name)) {
            ++matches;
            match = driverName;
        }
    }
    if (matches == 1) {
        currentDriver = drivers.makeDriver(match);
    }
    return currentDriver != nullptr;
}

void asioRemoveCurrentDriver()
{
    currentDriver.reset();
}

ASIOError ASIOInit(ASIODriverInfo* info)
{
    if (!currentDriver) {
        return kAsioNotPresent;
    }
    ASIODriverInfo unused;
    // A null info is replaced by a local struct, so the driver can always write to it.
    return currentDriver->init(info ? info : &unused) ? kAsioOk : kAsioNotPresent;
}

// The macro is the entire function body: it returns kAsioNotPresent when no driver is loaded,
// otherwise the driver call's result.
#define ZUVO_ASIO_FORWARD(call) \
    if (!currentDriver) { \
        return kAsioNotPresent; \
    } \
    return currentDriver->call

ASIOError ASIOExit() { ZUVO_ASIO_FORWARD(exit()); }
ASIOError ASIOStart() { ZUVO_ASIO_FORWARD(start()); }
ASIOError ASIOStop() { ZUVO_ASIO_FORWARD(stop()); }
ASIOError ASIOGetChannels(long* inputs, long* outputs) { ZUVO_ASIO_FORWARD(getChannels(inputs, outputs)); }
ASIOError ASIOGetLatencies(long* inputLatency, long* outputLatency)
{
    ZUVO_ASIO_FORWARD(getLatencies(inputLatency, outputLatency));
}
ASIOError ASIOGetBufferSize(long* minSize, long* maxSize, long* preferredSize, long* granularity)
{
    ZUVO_ASIO_FORWARD(getBufferSize(minSize, maxSize, preferredSize, granularity));
}
ASIOError ASIOCanSampleRate(ASIOSampleRate rate) { ZUVO_ASIO_FORWARD(canSampleRate(rate)); }
ASIOError ASIOGetSampleRate(ASIOSampleRate* rate) { ZUVO_ASIO_FORWARD(getSampleRate(rate)); }
ASIOError ASIOSetSampleRate(ASIOSampleRate rate) { ZUVO_ASIO_FORWARD(setSampleRate(rate)); }
ASIOError ASIOGetChannelInfo(ASIOChannelInfo* info) { ZUVO_ASIO_FORWARD(getChannelInfo(info)); }
ASIOError ASIOCreateBuffers(ASIOBufferInfo* bufferInfos, long numChannels, long bufferSize,
                            const ASIOCallbacks* callbacks)
{
    ZUVO_ASIO_FORWARD(createBuffers(bufferInfos, numChannels, bufferSize, callbacks));
}
ASIOError ASIODisposeBuffers() { ZUVO_ASIO_FORWARD(disposeBuffers()); }
ASIOError ASIOOutputReady() { ZUVO_ASIO_FORWARD(outputReady()); }

#undef ZUVO_ASIO_FORWARD
