/*
 * Runs the FTP upload dialog: the constructor restores the stored choices and wires FtpPut's
 * progress and end signals, init loads a source, and on_Send_clicked renders it into a transfer
 * file that Put hands to FtpPut. When a put ends, FtpPut's finished signal calls whichever member
 * afterPut_ holds: finished reports and returns to Idle, while sendVideo renders the sound again,
 * joins it with the cut companion video and puts that MP4. state_ moves from Idle to Rendering to
 * Sending and back to Idle, and init, showEvent and on_Send_clicked leave the form alone outside
 * Idle. SetProgressRange and SetProgressValue share progressShift_ so byte counts beyond int range
 * still fit the bar.
 */
#include "upload/upload.h"

#include "engine/base/codectable.h"
#include "host/mp4/mp4file.h"
#include "host/settings/settingkeys.h"
#include "stations/optionkeynames.h"
#include "stations/optionkeys.h"
#include "upload/ftpput.h"
#include "upload/puturl.h"
#include "upload/transferfile.h"
#include "ui_upload.h"
#include "windowbase/geometrykeys.h"
#include "windowbase/processvalues.h"
#include "windowbase/windowplacement.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

// Send's pause after disabling itself, so the button is seen to go grey.
constexpr unsigned long kSendPauseMs = 40;

// The fields of an FTP server entry: name, URL, directory, user, password.
enum FtpServerField { FieldName = 0, FieldUrl = 1, FieldDirectory = 2, FieldUser = 3, FieldPassword = 4 };

QString EntryField(const QString& entry, FtpServerField field)
{
    return entry.section(QLatin1Char(','), field, field);
}

// Reads only the digits at the start of text, so a bitrate entry "64000 kbit" gives 64000; text
// that starts with no digit gives 0.
int32_t LeadingNumber(const QString& text)
{
    int digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    return text.left(digits).toInt();
}

} // namespace

Upload::Upload(QSettings& settings, QWidget* parent) : UploadWindow(parent), ui(new Ui::Upload), settingsStore(settings)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Upload"));
    setWindowTitle(QStringLiteral("FTP"));
    ui->Stop->setEnabled(false);
    // QTemporaryDir replaces the trailing XXXXXX with random characters, creates the folder, and
    // by default removes it with its contents when privateFolder_ is destroyed.
    privateFolder_ = std::make_unique<QTemporaryDir>(QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                                                     QStringLiteral("/zuvo-upload-XXXXXX"));
    // Without it, rendering fails with its own status: the file cannot be created.
    transferFolder_ = privateFolder_->isValid() ? privateFolder_->path() : QString();

    // The default geometry handed to StoredSetting: the dialog's own size, centred over the parent
    // when there is one.
    QRect centred = frameGeometry();
    if (parent)
        centred.moveCenter(parent->frameGeometry().center());
    windowRect_ = StoredSetting(&settingsStore, GeometryKey::FtpUpload, centred).toRect();
    fileName_ = StoredSetting(&settingsStore, UploadKey::FtpFileName, QString()).toString();
    serverUrl_ = StoredSetting(&settingsStore, UploadKey::FtpUrl, QString()).toString();
    description_ = StoredSetting(&settingsStore, UploadKey::FtpDescription, QString()).toString();
    bwf_ = StoredSetting(&settingsStore, UploadKey::FtpBwf, false).toBool();
    codec_ = StoredSetting(&settingsStore, UploadKey::FtpCodec, int(CodecAacHe)).toInt();
    bitrate_ = StoredSetting(&settingsStore, UploadKey::FtpBitrate, 64000).toInt();

    ui->progressBar->reset();
    // FtpPut is a child of the dialog; its end is routed through afterPut_, so one signal serves
    // both the sound put and the video put, and a null afterPut_ makes a late end do nothing.
    put_ = new FtpPut(this);
    connect(put_, &FtpPut::progress, this, &Upload::dataTransferProgress);
    connect(put_, &FtpPut::finished, this, [this] {
        if (afterPut_)
            (this->*afterPut_)();
    });
    // The box lists the upload codecs in entry order; UploadCodecOf and UploadEntryOf convert
    // between a box index and a codec value.
    for (int entry = 0; entry < kUploadCodecCount; ++entry)
        ui->codec->addItem(QLatin1String(UploadCodecName(entry)));
    // These widgets stay hidden, but showEvent still fills them and SaveSettings reads them back,
    // so their stored values reach the transfer metadata.
    for (QWidget* hidden : {static_cast<QWidget*>(ui->reporter), static_cast<QWidget*>(ui->label_reporter),
                            static_cast<QWidget*>(ui->country), static_cast<QWidget*>(ui->label_country),
                            static_cast<QWidget*>(ui->organisation), static_cast<QWidget*>(ui->label_organisation),
                            static_cast<QWidget*>(ui->department), static_cast<QWidget*>(ui->label_department)})
        hidden->hide();
    ui->description->setVisible(bwf_);
    ui->label_description->setVisible(bwf_);
    // Send stays disabled until init has loaded a source and UpdateSendEnabled finds a server URL.
    ui->Send->setEnabled(false);
}

