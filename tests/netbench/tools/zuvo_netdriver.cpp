// zuvo_netdriver: runs one engine headless against UDP on loopback.
//   zuvo_netdriver --protocol 32 --codec 10 --channels 2 --rate 44100 --to 127.0.0.1:5004
//                  [--listen 5006] [--in tone:997|file.wav] [--out received.wav]
//                  [--seconds 10] [--fast] [--input-rate 48000] [--bitrate 64000]
//                  [--frames 2] [--comp 1] [--jitter 100] [--user u] [--password p]
//                  [--server s] [--display text]
// Sends the input as the engine would, plays what arrives into the output WAV
// and prints the engine's counters and link statistics.
#include "netbench/enginedriver.h"
#include "netbench/wavio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <string>

int main(int argc, char** argv)
{
    netbench::DriverConfig config;
    std::string in = "tone:997";
    std::string out;
    static const option options[] = {
        {"protocol", required_argument, nullptr, 'p'}, {"codec", required_argument, nullptr, 'c'},
        {"channels", required_argument, nullptr, 'n'}, {"rate", required_argument, nullptr, 'r'},
        {"bitrate", required_argument, nullptr, 'b'},  {"to", required_argument, nullptr, 't'},
        {"listen", required_argument, nullptr, 'l'},   {"in", required_argument, nullptr, 'i'},
        {"out", required_argument, nullptr, 'o'},      {"seconds", required_argument, nullptr, 's'},
        {"fast", no_argument, nullptr, 'f'},           {"input-rate", required_argument, nullptr, 'R'},
        {"frames", required_argument, nullptr, 'F'},   {"comp", required_argument, nullptr, 'C'},
        {"jitter", required_argument, nullptr, 'j'},   {"user", required_argument, nullptr, 'u'},
        {"password", required_argument, nullptr, 'w'}, {"server", required_argument, nullptr, 'S'},
        {"display", required_argument, nullptr, 'd'},  {"receive-only", no_argument, nullptr, 'x'},
        {nullptr, 0, nullptr, 0}};
    int c;
    while ((c = getopt_long(argc, argv, "", options, nullptr)) != -1) {
        switch (c) {
        case 'p': config.protocol = atoi(optarg); break;
        case 'c': config.codec = atoi(optarg); break;
        case 'n': config.channels = atoi(optarg); break;
        case 'r': config.sampleRate = atoi(optarg); break;
        case 'b': config.bitrate = atoi(optarg); break;
        case 't': {
            std::string text = optarg;
            size_t colon = text.rfind(':');
            if (colon == std::string::npos) {
                fprintf(stderr, "--to needs host:port\n");
                return 2;
            }
            config.destinationHost = text.substr(0, colon);
            config.destinationPort = uint16_t(atoi(text.c_str() + colon + 1));
            break;
        }
        case 'l': config.listenPort = uint16_t(atoi(optarg)); break;
        case 'i': in = optarg; break;
        case 'o': out = optarg; break;
        case 's': config.seconds = atof(optarg); break;
        case 'f': config.realTime = false; break;
        case 'R': config.inputRate = atoi(optarg); break;
        case 'F': config.frames = uint8_t(atoi(optarg)); break;
        case 'C': config.compMode = uint8_t(atoi(optarg)); break;
        case 'j': config.jitterMs = atoi(optarg); break;
        case 'u': config.user = optarg; break;
        case 'w': config.password = optarg; break;
        case 'S': config.server = optarg; break;
        case 'd': config.displayName = optarg; break;
        case 'x': config.transmit = false; break;
        default:
            fprintf(stderr, "usage: %s --to host:port [options]; see the source for the list\n", argv[0]);
            return 2;
        }
    }
    netbench::WavAudio source;
    std::vector<int32_t> samples;
    if (in.rfind("tone:", 0) == 0) {
        config.toneHz = atof(in.c_str() + 5);
    } else {
        if (!netbench::ReadWav(in, &source)) {
            fprintf(stderr, "cannot read %s as PCM WAV\n", in.c_str());
            return 1;
        }
        config.inputRate = source.rate;
        config.channels = source.channels;
        samples = source.samples;
        config.input = &samples;
        config.seconds = double(samples.size() / size_t(source.channels)) / source.rate;
    }
    netbench::DriverResult result;
    if (!netbench::RunEngine(config, &result)) {
        fprintf(stderr, "the engine or its socket could not be set up\n");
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
    if (!out.empty() && !netbench::WriteWav(out, result.output, 24)) {
        fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
