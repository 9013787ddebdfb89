// The name dialog and the file chooser as a user sees them, on a virtual X
// display; the pictures go with the change for review.
#include "editor/choosefile.h"
#include "editor/choosename.h"
#include "windowbase/processvalues.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QImage>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Waits up to ten seconds for the window to be exposed, grabs it from its screen, fails when the
// grab looks blank, and saves it to path.
void Shoot(QWidget* window, const QString& path)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    // Lets pending paint events run, so the grab shows the drawn widgets rather than an unpainted
    // surface.
    QApplication::processEvents();
    const QImage picture = window->screen()->grabWindow(window->winId()).toImage();
    ASSERT_FALSE(picture.isNull());
    // A painted window has many colours; a blank one has one.
    QSet<QRgb> colours;
    // Sampling every second pixel in each direction is enough to count colours and quarters the
    // work.
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 10) << path.toStdString();
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

} // namespace

TEST(EditorDialogs, PicturesOnAnXDisplay)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("ZUVO_SCREENSHOT_DIR"));
    // Skips unless a folder is given and Qt runs on the X11 (xcb) platform, where grabWindow can
    // read the window from the screen.
    if (folder.isEmpty() || QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "only under Xvfb with ZUVO_SCREENSHOT_DIR";
    QDir().mkpath(folder);
    QTemporaryDir scratch;
    // Settings go to an ini file in the scratch folder, so the dialog reads and writes nothing
    // outside the test.
    QSettings settings(scratch.filePath("s.ini"), QSettings::IniFormat);
    {
        QWidget parent;
        parent.setGeometry(40, 40, 700, 560);
        parent.show();
        ChooseName name(&parent, settings, "Interview Stadtrat", "record");
        name.SetLabel("Choose a name for your new recordings.");
        name.show();
        Shoot(&name, folder + "/choosename.png");
    }

    const QDir recordings(scratch.filePath("Recordings"));
    ASSERT_TRUE(QDir().mkpath(recordings.filePath("Archive")));
    for (const char* file : {"Interview Stadtrat_1.wav", "Interview Stadtrat_1.mp4", "Traffic 0830.wav",
                             "Morning show.lpl", "Atmo Markt.bwf"}) {
        QFile out(recordings.filePath(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(48044, '\0'));
    }
    choosefile chooser;
    chooser.Setup(recordings.path(), recordings.filePath("Traffic 0830.wav"), "*.wav;*.bwf;*.lpl",
                  choosefile::FoldersAndFiles);
    chooser.setGeometry(60, 60, 620, 420);
    chooser.show();
    auto* view = chooser.findChild<QTreeView*>("fileView");
    ASSERT_TRUE(view);
    // QFileSystemModel fills its rows in the background; waiting for five rows before on_Show and
    // the selection keeps the picture from showing a half-listed folder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser.Model()->rowCount(view->rootIndex()) >= 5; }, 10000));
    chooser.on_Show();
    // Selects the whole row of the file given to Setup, so the picture shows a highlighted entry.
    view->selectionModel()->select(chooser.Model()->index(recordings.filePath("Traffic 0830.wav")),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Shoot(&chooser, folder + "/choosefile.png");
}
