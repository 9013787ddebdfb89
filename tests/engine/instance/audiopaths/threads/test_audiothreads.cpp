#include "../enginefixture.h"
#include "../playfixture.h"

#include "engine/dsp/resampler.h"
#include "engine/rtp/sender.h"

#include "tests/support/packetcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

using namespace audiotest;

namespace {

// Input and output devices run at once with a meter reader, as on air: no
// data race between the rings' writers and readers, and the monitor signal
// reaches the output.
TEST(AudioThreads, InputOutputAndMeterReadersRunTogether)
{
    Engine engine({2, 2, 20, 0});
    ASSERT_NE(engine.lib, nullptr);
    std::atomic<bool> done{false};
    std::atomic<int64_t> heard{0};

    // At least 800 blocks, and on until the output has heard the monitor
    // signal however the threads are scheduled (the deadline is for a stuck
    // thread).
    std::thread input([&] {
        std::vector<int32_t> in(2 * 240, 0x20000000);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int i = 0; i < 800 || (heard.load() == 0 && std::chrono::steady_clock::now() < deadline); ++i) {
            LiveLibAudioIn(&engine.lib, in.data(), 240, 1);
            std::fill(in.begin(), in.end(), 0x20000000);
            if (i % 8 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        done.store(true);
    });
    std::thread output([&] {
        std::vector<int32_t> out(2 * 240);
        while (!done.load()) {
            LiveLibAudioOut(&engine.lib, out.data(), 240);
            for (int32_t v : out)
                if (v != 0)
                    heard.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    int32_t hold[2], peak[2];
    while (!done.load()) {
        LiveLibGetSendLevels(&engine.lib, hold, peak, 0);
        LiveLibGetReceiveLevels(&engine.lib, hold, peak);
        LiveLibSetHeadphoneGain(&engine.lib, -3.0, -3.0);
        LiveLibSetParam(&engine.lib, ParamMonitorDelayMs, 20);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    input.join();
    output.join();
    EXPECT_GT(heard.load(), 0);
}

// A file plays while the input stops and starts again and the play timer
// tops the player up: the player's reader passes between the input and the
// output thread without a data race, the file is heard on the output in
// every one of the input's silences, and no file value is torn.
TEST(AudioThreads, AFilePlaysOnWhileTheInputStopsAndStarts)
{
    constexpr int kSilences = 3;
    Engine engine({2, 2, 20, 0});
    ASSERT_NE(engine.lib, nullptr);
    PlayingFile file(engine, "stall_thr.wav", 60 * 48000);
    std::atomic<bool> done{false};
    // The silence the input is in, or -1 while it runs.
    std::atomic<int> silence{-1};
    std::atomic<int64_t> heardIn[kSilences] = {};
    std::atomic<int64_t> badValues{0};

    std::thread timer([&] {
        while (!done.load()) {
            LiveLibPlayTimer(&engine.lib);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    // Rounds of running and silence; each silence lasts until the output
    // has heard the file in it (the deadline is for a stuck thread).
    std::thread input([&] {
        std::vector<int32_t> in(2 * 240);
        for (int round = 0; round < kSilences; ++round) {
            for (int i = 0; i < 200; ++i) {
                std::fill(in.begin(), in.end(), 0);
                LiveLibAudioIn(&engine.lib, in.data(), 240, 1);
                for (int32_t v : in)
                    if (RampValue(v) < 0 || RampValue(v) > kRampPeriod)
                        badValues.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            silence.store(round);
            while (heardIn[round].load() == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            silence.store(-1);
        }
        done.store(true);
    });
    // What the monitor still held when the input fell silent (50 ms) is
    // played out within the first 100 ms of output: only what comes later
    // in a silence counts as heard in it.
    std::thread output([&] {
        std::vector<int32_t> out(2 * 240);
        int32_t silentFrames = 0;
        int lastSilence = -1;
        while (!done.load()) {
            const int now = silence.load();
            silentFrames = now >= 0 && now == lastSilence ? silentFrames + 240 : 0;
            lastSilence = now;
            LiveLibAudioOut(&engine.lib, out.data(), 240);
            for (int32_t v : out) {
                if (RampValue(v) < 0 || RampValue(v) > kRampPeriod)
                    badValues.fetch_add(1);
                else if (v != 0 && silentFrames > 4800)
                    heardIn[now].fetch_add(1);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    input.join();
    output.join();
    timer.join();
    for (int round = 0; round < kSilences; ++round)
        EXPECT_GT(heardIn[round].load(), 0) << "silence " << round;
    EXPECT_EQ(badValues.load(), 0);
}

// The codecs encoded on the encoder thread, from an input at another rate:
// the input thread converts the input as it comes and hands each frame over
// the moment the converter has what it needs, whatever the device's pieces;
// the thread sends it at once. Each packet must have left before the next
// piece goes in, and carry exactly what the codec makes of the converter's
// frames of the whole input.
TEST(AudioThreads, ConvertedFramesOfTheThreadCodecsLeaveAsSoonAsTheirInputHasCome)
{
    using testsupport::Packet;
    using testsupport::PacketCapture;
    struct Case {
        const char* name;
        int32_t codec, channels, inputRate, networkRate;
    };
    const Case cases[] = {
        {"Opus 20 ms from 44.1 kHz", CodecOpusAudio, 2, 44100, 48000},
        {"MP2 at 44.1 kHz from 48 kHz", CodecMp2, 2, 48000, 44100},
        {"G.722 from 44.1 kHz", CodecG722, 1, 44100, 48000},
    };
    const int32_t pieces[] = {1, 7, 441, 480, 1024};
    constexpr int32_t kInputFrames = 12000;
    for (const Case& c : cases) {
        for (int32_t piece : pieces) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << piece << " frames");
            EngineConfig config;
            config.channels = c.channels;
            config.codec = c.codec;
            config.inputRate = c.inputRate;
            config.networkRate = c.networkRate;
            config.sendCallback = &PacketCapture::Callback;
            Engine engine(config);
            ASSERT_NE(engine.lib, nullptr);
            const int32_t frameSize = engine.settings.frameSize.load();
            ASSERT_GT(frameSize, 0);
            ASSERT_EQ(engine.settings.sampleRate.load(), c.networkRate);
            PacketCapture::Take();

            // The input each frame needs (it depends on the rates alone).
            std::unique_ptr<SrcState, void (*)(SrcState*)> owned(SrcCreate(), SrcDestroy);
            SrcState* converter = owned.get();
            ASSERT_EQ(SrcSetup(converter, c.inputRate, c.networkRate), 0);
            std::vector<int32_t> needed;
            std::vector<int32_t> scratch(size_t(SrcInputFrames(converter, frameSize) + frameSize) * 2);
            std::vector<int32_t> frame(size_t(frameSize) * size_t(c.channels));
            for (int32_t consumed = 0;;) {
                const int32_t need = consumed + SrcInputFrames(converter, frameSize);
                if (need > kInputFrames)
                    break;
                needed.push_back(need);
                consumed += c.channels == 2 ? SrcConvertStereo(scratch.data(), frame.data(), frameSize, converter)
                                            : SrcConvertMono(scratch.data(), frame.data(), frameSize, converter);
            }

            std::vector<int32_t> network; // the input as it goes to the sender
            std::vector<Packet> packets;
            std::vector<int32_t> in;
            for (int32_t fed = 0; fed < kInputFrames;) {
                const int32_t n = std::min(piece, kInputFrames - fed);
                in.assign(size_t(n) * size_t(c.channels), 0);
                for (int32_t i = 0; i < n; ++i) {
                    const double t = double(fed + i) / c.inputRate;
                    for (int32_t ch = 0; ch < c.channels; ++ch)
                        in[size_t(i * c.channels + ch)] =
                            int32_t(0x20000000 * std::sin(2 * M_PI * (997.0 + 2004.0 * ch) * t));
                }
                LiveLibAudioIn(&engine.lib, in.data(), n, 1);
                network.insert(network.end(), in.begin(), in.end());
                fed += n;
                const size_t due = size_t(std::upper_bound(needed.begin(), needed.end(), fed) - needed.begin());
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                for (;;) {
                    for (Packet& p : PacketCapture::Take())
                        packets.push_back(std::move(p));
                    if (packets.size() >= due || std::chrono::steady_clock::now() > deadline)
                        break;
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                // None before its input, none held once it has come.
                ASSERT_LE(packets.size(), due) << "after " << fed << " input frames";
                if (packets.size() < due)
                    FAIL() << "packet " << packets.size() << " still held after " << fed
                           << " input frames; its frame needed " << needed[packets.size()];
            }
            ASSERT_EQ(packets.size(), needed.size());

            // The same codec on the converter's frames of the whole input,
            // encoded by a sender of its own at the network rate.
            ASSERT_EQ(SrcSetup(converter, c.inputRate, c.networkRate), 0);
            EngineSettings reference;
            reference.codec = c.codec;
            reference.channels = c.channels;
            reference.sampleRate = c.networkRate;
            reference.inputRate = c.networkRate;
            reference.outputRate = 48000;
            reference.outputChannels = 2;
            reference.protocol = engine.settings.protocol;
            reference.bitrate = engine.settings.bitrate;
            reference.sendCallback = &PacketCapture::Callback;
            Sender* sender = SenderCreate();
            SenderInit(sender, &reference);
            ASSERT_EQ(reference.frameSize.load(), frameSize);
            for (size_t k = 0, consumed = 0; k < needed.size(); ++k) {
                consumed += size_t(c.channels == 2 ? SrcConvertStereo(network.data() + consumed * 2, frame.data(),
                                                                     frameSize, converter)
                                                   : SrcConvertMono(network.data() + consumed, frame.data(),
                                                                    frameSize, converter));
                EncodeFrame(sender, frame.data());
            }
            SenderDestroy(sender);
            const std::vector<Packet> expected = PacketCapture::Take();
            ASSERT_EQ(expected.size(), packets.size());
            auto payload = [](const Packet& p) {
                size_t at = 12;
                if (p[0] & 0x10)
                    at += 4 + 4 * size_t(testsupport::Be16(p, 14));
                return Packet(p.begin() + long(at), p.end());
            };
            for (size_t k = 0; k < packets.size(); ++k)
                EXPECT_EQ(payload(packets[k]), payload(expected[k])) << "packet " << k;
        }
    }
}

} // namespace
