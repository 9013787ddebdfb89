// The story dialog's audio chooser opens where the reporter works: beside the
// music folder it offers the folder of the live panel's play file, else of
// the recording under way, else the record folder (the panel's files as the
// host gives them); without the panel's files, the music folder alone.
#include "host/panelfiles.h"
#include "upload/story/uploadft.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class PanelFilesInTest : public PanelFiles {
public:
    const QString& PlayFile() const override { return play; }
    const QString& RecordFolder() const override { return folder; }
    QString RecordingFileName() const override { return recording; }

    QString play;
    QString recording;
    QString folder;
};

// The chooser's side bar while it is open (it is closed at once).
QStringList OfferedPlaces(uploadFT& dialog)
{
    QStringList places;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        for (const QUrl& url : chooser->sidebarUrls())
            places << url.toLocalFile();
        chooser->reject();
    });
    look.start();
    dialog.on_addAudio_clicked();
    return places;
}

} // namespace

TEST(StoryAudioChooser, OffersThePanelsFolderBesideTheMusicFolder)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString root = scratch.path();
    for (const char* sub : {"play", "rec", "records"})
        ASSERT_TRUE(QDir(root).mkpath(QString::fromLatin1(sub)));
    QSettings store(root + QStringLiteral("/settings.ini"), QSettings::IniFormat);

    const QStringList candidates{root + QStringLiteral("/play"), root + QStringLiteral("/rec"),
                                 root + QStringLiteral("/records")};
    const struct {
        const char* play;
        const char* recording;
        int offered; // which of the candidates
    } cases[] = {
        {"/play/take.wav", "/rec/now.wav", 0},
        {"", "/rec/now.wav", 1},
        {"", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered);
        PanelFilesInTest files;
        files.play = *c.play ? root + QLatin1String(c.play) : QString();
        files.recording = *c.recording ? root + QLatin1String(c.recording) : QString();
        files.folder = candidates[2];
        uploadFT dialog(store, nullptr, &files);
        const QStringList places = OfferedPlaces(dialog);
        for (int i = 0; i < candidates.size(); ++i)
            EXPECT_EQ(places.contains(candidates[i]), i == c.offered) << candidates[i].toStdString();
    }

    uploadFT alone(store);
    const QStringList places = OfferedPlaces(alone);
    for (const QString& candidate : candidates)
        EXPECT_FALSE(places.contains(candidate)) << candidate.toStdString();
}
