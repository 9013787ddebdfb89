// Throughput of the AFT dialog's 16 KiB chunks and the DIRA dialog's 1 MiB
// chunks to the upload tests' own service on loopback (HTTPS,
// uploadservice.py, which reassembles every file), against curl posting the
// same chunks with the same headers over one kept-alive connection, both
// warm: the connection is open and its TLS handshake done before the clock
// starts. Ours: after one untimed send (which opens the dialog's chunk
// connection and keeps it), each send is timed from the dialog starting its
// chunks to its last chunk's answer (the render before, and the
// registration or finishing request after, are left out on both sides).
// curl: one process whose first request (not counted) opens the connection,
// then the chunks; its time is the sum of what curl counts for each chunk's
// request (time_total). The two take turns, who goes first alternating. Counters: both
// rates in MB/s (medians), the median of the turns' ratios (ours / curl in
// rate; the target is 0.8 or more) with its min and max.
// ZUVO_BENCH_SERVICE_MB sets another size (8 MB).
// Qt 5's HTTP client leaves Nagle's algorithm on and writes a request's
// headers and body apart, so a body shorter than a segment waits for the
// peer's delayed acknowledgement: the chunks go through the upload
// library's own chunk client for that reason, and this shows what it gains.
#include "bench/outsideprogram.h"
#include "servicefixture.h"
#include "tests/support/runprogram.h"
#include "upload/uploadaft.h"
#include "upload/uploaddira.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QLabel>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <vector>

namespace {

qint64 Bytes()
{
    const char* text = getenv("ZUVO_BENCH_SERVICE_MB");
    const double mb = text ? atof(text) : 8.0;
    return qint64((mb > 0 ? mb : 8.0) * 1e6);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Sends through dialog (logged in), timing its chunks: from the dialog
// starting them to the status after the last one (ours: -1 on failure).
template <typename Dialog>
double DialogChunkSeconds(Dialog& dialog, qint64 bytes)
{
    dialog.SetAfterRender([&](const QString& path) { servicetest::Reshape(path, bytes); });
    QLabel* status = dialog.template findChild<QLabel*>("status");
    QElapsedTimer clock;
    double seconds = -1;
    QTest::mouseClick(dialog.template findChild<QPushButton*>("Send"), Qt::LeftButton);
    // A real event loop: replies are handled as they arrive, as in the
    // program (a polling wait would add its own sleep to every chunk). The
    // dialog lets events run as it starts its chunks, after its pause.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (!clock.isValid() && dialog.state() == Dialog::Uploading)
            clock.start();
        const QString text = status->text();
        if (clock.isValid() && seconds < 0 &&
            (text == "Registering upload" || text == "Finishing upload..." || text == "Ready !"))
            seconds = clock.elapsed() / 1000.0;
        if (text == "Ready !" || text.startsWith("Error"))
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    return status->text() == "Ready !" ? seconds : -1;
}


// curl posting every chunk of content to url with headers(index, count) over
// a connection its first request opened: the sum of what curl counts for
// each chunk's request (time_total), -1 on failure.
double CurlChunkSeconds(const servicetest::UploadService& service, const QString& folder, const QByteArray& content,
                        qint64 chunk, const QString& url, const std::function<QByteArrayList(int, int)>& headers)
{
    const int count = int((content.size() + chunk - 1) / chunk);
    QFile config(folder + "/curl.config");
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    // The opening request: its answer does not matter, and its time is not counted.
    config.write("url = \"" + url.toUtf8() + "\"\n");
    config.write("cacert = \"" + QFile::encodeName(service.Ca()) + "\"\n");
    config.write("output = \"/dev/null\"\nsilent\n");
    for (int i = 0; i < count; ++i) {
        const QString part = folder + QStringLiteral("/chunk%1").arg(i);
        QFile file(part);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return -1;
        file.write(content.mid(int(i * chunk), int(chunk)));
        file.close();
        config.write("next\n");
        config.write("url = \"" + url.toUtf8() + "\"\n");
        config.write("cacert = \"" + QFile::encodeName(service.Ca()) + "\"\n");
        config.write("header = \"Content-Type: application/octet-stream\"\nheader = \"Expect:\"\n");
        for (const QByteArray& header : headers(i, count))
            config.write("header = \"" + header + "\"\n");
        config.write("data-binary = \"@" + QFile::encodeName(part) +
                     "\"\noutput = \"/dev/null\"\nfail\nsilent\nshow-error\nwrite-out = \"%{time_total}\\n\"\n");
    }
    config.close();
    const testsupport::ProgramOutput curl =
        testsupport::RunProgram({"curl", "-K", QFile::encodeName(config.fileName()).toStdString()});
    double seconds = 0;
    int counted = 0;
    std::istringstream lines(curl.out);
    for (double each = 0; lines >> each; ++counted)
        seconds += each;
    return curl.status == 0 && counted == count ? seconds : -1;
}

struct Setup {
    servicetest::UploadService service;
    servicetest::ServiceStore stores;
    QByteArray content;
    bool ok = false;
    Setup()
    {
        ok = service.Start();
        service.Set("definitions.json", R"({"Type": ["Beitrag"], "Theme": ["Politik"]})");
        QSettings& store = *stores.store;
        store.setValue("Upload/URL", service.Address("aft"));
        store.setValue("Upload/euser", ScrambleCredential(servicetest::kUser));
        store.setValue("Upload/epassword", ScrambleCredential(servicetest::kPassword));
        store.setValue("Upload/DIRA/URL", service.Address("dira"));
        store.setValue("Upload/DIRA/user", ScrambleCredential(servicetest::kUser));
        store.setValue("Upload/DIRA/password", ScrambleCredential(servicetest::kPassword));
        for (const char* key : {"Options/Reporter", "Options/Organisation", "Upload/title", "Upload/source",
                                "Upload/informat", "Upload/city"})
            store.setValue(key, "bench");
        store.setValue("Upload/codec", 10);
        store.setValue("Upload/DIRA/codec", 10);
        ok = ok && servicetest::WriteRecording(stores.Recording("take.wav"), 0.2);
        content.resize(int(Bytes()));
        for (int i = 0; i < content.size(); ++i)
            content[i] = char((i * 131) >> 3);
    }
    ~Setup() { service.Stop(); }
};

void Report(benchmark::State& state, const char* what, const std::vector<double>& ours,
            const std::vector<double>& curl, double mb)
{
    std::vector<double> ourRates, curlRates, ratios;
    for (size_t i = 0; i < ours.size() && i < curl.size(); ++i) {
        ourRates.push_back(mb / ours[i]);
        curlRates.push_back(mb / curl[i]);
        ratios.push_back(curl[i] / ours[i]);
    }
    if (ratios.empty())
        return;
    state.counters["ours_MBps"] = Median(ourRates);
    state.counters["curl_MBps"] = Median(curlRates);
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    std::printf("%s chunks of %.0f MB, both on a warm connection: ours %.1f MB/s, curl %.1f MB/s (medians of %zu "
                "turns), ratio ours / curl %.2f; turns:",
                what, mb, Median(ourRates), Median(curlRates), ratios.size(), Median(ratios));
    for (size_t i = 0; i < ratios.size(); ++i)
        std::printf(" %.2f (%s first)", ratios[i], i % 2 == 0 ? "ours" : "curl");
    std::printf("; load average %s\n", benchsupport::LoadAverage().c_str());
}

// Turns of ours and curl's, who goes first alternating, after one untimed
// send of ours (which opens its chunk connection).
template <typename Dialog>
void Turns(benchmark::State& state, const char* what, Dialog& dialog, const Setup& setup,
           const std::function<double()>& curl)
{
    if (DialogChunkSeconds(dialog, setup.content.size()) < 0) {
        state.SkipWithError("the opening send failed");
        return;
    }
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        const bool oursFirst = ours.size() % 2 == 0;
        double seconds = -1, curlSeconds = -1;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == oursFirst)
                seconds = DialogChunkSeconds(dialog, setup.content.size());
            else
                curlSeconds = curl();
        }
        if (seconds <= 0 || curlSeconds <= 0) {
            state.SkipWithError("a transfer failed");
            return;
        }
        ours.push_back(seconds);
        theirs.push_back(curlSeconds);
    }
    Report(state, what, ours, theirs, double(setup.content.size()) / 1e6);
}

