// The recording writer: access units in, a finished MP4 file out, checked box
// by box with the test's own walker.
#include "boxtree.h"
#include "cutfixture.h"
#include "recording.h"
#include "x264units.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace mp4test;

namespace {

using Samples = std::vector<std::vector<uint8_t>>;

// Gives the shared list of x264 access units that two edge cases feed; the test asserts it holds
// 250 units before any case runs.
const std::vector<AccessUnit>& TenSecondsAt25() { return TenSecondsOfPictures(); }

// Tables and header forms one finished recording must show; `CheckRecording` compares each field
// against the boxes it finds.
struct Expected {
    std::vector<std::pair<uint32_t, uint32_t>> timeToSample;        // count, delta
    // stsc entries as first chunk, samples per chunk and description index; an entry holds for
    // every chunk up to the next entry's first chunk.
    std::vector<std::array<uint32_t, 3>> sampleToChunk;
    // One-based sample numbers of the IDR pictures; `CheckRecording` also expects one chunk per
    // entry, starting at that sample.
    std::vector<uint32_t> syncSamples;
    size_t spsCount = 1;
    size_t ppsCount = 1;
    // Ticks of the 90000-a-second media clock, e.g. 250 pictures of 3600 ticks give 900000, ten
    // seconds.
    uint64_t mediaDuration = 0;
    bool wideForms = false;   // 16-byte "mdat" header over "wide", "co64", version-1 headers
};

struct EdgeCase {
    const char* name;
    // Size limit handed to `Recording`; the default case passes kMp4Max32, and the lowered 4096
    // forces the 64-bit forms that `wideForms` expects.
    uint64_t max32;
    // Feeds the recording; gives the NAL units it expects as samples.
    std::function<Samples(Recording&)> feed;
    Expected expected;
};

// Builds `count` values stepping by `step` from `first`, e.g. Range(1, 25, 10) gives 1, 26, ...,
// 226, the sync samples of ten seconds with an IDR each second.
std::vector<uint32_t> Range(uint32_t first, uint32_t step, uint32_t count)
{
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < count; ++i)
        values.push_back(first + i * step);
    return values;
}

// Pictures of hand-made units at `framesPerSecond`: an IDR with its
// parameter sets every `keyInterval` pictures, P slices between.
Samples FeedPictures(Recording& r, double framesPerSecond, int pictures, int keyInterval = 25)
{
    // Only each unit's last NAL, the picture slice, is expected in the media data, since parameter
    // sets go to avcC instead.
    Samples samples;
    for (int i = 0; i < pictures; ++i) {
        std::vector<std::vector<uint8_t>> nals;
        if (i % keyInterval == 0) {
            nals.push_back(Nal(Mp4File::kNalSps, 3, 12));
            nals.push_back(Nal(Mp4File::kNalPps, 3, 5));
            nals.push_back(Nal(Mp4File::kNalIdr, 3, 300, uint8_t(i)));
        } else {
            // Slice lengths cycle through 40..48 so the stsz entries differ from picture to
            // picture.
            nals.push_back(Nal(1, 2, 40 + i % 9, uint8_t(i)));
        }
        samples.push_back(nals.back());
        // Stamps are microseconds, i * 1e6 / rate: at 25 a second they step by 40000, at 1e9 a
        // second every stamp below i = 1000 truncates to 0.
        r.Feed(LengthPrefixed(nals), int64_t(double(i) * 1e6 / framesPerSecond));
    }
    return samples;
}

// Derives the tables of `pictures` pictures fed by `FeedPictures`: e.g. 60 pictures, delta 3600
// give stts {60, 3600}, stsc {1,25,1} then {3,10,1} for the short third chunk, sync samples 1, 26,
// 51 and duration 216000.
Expected PictureTables(int pictures, uint32_t delta, int keyInterval = 25)
{
    Expected e;
    e.timeToSample = {{uint32_t(pictures), delta}};
    e.sampleToChunk = {{1, uint32_t(std::min(pictures, keyInterval)), 1}};
    // A multiple of the interval, e.g. 50 pictures, needs no second stsc entry because every chunk
    // holds 25; a count at or below the interval has only one chunk.
    if (pictures % keyInterval != 0 && pictures > keyInterval)
        e.sampleToChunk.push_back({uint32_t(pictures / keyInterval + 1), uint32_t(pictures % keyInterval), 1});
    e.syncSamples = Range(1, uint32_t(keyInterval), uint32_t((pictures + keyInterval - 1) / keyInterval));
    e.mediaDuration = uint64_t(pictures) * delta;
    return e;
}

