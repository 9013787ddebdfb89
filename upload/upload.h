// Upload: the FTP upload dialog. It takes a recording or a playlist as its
// source (init), renders it with the chosen codec into a transfer file in the
// temporary folder and puts that to the chosen FTP server (FtpPut: every put
// connects and logs in afresh with the chosen entry's account). A recording with a companion video (the ".mp4" of
// the same base name beside it) then has its sound rendered once more as
// AAC-HE, joined with the video cut to the recording's part, and that MP4 is
// put to the server's root folder.
//
// The main window makes the dialog once and keeps it; a put goes on while the
// dialog is hidden. The account comes from whoever answers
// GetUploadCredentials (the settings dialog, connected directly): the entry's
// stored fields go out, their plain forms come back.
//
// Threads: GUI thread. Rendering runs in the Send handler block by block and
// lets events run after each block, so Stop, Done and the progress stay live;
// the puts run on the event loop.
#pragma once
#include "upload/uploadsource.h"
#include "upload/uploadwindow.h"

#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QSettings;

namespace Ui {
class Upload;
}
class FtpPut;
class QTemporaryDir;

class Upload : public UploadWindow {
    Q_OBJECT
public:
    enum class State { Idle, Rendering, Sending };

    explicit Upload(QSettings& settings, QWidget* parent = nullptr);
    ~Upload() override;
    void Retranslate() override;

    State state() const { return state_; }
    const UploadSource& source() const { return source_; }
    // Where transfer files are made: a folder of the dialog's own (its owner's
    // alone) in the system's temporary folder, unless a test points it
    // elsewhere. The transfer names are predictable, so they must not lie
    // where another user could have put a link under that name.
    void SetTransferFolder(const QString& folder) { transferFolder_ = folder; }
    const QString& TransferFolder() const { return transferFolder_; }
    // The local time a Broadcast Wave transfer is stamped with (default: now).
    void SetClock(std::function<QDateTime()> now) { clock_ = std::move(now); }
    // How long the server may neither read nor answer before a put is
    // given up (30 s; tests shorten it).
    void SetStallLimit(int ms);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

public Q_SLOTS:
    void on_Send_clicked();
    void commandFinished(int id, bool error);
    void finished();
    void dataTransferProgress(qlonglong done, qlonglong total);
    void on_server_activated(int);
    void on_codec_activated(int index);
    void on_bitrate_activated(QString text);
    void on_bwf_toggled(bool checked);
    void on_Exit_clicked();
    void on_Stop_clicked();
    void sendVideo();
    void init(QString file) override;

private:
    void SaveSettings();
    bool CreateTransferFile(int32_t codec);
    void RebuildServerBox();
    QString CurrentServerEntry() const;
    void UpdateSendEnabled();
    // Starts the put of the transfer file to url; whenFinished takes its end.
    void Put(const QUrl& url, void (Upload::*whenFinished)());
    void BackToIdle();
    void ReportStopped();
    void RemoveTransferFile();
    void SetProgressRange(qint64 total);
    void SetProgressValue(qint64 value);

    std::unique_ptr<Ui::Upload> ui;
    UploadSource source_;
    QString fileName_;
    QString description_, reporter_, country_, organisation_, department_;
    bool bwf_ = false;
    int32_t codec_ = 3;
    int32_t bitrate_ = 64000;
    QString serverUrl_;
    QFile transferFile_;
    QUrl putUrl_;
    QString remoteName_;
    std::unique_ptr<QTemporaryDir> privateFolder_;
    QString transferFolder_;
    QRect windowRect_;
    VideoCut videoCut_;
    State state_ = State::Idle;
    bool stopRequested_ = false;
    int progressShift_ = 0;  // the bar counts in units of 2^shift so a large file fits its int range
    FtpPut* put_ = nullptr; // child
    // Where the running put's end goes: the companion video, or the end.
    void (Upload::*afterPut_)() = nullptr;
    std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTime(); };
    // The program's settings store, handed down by whoever made this window.
    QSettings& settingsStore;
};
