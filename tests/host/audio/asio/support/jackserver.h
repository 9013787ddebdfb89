// A JACK server of a test's own: jackd on the dummy backend under a name no
// other test uses, started as a child process and stopped by its pid. The
// test program runs with a /dev/shm of its own (OWN_SHM in CMake,
// tests/support/ownshm.sh), where JACK keeps its servers' sockets and their
// registry: no other test's server is found there or takes a place in it.
// For the tests it runs synchronously: a cycle waits for every client to
// finish the one before, however long the machine holds a client up, so
// audio through the clients comes out whole, only late.
#pragma once
#include <string>
#include <sys/types.h>

namespace asiotest {

struct JackServerOptions {
    int rate = 48000;
    // 1024 frames or more: without real-time rights smaller periods give xruns.
    int period = 1024;
    int captures = 2;
    int playbacks = 2;
    // Off: the server keeps time as on a real machine, starting each cycle
    // on time and counting an xrun for a client that is late (what a
    // benchmark of xruns measures).
    bool synchronous = true;
};

class JackServer {
public:
    JackServer() = default;
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    // Starts the server and waits (generously) until a client can open on it.
    bool Start(const JackServerOptions& options = JackServerOptions());
    // Ends it (SIGTERM, then SIGKILL if it lingers) and waits for it.
    void Stop();
    bool running() const { return pid_ > 0; }
    const std::string& name() const { return name_; }
    // The driver name the layer gives this server.
    std::string driverName() const { return "JACK (" + name_ + ")"; }
    // The server's output so far (for failure messages).
    std::string log() const;

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string logPath_;
};

} // namespace asiotest