std::vector<EdgeCase> EdgeCases()
{
    std::vector<EdgeCase> cases;

    Expected tenSeconds;
    // 3600 ticks is 90000 / 25, one picture at 25 a second.
    tenSeconds.timeToSample = {{250, 3600}};
    tenSeconds.sampleToChunk = {{1, 25, 1}};
    tenSeconds.syncSamples = Range(1, 25, 10);
    tenSeconds.mediaDuration = 900000;
    cases.push_back({"ten seconds of x264 at 25 fps, IDR every second, headers repeated", kMp4Max32,
                     [](Recording& r) {
                         r.FeedAll(TenSecondsAt25(), 25);
                         return Slices(TenSecondsAt25());
                     },
                     tenSeconds});

    // Same tables as ten seconds; only the header forms change.
    Expected wide = tenSeconds;
    wide.wideForms = true;
    cases.push_back({"the same with the 32-bit limit lowered to 4096: 64-bit forms", 4096,
                     [](Recording& r) {
                         r.FeedAll(TenSecondsAt25(), 25);
                         return Slices(TenSecondsAt25());
                     },
                     wide});

    Expected before = PictureTables(25, 3600);
    cases.push_back({"units before the first IDR are dropped, their parameter sets kept", kMp4Max32,
                     [](Recording& r) {
                         // Parameter sets equal to the ones `FeedPictures` repeats with its IDR,
                         // so the expected avcC still holds one SPS.
                         r.Feed(LengthPrefixed({Nal(Mp4File::kNalSps, 3, 12), Nal(Mp4File::kNalPps, 3, 5)}), 0);
                         // Three P slices before any IDR; they are not in the returned samples, so
                         // the media data must lack them.
                         for (int i = 0; i < 3; ++i)
                             r.Feed(LengthPrefixed({Nal(1, 2, 30)}), 1000 * i);
                         // A key interval of 100 puts the only IDR at picture 0 of the 25.
                         return FeedPictures(r, 25, 25, 100);
                     },
                     before});
    // One chunk and a single sync sample follow from that lone IDR.
    cases.back().expected.sampleToChunk = {{1, 25, 1}};
    cases.back().expected.syncSamples = {1};

    // Two runs of 25 with an IDR each: sync samples 1 and 26, and two SPS in avcC because the
    // second run's SPS differs, while its PPS repeats the first.
    Expected twoSets = PictureTables(50, 3600);
    twoSets.spsCount = 2;
    cases.push_back({"a changed SPS is kept beside the first, a repeated one is not", kMp4Max32,
                     [](Recording& r) {
                         Samples samples = FeedPictures(r, 25, 25);
                         std::vector<uint8_t> otherSps = Nal(Mp4File::kNalSps, 3, 12, 0x11);
                         for (int i = 0; i < 25; ++i) {
                             std::vector<std::vector<uint8_t>> nals;
                             if (i == 0)
                                 nals = {otherSps, Nal(Mp4File::kNalPps, 3, 5), Nal(Mp4File::kNalIdr, 3, 200)};
                             else
                                 nals = {Nal(1, 2, 50)};
                             samples.push_back(nals.back());
                             // Stamps continue from one second in 40000 µs steps, keeping the
                             // 25-a-second delta.
                             r.Feed(LengthPrefixed(nals), 1000000 + i * 40000);
                         }
                         return samples;
                     },
                     twoSets});

    cases.push_back({"SEI and other units with reference indication 0 never reach the media data", kMp4Max32,
                     [](Recording& r) {
                         Samples samples;
                         for (int i = 0; i < 25; ++i) {
                             std::vector<std::vector<uint8_t>> nals;
                             if (i == 0)
                                 nals = {Nal(Mp4File::kNalSps, 3, 12), Nal(Mp4File::kNalPps, 3, 5),
                                         Nal(6, 0, 20), Nal(Mp4File::kNalIdr, 3, 200)};
                             else
                                 nals = {Nal(6, 0, 20), Nal(1, 0, 33), Nal(1, 2, 50)};
                             samples.push_back(nals.back());
                             r.Feed(LengthPrefixed(nals), i * 40000);
                         }
                         return samples;
                     },
                     PictureTables(25, 3600)});

    // 91 pictures at 30 a second: delta 90000 / 30 = 3000, sync samples 1, 26, 51, 76 and a last
    // chunk of 16.
    cases.push_back({"30 pictures a second at rate value 25000: the delta becomes 3000", kMp4Max32,
                     [](Recording& r) { return FeedPictures(r, 30, 91); }, PictureTables(91, 3000)});
    // 25.1 differs from 25 by 0.4 %, inside the 1 % the case name allows.
    cases.push_back({"25.1 pictures a second lie inside 1 %: the delta stays 3600", kMp4Max32,
                     [](Recording& r) { return FeedPictures(r, 25.1, 100); }, PictureTables(100, 3600)});
    // 60 pictures at 30 a second span 59 / 30, about 1.97 s, short of two seconds.
    cases.push_back({"30 a second measured over less than two seconds: the delta stays", kMp4Max32,
                     [](Recording& r) { return FeedPictures(r, 30, 60); }, PictureTables(60, 3600)});
    cases.push_back({"units fed in one millisecond measure nothing: the delta stays", kMp4Max32,
                     [](Recording& r) { return FeedPictures(r, 1e9, 101); }, PictureTables(101, 3600)});
    cases.push_back({"a single picture keeps its delta", kMp4Max32,
                     [](Recording& r) { return FeedPictures(r, 25, 1); }, PictureTables(1, 3600)});

    cases.push_back({"a NAL length past the buffer ends the unit; the units before it are kept", kMp4Max32,
                     [](Recording& r) {
                         // Two pictures, IDR and P, at stamps 0 and 40000, so the next stamps
                         // 80000 and 120000 keep the 40 ms spacing.
                         Samples samples = FeedPictures(r, 25, 2);
                         std::vector<uint8_t> good = Nal(1, 2, 60, 0x77);
                         std::vector<uint8_t> unit = LengthPrefixed({good, Nal(1, 2, 80)});
                         // Cutting 10 bytes leaves the second NAL's length word claiming more
                         // bytes than remain; only `good` is expected from this unit.
                         unit.resize(unit.size() - 10);  // the second unit's length now runs past the end
                         r.Feed(unit, 80000);
                         samples.push_back(good);
                         std::vector<uint8_t> stub = LengthPrefixed({Nal(1, 2, 44, 0x78)});
                         // One extra byte after a complete NAL is too short for a length word; the
                         // NAL before it is still expected.
                         stub.push_back(0);  // a length word cut off after the unit
                         r.Feed(stub, 120000);
                         samples.push_back(Nal(1, 2, 44, 0x78));
                         // One for each cut unit above, counted before `Finish`.
                         EXPECT_EQ(r.file->TruncatedUnits(), 2u);
                         return samples;
                     },
                     PictureTables(4, 3600)});
    return cases;
}