Upload::~Upload()
{
    // The put's end must not come back into a dialog being taken apart.
    put_->disconnect(this);
    put_->Abort();
    // Deletes any transfer file left by a render or put that had not finished.
    RemoveTransferFile();
}

void Upload::Retranslate()
{
    // retranslateUi resets every text to the form's defaults, so the fixed title and, during a
    // send, the Hide label are set again after it.
    ui->retranslateUi(this);
    setWindowTitle(QStringLiteral("FTP"));
    if (state_ == State::Sending)
        ui->Exit->setText(tr("Hide"));
}

void Upload::init(QString file)
{
    // A running render or put keeps its source; a new file is ignored until the dialog is Idle
    // again.
    if (state_ != State::Idle)
        return;
    source_.Load(file);
    if (file.isEmpty()) {
        fileName_.clear();
        ui->filename->clear();
        ui->Send->setEnabled(false);
        return;
    }
    fileName_ = source_.BaseName();
    ui->filename->setText(fileName_);
    // Index -1 keeps codec_ and only rebuilds the bitrate list for the new source's channel count.
    on_codec_activated(-1);
    UpdateSendEnabled();
}

void Upload::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A negative width marks a rectangle that was never set; otherwise the stored rectangle is
    // fitted to the screen.
    if (windowRect_.width() >= 0)
        FitRectToScreen(this, windowRect_);
    // During a render or put the form keeps what it shows; only an Idle dialog is refilled from
    // the stored values.
    if (state_ != State::Idle)
        return;
    ui->filename->setText(fileName_);
    ui->description->setPlainText(description_);
    ui->bwf->setChecked(bwf_);
    ui->codec->setCurrentIndex(UploadEntryOf(codec_));
    country_ = StoredSetting(&settingsStore, UploadKey::FtpCountry, QString()).toString();
    reporter_ = StoredSetting(&settingsStore, UploadKey::FtpReporter, QString()).toString();
    organisation_ = StoredSetting(&settingsStore, UploadKey::FtpOrganisation, QString()).toString();
    ui->country->setText(country_);
    ui->reporter->setText(reporter_);
    ui->organisation->setText(organisation_);
    // The box is rebuilt first so serverUrl_ comes from the entry that is now selected.
    RebuildServerBox();
    serverUrl_ = EntryField(CurrentServerEntry(), FieldUrl);
    UpdateSendEnabled();
    on_codec_activated(-1);
}

void Upload::hideEvent(QHideEvent* event)
{
    // The form and the geometry are stored on each hide, so the next show, or a dialog made later,
    // gets them back.
    SaveSettings();
    windowRect_ = frameGeometry();
    settingsStore.setValue(QLatin1String(GeometryKey::FtpUpload), windowRect_);
    QDialog::hideEvent(event);
}

// Item 0 is always the "Default" entry built from the single-server keys, followed by up to
// kMaxOptionListEntries numbered entries; each item's text is the entry's name and its data the
// whole comma-joined entry. With a stored count of 2 the box holds Default, entry 0 and entry 1.
void Upload::RebuildServerBox()
{
    const int previous = ui->server->currentIndex();
    ui->server->clear();
    QStringList defaultFields{QStringLiteral("Default")};
    for (const char* key : {UploadKey::FtpUrl, UploadKey::FtpDirectory, UploadKey::FtpUser, UploadKey::FtpPassword})
        defaultFields << StoredSetting(&settingsStore, key, QString()).toString();
    const QString defaultEntry = defaultFields.join(QLatin1Char(','));
    ui->server->addItem(EntryField(defaultEntry, FieldName), defaultEntry);
    const int count =
        std::clamp(StoredSetting(&settingsStore, UploadKey::FtpServerCount, 0).toInt(), 0, kMaxOptionListEntries);
    for (int i = 0; i < count; ++i) {
        // The key is the UploadKey::FtpServer pattern with i substituted by arg.
        const QString key = QString::fromLatin1(UploadKey::FtpServer).arg(i);
        const QString entry = StoredSetting(&settingsStore, key, QString()).toString();
        ui->server->addItem(EntryField(entry, FieldName), entry);
    }
    // The previous selection survives when its index still exists; otherwise the box falls back to
    // Default.
    ui->server->setCurrentIndex(previous >= 0 && previous < ui->server->count() ? previous : 0);
    // With no numbered entries only Default exists, so the choice is hidden.
    ui->server->setVisible(count > 0);
    ui->label_server->setVisible(count > 0);
}

