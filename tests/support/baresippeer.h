// baresip as the far SIP end of a test, on 127.0.0.1: a folder of its own
// (configuration, account, the tone it sends, its recording of what it
// decoded), started as a child process and stopped by its process id. It
// answers by itself or rings until told; it is told through its control port
// (netstrings of JSON), so a test can make it refuse a ringing call ("hangup"
// answers 486) or place a call while it runs ("dial").
#pragma once
#include "tests/support/childprocess.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct BaresipOptions {
    std::string user = "baresip";            // its address is sip:<user>@127.0.0.1:<port>
    std::string codecs = "L16/48000/1";      // the account's audio codecs, in baresip's names
    bool answersByItself = true;             // false: an incoming call rings until "accept" or "hangup"
    int toneHz = 700;                        // the sine it sends
    int toneRate = 48000;
    int toneSeconds = 20;                    // its length: the call ends when it has played
    int toneChannels = 1;                    // as many as the codec has (baresip's Opus: 2)
    std::string dial;                        // a SIP URI to call once it is ready; empty: it waits
    int quitAfterSeconds = 120;              // a safety net should the test die without stopping it
    // "host:port" of a STUN server: baresip names the address it maps its
    // media to in its SDP (as a studio behind a NAT does) and still sends
    // from 127.0.0.1. Empty: its SDP names 127.0.0.1.
    std::string stunServer;
    // Where its SIP and media listen, and the prefix that runs it (a network
    // namespace's "ip netns exec <name>"). Its control port stays on the
    // loopback of where it runs: Command reaches it only from there.
    std::string address = "127.0.0.1";
    std::vector<std::string> execPrefix;
};

class BaresipPeer {
public:
    // `folder`: created (and removed at the end unless Keep()); its log,
    // configuration and recordings live there.
    explicit BaresipPeer(const std::string& folder);
    ~BaresipPeer();
    BaresipPeer(const BaresipPeer&) = delete;
    BaresipPeer& operator=(const BaresipPeer&) = delete;

    // Starts it and waits until it is ready; a SIP or control port that was
    // taken between the choice and baresip's bind gets another choice.
    bool Start(const BaresipOptions& options);
    int SipPort() const { return sipPort_; }
    // "baresip@<address>:<port>": what a phonebook row dials.
    std::string Address() const;
    // A control command ("hangup", "accept", "dial" with the URI as
    // `params`); true when baresip answered it as done.
    bool Command(const std::string& command, const std::string& params = std::string());
    // Waits until its log holds `text`.
    bool WaitForLog(const std::string& text, int timeoutMs) const;
    std::string Log() const;
    // The newest WAV file of what it decoded from the far end (empty if none).
    std::string DecodedRecording() const;
    // Ends it (a hang-up first, then its end signal, then a kill by its id).
    void Stop();
    // The folder stays for reading after a failed check.
    void Keep() { keep_ = true; }

private:
    bool StartOnce(const BaresipOptions& options);

    std::string folder_;
    ChildProcess process_;
    int sipPort_ = 0;
    int controlPort_ = 0;
    std::string address_ = "127.0.0.1";
    bool keep_ = false;
};

// The first channel of a 16-bit PCM WAV file as values in [-1, 1), and its rate.
std::vector<double> ReadWavMono(const std::string& path, int* rate);
// The rate of a WAV file from its header alone (0 when there is none yet):
// for a test that polls a recording while it grows.
int ReadWavRate(const std::string& path);

// How much of a signal's power is at one frequency (Goertzel power over the
// total): near 1 for a clean tone, near 0 when it is not there.
double ToneShare(const std::vector<double>& samples, double rate, double frequency);

// The same window by window (10 ms each): what a listener hears of the tone
// whatever gaps and phase jumps lie between the windows. A single measure
// over the whole signal adds the windows up in phase, so one gap of a
// fraction of a period (a jitter buffer that starts again) can cancel half
// of it although every window holds the tone.
struct ToneHeard {
    double share = 0;   // the tone's power over the total, summed over the windows
    double windows = 0; // the part of the windows in which the tone is more than half the power
    double silent = 0;  // the part of the windows that hold no sound at all (every sample zero)
    std::string missing; // where it is not: "from-to" seconds of each run of such windows, for a failure's message
};
ToneHeard ToneInWindows(const std::vector<double>& samples, double rate, double frequency);

} // namespace testsupport
