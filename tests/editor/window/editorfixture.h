// What the editor window's tests share: the real engine host and live panel
// with an editor wired to them as the main window wires it, a settings store
// and message boxes of the test's own, WAV files with a selection, and
// helpers that drive the window as a user does.
#pragma once
// The host first: the engine's records use Qt's keywords as names.
#include "host/livehost.h"
#include "tests/host/support/hosttestaccess.h"
#include "app/livewindow.h"
#include "editor/edit.h"
#include "editor/envelope.h"
#include "editor/fileview.h"
#include "engine/files/renderer.h"
#include "ui_edit.h"
#include "../wavfiles.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace edittest {

class EditorWindow : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DataDirectory = dir.path() + QStringLiteral("/data/");
        QDir().mkpath(Folder());
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            return int(QMessageBox::Ok);
        });
        host = std::make_unique<CLiveLib>();
        panel = std::make_unique<LiveWindow>(*host, *settings);
    }
    void TearDown() override
    {
        editor.reset();
        panel.reset();
        host.reset();
        SetMessageBoxRunner({});
        settings.reset();
        DataDirectory.clear();
    }

    // The recordings folder the browser starts on.
    QString Folder() const { return dir.path() + QStringLiteral("/rec"); }
    QString Path(const QString& name) const { return Folder() + QLatin1Char('/') + name; }

    // Opens the editor as the main window does; playback requests are only
    // recorded unless withPlayback (the live panel then plays them).
    void Open(bool withPlayback = false)
    {
        editor = std::make_unique<Edit>(*settings, nullptr, host.get());
        Edit* e = editor.get();
        QObject::connect(e, &Edit::EditShow, host.get(), &CLiveLib::PlayShow);
        QObject::connect(e, &Edit::EditShow, e, [this](qlonglong ms) { shows << ms; });
        QObject::connect(e, &Edit::EditPlay, e, [this](qlonglong ms) { plays << ms; });
        if (withPlayback)
            QObject::connect(e, &Edit::EditPlay, panel.get(), &LiveWindow::StartEditPlay);
        QObject::connect(e, &Edit::EditStop, e, [this] { ++stops; });
        QObject::connect(e, &Edit::EditStop, panel.get(), &LiveWindow::StopPlay);
        QObject::connect(panel.get(), &LiveBase::StopEditPlay, e, &Edit::EditStopped);
        QObject::connect(panel.get(), &LiveBase::DisableEditWindow, e, &Edit::DisableEditWindow);
        QObject::connect(e, &Edit::NewPlaylistStart, host.get(), &CLiveLib::NewPlaylistStart, Qt::DirectConnection);
        QObject::connect(e, &Edit::NewPlaylistStart, e, [this](int row) { playlistStarts << row; });
        QObject::connect(e, &Edit::NewPlayFile, panel.get(), &LiveWindow::NewPlayName, Qt::QueuedConnection);
        QObject::connect(host.get(), &CLiveLib::newPlayingSample, e, &Edit::newPlayingSample);
        QObject::connect(e, &Edit::hideme, e, [this] { ++hidemes; });
        QObject::connect(host.get(), &CLiveLib::NewPlayFileEditor, e, &Edit::newfileselected);
        QObject::connect(host.get(), &CLiveLib::NewPlayFileEditor, e, [this] { ++loads; });
        QObject::connect(host.get(), &CLiveLib::PlayListFileNrUpdated, e, &Edit::PlayListFileNrUpdated);
        e->SetBrowsePath(Folder());
        e->newfileselected(Fields(*host).playFile, Fields(*host).playIndex);
        e->resize(1100, 460);
        e->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    }

    // A WAV file in the recordings folder whose selection (its part chunk)
    // runs from `from` to `to` seconds; none when to is 0.
    QString Wav(const QString& name, double seconds, double from = 0, double to = 0, int rate = 48000,
                int channels = 1)
    {
        const QString path = Path(name);
        EXPECT_TRUE(wavtest::WriteWav(path, wavtest::Signal(int64_t(seconds * rate), channels), rate, channels));
        if (to > 0) {
            PlaylistItem item;
            const QByteArray local = QFile::encodeName(path);
            std::memcpy(item.path, local.constData(), size_t(local.size()));
            item.parts = new FilePart[1];
            item.partCount = 1;
            item.parts[0].start = int32_t(from * rate);
            item.parts[0].end = int32_t(to * rate);
            Renderer* none = nullptr;
            RenderWriteParts(&none, &item, 1);
            PlaylistItemClear(&item);
        }
        return path;
    }

    // The browser's row of a file, once the model has listed it.
    QModelIndex Row(const QString& path)
    {
        QModelIndex index;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                index = editor->fileModel->index(path);
                return index.isValid() && index.parent() == editor->ui->fileView->rootIndex() &&
                       !editor->ui->fileView->visualRect(index).isEmpty();
            },
            10000))
            << path.toStdString();
        return index;
    }
    void ClickRow(const QString& path)
    {
        const QModelIndex index = Row(path);
        QTreeView* view = editor->ui->fileView;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    // Clicks the file's row and waits until the host handed it back.
    bool ClickAndLoad(const QString& path)
    {
        const int before = loads;
        ClickRow(path);
        return QTest::qWaitFor([&] { return loads > before && editor->currentPath == path; }, 10000);
    }
    qint64 CursorMs() const { return qint64(editor->env->cursor) * Envelope::kStepMs; }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<CLiveLib> host;
    std::unique_ptr<LiveWindow> panel;
    std::unique_ptr<Edit> editor;
    QStringList boxes;
    QList<qlonglong> shows;
    QList<qlonglong> plays;
    QList<int> playlistStarts;
    int stops = 0;
    int hidemes = 0;
    int loads = 0;
};

} // namespace edittest
