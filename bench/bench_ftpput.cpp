// Throughput of the FTP upload dialog's put against curl -T to the same
// pyftpdlib server on loopback, at 100 and 300 MB: a WAVE transfer (a
// recording of 16-bit stereo at 48 kHz of that size), and curl putting a file
// of the same size. Every put, ours or curl's, goes to a server started
// afresh on an empty folder, after the previous put's files were removed
// and written back (sync), so neither side meets the other's server state or
// disk write-back; the two take turns, who goes first alternating. Both put
// a file written just before: ours the transfer file it has just rendered,
// curl a copy written (untimed) just before its turn the way the renderer
// writes ours, a block at a time; and both remove it: ours before the
// dialog is idle again, curl's copy by the benchmark right after the put,
// that removal timed and added to curl's time. Our put runs from
// the end of the render (Send's handler returns as the put starts; the
// dialog was drawn before Send) to the dialog's return to idle, after it
// showed "Upload ready: ", which it does only once the server has answered
// that the file is whole (its connection and login included); curl's as
// curl counts it (time_total: from its connection to the server's same
// answer, without the process's start), plus the removal. Between its
// events the program sleeps in its event loop, as curl sleeps in poll().
// What the user waits for runs from Send on, the render included: user_s.
// Counters: both put rates in MB/s (medians), the median of the turns'
// ratios (ours / curl in rate; the target is 1 or more) with its min and
// max, and user_s. ZUVO_BENCH_FTP_MB measures one other size instead.
#include "bench/benchmedian.h"
#include "bench/outsideprogram.h"
#include "tests/editor/wavfiles.h"
#include "tests/support/childprocess.h"
#include "tests/support/loopbackports.h"
#include "tests/support/runprogram.h"
#include "upload/upload.h"
#include "windowbase/processvalues.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPassivePorts = 20;
constexpr int kCopyBlockBytes = 16 * 1024;
const char kUser[] = "rep";
const char kPassword[] = "bench";

// Waits in the event loop as the program does (a loop that polls without
// sleeping would take the core the server needs).
void RunEvents(const std::function<bool()>& until)
{
    while (!until())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A pyftpdlib server on a fresh, empty folder.
class FreshServer {
public:
    FreshServer(const QString& scratch, int turn) : root_(scratch + QStringLiteral("/server%1").arg(turn))
    {
        QDir(root_).removeRecursively();
        QDir().mkpath(root_);
        port_ = testsupport::FreeTcpPortRun(1 + kPassivePorts);
        ok_ = port_ != 0 &&
              server_.Start({"/usr/bin/python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", std::to_string(port_),
                             "-w", "-d", QFile::encodeName(root_).toStdString(), "-u", kUser, "-P", kPassword, "-r",
                             std::to_string(port_ + 1) + "-" + std::to_string(port_ + kPassivePorts)},
                            QFile::encodeName(root_ + QStringLiteral(".log")).toStdString()) &&
              testsupport::WaitTcpPortListening(port_, 30000);
    }
    ~FreshServer()
    {
        server_.Kill();
        QDir(root_).removeRecursively();
    }
    bool ok() const { return ok_; }
    uint16_t port() const { return port_; }
    qint64 Size(const QString& name) const { return QFileInfo(root_ + QLatin1Char('/') + name).size(); }

private:
    QString root_;
    uint16_t port_ = 0;
    testsupport::ChildProcess server_;
    bool ok_ = false;
};

// A new file with from's bytes, written a block at a time as the renderer
// writes the dialog's transfer file.
bool WriteCopy(const QString& from, const QString& to)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block(kCopyBlockBytes, Qt::Uninitialized);
    for (qint64 n; (n = in.read(block.data(), block.size())) > 0;)
        if (out.write(block.constData(), n) != n)
            return false;
    return in.atEnd();
}

