#include "upload/uploaddira.h"

#include "app/processvalues.h"
#include "engine/base/codectable.h"
#include "upload/chunkclient.h"
#include "upload/dirareply.h"
#include "upload/serviceform.h"
#include "upload/transferfile.h"
#include "upload/xmlreply.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <climits>

namespace {

constexpr int kSendPauseMs = 40;
constexpr int kProgressMs = 200;

constexpr char kDestinationsKey[] = "Upload/DIRA/destinations";
constexpr char kFileNameKey[] = "Upload/DIRA/filename";
constexpr char kBoxKey[] = "Upload/DIRA/box";
constexpr char kDescriptionKey[] = "Upload/DIRA/description";
constexpr char kRemarksKey[] = "Upload/DIRA/remarks";
constexpr char kBwfKey[] = "Upload/DIRA/BWF";
constexpr char kCodecKey[] = "Upload/DIRA/codec";
constexpr char kBitrateKey[] = "Upload/DIRA/bitrate";
constexpr char kTitleKey[] = "Upload/DIRA/title";
constexpr char kAuthorKey[] = "Upload/DIRA/author";
constexpr char kOrganisationKey[] = "Upload/DIRA/organisation";
constexpr char kUrlKey[] = "Upload/DIRA/URL";

// The destination's name is the row's data; the text may carry ", default".
constexpr int kNameRole = Qt::UserRole;

int32_t CodecOfIndex(int index)
{
    return index == 0 ? int32_t(CodecAacHe) : index == 1 ? int32_t(CodecMp2) : int32_t(CodecL16);
}

} // namespace

uploadDIRA::uploadDIRA(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("uploadDIRA"));
    BuildForm();
    network_ = std::make_unique<QNetworkAccessManager>();
    ApplySystemProxy(network_.get());
    connect(network_.get(), &QNetworkAccessManager::finished, this, &uploadDIRA::replyFinished);
    chunkClient_ = std::make_unique<ChunkClient>();
    chunkClient_->SetProxy(network_->proxy());
    connect(chunkClient_.get(), &ChunkClient::finished, this, &uploadDIRA::replyFinished);
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(kProgressMs);
    connect(progressTimer_, &QTimer::timeout, this, &uploadDIRA::progressCallback);
    privateFolder_ = MakeTransferFolder(QStringLiteral("zuvo-dira"));
    transferFolder_ = privateFolder_->isValid() ? privateFolder_->path() : QString();

    fileName_ = SettingValue(kFileNameKey).toString();
    box_ = SettingValue(kBoxKey).toString();
    description_ = SettingValue(kDescriptionKey).toString();
    remarks_ = SettingValue(kRemarksKey).toString();
    title_ = SettingValue(kTitleKey).toString();
    destinations_ = SettingValue(kDestinationsKey).toString();
    codec_ = SettingValue(kCodecKey, int(CodecAacHe)).toInt();
    bitrate_ = SettingValue(kBitrateKey, 64000).toInt();
    filename->setText(fileName_);
    description->setPlainText(description_);
    remarks->setText(remarks_);
    title->setText(title_);
    codec->setCurrentIndex(codec_ == CodecAacHe ? 0 : codec_ == CodecMp2 ? 1 : 2);
    bwf->setChecked(SettingValue(kBwfKey, false).toBool());
    on_codec_activated(-1);

    QMetaObject::connectSlotsByName(this);
    connect(filename, &QLineEdit::textChanged, this, &uploadDIRA::UpdateSendButton);
    Retranslate();
    UpdateSendButton();
}

uploadDIRA::~uploadDIRA()
{
    network_->disconnect(this);
    chunkClient_->disconnect(this);
    DropReplies({versionReply_, loginReply_, historyReply_, boxReply_, chunkReply_, fileReply_,
                                 boxListReply_, destinationsReply_, finishReply_});
    network_.reset();
    chunkClient_.reset();
    transferFile_.close();
    if (!transferFile_.fileName().isEmpty())
        QFile::remove(transferFile_.fileName());
}

