// The send path around the header: linear PCM payloads, aggregation and the
// packet size limit, time-shifted duplicates, stop, keep-alive and call
// request packets, the checks of peer-driven sizes, and the trace.
#include "sendercapture.h"

#include "engine/base/codectable.h"
#include "engine/base/trace.h"
#include "engine/dsp/resampler.h"
#include "engine/rtp/rtpheader.h"

#include "tests/support/tracecapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace sendertest;

namespace {

// A sender set up on its own settings record, freed at the end of a test.
struct Fixture {
    EngineSettings settings;
    Sender* sender = SenderCreate();
    Fixture(int32_t codec, int32_t channels, int32_t rate, int32_t protocol, uint8_t frames = 0)
    {
        FillSettings(settings, codec, channels, rate, protocol);
        settings.frames = frames;
        SenderSetParam(sender, 17, 0);
    }
    void Init()
    {
        SenderInit(sender, &settings);
        Capture::Take();
    }
    ~Fixture()
    {
        SenderReset(sender);
        SenderDestroy(sender);
    }
};

} // namespace

TEST(SendPath, LinearPcmPayloadsAreBigEndianUpperBits)
{
    struct Case {
        int32_t codec, channels, rate, protocol;
        int32_t frameSize, bytesPerSample, netRate;
    };
    const Case cases[] = {
        {CodecL16, 2, 44100, 32, 256, 2, 44100},
        {CodecL16, 1, 44100, 32, 512, 2, 44100},
        {CodecL16, 2, 48000, 34, 256, 2, 48000},
        {CodecL24, 2, 48000, 32, 192, 3, 48000},
        {CodecL24, 1, 96000, 34, 384, 3, 96000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.codec << "/" << c.channels << "/" << c.protocol);
        Fixture f(c.codec, c.channels, c.rate, c.protocol);
        f.Init();
        ASSERT_EQ(f.settings.frameSize.load(), c.frameSize);
        EXPECT_EQ(f.settings.sampleRate.load(), c.netRate);
        std::vector<int32_t> block(size_t(c.frameSize * c.channels));
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = int32_t(uint32_t(0x12345678u * uint32_t(i + 1)) & 0xFFFFFF00u); // 24 significant bits
        std::vector<int32_t> copy = block;
        const int32_t bytes = ResampleAndEncode(f.sender, copy.data());
        EXPECT_EQ(bytes, c.frameSize * c.channels * c.bytesPerSample);
        std::vector<Packet> packets = Capture::Take();
        ASSERT_EQ(packets.size(), 1u);
        const size_t at = PayloadOffset(packets[0]) + (PayloadType(packets[0]) == 22 ? 1 : 0);
        ASSERT_EQ(packets[0].size(), at + size_t(bytes));
        for (size_t i = 0; i < block.size(); ++i) {
            const uint8_t* p = packets[0].data() + at + i * size_t(c.bytesPerSample);
            const uint32_t expected = uint32_t(block[i]) >> (c.bytesPerSample == 2 ? 16 : 8);
            const uint32_t got = c.bytesPerSample == 2 ? uint32_t((p[0] << 8) | p[1])
                                                       : (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            ASSERT_EQ(got, expected) << i;
        }
    }
}

TEST(SendPath, AggregationSumsStepsAndStopsShortOfTheSizeLimit)
{
    struct Case {
        const char* name;
        int32_t codec, channels, rate, protocol;
        uint8_t frames;
        int32_t frameBytes;      // payload of one frame
        int32_t increment;
        int32_t framesPerPacket; // what the packets must carry
    };
    const Case cases[] = {
        {"three small frames", CodecMp2, 2, 48000, 32, 3, 384, 1152, 3},
        {"two L16 frames would exceed 1472 bytes", CodecL16, 2, 44100, 32, 4, 1024, 256, 1},
        // Opus frames are joined into one Opus packet, not laid back to back:
        // test_opus_packing.cpp.
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.codec, c.channels, c.rate, c.protocol, c.frames);
        SenderSetParam(f.sender, 17, 1); // worst case: room for the statistics is kept
        f.Init();
        std::vector<uint8_t> frame(size_t(c.frameBytes), 0x5A);
        const int sent = 12;
        for (int i = 0; i < sent; ++i)
            SendRtp(f.sender, frame.data(), c.frameBytes, c.increment, -1);
        FlushAggregation(f.sender);
        std::vector<Packet> packets = Capture::Take();
        ASSERT_EQ(packets.size(), size_t(sent / c.framesPerPacket));
        const PayloadChoice choice = ChoosePayloadType(c.codec, c.channels, c.protocol, -1, false);
        const uint32_t step = uint32_t(choice.clock == RtpClock::Mpeg90kHz
                                           ? int64_t(c.increment) * c.framesPerPacket * 90000 / c.rate
                                           : int64_t(c.increment) * c.framesPerPacket);
        for (size_t k = 0; k < packets.size(); ++k) {
            const Packet& p = packets[k];
            EXPECT_LE(p.size(), size_t(kMaxUdpPayloadBytes));
            const size_t header = PayloadOffset(p) + (PayloadType(p) == 14 ? 4 : PayloadType(p) == 21 ? 1 : 0);
            EXPECT_EQ(p.size() - header, size_t(c.frameBytes * c.framesPerPacket));
            EXPECT_EQ(Be32(p, 4) - Be32(packets[0], 4), uint32_t(k) * step);
        }
    }
}

