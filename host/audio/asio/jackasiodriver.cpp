// The JACK server as an ASIO driver (see jackasiodriver.h).
#include "host/audio/asio/jackasiodriver.h"

#include "host/audio/asio/jackclient.h"
#include "host/audio/asio/floatsamples.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

constexpr char kClientName[] = "zuvo-live";
constexpr long kDriverVersion = 1;

void copyName(char* to, size_t size, const char* from)
{
    // strnlen stops at size-1, so a long source is cut and the zero always fits. size must be at
    // least 1.
    const size_t length = strnlen(from, size - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

} // namespace

JackAsioDriver::JackAsioDriver(std::string serverName) : serverName_(std::move(serverName)) {}

JackAsioDriver::~JackAsioDriver()
{
    // exit does nothing when no client is open, so destroying a driver that was never initialised
    // only closes nothing.
    exit();
}

bool JackAsioDriver::usable() const
{
    // After a server shutdown the client stays non-null until exit closes it, so both conditions
    // are checked. The callers map the gone-server case to kAsioServerFailure and the no-client
    // case to kAsioNotPresent.
    return client_ && !serverGone_.load();
}

const std::vector<JackAsioDriver::PhysicalPort>& JackAsioDriver::physical(bool isInput) const
{
    return isInput ? inputs_ : outputs_;
}

std::string JackAsioDriver::clientName() const
{
    return client_ ? jack_get_client_name(client_) : std::string();
}

bool JackAsioDriver::init(ASIODriverInfo* info)
{
    // The version and name are filled in on every call, including when a client is already open
    // and when the open fails.
    info->driverVersion = kDriverVersion;
    copyName(info->name, sizeof info->name, "JACK");
    info->errorMessage[0] = '\0';
    if (client_) {
        return true;
    }
    // The server tears a closed client down after the close returns; a client
    // of the same name opened meanwhile can lose its socket to that clean-up
    // and be refused. A stop followed at once by a start meets this, so the
    // open is tried again for up to half a second.
    for (int attempt = 0; attempt < 10 && !client_; ++attempt) {
        // Up to 10 tries with a 50 ms pause before every try but the first: nine pauses, about 450
        // ms in all.
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        client_ = OpenJackClient(kClientName, serverName_);
    }
    if (!client_) {
        copyName(info->errorMessage, sizeof info->errorMessage, "No JACK server is running");
        return false;
    }
    // Callbacks can only be set while the client is inactive.
    if (jack_set_process_callback(client_, processCallback, this) != 0) {
        // On failure the client is closed and forgotten, so a later init opens a fresh one.
        CloseJackClient(client_);
        client_ = nullptr;
        copyName(info->errorMessage, sizeof info->errorMessage, "The JACK server refused the client");
        return false;
    }
    // shutdownCallback marks the server as gone; see usable, stop and disposeBuffers.
    jack_on_info_shutdown(client_, shutdownCallback, this);

    for (bool isInput : {true, false}) {
        // A capture port is an output of the server's system client.
        const unsigned long flags = JackPortIsPhysical | (isInput ? JackPortIsOutput : JackPortIsInput);
        // The channel lists are rebuilt on each successful open. The host's channel n is index n
        // of the list.
        std::vector<PhysicalPort>& ports = isInput ? inputs_ : outputs_;
        ports.clear();
        const char** names = jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags);
        // A null list is treated as having no ports. The list ends at a null entry.
        for (const char** name = names; name && *name; ++name) {
            PhysicalPort port;
            port.fullName = *name;
            jack_port_t* handle = jack_port_by_name(client_, *name);
            // Uses the short name from the port handle when the port can be found, otherwise the
            // full name, cut to fit.
            copyName(port.name, sizeof port.name, handle ? jack_port_short_name(handle) : *name);
            ports.push_back(port);
        }
        jack_free(names);
    }
    return true;
}

ASIOError JackAsioDriver::exit()
{
    if (!client_) {
        return kAsioOk;
    }
    // disposeBuffers stops first. Its result is ignored, including kAsioInvalidMode when no
    // buffers exist.
    disposeBuffers();
    // A client whose server has gone is closed all the same: that frees it.
    CloseJackClient(client_);
    client_ = nullptr;
    // The lists are cleared so that the next init refills them from the server.
    inputs_.clear();
    outputs_.clear();
    return kAsioOk;
}

