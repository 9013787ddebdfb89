// Throughput of the story transfer against curl doing the same requests to
// the tests' own story service on loopback (HTTPS, storyservice.py, which
// checks every MAC and writes the story's files at its completion), both
// from a cold start: a connection and a TLS handshake of their own.
// Ours: a fresh transfer (its own chunk client, so a new connection) sends
// the file's signed 16 KiB chunks, the story file and the completion,
// timed from its first chunk to the completion's answer (a token asked for
// first, untimed, as the dialog does before Send); as in the dialog, each
// answer's finished signal sends the next request, and between them the
// program sleeps in its event loop as curl sleeps in poll(). curl: one
// process posting the same chunks with the same headers, a story file of
// the same shape and the completion over one kept-alive connection (its
// chunks signed before its clock starts, with a token asked for the same
// way); its time is the sum of what curl counts for each request
// (time_total: the first one's connection and handshake included, the
// process's start not), so both count connection, handshake and requests.
// The two take turns, who goes first alternating. Counters: both rates in MB/s
// (medians), the median of the turns' ratios (ours / curl in rate; the
// target is 0.8 or more in every turn) with its min and max, the cost of the
// story-file rewrite that follows every chunk, of signing one chunk, and
// the CPU time our process spends on each request (curl's own cannot be
// told apart from its start and the reading of its config).
// ZUVO_BENCH_STORY_MB sets another size (8 MB); ZUVO_BENCH_PLAIN sends both
// sides' requests over the plain-HTTP twin instead.
#include "bench/benchmedian.h"
#include "bench/outsideprogram.h"
#include "storyfixture.h"
#include "storyserver.h"
#include "tests/support/runprogram.h"
#include "upload/chunkclient.h"
#include "upload/story/ftransfer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kChunk = 16384;

double Megabytes()
{
    const char* text = getenv("ZUVO_BENCH_STORY_MB");
    const double mb = text ? atof(text) : 8.0;
    return mb > 0 ? mb : 8.0;
}

