// A driver of the tests' own in the driver list: channel names, sample
// types, buffer sizes and rates as a test scripts them; the test runs its
// buffer switches by hand on its own thread and reads and writes the halves.
#pragma once
#include "host/audio/asio/asiodriver.h"

#include <map>
#include <string>
#include <vector>

namespace asiotest {

struct ScriptedChannel {
    std::string name;
    ASIOSampleType type = ASIOSTInt32LSB;
};

struct DriverScript {
    std::vector<ScriptedChannel> inputs = {{"In 1"}, {"In 2"}};
    std::vector<ScriptedChannel> outputs = {{"Out 1"}, {"Out 2"}};
    long minSize = 64, maxSize = 4096, preferredSize = 256;
    double rate = 48000;
    std::vector<double> rates = {44100, 48000}; // what canSampleRate accepts
    bool rateSticks = false;  // accepts setSampleRate but keeps its rate
    bool initFails = false;
    bool outputReady = false; // supports ASIOOutputReady
    long inputLatency = 300, outputLatency = 400;
};

// What the driver saw, for the tests to check.
struct DriverLog {
    int inits = 0, exits = 0, starts = 0, stops = 0, disposes = 0, outputReadies = 0;
    int setRates = 0;
    std::vector<ASIOBufferInfo> created; // as createBuffers received them
    long createdSize = 0;
    ASIOCallbacks callbacks;
};

class ScriptedDriver : public AsioDriver {
public:
    ScriptedDriver(const DriverScript& script, DriverLog* log) : script_(script), log_(log) {}
    ~ScriptedDriver() override;

    bool init(ASIODriverInfo* info) override;
    ASIOError exit() override;
    ASIOError start() override;
    ASIOError stop() override;
    ASIOError getChannels(long* inputs, long* outputs) override;
    ASIOError getLatencies(long* inputLatency, long* outputLatency) override;
    ASIOError getBufferSize(long* minSize, long* maxSize, long* preferredSize, long* granularity) override;
    ASIOError canSampleRate(ASIOSampleRate rate) override;
    ASIOError getSampleRate(ASIOSampleRate* rate) override;
    ASIOError setSampleRate(ASIOSampleRate rate) override;
    ASIOError getChannelInfo(ASIOChannelInfo* info) override;
    ASIOError createBuffers(ASIOBufferInfo* infos, long count, long bufferSize,
                            const ASIOCallbacks* callbacks) override;
    ASIOError disposeBuffers() override;
    ASIOError outputReady() override;

private:
    DriverScript script_;
    DriverLog* log_;
    std::vector<std::vector<unsigned char>> buffers_;
};

// The drivers of a test by name; the log of each stays readable after the
// driver is gone.
class ScriptedCatalog : public AsioDriverCatalog {
public:
    void Add(const std::string& name, const DriverScript& script) { scripts_[name] = script; order_.push_back(name); }
    DriverLog& Log(const std::string& name) { return logs_[name]; }
    std::vector<std::string> driverNames() override { return order_; }
    std::unique_ptr<AsioDriver> makeDriver(const std::string& name) override;

private:
    std::map<std::string, DriverScript> scripts_;
    std::map<std::string, DriverLog> logs_;
    std::vector<std::string> order_;
};

} // namespace asiotest