void uploadDIRA::SetAnswerLimit(int ms)
{
    chunkClient_->SetAnswerLimit(ms);
}

void uploadDIRA::BuildForm()
{
    auto* outer = new QVBoxLayout(this);
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    outer->addWidget(tabWidget);
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    version = new QLabel;
    version->setObjectName(QStringLiteral("version"));
    filename = new QLineEdit;
    filename->setObjectName(QStringLiteral("filename"));
    boxes = new QComboBox;
    boxes->setObjectName(QStringLiteral("boxes"));
    title = new QLineEdit;
    title->setObjectName(QStringLiteral("title"));
    description = new QPlainTextEdit;
    description->setObjectName(QStringLiteral("description"));
    description->setMaximumHeight(70);
    remarks = new QLineEdit;
    remarks->setObjectName(QStringLiteral("remarks"));
    bwf = new QCheckBox;
    bwf->setObjectName(QStringLiteral("bwf"));
    codec = new QComboBox;
    codec->setObjectName(QStringLiteral("codec"));
    for (const char* text : {"AAC-HE", "MP2", "WAVE"})
        codec->addItem(QLatin1String(text));
    bitrate = new QComboBox;
    bitrate->setObjectName(QStringLiteral("bitrate"));
    destinations = new QTreeWidget;
    destinations->setObjectName(QStringLiteral("destinations"));
    destinations->setColumnCount(1);
    destinations->setSelectionMode(QAbstractItemView::MultiSelection);
    destinations->setRootIsDecorated(false);
    progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("progressBar"));
    status = new QLabel;
    status->setObjectName(QStringLiteral("status"));
    Exit = new QPushButton;
    Exit->setObjectName(QStringLiteral("Exit"));
    Send = new QPushButton;
    Send->setObjectName(QStringLiteral("Send"));
    Stop = new QPushButton;
    Stop->setObjectName(QStringLiteral("Stop"));
    Stop->setEnabled(false);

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
    grid->addWidget(destinations, 0, 2, fields.size() + 1, 1);
    tabWidget->addTab(page, QString());
    history = new QTreeWidget;
    history->setObjectName(QStringLiteral("history"));
    history->setColumnCount(3);
    tabWidget->addTab(history, QString());
    AddDialogFoot(outer, progress, status, Exit, Stop, Send);
}

void uploadDIRA::Retranslate()
{
    setWindowTitle(tr("DIRA upload"));
    tabWidget->setTabText(0, tr("Send"));
    tabWidget->setTabText(1, tr("History"));
    const QStringList texts = {tr("File name"), tr("Box"),   tr("Title"), tr("Description"),
                               tr("Remarks"),   tr("BWF"),   tr("Codec"), tr("Bitrate")};
    for (int i = 0; i < labels_.size() && i < texts.size(); ++i)
        labels_[i]->setText(texts[i]);
    bwf->setText(tr("BWF file"));
    destinations->setHeaderLabels({tr("Destinations")});
    history->setHeaderLabels({tr("Name"), tr("Last change"), tr("Upload status")});
    Exit->setText(tr("Done"));
    Send->setText(tr("Send"));
    Stop->setText(tr("Stop"));
}

void uploadDIRA::showEvent(QShowEvent* event)
{
    if (event)
        QDialog::showEvent(event);
    ShowHandling();
}

void uploadDIRA::ShowHandling()
{
    UpdateSendButton();
    if (!loginExpiry_.isEmpty() || loginReply_)
        return;
    service_ = ReadServiceAddress(SettingValue(kUrlKey).toString());
    if (!service_.Usable()) {
        status->setText(tr("Can not log in"));
        return;
    }
    QString user, password;
    Q_EMIT GetUploadCredentials(&user, &password);
    authorization_ = BasicAuthorization(user, password);
    accountId_.clear();
    versionReply_ = network_->get(ServiceRequest(service_.base, QStringLiteral("Version"), "application/xml"));
    loginReply_ = network_->get(Authorized(QStringLiteral("Login"), "application/xml"));
    if (!destinationsReply_)
        destinationsReply_ = network_->get(Authorized(QStringLiteral("destinations"), "application/json"));
    if (service_.plain)
        status->setText(tr("Warning: plain HTTP sends the user name and password without encryption"));
}