// Every check a finished recording must pass, against the case's expectations.
void CheckRecording(const std::string& path, const Samples& samples, const Expected& e)
{
    BoxTree tree;
    ASSERT_TRUE(tree.Load(path));
    std::vector<uint8_t> bytes = FileBytes(path);

    // ftyp, wide (or the 16-byte mdat header over it), mdat, an empty mdat, moov.
    const std::vector<Box>& top = tree.Top();
    // Without the wide forms: ftyp, wide, mdat, the empty mdat and moov; with them the wide box is
    // gone.
    ASSERT_EQ(top.size(), e.wideForms ? 4u : 5u);
    EXPECT_EQ(top[0].type, "ftyp");
    // 8-byte header plus major brand, minor version and two compatible brands; the payload checks
    // read brands at 0, 8 and 12.
    EXPECT_EQ(top[0].size, 24u);
    EXPECT_EQ(Be32(top[0].payload, 0), FourCc("mp42"));
    EXPECT_EQ(Be32(top[0].payload, 8), FourCc("mp42"));
    EXPECT_EQ(Be32(top[0].payload, 12), FourCc("isom"));
    size_t next = 1;
    if (!e.wideForms) {
        EXPECT_EQ(top[1].type, "wide");
        EXPECT_EQ(top[1].size, 8u);
        next = 2;
    }
    const Box& video = top[next];
    EXPECT_EQ(video.type, "mdat");
    // Either way the media data begins at byte 40: 24 + 8 after the wide box, or 24 + 16 when the
    // mdat header takes its place.
    EXPECT_EQ(video.offset, e.wideForms ? 24 : 32);
    EXPECT_EQ(video.headerSize, e.wideForms ? 16 : 8);
    EXPECT_EQ(top[next + 1].type, "mdat");
    EXPECT_EQ(top[next + 1].size, 8u);
    EXPECT_EQ(top[next + 2].type, "moov");
    EXPECT_EQ(tree.All("moov/trak").size(), 1u);

    // The media data holds exactly the expected units, each behind its length.
    std::vector<uint8_t> expectedData;
    for (const std::vector<uint8_t>& s : samples) {
        std::vector<uint8_t> one = LengthPrefixed({s});
        expectedData.insert(expectedData.end(), one.begin(), one.end());
    }
    // Each sample is stored behind a 4-byte length, so the payload must equal the samples' sizes
    // plus 4 each, and then match byte for byte.
    ASSERT_EQ(video.size - uint64_t(video.headerSize), expectedData.size());
    EXPECT_TRUE(std::equal(expectedData.begin(), expectedData.end(), bytes.begin() + video.offset + video.headerSize));

    const std::string stbl = "moov/trak/mdia/minf/stbl/";
    const Box* stts = tree.Find(stbl + "stts");
    ASSERT_NE(stts, nullptr);
    // Word 4 is the entry count after version and flags; entries are 8 bytes from offset 8.
    ASSERT_EQ(Be32(stts->payload, 4), e.timeToSample.size());
    for (size_t i = 0; i < e.timeToSample.size(); ++i) {
        EXPECT_EQ(Be32(stts->payload, 8 + 8 * i), e.timeToSample[i].first) << "stts entry " << i;
        EXPECT_EQ(Be32(stts->payload, 12 + 8 * i), e.timeToSample[i].second) << "stts entry " << i;
    }

    const Box* stsz = tree.Find(stbl + "stsz");
    ASSERT_NE(stsz, nullptr);
    // A common sample size of 0 means one size per sample follows, each the NAL plus its 4-byte
    // length.
    EXPECT_EQ(Be32(stsz->payload, 4), 0u);
    ASSERT_EQ(Be32(stsz->payload, 8), samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(Be32(stsz->payload, 12 + 4 * i), samples[i].size() + 4) << "sample " << i;

    const Box* stsc = tree.Find(stbl + "stsc");
    ASSERT_NE(stsc, nullptr);
    ASSERT_EQ(Be32(stsc->payload, 4), e.sampleToChunk.size());
    for (size_t i = 0; i < e.sampleToChunk.size(); ++i)
        EXPECT_EQ(Words(*stsc, 8 + 12 * i, 3), std::vector<uint32_t>(e.sampleToChunk[i].begin(), e.sampleToChunk[i].end()));

    const Box* stss = tree.Find(stbl + "stss");
    ASSERT_NE(stss, nullptr);
    // Sync sample numbers follow the entry count at offset 8, as many as that count says.
    EXPECT_EQ(Words(*stss, 8, Be32(stss->payload, 4)), e.syncSamples);

    // One chunk per sync sample, each at the length word of its first sample.
    const Box* offsets = tree.Find(stbl + (e.wideForms ? "co64" : "stco"));
    ASSERT_NE(offsets, nullptr) << (e.wideForms ? "co64" : "stco");
    // Exactly one offset table may exist: co64 in wide form, stco otherwise.
    EXPECT_EQ(tree.Find(stbl + (e.wideForms ? "stco" : "co64")), nullptr);
    ASSERT_EQ(Be32(offsets->payload, 4), e.syncSamples.size());
    uint64_t sampleAt = uint64_t(video.offset + video.headerSize);
    size_t sample = 0;
    for (size_t chunk = 0; chunk < e.syncSamples.size(); ++chunk) {
        // Sync samples are one-based, so chunk k starts after samples 0 .. syncSamples[k] - 2; for
        // ten seconds chunk 1 starts past the first 25 samples.
        while (sample + 1 < e.syncSamples[chunk])
            sampleAt += samples[sample++].size() + 4;
        uint64_t offset = e.wideForms ? Be64(offsets->payload, 8 + 8 * chunk) : Be32(offsets->payload, 8 + 4 * chunk);
        EXPECT_EQ(offset, sampleAt) << "chunk " << chunk;
    }

    const Box* mdhd = tree.Find("moov/trak/mdia/mdhd");
    ASSERT_NE(mdhd, nullptr);
    bool v1 = mdhd->payload[0] == 1;
    // Version 1 is expected only in wide form with a duration past 4096, the lowered limit; the
    // ten-second wide case has 900000.
    EXPECT_EQ(v1, e.wideForms && e.mediaDuration > 4096);
    // Timescale sits at 12 in version 0 and 20 in version 1, after two creation and modification
    // times of 4 or 8 bytes.
    EXPECT_EQ(Be32(mdhd->payload, v1 ? 20 : 12), 90000u);
    EXPECT_EQ(v1 ? Be64(mdhd->payload, 24) : Be32(mdhd->payload, 16), e.mediaDuration);
    const Box* mvhd = tree.Find("moov/mvhd");
    ASSERT_NE(mvhd, nullptr);
    EXPECT_EQ(mvhd->payload[0] == 1 ? Be64(mvhd->payload, 24) : Be32(mvhd->payload, 16), e.mediaDuration);
    // Version 1 widens creation, modification and duration by 4 bytes each, 12 bytes in all.
    EXPECT_EQ(mvhd->size, v1 ? 120u : 108u);
    const Box* tkhd = tree.Find("moov/trak/tkhd");
    ASSERT_NE(tkhd, nullptr);
    EXPECT_EQ(tkhd->size, v1 ? 104u : 92u);
    // Low 24 bits are the flags; 7 sets track enabled, in movie and in preview.
    EXPECT_EQ(Be32(tkhd->payload, 0) & 0xFFFFFF, 7u);
    const Box* elst = tree.Find("moov/trak/edts/elst");
    ASSERT_NE(elst, nullptr);
    EXPECT_EQ(Be32(elst->payload, 4), 1u);
    // One edit whose segment duration at offset 8 equals the media duration.
    EXPECT_EQ(elst->payload[0] == 1 ? Be64(elst->payload, 8) : Be32(elst->payload, 8), e.mediaDuration);

    const Box* avcC = tree.Find(stbl + "stsd/avc1/avcC");
    ASSERT_NE(avcC, nullptr);
    // Low two bits 3 mean 4-byte NAL lengths, matching the length words in the media data.
    EXPECT_EQ(avcC->payload[4], 0xFF);
    EXPECT_EQ(avcC->payload[5] & 0x1F, e.spsCount);
    size_t at = 6;
    for (size_t i = 0; i < e.spsCount; ++i)
        at += 2 + Be16(avcC->payload, at);
    EXPECT_EQ(avcC->payload[at], e.ppsCount);
    const Box* avc1 = tree.Find(stbl + "stsd/avc1");
    // Width and height in the visual sample entry, after 24 bytes of reserved fields and data
    // reference index; every case expects 160 by 96.
    EXPECT_EQ(Be16(avc1->payload, 24), 160u);
    EXPECT_EQ(Be16(avc1->payload, 26), 96u);

    const Box* iods = tree.Find("moov/iods");
    ASSERT_NE(iods, nullptr);
    ASSERT_EQ(iods->size, 24u);
    EXPECT_EQ(iods->payload[13], 0xFF) << "audio profile without an audio track";
    EXPECT_EQ(iods->payload[14], 0x0F) << "visual profile";

    const Box* tag = tree.Find("moov/udta/meta/ilst/\xA9too/data");
    ASSERT_NE(tag, nullptr);
    // 8-byte header, 8 bytes of type and locale words, then the tag text with a zero.
    EXPECT_EQ(tag->size, 40u);
    EXPECT_EQ(std::string(tag->payload.begin() + 8, tag->payload.end()), std::string(kMp4ToolTag) + '\0');
    EXPECT_EQ(tree.Find("moov/udta/meta")->size, 45u + 56u);
    // Handler type follows version/flags and a predefined word.
    EXPECT_EQ(Be32(tree.Find("moov/udta/meta/hdlr")->payload, 8), FourCc("mdir"));
}

TEST(Mp4Recording, EdgeCases)
{
    ASSERT_EQ(TenSecondsAt25().size(), 250u);
    for (const EdgeCase& c : EdgeCases()) {
        SCOPED_TRACE(c.name);
        // A fresh folder and recording per case, so no file or state carries between cases.
        ScratchFolder folder;
        Recording r(folder.File("take.mp4"), c.max32);
        ASSERT_TRUE(r.Start());
        Samples samples = c.feed(r);
        // Every case feeds an IDR, so the writer must have left waiting before `Finish`.
        EXPECT_FALSE(r.file->WaitingForKeyframe());
        ASSERT_TRUE(r.file->Finish());
        CheckRecording(r.path, samples, c.expected);
    }
}

TEST(Mp4Recording, WaitingForKeyframeFollowsTheFirstIdr)
{
    ScratchFolder folder;
    Recording r(folder.File("take.mp4"));
    // Before `Start` nothing is being written, so there is nothing to wait for.
    EXPECT_FALSE(r.file->WaitingForKeyframe()) << "not writing yet";
    ASSERT_TRUE(r.Start());
    EXPECT_TRUE(r.file->WaitingForKeyframe());
    r.Feed(LengthPrefixed({Nal(Mp4File::kNalSps, 3, 12), Nal(Mp4File::kNalPps, 3, 5)}), 0);
    r.Feed(LengthPrefixed({Nal(1, 2, 30)}), 40000);
    // Parameter sets and a P slice do not end the wait; only the IDR unit does.
    EXPECT_TRUE(r.file->WaitingForKeyframe());
    r.Feed(LengthPrefixed({Nal(Mp4File::kNalIdr, 3, 30)}), 80000);
    EXPECT_FALSE(r.file->WaitingForKeyframe());
    EXPECT_TRUE(r.file->Finish());
    EXPECT_FALSE(r.file->WaitingForKeyframe());
}

TEST(Mp4Recording, AvOffsetFollowsStampsWithinTwoSeconds)
{
    struct Case {
        const char* name;
        int64_t stampBehindUs;  // how far the picture's stamp lies behind the time of day
        int32_t expectedMs;
    };
    // Set-up gives two frame times (80 ms at 25 fps) until a usable stamp comes.
    const Case cases[] = {
        {"a stamp 120 ms old", 120000, 120},
        {"a stamp of this very millisecond", 0, 0},
        {"a stamp exactly two seconds old", 2000000, 2000},
        {"a stamp just over two seconds old is not taken", 2001000, 80},
        {"a stamp from the future is not taken", -5000, 80},
        {"a stamp of another clock (hours off) is not taken", -5 * 3600 * 1000000ll, 80},
        {"no stamp", INT64_MIN, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        Recording r(folder.File("take.mp4"));
        ASSERT_TRUE(r.Start());
        // Before any stamp the offset is two frame times, 80 ms at 25 a second.
        EXPECT_EQ(r.file->AvOffsetMs(), 80);
        int64_t now = r.startOfDayUs + 40000;
        // INT64_MIN marks the no-stamp case, which is fed as a stamp of 0.
        int64_t stamp = c.stampBehindUs == INT64_MIN ? 0 : now - c.stampBehindUs;
        r.Feed(LengthPrefixed({Nal(Mp4File::kNalIdr, 3, 30)}), 40000, stamp);
        // Taken stamps range from 0 to 2000 ms old inclusive; anything else leaves the 80 ms
        // set-up value.
        EXPECT_EQ(r.file->AvOffsetMs(), c.expectedMs);
        EXPECT_TRUE(r.file->Finish());
    }
}

TEST(Mp4Recording, AnUnwritableFileFailsWithoutWriting)
{
    ScratchFolder folder;
    Recording r(folder.File("no/such/folder/take.mp4"));
    // The folder does not exist, so `Start` fails; feeding and finishing afterwards must still
    // fail quietly.
    EXPECT_FALSE(r.Start());
    std::vector<uint8_t> unit = LengthPrefixed({Nal(Mp4File::kNalIdr, 3, 30)});
    r.Feed(unit, 0);
    EXPECT_FALSE(r.file->Finish());
    EXPECT_FALSE(r.file->Ok());
}

TEST(Mp4Recording, WriteBoxWritesOnlyBoxesItKnows)
{
    ScratchFolder folder;
    Recording r(folder.File("take.mp4"));
    ASSERT_TRUE(r.Start());
    // Returns 0 both for a box type the writer does not know and for tkhd of track 99; `Finish`
    // must still succeed after them.
    EXPECT_EQ(r.file->WriteBox(FourCc("zzzz")), 0);
    EXPECT_EQ(r.file->WriteBox(FourCc("tkhd"), 99), 0) << "no track 99";
    EXPECT_TRUE(r.file->Finish());
}

} // namespace
