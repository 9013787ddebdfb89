// Two engines over loopback: the bench's driver program (an engine in its own
// process) sends a tone with one of the engine's own codecs; the engine of
// this test receives it, detects the format from the payload type and its
// format byte, decodes and plays it. The played tone must have the frequency
// and level that went in, with the codec's quality, and play without gaps.
#include "engine/base/codectable.h"
#include "netbench/enginedriver.h"
#include "netbench/wavio.h"
#include "processes.h"
#include "toneanalysis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

using namespace owncodecs;

namespace {

constexpr int32_t kEngineRate = 48000;
// The tone follows a stretch of silence. A receiver starts playing once three
// packets are stored and grows its store to the jitter setting only after
// two seconds' worth of packets have been pumped (at 100 pumps a second:
// about 1.9 s for DIDE's 93 packets a second at 48 kHz, 3.8 s at 96 kHz),
// inserting repeated blocks then. Until then a busy machine's scheduling can
// empty the store, and the growth itself repeats blocks: the tone is
// measured on the settled link.
constexpr double kLeadSeconds = 2.4;
constexpr double kToneSeconds = 1.2;

constexpr double kGainToleranceDb = 0.15;
constexpr int32_t kReceiveBufferMs = 1000;
constexpr double kSenderDeadlineSeconds = 60; // beyond its own length: a stuck sender

struct ChannelTone {
    double hz;
    double levelDb; // of the sine's peak against full scale
    // What comes out: the level change of the path and the least ratio of
    // the tone to everything else that plays with it.
    double gainDb;
    double minSnrDb;
};

struct LinkCase {
    const char* name;
    int32_t codec;
    int32_t channels;
    int32_t networkRate;
    ChannelTone tone[2]; // the second only with two channels
    int32_t sourceRate = kEngineRate; // the sending engine's device rate
    double leadSeconds = kLeadSeconds; // silence before the tone
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class TwoEngines : public ::testing::TestWithParam<LinkCase> {};

std::vector<int32_t> Tones(const LinkCase& c)
{
    const size_t silence = size_t(c.leadSeconds * c.sourceRate);
    const size_t frames = size_t(kToneSeconds * c.sourceRate);
    std::vector<int32_t> samples((silence + frames) * size_t(c.channels));
    for (int ch = 0; ch < c.channels; ++ch) {
        const double amplitude = std::pow(10.0, c.tone[ch].levelDb / 20) * 2147483647.0;
        for (size_t i = 0; i < frames; ++i)
            samples[(silence + i) * size_t(c.channels) + size_t(ch)] =
                int32_t(std::lround(amplitude * std::sin(2 * M_PI * c.tone[ch].hz * double(i) / c.sourceRate)));
    }
    return samples;
}

// What one run of the link gave: per output channel, where the tone played
// and how it measured.
struct LinkRun {
    bool ran = false;
    std::string failure;  // why the run could not be made
    std::string counters; // both engines' counters, for messages
    Span span[2];
    ToneMeasure measure[2];
};

// The sending engine (the bench's driver program) sends the WAV; the
// receiving engine of this process plays whatever arrives on its port, at
// 48 kHz in stereo, and sends nothing. Its own codec setting is L24: the
// format it decodes comes from the packets alone.
LinkRun RunLink(const LinkCase& c, const std::string& wav, const ScratchFolder& folder)
{
    LinkRun run;
    const uint16_t port = FreeUdpPort();
    netbench::DriverConfig receive;
    receive.protocol = 32;
    receive.codec = CodecL24;
    receive.channels = 2;
    receive.sampleRate = kEngineRate;
    receive.inputRate = kEngineRate;
    receive.outputRate = kEngineRate;
    receive.outputChannels = 2;
    receive.listenPort = port;
    receive.destinationPort = 0;
    receive.transmit = false;
    receive.toneLevel = 0; // its own input is silent: the local monitor plays nothing
    // A second of buffer: a loaded machine may hold either engine back that
    // long without a gap in what plays; latency does not matter here.
    receive.jitterMs = kReceiveBufferMs;
    // It plays until the sender has ended and its buffer has played out: a
    // sender that a loaded machine starts late still has its whole tone
    // heard. The run's length is only a deadline for a stuck sender.
    std::atomic<bool> senderEnded{false};
    receive.stopWhen = &senderEnded;
    receive.seconds = c.leadSeconds + kToneSeconds + kSenderDeadlineSeconds;
    receive.drainSeconds = kReceiveBufferMs / 1000.0 + 1.2;
    receive.realTime = true;
    netbench::DriverResult received;
    bool receiverRan = false;
    std::thread receiver([&] { receiverRan = port != 0 && netbench::RunEngine(receive, &received); });

    bool listening = false;
    for (int i = 0; i < 200 && !listening && port != 0; ++i) {
        listening = UdpPortBound(port);
        if (!listening)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ChildProgram sender;
    bool senderOk = false;
    const std::string senderLog = folder.File("sender.log");
    if (listening) {
        const std::vector<std::string> args = {
            ZUVO_NETDRIVER, "--protocol", "32", "--codec", std::to_string(c.codec),
            "--channels", std::to_string(c.channels), "--rate", std::to_string(c.networkRate),
            "--to", "127.0.0.1:" + std::to_string(port), "--in", wav};
        if (sender.Start(args, senderLog))
            senderOk = sender.Finish(c.leadSeconds + kToneSeconds + kSenderDeadlineSeconds);
    }
    senderEnded.store(true);
    receiver.join();
    if (!listening || !receiverRan) {
        run.failure = "the receiving engine could not be set up";
        return run;
    }
    if (!senderOk) {
        run.failure = "the sending engine failed:\n" + FileText(senderLog);
        return run;
    }
    const int32_t* stats = received.linkStats.values;
    std::ostringstream counters;
    counters << "sender: " << FileText(senderLog) << "receiver: " << received.datagramsReceived << " datagrams, "
             << received.datagramsStored << " stored; jitter " << stats[StatJitterPercent] << "%, target "
             << stats[StatLatencyTargetMs] << " ms, lost " << stats[StatLostPackets] << ", latency "
             << stats[StatCurrentLatencyMs] << " ms";
    run.counters = counters.str();
    if (received.output.rate != kEngineRate || received.output.channels != 2) {
        run.failure = "the receiving engine played another format";
        return run;
    }
    run.ran = true;
    for (int ch = 0; ch < 2; ++ch) {
        // One channel is sent to both outputs.
        const ChannelTone& tone = c.tone[c.channels == 2 ? ch : 0];
        const std::vector<double> played = ChannelOf(received.output.samples, 2, ch);
        run.span[ch] = ToneSpan(played, kEngineRate);
        run.measure[ch] = MeasureTone(played, kEngineRate, tone.hz, Trimmed(run.span[ch], kEngineRate, 0.15));
    }
    return run;
}

// The checks of one channel.
void ExpectChannel(const LinkRun& run, int ch, const ChannelTone& tone)
{
    const Span& span = run.span[ch];
    const ToneMeasure& m = run.measure[ch];
    // The whole tone plays once: it is neither cut short nor stretched by
    // repeated blocks (the tail may repeat the last packets briefly).
    EXPECT_GT(span.length(), size_t((kToneSeconds - 0.05) * kEngineRate))
        << "the tone played " << double(span.length()) / kEngineRate << " s of " << kToneSeconds << " s";
    EXPECT_LT(span.length(), size_t((kToneSeconds + 0.15) * kEngineRate))
        << "the tone played " << double(span.length()) / kEngineRate << " s of " << kToneSeconds << " s";
    EXPECT_NEAR(m.frequencyHz, tone.hz, 0.05);
    EXPECT_NEAR(m.levelDb - tone.levelDb, tone.gainDb, kGainToleranceDb);
    EXPECT_GE(m.snrDb, tone.minSnrDb);
    // No click, gap or repeated block anywhere in the tone.
    EXPECT_GE(m.worstBlockSnrDb, tone.minSnrDb - 3) << "a 20 ms stretch of the tone is disturbed";
}

} // namespace

// One run, judged as it is: the receiving engine keeps a second of buffer,
// so a loaded machine holding either engine back does not disturb the tone.
TEST_P(TwoEngines, ToneArrivesWithItsFrequencyLevelAndQuality)
{
    const LinkCase& c = GetParam();
    ScratchFolder folder;
    ASSERT_TRUE(folder.ok());
    netbench::WavAudio input;
    input.rate = c.sourceRate;
    input.channels = c.channels;
    input.samples = Tones(c);
    const std::string wav = folder.File("tone.wav");
    ASSERT_TRUE(netbench::WriteWav(wav, input, 32));

    const LinkRun run = RunLink(c, wav, folder);
    ASSERT_TRUE(run.ran) << run.failure;
    SCOPED_TRACE(run.counters);
    for (int ch = 0; ch < 2; ++ch) {
        const ChannelTone& tone = c.tone[c.channels == 2 ? ch : 0];
        const ToneMeasure& m = run.measure[ch];
        printf("%-16s %s: %.3f Hz, level %.2f dB (gain %.2f dB), SNR %.1f dB, worst 20 ms %.1f dB, %.3f s played\n",
               c.name, ch ? "R" : "L", m.frequencyHz, m.levelDb, m.levelDb - tone.levelDb, m.snrDb, m.worstBlockSnrDb,
               double(run.span[ch].length()) / kEngineRate);
        SCOPED_TRACE(ch == 0 ? "left output" : "right output");
        ExpectChannel(run, ch, tone);
    }
}

// The expected level changes come from the path, not from a run:
//  - DIDE at the device rate is transparent (0 dB);
//  - the receive path converts a stream of another rate to the 48 kHz output
//    with the converter's unscaled table, whose gain is 441/480 (-0.74 dB);
//  - the G.722, G.711 and DIDE-s encoders decimate with fixed filters whose
//    response at the tone is, from their taps: G.722 +0.10 dB at 997 Hz
//    (-0.13 dB at 6 kHz), G.711 +0.39 dB at 997 Hz, DIDE-s 0.00 dB at 440 Hz;
//  - a 6 kHz tone also loses 0.12 dB in G.722's 2-bit upper band (as ffmpeg
//    decodes it) and 0.24 dB more in the 16 to 48 kHz converter's roll-off
//    towards its 7.35 kHz cut-off.
// The SNR bounds lie a little below the measured figures: DIDE 65.9 dB at
// 440 Hz and 56.1 dB at 1 kHz (the codec's own round trip gives the same),
// DIDE-s 50.0 dB, G.722 47.7 dB (27.6 dB for a tone in its 2-bit upper band),
// A-law 38.5 dB, u-law 37.3 dB. DIDE-24 keeps 63 dB at -70 dBFS, where 16
// bits leave at most 28 dB (DIDE measures 28.7 dB at 1 kHz there): the 24
// bits cross the link.
// DIDE switches its pre-emphasis off when a block's largest step exceeds its
// peak and back on only when the peak reaches ten steps, which a 1 kHz tone
// never does (7 at 44.1 kHz): at 44.1 kHz the converter's ringing at the
// tone's onset may turn the emphasis off, depending on where the onset falls
// between the converter's phases, and the tone then codes at 37.5 dB instead
// of 55.7 dB (the codec alone does the same after such an onset).
// G.711 and G.722 tones are off any divisor of their rates (997 Hz), so the
// quantising error is not periodic and measures as noise.
INSTANTIATE_TEST_SUITE_P(
    OwnCodecs, TwoEngines,
    ::testing::Values(
        LinkCase{"DideMono", CodecDide, 1, 48000, {{440, -6, 0, 64}}},
        LinkCase{"DideStereo", CodecDide, 2, 48000, {{1000, -6, 0, 54.5}, {440, -12, 0, 64}}},
        LinkCase{"DideStereo44100", CodecDide, 2, 44100, {{1000, -6, -0.74, 36}, {440, -12, -0.74, 63.5}}},
        LinkCase{"Dide24Stereo", CodecDide24, 2, 48000, {{1000, -6, 0, 54.5}, {440, -70, 0, 60}}},
        // From a 96 kHz device, with the longer lead its packet rate needs.
        LinkCase{"Dide24Mono96000", CodecDide24, 1, 96000, {{1000, -6, -0.74, 60}}, 96000, 4.2},
        LinkCase{"DideS", CodecDideS, 1, 48000, {{440, -6, -0.74, 48.5}}},
        LinkCase{"G722", CodecG722, 1, 48000, {{997, -6, 0.10 - 0.74, 46}}},
        LinkCase{"G722UpperBand", CodecG722, 1, 48000, {{6000, -6, -0.13 - 0.12 - 0.74 - 0.24, 25}}},
        LinkCase{"G711ALaw", CodecG711A, 1, 48000, {{997, -6, 0.39 - 0.74, 37}}},
        LinkCase{"G711MuLaw", CodecG711U, 1, 48000, {{997, -6, 0.39 - 0.74, 36}}}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// Network rates above the device's: a DIDE stream at 88.2 or 96 kHz from a
// 48 kHz device. The send path converts up; its kernel must cut off below the
// input's Nyquist frequency and keep unity gain, or the tone's images go out
// with it and the receiving engine's conversion back to 48 kHz folds them
// onto the tone (once measured: -6.8 dB and 35 dB at 88.2 kHz, -7.9 dB and
// 19.8 dB at 96 kHz). The same stream from a 96 kHz device arrives at
// -0.74 dB and 65 dB.
INSTANTIATE_TEST_SUITE_P(
    NetworkRateAboveTheDevice, TwoEngines,
    ::testing::Values(
        LinkCase{"Dide24Mono96000From48000", CodecDide24, 1, 96000, {{1000, -6, -0.74, 60}}, kEngineRate, 4.2},
        LinkCase{"DideStereo88200From48000", CodecDide, 2, 88200, {{1000, -6, -0.74, 54.5}, {440, -12, -0.74, 64}},
                 kEngineRate, 4.2}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });
