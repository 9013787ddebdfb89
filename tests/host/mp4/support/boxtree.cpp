/*
 * Reads an MP4 file into a tree of Box records without using the program's own reader. ChildrenAt
 * tells, for each container type, how many bytes of its own fields come before its child boxes;
 * Walk reads headers level by level, keeps those field bytes (or a leaf's whole payload) and
 * recurses into the children. Load starts the walk over the whole file, and All and Find resolve
 * slash-separated type paths over the loaded tree through Collect. Big-endian readers, a
 * self-removing temporary folder and a whole-file reader round out the shared test helpers.
 */
#include "boxtree.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace mp4test {

namespace {

// Containers, with the bytes of fields before their children.
size_t ChildrenAt(const std::string& type)
{
    static const std::set<std::string> plain = {"moov", "trak", "mdia", "minf", "stbl", "edts",
                                                "udta", "ilst", "\xA9too", "dinf"};
    // size_t(-1) marks a leaf: its whole payload is kept and it is not searched for children.
    if (plain.count(type))
        return 0;
    // Version and flags come before the children.
    if (type == "meta")
        return 4;
    // Version, flags and the entry count come before the entries.
    if (type == "stsd" || type == "dref")
        return 8;
    // The fixed visual sample entry fields before its child boxes.
    if (type == "avc1")
        return 78;
    // The fixed audio sample entry fields before its child boxes.
    if (type == "mp4a")
        return 28;
    return size_t(-1);
}

// Appends to `into` every complete box lying in [start, end), recursing into containers; it stops
// quietly at the first header or payload that cannot be read or does not fit.
void Walk(FILE* file, int64_t start, int64_t end, std::vector<Box>* into)
{
    int64_t at = start;
    while (at + 8 <= end) {
        uint8_t header[16];
        fseeko(file, at, SEEK_SET);
        if (fread(header, 1, 8, file) != 8)
            return;
        Box box;
        box.offset = at;
        box.headerSize = 8;
        box.size = (uint64_t(header[0]) << 24) | (uint64_t(header[1]) << 16) | (uint64_t(header[2]) << 8) | header[3];
        box.type.assign(reinterpret_cast<char*>(header) + 4, 4);
        // A 32-bit size of 1 means a 64-bit size follows the type, making the header 16 bytes; a
        // size of 0 fails the check below and ends this level.
        if (box.size == 1) {
            if (fread(header + 8, 1, 8, file) != 8)
                return;
            box.size = 0;
            for (int i = 8; i < 16; ++i)
                box.size = (box.size << 8) | header[i];
            box.headerSize = 16;
        }
        // A size smaller than its header or running past the parent's end ends this level; boxes
        // already read stay in the tree.
        if (box.size < uint64_t(box.headerSize) || at + int64_t(box.size) > end)
            return;
        int64_t payloadAt = at + box.headerSize;
        int64_t payloadSize = int64_t(box.size) - box.headerSize;
        size_t childrenAt = ChildrenAt(box.type);
        // Media data is never loaded, so its payload stays empty; sample bytes come from FileBytes
        // instead.
        if (box.type != "mdat") {
            // A container keeps only its field bytes (78 for avc1), capped at the payload size; a
            // leaf keeps its whole payload.
            size_t keep = childrenAt == size_t(-1) ? size_t(payloadSize) : std::min<size_t>(childrenAt, size_t(payloadSize));
            box.payload.resize(keep);
            fseeko(file, payloadAt, SEEK_SET);
            if (keep && fread(box.payload.data(), 1, keep, file) != keep)
                return;
        }
        // Children are walked only when the container's fields fit inside its payload.
        if (childrenAt != size_t(-1) && childrenAt <= size_t(payloadSize))
            Walk(file, payloadAt + int64_t(childrenAt), payloadAt + payloadSize, &box.children);
        into->push_back(std::move(box));
        // The box was moved into the vector, so its size is read back from there.
        at += int64_t(into->back().size);
    }
}

// Follows parts level by level, taking every box whose type matches at each depth, so "moov/trak"
// yields every trak under every moov, in file order.
void Collect(const std::vector<Box>& level, const std::vector<std::string>& parts, size_t depth,
             std::vector<const Box*>* found)
{
    for (const Box& box : level) {
        if (box.type != parts[depth])
            continue;
        if (depth + 1 == parts.size())
            found->push_back(&box);
        else
            Collect(box.children, parts, depth + 1, found);
    }
}

} // namespace

bool BoxTree::Load(const std::string& path)
{
    // Cleared first so a failed load leaves no earlier tree behind.
    top_.clear();
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    fseeko(file, 0, SEEK_END);
    int64_t size = ftello(file);
    Walk(file, 0, size, &top_);
    fclose(file);
    // False when the file cannot be opened or holds no complete box.
    return !top_.empty();
}

std::vector<const Box*> BoxTree::All(const std::string& path) const
{
    std::vector<std::string> parts;
    size_t at = 0;
    // The <= keeps the piece after the last slash; an empty piece, as from a trailing slash,
    // matches no four-byte type.
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos)
            slash = path.size();
        parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    std::vector<const Box*> found;
    Collect(top_, parts, 0, &found);
    return found;
}

const Box* BoxTree::Find(const std::string& path, size_t index) const
{
    std::vector<const Box*> found = All(path);
    // Null when fewer than index + 1 boxes match.
    return index < found.size() ? found[index] : nullptr;
}

uint16_t Be16(const std::vector<uint8_t>& b, size_t at)
{
    // Reads running past the end give 0 rather than failing, so short payloads read as zeros.
    return at + 2 <= b.size() ? uint16_t((b[at] << 8) | b[at + 1]) : 0;
}

uint32_t Be32(const std::vector<uint8_t>& b, size_t at)
{
    return at + 4 <= b.size() ? (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3]
                              : 0;
}

// Each half goes through Be32, so a half lying past the end reads as 0.
uint64_t Be64(const std::vector<uint8_t>& b, size_t at) { return (uint64_t(Be32(b, at)) << 32) | Be32(b, at + 4); }

// Words lying past the payload's end read as 0; the vector always has `count` entries.
std::vector<uint32_t> Words(const Box& box, size_t firstAt, size_t count)
{
    std::vector<uint32_t> words;
    for (size_t i = 0; i < count; ++i)
        words.push_back(Be32(box.payload, firstAt + 4 * i));
    return words;
}

ScratchFolder::ScratchFolder()
{
    char pattern[] = "/tmp/zuvo-mp4-XXXXXX";
    // mkdtemp fills in the X's; on failure path_ stays empty and the destructor does nothing.
    if (mkdtemp(pattern))
        path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    if (path_.empty())
        return;
    // Only entries directly inside are unlinked; rmdir then succeeds only if that emptied the
    // folder.
    if (DIR* dir = opendir(path_.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                unlink((path_ + "/" + name).c_str());
        }
        closedir(dir);
    }
    rmdir(path_.c_str());
}

// A file that cannot be opened gives an empty vector; otherwise the whole file is read in 64 KiB
// pieces.
std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(file);
    return bytes;
}

} // namespace mp4test
