/*
 * Sends a rendered recording to a DIRA service as JSON requests with Basic authorization.
 * SendLogin asks for the version, the login and the destination list together, and a successful
 * login then asks for the account's box names. After rendering, the work goes in a fixed order:
 * create a box, post the file's metadata into it, upload the file in chunks, then PUT a finish
 * document to the box. Every reply lands in one of the reply pointer fields and is sent on by
 * RouteReply. The history tab lists the account's boxes.
 */
#include "upload/uploaddira.h"

#include "engine/base/codectable.h"
#include "stations/optionkeynames.h"
#include "upload/dirareply.h"
#include "upload/serviceform.h"
#include "upload/transferfile.h"
#include "upload/xmlreply.h"
#include "windowbase/processvalues.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <climits>

namespace {

// The progress bar is updated from the transfer file's position every 200 ms while chunks are
// being sent, not once per chunk.
constexpr int kProgressMs = 200;

// The destination's name is the row's data; the text may carry ", default".
constexpr int kNameRole = Qt::UserRole;

} // namespace

// The saved values are put into the form before connectSlotsByName runs. Because of that, the
// setText, setCurrentIndex and setChecked calls here do not reach the on_ slots.
uploadDIRA::uploadDIRA(QSettings& settings, QWidget* parent)
    : ServiceDialog(ServiceFlow{"zuvo-dira", UploadKey::DiraUrl, kDiraChunkBytes, false}, settings, parent)
{
    setObjectName(QStringLiteral("uploadDIRA"));
    BuildForm();
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(kProgressMs);
    connect(progressTimer_, &QTimer::timeout, this, &uploadDIRA::progressCallback);

    fileName_ = SettingValue(settingsStore, UploadKey::DiraFileName).toString();
    box_ = SettingValue(settingsStore, UploadKey::DiraBox).toString();
    description_ = SettingValue(settingsStore, UploadKey::DiraDescription).toString();
    remarks_ = SettingValue(settingsStore, UploadKey::DiraRemarks).toString();
    title_ = SettingValue(settingsStore, UploadKey::DiraTitle).toString();
    destinations_ = SettingValue(settingsStore, UploadKey::DiraDestinations).toString();
    codec_ = SettingValue(settingsStore, UploadKey::DiraCodec, int(CodecAacHe)).toInt();
    bitrate_ = SettingValue(settingsStore, UploadKey::DiraBitrate, 64000).toInt();
    filename->setText(fileName_);
    description->setPlainText(description_);
    remarks->setText(remarks_);
    title->setText(title_);
    codec->setCurrentIndex(UploadEntryOf(codec_));
    bwf->setChecked(SettingValue(settingsStore, UploadKey::DiraBwf, false).toBool());
    // An index of -1 keeps codec_ as it was loaded from the settings. The call only sets which BWF
    // and bitrate widgets are shown and fills the bitrate box.
    on_codec_activated(-1);

    // This needs the object names given in BuildForm, because slots are matched to widgets by the
    // on_<name>_<signal> pattern.
    QMetaObject::connectSlotsByName(this);
    connect(filename, &QLineEdit::textChanged, this, &uploadDIRA::UpdateSendButton);
    Retranslate();
    UpdateSendButton();
}

uploadDIRA::~uploadDIRA()
{
    // If a history request is still pending, its handler will never run. The busy cursor it set is
    // therefore put back here, so the override stack stays balanced.
    StopListening();
    // The history took the busy cursor until its answer, which no longer
    // comes: it goes with the dialog, not with the program.
    if (historyReply_)
        QApplication::restoreOverrideCursor();
    DropReplies({boxReply_, fileReply_, boxListReply_, destinationsReply_, finishReply_});
}

