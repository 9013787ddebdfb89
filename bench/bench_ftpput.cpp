// Throughput of the FTP upload dialog's put against curl -T to the same
// pyftpdlib server on loopback: a WAVE transfer of about 100 MB (a 9-minute
// stereo recording rendered at 48 kHz), and curl putting a file of the same
// size. What the user waits for runs from Send to "Upload ready: ", which the
// dialog shows only once the server has answered that the file is whole
// (server side included): user_s. Its put part runs from the end of the
// render (Send's handler returns as the put starts) to the same end, as curl
// runs from its start to the server's answer. Counters: both put rates in
// MB/s, their ratio (ours / curl; the target is 1 or more) and user_s.
// ZUVO_BENCH_FTP_MB sets another size.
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

#include <cstdlib>

namespace {

constexpr int kPassivePorts = 20;
const char kUser[] = "rep";
const char kPassword[] = "bench";

double Megabytes()
{
    const char* text = getenv("ZUVO_BENCH_FTP_MB");
    const double mb = text ? atof(text) : 100.0;
    return mb > 0 ? mb : 100.0;
}

void RunEvents(const std::function<bool()>& until)
{
    while (!until())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_FtpPut(benchmark::State& state)
{
    QTemporaryDir scratch;
    const QString root = scratch.filePath(QStringLiteral("server"));
    const QString transfer = scratch.filePath(QStringLiteral("transfer"));
    QDir().mkpath(root);
    QDir().mkpath(transfer);
    const uint16_t port = testsupport::FreeTcpPortRun(1 + kPassivePorts);
    testsupport::ChildProcess server;
    const bool started =
        port != 0 &&
        server.Start({"/usr/bin/python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", std::to_string(port), "-w",
                      "-d", QFile::encodeName(root).toStdString(), "-u", kUser, "-P", kPassword, "-r",
                      std::to_string(port + 1) + "-" + std::to_string(port + kPassivePorts)},
                     QFile::encodeName(scratch.filePath(QStringLiteral("server.log"))).toStdString()) &&
        testsupport::WaitTcpPortListening(port, 30000);
    if (!started) {
        state.SkipWithError("pyftpdlib did not start");
        return;
    }

    // The recording: frames of 16-bit stereo, so the WAVE transfer is the size asked for.
    const qint64 bytes = qint64(Megabytes() * 1e6);
    const QString recording = scratch.filePath(QStringLiteral("long.wav"));
    {
        std::vector<int16_t> samples(size_t(bytes / 2));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t((i * 37) % 20000 - 10000);
        wavtest::WriteWav(recording, samples, 48000, 2);
    }
    QSettings store(scratch.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    store.setValue(QStringLiteral("Upload/FTP/URL"), QStringLiteral("127.0.0.1:%1").arg(port));
    store.setValue(QStringLiteral("Upload/FTP/codec"), 10);  // WAVE
    Upload upload(store);
    upload.SetTransferFolder(transfer);
    QObject::connect(&upload, &Upload::GetUploadCredentials, [](QString* user, QString* pw) {
        *user = QString::fromLatin1(kUser);
        *pw = QString::fromLatin1(kPassword);
    });
    upload.init(recording);
    upload.show();
    QLabel* status = upload.findChild<QLabel*>(QStringLiteral("statustext"));
    QPushButton* send = upload.findChild<QPushButton*>(QStringLiteral("Send"));

    const QString same = scratch.filePath(QStringLiteral("same.bin"));
    double ourSeconds = 0, curlSeconds = 0, userSeconds = 0;
    qint64 putBytes = 0;
    for (auto _ : state) {
        QElapsedTimer user;
        user.start();
        send->click();  // renders, then starts the put
        QElapsedTimer clock;
        clock.start();
        RunEvents([&] { return upload.state() == Upload::State::Idle; });
        ourSeconds += clock.elapsed() / 1000.0;
        userSeconds += user.elapsed() / 1000.0;
        if (!status->text().startsWith(QStringLiteral("Upload ready: "))) {
            state.SkipWithError("the put failed");
            break;
        }
        putBytes = QFileInfo(root + QStringLiteral("/long.wav")).size();

        if (!QFile::exists(same))
            QFile::copy(root + QStringLiteral("/long.wav"), same);
        clock.restart();
        const testsupport::ProgramOutput curl = testsupport::RunProgram(
            {"curl", "-s", "-S", "-T", QFile::encodeName(same).toStdString(),
             "ftp://" + std::string(kUser) + ":" + kPassword + "@127.0.0.1:" + std::to_string(port) + "/curl.bin"});
        curlSeconds += clock.elapsed() / 1000.0;
        if (curl.status != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    server.Kill();
    const double mb = double(putBytes) / 1e6 * double(state.iterations());
    if (ourSeconds > 0 && curlSeconds > 0) {
        state.counters["ours_MBps"] = mb / ourSeconds;
        state.counters["curl_MBps"] = mb / curlSeconds;
        state.counters["ratio"] = curlSeconds / ourSeconds;
        state.counters["user_s"] = userSeconds / double(state.iterations());
    }
}

BENCHMARK(BM_FtpPut)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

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
