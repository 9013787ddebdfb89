// The JACK server as an ASIO driver.
//
// init opens a client of the server (never starting one) and reads its
// physical ports: the capture ports are the driver's inputs, the playback
// ports its outputs, named by their short names cut to 31 characters. The
// server has one period and one rate: every buffer size is the period
// (granularity 0), and the only rate it can do is its own. ASIOOutputReady is
// not supported.
//
// createBuffers registers one port of the client per used channel and gives
// each two halves of 32-bit integers (ASIOSTInt32LSB); start activates the
// client and connects each port to its physical port; stop deactivates.
// Each period the process callback converts the input ports into the current
// half, calls the host's buffer switch, converts the host's output half into
// the output ports and toggles the half.
//
// When the server changes its period the driver never calls the host with
// another frame count: it plays silence and sends kAsioResetRequest once,
// until the host stops and reopens it. When the server shuts down it stops
// calling the host; the host's stop, dispose and exit still work.
//
// Threads
// - GUI thread: every AsioDriver member, and the destructor.
// - JACK's process thread: process() only, from start until stop returns. It
//   reads the channel records only while `feeding` is set; stop clears it,
//   deactivates the client and waits for `busy` to reach 0 before anything is
//   freed.
// - JACK's notification thread: shutdownCallback (atomics only).
#pragma once
#include "host/audio/asio/asiodriver.h"

#include <jack/jack.h>

#include <atomic>
#include <string>
#include <vector>

class JackAsioDriver : public AsioDriver {
public:
    // An empty server name is the default server.
    explicit JackAsioDriver(std::string serverName);
    ~JackAsioDriver() override;
    JackAsioDriver(const JackAsioDriver&) = delete;
    JackAsioDriver& operator=(const JackAsioDriver&) = delete;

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

    // The client's name on the server ("zuvo-live", or as the server made it unique).
    std::string clientName() const;

private:
    struct PhysicalPort {
        std::string fullName;             // "system:capture_1"
        char name[kAsioNameLength] = {};  // its short name, cut to 31 characters
    };
    struct UsedChannel {
        bool isInput = false;
        long channel = 0;
        jack_port_t* port = nullptr;
        std::vector<int32_t> halves; // two halves of bufferFrames each, one after the other
    };

    static int processCallback(jack_nframes_t frames, void* self);
    static void shutdownCallback(jack_status_t code, const char* reason, void* self);
    void process(jack_nframes_t frames);
    void silenceOutputs(jack_nframes_t frames);
    bool usable() const; // a client whose server still runs
    const std::vector<PhysicalPort>& physical(bool isInput) const;

    std::string serverName_;
    jack_client_t* client_ = nullptr;
    std::vector<PhysicalPort> inputs_;  // the server's capture ports
    std::vector<PhysicalPort> outputs_; // its playback ports
    std::vector<UsedChannel> used_;     // set by createBuffers, read by process()
    ASIOCallbacks callbacks_;
    bool timeInfo_ = false;   // the host takes bufferSwitchTimeInfo
    long bufferFrames_ = 0;   // the period the buffers were made for
    bool running_ = false;    // GUI thread's view: activated

    // Process thread only.
    long half_ = 0;
    ASIOSamples position_ = 0;
    ASIOTime time_;

    std::atomic<bool> feeding_{false};     // GUI thread -> process thread: call the host
    std::atomic<int> busy_{0};             // process thread -> GUI thread: inside a period
    std::atomic<bool> resetSent_{false};   // process thread: the reset request went out
    std::atomic<bool> serverGone_{false};  // notification thread -> all
};