QString Upload::CurrentServerEntry() const
{
    return ui->server->currentData().toString();
}

// Send needs a URL in the chosen entry, a file name and at least one item in the source.
void Upload::UpdateSendEnabled()
{
    // A source without items has no rate to render from.
    ui->Send->setEnabled(!serverUrl_.isEmpty() && !fileName_.isEmpty() && source_.ItemCount() > 0);
}

void Upload::on_codec_activated(int index)
{
    // Index -1, or one past the codec list, keeps codec_ and only refreshes the widgets that
    // depend on it.
    if (index >= 0 && index < kUploadCodecCount)
        codec_ = UploadCodecOf(index);
    // A codec that cannot write Broadcast Wave forces the box off, which through on_bwf_toggled
    // also hides the description.
    if (!CodecWritesBroadcastWave(codec_))
        ui->bwf->setChecked(false);
    ui->bwf->setEnabled(CodecWritesBroadcastWave(codec_));
    ui->bitrate->clear();
    // The list ends at a 0 entry and is chosen by codec, channel count and transfer rate; a null
    // list leaves the box empty.
    const int32_t* bitrates = GetBitrateList(codec_, source_.Channels(), kTransferRate);
    int current = 0;
    for (int i = 0; bitrates && bitrates[i] != 0; ++i) {
        ui->bitrate->addItem(QString::number(bitrates[i]));
        if (bitrates[i] == bitrate_)
            current = i;
    }
    // The entry equal to bitrate_ is selected, otherwise the first: for 32000, 48000, 64000 and
    // bitrate_ 64000 that is index 2; an empty box gets -1.
    ui->bitrate->setCurrentIndex(ui->bitrate->count() > 0 ? current : -1);
    setFocus();
    raise();
}

void Upload::on_bitrate_activated(QString text)
{
    // Only an activation updates bitrate_ here; SaveSettings reads the box's current text again
    // before each send.
    bitrate_ = LeadingNumber(text);
}

void Upload::on_bwf_toggled(bool checked)
{
    bwf_ = checked;
    ui->description->setVisible(checked);
    ui->label_description->setVisible(checked);
}

void Upload::on_server_activated(int)
{
    // Only the URL is needed for the Send check; directory, user and password are read from the
    // current entry when Send is clicked.
    serverUrl_ = EntryField(CurrentServerEntry(), FieldUrl);
    UpdateSendEnabled();
}

void Upload::dataTransferProgress(qlonglong done, qlonglong)
{
    // The total is ignored because Put already set the range from the transfer file's size.
    SetProgressValue(done);
}

void Upload::SetStallLimit(int ms)
{
    put_->SetAnswerLimit(ms);
}

void Upload::commandFinished(int, bool) {}

void Upload::on_Exit_clicked()
{
    // Exit only asks the owner to hide the dialog; a running put goes on.
    Q_EMIT hideme();
}

void Upload::on_Stop_clicked()
{
    // While rendering, the flag is polled by the render's stopRequested hook, which ends the
    // render early.
    if (state_ == State::Rendering)
        stopRequested_ = true;
    // The aborted put ends with an error, which finished() reports.
    if (put_->IsRunning())
        put_->Abort();
}

void Upload::SaveSettings()
{
    fileName_ = ui->filename->text();
    description_ = ui->description->toPlainText();
    bwf_ = ui->bwf->isChecked();
    // The index is clamped, so a box with no selection (-1) stores the first codec entry.
    codec_ = UploadCodecOf(qBound(0, ui->codec->currentIndex(), kUploadCodecCount - 1));
    bitrate_ = LeadingNumber(ui->bitrate->currentText());
    country_ = ui->country->text();
    reporter_ = ui->reporter->text();
    organisation_ = ui->organisation->text();
    department_ = ui->department->currentText();
    QSettings& store = settingsStore;
    store.setValue(QLatin1String(UploadKey::FtpFileName), fileName_);
    store.setValue(QLatin1String(UploadKey::FtpDescription), description_);
    store.setValue(QLatin1String(UploadKey::FtpBwf), bwf_);
    store.setValue(QLatin1String(UploadKey::FtpCodec), int(codec_));
    store.setValue(QLatin1String(UploadKey::FtpBitrate), int(bitrate_));
    store.setValue(QLatin1String(UploadKey::FtpCountry), country_);
    store.setValue(QLatin1String(UploadKey::FtpReporter), reporter_);
    store.setValue(QLatin1String(UploadKey::FtpOrganisation), organisation_);
    store.setValue(QLatin1String(UploadKey::FtpDepartment), department_);
}

