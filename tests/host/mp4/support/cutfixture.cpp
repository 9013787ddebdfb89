/*
 * Builds what the reader and cutter tests start from. TenSecondsOfPictures encodes 250 pictures
 * once and shares them, MakeRecording drives a Recording with them at 25 a second, and
 * VideoSamples reads the video samples back out of any MP4 file by following its own sample tables
 * through a BoxTree walk and the file's raw bytes.
 */
#include "cutfixture.h"

namespace mp4test {

const std::vector<AccessUnit>& TenSecondsOfPictures()
{
    // A function-local static is built once, on first call, so every test shares one encode.
    static const std::vector<AccessUnit> units = [] {
        EncodeSettings settings;
        settings.frames = 250;
        settings.keyframeInterval = 25;
        return EncodeX264(settings);
    }();
    return units;
}

Mp4Movie MakeRecording(const std::string& path, uint64_t max32)
{
    Recording r(path, max32);
    // EXPECT instead of ASSERT because the function returns a value; failures are recorded and the
    // movie is still returned.
    EXPECT_TRUE(r.Start());
    r.FeedAll(TenSecondsOfPictures(), 25);
    EXPECT_TRUE(r.file->Finish());
    return r.file->Movie();
}

std::vector<std::vector<uint8_t>> VideoSamples(const std::string& path)
{
    std::vector<std::vector<uint8_t>> samples;
    BoxTree tree;
    if (!tree.Load(path))
        return samples;
    std::vector<uint8_t> bytes = FileBytes(path);
    // The video track is the one with "avc1".
    for (const Box* trak : tree.All("moov/trak")) {
        const Box* stbl = nullptr;
        // Searches three levels below each trak whatever their types; the last stbl found wins.
        for (const Box& mdia : trak->children)
            for (const Box& minf : mdia.children)
                for (const Box& box : minf.children)
                    if (box.type == "stbl")
                        stbl = &box;
        if (!stbl)
            continue;
        const Box *stsd = nullptr, *stsz = nullptr, *stco = nullptr, *co64 = nullptr, *stsc = nullptr;
        for (const Box& box : stbl->children) {
            if (box.type == "stsd") stsd = &box;
            if (box.type == "stsz") stsz = &box;
            if (box.type == "stco") stco = &box;
            if (box.type == "co64") co64 = &box;
            if (box.type == "stsc") stsc = &box;
        }
        // Only tracks whose first sample entry is avc1, with sizes, sample-to-chunk and chunk
        // offsets present, are read; samples of several such tracks are appended in track order.
        if (!stsd || stsd->children.empty() || stsd->children[0].type != "avc1" || !stsz || !stsc || !(stco || co64))
            continue;
        const Box& offsets = stco ? *stco : *co64;
        // Counts sit after version and flags; stsz also has its default-size field first, so
        // per-sample sizes are read from byte 12 onward.
        uint32_t chunks = Be32(offsets.payload, 4);
        uint32_t sampleCount = Be32(stsz->payload, 8);
        uint32_t entries = Be32(stsc->payload, 4);
        size_t sample = 0;
        for (uint32_t chunk = 1; chunk <= chunks; ++chunk) {
            uint32_t perChunk = 0;
            // Each 12-byte sample-to-chunk entry is first chunk, samples per chunk, description
            // index; a chunk takes the last entry starting at or before it, so entries
            // {1,25},{11,10} give chunk 12 ten samples.
            for (uint32_t e = 0; e < entries; ++e)
                if (Be32(stsc->payload, 8 + 12 * e) <= chunk)
                    perChunk = Be32(stsc->payload, 12 + 12 * e);
            uint64_t at = stco ? Be32(offsets.payload, 8 + 4 * (chunk - 1)) : Be64(offsets.payload, 8 + 8 * (chunk - 1));
            for (uint32_t i = 0; i < perChunk && sample < sampleCount; ++i, ++sample) {
                uint32_t size = Be32(stsz->payload, 12 + 4 * sample);
                // A size past the end of the file, or too small for a length prefix, ends the
                // whole read with the samples gathered so far.
                if (at + size > bytes.size() || size < 4)
                    return samples;
                // The first four bytes, the length prefix, are dropped, so a sample holding one
                // length-prefixed NAL unit yields just that unit.
                samples.emplace_back(bytes.begin() + long(at + 4), bytes.begin() + long(at + size));
                at += size;
            }
        }
    }
    return samples;
}

} // namespace mp4test