void uploadDIRA::BuildForm()
{
    MakeCommonParts(3);
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    version = NamedWidget<QLabel>("version");
    boxes = NamedWidget<QComboBox>("boxes");
    title = NamedWidget<QLineEdit>("title");
    description = NamedWidget<QPlainTextEdit>("description");
    description->setMaximumHeight(70);
    remarks = NamedWidget<QLineEdit>("remarks");
    destinations = NamedWidget<QTreeWidget>("destinations");
    destinations->setColumnCount(1);
    destinations->setSelectionMode(QAbstractItemView::MultiSelection);
    destinations->setRootIsDecorated(false);

    // The order of this list sets the label indices. Index 5 is the BWF label and index 7 is the
    // bitrate label, and the texts in Retranslate must follow the same order.
    const QList<QWidget*> fields = {filename, boxes, title, description, remarks, bwf, codec, bitrate};
    grid->addWidget(version, 0, 0, 1, 2);
    for (int i = 0; i < fields.size(); ++i) {
        auto* label = new QLabel;
        label->setBuddy(fields[i]);
        labels_ << label;
        grid->addWidget(label, i + 1, 0);
        grid->addWidget(fields[i], i + 1, 1);
    }
    bwfLabel = labels_[5];
    bitrateLabel = labels_[7];
    // The destination list sits in column 2 and spans every row, including the version row.
    grid->addWidget(destinations, 0, 2, fields.size() + 1, 1);
    FinishForm(page);
}

void uploadDIRA::Retranslate()
{
    setWindowTitle(tr("DIRA upload"));
    RetranslateCommonParts();
    const QStringList texts = {tr("File name"), tr("Box"),   tr("Title"), tr("Description"),
                               tr("Remarks"),   tr("BWF"),   tr("Codec"), tr("Bitrate")};
    // Both sizes bound the loop, so a missing label or a missing text is skipped rather than read
    // past the end.
    for (int i = 0; i < labels_.size() && i < texts.size(); ++i)
        labels_[i]->setText(texts[i]);
    destinations->setHeaderLabels({tr("Destinations")});
    history->setHeaderLabels({tr("Name"), tr("Last change"), tr("Upload status")});
}

// The Basic authorization is kept for every later Authorized request. The version is fetched
// without credentials. The destination list is requested only if no such request is already
// pending, so logging in again does not start a duplicate.
void uploadDIRA::SendLogin(const QString& user, const QString& password)
{
    authorization_ = BasicAuthorization(user, password);
    versionReply_ = Limited(network_->get(ServiceRequest(service_.base, QStringLiteral("Version"), "application/xml")));
    loginReply_ = Limited(network_->get(Authorized(QStringLiteral("Login"), "application/xml")));
    if (!destinationsReply_)
        destinationsReply_ = Limited(network_->get(Authorized(QStringLiteral("destinations"), "application/json")));
}

QNetworkRequest uploadDIRA::Authorized(const QString& path, const QByteArray& contentType) const
{
    QNetworkRequest request = ServiceRequest(service_.base, path, contentType);
    request.setRawHeader("Authorization", authorization_);
    return request;
}

// The put flag chooses PUT instead of POST, which ChunksSent uses for the finish document. The
// Content-Length header is set from the body's size.
QNetworkReply* uploadDIRA::PostJson(const QString& path, const QByteArray& body, bool put)
{
    QNetworkRequest request = Authorized(path, "application/json");
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    return Limited(put ? network_->put(request, body) : network_->post(request, body));
}

void uploadDIRA::UpdateSendButton()
{
    // Send is enabled only when the flow is idle, a source with at least one item is loaded, and a
    // file name has been entered.
    Send->setEnabled(state_ == Idle && source_.ItemCount() > 0 && !filename->text().isEmpty());
}

void uploadDIRA::on_bwf_toggled(bool on)
{
    bwf_ = on;
}

void uploadDIRA::on_bitrate_activated(QString text)
{
    bitrate_ = LeadingDigits(text);
    setFocus();
    raise();
}

void uploadDIRA::on_codec_activated(int index)
{
    // Indices outside the codec table, including -1, leave codec_ unchanged.
    if (index >= 0 && index < kUploadCodecCount)
        codec_ = UploadCodecOf(index);
    const bool mp2 = CodecWritesBroadcastWave(codec_);
    // The visibility changes are applied only when codec_ maps to an entry of the codec box. Any
    // other codec leaves the widgets as they are.
    if (UploadCodecOf(UploadEntryOf(codec_)) == codec_) {
        bwfLabel->setVisible(mp2);
        bwf->setVisible(mp2);
        bitrateLabel->setVisible(codec_ != CodecL16);
        bitrate->setVisible(codec_ != CodecL16);
        // A codec that does not write broadcast wave cannot keep BWF on. Both the box and bwf_ are
        // cleared.
        if (!mp2) {
            bwf->setChecked(false);
            bwf_ = false;
        }
    }
    FillBitrateBox(bitrate, codec_, source_.Channels(), bitrate_);
    setFocus();
    raise();
}

