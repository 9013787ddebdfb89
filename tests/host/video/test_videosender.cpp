// The host's video side: the camera switched through VideoInputOn, and the
// encoder hook's rules (no engine, audio not running, the link kinds and
// states that record, send or neither), with pictures from the real
// encoder session, the companion MP4 read back and the RTP packets
// received on loopback and reassembled.
// The host first: the engine's records use Qt's keywords as names.
#include "hostfixture.h"
#include "host/mp4/mp4file.h"
#include "host/recordfile/recordfile.h"
#include "video/encoder/h264session.h"

#include "h264decode.h"
#include "testpictures.h"

#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include <memory>

using namespace hosttest;

namespace {

// Picture size shared by the station profile UseStation sets and the encoder session
// EncodePictures opens, so the two agree.
constexpr int kWidth = 160, kHeight = 96;

// Every unit the encoder handed over, then forwarded to the host's hook as
// the viewfinder installs it; the hook's answers are kept too.
std::vector<videotest::AccessUnit>* handed = nullptr;
// The encoder's callback is a plain function pointer with no context argument, so Forward reaches
// the current test's vectors through these globals; while they are null nothing is kept.
std::vector<int>* answers = nullptr;

// Copies the unit before handing it to the hook, so the record holds what the encoder produced
// whatever the hook does with it; the hook's answer goes back to the encoder unchanged.
int Forward(const uint8_t* data, int length, int64_t pts)
{
    if (handed)
        handed->push_back({std::vector<uint8_t>(data, data + length), pts});
    int answer = VideoEncoderOutputCallback(data, length, pts);
    if (answers)
        answers->push_back(answer);
    return answer;
}

// Flattens every access unit into its NAL units in order, the same form Reassemble produces from
// the packets, so the two lists can be compared; a unit that does not split counts as a test
// failure.
std::vector<std::vector<uint8_t>> Nals(const std::vector<videotest::AccessUnit>& units)
{
    std::vector<std::vector<uint8_t>> all, nals;
    for (const videotest::AccessUnit& unit : units) {
        EXPECT_TRUE(videotest::SplitLengthPrefixed(unit.bytes, &nals));
        all.insert(all.end(), nals.begin(), nals.end());
    }
    return all;
}

// What a receiver makes of RTP H.264 packets: FU-A joined, the parameter
// set packet split at its start code.
std::vector<std::vector<uint8_t>> Reassemble(const std::vector<Received>& packets)
{
    std::vector<std::vector<uint8_t>> nals;
    std::vector<uint8_t> joined;
    for (const Received& r : packets) {
        // Packets no longer than the 12-byte RTP header carry no payload and are skipped; the
        // payload is taken right after those 12 bytes.
        if (r.bytes.size() <= 12)
            continue;
        std::vector<uint8_t> payload(r.bytes.begin() + 12, r.bytes.end());
        const uint8_t type = payload[0] & 0x1F;
        // Type 28 is an FU-A fragment: the start bit 0x80 begins a new NAL whose header is rebuilt
        // from the indicator's top three bits and the fragment's type, each fragment appends its
        // data after the two FU bytes, and the end bit 0x40 completes the NAL.
        if (type == 28) {
            if (payload[1] & 0x80)
                joined.assign(1, uint8_t((payload[0] & 0xE0) | (payload[1] & 0x1F)));
            joined.insert(joined.end(), payload.begin() + 2, payload.end());
            if (payload[1] & 0x40)
                nals.push_back(joined);
            continue;
        }
        // Only a type 7 packet is searched, for its first 00 00 01; split stays 0 when none is
        // found, and a start code at offset 0 counts as none too.
        size_t split = 0;
        for (size_t i = 0; type == 7 && i + 3 <= payload.size(); ++i)
            if (payload[i] == 0 && payload[i + 1] == 0 && payload[i + 2] == 1) {
                split = i;
                break;
            }
        if (split) {
            // The part before the start code and the part after it become two entries, with the
            // three start-code bytes dropped.
            nals.emplace_back(payload.begin(), payload.begin() + split);
            nals.emplace_back(payload.begin() + split + 3, payload.end());
        } else {
            nals.push_back(payload);
        }
    }
    return nals;
}

// Each test gets a fresh host and temporary folder; SetUp and TearDown bind and unbind the globals
// Forward writes to.
class HostVideo : public testing::Test {
protected:
    void SetUp() override
    {
        handed = &units;
        answers = &hookAnswers;
    }
    void TearDown() override
    {
        // The encoder is closed before the globals are cleared, so anything it still drains lands
        // in this test's vectors while they exist.
        EncoderClose();
        handed = nullptr;
        answers = nullptr;
    }
    // With video false the station gets zero width and height; the profile takes effect through
    // NewProfile.
    void UseStation(int32_t protocol, bool video = true)
    {
        station = Station(protocol);
        station.videoWidth = video ? kWidth : 0;
        station.videoHeight = video ? kHeight : 0;
        station.videoFrameRate = 25000;
        host->NewProfile(&station);
    }
    // The companion socket a link with video opens: towards the peer.
    void OpenVideoSocket(uint16_t peerPort)
    {
        // Bound to port 0 on loopback so the system picks a free port; the peer is its only
        // destination.
        auto socket = std::make_unique<LinkSocket>();
        ASSERT_TRUE(socket->Bind(QHostAddress(QHostAddress::LocalHost), 0, false));
        socket->AddDestination(QHostAddress(QHostAddress::LocalHost), peerPort);
        std::lock_guard<LinkSetLock> changing(Fields(*host).datagramLock);
        Fields(*host).videoSocketSet.push_back(std::move(socket));
    }
    // Pictures through the real encoder session into the host's hook,
    // stamped with the time of day 300 ms behind the audio, as the camera
    // does; closing drains what libx264 still holds.
    void EncodePictures(int count)
    {
        ASSERT_EQ(EncoderSetPreset("ultrafast", "zerolatency"), 0);
        ASSERT_EQ(EncoderSetOption("sliced-threads", "0"), 0);
        ASSERT_EQ(EncoderOpen(25, kWidth, kHeight, X264_CSP_NV12, 500, 500, 1000, -1, Forward), 0);
        // Timestamps are in microseconds: the time of day in ms less 300, times 1000, each picture
        // 40000 µs (40 ms, 25 per second) after the last. At 10:00:00.000 the first is (36000000 −
        // 300) × 1000 = 35999700000.
        const int64_t start = (int64_t(QTime::currentTime().msecsSinceStartOfDay()) - 300) * 1000;
        for (int n = 0; n < count; ++n) {
            std::vector<uint8_t> picture =
                videotest::PackPicture(videotest::MakePicture(kWidth, kHeight, n), X264_CSP_NV12, false);
            EncoderEncodeFrame(picture.data(), start + int64_t(n) * 40000);
        }
        // Closing here, not only in TearDown, drains the held pictures into units before the test
        // checks them.
        EncoderClose();
    }
    void FeedAudio(int frames)
    {
        // Blocks of 480 two-channel frames, every sample 1 << 12 (4096), with a flush after the
        // first block and after every tenth one: FeedAudio(4800) is 10 blocks and one flush, 48000
        // * 3 is 300 blocks and 30 flushes.
        std::vector<int32_t> block(2 * 480, 1 << 12);
        for (int at = 0; at < frames; at += 480) {
            host->Recorder().RecordBlock(block.data(), 480);
            if ((at / 480) % 10 == 0)
                host->Recorder().Flush();
        }
    }

