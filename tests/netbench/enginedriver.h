// The headless engine driver of the bench: runs one engine against UDP on
// loopback as the host would, without audio devices. A tone, a WAV file or
// given samples go into LiveLibAudioIn block by block (paced in real time or
// as fast as possible); every packet the engine sends goes to a UDP
// destination; datagrams arriving on the local port go to
// LiveLibReceiveDatagram; LiveLibAudioOut's blocks are kept as the output.
#pragma once
#include "engine/rtp/receiver.h"
#include "netbench/wavio.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace netbench {

struct DriverConfig {
    // The link as a station would give it.
    int32_t protocol = 32;
    int32_t codec = 10;
    int32_t channels = 2;
    int32_t sampleRate = 44100;
    int32_t bitrate = 64000;
    uint8_t frames = 0;
    uint8_t compMode = 0;
    int32_t jitterMs = 100;
    std::string server;
    std::string user;
    std::string password;
    std::string displayName;
    // The "devices".
    int32_t inputRate = 48000;
    int32_t outputRate = 48000;
    int32_t outputChannels = 2;
    int32_t blockFrames = 480;
    // Where packets go (port 0: nowhere) and where datagrams come in (0: a free port).
    std::string destinationHost = "127.0.0.1";
    uint16_t destinationPort = 0;
    uint16_t listenPort = 0;
    // What goes in: samples of inputChannels channels (engine scale; 0: the
    // network's count), converted to the network's channels as the engine set
    // them up; or else a tone of toneHz at toneLevel (0..1 of full scale).
    const std::vector<int32_t>* input = nullptr;
    int32_t inputChannels = 0;
    double toneHz = 1000.0;
    double toneLevel = 0.5;
    double seconds = 2.0;
    bool realTime = true;
    bool transmit = true;
    double drainSeconds = 0.2; // keep receiving and playing after the input ends
    // When set: the run ends drainSeconds after *stopWhen turns true (seconds
    // is then only its deadline), so a receiver runs as long as its peer does.
    const std::atomic<bool>* stopWhen = nullptr;
    // Keep when each input block was handed in, when each packet left, when
    // each output block was asked for and when each datagram came
    // (DriverResult's inputTimesUs, sendTimesUs, outputAskedUs, arrivals).
    bool recordTimes = false;
};

// One datagram as the driver received it (recordTimes). An RTP header's
// sequence number and timestamp are kept as read (sequence -1: shorter than
// an RTP header).
struct DatagramArrival {
    int64_t queuedUs = -1; // when the kernel queued it on the socket (MonotonicUs; -1: not told)
    int64_t handedUs = 0;  // when LiveLibReceiveDatagram had taken it (MonotonicUs)
    int32_t sequence = -1;
    uint32_t timestamp = 0;
    int32_t length = 0;
};

struct DriverResult {
    uint16_t localPort = 0;
    uint64_t packetsSent = 0;
    uint64_t bytesSent = 0;
    uint64_t datagramsReceived = 0;
    uint64_t datagramsStored = 0;
    int32_t frameSize = 0;          // as the engine set it up
    int32_t networkRate = 0;
    int32_t peerStats[2] = {-1, 0}; // the peer's reported jitter and sequence errors
    LinkStats linkStats{};
    std::vector<int32_t> transmitted; // every sample handed in while transmitting
    WavAudio output;                  // what the output path played
    // With recordTimes (MonotonicUs): input block k was handed to
    // LiveLibAudioIn at inputTimesUs[k]; packet n left the send callback at
    // sendTimesUs[n].
    std::vector<int64_t> inputTimesUs;
    std::vector<int64_t> sendTimesUs;
    // When each output block was taken from LiveLibAudioOut (MonotonicUs):
    // block k holds output frames [k * blockFrames, (k + 1) * blockFrames).
    // A driver that falls behind real time takes its blocks later than their
    // place in the output says, so a block's sound is not known before then.
    std::vector<int64_t> outputBlockUs;
    // With recordTimes: when the driver called LiveLibAudioOut for block k
    // (the receiver decides there what the block plays), and every datagram
    // that came, in arrival order (at most DriverConfig's duration at 1000 a
    // second; more are counted in arrivalsDropped).
    std::vector<int64_t> outputAskedUs;
    // With recordTimes: the receiver's link state (ReceiveLinkState, the low
    // bits of EngineSettings::linkState) once block k was taken.
    std::vector<int32_t> outputLinkStates;
    std::vector<DatagramArrival> arrivals;
    uint64_t arrivalsDropped = 0;
    std::string error;                // why the run could not be set up
};

// Runs the engine for config.seconds (+ drainSeconds). False, with
// result->error saying why, when the engine or the socket cannot be set up.
bool RunEngine(const DriverConfig& config, DriverResult* result);

// A deterministic test signal: a full-range pseudo-random sequence with
// `bits` significant bits in the upper part of each sample.
std::vector<int32_t> NoiseSignal(size_t samples, int32_t bits, uint32_t seed);

} // namespace netbench
