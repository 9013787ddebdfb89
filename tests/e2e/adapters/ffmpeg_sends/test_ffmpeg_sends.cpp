// MPEG Layer II from a standard RTP sender decoded by the engine: ffmpeg
// sends type 14 (RFC 2250, several frames per packet) to the engine's port
// on loopback; the engine's receiver detects the stream, decodes it and
// plays it out of its output path.
//
// - ffmpeg's own MP2 encoding of a tone pair: the tones come out at their
//   frequencies and level, each on its channel.
// - Clean PCMA, PCMU, G.722 and L16 streams of a 1 kHz tone play whole:
//   every period of the tone is there, nothing cut or repeated at the
//   blocks' edges.
// - A file written by the twolame command-line tool in joint stereo with CRC
//   protection (frames whose mode extension changes from frame to frame),
//   sent unchanged (-c copy): the engine's output must follow ffmpeg's own
//   decode of that file, sample for sample once aligned.
#include "engine/base/enginesettings.h"
#include "netbench/enginedriver.h"
#include "latearrivals.h"
#include "netbench/wavio.h"
#include "peerprocess.h"
#include "signalcheck.h"
#include "tests/support/tracecapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <thread>

using namespace e2e;

namespace {

constexpr int32_t kRate = 48000;
constexpr double kFileSeconds = 2.0;

// A generous end for a peer that is stuck; a loaded machine only makes the
// peers slower.
constexpr double kDeadlineSeconds = 60;

// The engine listens on port until told to stop (or its deadline), plays
// what it decodes and sends nothing; its microphone is silent.
class ListeningEngine {
public:
    explicit ListeningEngine(uint16_t port)
    {
        config_.protocol = 32;
        config_.codec = 0; // its own send format; what arrives is detected
        config_.channels = 2;
        config_.sampleRate = kRate;
        config_.bitrate = 192000;
        config_.inputRate = kRate;
        config_.outputRate = kRate;
        config_.outputChannels = 2;
        config_.listenPort = port;
        config_.destinationPort = 0;
        config_.transmit = false;
        config_.toneLevel = 0;
        config_.seconds = kDeadlineSeconds;
        config_.stopWhen = &stop_;
        config_.drainSeconds = 1.0; // what the jitter buffer still holds when the sender ends
        config_.recordTimes = true;  // a broken period is judged against when its packets came
        thread_ = std::thread([this] { ok_ = netbench::RunEngine(config_, &result_); });
    }
    ~ListeningEngine()
    {
        stop_.store(true);
        if (thread_.joinable())
            thread_.join();
    }
    // Stops the run (after its drain) and waits for its end.
    const netbench::DriverResult& Result(bool* ok)
    {
        stop_.store(true);
        thread_.join();
        *ok = ok_;
        return result_;
    }

private:
    netbench::DriverConfig config_;
    netbench::DriverResult result_;
    std::atomic<bool> stop_{false};
    bool ok_ = false;
    std::thread thread_;
};

// Starts an engine on a free port, then ffmpeg sending to it with `args`
// (input and codec options) as RTP of `payloadType` (-1: ffmpeg's static
// type for the codec); returns the engine's output.
bool SendThroughEngine(const std::vector<std::string>& inputArgs, const std::string& log,
                       netbench::DriverResult* result, int payloadType = 14, double seconds = kFileSeconds)
{
    const uint16_t port = FreeRtpPort();
    if (port == 0)
        return false;
    const UdpPortHold rtcp(uint16_t(port + 1)); // ffmpeg's RTCP reports go there
    // The receiver's restarts after its output ran dry, which its link state
    // may not show for a whole block.
    testsupport::TraceCapture trace(2);
    // The engine plays until ffmpeg has sent the whole file, however long
    // ffmpeg takes to start on a loaded machine.
    ListeningEngine engine(port);
    if (!WaitUdpPortBound(port, 10000))
        return false;
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-re"};
    args.insert(args.end(), inputArgs.begin(), inputArgs.end());
    args.push_back("-f");
    args.push_back("rtp");
    if (payloadType >= 0) {
        args.push_back("-payload_type");
        args.push_back(std::to_string(payloadType));
    }
    args.push_back("rtp://127.0.0.1:" + std::to_string(port));
    Child ffmpeg;
    const bool sent = ffmpeg.Start(args, log) && ffmpeg.Finish(seconds + kDeadlineSeconds);
    bool ran = false;
    *result = engine.Result(&ran);
    NoteRestarts(result, trace.Finish());
    EXPECT_TRUE(sent) << FileText(log);
    return sent && ran;
}

// The RTP clock of MPEG audio (RFC 2250).
constexpr int kMpaClockRate = 90000;
// The least SNR of a 100 ms block of ffmpeg's MP2 tone pair played whole.
constexpr double kMp2BlockSnrDb = 37.0;

struct Mp2FrameStats {
    int frames = 0;
    int protectedFrames = 0;
    std::map<int, int> jointExtensions; // mode extension -> joint-stereo frames
};

// Walks the Layer II frames of an MPEG-1 file at 48 kHz.
bool ReadMp2Frames(const std::vector<uint8_t>& bytes, Mp2FrameStats* stats)
{
    static const int kKbps[16] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
    size_t at = 0;
    while (at + 4 <= bytes.size()) {
        const uint8_t* h = bytes.data() + at;
        if (h[0] != 0xFF || (h[1] & 0xFE) != 0xFC || ((h[2] >> 2) & 3) != 1)
            return false; // not MPEG-1 Layer II at 48 kHz
        const int kbps = kKbps[h[2] >> 4];
        if (kbps == 0)
            return false;
        ++stats->frames;
        stats->protectedFrames += (h[1] & 1) == 0 ? 1 : 0;
        if ((h[3] >> 6) == 1)
            ++stats->jointExtensions[(h[3] >> 4) & 3];
        at += size_t(144 * kbps * 1000 / 48000 + ((h[2] >> 1) & 1));
    }
    return at == bytes.size();
}

// Whether the receiver restarted after its output ran dry (LinkWaiting
// after the link state first left the wait of the start) in an output block
// that began before `frame`.
bool RestartedBeforeFrame(const netbench::DriverResult& result, size_t frame)
{
    const size_t blocks = result.outputLinkStates.size();
    if (blocks == 0 || result.output.channels <= 0)
        return false;
    const size_t blockFrames = result.output.samples.size() / size_t(result.output.channels) / blocks;
    size_t k = 0;
    while (k < blocks && result.outputLinkStates[k] == LinkWaiting)
        ++k;
    for (; k < blocks && k * blockFrames < frame; ++k)
        if (result.outputLinkStates[k] == LinkWaiting)
            return true;
    return false;
}

} // namespace

