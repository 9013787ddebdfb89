// A recording cut by a crash: a child process records (writes blocks and
// flushes them as the record timer does), says how much it fed and is then
// killed with SIGKILL without a finish. The program's own reader, Python's
// wave module and ffmpeg all read the file, and each gets exactly the audio
// of the flushed slots, for mono and stereo.
#include "engine/files/chunkfile.h"
#include "host/recordfile/recordfile.h"
#include "recordreader.h"
#include "support/childprocess.h"
#include "support/waitfor.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

using namespace rectest;

namespace {

constexpr char kChildTest[] = "RecordKilled.DISABLED_RecordUntilKilled";
constexpr char kFolderVariable[] = "ZUVO_TEST_RECORD_FOLDER";
constexpr char kChannelsVariable[] = "ZUVO_TEST_RECORD_CHANNELS";
constexpr int kRate = 48000;
constexpr uint64_t kFedFrames = kRate * 3 + 777;   // more than the two seconds a finish keeps
constexpr uint32_t kSeed = 49;

QByteArray RunRecordTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

QByteArray LogOf(const std::string& path)
{
    QFile log(QString::fromStdString(path));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

TEST(RecordKilled, ReadersReadEverythingUpToTheLastFlush)
{
    for (const int channels : {1, 2}) {
        SCOPED_TRACE(testing::Message() << channels << " channels");
        QTemporaryDir dir;
        const std::string log = dir.filePath("child.log").toStdString();
        testsupport::ChildProcess child;
        ASSERT_TRUE(testsupport::StartThisProgram(
            child, {}, kChildTest,
            {std::string(kFolderVariable) + "=" + dir.path().toStdString(),
             std::string(kChannelsVariable) + "=" + std::to_string(channels)},
            log));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return LogOf(log).contains("all fed"); }, 120000, 20))
            << LogOf(log).toStdString();
        child.Kill();

        const QString file = dir.filePath("killed_001.wav");
        const uint64_t frameBytes = uint64_t(3 * channels);
        // The ring goes to disk in whole slots; the part of the last one
        // stays in memory until the next flush or the finish.
        const uint64_t flushedBytes = kFedFrames * frameBytes / kRecordSlotBytes * kRecordSlotBytes;
        const uint64_t flushedFrames = flushedBytes / frameBytes;
        const std::vector<uint8_t> fed = Bytes24(TestSamples(kFedFrames, channels, kSeed));
        const std::vector<uint8_t> expected(fed.begin(), fed.begin() + int64_t(flushedBytes));

        const Recording r = ReadRecording(file);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.fileSize, kRecordHeaderBytes + flushedBytes);
        EXPECT_EQ(r.riffSize, r.fileSize - 8);
        EXPECT_EQ(r.dataSize, flushedBytes);
        EXPECT_TRUE(r.audio == expected);

        const QByteArray wave =
            RunRecordTool(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sys, wave\n"
                                    "w = wave.open(sys.argv[1])\n"
                                    "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\n"
                                    "sys.stdout.flush()\n"
                                    "sys.stdout.buffer.write(w.readframes(w.getnframes()))\n"),
                     file});
        const int lineEnd = wave.indexOf('\n');
        ASSERT_GT(lineEnd, 0) << wave.left(200).toStdString();
        EXPECT_EQ(wave.left(lineEnd), QStringLiteral("%1 3 %2 %3").arg(channels).arg(kRate).arg(flushedFrames).toUtf8());
        const QByteArray waveAudio = wave.mid(lineEnd + 1);
        EXPECT_TRUE(std::vector<uint8_t>(waveAudio.begin(), waveAudio.end()) == expected) << waveAudio.size();

        const QByteArray pcm = RunRecordTool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                              QStringLiteral("-i"), file, QStringLiteral("-f"),
                                                              QStringLiteral("s24le"), QStringLiteral("-")});
        EXPECT_TRUE(std::vector<uint8_t>(pcm.begin(), pcm.end()) == expected) << pcm.size();

        // Last: the program's reader appends its envelope to a file without one.
        ChunkFile* cf = ChunkFileCreate(nullptr);
        EXPECT_EQ(ChunkFileParse(cf, QFile::encodeName(file).constData()), ChunkFileOk);
        EXPECT_EQ(cf->totalFrames, int32_t(flushedFrames));
        EXPECT_EQ(cf->channels, channels);
        EXPECT_EQ(cf->sampleRate, kRate);
        ChunkFileDestroy(cf);
    }
}

// Run only as the child of the case above: records, flushes what it fed and
// waits to be killed.
TEST(RecordKilled, DISABLED_RecordUntilKilled)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    const int channels = qEnvironmentVariableIntValue(kChannelsVariable);
    ASSERT_FALSE(folder.isEmpty());
    RecordFile recorder(folder, QStringLiteral("killed"), 1, QStringLiteral("%b_%n"));
    RecordFormat format;
    format.channels = channels;
    format.sampleRate = kRate;
    ASSERT_TRUE(recorder.Start(format));
    const std::vector<int32_t> samples = TestSamples(kFedFrames, channels, kSeed);
    constexpr uint64_t kBlock = kRate / 100;
    int blocks = 0;
    for (uint64_t at = 0; at < kFedFrames; at += kBlock) {
        recorder.Write(samples.data() + at * uint64_t(channels), int(std::min(kBlock, kFedFrames - at)));
        if (++blocks % 10 == 0)
            recorder.Flush();
    }
    recorder.Flush();
    std::printf("all fed\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

} // namespace