void Upload::on_Send_clicked()
{
    if (state_ != State::Idle || source_.ItemCount() < 1)
        return;
    // The account comes from the chosen entry; GetUploadCredentials may replace user and password
    // in place before the put is built.
    const QString entry = CurrentServerEntry();
    QString user = EntryField(entry, FieldUser);
    QString password = EntryField(entry, FieldPassword);
    stopRequested_ = false;
    state_ = State::Rendering;
    // Send is greyed and repainted, then events run, so the button change shows before the
    // blocking render starts.
    ui->Send->setEnabled(false);
    ui->Stop->setEnabled(true);
    ui->Send->repaint();
    QThread::msleep(kSendPauseMs);
    QCoreApplication::processEvents();
    // Saving first makes the render use what the form shows now, not the last stored values.
    SaveSettings();
    Q_EMIT GetUploadCredentials(&user, &password);

    // CreateTransferFile has already shown the reason in the status text.
    if (!CreateTransferFile(codec_)) {
        BackToIdle();
        return;
    }
    // A render stopped by the user reports "Stopped" and removes what it left.
    if (stopRequested_) {
        ReportStopped();
        return;
    }
    state_ = State::Sending;
    // The put reads from transferFile_, so it must be open before Put starts; a file that cannot
    // be opened is removed.
    if (!transferFile_.open(QIODevice::ReadOnly)) {
        RemoveTransferFile();
        BackToIdle();
        return;
    }
    QThread::msleep(kSendPauseMs);
    QCoreApplication::processEvents();
    ui->statustext->setText(tr("Connecting"));
    // The URL combines the server URL, the entry's directory, the rendered remote name and the
    // account.
    putUrl_ = PutUrl(serverUrl_, EntryField(entry, FieldDirectory), remoteName_, user, password);
    // The video step runs only when the companion path is set and the file exists; then the sound
    // put ends in sendVideo instead of finished.
    const bool withVideo = !source_.CompanionVideo().isEmpty() && QFileInfo::exists(source_.CompanionVideo());
    Put(putUrl_, withVideo ? &Upload::sendVideo : &Upload::finished);
}

void Upload::Put(const QUrl& url, void (Upload::*whenFinished)())
{
    // The range comes from the open file's size, so SetProgressRange picks the shift before any
    // progress arrives.
    SetProgressRange(transferFile_.size());
    SetProgressValue(0);
    // afterPut_ is set before Start so an end reported at once still reaches the right
    // continuation.
    afterPut_ = whenFinished;
    put_->Start(url, &transferFile_);
    ui->statustext->setText(tr("Uploading: ") + remoteName_);
    ui->Exit->setText(tr("Hide"));
}

// Renders the source into a file in transferFolder_ with the dialog's codec, bitrate, Broadcast
// Wave flag and metadata. It returns false only when the file cannot be created; a stopped render
// still returns true and leaves stopRequested_ for the caller to check.
bool Upload::CreateTransferFile(int32_t codec)
{
    SetProgressValue(0);
    state_ = State::Rendering;
    TransferFormat format;
    format.codec = codec;
    format.bitrate = bitrate_;
    format.bwf = bwf_;
    format.outputRate = kTransferRate;
    format.originator = reporter_;
    format.description = description_;
    format.country = country_;
    format.organisation = organisation_;
    // clock_ is the current local time unless SetClock replaced it.
    format.origination = clock_();
    TransferHooks hooks;
    hooks.started = [this](const QString& remoteName) {
        ui->statustext->setText(tr("Creating the file: ") + remoteName);
    };
    hooks.progress = [this](int64_t done, int64_t total) {
        SetProgressRange(total);
        SetProgressValue(done);
        // Letting events run after each block is how a Stop click reaches stopRequested_ while the
        // render holds the GUI thread.
        QCoreApplication::processEvents();
    };
    hooks.stopRequested = [this] { return stopRequested_; };
    const TransferFile transfer = RenderTransferFile(source_.request, format, transferFolder_, fileName_, hooks);
    remoteName_ = transfer.remoteName;
    // The cut is kept for sendVideo, which needs the recording's part after the sound has been
    // put.
    videoCut_ = source_.Cut();
    if (transfer.result == TransferFile::CannotCreate) {
        ui->statustext->setText(tr("Can not create the file to transfer"));
        state_ = State::Idle;
        return false;
    }
    // A stopped render left no file; the caller reports the stop.
    transferFile_.setFileName(transfer.localPath);
    return true;
}