void uploadDIRA::on_Stop_clicked()
{
    // Stop aborts both a chunk upload and a metadata post that may still be pending.
    if (chunkReply_)
        chunkReply_->abort();
    if (fileReply_)
        fileReply_->abort();
}

void uploadDIRA::init(QString path)
{
    // If the source fails to load, the form and the Send button are left as they were.
    if (!LoadSource(path))
        return;
    const RenderRequest& request = source_.request;
    // The sample rate comes from the first item and falls back to 48000 when there are no items.
    sourceRate_ = request.itemCount > 0 && request.items ? request.items[0].sampleRate : 48000;
    on_codec_activated(-1);
    filename->setText(fileName_);
    UpdateSendButton();
    // Files without a recorded birth time give an invalid QDateTime, so the last-modified time is
    // used instead.
    QDateTime created = QFileInfo(path).birthTime();
    if (!created.isValid())
        created = QFileInfo(path).lastModified();
    creationTime_ = DiraTime(created);
}

void uploadDIRA::Save()
{
    fileName_ = filename->text();
    remarks_ = remarks->text();
    description_ = description->toPlainText();
    bwf_ = bwf->isChecked();
    codec_ = UploadCodecOf(codec->currentIndex());
    bitrate_ = LeadingDigits(bitrate->currentText());
    box_ = boxes->currentText();
    title_ = title->text();
    destinations_.clear();
    for (int i = 0; i < destinations->topLevelItemCount(); ++i)
        if (destinations->topLevelItem(i)->isSelected())
            destinations_ += destinations->topLevelItem(i)->data(0, kNameRole).toString() + QLatin1Char(';');
    SetSettingValue(settingsStore, UploadKey::DiraDestinations, destinations_);
    SetSettingValue(settingsStore, UploadKey::DiraFileName, fileName_);
    SetSettingValue(settingsStore, UploadKey::DiraBox, box_);
    SetSettingValue(settingsStore, UploadKey::DiraDescription, description_);
    SetSettingValue(settingsStore, UploadKey::DiraRemarks, remarks_);
    SetSettingValue(settingsStore, UploadKey::DiraBwf, bwf_);
    SetSettingValue(settingsStore, UploadKey::DiraCodec, int(codec_));
    SetSettingValue(settingsStore, UploadKey::DiraBitrate, int(bitrate_));
    SetSettingValue(settingsStore, UploadKey::DiraTitle, title_);
}

bool uploadDIRA::DescribeTransfer(TransferFormat* format)
{
    // Author and organisation are read from the settings again on every send rather than taken
    // from the form.
    author_ = SettingValue(settingsStore, UploadKey::DiraAuthor).toString();
    organisation_ = SettingValue(settingsStore, UploadKey::DiraOrganisation).toString();
    // An empty transfer file name makes the transfer description fail, and no format is filled in.
    if (TransferFileName(fileName_).isEmpty())
        return false;
    format->originator = author_;
    format->description = description_;
    format->country = country_;
    format->organisation = organisation_;
    return true;
}

void uploadDIRA::Rendered()
{
    DiraTexts texts{author_, description_, title_, remarks_};
    // The box document carries the texts, the saved destination names split at ';', and the
    // current UTC time. Its reply goes to HandleBox.
    boxReply_ = PostJson(QStringLiteral("boxes"),
                         DiraBoxDocument(texts, destinations_.split(QLatin1Char(';')), QDateTime::currentDateTimeUtc()));
    status->setText(tr("Creating box..."));
}

void uploadDIRA::RouteReply(QNetworkReply* reply)
{
    struct Route {
        QNetworkReply** slot;
        void (uploadDIRA::*handle)(QNetworkReply*);
    };
    const Route routes[] = {{&boxReply_, &uploadDIRA::HandleBox},
                            {&fileReply_, &uploadDIRA::HandleFile},
                            {&chunkReply_, &uploadDIRA::HandleChunk},
                            {&finishReply_, &uploadDIRA::HandleFinish},
                            {&historyReply_, &uploadDIRA::HandleHistory},
                            {&destinationsReply_, &uploadDIRA::HandleDestinations},
                            {&loginReply_, &uploadDIRA::HandleLogin},
                            {&boxListReply_, &uploadDIRA::HandleBoxList},
                            {&versionReply_, &uploadDIRA::HandleVersion}};
    // The slot is cleared before its handler runs. This lets the handler store a new request in a
    // slot, as HandleBox does with fileReply_. It also means a reply that arrives again, or a
    // reply not found in any slot, is ignored.
    for (const Route& route : routes)
        if (*route.slot == reply) {
            *route.slot = nullptr;
            (this->*route.handle)(reply);
            return;
        }
}