ASIOError JackAsioDriver::getChannels(long* inputs, long* outputs)
{
    if (!usable()) {
        return client_ ? kAsioServerFailure : kAsioNotPresent;
    }
    *inputs = long(inputs_.size());
    *outputs = long(outputs_.size());
    return kAsioOk;
}

ASIOError JackAsioDriver::getChannelInfo(ASIOChannelInfo* info)
{
    if (!usable()) {
        return client_ ? kAsioServerFailure : kAsioNotPresent;
    }
    const bool isInput = info->isInput != kAsioFalse;
    const std::vector<PhysicalPort>& ports = physical(isInput);
    if (info->channel < 0 || info->channel >= long(ports.size())) {
        return kAsioInvalidParameter;
    }
    // A channel is active only when createBuffers took that channel in that direction.
    info->isActive = std::any_of(used_.begin(), used_.end(), [&](const UsedChannel& c) {
        return c.isInput == isInput && c.channel == info->channel;
    }) ? kAsioTrue : kAsioFalse;
    info->channelGroup = 0;
    // Every channel reports 32-bit little-endian integers. process converts JACK's floats to and
    // from this format.
    info->type = ASIOSTInt32LSB;
    copyName(info->name, sizeof info->name, ports[size_t(info->channel)].name);
    return kAsioOk;
}

ASIOError JackAsioDriver::getBufferSize(long* minSize, long* maxSize, long* preferredSize, long* granularity)
{
    if (!usable()) {
        return client_ ? kAsioServerFailure : kAsioNotPresent;
    }
    // JACK's period is the only buffer size allowed, so minimum, maximum and preferred all equal
    // it and granularity is 0.
    const long period = long(jack_get_buffer_size(client_));
    *minSize = *maxSize = *preferredSize = period;
    *granularity = 0;
    return kAsioOk;
}

ASIOError JackAsioDriver::getSampleRate(ASIOSampleRate* rate)
{
    if (!usable()) {
        return client_ ? kAsioServerFailure : kAsioNotPresent;
    }
    *rate = ASIOSampleRate(jack_get_sample_rate(client_));
    return kAsioOk;
}

ASIOError JackAsioDriver::canSampleRate(ASIOSampleRate rate)
{
    ASIOSampleRate own = 0;
    // Goes through getSampleRate, so the no-client and gone-server errors pass straight through.
    // For example, with the server at 44100, a request of 44100.4 is accepted and 44101 gives
    // kAsioNoClock.
    const ASIOError result = getSampleRate(&own);
    if (result != kAsioOk) {
        return result;
    }
    // Rates are whole numbers of Hz; the server runs at its own rate only.
    return std::fabs(rate - own) < 0.5 ? kAsioOk : kAsioNoClock;
}

ASIOError JackAsioDriver::setSampleRate(ASIOSampleRate rate)
{
    // The rate cannot be changed: the call succeeds only for the rate the server already runs at.
    return canSampleRate(rate);
}

ASIOError JackAsioDriver::outputReady()
{
    // Reports outputReady as unsupported. process copies the outputs after the host's callback
    // returns.
    return kAsioNotPresent;
}

ASIOError JackAsioDriver::createBuffers(ASIOBufferInfo* infos, long count, long bufferSize,
                                        const ASIOCallbacks* callbacks)
{
    if (!usable()) {
        return client_ ? kAsioServerFailure : kAsioNotPresent;
    }
    // A second createBuffers before disposeBuffers is refused.
    if (!used_.empty()) {
        return kAsioInvalidMode;
    }
    if (!infos || count <= 0 || !callbacks || !callbacks->bufferSwitch ||
        bufferSize != long(jack_get_buffer_size(client_))) {
        return kAsioInvalidParameter;
    }
    // Every entry is checked before any port is registered, so a bad entry leaves nothing
    // registered. A repeated channel in the same direction is refused.
    for (long i = 0; i < count; ++i) {
        const bool isInput = infos[i].isInput != kAsioFalse;
        const long channel = infos[i].channelNum;
        if (channel < 0 || channel >= long(physical(isInput).size())) {
            return kAsioInvalidParameter;
        }
        for (long j = 0; j < i; ++j) {
            if ((infos[j].isInput != kAsioFalse) == isInput && infos[j].channelNum == channel) {
                return kAsioInvalidParameter; // one port per driver channel
            }
        }
    }

    // Built apart from used_ and moved in only once every port exists, so a failure leaves the
    // driver with no buffers.
    std::vector<UsedChannel> channels(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        UsedChannel& used = channels[size_t(i)];
        used.isInput = infos[i].isInput != kAsioFalse;
        used.channel = infos[i].channelNum;
        // Port names are 1-based: input channel 0 registers as in_1.
        const std::string portName = (used.isInput ? "in_" : "out_") + std::to_string(used.channel + 1);
        used.port = jack_port_register(client_, portName.c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                       used.isInput ? JackPortIsInput : JackPortIsOutput, 0);
        if (!used.port) {
            // Undoes the registrations made so far, meaning the entries that already have a port.
            for (UsedChannel& made : channels) {
                if (made.port) {
                    jack_port_unregister(client_, made.port);
                }
            }
            return kAsioServerFailure;
        }
        // Each channel owns 2 × bufferSize samples. buffers[0] points at the start and buffers[1]
        // bufferSize samples further on; for 256 frames, that is offsets 0 and 256.
        used.halves.assign(size_t(bufferSize) * 2, 0);
        infos[i].buffers[0] = used.halves.data();
        infos[i].buffers[1] = used.halves.data() + bufferSize;
    }
    used_ = std::move(channels);
    callbacks_ = *callbacks;
    bufferFrames_ = bufferSize;
    // Time info is used only when the host supplies both callbacks and answers 1 to
    // kAsioSupportsTimeInfo. The question is asked once, here on the GUI thread.
    timeInfo_ = callbacks_.asioMessage && callbacks_.bufferSwitchTimeInfo &&
                callbacks_.asioMessage(kAsioSupportsTimeInfo, 0, nullptr, nullptr) == 1;
    return kAsioOk;
}

