// Programs and ports for the end-to-end tests: a scratch folder, free
// loopback ports, and child programs started with their output in a log file
// and stopped by their process id.
#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace owncodecs {

// A fresh folder under /tmp, removed with its files (one level) at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    bool ok() const { return !path_.empty(); }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A UDP port on 127.0.0.1 that was free a moment ago.
uint16_t FreeUdpPort();
// An even UDP port that was free a moment ago together with the next one: an
// RTP port and its RTCP port (ffmpeg opens both).
uint16_t FreeRtpPort();

// Holds a UDP port on 127.0.0.1 while it lives, so that what a peer sends
// there (RTCP reports) reaches no one else's socket.
class UdpPortHold {
public:
    explicit UdpPortHold(uint16_t port);
    ~UdpPortHold();
    UdpPortHold(const UdpPortHold&) = delete;
    UdpPortHold& operator=(const UdpPortHold&) = delete;

private:
    int fd_ = -1;
};
// True once some process has a UDP socket bound to the port.
bool UdpPortBound(uint16_t port);

// A child program. The destructor kills it (by its pid) when it still runs.
class ChildProgram {
public:
    ChildProgram() = default;
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Starts args[0] (searched in PATH when it has no slash) with stdout and
    // stderr into logPath and no stdin.
    bool Start(const std::vector<std::string>& args, const std::string& logPath);
    // Waits up to `seconds` for the child to end; true when it ended with
    // exit status 0. A child still running then is killed.
    bool Finish(double seconds);
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// The whole text of a (small) file; empty when it cannot be read.
std::string FileText(const std::string& path);

} // namespace owncodecs
