// The reporter's SIP user agent for the strangers' tests: listening on
// 127.0.0.1 over UDP or TCP, its events polled as the host polls them.
#pragma once
#include "sipprun.h"

#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/signalling/rovad.h"

#include <string>
#include <vector>

class StrangerAgent {
public:
    explicit StrangerAgent(int32_t transport, const std::string& destination = "studio@127.0.0.1",
                           const char* user = "")
        : server_(destination)
    {
        settings.codec = CodecG722;
        settings.sampleRate = 48000;
        settings.channels = 1;
        settings.bitrate = 64000;
        settings.ascText = ascText_;
        settings.server = server_.c_str();
        settings.user = user;
        settings.password = "pw";
        settings.displayName = "Reporter";
        settings.userAgent = "ZUVO LIVE SE test";
        settings.bindAddress = "127.0.0.1";
        settings.remotePort = 5004;
        settings.ebuAcipJitter = 1;
        settings.jitterMs = 80;
        rovad = RovadCreate(&settings);
        if (transport == kSipOverTcp)
            RovadSetParam(rovad, ParamSipTransport, SipTransportTcp);
    }
    ~StrangerAgent()
    {
        if (rovad && rovad->initialised)
            RovadConnectOff(rovad);
        RovadDestroy(rovad);
    }
    StrangerAgent(const StrangerAgent&) = delete;
    StrangerAgent& operator=(const StrangerAgent&) = delete;

    int32_t Register() { return RovadRegister(rovad); }
    int32_t ListenPort() const { return rovad->port->ops->listenPort(rovad->port->impl); }
    // One look at the events, each kept; a short sleep when there was none.
    void PollOnce()
    {
        const char* peer = nullptr;
        const int32_t code = RovadPoll(rovad, &peer);
        if (code != kSipNoEvent)
            seen.push_back(code);
        else
            SleepMs(10);
    }
    // Polls until an event of the type comes: its code, or -1.
    int32_t WaitFor(int32_t type, int timeoutMs = 10000)
    {
        const int64_t end = MonotonicMs() + timeoutMs;
        while (MonotonicMs() < end) {
            const size_t had = seen.size();
            PollOnce();
            if (seen.size() > had && SipEventTypeOf(seen.back()) == type)
                return seen.back();
        }
        return -1;
    }
    bool Seen(int32_t type) const
    {
        for (int32_t c : seen)
            if (SipEventTypeOf(c) == type)
                return true;
        return false;
    }
    // Polls while a sipp run goes on: sipp's exit code, or -1 when it had to
    // be stopped after timeoutMs.
    int Serve(siptest::Sipp& sipp, int timeoutMs)
    {
        const int64_t end = MonotonicMs() + timeoutMs;
        int exitCode = -1;
        while (!sipp.Done(&exitCode)) {
            if (MonotonicMs() > end)
                return sipp.Wait(0);
            PollOnce();
        }
        return exitCode;
    }

    EngineSettings settings;
    Rovad* rovad = nullptr;
    std::vector<int32_t> seen;

private:
    char ascText_[kAscTextSize] = "";
    std::string server_;
};