QNetworkRequest uploadDIRA::Authorized(const QString& path, const QByteArray& contentType) const
{
    QNetworkRequest request = ServiceRequest(service_.base, path, contentType);
    request.setRawHeader("Authorization", authorization_);
    return request;
}

QNetworkReply* uploadDIRA::PostJson(const QString& path, const QByteArray& body, bool put)
{
    QNetworkRequest request = Authorized(path, "application/json");
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    return put ? network_->put(request, body) : network_->post(request, body);
}

void uploadDIRA::UpdateSendButton()
{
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
    if (index >= 0 && index <= 2)
        codec_ = CodecOfIndex(index);
    const bool mp2 = codec_ == CodecMp2;
    if (codec_ == CodecAacHe || mp2 || codec_ == CodecL16) {
        bwfLabel->setVisible(mp2);
        bwf->setVisible(mp2);
        bitrateLabel->setVisible(codec_ != CodecL16);
        bitrate->setVisible(codec_ != CodecL16);
        if (!mp2) {
            bwf->setChecked(false);
            bwf_ = false;
        }
    }
    FillBitrateBox(bitrate, codec_, source_.Channels(), bitrate_);
    setFocus();
    raise();
}

void uploadDIRA::on_Exit_clicked()
{
    Q_EMIT hideme();
}

void uploadDIRA::on_Stop_clicked()
{
    if (chunkReply_)
        chunkReply_->abort();
    if (fileReply_)
        fileReply_->abort();
}

void uploadDIRA::init(QString path)
{
    if (state_ != Idle)
        return;
    if (path.isEmpty()) {
        filename->clear();
        Send->setEnabled(false);
        return;
    }
    source_.Load(path);
    const RenderRequest& request = source_.request;
    sourceRate_ = request.itemCount > 0 && request.items ? request.items[0].sampleRate : 48000;
    fileName_ = source_.BaseName();
    on_codec_activated(-1);
    filename->setText(fileName_);
    UpdateSendButton();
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
    codec_ = CodecOfIndex(codec->currentIndex());
    bitrate_ = LeadingDigits(bitrate->currentText());
    box_ = boxes->currentText();
    title_ = title->text();
    destinations_.clear();
    for (int i = 0; i < destinations->topLevelItemCount(); ++i)
        if (destinations->topLevelItem(i)->isSelected())
            destinations_ += destinations->topLevelItem(i)->data(0, kNameRole).toString() + QLatin1Char(';');
    SetSettingValue(kDestinationsKey, destinations_);
    SetSettingValue(kFileNameKey, fileName_);
    SetSettingValue(kBoxKey, box_);
    SetSettingValue(kDescriptionKey, description_);
    SetSettingValue(kRemarksKey, remarks_);
    SetSettingValue(kBwfKey, bwf_);
    SetSettingValue(kCodecKey, int(codec_));
    SetSettingValue(kBitrateKey, int(bitrate_));
    SetSettingValue(kTitleKey, title_);
}

void uploadDIRA::Fail(const QString& message)
{
    status->setText(message);
    Stop->setEnabled(false);
    state_ = Idle;
    UpdateSendButton();
}

