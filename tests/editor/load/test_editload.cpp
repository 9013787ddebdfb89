// The editor reads a new file on a thread of its own: the window keeps
// answering while a long recording is probed and its waveform made, what it
// shows then is what the reading on the window's own thread gave, a newer
// selection wins over a load still reading, and the editor can go while a
// load reads (also under the sanitizers).
#include "../window/editorfixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace edittest {
namespace {

// A long 16-bit mono WAV at 48 kHz, written in large blocks: a tone whose
// loudness climbs and falls every few seconds, so the waveform has shape.
bool WriteLongWav(const QString& path, int minutes)
{
    constexpr int32_t kRate = 48000;
    const int64_t frames = int64_t(minutes) * 60 * kRate;
    QByteArray header("RIFF");
    const uint32_t dataBytes = uint32_t(frames * 2);
    wavtest::PutLe32(header, 36 + dataBytes);
    header.append("WAVEfmt ");
    wavtest::PutLe32(header, 16);
    wavtest::PutLe16(header, 1);
    wavtest::PutLe16(header, 1);
    wavtest::PutLe32(header, uint32_t(kRate));
    wavtest::PutLe32(header, uint32_t(kRate * 2));
    wavtest::PutLe16(header, 2);
    wavtest::PutLe16(header, 16);
    header.append("data");
    wavtest::PutLe32(header, dataBytes);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(header) != header.size())
        return false;
    // One second of sound per block; the loudness steps with the second.
    std::vector<int16_t> block(static_cast<size_t>(kRate));
    for (int64_t second = 0; second * kRate < frames; ++second) {
        const int amplitude = 200 + int((second * 2347) % 32000);
        for (int32_t i = 0; i < kRate; ++i)
            block[size_t(i)] = int16_t((i % 96) < 48 ? amplitude : -amplitude);
        const int64_t n = std::min<int64_t>(kRate, frames - second * kRate);
        const qint64 bytes = qint64(n * 2);
        if (file.write(reinterpret_cast<const char*>(block.data()), bytes) != bytes)
            return false;
    }
    return file.flush();
}

// The longest time the window's event loop went without running a 10 ms
// timer, from Start to Longest.
class StallProbe {
public:
    void Start()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] { Tick(); });
        clock.start();
        last = 0;
        longest = 0;
        timer.start();
    }
    qint64 Longest()
    {
        Tick();
        timer.stop();
        return longest;
    }

private:
    void Tick()
    {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};

class EditorLoad : public EditorWindow {
protected:
    // A 20-minute recording in the browsed folder, so that no load moves the
    // browser to another folder; listed before it is loaded.
    QString Long()
    {
        const QString path = Path(QStringLiteral("long.wav"));
        EXPECT_TRUE(WriteLongWav(path, 20));
        return path;
    }
};

