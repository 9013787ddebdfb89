// Xruns of a JACK server (dummy backend) over a stretch of time at periods
// of 256, 512 and 1024 frames: with the program's ASIO host running (stereo
// in and out, a test client feeding its inputs and recording its outputs)
// against the server alone (with only a client that counts xruns), and the
// ratio of the two. Usage: bench_asioxruns [seconds per run, default 60]
//
// The ratio is xruns with the program / xruns alone, the latter counted as 1
// when it is 0 (so 0 means none with the program either).
#include "host/audio/asiohost.h"
#include "jackpeer.h"
#include "jackserver.h"
#include "slotdouble.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using namespace asiotest;

// Xruns over `seconds`, or -1 when the server or the program did not start.
int CountXruns(int period, double seconds, bool withProgram)
{
    JackServer server;
    JackServerOptions options;
    options.period = period;
    // Cycles on time, as a real machine's server keeps them: a late client
    // is an xrun, not a longer cycle; at real-time priority where the
    // machine grants it, as a real server runs.
    options.synchronous = false;
    options.realtime = true;
    if (!server.Start(options)) {
        std::fprintf(stderr, "jackd did not start:\n%s\n", server.log().c_str());
        return -1;
    }
    SlotDouble slots;
    JackPeer peer;
    if (withProgram) {
        const AsioDeviceChannels input = {{0, "capture_1"}, {1, "capture_2"}};
        const AsioDeviceChannels output = {{0, "playback_1"}, {1, "playback_2"}};
        if (AsioStartAudio(server.driverName(), input, output, options.rate, &slots) != 0) {
            std::fprintf(stderr, "the ASIO host did not start on %s\n", server.driverName().c_str());
            return -1;
        }
    }
    if (!peer.Open(server.name(), withProgram ? 2 : 0, withProgram ? 2 : 0, withProgram ? 48000 : 0)) {
        AsioStop();
        return -1;
    }
    if (withProgram) {
        for (const char* c : {"1", "2"}) {
            peer.Connect(std::string("zuvo-test:src_") + c, std::string("zuvo-live:in_") + c);
            peer.Connect(std::string("zuvo-live:out_") + c, std::string("zuvo-test:rec_") + c);
        }
    }
    const int before = peer.xruns();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const int xruns = peer.xruns() - before;
    peer.Close();
    AsioStop();
    return xruns;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s [seconds per run]\n", argv[0]);
        return 2;
    }
    std::printf("JACK xruns over %.0f s (dummy backend, 48 kHz, stereo)\n", seconds);
    std::printf("%8s %14s %12s %8s\n", "period", "with program", "jackd alone", "ratio");
    for (int period : {256, 512, 1024}) {
        const int alone = CountXruns(period, seconds, false);
        const int with = CountXruns(period, seconds, true);
        if (alone < 0 || with < 0) {
            std::printf("%8d %14s %12s %8s\n", period, "-", "-", "-");
            continue;
        }
        std::printf("%8d %14d %12d %8.2f\n", period, with, alone, double(with) / double(alone > 0 ? alone : 1));
        std::fflush(stdout);
    }
    return 0;
}