TEST(SendPath, AacOverSipAggregatesIntoOneAuHeaderSection)
{
    struct Case {
        uint8_t frames;
        int32_t sent;
        size_t expectedPackets;
        int32_t ausInFirst;
    };
    // frames is an 8-bit field: more than 15 AUs would not fit one section
    // as receivers read it.
    const Case cases[] = {{3, 9, 3, 3}, {20, 30, 2, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.frames));
        Fixture f(CodecAacLc, 2, 48000, 34, c.frames);
        f.Init();
        for (int i = 0; i < c.sent; ++i) {
            // One frame as the encoder hands it over SIP: its own one-AU
            // section (0x00 0x10, 13-bit size, 3 zero bits), then the frame.
            const int32_t size = 20 + i;
            std::vector<uint8_t> payload(4 + size_t(size), uint8_t(i));
            payload[0] = 0x00;
            payload[1] = 0x10;
            payload[2] = uint8_t(size >> 5);
            payload[3] = uint8_t((size & 0x1F) << 3);
            SendRtp(f.sender, payload.data(), int32_t(payload.size()), 1024, 96);
        }
        std::vector<Packet> packets = Capture::Take();
        ASSERT_EQ(packets.size(), c.expectedPackets);
        const Packet& p = packets[0];
        EXPECT_TRUE(Marker(p));
        const size_t at = PayloadOffset(p);
        EXPECT_EQ(Be16(p, at), c.ausInFirst * 16); // one AU-headers-length
        size_t body = at + 2 + 2 * size_t(c.ausInFirst);
        for (int i = 0; i < c.ausInFirst; ++i) {
            const int32_t size = Be16(p, at + 2 + 2 * size_t(i)) >> 3;
            ASSERT_EQ(size, 20 + i);
            EXPECT_EQ(p[body], uint8_t(i)); // the frames follow the headers, in order
            body += size_t(size);
        }
        EXPECT_EQ(body, p.size());
        EXPECT_EQ(Be32(packets[1], 4) - Be32(p, 4), uint32_t(1024 * c.ausInFirst));
    }
}

