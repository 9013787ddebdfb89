// A private PulseAudio server for one test: its own folder, socket and
// configuration, started as a child process and stopped by its process id.
// The standard set-up gives the endpoints the audio tests use:
//   render  "studio_out" ("Studio Out", paired with hardware card 5)
//   capture "desk_mic"   ("Desk Mic", paired with card 5): a 1000 Hz tone
//   capture "sine_src"   (unpaired, float mono at 44100 Hz)
// and the "hardware" of card 5 that ALSA reaches through PCMs of type pulse
// (AlsaConfig): it plays into "hw_out" and records a 440 Hz tone.
#pragma once
#include <string>
#include <sys/types.h>

namespace testaudio {

constexpr int kDeskMicHz = 1000;
constexpr int kHardwareToneHz = 440;
// The round-robin real-time priority the server's threads run at where the
// system allows it: its sinks' and sources' own default, and its main
// thread's as the server is started.
constexpr int kServerPriority = 5;

class PulseServer {
public:
    // Starts the server with the standard set-up plus `extraConfig` (lines of
    // a server script); waits up to 20 s for its socket to answer.
    explicit PulseServer(const std::string& extraConfig = "");
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool ok() const { return ok_; }
    // "unix:<socket>", for PULSE_SERVER.
    std::string address() const { return "unix:" + dir_ + "/native"; }
    std::string dir() const { return dir_; }
    std::string logText() const;
    // The server's process id (-1 when it did not start).
    pid_t pid() const { return pid_; }
    // Runs pactl against this server; true on exit status 0; its output in *out.
    bool pactl(const std::string& args, std::string* out = nullptr) const;
    void stop();
    // Ends the server at once by SIGKILL, as a crash would.
    void crash();
    // Starts a stopped server again with the same set-up on the same socket
    // (its log starts afresh); waits as the constructor does.
    bool start();

private:
    bool Launch();

    std::string dir_;
    pid_t pid_ = -1;
    bool ok_ = false;
};

// Points this process's clients (libpulse and ALSA's pulse plugin) at the
// server and ALSA at a configuration whose "hw" PCMs are the server's
// hardware stand-ins; restores the environment at the end.
class PulseEnvironment {
public:
    explicit PulseEnvironment(const PulseServer& server);
    ~PulseEnvironment();
    PulseEnvironment(const PulseEnvironment&) = delete;
    PulseEnvironment& operator=(const PulseEnvironment&) = delete;

private:
    std::string oldServer_;
    std::string oldAlsa_;
    bool hadServer_ = false;
    bool hadAlsa_ = false;
};

} // namespace testaudio
