// The reader: recordings parse back into the records the writer held, units
// come back in order with their parameter sets and durations, and malformed
// or foreign headers are refused or read within their bounds.
#include "cutfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <unistd.h>

using namespace mp4test;

namespace {

// What a parse must give back of a written track.
void ExpectSameTrack(const Mp4Track& read, const Mp4Track& written)
{
    // Compares field by field what a writer-held track and its parse must share.
    EXPECT_EQ(read.trackId, written.trackId);
    EXPECT_EQ(read.flags, written.flags);
    EXPECT_EQ(read.duration, written.duration);
    EXPECT_EQ(read.volume, written.volume);
    EXPECT_EQ(read.width, written.width);
    EXPECT_EQ(read.height, written.height);
    EXPECT_EQ(read.timescale, written.timescale);
    EXPECT_EQ(read.mediaDuration, written.mediaDuration);
    EXPECT_EQ(read.handlerType, written.handlerType);
    EXPECT_EQ(read.entryWidth, written.entryWidth);
    EXPECT_EQ(read.entryHeight, written.entryHeight);
    EXPECT_EQ(std::string(read.compressorName), std::string(written.compressorName));
    EXPECT_EQ(read.avc.profile, written.avc.profile);
    EXPECT_EQ(read.avc.level, written.avc.level);
    EXPECT_EQ(read.avc.sps, written.avc.sps);
    EXPECT_EQ(read.avc.pps, written.avc.pps);
    EXPECT_EQ(read.channelCount, written.channelCount);
    EXPECT_EQ(read.sampleSize, written.sampleSize);
    EXPECT_EQ(read.sampleRateHz, written.sampleRateHz);
    EXPECT_EQ(read.bufferSize, written.bufferSize);
    // Bitrates are compared after clamping to 0xFFFFFFFF. A written value above 32 bits therefore
    // matches when it comes back saturated.
    EXPECT_EQ(std::min<uint64_t>(read.maxBitrate, 0xFFFFFFFF), std::min<uint64_t>(written.maxBitrate, 0xFFFFFFFF));
    EXPECT_EQ(std::min<uint64_t>(read.avgBitrate, 0xFFFFFFFF), std::min<uint64_t>(written.avgBitrate, 0xFFFFFFFF));
    ASSERT_EQ(read.timeToSample.size(), written.timeToSample.size());
    for (size_t i = 0; i < read.timeToSample.size(); ++i) {
        EXPECT_EQ(read.timeToSample[i].count, written.timeToSample[i].count);
        EXPECT_EQ(read.timeToSample[i].delta, written.timeToSample[i].delta);
    }
    EXPECT_EQ(read.sampleSizes, written.sampleSizes);
    EXPECT_EQ(read.constantSampleSize, written.constantSampleSize);
    EXPECT_EQ(read.sampleCount, written.sampleCount);
    ASSERT_EQ(read.sampleToChunk.size(), written.sampleToChunk.size());
    for (size_t i = 0; i < read.sampleToChunk.size(); ++i) {
        EXPECT_EQ(read.sampleToChunk[i].firstChunk, written.sampleToChunk[i].firstChunk);
        EXPECT_EQ(read.sampleToChunk[i].samplesPerChunk, written.sampleToChunk[i].samplesPerChunk);
    }
    EXPECT_EQ(read.chunkOffsets, written.chunkOffsets);
    // Sync samples are compared only for video tracks.
    if (written.handlerType == FourCc("vide")) {
        EXPECT_EQ(read.syncSamples, written.syncSamples);
    }
    ASSERT_EQ(read.edits.size(), written.edits.size());
    for (size_t i = 0; i < read.edits.size(); ++i) {
        EXPECT_EQ(read.edits[i].segmentDuration, written.edits[i].segmentDuration);
        EXPECT_EQ(read.edits[i].mediaTime, written.edits[i].mediaTime);
    }
}

// Tracks are matched by their number. The metadata handler type is always expected to be "mdir",
// whatever the written movie held.
void ExpectSameMovie(const Mp4Movie& read, const Mp4Movie& written)
{
    EXPECT_EQ(read.majorBrand, written.majorBrand);
    EXPECT_EQ(read.compatibleBrands, written.compatibleBrands);
    EXPECT_EQ(read.timescale, written.timescale);
    EXPECT_EQ(read.duration, written.duration);
    EXPECT_EQ(read.nextTrackId, written.nextTrackId);
    EXPECT_EQ(read.videoTrack, written.videoTrack);
    EXPECT_EQ(read.audioTrack, written.audioTrack);
    EXPECT_EQ(read.metaHandlerType, FourCc("mdir"));
    ASSERT_EQ(read.tracks.size(), written.tracks.size());
    for (const auto& [number, track] : written.tracks) {
        SCOPED_TRACE("track " + std::to_string(number));
        ASSERT_TRUE(read.tracks.count(number));
        ExpectSameTrack(read.tracks.at(number), track);
    }
}

// kMp4Max32 is passed to the writer in one pass and 4096 in the other, which the trace names as
// the 32-bit and 64-bit box forms. Either way the parse has to give back the same records.
TEST(Mp4Reading, RecordingsParseBackAsWritten)
{
    for (uint64_t max32 : {kMp4Max32, uint64_t(4096)}) {
        SCOPED_TRACE(max32 == kMp4Max32 ? "32-bit forms" : "64-bit forms");
        ScratchFolder folder;
        Mp4Movie written = MakeRecording(folder.File("take.mp4"), max32);
        Mp4File file;
        ASSERT_TRUE(file.Open(folder.File("take.mp4")));
        ExpectSameMovie(file.Movie(), written);
        // The video media data and the empty audio one.
        ASSERT_EQ(file.Movie().mediaData.size(), 2u);
        // The recording carries no audio, so its audio media data is empty.
        EXPECT_EQ(file.Movie().mediaData[1].size, 0);
        EXPECT_EQ(file.Movie().videoTrack, 1);
        EXPECT_EQ(file.RateValue(), 25000u);
    }
}

// The stream is read twice to show that OpenRead starts again from the first unit. Each unit has
// to match its slice and report 3600 ticks.
TEST(Mp4Reading, UnitsComeBackInOrderWithParameterSetsAndDurations)
{
    ScratchFolder folder;
    MakeRecording(folder.File("take.mp4"));
    Mp4File file;
    ASSERT_TRUE(file.Open(folder.File("take.mp4")));
    std::vector<std::vector<uint8_t>> expected = Slices(TenSecondsOfPictures());
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first reading" : "reading again from the start");
        ASSERT_TRUE(file.OpenRead());
        size_t units = 0;
        for (std::vector<uint8_t> unit = file.ReadNal(); !unit.empty(); unit = file.ReadNal(), ++units) {
            ASSERT_LT(units, expected.size());
            EXPECT_EQ(unit, expected[units]) << "unit " << units;
            EXPECT_EQ(file.FrameDuration(), 3600);
            // The NAL unit type is the low 5 bits of the first byte. Once an IDR picture is read,
            // Sps() and Pps() must hold units of those types.
            if ((unit[0] & 0x1F) == Mp4File::kNalIdr) {
                EXPECT_EQ(file.Sps()[0] & 0x1F, Mp4File::kNalSps);
                EXPECT_EQ(file.Pps()[0] & 0x1F, Mp4File::kNalPps);
            }
        }
        EXPECT_EQ(units, expected.size());
        file.CloseRead();
    }
    // One second in: the sizes of samples 0 to 24.
    uint64_t firstSecond = 0;
    // Each sample is one unit behind a 4-byte length. The offset at 1000 ms, sample 25, is
    // therefore the sum of samples 0 to 24 plus 4 bytes each.
    for (size_t i = 0; i < 25; ++i)
        firstSecond += expected[i].size() + 4;
    EXPECT_EQ(file.VideoOffsetAt(1000), firstSecond);
    EXPECT_EQ(file.VideoOffsetAt(0), 0u);
    // A time past the end clamps to the size of the video media data.
    EXPECT_EQ(file.VideoOffsetAt(60000), uint64_t(file.Movie().mediaData[0].size)) << "past the end";
}