ASIOError JackAsioDriver::disposeBuffers()
{
    if (!client_) {
        return kAsioNotPresent;
    }
    if (used_.empty()) {
        return kAsioInvalidMode;
    }
    // stop waits until no period is running, so the ports and halves can then be released.
    stop();
    // Ports of a server that has gone are not unregistered; exit still closes the client.
    if (!serverGone_.load()) {
        for (UsedChannel& used : used_) {
            jack_port_unregister(client_, used.port);
        }
    }
    used_.clear();
    callbacks_ = ASIOCallbacks();
    bufferFrames_ = 0;
    return kAsioOk;
}

ASIOError JackAsioDriver::getLatencies(long* inputLatency, long* outputLatency)
{
    if (!usable()) {
        return client_ ? kAsioServerFailure : kAsioNotPresent;
    }
    if (used_.empty()) {
        return kAsioInvalidMode;
    }
    // The physical ports' ranges: capture latency of what comes in, playback
    // latency of what goes out; the worst of the used channels.
    *inputLatency = 0;
    *outputLatency = 0;
    for (const UsedChannel& used : used_) {
        // The physical port is looked up by full name on each call. A port that has vanished is
        // skipped and adds nothing.
        jack_port_t* port = jack_port_by_name(client_, physical(used.isInput)[size_t(used.channel)].fullName.c_str());
        if (!port) {
            continue;
        }
        jack_latency_range_t range = {0, 0};
        jack_port_get_latency_range(port, used.isInput ? JackCaptureLatency : JackPlaybackLatency, &range);
        long& latency = used.isInput ? *inputLatency : *outputLatency;
        // Keeps the largest range maximum among the used channels in each direction.
        latency = std::max(latency, long(range.max));
    }
    return kAsioOk;
}

ASIOError JackAsioDriver::start()
{
    if (!usable()) {
        return client_ ? kAsioServerFailure : kAsioNotPresent;
    }
    if (used_.empty()) {
        return kAsioInvalidMode;
    }
    if (running_) {
        return kAsioOk;
    }
    // Each start begins at half 0 and position 0 and allows one new reset request.
    half_ = 0;
    position_ = 0;
    resetSent_.store(false);
    // Everything process() reads is in place before the first period.
    feeding_.store(true);
    // On activation failure feeding is cleared again, so no period calls the host.
    if (jack_activate(client_) != 0) {
        feeding_.store(false);
        return kAsioServerFailure;
    }
    // running_ is set before connecting, so the stop after a failed connection deactivates the
    // client and waits.
    running_ = true;
    for (const UsedChannel& used : used_) {
        const std::string& physicalPort = physical(used.isInput)[size_t(used.channel)].fullName;
        const char* own = jack_port_name(used.port);
        const int result = used.isInput ? jack_connect(client_, physicalPort.c_str(), own)
                                        : jack_connect(client_, own, physicalPort.c_str());
        // EEXIST means the ports are already connected, which is accepted.
        if (result != 0 && result != EEXIST) {
            stop();
            return kAsioServerFailure;
        }
    }
    return kAsioOk;
}

