// Peer programs for the end-to-end tests: a scratch folder, free loopback
// ports, child programs (ffmpeg, twolame) started with their output in a log
// and stopped by their process id, and raw sample files.
#pragma once
#include "tests/support/childprocess.h"
#include "tests/support/loopbackports.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// A fresh folder under /tmp; its files (one level) and the folder go at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    bool ok() const { return !path_.empty(); }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Free loopback ports and waiting for a peer's port (shared with the network bench).
using testsupport::FreeRtpPort;
using testsupport::FreeUdpPort;
using testsupport::UdpPortHold;
using testsupport::WaitUdpPortBound;

// A child program, stopped by its pid (shared with the host tests).
using Child = testsupport::ChildProcess;

// Runs a program to its end (at most `seconds`); true on exit status 0.
bool RunProgram(const std::vector<std::string>& args, const std::string& logPath, double seconds);

// The whole text of a small file; empty when it cannot be read.
std::string FileText(const std::string& path);
std::vector<uint8_t> FileBytes(const std::string& path);
// Raw signed 32-bit little-endian samples (what ffmpeg's "-f s32le" writes).
std::vector<int32_t> ReadS32le(const std::string& path);

} // namespace e2e