void BM_AftChunks(benchmark::State& state)
{
    Setup setup;
    if (!setup.ok) {
        state.SkipWithError("the upload service did not start");
        return;
    }
    uploadAFT dialog(*setup.stores.store);
    QObject::connect(&dialog, SIGNAL(GetUploadCredentials(QString*, QString*)), setup.stores.Settings(),
                     SLOT(GetUploadCredentials(QString*, QString*)), Qt::DirectConnection);
    dialog.init(setup.stores.Recording("take.wav"));
    dialog.show();
    if (!servicetest::WaitFor([&] { return dialog.findChild<QPushButton*>("Send")->isEnabled(); })) {
        state.SkipWithError("no login");
        return;
    }
    const QString url = setup.service.Address("aft").prepend("https://") + "Upload/acct-1/tx-curl";
    Turns(state, "AFT", dialog, setup, [&] {
        return CurlChunkSeconds(setup.service, setup.stores.Folder("transfer"), setup.content, kAftChunkBytes, url,
                                [](int i, int) {
                                    return QByteArrayList{"mbFilename: take.wav",
                                                          "mbOffset: " + QByteArray::number(i * kAftChunkBytes),
                                                          QByteArray("mbMode: ") + (i == 0 ? "0" : "1")};
                                });
    });
}

void BM_DiraChunks(benchmark::State& state)
{
    Setup setup;
    if (!setup.ok) {
        state.SkipWithError("the upload service did not start");
        return;
    }
    uploadDIRA dialog(*setup.stores.store);
    QObject::connect(&dialog, SIGNAL(GetUploadCredentials(QString*, QString*)), setup.stores.Settings(),
                     SLOT(GetDIRAUploadCredentials(QString*, QString*)), Qt::DirectConnection);
    dialog.init(setup.stores.Recording("take.wav"));
    dialog.show();
    if (!servicetest::WaitFor([&] { return !dialog.accountId().isEmpty(); })) {
        state.SkipWithError("no login");
        return;
    }
    const QByteArray authorization = "Authorization: " + BasicAuthorization(servicetest::kUser, servicetest::kPassword);
    const QString url = setup.service.Address("dira").prepend("https://") + "boxes/box-curl/files/file-curl";
    Turns(state, "DIRA", dialog, setup, [&] {
        return CurlChunkSeconds(setup.service, setup.stores.Folder("transfer"), setup.content, kDiraChunkBytes, url,
                                [&](int i, int count) {
                                    QByteArrayList headers{authorization};
                                    if (count > 1)
                                        headers << "Content-Range: " + QByteArray::number(i) + "/" +
                                                       QByteArray::number(count);
                                    return headers;
                                });
    });
}

BENCHMARK(BM_AftChunks)->Unit(benchmark::kSecond)->Iterations(6)->UseRealTime();
BENCHMARK(BM_DiraChunks)->Unit(benchmark::kSecond)->Iterations(6)->UseRealTime();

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