void uploadDIRA::on_Send_clicked()
{
    if (state_ != Idle || source_.ItemCount() < 1)
        return;
    state_ = Rendering;
    progress->setValue(0);
    Send->setEnabled(false);
    Send->repaint();
    QThread::msleep(kSendPauseMs);
    QCoreApplication::processEvents();
    Save();
    author_ = SettingValue(kAuthorKey).toString();
    organisation_ = SettingValue(kOrganisationKey).toString();
    if (TransferFileName(fileName_).isEmpty()) {
        state_ = Idle;
        UpdateSendButton();
        return;
    }
    TransferFormat format;
    format.codec = codec_;
    format.bitrate = bitrate_;
    format.bwf = bwf_;
    format.originator = author_;
    format.description = description_;
    format.country = country_;
    format.organisation = organisation_;
    format.origination = QDateTime::currentDateTime();
    TransferHooks hooks;
    hooks.started = [this](const QString& remoteName) { status->setText(tr("Creating the file: ") + remoteName); };
    // The window waits while the file is made: no events run here.
    hooks.progress = [this](int64_t done, int64_t total) {
        progress->setRange(0, int(qMin<int64_t>(total, INT_MAX)));
        progress->setValue(int(qMin<int64_t>(done, INT_MAX)));
    };
    const TransferFile made = RenderTransferFile(source_.request, format, transferFolder_, fileName_, hooks);
    if (made.result != TransferFile::Made) {
        Fail(tr("Can not create the file to transfer"));
        return;
    }
    transferFile_.setFileName(made.localPath);
    if (afterRender_)
        afterRender_(made.localPath);
    DiraTexts texts{author_, description_, title_, remarks_};
    boxReply_ = PostJson(QStringLiteral("boxes"),
                         DiraBoxDocument(texts, destinations_.split(QLatin1Char(';')), QDateTime::currentDateTimeUtc()));
    status->setText(tr("Creating box..."));
}

QString uploadDIRA::NetworkFailure(QNetworkReply* reply)
{
    return WithFailureReason(tr("Error at upload:%1, status:%2").arg(int(reply->error())).arg(HttpStatus(reply)),
                             reply);
}

void uploadDIRA::replyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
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
    for (const Route& route : routes)
        if (*route.slot == reply) {
            *route.slot = nullptr;
            (this->*route.handle)(reply);
            return;
        }
}

void uploadDIRA::HandleBox(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        EndChunks(true);
        Fail(NetworkFailure(reply));
        return;
    }
    boxId_ = DiraReplyId(reply->readAll());
    if (boxId_.isEmpty()) {
        EndChunks(true);
        Fail(tr("Error at creating box"));
        return;
    }
    DiraTexts texts{author_, description_, title_, remarks_};
    fileReply_ = PostJson(QStringLiteral("boxes/") + PathSegment(boxId_) + QStringLiteral("/files"),
                          DiraFileDocument(texts, fileName_, transferFile_.size(), creationTime_,
                                           QDateTime::currentDateTimeUtc()));
    status->setText(tr("Send file metadata..."));
}

void uploadDIRA::HandleFile(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        EndChunks(true);
        Fail(NetworkFailure(reply));
        return;
    }
    fileId_ = DiraReplyId(reply->readAll());
    if (fileId_.isEmpty()) {
        EndChunks(true);
        Fail(tr("Error at post file metadata"));
        return;
    }
    StartUpload();
}

void uploadDIRA::StartUpload()
{
    if (!transferFile_.open(QIODevice::ReadOnly)) {
        EndChunks(true);
        return;
    }
    state_ = Uploading;
    Stop->setEnabled(true);
    QThread::msleep(kSendPauseMs);
    QCoreApplication::processEvents();
    status->setText(tr("Connecting"));
    progress->setRange(0, int(qMin<qint64>(transferFile_.size(), INT_MAX)));
    chunkIndex_ = 0;
    const qint64 size = transferFile_.size();
    chunkCount_ = size > kDiraChunkBytes ? int((size + kDiraChunkBytes - 1) / kDiraChunkBytes) : 0;
    SendChunk();
    status->setText(tr("Uploading"));
    progressTimer_->start();
}

void uploadDIRA::SendChunk()
{
    const QByteArray chunk = transferFile_.read(qMin<qint64>(transferFile_.size() - transferFile_.pos(), kDiraChunkBytes));
    QNetworkRequest request = Authorized(QStringLiteral("boxes/") + PathSegment(boxId_) + QStringLiteral("/files/") +
                                             PathSegment(fileId_),
                                         "application/octet-stream");
    if (chunkCount_ > 0)
        request.setRawHeader("Content-Range", QByteArray::number(chunkIndex_) + '/' + QByteArray::number(chunkCount_));
    // The client writes the length itself.
    QList<QPair<QByteArray, QByteArray>> headers;
    for (const QByteArray& name : request.rawHeaderList())
        headers.append({name, request.rawHeader(name)});
    chunkReply_ = chunkClient_->Post(request.url(), headers, chunk);
}

