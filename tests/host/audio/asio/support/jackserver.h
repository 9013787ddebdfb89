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
#include <vector>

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
    // Off: the server and its clients' audio threads run at ordinary
    // priority. Synchronous cycles need no real-time scheduling to come out
    // whole, and a server's real-time threads (and its clients', which JACK
    // makes real-time too) working slowly under a sanitizer take whole CPUs
    // from everything else on a small machine, other tests' servers starting
    // up among them. On for a server that keeps time as a real one does.
    bool realtime = false;
};

// The JACK files in /dev/shm that belong to a server: its sockets,
// semaphores and shared memory segments (jack_<server>_..., jack_sem...,
// jack-<uid>-<n>). A server that stops cleanly removes its own; what stays
// is the user's bookkeeping that every server and client shares (the
// registry of servers, the metadata database), which is not listed here.
std::vector<std::string> JackServerFilesInShm();

class JackServer {
public:
    JackServer() = default;
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    // Starts the server and waits (generously) until a client can open on it.
    bool Start(const JackServerOptions& options = JackServerOptions());
    // Ends it (SIGTERM, then SIGKILL if it lingers) and waits for it; removes
    // what a killed server leaves under its name in /dev/shm.
    void Stop();
    bool running() const { return pid_ > 0; }
    const std::string& name() const { return name_; }
    // The driver name the layer gives this server.
    std::string driverName() const { return "JACK (" + name_ + ")"; }
    // The server's output so far (for failure messages).
    std::string log() const;

private:
    // Removes the server's sockets and semaphores (named after it).
    void removeFilesOfItsName() const;

    pid_t pid_ = -1;
    std::string name_;
    std::string logPath_;
};

} // namespace asiotest