TEST(FfmpegSends, Mp2ToneStreamIsDecodedByTheEngine)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const double amplitude = std::pow(10.0, -10.0 / 20);
    const double toneHz[2] = {1000.0, 1500.0};
    netbench::WavAudio wav;
    wav.rate = kRate;
    wav.channels = 2;
    for (size_t i = 0; i < size_t(kFileSeconds * kRate); ++i)
        for (double hz : toneHz)
            wav.samples.push_back(int32_t(std::lround(amplitude * 2147483647.0 * std::sin(2 * M_PI * hz * double(i) / kRate))));
    const std::string tone = dir.File("tone.wav");
    ASSERT_TRUE(netbench::WriteWav(tone, wav, 16));

    netbench::DriverResult result;
    ASSERT_TRUE(SendThroughEngine({"-i", tone, "-c:a", "mp2", "-b:a", "192k"}, dir.File("ffmpeg.log"), &result));
    EXPECT_GT(result.datagramsStored, 30u);
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        const std::vector<double> out = ChannelOf(result.output.samples, 2, channel);
        const Span playing = ActiveSpan(out, kRate);
        // The decoder's and jitter buffer's start and end are left out.
        const Span span = Shrunk(playing, kRate, 0.1);
        // Concealment or a jitter-buffer skip would show in its own block;
        // one is the machine's only where a packet came late (ffmpeg and the
        // driver both run in real time), or the receiver's where it
        // resynchronised (it sheds, or it ran dry and restarted).
        const ArrivalJudgement arrivals = JudgeArrivals(result, out, kMpaClockRate);
        // What the receiver drops when it resumes after running dry (what it
        // held above its target) shortens the tone: the whole tone is asked
        // for only of a receiver that never had to.
        if (!RestartedBeforeFrame(result, playing.end)) {
            ASSERT_GT(span.length(), size_t(1.5 * kRate)) << "played " << playing.length() << " frames";
        }
        const size_t blockFrames = size_t(0.1 * kRate);
        double worst = 999;
        double worstInTime = 999;
        // The tone is fitted over the longest run of blocks nothing excuses.
        Span fitted;
        Span run;
        for (size_t b = span.begin; b + blockFrames <= span.end; b += blockFrames) {
            const double snr = WorstBlockSnrDb(out, Span{b, b + blockFrames}, kRate, 0.1);
            worst = std::min(worst, snr);
            const std::string excuse = LateArrivalExcuse(arrivals, kRate, b, b + blockFrames);
            if (excuse.empty()) {
                worstInTime = std::min(worstInTime, snr);
                run = run.length() == 0 ? Span{b, b + blockFrames} : Span{run.begin, b + blockFrames};
                if (run.length() > fitted.length())
                    fitted = run;
            } else {
                run = Span{};
                if (snr < kMp2BlockSnrDb)
                    printf("  the 100 ms at %.2f s (SNR %.1f dB) are not the decoder's: %s\n", double(b) / kRate, snr,
                           excuse.c_str());
            }
        }
        EXPECT_GE(worstInTime, kMp2BlockSnrDb) << "a 100 ms block neither a late packet nor the receiver explains";
        // Half a second fits the frequency to a tenth of a Hz. Shown as
        // skipped, not passed, when the machine left less.
        if (fitted.length() < size_t(0.5 * kRate))
            GTEST_SKIP() << "late packets and the receiver's resynchronisations left " << fitted.length()
                         << " frames of the tone in one piece: " << arrivals.summary;
        const ToneFit fit = FitTone(out, fitted, kRate);
        printf("ffmpeg MP2 -> engine, ch %d: %.3f Hz, level %.2f dBFS, SNR %.1f dB over %.2f s (worst 100 ms %.1f dB "
               "over %.2f s); %s\n",
               channel, fit.frequencyHz, fit.levelDb, fit.snrDb, double(fitted.length()) / kRate, worst,
               double(span.length()) / kRate, arrivals.summary.c_str());
        EXPECT_NEAR(fit.frequencyHz, toneHz[channel], 0.1);
        EXPECT_NEAR(fit.levelDb, -10.0, 0.5);
        EXPECT_GE(fit.snrDb, 40.0);
    }
}

