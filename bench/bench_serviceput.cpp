// Throughput of the AFT dialog's 16 KiB chunks and the DIRA dialog's 1 MiB
// chunks to the upload tests' own service on loopback (HTTPS,
// uploadservice.py, which reassembles every file), against curl posting the
// same chunks with the same headers over one kept-alive connection. The
// dialogs are timed from their transfer file being made to "Ready !" (the
// chunks and the registration or finishing request); curl's run holds the
// chunks alone. Counters: both rates in MB/s and their ratio (ours / curl;
// the target is 0.8 or more). ZUVO_BENCH_SERVICE_MB sets another size (8 MB).
// Qt 5's HTTP client leaves Nagle's algorithm on and writes a request's
// headers and body apart, so a body shorter than a segment waits for the
// peer's delayed acknowledgement: the AFT chunks go through the upload
// library's own chunk client for that reason, and this shows what it gains.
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

#include <cstdlib>

namespace {

qint64 Bytes()
{
    const char* text = getenv("ZUVO_BENCH_SERVICE_MB");
    const double mb = text ? atof(text) : 8.0;
    return qint64((mb > 0 ? mb : 8.0) * 1e6);
}

// Sends through dialog (logged in), timing from the transfer file to "Ready !".
template <typename Dialog>
double DialogSeconds(Dialog& dialog, qint64 bytes)
{
    QElapsedTimer clock;
    dialog.SetAfterRender([&](const QString& path) {
        servicetest::Reshape(path, bytes);
        clock.start();
    });
    QLabel* status = dialog.template findChild<QLabel*>("status");
    QTest::mouseClick(dialog.template findChild<QPushButton*>("Send"), Qt::LeftButton);
    // A real event loop: replies are handled as they arrive, as in the
    // program (a polling wait would add its own sleep to every chunk).
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (status->text() == "Ready !" || status->text().startsWith("Error"))
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    return status->text() == "Ready !" ? clock.elapsed() / 1000.0 : -1;
}

// curl posting every chunk of content to url with headers(index, count).
double CurlSeconds(const servicetest::UploadService& service, const QString& folder, const QByteArray& content,
                   qint64 chunk, const QString& url, const std::function<QByteArrayList(int, int)>& headers)
{
    const int count = int((content.size() + chunk - 1) / chunk);
    QFile config(folder + "/curl.config");
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    for (int i = 0; i < count; ++i) {
        const QString part = folder + QStringLiteral("/chunk%1").arg(i);
        QFile file(part);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return -1;
        file.write(content.mid(int(i * chunk), int(chunk)));
        file.close();
        if (i > 0)
            config.write("next\n");
        config.write("url = \"" + url.toUtf8() + "\"\n");
        config.write("cacert = \"" + QFile::encodeName(service.Ca()) + "\"\n");
        config.write("header = \"Content-Type: application/octet-stream\"\nheader = \"Expect:\"\n");
        for (const QByteArray& header : headers(i, count))
            config.write("header = \"" + header + "\"\n");
        config.write("data-binary = \"@" + QFile::encodeName(part) + "\"\noutput = \"/dev/null\"\nfail\nsilent\nshow-error\n");
    }
    config.close();
    QElapsedTimer clock;
    clock.start();
    const testsupport::ProgramOutput curl =
        testsupport::RunProgram({"curl", "-K", QFile::encodeName(config.fileName()).toStdString()});
    return curl.status == 0 ? clock.elapsed() / 1000.0 : -1;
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

void Report(benchmark::State& state, double ours, double curl, qint64 bytes)
{
    const double mb = double(bytes) / 1e6 * double(state.iterations());
    if (ours > 0 && curl > 0) {
        state.counters["ours_MBps"] = mb / ours;
        state.counters["curl_MBps"] = mb / curl;
        state.counters["ratio"] = curl / ours;
    }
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
    double ours = 0, curl = 0;
    const QString url = setup.service.Address("aft").prepend("https://") + "Upload/acct-1/tx-curl";
    for (auto _ : state) {
        const double seconds = DialogSeconds(dialog, setup.content.size());
        const double theirs = CurlSeconds(setup.service, setup.stores.Folder("transfer"), setup.content, kAftChunkBytes,
                                          url, [](int i, int) {
                                              return QByteArrayList{"mbFilename: take.wav",
                                                                    "mbOffset: " + QByteArray::number(i * kAftChunkBytes),
                                                                    QByteArray("mbMode: ") + (i == 0 ? "0" : "1")};
                                          });
        if (seconds < 0 || theirs < 0) {
            state.SkipWithError("a transfer failed");
            return;
        }
        ours += seconds;
        curl += theirs;
    }
    Report(state, ours, curl, setup.content.size());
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
    double ours = 0, curl = 0;
    for (auto _ : state) {
        const double seconds = DialogSeconds(dialog, setup.content.size());
        const double theirs = CurlSeconds(setup.service, setup.stores.Folder("transfer"), setup.content,
                                          kDiraChunkBytes, url, [&](int i, int count) {
                                              QByteArrayList headers{authorization};
                                              if (count > 1)
                                                  headers << "Content-Range: " + QByteArray::number(i) + "/" +
                                                                 QByteArray::number(count);
                                              return headers;
                                          });
        if (seconds < 0 || theirs < 0) {
            state.SkipWithError("a transfer failed");
            return;
        }
        ours += seconds;
        curl += theirs;
    }
    Report(state, ours, curl, setup.content.size());
}

BENCHMARK(BM_AftChunks)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DiraChunks)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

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