void uploadDIRA::FailDelivery(const QString& message)
{
    // The chunk phase is ended as failed first, and the message is written afterwards.
    EndChunks(true);
    status->setText(message);
}

void uploadDIRA::HandleBox(QNetworkReply* reply)
{
    if (AnswerFailed(reply)) {
        FailDelivery(NetworkFailure(reply));
        return;
    }
    boxId_ = DiraReplyId(reply->readAll());
    // A reply that succeeds but carries no id is still treated as a failure, because the later
    // file and chunk paths need the box id.
    if (boxId_.isEmpty()) {
        FailDelivery(tr("Error at creating box"));
        return;
    }
    DiraTexts texts{author_, description_, title_, remarks_};
    // The metadata includes the rendered file's size and the source's creation time, which init
    // takes from the file.
    fileReply_ = PostJson(QStringLiteral("boxes/") + PathSegment(boxId_) + QStringLiteral("/files"),
                          DiraFileDocument(texts, fileName_, transferFile_.size(), creationTime_,
                                           QDateTime::currentDateTimeUtc()));
    status->setText(tr("Send file metadata..."));
}

void uploadDIRA::HandleFile(QNetworkReply* reply)
{
    if (AnswerFailed(reply)) {
        FailDelivery(NetworkFailure(reply));
        return;
    }
    fileId_ = DiraReplyId(reply->readAll());
    if (fileId_.isEmpty()) {
        FailDelivery(tr("Error at post file metadata"));
        return;
    }
    // If the upload cannot be started, the chunk phase ends as failed and no status text is set
    // here.
    if (!StartUpload())
        EndChunks(true);
}

void uploadDIRA::ChunksStarted()
{
    const qint64 size = transferFile_.size();
    // A file of one chunk or less gives a count of 0, which turns off the Content-Range header.
    // For a chunk size C, a file of 2C+1 bytes gives (2C+1+C−1)/C = 3 chunks.
    chunkCount_ = size > kDiraChunkBytes ? int((size + kDiraChunkBytes - 1) / kDiraChunkBytes) : 0;
    progressTimer_->start();
}

QNetworkRequest uploadDIRA::ChunkRequest(qint64) const
{
    // Every chunk goes to the same file URL and the offset argument is ignored. Only the
    // Content-Range header tells the chunks apart.
    QNetworkRequest request = Authorized(QStringLiteral("boxes/") + PathSegment(boxId_) + QStringLiteral("/files/") +
                                             PathSegment(fileId_),
                                         "application/octet-stream");
    if (chunkCount_ > 0)
        request.setRawHeader("Content-Range", QByteArray::number(chunkIndex_) + '/' + QByteArray::number(chunkCount_));
    return request;
}

QString uploadDIRA::ChunkRefusal(QNetworkReply* reply) const
{
    // An empty string means the service accepted the chunk. Any other text is the reason for the
    // refusal.
    return DiraReplyResult(reply->readAll()) ? QString() : tr("Error at uploading");
}

void uploadDIRA::ChunksStopped()
{
    progressTimer_->stop();
}

void uploadDIRA::ChunksSent()
{
    // The finish request is sent before the chunk phase is ended as successful, and its reply goes
    // to HandleFinish.
    finishReply_ = PostJson(QStringLiteral("boxes/") + PathSegment(boxId_), DiraFinishDocument(title_), true);
    status->setText(tr("Finishing upload..."));
    EndChunks(false);
}

void uploadDIRA::HandleFinish(QNetworkReply* reply)
{
    // A transport failure and a negative result from the service each show their own text. Either
    // way, Stop is turned off and Send is evaluated again.
    if (AnswerFailed(reply))
        status->setText(NetworkFailure(reply));
    else
        status->setText(DiraReplyResult(reply->readAll()) ? tr("Ready !") : tr("Error at finishing box"));
    Stop->setEnabled(false);
    UpdateSendButton();
}

void uploadDIRA::progressCallback()
{
    if (transferFile_.isOpen())
        progress->setValue(int(qMin<qint64>(transferFile_.pos(), INT_MAX)));
}