void BM_FtpPut(benchmark::State& state)
{
    QTemporaryDir scratch;
    const QString transfer = scratch.filePath(QStringLiteral("transfer"));
    QDir().mkpath(transfer);

    // The recording: frames of 16-bit stereo, so the WAVE transfer is the size asked for.
    const qint64 bytes = qint64(state.range(0)) * 1000000;
    const QString recording = scratch.filePath(QStringLiteral("long.wav"));
    // curl's file: the same size, written once.
    const QString same = scratch.filePath(QStringLiteral("same.bin"));
    {
        std::vector<int16_t> samples(size_t(bytes / 2));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t((i * 37) % 20000 - 10000);
        wavtest::WriteWav(recording, samples, 48000, 2);
        wavtest::WriteWav(same, samples, 48000, 2);
    }
    QSettings store(scratch.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    store.setValue(QStringLiteral("Upload/FTP/codec"), 10); // WAVE
    Upload upload(store);
    upload.SetTransferFolder(transfer);
    QObject::connect(&upload, &Upload::GetUploadCredentials, [](QString* user, QString* pw) {
        *user = QString::fromLatin1(kUser);
        *pw = QString::fromLatin1(kPassword);
    });
    QLabel* status = nullptr;
    QPushButton* send = nullptr;

    std::vector<double> ourRates, curlRates, ratios, userSeconds;
    int turn = 0;
    for (auto _ : state) {
        double ours = 0, theirs = 0;
        const bool oursFirst = ratios.size() % 2 == 0;
        for (int side = 0; side < 2; ++side) {
            std::system("sync");
            FreshServer server(scratch.path(), turn++);
            if (!server.ok()) {
                state.SkipWithError("pyftpdlib did not start");
                return;
            }
            if ((side == 0) == oursFirst) {
                // The dialog reads its server as it shows (and keeps its own as it hides).
                upload.hide();
                store.setValue(QStringLiteral("Upload/FTP/URL"), QStringLiteral("127.0.0.1:%1").arg(server.port()));
                upload.init(recording);
                upload.show();
                // Drawn before Send is pressed, as a user sees it.
                QCoreApplication::processEvents();
                status = upload.findChild<QLabel*>(QStringLiteral("statustext"));
                send = upload.findChild<QPushButton*>(QStringLiteral("Send"));
                QElapsedTimer user;
                user.start();
                send->click(); // renders, then starts the put
                QElapsedTimer clock;
                clock.start();
                RunEvents([&] { return upload.state() == Upload::State::Idle; });
                ours = clock.elapsed() / 1000.0;
                userSeconds.push_back(user.elapsed() / 1000.0);
                if (!status->text().startsWith(QStringLiteral("Upload ready: ")) ||
                    server.Size(QStringLiteral("long.wav")) != QFileInfo(same).size()) {
                    state.SkipWithError("the put failed");
                    return;
                }
            } else {
                // curl puts a file written just before its turn, as ours puts
                // the file it has just rendered, and the file is removed
                // after the put, as ours removes its own before the dialog is
                // idle: the disk's write-back of a new file and its removal
                // weigh on both sides alike.
                const QString fresh = scratch.filePath(QStringLiteral("fresh.bin"));
                if (!WriteCopy(same, fresh)) {
                    state.SkipWithError("no file for curl");
                    return;
                }
                // curl's own count, from its start of the transfer (connection
                // and login included) to the server's answer: the process's
                // start is not the put's.
                const testsupport::ProgramOutput curl = testsupport::RunProgram(
                    {"curl", "-s", "-S", "-w", "%{time_total}", "-T", QFile::encodeName(fresh).toStdString(),
                     "ftp://" + std::string(kUser) + ":" + kPassword + "@127.0.0.1:" + std::to_string(server.port()) +
                         "/curl.bin"});
                QElapsedTimer removal;
                removal.start();
                QFile::remove(fresh);
                theirs = std::atof(curl.out.c_str()) + removal.nsecsElapsed() / 1e9;
                if (curl.status != 0 || theirs <= 0 || server.Size(QStringLiteral("curl.bin")) != QFileInfo(same).size()) {
                    state.SkipWithError("curl failed");
                    return;
                }
            }
        }
        const double mb = double(QFileInfo(same).size()) / 1e6;
        ourRates.push_back(mb / ours);
        curlRates.push_back(mb / theirs);
        ratios.push_back(theirs / ours);
    }
    std::system("sync");
    state.counters["ours_MBps"] = Median(ourRates);
    state.counters["curl_MBps"] = Median(curlRates);
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["user_s"] = Median(userSeconds);
    std::printf("FTP put of %lld MB: ours %.0f MB/s, curl %.0f MB/s (medians of %zu turns each, each put to a fresh "
                "server), ratio ours / curl %.2f; turns:",
                (long long)(bytes / 1000000), Median(ourRates), Median(curlRates), ratios.size(), Median(ratios));
    for (size_t i = 0; i < ratios.size(); ++i)
        std::printf(" %.2f (%s first)", ratios[i], i % 2 == 0 ? "ours" : "curl");
    std::printf("; load average %s\n", benchsupport::LoadAverage().c_str());
}

void Sizes(benchmark::internal::Benchmark* bench)
{
    const char* text = getenv("ZUVO_BENCH_FTP_MB");
    if (text && atoi(text) > 0) {
        bench->Arg(atoi(text));
        return;
    }
    bench->Arg(100)->Arg(300);
}
BENCHMARK(BM_FtpPut)->Apply(Sizes)->Unit(benchmark::kSecond)->Iterations(4)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
