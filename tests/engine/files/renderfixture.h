// Rendering helpers for the file tests: run a request through the renderer
// the way the editor and the upload dialogs do, and make source files.
#pragma once
#include "engine/files/renderer.h"
#include "wavfixture.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace renderfixture {

// Collects everything one render produced, in the order the renderer handed it out, so a test can
// inspect each part or rebuild the whole file.
struct Rendered {
    bool opened = false;
    int32_t totalSamples = 0;
    std::vector<uint8_t> header;
    bool headerGiven = false;
    std::string extension;
    std::vector<uint8_t> data;       // bytes, or int32 samples for codec 28
    std::vector<int32_t> samples;    // codec 28 only
    std::vector<int32_t> blockSizes;
    std::vector<uint8_t> levels;
    int32_t blocks = 0;

    // Header, audio and level chunk concatenated in file order. For an unencoded render, data
    // stays empty and the file holds only the header and levels.
    std::vector<uint8_t> File() const
    {
        std::vector<uint8_t> f = header;
        f.insert(f.end(), data.begin(), data.end());
        f.insert(f.end(), levels.begin(), levels.end());
        return f;
    }
};

// Drives the renderer through its full call order: open, header, blocks until a null block, the
// optional level chunk, then close. The request is taken by value because RenderOpen receives a
// pointer to it.
inline Rendered Render(RenderRequest request, bool withLevels = false)
{
    Rendered out;
    Renderer* r = nullptr;
    RenderOpen(&r, &request);
    out.opened = r != nullptr;
    // Read after RenderOpen, so any count the renderer stored in the request is captured.
    out.totalSamples = request.totalSamples;
    int32_t length = 0;
    // Zero-filled, so the extension is a terminated string even if RenderHeader writes nothing.
    char extension[8] = {};
    const uint8_t* header = RenderHeader(&r, &length, extension, withLevels);
    out.headerGiven = header != nullptr;
    if (header)
        out.header.assign(header, header + length);
    out.extension = extension;
    while (RenderBlock* block = RenderNextBlock(&r, withLevels)) {
        EXPECT_GT(block->size, 0);
        ++out.blocks;
        out.blockSizes.push_back(block->size);
        if (request.codec == kRenderNoEncoding) {
            // For an unencoded render, block->size counts frames, so the sample count is size
            // times channels; encoded blocks count bytes.
            out.samples.insert(out.samples.end(), block->data, block->data + size_t(block->size) * size_t(request.channels));
        } else {
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(block->data);
            out.data.insert(out.data.end(), bytes, bytes + block->size);
        }
        // A renderer that never returns null would otherwise loop forever; 100000 blocks is the
        // cutoff.
        if (out.blocks > 100000) {
            ADD_FAILURE() << "the renderer does not end";
            break;
        }
    }
    // After the end has been reached, asking again must still return null.
    EXPECT_EQ(RenderNextBlock(&r, withLevels), nullptr) << "a block after the end";
    int32_t levelLength = 0;
    if (withLevels)
        if (const uint8_t* levels = RenderLevelChunk(&r, &levelLength))
            out.levels.assign(levels, levels + levelLength);
    RenderClose(&r);
    // RenderClose must reset the caller's handle to null.
    EXPECT_EQ(r, nullptr);
    return out;
}

inline void SetPath(PlaylistItem* item, const std::string& path)
{
    // snprintf truncates to the fixed path buffer and always terminates it.
    std::snprintf(item->path, sizeof item->path, "%s", path.c_str());
}

// A 16-bit file of a sine at freq Hz and the given amplitude (of 32767).
inline std::string SineFile(const std::string& name, int channels, int rate, int frames, double freq = 1000.0,
                            int amplitude = 16000)
{
    std::string path = wavfixture::TempPath(name);
    wavfixture::WriteFile(path, wavfixture::Wav16(channels, rate, frames, [&](int i, int c) {
        // Each channel's phase is offset by its index in radians, so the channels carry different
        // samples.
        return int(std::lround(amplitude * std::sin(2.0 * M_PI * freq * i / rate + c)));
    }));
    return path;
}

// Owns an array of items and frees what the renderer gave them.
struct Items {
    std::vector<PlaylistItem> items;
    explicit Items(const std::vector<std::string>& paths) : items(paths.size())
    {
        for (size_t i = 0; i < paths.size(); ++i)
            SetPath(&items[i], paths[i]);
    }
    // Clears every item, which frees the parts array SetParts allocates and whatever the renderer
    // attached.
    ~Items()
    {
        for (PlaylistItem& item : items)
            PlaylistItemClear(&item);
    }
    void SetParts(size_t i, const std::vector<std::pair<int, int>>& parts)
    {
        // Clearing first releases the old parts before the new array replaces them.
        PlaylistItemClear(&items[i]);
        items[i].parts = new FilePart[parts.size()];
        items[i].partCount = int32_t(parts.size());
        for (size_t k = 0; k < parts.size(); ++k) {
            items[i].parts[k].start = parts[k].first;
            items[i].parts[k].end = parts[k].second;
        }
    }
    PlaylistItem* data() { return items.data(); }
    int32_t size() const { return int32_t(items.size()); }
};

// Builds a request over every item with a 64000 bit/s bitrate. currentItem and startMs are -1, and
// mode is 0 unless the caller changes it.
inline RenderRequest Request(Items& items, int32_t codec, int32_t channels = 0, int32_t outputRate = 0)
{
    RenderRequest q;
    q.mode = 0;
    q.codec = codec;
    q.channels = channels;
    q.outputRate = outputRate;
    q.bitrate = 64000;
    q.currentItem = -1;
    q.startMs = -1;
    q.itemCount = items.size();
    q.items = items.data();
    return q;
}

} // namespace renderfixture