// Opening the same path again has to parse the file anew. The count drops from 250 to 25 samples
// after the recording is replaced.
TEST(Mp4Reading, OpenParsesAgainWhenTheFileChanged)
{
    ScratchFolder folder;
    std::string path = folder.File("take.mp4");
    MakeRecording(path);
    Mp4File file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.Movie().tracks.at(1).sampleCount, 250u);
    // The recording removed and made again under the same name, shorter.
    Recording again(path);
    ASSERT_TRUE(again.Start());
    std::vector<AccessUnit> firstSecond(TenSecondsOfPictures().begin(), TenSecondsOfPictures().begin() + 25);
    again.FeedAll(firstSecond, 25);
    ASSERT_TRUE(again.file->Finish());
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.Movie().tracks.at(1).sampleCount, 25u);
}

// A box: size, type, payload.
std::vector<uint8_t> MakeBox(const char* type, const std::vector<uint8_t>& payload)
{
    // The 32-bit big-endian size counts the 8 header bytes along with the payload. Only the
    // compact form is produced, never a 64-bit size.
    std::vector<uint8_t> box = {uint8_t((payload.size() + 8) >> 24), uint8_t((payload.size() + 8) >> 16),
                                uint8_t((payload.size() + 8) >> 8), uint8_t(payload.size() + 8)};
    box.insert(box.end(), type, type + 4);
    box.insert(box.end(), payload.begin(), payload.end());
    return box;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const std::vector<uint8_t>& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Big-endian, most significant byte first.
std::vector<uint8_t> Word(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// Builds an ftyp box: the major brand, a minor version of 0, then each compatible brand.
std::vector<uint8_t> Brands(const char* major, std::initializer_list<const char*> compatible)
{
    std::vector<uint8_t> payload(major, major + 4);
    Join({});
    std::vector<uint8_t> minor = Word(0);
    payload.insert(payload.end(), minor.begin(), minor.end());
    for (const char* brand : compatible)
        payload.insert(payload.end(), brand, brand + 4);
    return MakeBox("ftyp", payload);
}

// A track whose sample tables say more than their boxes hold.
std::vector<uint8_t> LyingTrack(uint32_t timescale)
{
    // Byte 15 is the low byte of the track ID, since version and flags, creation and modification
    // time come first at 4 bytes each. The table counts promise 0x7FFFFFFF stts entries,
    // 0xFFFFFFF0 sizes and 0x40000000 offsets. Yet each box holds only one entry.
    std::vector<uint8_t> tkhd(84, 0);
    tkhd[15] = 1;  // track 1
    std::vector<uint8_t> mdhd = Join({Word(0), Word(0), Word(0), Word(timescale), Word(250), Word(0)});
    std::vector<uint8_t> hdlr = Join({Word(0), Word(0), {'v', 'i', 'd', 'e'}, std::vector<uint8_t>(13, 0)});
    std::vector<uint8_t> stts = Join({Word(0), Word(0x7FFFFFFF), Word(250), Word(3600)});
    std::vector<uint8_t> stsz = Join({Word(0), Word(0), Word(0xFFFFFFF0), Word(100)});
    std::vector<uint8_t> stco = Join({Word(0), Word(0x40000000), Word(8)});
    return MakeBox("trak", Join({MakeBox("tkhd", tkhd),
                             MakeBox("mdia", Join({MakeBox("mdhd", mdhd), MakeBox("hdlr", hdlr),
                                               MakeBox("minf", MakeBox("stbl", Join({MakeBox("stts", stts), MakeBox("stsz", stsz),
                                                                             MakeBox("stco", stco)})))}))}));
}

// Wraps an empty free box in `depth` udta boxes. A thousand levels must still open.
std::vector<uint8_t> Nested(int depth)
{
    std::vector<uint8_t> inner = MakeBox("free", {});
    for (int i = 0; i < depth; ++i)
        inner = MakeBox("udta", inner);
    return inner;
}

TEST(Mp4Reading, HeadersAreRefusedOrReadWithinTheirBounds)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool opens;
        off_t sparseTo = 0; // the file made that long (a hole, no disk) after its bytes
    };
    // Four zero bytes after ftyp at the very end of the file form a size-0 header with no type.
    // The file is still expected to open.
    std::vector<uint8_t> zeroSize = Brands("mp42", {"isom"});
    zeroSize.insert(zeroSize.end(), {0, 0, 0, 0});
    // A box of size 4 is smaller than its own 8-byte header and is refused. A size of 1 is
    // followed by a 64-bit size: 0x7FFFFFFF00000000 for the mdat, and 0x10000000 (256 MiB) for the
    // stsz leaf. That leaf is refused only in the case whose file really is that long.
    const Case cases[] = {
        {"brands all \"isom\"", Brands("isom", {"isom", "iso2"}), false},
        {"major brand \"qt  \"", Brands("qt  ", {}), true},
        {"compatible brand \"mp41\"", Brands("isom", {"mp41"}), true},
        {"no \"ftyp\" at all", MakeBox("free", {1, 2, 3}), true},
        {"a box of size 4", Join({Brands("mp42", {}), Word(4), {'f', 'r', 'e', 'e'}}), false},
        {"a box of size 4 inside a container", Join({Brands("mp42", {}), MakeBox("moov", Join({Word(4), {'f', 'r', 'e', 'e'}}))}), false},
        {"a zero word between two boxes of a container is padding",
         Join({Brands("mp42", {}), MakeBox("moov", Join({MakeBox("free", {}), Word(0), MakeBox("free", {})}))}), true},
        {"a zero word at the end of the file", zeroSize, true},
        {"a box larger than its parent", Join({Brands("mp42", {}), MakeBox("moov", Join({Word(0x7FFFFFFF), {'f', 'r', 'e', 'e'}}))}), true},
        {"a 64-bit size past the end of the file",
         Join({Brands("mp42", {}), Word(1), {'m', 'd', 'a', 't'}, Word(0x7FFFFFFF), Word(0), Word(0)}), true},
        {"containers nested a thousand deep", Join({Brands("mp42", {}), Nested(1000)}), true},
        {"sample tables whose counts run past their boxes", Join({Brands("mp42", {}), MakeBox("moov", LyingTrack(90000))}), true},
        {"a zero media timescale", Join({Brands("mp42", {}), MakeBox("moov", LyingTrack(0))}), true},
        {"a leaf larger than any this program writes, cut to the file",
         Join({Brands("mp42", {}), Word(1), {'s', 't', 's', 'z'}, Word(0), Word(0x10000000), std::vector<uint8_t>(8, 0)}), true},
        {"a leaf larger than any this program writes, in a file that holds it",
         Join({Brands("mp42", {}), Word(1), {'s', 't', 's', 'z'}, Word(0), Word(0x10000000), std::vector<uint8_t>(8, 0)}), false,
         off_t(0x10000000) + 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        std::string path = folder.File("odd.mp4");
        WriteBytes(path, c.bytes);
        if (c.sparseTo > 0)
            ASSERT_EQ(truncate(path.c_str(), c.sparseTo), 0);
        Mp4File file;
        EXPECT_EQ(file.Open(path), c.opens);
        // Whatever was read stays within what the file holds.
        for (const auto& [number, track] : file.Movie().tracks) {
            // Each stts entry takes 8 bytes and each size or offset takes 4. No parsed table may
            // therefore hold more entries than the file's bytes could carry.
            EXPECT_LE(track.timeToSample.size(), c.bytes.size() / 8);
            EXPECT_LE(track.sampleSizes.size(), c.bytes.size() / 4);
            EXPECT_LE(track.chunkOffsets.size(), c.bytes.size() / 4);
            if (track.timescale == 0) {
                EXPECT_EQ(file.VideoOffsetAt(1000), 0u) << "an unknown timescale gives an unknown offset";
            }
        }
        // None of these files has samples, so either OpenRead fails or the first unit comes back
        // empty.
        EXPECT_FALSE(file.OpenRead() && !file.ReadNal().empty()) << "no samples to read";
    }
}

// The fields of a sample description entry: a visual entry (78 bytes) and an
// audio one (28 bytes), each with the values the cases look for.
std::vector<uint8_t> VisualEntry()
{
    // Byte 7 is the low byte of the data reference index after 6 reserved bytes. Width and height
    // sit at bytes 24–27, after 16 bytes of predefined and reserved fields.
    std::vector<uint8_t> fields(78, 0);
    fields[7] = 1;                      // data reference index
    fields[24] = 640 >> 8;              // width
    fields[25] = 640 & 0xFF;
    fields[26] = 360 >> 8;              // height
    fields[27] = 360 & 0xFF;
    return MakeBox("avc1", fields);
}

std::vector<uint8_t> AudioEntry()
{
    // The channel count is at bytes 16–17 and the sample size at 18–19. The rate is 16.16 fixed
    // point at bytes 24–27, so 48000 fills the upper half.
    std::vector<uint8_t> fields(28, 0);
    fields[7] = 1;
    fields[17] = 2;                     // channels
    fields[19] = 16;                    // bits
    fields[24] = 48000 >> 8;            // rate, 16.16
    fields[25] = 48000 & 0xFF;
    return MakeBox("mp4a", fields);
}

// A linear PCM entry: stereo 24-bit at 48 kHz (the rate as a double).
std::vector<uint8_t> LpcmEntry()
{
    std::vector<uint8_t> fields(8 + 24, 0);
    fields[7] = 1;
    const double rate = 48000;
    uint64_t bits;
    // Copies the double's bit pattern, which the loop then writes most significant byte first.
    std::memcpy(&bits, &rate, sizeof bits);
    for (int i = 7; i >= 0; --i)
        fields.push_back(uint8_t(bits >> (8 * i)));
    for (uint32_t v : {2u, 0u, 24u, 12u, 6u, 1u})
        for (uint8_t b : Word(v))
            fields.push_back(b);
    return MakeBox("lpcm", fields);
}

// A version/flags word of 1, graphics mode 0x0040, then 6 bytes of colour.
std::vector<uint8_t> VideoMediaHeader() { return MakeBox("vmhd", Join({Word(1), {0, 0x40}, std::vector<uint8_t>(6, 0)})); }

std::vector<uint8_t> Handler(const char* type, const std::string& name)
{
    // Two zero words come first, then the handler type and 12 reserved bytes. The name follows,
    // ending in a NUL byte.
    std::vector<uint8_t> payload = Join({Word(0), Word(0), {uint8_t(type[0]), uint8_t(type[1]), uint8_t(type[2]), uint8_t(type[3])},
                                         std::vector<uint8_t>(12, 0)});
    payload.insert(payload.end(), name.begin(), name.end());
    payload.push_back(0);
    return MakeBox("hdlr", payload);
}

// Track 1 of a handler type with a handler name, its media header boxes and
// one sample description of the given version and entries; `besideMedia`
// goes into the track beside its media box.
std::vector<uint8_t> TrackOf(const char* handler, const std::string& name, const std::vector<uint8_t>& mediaHeader,
                             uint32_t descriptionVersion, const std::vector<uint8_t>& entries,
                             const std::vector<uint8_t>& besideMedia = {})
{
    std::vector<uint8_t> tkhd(84, 0);
    tkhd[15] = 1;
    // The media header has a timescale of 48000 and a duration of 0.
    const std::vector<uint8_t> mdhd = Join({Word(0), Word(0), Word(0), Word(48000), Word(0), Word(0)});
    const std::vector<uint8_t> stsd = MakeBox("stsd", Join({Word(descriptionVersion), Word(1), entries}));
    // An empty name leaves out the handler box altogether, so the media box names no handler type.
    std::vector<uint8_t> media = MakeBox("mdia", Join({MakeBox("mdhd", mdhd), name.empty() ? std::vector<uint8_t>() : Handler(handler, name),
                                                       MakeBox("minf", Join({mediaHeader, MakeBox("stbl", stsd)}))}));
    return MakeBox("trak", Join({MakeBox("tkhd", tkhd), media, besideMedia}));
}

// Each box is read only where it belongs: a sample entry only in a track of
// its kind (and a sound entry only of a version-0 description), a video
// media header only in a video track, a handler only in a media or metadata
// box. Each case shows the field read where the box belongs, or left alone.
TEST(Mp4Reading, BoxesAreReadOnlyWhereTheyBelong)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> moov;
        std::function<void(const Mp4Movie&, const Mp4Track&)> check;
    };
    // 0x01000000 puts version 1 in the top byte of the description's version and flags, with the
    // flags at 0.
    const Case cases[] = {
        {"a handler's name is read to its end", TrackOf("vide", "Video Handler", {}, 0, {}),
         [](const Mp4Movie& m, const Mp4Track& t) {
             EXPECT_EQ(t.handlerType, FourCc("vide"));
             EXPECT_EQ(t.handlerName, "Video Handler");
             EXPECT_EQ(m.videoTrack, 1);
         }},
        {"a metadata handler names the metadata, not the track",
         Join({TrackOf("soun", "Sound Handler", {}, 0, {}),
               MakeBox("udta", MakeBox("meta", Join({Word(0), Handler("mdta", "Metadata")})))}),
         [](const Mp4Movie& m, const Mp4Track& t) {
             EXPECT_EQ(m.metaHandlerType, FourCc("mdta"));
             EXPECT_EQ(m.metaHandlerName, "Metadata");
             EXPECT_EQ(t.handlerType, FourCc("soun"));
             EXPECT_EQ(t.handlerName, "Sound Handler");
             EXPECT_EQ(m.audioTrack, 1);
         }},
        {"a handler outside the media box names no track",
         TrackOf("vide", "", {}, 0, {}, MakeBox("udta", Handler("vide", "Stray"))),
         [](const Mp4Movie& m, const Mp4Track& t) {
             EXPECT_EQ(t.handlerType, 0u);
             EXPECT_EQ(m.videoTrack, 0);
         }},
        {"a visual entry in a video track", TrackOf("vide", "V", {}, 0, VisualEntry()),
         [](const Mp4Movie&, const Mp4Track& t) {
             EXPECT_EQ(t.entryWidth, 640);
             EXPECT_EQ(t.entryHeight, 360);
         }},
        {"a visual entry in a sound track", TrackOf("soun", "S", {}, 0, VisualEntry()),
         [](const Mp4Movie&, const Mp4Track& t) { EXPECT_EQ(t.entryWidth, 0); }},
        {"an audio entry in a sound track", TrackOf("soun", "S", {}, 0, AudioEntry()),
         [](const Mp4Movie&, const Mp4Track& t) {
             EXPECT_EQ(t.channelCount, 2);
             EXPECT_EQ(t.sampleSize, 16);
             EXPECT_EQ(t.sampleRateHz, 48000u);
         }},
        {"an audio entry in a video track", TrackOf("vide", "V", {}, 0, AudioEntry()),
         [](const Mp4Movie&, const Mp4Track& t) { EXPECT_EQ(t.channelCount, 0); }},
        {"an audio entry of a version-1 description", TrackOf("soun", "S", {}, 0x01000000, AudioEntry()),
         [](const Mp4Movie&, const Mp4Track& t) {
             EXPECT_EQ(t.descriptionVersionFlags, 0x01000000u);
             EXPECT_EQ(t.channelCount, 0);
         }},
        {"linear PCM in a sound track", TrackOf("soun", "S", {}, 0, LpcmEntry()),
         [](const Mp4Movie&, const Mp4Track& t) {
             EXPECT_EQ(t.channelCount, 2);
             EXPECT_EQ(t.sampleSize, 24);
             EXPECT_EQ(t.sampleRateHz, 48000u);
         }},
        {"linear PCM in a video track", TrackOf("vide", "V", {}, 0, LpcmEntry()),
         [](const Mp4Movie&, const Mp4Track& t) { EXPECT_EQ(t.channelCount, 0); }},
        {"a video media header in a video track", TrackOf("vide", "V", VideoMediaHeader(), 0, {}),
         [](const Mp4Movie&, const Mp4Track& t) { EXPECT_EQ(t.graphicsMode, 0x40); }},
        {"a video media header in a sound track", TrackOf("soun", "S", VideoMediaHeader(), 0, {}),
         [](const Mp4Movie&, const Mp4Track& t) { EXPECT_EQ(t.graphicsMode, 0); }},
    };
    // Each case becomes an mp42 ftyp followed by a moov holding the case's boxes. Track 1 must
    // exist before its fields are checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string path = folder.File("boxes.mp4");
        WriteBytes(path, Join({Brands("mp42", {}), MakeBox("moov", c.moov)}));
        Mp4File file;
        ASSERT_TRUE(file.Open(path));
        ASSERT_EQ(file.Movie().tracks.count(1), 1u);
        c.check(file.Movie(), file.Movie().tracks.at(1));
    }
}