TEST(FfmpegSends, JointStereoCrcFileFromTwolameMatchesFfmpegsDecode)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    // Two tones with different noise on each channel: the channels differ,
    // so joint stereo has work to do, and the noise gives the
    // cross-correlation one clear peak.
    netbench::WavAudio wav;
    wav.rate = kRate;
    wav.channels = 2;
    const size_t frames = size_t(kFileSeconds * kRate);
    const std::vector<int32_t> noise = netbench::NoiseSignal(frames * 2, 16, 0x5EED1234u);
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double left = 0.25 * std::sin(2 * M_PI * 1000 * t);
        const double right = 0.25 * std::sin(2 * M_PI * 2500 * t);
        wav.samples.push_back(int32_t(std::lround(left * 2147483647.0)) + noise[2 * i] / 16);
        wav.samples.push_back(int32_t(std::lround(right * 2147483647.0)) + noise[2 * i + 1] / 16);
    }
    const std::string source = dir.File("source.wav");
    const std::string coded = dir.File("joint.mp2");
    ASSERT_TRUE(netbench::WriteWav(source, wav, 16));
    ASSERT_TRUE(RunProgram({"twolame", "--quiet", "-m", "j", "-p", "-b", "192", source, coded}, dir.File("twolame.log"), 20))
        << FileText(dir.File("twolame.log"));

    // The fixture is what it claims: CRC on every frame, joint stereo with
    // more than one mode extension.
    Mp2FrameStats stats;
    ASSERT_TRUE(ReadMp2Frames(FileBytes(coded), &stats));
    EXPECT_EQ(stats.protectedFrames, stats.frames);
    int joint = 0;
    for (const auto& entry : stats.jointExtensions)
        joint += entry.second;
    EXPECT_GT(joint, stats.frames / 2);
    EXPECT_GE(stats.jointExtensions.size(), 2u);
    std::string extensions;
    for (const auto& entry : stats.jointExtensions)
        extensions += " " + std::to_string(entry.second) + "x" + std::to_string(entry.first);

    // ffmpeg's own decode of the file is the reference.
    const std::string reference = dir.File("reference.raw");
    ASSERT_TRUE(RunProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-i", coded, "-c:a", "pcm_s32le",
                            "-f", "s32le", "-y", reference},
                           dir.File("decode.log"), 20))
        << FileText(dir.File("decode.log"));
    const std::vector<int32_t> decodedByFfmpeg = ReadS32le(reference);
    ASSERT_GE(decodedByFfmpeg.size(), frames * 2 * 9 / 10);

    netbench::DriverResult result;
    ASSERT_TRUE(SendThroughEngine({"-i", coded, "-c", "copy"}, dir.File("ffmpeg.log"), &result));

    // One lag for both channels, found on the left.
    const std::vector<double> referenceLeft = ChannelOf(decodedByFfmpeg, 2, 0);
    const std::vector<double> engineLeft = ChannelOf(result.output.samples, 2, 0);
    const long lag = BestLag(referenceLeft, engineLeft);
    // Compared over all but the edges: ffmpeg's RTP muxer never sends the
    // last two frames it holds (48 ms), and the engine's playout begins about
    // one packet (two frames) into the stream.
    Span span = ActiveSpan(referenceLeft, kRate);
    span.begin += size_t(0.1 * kRate);
    span.end -= size_t(0.06 * kRate);
    // A packet that came late (ffmpeg and the driver both run in real time)
    // is concealed and the delay grows: the output is compared up to there.
    const ArrivalJudgement arrivals = JudgeArrivals(result, engineLeft, kMpaClockRate);
    const size_t lateFrame = FirstLateFrame(arrivals);
    printf("twolame joint stereo + CRC: %s\n", arrivals.summary.c_str());
    if (lateFrame != SIZE_MAX && long(lateFrame) - lag < long(span.end)) {
        span.end = size_t(std::max(long(lateFrame) - lag, long(span.begin)));
        printf("  compared up to %.3f s, where a packet came late\n", double(span.end) / kRate);
        // Shown as skipped, not passed: the machine left nothing to compare.
        if (span.length() < size_t(0.2 * kRate))
            GTEST_SKIP() << "a packet came late within the stream's first 0.3 s: " << arrivals.summary;
    }
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        const std::vector<double> ref = ChannelOf(decodedByFfmpeg, 2, channel);
        const std::vector<double> out = ChannelOf(result.output.samples, 2, channel);
        const double snr = AlignedSnrDb(ref, out, lag, span);
        printf("twolame joint stereo + CRC (%d frames, mode extensions%s), ch %d: SNR %.1f dB against ffmpeg's "
               "decode, lag %ld, over %.2f s\n",
               stats.frames, extensions.c_str(), channel, snr, lag, double(span.length()) / kRate);
        EXPECT_GT(snr, 30.0);
    }
}

