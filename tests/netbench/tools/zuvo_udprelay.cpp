// zuvo_udprelay: the impairment relay as a program, for trying a link by hand.
//   zuvo_udprelay --listen 6000 --target 127.0.0.1:5004 --loss 0.02 --burst 0.01,0.3
//                 --delay 40 --jitter 10 --shape normal --reorder 0.01,30 --dup 0.005
//                 --seed 7 --seconds 60 [--set-pt 96]
// Prints the relay's counters when it stops.
#include "netbench/udprelay.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <string>
#include <thread>

// Accepts long options only (the short-option string is empty). Any unknown option, or one missing
// its value, reaches the default case and exits with status 2.
int main(int argc, char** argv)
{
    netbench::ImpairmentConfig config;
    int listenPort = 0;
    std::string targetHost = "127.0.0.1";
    int targetPort = 0;
    int seconds = 10;
    bool impairReturn = false;
    static const option options[] = {
        {"listen", required_argument, nullptr, 'l'}, {"target", required_argument, nullptr, 't'},
        {"loss", required_argument, nullptr, 'p'},   {"burst", required_argument, nullptr, 'b'},
        {"delay", required_argument, nullptr, 'd'},  {"jitter", required_argument, nullptr, 'j'},
        {"shape", required_argument, nullptr, 's'},  {"reorder", required_argument, nullptr, 'r'},
        {"dup", required_argument, nullptr, 'u'},    {"seed", required_argument, nullptr, 'e'},
        {"seconds", required_argument, nullptr, 'n'}, {"impair-return", no_argument, nullptr, 'R'},
        {"set-pt", required_argument, nullptr, 'P'},
        {nullptr, 0, nullptr, 0}};
    int c;
    while ((c = getopt_long(argc, argv, "", options, nullptr)) != -1) {
        switch (c) {
        case 'l': listenPort = atoi(optarg); break;
        case 't': {
            std::string text = optarg;
            // Splits at the last colon, so everything before it is the host. The host must be a
            // numeric IPv4 address, because the relay converts it with inet_pton and fails to
            // start otherwise.
            size_t colon = text.rfind(':');
            if (colon == std::string::npos) {
                fprintf(stderr, "--target needs host:port\n");
                return 2;
            }
            targetHost = text.substr(0, colon);
            targetPort = atoi(text.c_str() + colon + 1);
            break;
        }
        case 'p': config.lossRate = atof(optarg); break;
        // Reads up to three comma-separated values, and fields not given keep their defaults.
        // "0.01,0.3" sets the enter and exit rates and leaves burstLoss at 1.0.
        case 'b': sscanf(optarg, "%lf,%lf,%lf", &config.burstEnter, &config.burstExit, &config.burstLoss); break;
        case 'd': config.delayMs = atoi(optarg); break;
        case 'j': config.jitterMs = atoi(optarg); break;
        case 's':
            // Any name other than normal or pareto, misspellings included, selects Uniform.
            config.shape = strcmp(optarg, "normal") == 0   ? netbench::DelayShape::Normal
                           : strcmp(optarg, "pareto") == 0 ? netbench::DelayShape::Pareto
                                                           : netbench::DelayShape::Uniform;
            break;
        // "0.01,30" holds back 1 % of datagrams by an extra 30 ms. A lone rate keeps the default
        // extra delay.
        case 'r': sscanf(optarg, "%lf,%d", &config.reorderRate, &config.reorderExtraMs); break;
        case 'u': config.duplicateRate = atof(optarg); break;
        case 'e': config.seed = strtoull(optarg, nullptr, 10); break;
        case 'n': seconds = atoi(optarg); break;
        case 'R': impairReturn = true; break;
        case 'P':
            config.setPayloadType = atoi(optarg);
            if (config.setPayloadType < 0 || config.setPayloadType > 127) {
                fprintf(stderr, "--set-pt needs a payload type from 0 to 127\n");
                return 2;
            }
            break;
        default:
            fprintf(stderr, "usage: %s --target host:port [--listen port] [impairments]\n", argv[0]);
            return 2;
        }
    }
    // atoi gives 0 for text that is not a number, so a port that cannot be read is also refused
    // here.
    if (targetPort <= 0 || targetPort > 65535) {
        fprintf(stderr, "--target host:port is required\n");
        return 2;
    }
    netbench::UdpRelay* relay =
        netbench::UdpRelayStart(config, uint16_t(listenPort), targetHost.c_str(), uint16_t(targetPort), impairReturn);
    if (!relay) {
        fprintf(stderr, "cannot open the relay sockets\n");
        return 1;
    }
    printf("relay 127.0.0.1:%u -> %s:%d\n", netbench::UdpRelayPort(relay), targetHost.c_str(), targetPort);
    fflush(stdout);
    // The relay works on its own thread, and main only waits for the run time to pass.
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // The counters are copied before UdpRelayStop, because Stop deletes the relay. The copy is
    // taken before Stop's final delivery of scheduled datagrams, so forwarded may not count those.
    netbench::RelayStats stats = netbench::UdpRelayStatistics(relay);
    netbench::UdpRelayStop(relay);
    printf("received %llu forwarded %llu lost %llu duplicated %llu held back %llu returned %llu\n",
           (unsigned long long)stats.received, (unsigned long long)stats.forwarded, (unsigned long long)stats.lost,
           (unsigned long long)stats.duplicated, (unsigned long long)stats.heldBack,
           (unsigned long long)stats.returned);
    return 0;
}
