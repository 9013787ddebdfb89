// Recordings as other programs read them: sndfile-info, soxi and ffprobe
// take the format and length, and ffmpeg decodes the audio back to exactly
// the fed samples; also for a mono recording whose odd data size puts the
// peak envelope at an odd offset, and for both files of a split.
#include "host/recordfile/recordfile.h"
#include "recordreader.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rectest;

namespace {

// Runs a tool; its standard output, or empty when it failed.
QByteArray RunTool(const QString& program, const QStringList& arguments, QByteArray* errors = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return QByteArray();
    }
    if (errors)
        *errors = process.readAllStandardError();
    return process.readAllStandardOutput();
}

// A recording of `frames` test frames, fed in 10 ms blocks; its files.
QStringList Record(const QString& folder, int channels, int rate, uint64_t frames, uint64_t limit,
                   std::vector<int32_t>* samples)
{
    RecordFile recorder(folder, QStringLiteral("tools"), -1, QStringLiteral("%b_%n"), limit);
    RecordFormat format;
    format.channels = channels;
    format.sampleRate = rate;
    EXPECT_TRUE(recorder.Start(format));
    *samples = TestSamples(frames, channels, 77);
    const uint64_t block = uint64_t(rate / 100);
    for (uint64_t at = 0; at < frames; at += block) {
        recorder.Write(samples->data() + at * uint64_t(channels), int(std::min(block, frames - at)));
        recorder.Flush();
    }
    EXPECT_EQ(recorder.Finish(), 1);
    QStringList files = recorder.SplitFiles();
    files.append(recorder.FileName());
    return files;
}

TEST(RecordTools, ToolsReadTheRecordingsAndDecodeTheExactSamples)
{
    struct Case {
        int channels;
        int rate;
        uint64_t frames;
        uint64_t limit;
        int files;
    } cases[] = {
        {2, 48000, 48000 * 3 + 100, kRecordFileLimit, 1},
        {1, 44100, 44100 * 3 + 1, kRecordFileLimit, 1},   // odd data size, "levl" at an odd offset
        {2, 96000, 96000 * 4, 1500000, 2},                 // split once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.rate << " Hz");
        QTemporaryDir dir;
        std::vector<int32_t> samples;
        const QStringList files = Record(dir.path(), c.channels, c.rate, c.frames, c.limit, &samples);
        ASSERT_EQ(files.size(), c.files);
        std::vector<uint8_t> decoded;
        for (const QString& file : files) {
            SCOPED_TRACE(file.toStdString());
            const uint64_t frames = ReadRecording(file).audio.size() / uint64_t(3 * c.channels);

            const QByteArray info = RunTool(QStringLiteral("sndfile-info"), {file});
            EXPECT_TRUE(info.contains(QStringLiteral("Sample Rate : %1").arg(c.rate).toUtf8())) << info.toStdString();
            EXPECT_TRUE(info.contains(QStringLiteral("Frames      : %1").arg(frames).toUtf8())) << info.toStdString();
            EXPECT_TRUE(info.contains(QStringLiteral("Channels    : %1").arg(c.channels).toUtf8())) << info.toStdString();
            EXPECT_TRUE(info.contains("Bit Width     : 24")) << info.toStdString();
            // An odd data size is followed directly by the envelope, without
            // the pad byte other writers put there (older recordings and the
            // program's own reader rely on it): libsndfile then reads the
            // audio right but misses the chunk after it.
            if (frames * uint64_t(3 * c.channels) % 2 == 0)
                EXPECT_TRUE(info.contains("levl")) << info.toStdString();

            EXPECT_EQ(RunTool(QStringLiteral("soxi"), {QStringLiteral("-r"), file}).trimmed(), QByteArray::number(c.rate));
            EXPECT_EQ(RunTool(QStringLiteral("soxi"), {QStringLiteral("-c"), file}).trimmed(), QByteArray::number(c.channels));
            EXPECT_EQ(RunTool(QStringLiteral("soxi"), {QStringLiteral("-b"), file}).trimmed(), QByteArray("24"));
            EXPECT_EQ(RunTool(QStringLiteral("soxi"), {QStringLiteral("-s"), file}).trimmed(),
                      QByteArray::number(qulonglong(frames)));

            QByteArray errors;
            const QByteArray probe = RunTool(QStringLiteral("ffprobe"),
                                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                          QStringLiteral("stream=codec_name,sample_rate,channels,duration_ts"),
                                          QStringLiteral("-of"), QStringLiteral("default=nw=1"), file},
                                         &errors);
            EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
            EXPECT_TRUE(probe.contains("codec_name=pcm_s24le")) << probe.toStdString();
            EXPECT_TRUE(probe.contains(QStringLiteral("sample_rate=%1").arg(c.rate).toUtf8())) << probe.toStdString();
            EXPECT_TRUE(probe.contains(QStringLiteral("channels=%1").arg(c.channels).toUtf8())) << probe.toStdString();
            EXPECT_TRUE(probe.contains(QStringLiteral("duration_ts=%1").arg(frames).toUtf8())) << probe.toStdString();

            const QByteArray pcm = RunTool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                                  QStringLiteral("-i"), file, QStringLiteral("-f"),
                                                                  QStringLiteral("s24le"), QStringLiteral("-")});
            decoded.insert(decoded.end(), pcm.begin(), pcm.end());
        }
        EXPECT_TRUE(decoded == Bytes24(samples)) << decoded.size() << " bytes decoded";
    }
}

} // namespace
