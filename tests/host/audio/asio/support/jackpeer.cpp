/*
 * Runs a JACK client of the tests' own that plays a ramp on each source port and, after
 * StartRecording, copies each recorder port into a buffer sized at Open until it fills. Open
 * registers the ports, sets the process and xrun callbacks and activates, closing again on any
 * failure. The process callback runs on JACK's thread and shares its progress with the test thread
 * through recording_ and recordedFrames_, which WaitRecorded polls and Recording reads.
 */
#include "jackpeer.h"

#include "host/audio/asio/jackclient.h"
#include "ramp.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace asiotest {

JackPeer::~JackPeer()
{
    Close();
}

bool JackPeer::Open(const std::string& server, int sources, int recorders, size_t recordFrames)
{
    client_ = OpenJackClient("zuvo-test", server);
    if (!client_) {
        return false;
    }
    for (int i = 0; i < sources; ++i) {
        sources_.push_back(jack_port_register(client_, ("src_" + std::to_string(i + 1)).c_str(),
                                              JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));
    }
    for (int i = 0; i < recorders; ++i) {
        recorders_.push_back(jack_port_register(client_, ("rec_" + std::to_string(i + 1)).c_str(),
                                                JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
        // Each recorder's buffer is sized here, before activation, so the process callback writes
        // into memory that already exists.
        recordings_.emplace_back(recordFrames, 0.0f);
    }
    // A null from any jack_port_register fails the whole Open.
    const bool ports = std::none_of(sources_.begin(), sources_.end(), [](jack_port_t* p) { return !p; }) &&
                       std::none_of(recorders_.begin(), recorders_.end(), [](jack_port_t* p) { return !p; });
    if (!ports || jack_set_process_callback(client_, processCallback, this) != 0 ||
        jack_set_xrun_callback(client_, xrunCallback, this) != 0 || jack_activate(client_) != 0) {
        Close();
        return false;
    }
    return true;
}

void JackPeer::Close()
{
    if (client_) {
        // Deactivating first stops the process callback before the client is closed and the port
        // lists are cleared.
        jack_deactivate(client_);
        CloseJackClient(client_);
        client_ = nullptr;
    }
    sources_.clear();
    recorders_.clear();
}

std::string JackPeer::name() const
{
    return client_ ? jack_get_client_name(client_) : std::string();
}

bool JackPeer::Connect(const std::string& from, const std::string& to)
{
    return client_ && jack_connect(client_, from.c_str(), to.c_str()) == 0;
}

bool JackPeer::SetPeriod(int frames)
{
    return client_ && jack_set_buffer_size(client_, jack_nframes_t(frames)) == 0;
}

int JackPeer::period() const
{
    return client_ ? int(jack_get_buffer_size(client_)) : 0;
}

void JackPeer::StartRecording()
{
    recording_.store(true);
}

bool JackPeer::WaitRecorded(size_t frames, double seconds) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (recordedFrames_.load() < frames) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<float> JackPeer::Recording(int recorder, size_t frames) const
{
    const std::vector<float>& all = recordings_[size_t(recorder)];
    // Never more than has been recorded so far, so a call before WaitRecorded succeeds gives a
    // shorter vector.
    const size_t count = std::min({frames, recordedFrames_.load(), all.size()});
    return std::vector<float>(all.begin(), all.begin() + long(count));
}

long JackPeer::Latency(const std::string& port, bool capture) const
{
    jack_port_t* handle = client_ ? jack_port_by_name(client_, port.c_str()) : nullptr;
    if (!handle) {
        return -1;
    }
    jack_latency_range_t range = {0, 0};
    jack_port_get_latency_range(handle, capture ? JackCaptureLatency : JackPlaybackLatency, &range);
    // The upper end of the port's capture or playback latency range, in frames; -1 when there is
    // no client or no such port.
    return long(range.max);
}

bool JackPeer::Connected(const std::string& a, const std::string& b) const
{
    jack_port_t* handle = client_ ? jack_port_by_name(client_, a.c_str()) : nullptr;
    return handle && jack_port_connected_to(handle, b.c_str());
}

int JackPeer::processCallback(jack_nframes_t frames, void* self)
{
    auto* peer = static_cast<JackPeer*>(self);
    for (size_t s = 0; s < peer->sources_.size(); ++s) {
        auto* out = static_cast<float*>(jack_port_get_buffer(peer->sources_[s], frames));
        for (jack_nframes_t i = 0; i < frames; ++i) {
            // Source s plays RampSample(s, ...) at a frame count that keeps running across
            // periods, so the ramp continues unbroken.
            out[i] = RampSample(int(s), peer->sourceFrame_ + i);
        }
    }
    peer->sourceFrame_ += frames;
    if (peer->recording_.load()) {
        // Relaxed is enough here: only this thread writes recordedFrames_.
        const size_t done = peer->recordedFrames_.load(std::memory_order_relaxed);
        const size_t room = peer->recordings_.empty() ? 0 : peer->recordings_[0].size();
        // room - min(room, done) cannot underflow, so once done reaches room take is 0; e.g. room
        // 48000, done 47616, frames 1024 gives take 384.
        const size_t take = std::min(size_t(frames), room - std::min(room, done));
        for (size_t r = 0; r < peer->recorders_.size(); ++r) {
            const auto* in = static_cast<const float*>(jack_port_get_buffer(peer->recorders_[r], frames));
            std::memcpy(peer->recordings_[r].data() + done, in, take * sizeof(float));
        }
        // Stored after the copies, so a test thread that sees the new count also sees the samples.
        peer->recordedFrames_.store(done + take);
    }
    return 0;
}

int JackPeer::xrunCallback(void* self)
{
    // Only counts; the peer does nothing else on an xrun.
    static_cast<JackPeer*>(self)->xruns_.fetch_add(1);
    return 0;
}

} // namespace asiotest