ASIOError JackAsioDriver::stop()
{
    if (!client_) {
        return kAsioNotPresent;
    }
    if (!running_) {
        return kAsioOk;
    }
    // Cleared before deactivation, so a period that begins now only silences its outputs and
    // returns.
    feeding_.store(false);
    // jack_deactivate is skipped when the server has gone.
    if (!serverGone_.load()) {
        jack_deactivate(client_);
    }
    // A period that saw `feeding` before it was cleared finishes first (it
    // cannot start after the deactivation); only then may the buffers go.
    while (busy_.load() != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    running_ = false;
    return kAsioOk;
}

int JackAsioDriver::processCallback(jack_nframes_t frames, void* self)
{
    // Returning 0 tells JACK the client keeps running.
    static_cast<JackAsioDriver*>(self)->process(frames);
    return 0;
}

void JackAsioDriver::shutdownCallback(jack_status_t, const char*, void* self)
{
    auto* driver = static_cast<JackAsioDriver*>(self);
    // Clearing feeding stops periods from calling the host. serverGone_ makes usable report
    // failure, and stop and disposeBuffers skip their JACK calls.
    driver->feeding_.store(false);
    driver->serverGone_.store(true);
}

void JackAsioDriver::silenceOutputs(jack_nframes_t frames)
{
    for (const UsedChannel& used : used_) {
        if (!used.isInput) {
            // Zeroes each output port for the period so the server plays silence. Input ports are
            // left alone.
            std::memset(jack_port_get_buffer(used.port, frames), 0, sizeof(float) * frames);
        }
    }
}

void JackAsioDriver::process(jack_nframes_t frames)
{
    // Sequentially consistent with stop(): either this period sees `feeding`
    // cleared, or stop() sees it busy and waits.
    busy_.fetch_add(1);
    if (!feeding_.load()) {
        silenceOutputs(frames);
        busy_.fetch_sub(1);
        return;
    }
    if (long(frames) != bufferFrames_) {
        // The server's period changed: the host's buffers no longer fit.
        silenceOutputs(frames);
        // exchange lets only the first mismatched period send the reset request, until start
        // clears resetSent_. Every later mismatched period just plays silence.
        if (!resetSent_.exchange(true) && callbacks_.asioMessage) {
            callbacks_.asioMessage(kAsioResetRequest, 0, nullptr, nullptr);
        }
        busy_.fetch_sub(1);
        return;
    }

    // Inputs are written into half_ of each channel; for example, with bufferFrames_ 256 and half_
    // 1 they start at offset 256.
    for (UsedChannel& used : used_) {
        if (used.isInput) {
            const auto* from = static_cast<const float*>(jack_port_get_buffer(used.port, frames));
            FloatsToInt32(from, used.halves.data() + half_ * bufferFrames_, frames);
        }
    }
    if (timeInfo_) {
        jack_nframes_t cycleFrames = 0;
        jack_time_t cycleUs = 0, nextUs = 0;
        float periodUs = 0;
        // Sample position and rate are always marked valid. System time is marked valid only when
        // JACK returns the cycle times; it converts microseconds to nanoseconds.
        time_.flags = kAsioTimeSamplePositionValid | kAsioTimeSampleRateValid;
        if (jack_get_cycle_times(client_, &cycleFrames, &cycleUs, &nextUs, &periodUs) == 0) {
            time_.systemTime = ASIOTimeStamp(cycleUs) * 1000;
            time_.flags |= kAsioTimeSystemTimeValid;
        }
        time_.samplePosition = position_;
        time_.sampleRate = ASIOSampleRate(jack_get_sample_rate(client_));
        // directProcess is true because the host works inside this call. The ASIOTime pointer the
        // host returns is ignored.
        callbacks_.bufferSwitchTimeInfo(&time_, half_, kAsioTrue);
    } else {
        callbacks_.bufferSwitch(half_, kAsioTrue);
    }
    // The host has filled the half it was just handed, and that same half is now copied out to
    // JACK.
    for (UsedChannel& used : used_) {
        if (!used.isInput) {
            auto* to = static_cast<float*>(jack_port_get_buffer(used.port, frames));
            Int32ToFloats(used.halves.data() + half_ * bufferFrames_, to, frames);
        }
    }
    // The half alternates 0, 1, 0, and so on. The position counts the frames delivered before the
    // next block.
    half_ ^= 1;
    position_ += frames;
    busy_.fetch_sub(1);
}