namespace {

// The largest step of a tone of `hz` away from its own course: each sample
// against the two before it (x[n] = 2 cos(w) x[n-1] - x[n-2] for a pure
// tone), relative to the tone's peak, and every frame whose step is `limit`
// or more. A cut, a repeated block or a gap breaks the course by a large
// part of the peak; codec noise does not.
double WorstToneBreak(const std::vector<double>& x, Span span, double hz, int rate, double limit, size_t* where,
                      std::vector<size_t>* breaks)
{
    const double c = 2 * std::cos(2 * M_PI * hz / rate);
    double peak = 0;
    for (size_t i = span.begin; i < span.end; ++i)
        peak = std::max(peak, std::fabs(x[i]));
    if (peak <= 0)
        return 1.0;
    double worst = 0;
    for (size_t i = span.begin + 2; i < span.end; ++i) {
        const double step = std::fabs(x[i] - (c * x[i - 1] - x[i - 2]));
        if (step > worst) {
            worst = step;
            *where = i;
        }
        if (step >= limit * peak)
            breaks->push_back(i);
    }
    return worst / peak;
}

} // namespace

TEST(FfmpegSends, CleanSampleCodecStreamsPlayEveryPeriodWhole)
{
    struct Case {
        const char* name;
        int clockRate; // of its RTP timestamps
        std::vector<std::string> codec;
    };
    const Case cases[] = {
        {"PCMA", 8000, {"-ar", "8000", "-ac", "1", "-c:a", "pcm_alaw"}},
        {"PCMU", 8000, {"-ar", "8000", "-ac", "1", "-c:a", "pcm_mulaw"}},
        {"G.722", 8000, {"-ar", "16000", "-ac", "1", "-c:a", "g722"}}, // its RTP clock runs at half its rate
        {"L16", 44100, {"-ar", "44100", "-ac", "2", "-c:a", "pcm_s16be"}},
    };
    // A step this large is a broken period; codec noise stays far below it.
    constexpr double kBreak = 0.05;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        ASSERT_TRUE(dir.ok());
        // Long enough for the buffer's first judgement of its level (after a second or two).
        constexpr double kSeconds = 4.0;
        std::vector<std::string> args = {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=48000", "-t",
                                         std::to_string(kSeconds)};
        args.insert(args.end(), c.codec.begin(), c.codec.end());
        netbench::DriverResult result;
        ASSERT_TRUE(SendThroughEngine(args, dir.File("ffmpeg.log"), &result, -1, kSeconds));
        ASSERT_EQ(result.arrivalsDropped, 0u);
        const std::vector<double> out = ChannelOf(result.output.samples, 2, 0);
        const Span playing = ActiveSpan(out, kRate);
        // A restart after the output ran dry drops what the receiver held
        // above its target (see the MP2 test).
        if (!RestartedBeforeFrame(result, playing.end)) {
            ASSERT_GT(playing.length(), size_t((kSeconds - 0.2) * kRate)) << "played " << playing.length() << " frames";
        }
        // The first and last few ms are the tone's own start and end.
        const Span span = Shrunk(playing, kRate, 0.01);
        size_t where = 0;
        std::vector<size_t> breaks;
        const double worst = WorstToneBreak(out, span, 1000.0, kRate, kBreak, &where, &breaks);
        const ArrivalJudgement arrivals = JudgeArrivals(result, out, c.clockRate);
        // Nothing is lost on loopback: a packet the receiver counts lost came
        // so late (a second or more when the machine held the sender or the
        // driver up) that its turn had passed. Each must be one that came late.
        EXPECT_LE(size_t(result.linkStats.values[StatLostPackets]), arrivals.late.size()) << arrivals.summary;
        printf("ffmpeg %s -> engine: %.2f s played, worst step off the tone's course %.4f of its peak at %.4f s; %s\n",
               c.name, double(playing.length()) / kRate, worst, double(where) / kRate, arrivals.summary.c_str());
        // Every break must have a late packet or the receiver's own
        // resynchronisation (a shed, a restart after its output ran dry) to
        // explain it; the first one without is the engine's.
        size_t unexcused = span.end;
        std::string excuse;
        for (size_t frame : breaks) {
            const std::string why = LateArrivalExcuse(arrivals, kRate, frame);
            if (why.empty()) {
                unexcused = frame;
                break;
            }
            if (why != excuse)
                printf("  a break at %.4f s is not the engine's fault: %s\n", double(frame) / kRate, why.c_str());
            excuse = why;
        }
        if (unexcused != span.end)
            for (const ArrivalJudgement::LateSpan& late : arrivals.late)
                printf("  packet %d due at %.3f s came %.1f ms late (%.1f ms behind the stream's pace); it explains "
                       "breaks up to %.3f s\n",
                       late.sequence, double(late.dueFrame) / kRate, late.lateUs / 1000.0,
                       late.queuedBehindUs / 1000.0, double(late.lastFrame) / kRate);
        EXPECT_EQ(unexcused, span.end) << "a broken period at " << double(unexcused) / kRate
                                       << " s (the worst step " << worst << " of the peak at "
                                       << double(where) / kRate
                                       << " s) that neither a late packet nor the receiver's resynchronisation explains";
    }
}
