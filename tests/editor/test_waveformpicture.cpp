// The editor's waveform as a user sees it on a virtual X display: a
// recording of speech-like bursts, zoomed in twice around the cursor, with a
// selection; the picture goes with the change for review.
#include "editor/edit.h"
#include "editor/envelope.h"
#include "wavfiles.h"
#include "windowbase/processvalues.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

TEST(EditorWaveform, PictureOnAnXDisplay)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("ZUVO_SCREENSHOT_DIR"));
    if (folder.isEmpty() || QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "only under Xvfb with ZUVO_SCREENSHOT_DIR";
    QDir().mkpath(folder);
    QTemporaryDir scratch;
    DataDirectory = scratch.path() + "/data/";
    // 20 s at 48 kHz: words of 200 to 600 ms at changing loudness, with
    // pauses between them.
    const int rate = 48000;
    std::vector<int16_t> samples(size_t(rate) * 20);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / rate;
        const double word = std::fmod(t * 1.7, 1.0) < 0.55 ? 1.0 : 0.02;
        const double loudness = 0.15 + 0.85 * std::fabs(std::sin(t * 0.9)) * (0.6 + 0.4 * std::sin(t * 7.0));
        samples[i] = int16_t(30000.0 * word * loudness * std::sin(2 * M_PI * 220.0 * t));
    }
    const QString take = scratch.filePath("Interview Stadtrat.wav");
    ASSERT_TRUE(wavtest::WriteWav(take, samples, rate, 1));
    {
        QSettings store(scratch.filePath("settings.ini"), QSettings::IniFormat);
        Edit editor(store);
        editor.setGeometry(40, 40, 1000, 260);
        editor.newfileselected(take, 0);
        Envelope* env = editor.env;
        ASSERT_EQ(env->total, 1000);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, 10000));
        // Select 6.8 s to 8.5 s as a drag would, cursor at the end; zoom in twice.
        env->start = 340;
        env->end = 425;
        env->cursor = 425;
        env->Zoom(+1);
        env->Zoom(+1);
        EXPECT_EQ(env->windowWidth, 250);
        EXPECT_LE(env->first, 340);
        EXPECT_GE(env->first + env->windowWidth, 425);
        QApplication::processEvents();
        const QImage picture = editor.screen()->grabWindow(editor.winId()).toImage();
        ASSERT_FALSE(picture.isNull());
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2)
                colours.insert(picture.pixel(x, y));
        EXPECT_GT(colours.size(), 4);
        // The selection's green fills its columns wherever the curve is not.
        int green = 0;
        for (int y = 0; y < env->DrawingHeight(); ++y) {
            const QPoint at = env->mapTo(&editor, QPoint(Envelope::kMargin + env->XOfTick(360), Envelope::kMargin + y));
            const QColor colour(picture.pixel(at));
            green += colour.green() - colour.red() == 32 ? 1 : 0;
        }
        EXPECT_GT(green, env->DrawingHeight() / 2);
        EXPECT_TRUE(picture.save(folder + "/waveform-selection-zoomed.png"));
    }
    DataDirectory.clear();
}
