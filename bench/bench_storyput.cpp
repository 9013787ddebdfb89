// Throughput of the story transfer's signed 16 KiB chunks to the tests' own
// story service on loopback (HTTPS, storyservice.py, which checks every
// MAC), against curl posting the same chunks with the same headers over one
// kept-alive connection. Counters: both rates in MB/s and their ratio (ours /
// curl; the target is 0.8 or more), the cost of the story-file rewrite that
// follows every chunk, and of signing one chunk (curl's are signed before its
// clock starts). ZUVO_BENCH_STORY_MB sets another size (8 MB);
// ZUVO_BENCH_PLAIN sends our chunks over the plain-HTTP twin instead.
#include "storyfixture.h"
#include "storyserver.h"
#include "tests/support/runprogram.h"
#include "upload/story/ftransfer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kChunk = 16384;

double Megabytes()
{
    const char* text = getenv("ZUVO_BENCH_STORY_MB");
    const double mb = text ? atof(text) : 8.0;
    return mb > 0 ? mb : 8.0;
}

QNetworkReply* Finished(QNetworkReply* reply)
{
    while (reply && !reply->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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

void BM_StoryChunks(benchmark::State& state)
{
    storyfixture::StoryServer server;
    if (!server.Start()) {
        state.SkipWithError("the story service did not start");
        return;
    }
    QTemporaryDir scratch;
    const qint64 bytes = qint64(Megabytes() * 1e6);
    QByteArray content(int(bytes), '\0');
    for (qint64 i = 0; i < bytes; ++i)
        content[int(i)] = char((i * 131) >> 3);
    const QString source = storyfixture::WriteFile(scratch.filePath("take.bin"), content);

    // curl's requests: one chunk file and one section of options each.
    const QString locator = QStringLiteral("bench_001_take.bin");
    const int chunks = int((bytes + kChunk - 1) / kChunk);
    QDir().mkpath(scratch.filePath("chunks"));
    for (int i = 0; i < chunks; ++i)
        storyfixture::WriteFile(scratch.filePath(QStringLiteral("chunks/%1").arg(i)), content.mid(i * kChunk, kChunk));

    QNetworkAccessManager manager;
    QProgressBar progress;
    QLabel status;
    double ourSeconds = 0, curlSeconds = 0, backupSeconds = 0, signSeconds = 0;
    int backups = 0;
    for (auto _ : state) {
        FTransfer story;
        story.restore(scratch.filePath("veyft"));
        StoryService service;
        service.root = server.Root();
        service.plainRoot = server.PlainRoot();
        service.userAgent = "bench";
        service.device = "bench";
        story.SetService(service);
        story.password = storyfixture::kServicePassword;
        story.attachNetwork(&manager, &progress, &status);
        story.SetMetadata("Bench", "", "B", "1", "", "L", "", "News");
        story.AddFile(source, "application/octet-stream");
        QNetworkReply* reply = Finished(story.RequestToken());
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        story.token = answer["token"].toString();
        story.key = answer["key"].toString();

        QElapsedTimer clock;
        clock.start();
        const bool plain = getenv("ZUVO_BENCH_PLAIN") != nullptr;
        reply = Finished(story.SendNext(false, plain));
        while (reply && reply->error() == QNetworkReply::NoError && !story.finished)
            reply = Finished(story.SendNext(true, plain));
        ourSeconds += clock.elapsed() / 1000.0;
        if (!reply || reply->error() != QNetworkReply::NoError) {
            state.SkipWithError("the transfer failed");
            break;
        }
        // The rewrite after every chunk, alone.
        clock.restart();
        for (int i = 0; i < 200; ++i)
            story.backup();
        backupSeconds += clock.elapsed() / 1000.0;
        backups += 200;
        // Signing one chunk (curl's chunks were signed before its clock starts).
        clock.restart();
        QByteArray mac;
        for (int i = 0; i < 200; ++i)
            mac = ChunkMac(story.key, i, locator, content.left(kChunk));
        signSeconds += clock.elapsed() / 1000.0;
        benchmark::DoNotOptimize(mac);

        QString token, key;
        if (!NewToken(manager, server.Root(), &token, &key)) {
            state.SkipWithError("no token for curl");
            break;
        }
        QFile config(scratch.filePath("curl.config"));
        config.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (int i = 0; i < chunks; ++i) {
            const QByteArray chunk = content.mid(i * kChunk, kChunk);
            if (i > 0)
                config.write("next\n");
            config.write("url = \"" + server.Root().toUtf8() + kStoryChunkPath + "\"\n");
            config.write("cacert = \"" + QFile::encodeName(server.Ca()) + "\"\n");
            config.write("header = \"Content-Type: application/octet-stream\"\n");
            config.write(QByteArray("header = \"") + kStoryTokenHeader + ": " + token.toUtf8() + "\"\n");
            config.write(QByteArray("header = \"") + kStoryChunkIdHeader + ": " + QByteArray::number(i) + "\"\n");
            config.write(QByteArray("header = \"") + kStoryFileIdHeader + ": " + locator.toUtf8() + "\"\n");
            config.write(QByteArray("header = \"") + kStoryMacHeader + ": " + ChunkMac(key, i, locator, chunk) + "\"\n");
            config.write("data-binary = \"@" + QFile::encodeName(scratch.filePath(QStringLiteral("chunks/%1").arg(i))) +
                         "\"\noutput = \"/dev/null\"\nfail\nsilent\nshow-error\n");
        }
        config.close();
        clock.restart();
        const testsupport::ProgramOutput curl =
            testsupport::RunProgram({"curl", "-K", QFile::encodeName(config.fileName()).toStdString()});
        curlSeconds += clock.elapsed() / 1000.0;
        if (curl.status != 0) {
            state.SkipWithError(("curl failed: " + curl.err).c_str());
            break;
        }
        story.ClearStory();
    }
    server.Stop();
    const double mb = double(bytes) / 1e6 * double(state.iterations());
    if (ourSeconds > 0 && curlSeconds > 0) {
        state.counters["ours_MBps"] = mb / ourSeconds;
        state.counters["curl_MBps"] = mb / curlSeconds;
        state.counters["ratio"] = curlSeconds / ourSeconds;
    }
    if (backups > 0) {
        state.counters["storyfile_rewrite_us"] = backupSeconds * 1e6 / backups;
        state.counters["sign_us"] = signSeconds * 1e6 / backups;
    }
}

BENCHMARK(BM_StoryChunks)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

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