TEST(SendPath, TimeShiftedDuplicates)
{
    Fixture f(CodecL16, 2, 44100, 32);
    SenderSetParam(f.sender, 18, 40); // 172 packets/s x 40 ms: 7 packets back
    f.Init();
    uint8_t frame[16] = {};
    for (int i = 0; i < 10; ++i) {
        frame[0] = uint8_t(i);
        SendRtp(f.sender, frame, sizeof frame, 256, -1);
    }
    std::vector<Packet> packets = Capture::Take();
    // 10 originals, and from the 8th on the copy of the packet 7 earlier.
    ASSERT_EQ(packets.size(), 13u);
    int originals = 0;
    for (const Packet& p : packets) {
        const uint16_t sequence = Be16(p, 2);
        if (p[4] == 8) {
            EXPECT_EQ(sequence, originals);
            ++originals;
        } else {
            EXPECT_EQ(p[4], 9); // the copy's mark
            EXPECT_EQ(sequence + 7, originals - 1);
        }
        EXPECT_EQ(p[12], sequence); // the payload belongs to its own sequence number
    }
    EXPECT_EQ(originals, 10);
}

TEST(SendPath, StopPacketsBypassAggregation)
{
    struct Case {
        const char* name;
        uint8_t compMode;
        uint8_t frames;
        int32_t protocol;
        size_t packets;
    };
    const Case cases[] = {
        {"plain RTP", 0, 0, 32, 1},
        {"aggregating", 0, 3, 32, 1},
        {"compatibility blocks", 1, 2, 32, 2},
        {"SIP sends none here", 0, 0, 34, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(CodecMp2, 2, 48000, c.protocol, c.frames);
        f.settings.compMode = c.compMode;
        f.Init();
        uint8_t frame[100] = {};
        SendRtp(f.sender, frame, sizeof frame, 1152, -1); // half an aggregate stays pending
        Capture::Take();
        const uint32_t sequence = f.sender->sequence.load();
        const uint32_t timestamp = f.sender->timestamp.load();
        SendRtpStop(f.sender);
        std::vector<Packet> packets = Capture::Take();
        ASSERT_EQ(packets.size(), c.packets);
        for (size_t i = 0; i < packets.size(); ++i) {
            const Packet& p = packets[i];
            EXPECT_EQ(Be16(p, 2), uint16_t(sequence));
            EXPECT_EQ(Be32(p, 4), timestamp);
            if (c.compMode == 1) {
                ASSERT_EQ(p.size(), 56u);
                EXPECT_EQ(p[0], 0x90);
                EXPECT_EQ(p[1], 0x0E);
                EXPECT_EQ(Be16(p, 12), 0x0045);
                EXPECT_EQ(p[12 + 6], i == 0 ? 1 : 0); // block A, then B
                EXPECT_EQ(Be16(p, 12 + 8), 0xFFFF);
            } else {
                EXPECT_EQ(p.size(), 12u);
                EXPECT_EQ(PayloadType(p), 0);
            }
        }
    }
}

TEST(SendPath, RelayKeepAliveAndCallRequestBytes)
{
    Fixture f(CodecOpusVoice, 1, 48000, 37);
    f.settings.user = "40123@relay.example";
    f.settings.server = "5550123@relay.example";
    f.settings.displayName = "Reporter 1";
    f.Init();
    uint8_t frame[10] = {};
    SendRtp(f.sender, frame, sizeof frame, 480, -1);
    SendRtp(f.sender, frame, sizeof frame, 480, -1);
    Capture::Take();
    const uint32_t sequence = f.sender->sequence.load();
    const uint32_t timestamp = f.sender->timestamp.load();

    SendRelayKeepAlive(f.sender, 0);
    SendRelayKeepAlive(f.sender, 1);
    // Neither advances the counters the audio packets use.
    EXPECT_EQ(f.sender->sequence.load(), sequence);
    EXPECT_EQ(f.sender->timestamp.load(), timestamp);
    SenderTakeRelayMessage(f.sender, "777");
    SenderInit(f.sender, &f.settings); // a relay message's number becomes the callee
    SendRelayKeepAlive(f.sender, 1);
    std::vector<Packet> packets = Capture::Take();
    ASSERT_EQ(packets.size(), 3u);

    std::vector<uint8_t> header = {0x80, 0x60, uint8_t(sequence >> 8), uint8_t(sequence), uint8_t(timestamp >> 24),
                                   uint8_t(timestamp >> 16), uint8_t(timestamp >> 8), uint8_t(timestamp),
                                   0x00, 0x00, 0x9C, 0xBB}; // SSRC: the relay number 40123, big-endian
    std::vector<uint8_t> keepAlive = header;
    for (char ch : std::string("Reporter 1"))
        keepAlive.push_back(uint8_t(ch));
    EXPECT_EQ(packets[0], keepAlive);

    std::vector<uint8_t> call = header;
    call[0] = 0x90;
    call[1] = 0x61;
    const uint8_t extension[] = {'R', 'I', 0x00, 0x01, 0x00, 0x54, 0xB0, 0x2B}; // 5550123
    call.insert(call.end(), extension, extension + sizeof extension);
    EXPECT_EQ(packets[1], call);
    EXPECT_EQ(Be32(packets[2], 16), 777u);
}

TEST(SendPath, PeerDrivenSizesFallBackToWhatTheCodecOffers)
{
    struct Case {
        const char* name;
        int32_t codec, channels, rate, ptime;
        int32_t expectChannels, expectRate, expectFrameSize;
    };
    const Case cases[] = {
        {"Opus ptime 60", CodecOpusAudio, 2, 48000, 60, 2, 48000, 2880},
        {"Opus ptime 10", CodecOpusLowDelay, 1, 48000, 10, 1, 48000, 480},
        {"Opus ptime 7 is no frame", CodecOpusAudio, 2, 48000, 7, 2, 48000, 960},
        {"Opus ptime 120 exceeds 60 ms", CodecOpusVoice, 1, 48000, 120, 1, 48000, 480},
        {"Opus Voice is mono", CodecOpusVoice, 2, 48000, 20, 1, 48000, 960},
        {"Opus rate from SDP 16000", CodecOpusAudio, 1, 16000, 0, 1, 48000, 960},
        {"L24 rate not offered", CodecL24, 2, 12345, 0, 2, 48000, 192},
        {"L24 eight channels", CodecL24, 8, 48000, 0, 1, 48000, 384},
        {"L24 at 192 kHz", CodecL24, 2, 192000, 0, 2, 192000, 192},
        {"MP2 at 8 kHz", CodecMp2, 2, 8000, 0, 2, 48000, 1152},
        {"AAC-HEv2 is stereo", CodecAacHeV2, 1, 48000, 0, 2, 48000, 2048},
        {"G.722 clock rate from SDP", CodecG722, 1, 8000, 0, 1, 48000, 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.codec, c.channels, c.rate, 34);
        f.settings.ptime = c.ptime;
        f.Init();
        EXPECT_EQ(f.settings.channels, c.expectChannels);
        EXPECT_EQ(f.settings.sampleRate.load(), c.expectRate);
        EXPECT_EQ(f.settings.frameSize.load(), c.expectFrameSize);
        EXPECT_LE(f.settings.frameSize.load() * f.settings.channels, kInputSlotSamples);
    }
}

TEST(SendPath, ResamplesFromTheDeviceRate)
{
    // 48 kHz from the device, 96 kHz on the wire: twice the frames go out.
    Fixture f(CodecL24, 2, 96000, 32);
    f.settings.inputRate = 48000;
    f.Init();
    ASSERT_EQ(f.settings.frameSize.load(), 192);
    std::vector<int32_t> block(192 * 2);
    for (int i = 0; i < 100; ++i) {
        for (size_t j = 0; j < block.size(); ++j)
            block[j] = int32_t(j) << 16;
        ResampleAndEncode(f.sender, block.data());
    }
    std::vector<Packet> packets = Capture::Take();
    // 100 input blocks of 192 frames = 38400 output frames, less what the
    // converter keeps in hand.
    EXPECT_GE(packets.size(), 195u);
    EXPECT_LE(packets.size(), 200u);
    for (size_t k = 1; k < packets.size(); ++k)
        EXPECT_EQ(Be32(packets[k], 4) - Be32(packets[k - 1], 4), 192u);
}

// A device rate the rate converter cannot take sends nothing at all, while
// the same codec sends from a device at its own rate or one the converter
// takes.
TEST(SendPath, DeviceRatesTheConverterCannotTakeSendNothing)
{
    struct Case {
        int32_t inputRate;
        bool sends;
    } cases[] = {{48000, true}, {96000, true}, {kSrcMaxRate * 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputRate);
        Fixture f(CodecL24, 2, 48000, 32);
        f.settings.inputRate = c.inputRate;
        f.Init();
        const int32_t frameSize = f.settings.frameSize.load();
        ASSERT_GT(frameSize, 0);
        std::vector<int32_t> block(size_t(frameSize) * 2, 1 << 20);
        for (int i = 0; i < 40; ++i)
            ResampleAndEncode(f.sender, block.data());
        EXPECT_EQ(!Capture::Take().empty(), c.sends);
    }
}

TEST(SendPath, PasswordNeverTraced)
{
    testsupport::TraceCapture trace(3);
    ASSERT_TRUE(trace.ok());
    {
        Fixture f(CodecL16, 2, 44100, 32);
        f.settings.password = "Sup3r-Secret!";
        f.settings.compMode = 1;
        f.Init();
        std::vector<int32_t> block(512);
        ResampleAndEncode(f.sender, block.data());
        SendRtpStop(f.sender);
        Capture::Take();
    }
    const std::string text = trace.Finish();
    EXPECT_NE(text.find("check to make SSRC from password"), std::string::npos); // traced at all
    EXPECT_EQ(text.find("Sup3r-Secret!"), std::string::npos);
}

TEST(SendPath, RawUdpCarriesTheBareCodecBytes)
{
    // Protocol 33: no RTP header, each encoded frame is one datagram.
    Fixture f(CodecL24, 2, 48000, 33);
    f.Init();
    std::vector<int32_t> block(192 * 2);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = int32_t((0x010203u * uint32_t(i + 1)) << 8);
    std::vector<int32_t> copy = block;
    EXPECT_EQ(ResampleAndEncode(f.sender, copy.data()), 192 * 2 * 3);
    std::vector<Packet> packets = Capture::Take();
    ASSERT_EQ(packets.size(), 1u);
    ASSERT_EQ(packets[0].size(), size_t(192 * 2 * 3));
    for (size_t i = 0; i < block.size(); ++i)
        ASSERT_EQ((uint32_t(packets[0][3 * i]) << 16) | (uint32_t(packets[0][3 * i + 1]) << 8) | packets[0][3 * i + 2],
                  uint32_t(block[i]) >> 8);
    EXPECT_EQ(f.sender->sequence.load(), 0u); // no RTP counters involved
}

// Over SIP nothing is sent while the peer holds the call or while a re-offer
// changed the format the encoder does not code yet; the media clock runs on,
// so the stream comes back with the next sequence number and the timestamp
// of its time.
TEST(SendPath, AHeldOrPausedSipStreamSendsNothingAndResumesOnItsClock)
{
    struct Case {
        const char* name;
        std::function<void(Fixture&)> hold;
        std::function<void(Fixture&)> resume;
    };
    const Case cases[] = {
        {"held by the peer", [](Fixture& f) { f.settings.sendHeld.store(1); },
         [](Fixture& f) { f.settings.sendHeld.store(0); }},
        {"format changed by a re-offer",
         [](Fixture& f) {
             f.settings.codec = CodecL24;
             SenderFollowSipReoffer(f.sender);
         },
         [](Fixture& f) {
             f.settings.codec = CodecL16;
             SenderFollowSipReoffer(f.sender);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(CodecL16, 2, 48000, 34);
        f.Init();
        const int32_t frameSize = f.settings.frameSize.load();
        ASSERT_GT(frameSize, 0);
        std::vector<int32_t> block(size_t(frameSize * 2), 0x10000);
        auto encode = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                std::vector<int32_t> copy = block;
                ResampleAndEncode(f.sender, copy.data());
            }
            return Capture::Take();
        };
        const std::vector<Packet> before = encode(3);
        ASSERT_EQ(before.size(), 3u);
        c.hold(f);
        EXPECT_TRUE(encode(5).empty());
        c.resume(f);
        const std::vector<Packet> after = encode(1);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(uint16_t(Be16(after[0], 2) - Be16(before.back(), 2)), 1u);
        EXPECT_EQ(Be32(after[0], 4) - Be32(before.back(), 4), uint32_t(6 * frameSize));
    }
}

// Audio the air did without (a stall's backlog the host left out) steps the
// stream's timestamp as the clock ran on, as a hold does: by every whole
// codec frame it makes at the network rate, in the codec's RTP clock, the
// rest carried to the next; frames already collected into a packet leave
// first with the timestamp of their time.
TEST(SendPath, AudioLeftOutStepsTheTimestampAsTheClockRanOn)
{
    struct Case {
        const char* name;
        int32_t codec, channels, rate, inputRate; // the station's rate and the input's
        uint8_t frames; // per packet (0: one)
        double firstSkip, secondSkip; // codec frames' worth of input left out, twice
        int64_t stepped;              // codec frames the two steps make together
    };
    const Case cases[] = {
        {"L16 mono (44.1 kHz on the wire)", CodecL16, 1, 48000, 48000, 0, 2.5, 0.6, 3},
        {"L16 converted from a 48 kHz input to 44.1 kHz", CodecL16, 2, 44100, 48000, 0, 2.5, 0.25, 2},
        {"MP2 on its 90 kHz clock", CodecMp2, 2, 48000, 48000, 0, 3, 0, 3},
        {"Opus", CodecOpusAudio, 2, 48000, 48000, 0, 10, 0, 10},
        {"MP2 two frames a packet", CodecMp2, 2, 48000, 48000, 2, 3, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.codec, c.channels, c.rate, 32, c.frames);
        f.settings.inputRate = c.inputRate;
        f.Init();
        Sender* sender = f.sender;
        const int32_t frameSize = sender->frameSize;
        ASSERT_GT(frameSize, 0);
        std::vector<int32_t> frame(size_t(frameSize * c.channels), 1 << 20);
        const int perPacket = c.frames >= 2 ? c.frames : 1;
        // Two packets to learn the step of one, then one frame more
        // (collected, when a packet takes two).
        for (int i = 0; i < 2 * perPacket + 1; ++i)
            ASSERT_GT(EncodeFrame(sender, frame.data()), 0);
        std::vector<Packet> before = Capture::Take();
        ASSERT_GE(before.size(), size_t(2));
        const uint32_t first = Be32(before[0], 4);
        const int64_t perFrame = int64_t(Be32(before[1], 4) - first) / perPacket;
        ASSERT_GT(perFrame, 0);
        auto inputFrames = [&](double codecFrames) {
            return int64_t(std::llround(codecFrames * frameSize * c.inputRate / sender->sampleRate));
        };
        SenderSkipInput(sender, inputFrames(c.firstSkip));
        SenderSkipInput(sender, inputFrames(c.secondSkip));
        for (int i = 0; i < perPacket; ++i)
            ASSERT_GT(EncodeFrame(sender, frame.data()), 0);
        std::vector<Packet> after = Capture::Take();
        if (perPacket > 1) {
            // The collected frame went out alone, at its own time.
            ASSERT_EQ(after.size(), size_t(2));
            EXPECT_EQ(int64_t(Be32(after[0], 4) - first), 2 * perPacket * perFrame);
        } else {
            before.insert(before.end(), after.begin(), after.end());
            after.assign(before.end() - 1, before.end());
        }
        const int64_t framesBefore = 2 * perPacket + 1;
        EXPECT_EQ(int64_t(Be32(after.back(), 4) - first), (framesBefore + c.stepped) * perFrame);
        EXPECT_EQ(Be16(after.back(), 2), uint16_t(Be16(before[0], 2) + (perPacket > 1 ? 3 : framesBefore)))
            << "the sequence runs on without a gap";
    }
}
