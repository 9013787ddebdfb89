// The audio editor's costs.
//
// BM_DeleteHour: Delete of one minute from the middle of a 60-minute 48 kHz
// stereo 16-bit WAV (about 690 MB), from the slot to the reload request:
// the render into the work file, the copy of the file as it was onto the
// undo stack, and the render synced and renamed into the file's place (the
// work folder is on the same disk). Against it the same work done by stock
// tools on that disk: ffmpeg's atrim to a WAV file plus two `cp` of the
// file. The ratio is editor / tools (below 1: the editor is faster). The
// editor's sync before the rename (a power cut leaves the old or the new
// file, never a torn one) is estimated as `sync_share` of its time.
//
// BM_TenHourTimeline: SetItems on a 10-hour 48 kHz item (1.8 million steps
// from its level data) and one full paint of the timeline on a 1300-pixel
// drawing (bands, curve built anew, cursor), each against a 16 ms frame.
#include "editor/edit.h"
#include "editor/envelope.h"
#include "windowbase/processvalues.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kFrameSeconds = 0.016;

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

template <typename F>
double Time(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return Seconds(std::chrono::steady_clock::now() - start);
}

void PutLe32(FILE* f, uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    fwrite(b, 1, 4, f);
}

// A 16-bit stereo WAV of `frames` frames of a slow two-tone signal.
bool WriteHour(const QString& path, int64_t frames, int rate)
{
    FILE* f = fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    const uint32_t dataBytes = uint32_t(frames * 4);
    fwrite("RIFF", 1, 4, f);
    PutLe32(f, 36 + dataBytes);
    fwrite("WAVEfmt ", 1, 8, f);
    PutLe32(f, 16);
    const uint8_t format[4] = {1, 0, 2, 0};
    fwrite(format, 1, 4, f);
    PutLe32(f, uint32_t(rate));
    PutLe32(f, uint32_t(rate * 4));
    const uint8_t align[4] = {4, 0, 16, 0};
    fwrite(align, 1, 4, f);
    fwrite("data", 1, 4, f);
    PutLe32(f, dataBytes);
    std::vector<int16_t> block(size_t(rate) * 2);
    for (int64_t at = 0; at < frames; at += rate) {
        const int64_t n = std::min<int64_t>(rate, frames - at);
        for (int64_t i = 0; i < n; ++i) {
            block[size_t(i * 2)] = int16_t(((at + i) * 37) % 20000 - 10000);
            block[size_t(i * 2 + 1)] = int16_t(((at + i) * 53) % 16000 - 8000);
        }
        fwrite(block.data(), 4, size_t(n), f);
    }
    return fclose(f) == 0;
}

int Shell(const std::string& command)
{
    return std::system(command.c_str());
}

void BM_DeleteHour(benchmark::State& state)
{
    constexpr int kRate = 48000;
    constexpr int64_t kFrames = int64_t(kRate) * 3600;
    constexpr int32_t kFrom = kRate * 1800, kTo = kRate * 1860;
    // On the disk the recordings live on (not a RAM file system).
    QTemporaryDir scratch(QDir::homePath() + QStringLiteral("/zuvo-bench-editor-XXXXXX"));
    const QString source = scratch.filePath("hour.wav");
    if (!WriteHour(source, kFrames, kRate)) {
        state.SkipWithError("cannot write the test file");
        return;
    }
    DataDirectory = scratch.path() + QStringLiteral("/data/");
    QSettings store(scratch.filePath("settings.ini"), QSettings::IniFormat);
    double editor = 0, tools = 0, ffmpeg = 0, copies = 0, sync = 0;
    for (auto _ : state) {
        const QString take = scratch.filePath("take.wav");
        QFile::remove(take);
        QFile::copy(source, take);
        Edit edit(store);
        bool asked = false;
        QObject::connect(&edit, &Edit::NewPlayFile, [&] { asked = true; });
        edit.newfileselected(take, 0);
        edit.currentItem->parts[0].start = kFrom;
        edit.currentItem->parts[0].end = kTo;
        editor += Time([&] { edit.on_DelAction(); });
        if (!asked || QFileInfo(take).size() != 44 + (kFrames - (kTo - kFrom)) * 4) {
            state.SkipWithError("the editor's delete did not finish");
            return;
        }
        // What the sync adds: one fsync of a file of that size.
        sync += Time([&] {
            Shell("dd if='" + take.toStdString() + "' of='" + scratch.filePath("synced").toStdString() +
                  "' bs=4M conv=fsync status=none");
        }) - Time([&] {
            Shell("dd if='" + take.toStdString() + "' of='" + scratch.filePath("unsynced").toStdString() +
                  "' bs=4M status=none");
        });

        const std::string in = source.toStdString();
        const std::string out = scratch.filePath("atrim.wav").toStdString();
        const double f = Time([&] {
            Shell("ffmpeg -nostdin -y -v error -i '" + in +
                  "' -filter_complex '[0:a]atrim=end=1800[a];[0:a]atrim=start=1860,asetpts=PTS-STARTPTS[b];"
                  "[a][b]concat=v=0:a=1[out]' -map '[out]' -c:a pcm_s16le '" +
                  out + "'");
        });
        const double c = Time([&] {
            Shell("cp '" + in + "' '" + scratch.filePath("undo.wav").toStdString() + "'");
            Shell("cp '" + out + "' '" + scratch.filePath("place.wav").toStdString() + "'");
        });
        ffmpeg += f;
        copies += c;
        tools += f + c;
    }
    const double n = double(state.iterations());
    state.counters["editor_s"] = editor / n;
    state.counters["ffmpeg_atrim_s"] = ffmpeg / n;
    state.counters["two_cp_s"] = copies / n;
    state.counters["editor_to_tools"] = tools > 0 ? editor / tools : 0.0;
    state.counters["sync_share"] = editor > 0 ? std::max(sync, 0.0) / editor : 0.0;
    DataDirectory.clear();
}
BENCHMARK(BM_DeleteHour)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

void BM_TenHourTimeline(benchmark::State& state)
{
    constexpr int32_t kRate = 48000;
    PlaylistItem item;
    item.totalSamples = kRate * 36000;
    item.sampleRate = kRate;
    item.channels = 1;
    std::vector<uint8_t> levels(size_t(item.totalSamples / 256));
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = uint8_t((i * 2654435761u) >> 24);
    item.levelBytes = int32_t(levels.size());
    item.levelData = levels.data();
    Envelope env;
    env.resize(1300 + 2 * Envelope::kMargin, 400 + 2 * Envelope::kMargin);
    QImage picture(env.size(), QImage::Format_ARGB32_Premultiplied);
    double setItems = 0, paint = 0;
    for (auto _ : state) {
        setItems += Time([&] { env.SetItems(&item, 1, 0); });
        env.cursor = env.total / 3;
        paint += Time([&] { env.render(&picture); });
    }
    const double n = double(state.iterations());
    state.counters["steps"] = env.total;
    state.counters["setitems_ms"] = setItems / n * 1e3;
    state.counters["paint_ms"] = paint / n * 1e3;
    state.counters["setitems_share_of_16ms"] = setItems / n / kFrameSeconds;
    state.counters["paint_share_of_16ms"] = paint / n / kFrameSeconds;
    delete[] item.parts;
}
BENCHMARK(BM_TenHourTimeline)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
