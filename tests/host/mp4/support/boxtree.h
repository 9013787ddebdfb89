// A test's own look into an MP4 file: the box tree with every leaf's payload,
// walked independently of the program's reader, and the few tools the tests
// share (a settable clock, the outside programs, scratch files).
#pragma once
#include "host/mp4/mp4clock.h"
#include "tests/support/runprogram.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mp4test {

struct Box {
    std::string type;
    int64_t offset = 0;        // of the header
    int headerSize = 0;        // 8 or 16
    uint64_t size = 0;         // whole box
    std::vector<uint8_t> payload;  // leaves only (not "mdat")
    std::vector<Box> children;
};

class BoxTree {
public:
    bool Load(const std::string& path);
    const std::vector<Box>& Top() const { return top_; }
    // The boxes at a path like "moov/trak/mdia/minf/stbl/stts", in file order.
    std::vector<const Box*> All(const std::string& path) const;
    // The first box at the path, or (index) the index-th; null when there is none.
    const Box* Find(const std::string& path, size_t index = 0) const;

private:
    std::vector<Box> top_;
};

uint16_t Be16(const std::vector<uint8_t>& bytes, size_t at);
uint32_t Be32(const std::vector<uint8_t>& bytes, size_t at);
uint64_t Be64(const std::vector<uint8_t>& bytes, size_t at);
// `count` uint32 words of a leaf payload from byte `firstAt` on.
std::vector<uint32_t> Words(const Box& box, size_t firstAt, size_t count);

// A clock the test moves by hand.
class TestClock : public Mp4Clock {
public:
    int64_t TimeOfDayMs() override { return timeOfDayUs / 1000; }
    int64_t UnixSeconds() override { return unixSeconds; }
    int64_t timeOfDayUs = 10 * 3600 * 1000000ll;  // 10:00
    int64_t unixSeconds = 1700000000;
};

using testsupport::ProgramOutput;
using testsupport::RunProgram;

// A fresh folder under /tmp, removed with what is in it (one level) at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

std::vector<uint8_t> FileBytes(const std::string& path);

} // namespace mp4test
