// zuvo_netdriver: runs one engine headless against UDP on loopback.
//   zuvo_netdriver --codec G722 --to 127.0.0.1:5004 --in take1.wav
//   zuvo_netdriver --receive-only --listen 5004 --seconds 10 --out received.wav
// Sends the input as the engine would, plays what arrives into the output WAV
// and prints the engine's counters and link statistics. --help lists every
// option; an argument it cannot use is refused naming it (exit status 2).
#include "netbench/driverargs.h"
#include "netbench/enginedriver.h"
#include "netbench/wavio.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    netbench::DriverArgs args;
    std::string error;
    if (!netbench::ParseDriverArgs(argc, argv, &args, &error)) {
        fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 2;
    }
    if (args.help) {
        fputs(netbench::DriverUsage(argv[0]).c_str(), stdout);
        return 0;
    }
    netbench::DriverResult result;
    if (!netbench::RunEngine(args.config, &result)) {
        fprintf(stderr, "%s: %s\n", argv[0], result.error.c_str());
        return 1;
    }
    printf("local port %u, frame %d at %d Hz\n", result.localPort, result.frameSize, result.networkRate);
    printf("sent %llu packets (%llu bytes); received %llu datagrams, %llu stored\n",
           (unsigned long long)result.packetsSent, (unsigned long long)result.bytesSent,
           (unsigned long long)result.datagramsReceived, (unsigned long long)result.datagramsStored);
    printf("peer reports jitter %d per mille, %d sequence errors\n", result.peerStats[0], result.peerStats[1]);
    const LinkStats& s = result.linkStats;
    printf("jitter %d%% errors %d target %d ms duplicates %d blocks/s %d buffered %d lost %d latency %d ms\n",
           s.values[0], s.values[1], s.values[2], s.values[3], s.values[4], s.values[5], s.values[6], s.values[7]);
    if (!args.out.empty() && !netbench::WriteWav(args.out, result.output, 24)) {
        fprintf(stderr, "%s: cannot write %s\n", argv[0], args.out.c_str());
        return 1;
    }
    return 0;
}
