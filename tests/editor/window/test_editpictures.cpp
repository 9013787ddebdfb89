// The editor window's pictures on a virtual X display: a stereo recording
// with a selection, and a playlist with the playlist view, kept in the
// folder ZUVO_SCREENSHOT_DIR names.
#include "editorfixture.h"
#include "app/stylesheet.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStandardItemModel>

#include <cmath>

using namespace edittest;

namespace {

// Speech-like stereo: words of changing loudness with pauses between them.
QString Speech(const QString& path, double seconds)
{
    // The buffer holds seconds × rate frames, each a left and a right sample, so 40 s gives
    // 3,840,000 values.
    const int rate = 48000;
    std::vector<int16_t> samples(size_t(seconds * rate) * 2);
    for (size_t i = 0; i < samples.size() / 2; ++i) {
        const double t = double(i) / rate;
        // Each 0.9 s cycle is a word of 0.6 s, whose half-sine envelope rises from 0 to 1 and back
        // (at t = 0.3 s it is sin(π/2) = 1), then 0.3 s of pause held at 0.02.
        const double word = std::fmod(t, 0.9) < 0.6 ? std::sin(M_PI * std::fmod(t, 0.9) / 0.6) : 0.02;
        // Loudness drifts slowly between 0.05 and 0.65, so the words differ in height.
        const double loud = 0.35 + 0.3 * std::sin(t * 0.7);
        // The peak is 1 × 0.65 × 32000 = 20800, inside the int16 range, so the casts below never
        // overflow.
        const double v = word * loud * std::sin(2 * M_PI * 220 * t) * 32000;
        samples[2 * i] = int16_t(v);
        // The right channel at 70% makes the two waveforms visibly different in the picture.
        samples[2 * i + 1] = int16_t(v * 0.7);
    }
    EXPECT_TRUE(wavtest::WriteWav(path, samples, rate, 2));
    return path;
}

TEST_F(EditorWindow, PicturesOnAnXDisplay)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("ZUVO_SCREENSHOT_DIR"));
    // Both an output folder and the X platform are needed; otherwise the test does nothing.
    if (folder.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "only under Xvfb with ZUVO_SCREENSHOT_DIR";
    QDir().mkpath(folder);
    // Only the interview is loaded directly; the other two files exist for the playlist below.
    const QString interview = Speech(Path("Interview mayor.wav"), 40);
    Speech(Path("Vox pop market.wav"), 25);
    Speech(Path("Weather intro.wav"), 12);
    {
        QSettings lpl(Path("Morning show.lpl"), QSettings::IniFormat);
        lpl.setValue(QStringLiteral("size/size"), 3);
        lpl.setValue(QStringLiteral("item_0/name"), QStringLiteral("Weather intro.wav"));
        lpl.setValue(QStringLiteral("item_1/name"), QStringLiteral("Interview mayor.wav"));
        lpl.setValue(QStringLiteral("item_1/friendly-name"), QStringLiteral("Mayor on the new bridge"));
        lpl.setValue(QStringLiteral("item_2/name"), QStringLiteral("Vox pop market.wav"));
        const int seconds[] = {12, 40, 25};
        for (int i = 0; i < 3; ++i)
            lpl.setValue(QStringLiteral("item_%1/total").arg(i), seconds[i] * 48000);
        // The weather intro gets a selection from 2 s to 10 s, also in samples.
        lpl.setValue(QStringLiteral("item_0/part_0/start"), 2 * 48000);
        lpl.setValue(QStringLiteral("item_0/part_0/end"), 10 * 48000);
    }
    // The program's own look, as the main window sets it at start.
    qApp->setStyleSheet(ApplicationStyleSheet(1.0));
    Open();
    editor->resize(1100, 520);
    ASSERT_TRUE(ClickAndLoad(interview));
    // The selection runs from 9 s to 23.5 s, and the cursor is then left inside it at 15 s;
    // Envelope_NewTime brings the display up to date before the grab.
    editor->env->SetCursorMs(9000);
    QTest::mouseClick(editor->ui->SetStart, Qt::LeftButton);
    editor->env->SetCursorMs(23500);
    QTest::mouseClick(editor->ui->SetEnd, Qt::LeftButton);
    editor->env->SetCursorMs(15000);
    editor->Envelope_NewTime();
    EXPECT_TRUE(editor->grab().save(folder + QStringLiteral("/editor-stereo-selection.png")));

    QStandardItemModel model;
    // The model is handed over before the playlist loads, so the playlist view fills when it is
    // clicked.
    editor->SetPlaylistModel(&model);
    ASSERT_TRUE(ClickAndLoad(Path("Morning show.lpl")));
    editor->ui->Csplitter->setSizes({260, 220, 620});
    EXPECT_TRUE(editor->grab().save(folder + QStringLiteral("/editor-playlist.png")));
    // The style sheet is cleared so that later tests run without the program's look.
    qApp->setStyleSheet(QString());
}

} // namespace
