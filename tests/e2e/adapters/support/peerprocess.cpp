/*
 * Test helpers for the end-to-end runs: a temporary folder made with mkdtemp and emptied and
 * removed in the destructor, a child program run to its end through Child, and whole-file readers,
 * one of which decodes little-endian 32-bit samples.
 */
#include "peerprocess.h"

#include <arpa/inet.h>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace e2e {

ScratchDir::ScratchDir()
{
    // mkdtemp fills in the six X's in place; on failure path_ stays empty, so ok() is false and
    // the destructor does nothing.
    char pattern[] = "/tmp/zuvo-e2e-XXXXXX";
    if (mkdtemp(pattern))
        path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    if (path_.empty())
        return;
    if (DIR* dir = opendir(path_.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // Only entries directly in the folder are unlinked; rmdir afterwards succeeds only if
            // the folder ended up empty.
            if (name != "." && name != "..")
                unlink(File(name).c_str());
        }
        closedir(dir);
    }
    rmdir(path_.c_str());
}

bool RunProgram(const std::vector<std::string>& args, const std::string& logPath, double seconds)
{
    Child child;
    // Finish runs only when Start succeeded, because && short-circuits.
    return child.Start(args, logPath) && child.Finish(seconds);
}

std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<int32_t> ReadS32le(const std::string& path)
{
    const std::vector<uint8_t> bytes = FileBytes(path);
    // Trailing bytes that do not fill a whole sample are dropped, so a 10-byte file gives 2
    // samples.
    std::vector<int32_t> samples(bytes.size() / 4);
    for (size_t i = 0; i < samples.size(); ++i) {
        const uint8_t* p = bytes.data() + 4 * i;
        // The lowest byte comes first, so bytes 01 00 00 00 give 1.
        samples[i] = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
    }
    return samples;
}

} // namespace e2e