// The chunk phase is over: the transfer file goes.
void uploadDIRA::EndChunks(bool failed)
{
    progressTimer_->stop();
    transferFile_.close();
    if (!transferFile_.fileName().isEmpty())
        QFile::remove(transferFile_.fileName());
    transferFile_.setFileName(QString());
    state_ = Idle;
    if (failed)
        Stop->setEnabled(false);
    UpdateSendButton();
}

void uploadDIRA::HandleChunk(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        status->setText(NetworkFailure(reply));
        EndChunks(true);
        return;
    }
    if (!DiraReplyResult(reply->readAll())) {
        status->setText(tr("Error at uploading"));
        EndChunks(true);
        return;
    }
    if (!transferFile_.atEnd()) {
        ++chunkIndex_;
        SendChunk();
        return;
    }
    progress->setValue(progress->maximum());
    finishReply_ = PostJson(QStringLiteral("boxes/") + PathSegment(boxId_), DiraFinishDocument(title_), true);
    status->setText(tr("Finishing upload..."));
    EndChunks(false);
}

void uploadDIRA::HandleFinish(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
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
    if (index != 1 || historyReply_ || !service_.Usable())
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    history->clear();
    new QTreeWidgetItem(history, QStringList{tr("Getting history...")});
    history->resizeColumnToContents(0);
    historyReply_ = network_->get(Authorized(QStringLiteral("boxes/"), "application/json"));
}

void uploadDIRA::HandleHistory(QNetworkReply* reply)
{
    QApplication::restoreOverrideCursor();
    if (reply->error() != QNetworkReply::NoError) {
        status->setText(tr("Error at history:%1, status:%2")
                            .arg(int(reply->error()))
                            .arg(HttpStatus(reply)));
        return;
    }
    history->clear();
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
    if (reply->error() != QNetworkReply::NoError) {
        status->setText(tr("Error at getting destinations:%1, status:%2")
                            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                            .arg(HttpStatus(reply)));
        return;
    }
    const QStringList saved = destinations_.split(QLatin1Char(';'));
    destinations->clear();
    for (const DiraDestination& destination : DiraDestinations(reply->readAll())) {
        auto* row = new QTreeWidgetItem(QStringList{destination.isDefault ? destination.name + tr(", default")
                                                                          : destination.name});
        row->setData(0, kNameRole, destination.name);
        if (destination.isDefault)
            destinations->insertTopLevelItem(0, row);
        else
            destinations->addTopLevelItem(row);
        row->setSelected(saved.contains(destination.name));
    }
    if (!service_.plain)
        status->clear();
    destinations->resizeColumnToContents(0);
    destinations->setFixedWidth(destinations->columnWidth(0) + 20);
}

void uploadDIRA::HandleLogin(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return;
    ReadXmlReply(reply->readAll(), {QStringLiteral("Id"), QStringLiteral("ValidUntil")}, {},
                 [this](const QString& name, const QString& text) {
                     if (name == QLatin1String("ValidUntil")) {
                         loginExpiry_ = text;
                         return;
                     }
                     accountId_ = text;
                     UpdateSendButton();
                     if (!boxListReply_)
                         boxListReply_ = network_->get(ServiceRequest(
                             service_.base, QStringLiteral("Definitions/") + PathSegment(accountId_) +
                                                QStringLiteral("/?field=box"),
                             "application/xml"));
                 });
}

void uploadDIRA::HandleBoxList(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return;
    boxes->clear();
    boxes->addItems(XmlReplyTexts(reply->readAll(), QStringLiteral("string")));
    boxes->setCurrentIndex(boxes->findText(box_, Qt::MatchFixedString));
}

void uploadDIRA::HandleVersion(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return;
    for (const QString& text : XmlReplyTexts(reply->readAll(), QStringLiteral("VersionString")))
        version->setText(QStringLiteral("AFT:") + text);
}
