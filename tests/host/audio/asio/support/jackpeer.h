// The tests' own JACK client on the test's server: ramp sources (ramp.h) to
// feed the driver's input ports and recorders for its output ports. Its ports
// are "src_1", "src_2", ... and "rec_1", "rec_2", ...; it counts the server's
// xruns.
//
// Threads: the methods on the test's thread; JACK's process thread writes the
// recordings (into room reserved before) and publishes how far through
// `recordedFrames`; JACK's notification thread counts xruns.
#pragma once
#include <jack/jack.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace asiotest {

class JackPeer {
public:
    JackPeer() = default;
    ~JackPeer();
    JackPeer(const JackPeer&) = delete;
    JackPeer& operator=(const JackPeer&) = delete;

    // Opens and activates the client with `sources` ramp sources and
    // `recorders` recorders that keep up to `recordFrames` frames each.
    bool Open(const std::string& server, int sources, int recorders, size_t recordFrames);
    void Close();
    std::string name() const;
    bool Connect(const std::string& from, const std::string& to);
    // Asks the server for another period.
    bool SetPeriod(int frames);
    int period() const;
    // Recording starts (from frame 0 of the room) when armed.
    void StartRecording();
    size_t recordedFrames() const { return recordedFrames_.load(); }
    // Waits until at least `frames` are recorded; false at the deadline.
    bool WaitRecorded(size_t frames, double seconds) const;
    // The first `frames` (at most what was recorded) of recorder r.
    std::vector<float> Recording(int recorder, size_t frames) const;
    int xruns() const { return xruns_.load(); }
    // The largest latency of a port (capture or playback direction).
    long Latency(const std::string& port, bool capture) const;
    // Whether two ports are connected.
    bool Connected(const std::string& a, const std::string& b) const;

private:
    static int processCallback(jack_nframes_t frames, void* self);
    static int xrunCallback(void* self);

    jack_client_t* client_ = nullptr;
    std::vector<jack_port_t*> sources_;
    std::vector<jack_port_t*> recorders_;
    std::vector<std::vector<float>> recordings_; // room reserved at Open
    uint64_t sourceFrame_ = 0;                   // process thread only
    std::atomic<bool> recording_{false};         // test thread -> process thread
    std::atomic<size_t> recordedFrames_{0};      // process thread -> test thread
    std::atomic<int> xruns_{0};
};

} // namespace asiotest
