// Video playback:
// - decode_vs_ffmpeg_720p / _1080p: decode time per picture of encoder
//   streams through the decoder (MfxDecoder, its libavcodec layer here),
//   from the first unit handed in to the last picture at the sink, against
//   ffmpeg -threads 1 -benchmark -i stream.h264 -f null - on the same
//   stream (its rtime per picture); target at most 1.15;
// - drift_pictures: 600 pictures of a 25 fps companion played by PlayVideo,
//   the last picture's arrival against 599 x 40 ms after the first, in
//   pictures; target within +-1;
// - showat_ms: the time PlayVideo::ShowAt near the end of a one-hour
//   companion takes to return to its caller; target at most 5 ms.
#include "h264streams.h"
#include "host/video/decoder/decoderpreview.h"
#include "host/video/decoder/mfxdecoder.h"
#include "host/video/playvideo.h"
#include "host/video/videodecoder.h"
#include "tests/support/runprogram.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace videotest;

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class TimingSink : public DecoderPreviewIF {
public:
    void SetFrameSize(int, int) override {}
    bool ShowFrame(const uchar*, int, int, int, int, qint64) override { return false; }
    bool ShowNV12Frame(const uchar*, const uchar*, qint64) override
    {
        if (count.fetch_add(1) == 0)
            first.store(Now());
        last.store(Now());
        return true;
    }
    std::atomic<int> count{0};
    std::atomic<double> first{0}, last{0};
};

bool WaitFor(const std::function<bool()>& condition, double seconds)
{
    const double deadline = Now() + seconds;
    while (!condition()) {
        if (Now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// ffmpeg's "bench: ... rtime=<s>s" for decoding the file to nothing.
double FfmpegDecodeSeconds(const std::string& path)
{
    const testsupport::ProgramOutput out = testsupport::RunProgram(
        {"ffmpeg", "-nostdin", "-hide_banner", "-threads", "1", "-benchmark", "-i", path, "-f", "null", "-"});
    const size_t at = out.out.rfind("rtime=") != std::string::npos ? out.out.rfind("rtime=") : out.err.rfind("rtime=");
    const std::string& text = out.out.rfind("rtime=") != std::string::npos ? out.out : out.err;
    return at == std::string::npos ? 0 : std::atof(text.c_str() + at + 6);
}

void Decode(benchmark::State& state, int width, int height)
{
    const int pictures = 150;
    const std::vector<TimedNal> nals = EncodeWithSession(width, height, pictures, 1000);
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("stream.h264")).toStdString();
    WriteFile(path, JoinAnnexB(nals));
    double ours = 1e9;
    for (auto _ : state) {
        TimingSink sink;
        MfxDecoder* decoder = MfxDecoder::Create(MfxDecoder::kTypeH264, "System default@System default");
        decoder->SetPreview(&sink);
        const double start = Now();
        long queued = 0;
        for (const TimedNal& nal : nals) {
            // The ring holds 63 units: the producer keeps within it, as the
            // player's pacing does.
            while (queued - decoder->SlotsDecoded() >= MfxDecoder::kSlotCount - 4)
                std::this_thread::yield();
            decoder->PutNal(nal.bytes.data(), int(nal.bytes.size()), nal.time);
            queued += (nal.bytes[0] & 0x1F) != 7; // an SPS joins the PPS behind it
        }
        WaitFor([&] { return sink.count.load() == pictures; }, 120);
        ours = std::min(ours, (sink.last.load() - start) / pictures);
        decoder->SetPreview(nullptr);
        MfxDecoder::Destroy(decoder);
    }
    double ffmpeg = 1e9;
    for (int run = 0; run < 3; ++run)
        ffmpeg = std::min(ffmpeg, FfmpegDecodeSeconds(path) / pictures);
    state.counters["ms_per_picture"] = ours * 1000;
    state.counters["ffmpeg_ms_per_picture"] = ffmpeg * 1000;
    state.counters["vs_ffmpeg"] = ffmpeg > 0 ? ours / ffmpeg : 0;
}

void BM_Decode720p(benchmark::State& state)
{
    Decode(state, 1280, 720);
}
BENCHMARK(BM_Decode720p)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Decode1080p(benchmark::State& state)
{
    Decode(state, 1920, 1080);
}
BENCHMARK(BM_Decode1080p)->Iterations(3)->Unit(benchmark::kMillisecond);

bool MakeCompanion(const std::string& path, const std::string& rate, int frames)
{
    const std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=320x240:rate=" + rate +
                                " -frames:v " + std::to_string(frames) +
                                " -c:v libx264 -preset ultrafast -bf 0 -bsf:v filter_units=remove_types=6 '" + path +
                                "'";
    return std::system(command.c_str()) == 0;
}

void BM_PlayDrift(benchmark::State& state)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("take.mp4")).toStdString();
    MakeCompanion(path, "25", 600);
    for (auto _ : state) {
        PlayVideo player;
        VideoDecoder decoder(-1, QStringLiteral("System default@System default"));
        TimingSink sink;
        decoder.SetPreview(&sink);
        player.SetDecoder(&decoder);
        player.Open(folder.filePath(QStringLiteral("take.wav")));
        player.Play(true, 0);
        WaitFor([&] { return sink.count.load() == 600; }, 60);
        player.Play(false, 0);
        decoder.SetPreview(nullptr);
        const double expected = 599 * 0.040;
        state.counters["drift_pictures"] = (sink.last.load() - sink.first.load() - expected) / 0.040;
        state.counters["pictures"] = sink.count.load();
    }
}
BENCHMARK(BM_PlayDrift)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ShowAtNearTheEnd(benchmark::State& state)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("hour.mp4")).toStdString();
    // One hour at 5 pictures a second, an IDR picture every 250.
    MakeCompanion(path, "5", 18000);
    PlayVideo player;
    VideoDecoder decoder(-1, QStringLiteral("System default@System default"));
    TimingSink sink;
    decoder.SetPreview(&sink);
    player.SetDecoder(&decoder);
    player.Open(folder.filePath(QStringLiteral("hour.wav")));
    double worst = 0;
    double seek = 0;
    for (auto _ : state) {
        const int before = sink.count.load();
        const double start = Now();
        player.ShowAt(3590 * 1000);
        worst = std::max(worst, Now() - start);
        WaitFor([&] { return sink.count.load() > before && !player.Busy(); }, 120);
        seek = Now() - start;
    }
    decoder.SetPreview(nullptr);
    state.counters["showat_ms"] = worst * 1000;
    state.counters["picture_after_ms"] = seek * 1000;
}
BENCHMARK(BM_ShowAtNearTheEnd)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