    QTemporaryDir dir;
    StationProfile station{};
    std::unique_ptr<CLiveLib> host = std::make_unique<CLiveLib>();
    std::vector<videotest::AccessUnit> units;
    std::vector<int> hookAnswers;
};

} // namespace

// The slot is connected directly, so it runs inside StartVideo and StopVideo and its return value
// is the answer the host sees.
TEST_F(HostVideo, TheCameraFollowsTheStationAndTheViewfindersAnswer)
{
    struct Call {
        bool on;
        void* hook;
    };
    std::vector<Call> calls;
    int viewfinderAnswer = 0;

    // No viewfinder listening: the camera cannot have started.
    UseStation(ProtocolAvRtp);
    EXPECT_EQ(host->StartVideo(), 1);
    EXPECT_FALSE(Fields(*host).videoInputOn);

    QObject::connect(
        host.get(), &CLiveLib::VideoInputOn, host.get(),
        [&](bool on, void* hook) {
            calls.push_back({on, hook});
            return viewfinderAnswer;
        },
        Qt::DirectConnection);
    // callsAfterStart is the number of VideoInputOn calls StartVideo makes; StopVideo makes as
    // many again, so even a camera that refused to start is told to stop.
    struct Case {
        const char* name;
        bool video;
        int viewfinderAnswer;
        int startAnswer;
        bool inputOn;
        size_t callsAfterStart;
    } cases[] = {
        {"a station without video asks nothing", false, 0, 0, false, 0},
        {"the camera runs", true, 0, 0, true, 1},
        {"the camera does not start", true, 1, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        UseStation(ProtocolAvRtp, c.video);
        viewfinderAnswer = c.viewfinderAnswer;
        EXPECT_EQ(host->StartVideo(), c.startAnswer);
        EXPECT_EQ(Fields(*host).videoInputOn, c.inputOn);
        ASSERT_EQ(calls.size(), c.callsAfterStart);
        if (!calls.empty()) {
            EXPECT_TRUE(calls[0].on);
            // Switching on hands the viewfinder the host's encoder hook; switching off hands it
            // null.
            EXPECT_EQ(calls[0].hook, reinterpret_cast<void*>(&VideoEncoderOutputCallback));
        }
        // Reset so that StopVideo's call gets a zero answer whatever the case set.
        viewfinderAnswer = 0;
        EXPECT_EQ(host->StopVideo(), 0);
        EXPECT_FALSE(Fields(*host).videoInputOn);
        ASSERT_EQ(calls.size(), c.callsAfterStart * 2);
        if (!calls.empty()) {
            EXPECT_FALSE(calls[1].on);
            EXPECT_EQ(calls[1].hook, nullptr);
        }
    }
}

TEST_F(HostVideo, TheHookDropsOnlyWhileAudioIsNotRunning)
{
    // A four-byte big-endian length of 2, then the two-byte NAL 0x65 0x88.
    const std::vector<uint8_t> unit = {0, 0, 0, 2, 0x65, 0x88};
    UseStation(ProtocolAvRtp);
    PeerSocket peer;
    ASSERT_TRUE(peer.ok());
    // No engine: accepted, nothing else.
    EXPECT_EQ(VideoEncoderOutputCallback(unit.data(), int(unit.size()), 1000000), int(unit.size()));
    host->StartEngine(0);
    ASSERT_NE(Fields(*host).engine, nullptr);
    // The link is made live by hand, with protocol, state and a video socket towards the peer,
    // without any real connection.
    Fields(*host).SetProtocol(ProtocolAvRtp);
    Fields(*host).state.store(LiveLinkLive);
    OpenVideoSocket(peer.Port());
    // Audio not running: dropped, the one 0.
    EXPECT_EQ(host->VideoEncoderOutput(unit.data(), int(unit.size()), 1000000), 0);
    EXPECT_EQ(Fields(*host).encodedVideoMs.load(), -1);
    Received r;
    EXPECT_FALSE(peer.Receive(&r, 200));
    Fields(*host).audioRunning.store(true);
    // The pts is in microseconds: 2000000 becomes an encodedVideoMs of 2000, and the hook answers
    // with all six bytes.
    EXPECT_EQ(host->VideoEncoderOutput(unit.data(), int(unit.size()), 2000000), int(unit.size()));
    EXPECT_EQ(Fields(*host).encodedVideoMs.load(), 2000);
    ASSERT_TRUE(peer.Receive(&r, 10000));
    // The datagram is a 12-byte RTP header followed by the NAL without its length prefix; the
    // sequence bytes are copied from the packet itself, so they are not checked.
    EXPECT_EQ(r.bytes, (std::vector<uint8_t>{0x80, 0x8E, r.bytes[2], r.bytes[3], 0, 2, 0xBF, 0x20, 0x78, 0x56,
                                             0x34, 0x12, 0x65, 0x88}));
    Fields(*host).audioRunning.store(false);
    Fields(*host).state.store(LiveLinkIdle);
    host->StopEngine();
}

// Every link kind must record all 40 pictures in the companion MP4, while packets reach the peer
// only for the video RTP link once it is live; a peer socket exists in every case so silence can
// be checked too.
TEST_F(HostVideo, EachLinkKindRecordsEveryPictureAndOnlyTheVideoLinkSends)
{
    const int pictures = 40;
    struct Case {
        const char* name;
        int32_t protocol;
        int32_t state;
        bool videoSocket; // only the link with video opens one
        bool sends;
    } cases[] = {
        {"audio-only RTP, live", ProtocolRtp, LiveLinkLive, true, false},
        {"SIP with video, live", ProtocolAvSip, LiveLinkLive, false, false},
        {"RTP with video, live", ProtocolAvRtp, LiveLinkLive, true, true},
        {"RTP with video, not live yet", ProtocolAvRtp, LiveLinkReady, true, false},
        {"SC-RTP with video, live", ProtocolScAvRtp, LiveLinkLive, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        units.clear();
        hookAnswers.clear();
        PeerSocket peer;
        ASSERT_TRUE(peer.ok());
        UseStation(c.protocol);
        ASSERT_EQ(host->OpenRecorder(dir.path(), QStringLiteral("v"), -1, QStringLiteral("%b_%n")), 0);
        const QString wav = Fields(*host).recorder->FileName();
        // The companion shares the recording's name with .mp4 in place of the four characters of
        // .wav: x.wav gives x.mp4.
        const QString mp4 = wav.left(wav.size() - 4) + QStringLiteral(".mp4");
        host->StartEngine(0);
        ASSERT_NE(Fields(*host).engine, nullptr);
        Fields(*host).SetProtocol(c.protocol);
        Fields(*host).state.store(c.state);
        Fields(*host).audioRunning.store(true);
        if (c.videoSocket)
            OpenVideoSocket(peer.Port());
        ASSERT_EQ(host->StartStopRecord(true), RecordOk);
        // 4800 frames go in before the pictures and 144000 after them, so every picture falls
        // inside the recorded span.
        FeedAudio(4800);
        EncodePictures(pictures);
        FeedAudio(48000 * 3);
        ASSERT_EQ(host->StartStopRecord(false), RecordOk) << Fields(*host).recordProblem.toStdString();

        // Every picture was accepted, so the encoder drained into the recording.
        ASSERT_EQ(units.size(), size_t(pictures));
        // Each answer equals its unit's size: the hook accepted every unit, whatever the link
        // kind.
        for (size_t i = 0; i < hookAnswers.size(); ++i)
            EXPECT_EQ(hookAnswers[i], int(units[i].bytes.size())) << i;
        Mp4File reader;
        ASSERT_TRUE(reader.Open(mp4.toStdString()));
        ASSERT_TRUE(reader.OpenRead());
        int slices = 0;
        // Counts slice NALs, types 1 (non-IDR) and 5 (IDR), in the MP4; the test expects one slice
        // per picture.
        for (std::vector<uint8_t> nal = reader.ReadNal(); !nal.empty(); nal = reader.ReadNal())
            slices += (nal[0] & 0x1F) == 1 || (nal[0] & 0x1F) == 5;
        EXPECT_EQ(slices, pictures);

        const std::vector<std::vector<uint8_t>> sent = Nals(units);
        std::vector<Received> packets;
        if (c.sends) {
            // Polls the peer, keeping every packet, until the reassembled NALs are at least as
            // many as were sent, with 20000 as the limit.
            WaitFor(
                [&] {
                    std::vector<Received> more = peer.Drain();
                    packets.insert(packets.end(), more.begin(), more.end());
                    return Reassemble(packets).size() >= sent.size();
                },
                20000);
            EXPECT_EQ(Reassemble(packets), sent);
            // Sequence numbers rise by one from packet to packet, modulo 65536 through the
            // uint16_t cast: 65535 followed by 0 still gives 1.
            for (size_t i = 1; i < packets.size(); ++i)
                EXPECT_EQ(uint16_t((packets[i].bytes[2] << 8 | packets[i].bytes[3])
                                   - (packets[i - 1].bytes[2] << 8 | packets[i - 1].bytes[3])),
                          1);
        } else {
            Received r;
            // Cases that do not send must deliver nothing to the peer within 300.
            EXPECT_FALSE(peer.Receive(&r, 300));
        }

        Fields(*host).audioRunning.store(false);
        Fields(*host).state.store(LiveLinkIdle);
        // The sockets are closed before the next case opens its own peer and video socket.
        host->CloseSockets();
        host->StopEngine();
    }
}