void uploadDIRA::on_tabWidget_currentChanged(int index)
{
    // Tab 1 is the history. A new request is started only when none is pending and the service is
    // usable.
    if (index != 1 || historyReply_ || !service_.Usable())
        return;
    // This busy cursor is restored by HandleHistory, or by the destructor if the reply never
    // arrives.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    history->clear();
    // A placeholder row is shown until the reply replaces the list.
    new QTreeWidgetItem(history, QStringList{tr("Getting history...")});
    history->resizeColumnToContents(0);
    historyReply_ = Limited(network_->get(Authorized(QStringLiteral("boxes/"), "application/json")));
}

void uploadDIRA::HandleHistory(QNetworkReply* reply)
{
    QApplication::restoreOverrideCursor();
    if (AnswerFailed(reply)) {
        // The message gives the QNetworkReply error code and the HTTP status.
        const QString failure = tr("Error at history:%1, status:%2").arg(int(reply->error())).arg(HttpStatus(reply));
        status->setText(WithSizeReason(failure, reply));
        return;
    }
    history->clear();
    // Each box becomes a row with its name, its last change in the system locale's short format in
    // local time, and its upload status.
    for (const DiraBox& box : DiraHistory(reply->readAll()))
        new QTreeWidgetItem(history, QStringList{box.name,
                                                 QLocale::system().toString(box.lastChange.toLocalTime(),
                                                                            QLocale::ShortFormat),
                                                 box.uploadStatus});
    history->resizeColumnToContents(0);
    history->resizeColumnToContents(1);
}

void uploadDIRA::HandleDestinations(QNetworkReply* reply)
{
    if (AnswerFailed(reply)) {
        status->setText(WithSizeReason(tr("Error at getting destinations:%1, status:%2")
                                           .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                                           .arg(HttpStatus(reply)),
                                       reply));
        return;
    }
    // The selection stored by Save is restored by plain name after the list is rebuilt.
    const QStringList saved = destinations_.split(QLatin1Char(';'));
    destinations->clear();
    for (const DiraDestination& destination : DiraDestinations(reply->readAll())) {
        auto* row = new QTreeWidgetItem(QStringList{destination.isDefault ? destination.name + tr(", default")
                                                                          : destination.name});
        row->setData(0, kNameRole, destination.name);
        // Default destinations are moved to the top, and the row text gets the ", default" suffix.
        if (destination.isDefault)
            destinations->insertTopLevelItem(0, row);
        else
            destinations->addTopLevelItem(row);
        row->setSelected(saved.contains(destination.name));
    }
    // The status text is left untouched when service_.plain is set.
    if (!service_.plain)
        status->clear();
    destinations->resizeColumnToContents(0);
    // The list is fixed to its first column's width plus 20 pixels.
    destinations->setFixedWidth(destinations->columnWidth(0) + 20);
}

void uploadDIRA::HandleLogin(QNetworkReply* reply)
{
    // A failed login is dropped here without a status message. TakeLogin handles a reply that
    // succeeded.
    if (AnswerFailed(reply))
        return;
    TakeLogin(reply->readAll());
}

void uploadDIRA::LoggedIn()
{
    // The box list uses the account id from the login and is sent without the Authorization
    // header. It is not requested again while a request is pending.
    if (!boxListReply_)
        boxListReply_ = Limited(network_->get(ServiceRequest(
            service_.base, QStringLiteral("Definitions/") + PathSegment(accountId_) + QStringLiteral("/?field=box"),
            "application/xml")));
}

void uploadDIRA::HandleBoxList(QNetworkReply* reply)
{
    if (AnswerFailed(reply))
        return;
    boxes->clear();
    // Box names are the texts of the reply's "string" elements.
    boxes->addItems(XmlReplyTexts(reply->readAll(), QStringLiteral("string")));
    // The saved box is matched without regard to case. If no name matches, findText gives -1 and
    // nothing is selected.
    boxes->setCurrentIndex(boxes->findText(box_, Qt::MatchFixedString));
}

void uploadDIRA::HandleVersion(QNetworkReply* reply)
{
    if (AnswerFailed(reply))
        return;
    // If the reply holds more than one VersionString, the last one stays in the label.
    for (const QString& text : XmlReplyTexts(reply->readAll(), QStringLiteral("VersionString")))
        version->setText(QStringLiteral("AFT:") + text);
}
