// Runs one sipp scenario as a child process on 127.0.0.1 and stops it by
// its process id. The scenario's messages go to a log beside the test
// binary, so a failing run can be read afterwards.
#pragma once
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace siptest {

// A port on 127.0.0.1 free for both UDP and TCP a moment ago: a SIP peer
// binds both, and a TCP port some closed connection still holds (in
// TIME_WAIT, as after the junk-connection test) refuses its bind.
int FreeSipPort();

// Waits until the child process `pid` holds a socket on `port` (a listening
// one for TCP), reading the kernel's socket tables; false when the child
// ended first (it is left for its owner to reap) or timeoutMs passed.
bool WaitUntilListening(pid_t pid, int port, bool tcp, int timeoutMs);

// Writes a copy of the scenario template with every "[name]" of the map
// replaced, beside the test binary; returns its path.
std::string ScenarioFromTemplate(const std::string& templateName, const std::map<std::string, std::string>& fields,
                                 const std::string& outputName);

class Sipp {
public:
    Sipp() = default;
    ~Sipp();
    Sipp(const Sipp&) = delete;
    Sipp& operator=(const Sipp&) = delete;

    // Starts the scenario file (in the scenario folder, or an absolute path) listening on port.
    // target: "host:port" to call (client scenarios), empty for a server.
    // keys: values for [name] fields of the scenario. calls: -m.
    // transport: sipp's -t ("u1" UDP, "t1" TCP); address: where sipp listens.
    // Returns once sipp holds its port; false when it never did (the
    // destructor still stops it).
    bool Start(const std::string& scenario, int port, const std::string& target = std::string(),
               const std::map<std::string, std::string>& keys = {}, int calls = 1,
               const std::string& transport = "u1", const std::string& address = "127.0.0.1");
    // Waits for the run to end: sipp's exit code (0 every call passed), or
    // -1 when it had to be stopped after timeoutMs.
    int Wait(int timeoutMs);
    // Further sipp arguments for the next Start (such as -cid_str).
    void SetArguments(const std::vector<std::string>& arguments) { arguments_ = arguments; }
    // Whether the run has ended, without waiting: *exitCode then holds
    // what Wait would give.
    bool Done(int* exitCode);
    // The message log of the run.
    std::string Log() const;
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string log_;
    std::vector<std::string> arguments_;
};

} // namespace siptest