// Waits in the event loop, as the dialog does between its replies (a loop
// that polls without sleeping would take the core the service needs).
QNetworkReply* Finished(QNetworkReply* reply)
{
    while (reply && !reply->isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return reply;
}

// A token and key for curl's chunks, asked for as the story does.
bool NewToken(QNetworkAccessManager& manager, const QString& root, QString* token, QString* key)
{
    QNetworkRequest request = StoryRequest(root + kStoryTokenPath, "bench", "application/x-www-form-urlencoded");
    QNetworkReply* reply = Finished(manager.post(
        request, FormBody({{"device", "bench"}, {"password", storyfixture::kServicePassword}, {"forceNew", "Y"}})));
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    *token = answer["token"].toString();
    *key = answer["key"].toString();
    return !token->isEmpty() && !key->isEmpty();
}

// User and system time of this process.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The seconds curl counts for its requests (the sum of each one's
// time_total, which its config writes one a line); negative when it failed.
double CurlSeconds(const std::vector<std::string>& args, std::string* error = nullptr)
{
    const testsupport::ProgramOutput curl = testsupport::RunProgram(args);
    if (error)
        *error = curl.err;
    double seconds = 0;
    std::istringstream lines(curl.out);
    for (double each = 0; lines >> each;)
        seconds += each;
    return curl.status == 0 && seconds > 0 ? seconds : -1;
}

// One section of a curl config: a POST of bodyFile to url with headers.
void WriteSection(QFile& config, bool first, const QString& url, const QString& ca, const QByteArrayList& headers,
                  const QString& bodyFile)
{
    if (!first)
        config.write("next\n");
    config.write("url = \"" + url.toUtf8() + "\"\n");
    if (!ca.isEmpty())
        config.write("cacert = \"" + QFile::encodeName(ca) + "\"\n");
    for (const QByteArray& header : headers)
        config.write("header = \"" + header + "\"\n");
    config.write("data-binary = \"@" + QFile::encodeName(bodyFile) +
                 "\"\noutput = \"/dev/null\"\nfail\nsilent\nshow-error\nwrite-out = \"%{time_total}\\n\"\n");
}

void BM_StoryChunks(benchmark::State& state)
{
    storyfixture::StoryServer server;
    if (!server.Start()) {
        state.SkipWithError("the story service did not start");
        return;
    }
    const bool plain = getenv("ZUVO_BENCH_PLAIN") != nullptr;
    const QString root = plain ? server.PlainRoot() : server.Root();
    const QString ca = plain ? QString() : server.Ca();
    QTemporaryDir scratch;
    const qint64 bytes = qint64(Megabytes() * 1e6);
    QByteArray content(int(bytes), '\0');
    for (qint64 i = 0; i < bytes; ++i)
        content[int(i)] = char((i * 131) >> 3);
    const QString source = storyfixture::WriteFile(scratch.filePath("take.bin"), content);

    // curl's requests: one body file and one section of options each.
    const QString locator = QStringLiteral("bench_001_take.bin");
    const QString storyLocator = QStringLiteral("bench_001_story.json");
    const int chunks = int((bytes + kChunk - 1) / kChunk);
    QDir().mkpath(scratch.filePath("chunks"));
    for (int i = 0; i < chunks; ++i)
        storyfixture::WriteFile(scratch.filePath(QStringLiteral("chunks/%1").arg(i)), content.mid(i * kChunk, kChunk));

    QNetworkAccessManager manager;
    QProgressBar progress;
    QLabel status;
    std::vector<double> ourRates, curlRates, ratios;
    double backupSeconds = 0, signSeconds = 0, ourCpu = 0;
    int backups = 0;
    const double mb = double(bytes) / 1e6;
    for (auto _ : state) {
        const bool oursFirst = ratios.size() % 2 == 0;
        double ours = -1, theirs = -1;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == oursFirst) {
                FTransfer story;
                story.restore(scratch.filePath("veyft"));
                StoryService service;
                service.root = server.Root();
                service.plainRoot = server.PlainRoot();
                service.userAgent = "bench";
                service.device = "bench";
                story.SetService(service);
                story.password = storyfixture::kServicePassword;
                story.attachNetwork(&manager, &progress, &status); // a new chunk client: a new connection
                story.SetMetadata("Bench", "", "B", "1", "", "L", "", "News");
                story.AddFile(source, "application/octet-stream");
                QNetworkReply* reply = Finished(story.RequestToken());
                const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
                reply->deleteLater();
                story.token = answer["token"].toString();
                story.key = answer["key"].toString();

                // Each answer sends the next request from its own finished
                // signal, as the dialog does; the completion's answer ends it.
                QEventLoop transfer;
                bool sent = false;
                QObject::connect(story.Chunks(), &ChunkClient::finished, &transfer, [&](QNetworkReply* done) {
                    done->deleteLater();
                    if (done->error() != QNetworkReply::NoError || story.finished) {
                        sent = done->error() == QNetworkReply::NoError;
                        transfer.quit();
                    } else if (!story.SendNext(true, plain)) {
                        transfer.quit();
                    }
                });
                QElapsedTimer clock;
                const double cpuBefore = CpuSeconds();
                clock.start();
                if (story.SendNext(false, plain))
                    transfer.exec();
                ours = clock.elapsed() / 1000.0;
                ourCpu += CpuSeconds() - cpuBefore;
                if (!sent) {
                    state.SkipWithError("the transfer failed");
                    return;
                }
                // The rewrite after every chunk, alone.
                clock.restart();
                for (int i = 0; i < 200; ++i)
                    story.backup();
                backupSeconds += clock.nsecsElapsed() / 1e9;
                backups += 200;
                // Signing one chunk (curl's chunks were signed before its clock starts).
                clock.restart();
                QByteArray mac;
                for (int i = 0; i < 200; ++i)
                    mac = ChunkMac(story.key, i, locator, content.left(kChunk));
                signSeconds += clock.nsecsElapsed() / 1e9;
                benchmark::DoNotOptimize(mac);
                story.ClearStory();
            } else {
                QString token, key;
                if (!NewToken(manager, server.Root(), &token, &key)) {
                    state.SkipWithError("no token for curl");
                    return;
                }
                const QByteArray tokenHeader = QByteArray(kStoryTokenHeader) + ": " + token.toUtf8();
                QFile config(scratch.filePath("curl.config"));
                if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    state.SkipWithError("no curl config");
                    return;
                }
                for (int i = 0; i < chunks; ++i) {
                    const QByteArray chunk = content.mid(i * kChunk, kChunk);
                    WriteSection(config, i == 0, root + kStoryChunkPath, ca,
                                 {"Content-Type: application/octet-stream", tokenHeader,
                                  QByteArray(kStoryChunkIdHeader) + ": " + QByteArray::number(i),
                                  QByteArray(kStoryFileIdHeader) + ": " + locator.toUtf8(),
                                  QByteArray(kStoryMacHeader) + ": " + ChunkMac(key, i, locator, chunk)},
                                 scratch.filePath(QStringLiteral("chunks/%1").arg(i)));
                }
                // The story file, one chunk of its shape, and the completion.
                const QByteArray storyFile =
                    QJsonDocument(QJsonObject{{"title", "Bench"}, {"files", QJsonArray{locator}}}).toJson();
                storyfixture::WriteFile(scratch.filePath("story.json"), storyFile);
                WriteSection(config, false, root + kStoryChunkPath, ca,
                             {"Content-Type: application/json", tokenHeader, QByteArray(kStoryChunkIdHeader) + ": 0",
                              QByteArray(kStoryFileIdHeader) + ": " + storyLocator.toUtf8(),
                              QByteArray(kStoryMacHeader) + ": " + ChunkMac(key, 0, storyLocator, storyFile)},
                             scratch.filePath("story.json"));
                const QByteArray done = FormBody({{QStringLiteral("chunks"), QString::number(chunks + 1)}});
                storyfixture::WriteFile(scratch.filePath("done.form"), done);
                WriteSection(config, false, root + kStoryDonePath, ca,
                             {"Content-Type: application/x-www-form-urlencoded", tokenHeader,
                              QByteArray(kStoryMacHeader) + ": " + DoneMac(key, done)},
                             scratch.filePath("done.form"));
                config.close();
                std::string error;
                const double seconds =
                    CurlSeconds({"curl", "-K", QFile::encodeName(config.fileName()).toStdString()}, &error);
                if (seconds < 0) {
                    state.SkipWithError(("curl failed: " + error).c_str());
                    return;
                }
                theirs = seconds;
            }
        }
        ourRates.push_back(mb / ours);
        curlRates.push_back(mb / theirs);
        ratios.push_back(theirs / ours);
    }
    server.Stop();
    state.counters["ours_MBps"] = Median(ourRates);
    state.counters["curl_MBps"] = Median(curlRates);
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    const double requests = double(ratios.size()) * (chunks + 2);
    state.counters["ours_cpu_us_per_request"] = ourCpu * 1e6 / requests;
    if (backups > 0) {
        state.counters["storyfile_rewrite_us"] = backupSeconds * 1e6 / backups;
        state.counters["sign_us"] = signSeconds * 1e6 / backups;
    }
    std::printf("story upload of %.0f MB%s, both from a cold connection: ours %.2f MB/s, curl %.2f MB/s (medians of "
                "%zu turns), ratio ours / curl %.2f; turns:",
                mb, plain ? " over plain HTTP" : "", Median(ourRates), Median(curlRates), ratios.size(), Median(ratios));
    for (size_t i = 0; i < ratios.size(); ++i)
        std::printf(" %.2f (%s first)", ratios[i], i % 2 == 0 ? "ours" : "curl");
    std::printf("; load average %s\n", benchsupport::LoadAverage().c_str());
}

BENCHMARK(BM_StoryChunks)->Unit(benchmark::kSecond)->Iterations(6)->UseRealTime();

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
