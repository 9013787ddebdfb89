// An auto-reset event on an eventfd: created unsignalled, set by any thread,
// consumed by the one thread that waits on it. A device that signals
// readiness through poll descriptors of its own (an ALSA PCM) attaches them,
// so one wait covers the event, the device and a stop event beside it.
#pragma once

struct pollfd;

namespace coreaudio {

// Poll descriptors of a device, asked for by the waiting thread only.
class PollSource {
public:
    virtual ~PollSource() = default;
    // Fills at most `space` descriptors; returns how many (0 when none).
    virtual int fillPollDescriptors(pollfd* fds, int space) = 0;
    // True when the returned events say the device is ready (or needs service).
    virtual bool ready(pollfd* fds, int count) = 0;
    // After a wake that was not ready: how long to wait before polling the
    // device again. A device's descriptors may stay readable while it has
    // less than it waits for, and polling them again at once would spin.
    virtual int retryAfterMs() = 0;
};

class Event {
public:
    Event();
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    bool valid() const { return fd_ >= 0; }
    // Readable while the event is set: for an event loop that watches it.
    int descriptor() const { return fd_; }
    void set();
    void reset();

    // Attach and detach only while nobody waits (before the stream loop starts
    // and after it was joined).
    void attach(PollSource* source) { source_ = source; }
    void detach(PollSource* source)
    {
        if (source_ == source)
            source_ = nullptr;
    }

    enum class Wait { Signalled, Stopped, TimedOut, Failed };
    // A timeout for a thread that has nothing to do until it is signalled or
    // stopped: no timer wakes it meanwhile.
    static constexpr int kNoTimeout = -1;
    // Waits up to timeoutMs (kNoTimeout: for as long as it takes) for this
    // event (or its attached device); `stop`, when given and set, ends the
    // wait at once and is left set. The event is reset when the wait returns
    // Signalled.
    Wait wait(int timeoutMs, Event* stop);
    // Whether the event is set, without consuming it.
    bool isSet() const;

private:
    int fd_ = -1;
    PollSource* source_ = nullptr;
};

} // namespace coreaudio
