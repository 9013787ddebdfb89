// What a stranger who knows only a TCP port can do to it: many connections
// from one address, each writing what it likes (text, binary junk, a TLS
// hello, nothing at all, a message dripped byte by byte) and then closing
// or being held open. The sender runs in a child process with a descriptor
// limit of its own, so its sockets never count against the process under
// test; that process's descriptors, connections in CLOSE-WAIT and resident
// memory are read from /proc.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// One shape of connections.
struct JunkShape {
    std::vector<std::string> texts;  // written on each connection in turn (none: nothing is written)
    int count = 0;                   // connections in all
    int together = 20;               // opened at a time (each group given up to 10 s to connect)
    int dripMs = 0;                  // >0: each text written a byte at a time, this long between bytes
    bool reset = false;              // closed with a reset (linger 0) instead of a FIN
    bool hold = false;               // the last group stays open until Release
    std::string source = "127.0.0.1"; // the address the connections come from
};

// Random bytes, the same for the same seed.
std::string RandomBytes(size_t length, uint32_t seed);

// Opens the shape's connections to address:port and handles each as the
// shape says; how many connected. With hold, the last group stays open
// until a byte comes on holdFd (its count is written there first).
int SendJunkConnections(const std::string& address, int port, const JunkShape& shape, int holdFd = -1);

// The sender in a child process.
class JunkSender {
public:
    JunkSender(const std::string& address, int port, const JunkShape& shape);
    ~JunkSender();
    JunkSender(const JunkSender&) = delete;
    JunkSender& operator=(const JunkSender&) = delete;
    // How many connected: once all are sent (and, with hold, held open); -1
    // when the child ended without saying.
    int Connected();
    // Lets the held group go.
    void Release();

private:
    pid_t pid_ = -1;
    int ends_[2] = {-1, -1};
};

// The descriptors this process holds.
int OpenDescriptors();
// Waits until this process holds no more than `most` descriptors: the count
// it ended with.
int WaitForDescriptors(int most, int timeoutMs);
// TCP connections on a local port in CLOSE-WAIT (the peer closed, this side
// not yet), read from /proc/net/tcp and tcp6.
int CloseWaitConnections(int localPort);
// The resident memory of this process, in kB.
int64_t ResidentKb();

} // namespace testsupport