// A unit's declared length is clamped to the media data that holds it. A sample that no longer
// spans exactly one unit makes OpenRead fail.
TEST(Mp4Reading, UnitLengthsAreClampedToTheMediaData)
{
    ScratchFolder folder;
    std::string path = folder.File("take.mp4");
    MakeRecording(path);
    Mp4File probe;
    ASSERT_TRUE(probe.Open(path));
    const Mp4MediaData data = probe.Movie().mediaData[0];
    std::vector<std::vector<uint8_t>> units = Slices(TenSecondsOfPictures());
    // The third unit's length says 2 GB: it is read to the end of the media data, no further.
    std::vector<uint8_t> bytes = FileBytes(path);
    // The media data position is where the first length prefix begins. Passing two units and their
    // prefixes lands on the third unit's length.
    size_t third = size_t(data.position) + units[0].size() + 4 + units[1].size() + 4;
    // Setting the top byte to 0x7F makes the length at least 0x7F000000.
    bytes[third] = 0x7F;
    WriteBytes(path, bytes);
    Mp4File file;
    ASSERT_TRUE(file.Open(path));
    ASSERT_TRUE(file.OpenRead());
    EXPECT_EQ(file.ReadNal(), units[0]);
    EXPECT_EQ(file.ReadNal(), units[1]);
    std::vector<uint8_t> rest = file.ReadNal();
    // What remains is the media data size minus the bytes before the third unit's payload: two
    // units, three prefixes.
    EXPECT_EQ(rest.size(), size_t(data.size) - (third + 4 - size_t(data.position)));
    EXPECT_TRUE(file.ReadNal().empty());
    // The first unit's length changed: the samples are no longer one unit each.
    bytes[size_t(data.position)] = 0x7F;
    WriteBytes(path, bytes);
    Mp4File changed;
    ASSERT_TRUE(changed.Open(path));
    EXPECT_FALSE(changed.OpenRead());
}

} // namespace