void Upload::finished()
{
    // afterPut_ is cleared first so a second end signal does nothing.
    afterPut_ = nullptr;
    if (!put_->ErrorText().isEmpty()) {
        // The error is shown with the account taken out of the put URL's text.
        ui->statustext->setText(tr("FTP error: ") + TextWithoutAccount(put_->ErrorText(), putUrl_));
        SetProgressValue(0);
    } else {
        ui->statustext->setText(tr("Upload ready: ") + remoteName_);
        ui->progressBar->setValue(ui->progressBar->maximum());
    }
    RemoveTransferFile();
    BackToIdle();
}

void Upload::sendVideo()
{
    // A failed sound put ends the whole send with its error, and no video is made.
    if (!put_->ErrorText().isEmpty()) {
        finished();
        return;
    }
    afterPut_ = nullptr;
    RemoveTransferFile();

    // The sound is rendered again as AAC-HE for the MP4; CreateTransferFile sets Rendering, so
    // Sending is restored after it.
    const bool made = CreateTransferFile(CodecAacHe);
    state_ = State::Sending;
    if (!made) {
        ui->statustext->setText(tr("Error creating Video Audio part"));
        BackToIdle();
        return;
    }
    if (stopRequested_) {
        ReportStopped();
        return;
    }
    const QString soundPath = transferFile_.fileName();
    // The video takes the remote name up to its first dot plus ".mp4": "news.take.wav" becomes
    // "news.mp4".
    const QString videoName = remoteName_.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".mp4");
    const QString videoPath = transferFolder_ + QLatin1Char('/') + videoName;
    transferFile_.setFileName(videoPath);
    Mp4File cutter;
    cutter.SetCutRange(videoCut_.startMs, videoCut_.endMs);
    // The arguments are the output MP4, the companion video and the fresh sound file, cut to the
    // range kept from the first render.
    const bool cut = cutter.CutToFile(QFile::encodeName(videoPath).toStdString(),
                                      QFile::encodeName(source_.CompanionVideo()).toStdString(),
                                      QFile::encodeName(soundPath).toStdString());
    // The sound file is deleted whether or not the cut succeeded; only the MP4 is put.
    QFile::remove(soundPath);
    if (!cut || !transferFile_.open(QIODevice::ReadOnly)) {
        ui->statustext->setText(tr("FTP error: Cannot create/open the video file"));
        RemoveTransferFile();
        BackToIdle();
        return;
    }
    // The video goes to the server's root folder, where the receiving side
    // picks it up.
    QUrl videoUrl = putUrl_;
    // Only the path changes, so host, port and account stay those of the sound put while the
    // directory is dropped.
    videoUrl.setPath(QLatin1Char('/') + videoName);
    putUrl_ = videoUrl;
    remoteName_ = videoName;
    Put(putUrl_, &Upload::finished);
}

void Upload::ReportStopped()
{
    ui->statustext->setText(tr("Stopped"));
    SetProgressValue(0);
    RemoveTransferFile();
    BackToIdle();
}

void Upload::BackToIdle()
{
    state_ = State::Idle;
    ui->Exit->setText(tr("Done"));
    ui->Stop->setEnabled(false);
    UpdateSendEnabled();
}

void Upload::RemoveTransferFile()
{
    transferFile_.close();
    // A QFile with no name has nothing on disk to delete.
    if (!transferFile_.fileName().isEmpty())
        transferFile_.remove();
}

void Upload::SetProgressRange(qint64 total)
{
    // The shift is the smallest one that brings total within int: 5,000,000,000 needs a shift of
    // 2, giving a range of 1,250,000,000.
    progressShift_ = 0;
    while ((total >> progressShift_) > INT_MAX)
        ++progressShift_;
    ui->progressBar->setRange(0, int(total >> progressShift_));
}

void Upload::SetProgressValue(qint64 value)
{
    // The value uses the same shift as the range and is clamped to 0..INT_MAX before narrowing.
    ui->progressBar->setValue(int(qBound<qint64>(0, value >> progressShift_, INT_MAX)));
}
