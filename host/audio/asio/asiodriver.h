// What a loaded driver is to the calls of asio.h, and where the list of
// drivers comes from.
//
// AsioDriver is one driver object: asioLoadDriver makes it, the ASIO calls go
// to it one to one, asioRemoveCurrentDriver destroys it (its destructor
// undoes whatever is still open). The JACK driver is the platform's; tests put
// scripted drivers in the catalogue through asioSetDriverCatalog.
//
// Threads: as asio.h (every member on the GUI thread; the driver calls the
// host's callbacks on a thread of its own).
#pragma once
#include "host/audio/asio/asio.h"

#include <memory>
#include <string>
#include <vector>

class AsioDriver {
public:
    virtual ~AsioDriver() = default;
    // init is false when the driver cannot run (no server); errorMessage then says why.
    virtual bool init(ASIODriverInfo* info) = 0;
    virtual ASIOError exit() = 0;
    virtual ASIOError start() = 0;
    virtual ASIOError stop() = 0;
    virtual ASIOError getChannels(long* inputs, long* outputs) = 0;
    virtual ASIOError getLatencies(long* inputLatency, long* outputLatency) = 0;
    virtual ASIOError getBufferSize(long* minSize, long* maxSize, long* preferredSize, long* granularity) = 0;
    virtual ASIOError canSampleRate(ASIOSampleRate rate) = 0;
    virtual ASIOError getSampleRate(ASIOSampleRate* rate) = 0;
    virtual ASIOError setSampleRate(ASIOSampleRate rate) = 0;
    virtual ASIOError getChannelInfo(ASIOChannelInfo* info) = 0;
    virtual ASIOError createBuffers(ASIOBufferInfo* infos, long count, long bufferSize,
                                    const ASIOCallbacks* callbacks) = 0;
    virtual ASIOError disposeBuffers() = 0;
    virtual ASIOError outputReady() = 0;
};

// The drivers there are now, by the names the user sees, and making one.
class AsioDriverCatalog {
public:
    virtual ~AsioDriverCatalog() = default;
    virtual std::vector<std::string> driverNames() = 0;
    // nullptr when no driver has that name (any more).
    virtual std::unique_ptr<AsioDriver> makeDriver(const std::string& name) = 0;
};

// Replaces the platform's catalogue (nullptr: back to the JACK servers). The
// caller keeps the catalogue alive while it is set; the current driver is
// removed first.
void asioSetDriverCatalog(AsioDriverCatalog* catalog);
