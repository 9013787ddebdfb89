// What the upload dialog's tests share: a settings store in a scratch folder
// with a fixed per-machine key (so the stored FTP account is scrambled as
// the program stores it), the settings dialog answering the dialog's
// account question as the main window wires it, recordings with parts, and
// driving the form's boxes as a user does.
#pragma once
#include "engine/files/renderer.h"
#include "host/credentials/credentials.h"
#include "host/credentials/machinekey.h"
#include "host/playback/playlistfile.h"
#include "stations/machineidentifier.h"
#include "stations/options.h"
#include "tests/editor/wavfiles.h"
#include "upload/upload.h"
#include "windowbase/processvalues.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace uploadtest {

// A 16-bit PCM WAV of a 440 Hz tone; with startSample < endSample the part
// from start to end is written into the file as its cue points.
inline bool WriteRecording(const QString& path, double seconds, int32_t rate = 48000, int32_t channels = 1,
                           int32_t startSample = 0, int32_t endSample = 0)
{
    const int32_t frames = int32_t(seconds * rate);
    std::vector<int16_t> samples;
    samples.reserve(size_t(frames * channels));
    for (int32_t i = 0; i < frames; ++i)
        for (int32_t c = 0; c < channels; ++c)
            samples.push_back(int16_t(8000 * std::sin(2 * M_PI * 440.0 * i / rate)));
    if (!wavtest::WriteWav(path, samples, rate, channels))
        return false;
    if (startSample >= endSample)
        return true;
    PlaylistItem item;
    const QByteArray local = QFile::encodeName(path);
    std::memcpy(item.path, local.constData(), size_t(std::min<int>(local.size(), kItemPathSize - 1)));
    FilePart part;
    part.start = startSample;
    part.end = endSample;
    item.parts = &part;
    item.partCount = 1;
    Renderer* none = nullptr;
    RenderWriteParts(&none, &item, 1);
    return true;
}

// A ".lpl" playlist of the given files (absolute paths), each with one part
// covering frames 0 to its total, written by the program's own writer.
inline bool WritePlaylist(const QString& path, const QStringList& files, const std::vector<int32_t>& totals)
{
    std::vector<PlaylistItem> items(size_t(files.size()));
    std::vector<FilePart> parts(size_t(files.size()));
    for (int i = 0; i < files.size(); ++i) {
        const QByteArray local = QFile::encodeName(files[i]);
        std::memcpy(items[size_t(i)].path, local.constData(), size_t(std::min<int>(local.size(), kItemPathSize - 1)));
        items[size_t(i)].totalSamples = totals[size_t(i)];
        parts[size_t(i)].end = totals[size_t(i)];
        items[size_t(i)].parts = &parts[size_t(i)];
        items[size_t(i)].partCount = 1;
    }
    PlaylistFile list;
    return list.Create(path, items.data(), int32_t(items.size()));
}

// Chooses row index of a closed combo box with the keyboard, as a user does
// (the box reports it as activated).
inline void Choose(QComboBox* box, int index)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
}

template <typename T>
T* Child(QWidget* window, const char* name)
{
    T* child = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The program's settings store and the settings dialog in a scratch folder.
class UploadStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        MachineKeySource source;
        source.machineId = "78563412785634127856341278563412";
        source.configFolder = scratch.filePath(QStringLiteral("config"));
        SetMachineIdentifier(source);
        store = std::make_unique<QSettings>(scratch.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        DataDirectory = scratch.path() + QStringLiteral("/data/");
        QDir().mkpath(Folder(QStringLiteral("transfer")));
        QDir().mkpath(Folder(QStringLiteral("recordings")));
    }
    void TearDown() override
    {
        dialog.reset();
        options.reset();
    }

    QString Folder(const QString& name) const { return scratch.filePath(name); }
    QString Recording(const QString& name) const { return Folder(QStringLiteral("recordings/") + name); }

    // The "Default" server as the settings dialog stores it.
    void StoreDefaultServer(const QString& url, const QString& directory, const QString& user,
                            const QString& password)
    {
        store->setValue(QStringLiteral("Upload/FTP/URL"), url);
        store->setValue(QStringLiteral("Upload/FTP/Directory"), directory);
        store->setValue(QStringLiteral("Upload/FTP/User"), ScrambleCredential(user));
        store->setValue(QStringLiteral("Upload/FTP/Password"), ScrambleCredential(password));
    }

    // The dialog as the main window opens it: the settings dialog answers its
    // account question directly; init with file, then shown.
    Upload* Open(const QString& file)
    {
        if (!options)
            options = std::make_unique<Options>(*store);
        if (!dialog) {
            dialog = std::make_unique<Upload>(*store);
            dialog->SetTransferFolder(Folder(QStringLiteral("transfer")));
            QObject::connect(dialog.get(), SIGNAL(GetUploadCredentials(QString*, QString*)), options.get(),
                             SLOT(GetFTPUploadCredentials(QString*, QString*)), Qt::DirectConnection);
        }
        dialog->init(file);
        dialog->show();
        return dialog.get();
    }

    QStringList TransferFolderEntries() const
    {
        return QDir(Folder(QStringLiteral("transfer"))).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    QString Status() const { return dialog->findChild<QLabel*>(QStringLiteral("statustext"))->text(); }

    QTemporaryDir scratch;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<Options> options;
    std::unique_ptr<Upload> dialog;
};

} // namespace uploadtest
