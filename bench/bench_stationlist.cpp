// The station list's cost as the reporter feels it: the tree refilled for
// every keystroke in the filter field, at 10 and 100 phonebooks of 1000
// stations, against 100 ms (a response that still feels instant); the load
// of one 1000-row phonebook file (read, parse, copy into the table); and the
// list made at start over a local phonebook of 5000 rows.
// Offscreen, with the data folder and the settings in a temporary folder.
#include "engine/phonebook/phonebookcsv.h"
#include "stations/choosestation.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

constexpr int kStationsPerBook = 1000;
constexpr double kInstantResponseMs = 100.0;
// What a reporter types to find "Studio 4711": every prefix is one refill.
const char kTyped[] = "studio 4711";

using Clock = std::chrono::steady_clock;

StationProfile BenchStation(int book, int index)
{
    StationProfile profile{};
    std::snprintf(profile.name, sizeof profile.name, "Studio %d%03d", book, index);
    std::snprintf(profile.server, sizeof profile.server, "studio%d-%d.example:5004", book, index);
    profile.protocol = ProtocolSip;
    profile.codec = 9;
    profile.channels = 1;
    profile.sampleRate = 48000;
    profile.bitrate = 64000;
    profile.extraJitterMs = 100;
    return profile;
}

QByteArray BookText(int book, int stations = kStationsPerBook)
{
    char row[kPhonebookRowBufferSize] = {0};
    WritePhonebookHeader(row);
    QByteArray text(row);
    for (int i = 0; i < stations; ++i) {
        row[0] = '\0';
        const StationProfile profile = BenchStation(book, i);
        const int32_t length = WritePhonebookRow(nullptr, 0, &profile, row);
        if (length > 0)
            text.append(row, length);
    }
    return text;
}

struct Folder {
    Folder()
    {
        DataDirectory = dir.path() + "/";
        settings = std::make_unique<QSettings>(dir.path() + "/settings.ini", QSettings::IniFormat);
    }
    ~Folder()
    {
        DataDirectory.clear();
    }
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
};

// A list of `books` phonebooks of 1000 stations each: the local and link
// phonebooks filled up, the rest loaded from phonebook text.
std::unique_ptr<choosestation> FilledList(QSettings& settings, int books)
{
    auto list = std::make_unique<choosestation>(settings);
    for (int pb = 0; pb < 2; ++pb)
        for (int i = list->StationCount(pb); i < kStationsPerBook; ++i)
            list->PhonebookAt(pb)->Add(BenchStation(pb, i));
    for (int pb = 2; pb < books; ++pb)
        list->LoadPhonebook(BookText(pb), QString("book%1.csv").arg(pb), QString("book%1.csv").arg(pb));
    return list;
}

// The GUI thread's own CPU time: on a shared machine the wall time also
// counts other programs' turns.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void BM_FilterKeystroke(benchmark::State& state)
{
    Folder folder;
    const int books = int(state.range(0));
    auto list = FilledList(*folder.settings, books);
    if (list->PhonebookCount() != books) {
        state.SkipWithError("phonebooks not loaded");
        return;
    }
    auto* filter = list->findChild<QLineEdit*>("editFilter");
    const QString typed = QString::fromLatin1(kTyped);
    double worstMs = 0, totalMs = 0, worstCpuMs = 0, totalCpuMs = 0;
    int64_t refills = 0;
    auto refill = [&](const QString& text) {
        filter->setText(text);
        const double cpuStart = ThreadCpuMs();
        const Clock::time_point start = Clock::now();
        list->on_editFilter_textEdited(text);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double cpuMs = ThreadCpuMs() - cpuStart;
        worstMs = std::max(worstMs, ms);
        totalMs += ms;
        worstCpuMs = std::max(worstCpuMs, cpuMs);
        totalCpuMs += cpuMs;
        ++refills;
    };
    for (auto _ : state) {
        for (int length = 1; length <= typed.size(); ++length)
            refill(typed.left(length));
        // The field emptied again: every station listed.
        refill(QString());
    }
    state.counters["stations"] = double(books) * kStationsPerBook;
    state.counters["mean_ms"] = totalMs / double(refills);
    state.counters["worst_ms"] = worstMs;
    state.counters["mean_cpu_ms"] = totalCpuMs / double(refills);
    state.counters["worst_cpu_ms"] = worstCpuMs;
    state.counters["budget_ms"] = kInstantResponseMs;
    state.counters["worst_cpu_of_budget"] = worstCpuMs / kInstantResponseMs;
}
BENCHMARK(BM_FilterKeystroke)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadPhonebookFile(benchmark::State& state)
{
    Folder folder;
    auto list = std::make_unique<choosestation>(*folder.settings);
    const QByteArray text = BookText(7);
    {
        QFile file(list->PhonebookFolder() + "bench.csv");
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            state.SkipWithError("cannot write the phonebook");
            return;
        }
    }
    for (auto _ : state) {
        const int loaded = list->LoadPhonebookFile("bench.csv", "bench.csv");
        benchmark::DoNotOptimize(loaded);
        state.PauseTiming();
        if (loaded != kStationsPerBook || list->StationCount(2) != kStationsPerBook)
            state.SkipWithError("phonebook not loaded");
        // Drop it from the table again, leaving the file.
        list->PhonebookAt(2)->Clear();
        list->PhonebookAt(2)->fileName = "gone.csv";
        list->RemovePhonebook(2);
        state.ResumeTiming();
    }
    state.counters["rows"] = kStationsPerBook;
    state.counters["file_bytes"] = double(text.size());
}
BENCHMARK(BM_LoadPhonebookFile)->Unit(benchmark::kMillisecond);

// The station list made at start with a local phonebook of 5000 rows: it
// lists the first 1000, holds the others back for its saves, and says so.
void BM_StartWithALargeLocalPhonebook(benchmark::State& state)
{
    constexpr int kLocalRows = 5000;
    Folder folder;
    const QByteArray text = BookText(0, kLocalRows);
    {
        QDir().mkpath(folder.dir.path() + "/Phonebooks");
        QFile file(folder.dir.path() + "/Phonebooks/local.csv");
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            state.SkipWithError("cannot write the phonebook");
            return;
        }
    }
    int said = 0;
    SetMessageBoxRunner([&said](QMessageBox*) {
        ++said;
        return int(QMessageBox::Ok);
    });
    for (auto _ : state) {
        auto list = std::make_unique<choosestation>(*folder.settings);
        benchmark::DoNotOptimize(list.get());
        state.PauseTiming();
        if (list->StationCount(0) != kStationsPerBook || list->PhonebookAt(0)->heldBack != kLocalRows - kStationsPerBook)
            state.SkipWithError("phonebook not loaded");
        list.reset();
        state.ResumeTiming();
    }
    SetMessageBoxRunner(nullptr);
    state.counters["rows"] = kLocalRows;
    state.counters["boxes_per_start"] = double(said) / double(state.iterations());
}
BENCHMARK(BM_StartWithALargeLocalPhonebook)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    setenv("HOME", QFile::encodeName(home.path()).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config").constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