TEST_F(EditorLoad, ALongFileLoadsWhileTheWindowAnswersAndShowsWhatAWaitedLoadShows)
{
    const QString take = Wav("take.wav", 2);
    const QString longPath = Long();
    Open();
    ASSERT_TRUE(ClickAndLoad(take));
    Row(longPath);

    StallProbe probe;
    probe.Start();
    editor->newfileselected(longPath, 0);
    const qint64 longest = probe.Longest();
    std::printf("the window's longest pause while loading 20 minutes: %lld ms\n", static_cast<long long>(longest));
    // The reading takes the old window 0.2 to 1.3 s; half a second leaves a
    // loaded machine room and still catches a window that waits for it.
    EXPECT_LT(longest, 500) << "the window's event loop stalled while the file was read";

    // The same file read and shown on this thread, as loads were before.
    PlaylistItem expected;
    const QByteArray local = QFile::encodeName(longPath);
    std::memcpy(expected.path, local.constData(), size_t(local.size()));
    RenderRequest request{};
    request.mode = RenderModeProbe;
    request.currentItem = -1;
    request.startMs = -1;
    request.itemCount = 1;
    request.items = &expected;
    Renderer* renderer = nullptr;
    RenderOpen(&renderer, &request);
    RenderClose(&renderer);
    Envelope waited;
    waited.SetItems(&expected, 1, 0);

    ASSERT_EQ(editor->itemCount, 1);
    ASSERT_NE(editor->currentItem, nullptr);
    const PlaylistItem& shown = *editor->currentItem;
    EXPECT_EQ(shown.totalSamples, int64_t(20) * 60 * 48000);
    EXPECT_EQ(shown.totalSamples, expected.totalSamples);
    EXPECT_EQ(shown.sampleRate, expected.sampleRate);
    EXPECT_EQ(shown.channels, expected.channels);
    ASSERT_EQ(shown.levelBytes, expected.levelBytes);
    ASSERT_GT(shown.levelBytes, 0);
    EXPECT_EQ(std::memcmp(shown.levelData, expected.levelData, size_t(shown.levelBytes)), 0);
    ASSERT_EQ(shown.partCount, expected.partCount);
    EXPECT_EQ(shown.parts[0].start, expected.parts[0].start);
    EXPECT_EQ(shown.parts[0].end, expected.parts[0].end);
    EXPECT_EQ(editor->env->total, waited.total);
    EXPECT_EQ(editor->env->itemStarts, waited.itemStarts);
    EXPECT_EQ(editor->env->peaks, waited.peaks);
    EXPECT_GT(*std::max_element(waited.peaks.begin(), waited.peaks.end()), 0);
    EXPECT_EQ(editor->env->start, waited.start);
    EXPECT_EQ(editor->env->end, waited.end);
    EXPECT_EQ(editor->currentPath, longPath);
    EXPECT_EQ(editor->ui->filename->text(), QStringLiteral("long"));
    EXPECT_TRUE(editor->ui->Rename->isEnabled());
    EXPECT_TRUE(editor->cutAction->isEnabled());
    EXPECT_EQ(editor->focusList, 0);
    // The bottom of the undo history is the file as it was loaded, whole.
    ASSERT_EQ(editor->undo.Size(), 1);
    EXPECT_EQ(QFileInfo(editor->undo.paths.first()).size(), QFileInfo(longPath).size());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    PlaylistItemClear(&expected);
}

TEST_F(EditorLoad, ANewerSelectionWinsOverALoadStillReading)
{
    const QString take = Wav("take.wav", 3, 1, 2);
    const QString longPath = Long();
    Open();
    Row(longPath);
    // The newer file is chosen while the long one is read: the first event
    // the window runs after the load began.
    bool chosenDuringLoad = false;
    QMetaObject::invokeMethod(
        editor.get(),
        [&] {
            chosenDuringLoad = true;
            editor->newfileselected(take, 0);
        },
        Qt::QueuedConnection);
    editor->newfileselected(longPath, 0);
    EXPECT_TRUE(chosenDuringLoad);
    // The long file's reading may end after both calls: what it read is
    // dropped then, and nothing of it reaches the window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->loadJobs.empty(); }, 20000));
    QTest::qWait(50);
    EXPECT_EQ(editor->currentPath, take);
    EXPECT_EQ(editor->ui->filename->text(), QStringLiteral("take"));
    ASSERT_EQ(editor->itemCount, 1);
    EXPECT_EQ(editor->currentItem->totalSamples, 3 * 48000);
    EXPECT_EQ(editor->env->total, 3 * Envelope::kStepsPerSecond);
    EXPECT_EQ(editor->env->start, 1 * Envelope::kStepsPerSecond);
    EXPECT_EQ(qint64(editor->env->cursor) * Envelope::kStepMs, 1000);
    EXPECT_EQ(editor->undo.Size(), 1);
    EXPECT_FALSE(editor->loading);
    // Nothing of the overtaken load is left in the work folder.
    const QStringList work = editor->undo.folder.entryList(QDir::Files);
    EXPECT_EQ(work, QStringList{QFileInfo(editor->undo.paths.first()).fileName()}) << work.join(' ').toStdString();
}

TEST_F(EditorLoad, TheEditorCanGoWhileALoadReads)
{
    const QString longPath = Long();
    Open();
    Row(longPath);
    bool closed = false;
    QMetaObject::invokeMethod(
        editor.get(),
        [&] {
            editor.reset();
            closed = true;
        },
        Qt::QueuedConnection);
    Edit* reading = editor.get();
    reading->newfileselected(longPath, 0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(editor, nullptr);
    // The program carries on: a new editor loads the file in full.
    Open();
    editor->newfileselected(longPath, 0);
    EXPECT_EQ(editor->currentPath, longPath);
    ASSERT_EQ(editor->itemCount, 1);
    EXPECT_EQ(editor->currentItem->totalSamples, int64_t(20) * 60 * 48000);
}

} // namespace
} // namespace edittest
