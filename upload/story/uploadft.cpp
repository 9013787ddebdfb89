/*
 * Runs the story-upload dialog: the user fills in a story's title, location, comments, codec,
 * notification targets and files, and the dialog drives that story's transfer. Open reads the
 * service, restores the story and requests the account list. Send asks for a token, and each
 * answer, routed through replyFinished, starts the next step with story.SendNext until the
 * finished story is archived. Whether Stop is enabled is the running flag that every answer
 * handler reads. A failed step is retried on a timer up to kRetries times, each time with a new
 * network manager, and the History tab lists archived stories and can load one's metadata back.
 */
#include "upload/story/uploadft.h"

#include "engine/base/codectable.h"
#include "host/panelfiles.h"
#include "stations/optionkeynames.h"
#include "upload/chunkclient.h"
#include "windowbase/geometrykeys.h"
#include "windowbase/processvalues.h"
#include "windowbase/replysize.h"
#include "windowbase/windowplacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Retries after the first failure; the sixth failure in a row stops the transfer.
constexpr int kRetries = 5;
// Each retry waits this many seconds in all, counted down kTickSeconds per timer shot.
constexpr int kRetrySeconds = 60;
constexpr int kTickSeconds = 5;
// Pause after the buttons change, before the token request is built.
constexpr int kSendPauseMs = 40;

const char kFileDialogStyle[] =
    "QDialog{ background: rgba(158, 152, 127, 255); } QLabel { color: black; } QPushButton { min-height: 1.5em; "
    "min-width: 4em; } QAbstractItemView { min-width: 5em; } QAbstractItemView::item { min-height: 1.5em; }";

// Programs and scripts, judged by content: on a FAT or NTFS stick every file
// carries the execute bit, so the mode says nothing.
bool IsProgram(const QMimeType& type)
{
    // A type matches by name or by inheritance, so a subtype of one of these types is refused as
    // well.
    static const char* const kPrograms[] = {
        "application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
        "application/x-ms-dos-executable", "application/x-dosexec", "application/x-msdownload",
        "application/x-shellscript", "application/x-perl", "text/x-python", "text/x-python3",
        "application/x-ruby", "application/x-csh", "application/x-desktop", "application/x-ms-shortcut",
        "application/x-msi", "application/x-bat", "application/x-object",
    };
    for (const char* name : kPrograms)
        if (type.name() == QLatin1String(name) || type.inherits(QLatin1String(name)))
            return true;
    return false;
}

QStringList Places(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::standardLocations(location);
}

} // namespace

uploadFT::uploadFT(QSettings& settings, QWidget* parent, const PanelFiles* liveHost)
    : QDialog(parent), host(liveHost), settingsStore(settings)
{
    setObjectName(QStringLiteral("uploadFT"));
    BuildForm();
    Retranslate();
}

uploadFT::~uploadFT()
{
    delete network;
}

void uploadFT::BuildForm()
{
    // Every widget gets an object name because connectSlotsByName at the end wires the
    // on_<name>_<signal> slots by those names; renaming an object silently unhooks its slot.
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    auto* storyPage = new QWidget;
    auto* historyPage = new QWidget;
    tabWidget->addTab(storyPage, QString());
    tabWidget->addTab(historyPage, QString());

    thema = new QLineEdit;
    thema->setObjectName(QStringLiteral("thema"));
    city = new QLineEdit;
    city->setObjectName(QStringLiteral("city"));
    comments = new QPlainTextEdit;
    comments->setObjectName(QStringLiteral("comments"));
    comments->setMaximumHeight(70);
    codec = new QComboBox;
    codec->setObjectName(QStringLiteral("codec"));
    // The upload codec box's entries; this dialog names the last by its file.
    codec->addItems({QLatin1String(UploadCodecName(0)), QLatin1String(UploadCodecName(1)), QStringLiteral("WAV")});
    replicators = new QTreeWidget;
    replicators->setObjectName(QStringLiteral("replicators"));
    replicators->setColumnCount(1);
    replicators->setHeaderHidden(true);
    replicators->setSelectionMode(QAbstractItemView::MultiSelection);
    fileList = new QTreeWidget;
    fileList->setObjectName(QStringLiteral("fileList"));
    fileList->setColumnCount(3);
    fileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fileList->setRootIsDecorated(false);
    addAudio = button("addAudio");
    addVideo = button("addVideo");
    addImage = button("addImage");
    addText = button("addText");
    addDiv = button("addDiv");
    removeFile = button("removeFile");
    quota = new QLabel;
    quota->setObjectName(QStringLiteral("quota"));
    quota->setTextFormat(Qt::RichText);
    status = new QLabel;
    status->setObjectName(QStringLiteral("status"));
    status->setWordWrap(true);
    progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("progress"));
    progress->setValue(0);
    Send = button("Send");
    Cancel = button("Cancel");
    Stop = button("Stop");
    Stop->setEnabled(false);
    plainHttp = new QCheckBox(this);
    plainHttp->setObjectName(QStringLiteral("plainHttp"));
    Exit = button("Exit");
    History = new QTreeWidget;
    History->setObjectName(QStringLiteral("History"));
    History->setColumnCount(4);
    History->setRootIsDecorated(false);
    ClearHistory = button("ClearHistory");

    auto* fields = new QGridLayout;
    // Row r of the grid pairs fieldLabels[r] with fieldWidgets[r]; this array holds four widgets,
    // and the loop runs to kFieldCount.
    QWidget* const fieldWidgets[] = {thema, city, comments, codec};
    for (int row = 0; row < kFieldCount; ++row) {
        fieldLabels[row] = new QLabel;
        fields->addWidget(fieldLabels[row], row, 0);
        fields->addWidget(fieldWidgets[row], row, 1);
    }
    // The target list spans the four field rows in a third column.
    fields->addWidget(replicators, 0, 2, 4, 1);
    fields->setColumnStretch(1, 1);
    auto* adds = new QHBoxLayout;
    for (QPushButton* b : {addAudio, addVideo, addImage, addText, addDiv, removeFile})
        adds->addWidget(b);
    auto* storyLayout = new QVBoxLayout(storyPage);
    storyLayout->addLayout(fields);
    storyLayout->addWidget(fileList, 1);
    storyLayout->addLayout(adds);
    storyLayout->addWidget(quota);
    auto* historyLayout = new QVBoxLayout(historyPage);
    historyLayout->addWidget(History, 1);
    historyLayout->addWidget(ClearHistory, 0, Qt::AlignRight);
    auto* actions = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{plainHttp, Send, Cancel, Stop, Exit})
        actions->addWidget(w);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabWidget, 1);
    layout->addWidget(status);
    layout->addWidget(progress);
    layout->addLayout(actions);
    resize(760, 620);

    QMetaObject::connectSlotsByName(this);
    connect(plainHttp, &QCheckBox::toggled, this, [this](bool) { ShowPlainWarning(); });
}

void uploadFT::Retranslate()
{
    setWindowTitle(tr("Story upload"));
    tabWidget->setTabText(0, tr("Story"));
    tabWidget->setTabText(1, tr("History"));
    const QString names[kFieldCount] = {tr("Title"), tr("Location"), tr("Comments"), tr("Codec")};
    for (int row = 0; row < kFieldCount; ++row)
        fieldLabels[row]->setText(names[row]);
    fileList->setHeaderLabels({tr("File"), tr("Path"), tr("Type")});
    History->setHeaderLabels({tr("Date"), tr("Files"), tr("State"), tr("Title")});
    addAudio->setText(tr("Audio"));
    addVideo->setText(tr("Video"));
    addImage->setText(tr("Image"));
    addText->setText(tr("Text"));
    addDiv->setText(tr("Other"));
    removeFile->setText(tr("Remove"));
    Cancel->setText(tr("Cancel"));
    Stop->setText(tr("Stop"));
    plainHttp->setText(tr("Plain HTTP"));
    Exit->setText(tr("Exit"));
    ClearHistory->setText(tr("Clear History"));
    // Send's text depends on whether a token is held, so UpdateSendText sets it here instead of a
    // fixed tr call.
    UpdateSendText();
}

void uploadFT::Open(const QString& storyFolder)
{
    // The service has to be read before the story gets it. The network manager must exist before
    // the account list is requested, and ShowPlainWarning runs after the restore error is shown,
    // so a plain-HTTP warning replaces that error.
    service = ReadStoryService(settingsStore);
    service.userAgent = UserAgent;
    story.SetService(service);
    story.restore(storyFolder);
    status->setText(story.ErrorText());
    NewNetworkManager();
    RequestAccountList();
    LoadForm();
    UpdateButtons();
    UpdateSendText();
    ShowPlainWarning();
    RestoreWindowRect(settingsStore, this, GeometryKey::UploadFt);
}

void uploadFT::ShowPlainWarning()
{
    // The warning about a plain root wins over the one about the checkbox; with neither, the
    // status text is left alone.
    if (service.RootIsPlain())
        status->setText(tr("Warning: the story service is reached without encryption"));
    else if (plainHttp->isChecked())
        status->setText(tr("Warning: Plain HTTP sends the files and the transfer token without encryption"));
}

QString uploadFT::AudioFolder() const
{
    // The play file comes first, then the recording, then the record folder. The trailing "/"
    // keeps the whole folder when the last part is cut: "/rec" + "/" gives "/rec", and
    // "/rec/a.wav" gives "/rec". Without a host the result is empty.
    QString path;
    if (host) {
        path = host->PlayFile();
        if (path.isEmpty())
            path = host->RecordingFileName();
        if (path.isEmpty())
            path = host->RecordFolder() + QLatin1Char('/');
    }
    return path.left(path.lastIndexOf(QLatin1Char('/')));
}

// ---- buttons ----

void uploadFT::UpdateButtons()
{
    // Stop being enabled means a transfer is running, so Send, Cancel and the Plain HTTP box are
    // locked while it runs.
    Send->setEnabled(story.CanSend() && !Stop->isEnabled());
    Cancel->setEnabled(Send->isEnabled());
    plainHttp->setEnabled(!Stop->isEnabled());
    // Once a token is held the story's contents are fixed, and the files and fields stay locked
    // until the story is cancelled or archived.
    const bool open = story.token.isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{fileList, addAudio, addVideo, addImage, addText, addDiv,
                                                      removeFile, codec, thema, city, comments})
        w->setEnabled(open);
}

void uploadFT::UpdateSendText()
{
    if (!story.token.isEmpty()) {
        Send->setText(tr("Resend"));
        Cancel->show();
    } else {
        Send->setText(tr("Send"));
        Cancel->hide();
    }
}

// ---- files ----

void uploadFT::init(QString file, bool initFlag)
{
    // The password is requested on every call, even one that adds no file.
    Q_EMIT GetFTCredentials(&story.password);
    // No file is added while a transfer runs, once a token is held, on an init call when a story
    // is already open, or for an empty path.
    if (Stop->isEnabled() || !story.token.isEmpty() || (initFlag && story.HasOpenStory()) || file.isEmpty())
        return;
    NewAddFile(file);
    UpdateButtons();
    status->setText(story.ErrorText().isEmpty() ? tr("File added") : story.ErrorText());
    progress->reset();
}

void uploadFT::NewAddFile(QString file)
{
    story.errorText.clear();
    // An empty MIME name means the file was refused or is already listed; then the story is left
    // unchanged and the status shows only an error the check set.
    const QString mime = AddFileItem(file, false);
    if (!mime.isEmpty())
        story.AddFile(file, mime);
    status->setText(story.ErrorText());
    ShowQuota();
    UpdateButtons();
}

QString uploadFT::AddFileItem(QString file, bool finished)
{
    if (file.isEmpty())
        return QString();
    const QFileInfo info(file);
    // A zero size also covers a missing file, since QFileInfo reports 0 for it.
    if (info.size() == 0) {
        story.errorText = tr("Error: File %1 is empty").arg(info.fileName());
        return QString();
    }
    QMimeDatabase database;
    // The type is judged by content when the file can be read and by its extension otherwise; the
    // program check below runs only on readable files.
    const QMimeType type =
        database.mimeTypeForFile(info, info.isReadable() ? QMimeDatabase::MatchDefault : QMimeDatabase::MatchExtension);
    if (info.isReadable() && IsProgram(database.mimeTypeForFile(info, QMimeDatabase::MatchContent))) {
        story.errorText = tr("Error: transmission of executable not supported");
        return QString();
    }
    for (int i = 0; i < fileList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = fileList->topLevelItem(i);
        // A duplicate is the same name (any case) at the same absolute path; it is skipped with no
        // error text.
        if (row->text(0).compare(info.fileName(), Qt::CaseInsensitive) == 0 && row->text(1) == info.absoluteFilePath())
            return QString();
    }
    const QString name = type.name();
    QString icon = QStringLiteral(":/mime_generic");
    // Tested in order, so a MIME name that contains "image" gets the image icon even if it also
    // contains "text". A ".lpl" file counts as audio whatever its type.
    if (name.contains(QLatin1String("image")))
        icon = QStringLiteral(":/mime_image");
    else if (name.contains(QLatin1String("video")))
        icon = QStringLiteral(":/mime_video");
    else if (name.contains(QLatin1String("audio")) || info.suffix() == QLatin1String("lpl"))
        icon = QStringLiteral(":/mime_audio");
    else if (name.contains(QLatin1String("text")) || name.contains(QLatin1String("pdf")) ||
             name.contains(QLatin1String("doc")))
        icon = QStringLiteral(":/mime_text");
    auto* row = new QTreeWidgetItem(fileList, {info.fileName(), info.absoluteFilePath(), name});
    row->setIcon(0, QIcon(icon));
    // Files already sent are shown in dark green.
    if (finished)
        row->setForeground(0, QBrush(Qt::darkGreen));
    return name;
}

void uploadFT::ChooseFilesToAdd(const QString& title, const QStringList& places, const QString& filter)
{
    QFileDialog dialog(this, title);
    dialog.setStyleSheet(QLatin1String(kFileDialogStyle));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!places.isEmpty()) {
        QList<QUrl> urls;
        for (const QString& place : places)
            urls << QUrl::fromLocalFile(place);
        dialog.setSidebarUrls(urls);
        dialog.setDirectory(places.first());
    }
    // The filter string holds several name filters separated by ";": the audio filter becomes
    // three entries, "Audio files (...)", "Playlist (*.lpl)" and "Any (*.*)".
    dialog.setNameFilters(filter.split(QLatin1Char(';')));
    dialog.setWindowState(Qt::WindowMaximized);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Each file is added on its own, so the status ends up showing the result for the last one.
    for (const QString& file : dialog.selectedFiles())
        NewAddFile(file);
}

void uploadFT::on_addAudio_clicked()
{
    QStringList places = Places(QStandardPaths::MusicLocation);
    const QString folder = AudioFolder();
    if (!folder.isEmpty())
        places << folder;
    ChooseFilesToAdd(tr("Select Audio to Add"), places,
                     tr("Audio files (*.wav *.bwf *.lpl *.mus *.mp3);Playlist (*.lpl);Any (*.*)"));
}

void uploadFT::on_addVideo_clicked()
{
    ChooseFilesToAdd(tr("Select Video to Add"), Places(QStandardPaths::MoviesLocation),
                     tr("Video files (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Any (*.*)"));
}

void uploadFT::on_addImage_clicked()
{
    ChooseFilesToAdd(tr("Select Image to Add"), Places(QStandardPaths::PicturesLocation),
                     tr("Image files (*.png *.gif *.jpg *.bmp *.tiff);Any (*.*)"));
}

void uploadFT::on_addText_clicked()
{
    ChooseFilesToAdd(tr("Select Text File to Add"), Places(QStandardPaths::DocumentsLocation),
                     tr("Text Files (*.txt *.doc *.docx *.odt *.pdf);Any (*.*)"));
}

void uploadFT::on_addDiv_clicked()
{
    ChooseFilesToAdd(tr("Select File to Add"), Places(QStandardPaths::DocumentsLocation), tr("Any (*.*)"));
}

void uploadFT::on_removeFile_clicked()
{
    for (QTreeWidgetItem* row : fileList->selectedItems()) {
        // The story drops the entry by its absolute path, which column 1 holds.
        story.removeFile(row->text(1));
        delete row;
    }
    status->setText(story.ErrorText());
    ShowQuota();
    UpdateButtons();
}

// ---- form ----

void uploadFT::CollectForm()
{
    // The chosen codec is saved to the settings on every form change.
    codecType = UploadCodecOf(codec->currentIndex());
    settingsStore.setValue(QLatin1String(UploadKey::Codec), codecType);
    QStringList targets;
    for (const QTreeWidgetItem* row : replicators->selectedItems())
        targets << row->text(0);
    // Only the part before the first dot counts: "north.east" gives "north".
    const QString organisation = organisationSetting.section(QLatin1Char('.'), 0, 0);
    // Name and telephone number are passed back unchanged; they come from the settings that
    // LoadForm read. The targets go in as one ";"-separated text.
    story.SetMetadata(thema->text(), story.givenName, story.familyName, story.telephoneNumber, organisation,
                      city->text(), comments->toPlainText(), targets.join(QLatin1Char(';')));
    status->setText(story.ErrorText());
    progress->setValue(0);
}

void uploadFT::LoadForm()
{
    fileList->clear();
    // Entries without an upload file have no row.
    for (const auto& file : story.files)
        if (!file->UploadFileName().isEmpty())
            AddFileItem(file->UploadFileName(), file->finished);
    organisationSetting = settingsStore.value(QLatin1String(UploadKey::FtOrganisation)).toString();
    story.familyName = settingsStore.value(QLatin1String(UploadKey::FtFamilyName)).toString();
    story.givenName = settingsStore.value(QLatin1String(UploadKey::FtGivenName)).toString();
    story.telephoneNumber = settingsStore.value(QLatin1String(UploadKey::FtTelephoneNumber)).toString();
    comments->setPlainText(story.comments);
    city->setText(story.location);
    thema->setText(story.workingTitle);
    // While the file list is editable (no token held), Plain HTTP starts unchecked, so it is
    // chosen again for each new story.
    if (fileList->isEnabled())
        plainHttp->setChecked(false);
    ShowQuota();
}

void uploadFT::ShowQuota()
{
    // With no size limit from the account list, or no files, no quota is shown.
    if (story.sizeLimit == 0 || story.files.empty()) {
        quota->clear();
        return;
    }
    const float used = story.TotalSizeGb();
    // Used 1.25 against a limit of 2 gives "1.25 GB used / 0.75 GB remaining" in black; used 2.5
    // turns red and shows -0.50 remaining.
    const QString text = tr("%1 GB used / %2 GB remaining")
                             .arg(double(used), 0, 'f', 2)
                             .arg(double(float(story.sizeLimit) - used), 0, 'f', 2);
    quota->setText(QStringLiteral("<html><head/><body><p><span style=\" color:%1;\">%2</span></p></body></html>")
                       .arg(used > float(story.sizeLimit) ? QStringLiteral("#ff0000") : QStringLiteral("#000000"),
                            text.toHtmlEscaped()));
}

void uploadFT::on_thema_editingFinished()
{
    CollectForm();
    UpdateButtons();
}

void uploadFT::on_city_editingFinished()
{
    CollectForm();
    UpdateButtons();
}

void uploadFT::on_replicators_itemSelectionChanged()
{
    CollectForm();
    UpdateButtons();
}

// ---- sending ----

void uploadFT::NewNetworkManager()
{
    // Replacing the manager clears the three reply pointers, so answers from the old manager match
    // none of them in replyFinished.
    delete network;
    network = new QNetworkAccessManager(this);
    ApplySystemProxy(network);
    accountListReply = transferReply = tokenReply = nullptr;
    connect(network, &QNetworkAccessManager::finished, this, &uploadFT::replyFinished);
    connect(network, &QNetworkAccessManager::sslErrors, this, &uploadFT::sslErrors);
    story.attachNetwork(network, progress, status);
    // Chunk answers come from the story's own client, not from the manager, and end in the same
    // handler.
    connect(story.Chunks(), &ChunkClient::finished, this, &uploadFT::replyFinished);
}

void uploadFT::RequestAccountList()
{
    const QNetworkRequest request = StoryRequest(service.root + QLatin1String(kStoryAccountListPath),
                                                 service.userAgent, "application/x-www-form-urlencoded");
    accountListReply = network->post(request, FormBody({{QStringLiteral("device"), service.device}}));
    // The list is read whole, so its size is capped like a chunk's answer.
    LimitReplySize(accountListReply, kChunkAnswerBodyLimit);
}

void uploadFT::on_Send_clicked()
{
    NewNetworkManager();
    SendSteps();
}

void uploadFT::SendSteps()
{
    progress->setValue(0);
    // Enabling Stop marks the transfer as running for the answer handlers. The repaint, the pause
    // and processEvents let the new button states show before the token request is built.
    Send->setEnabled(false);
    Stop->setEnabled(true);
    Send->repaint();
    plainHttp->setEnabled(false);
    QThread::msleep(kSendPauseMs);
    QCoreApplication::processEvents();
    CollectForm();
    story.SetCodec(codecType);
    tokenReply = story.RequestToken();
    // The token's and the account list's answers are read whole: no larger
    // than a chunk's answer may be.
    if (tokenReply)
        LimitReplySize(tokenReply, kChunkAnswerBodyLimit);
    // A failure to build the token request is retried like a failed answer.
    if (!story.ErrorText().isEmpty())
        RetryOrStop(true, story.ErrorText());
    else
        ShowPlainWarning();
}

void uploadFT::on_Stop_clicked()
{
    Stop->setEnabled(false);
    // Only a waiting retry is ended here. A request still in flight ends when its answer comes in
    // and finds Stop off.
    if (retryTimer && retryTimer->isActive()) {
        status->setText(tr("Transfer stopped by user"));
        UpdateSendText();
        UpdateButtons();
    }
    StopRetrying();
}

void uploadFT::StopRetrying()
{
    delete retryTimer;
    retryTimer = nullptr;
    retryCount = 0;
}

void uploadFT::RetryOrStop(bool retry, const QString& message)
{
    // retryCount counts the consecutive retries: five pass, and a sixth failure ends up in the
    // branch below with Stop switched off.
    if (retry && retryCount < kRetries) {
        status->setText(message);
        if (!retryTimer) {
            retryTimer = new QTimer(this);
            retryTimer->setSingleShot(true);
            connect(retryTimer, &QTimer::timeout, this, &uploadFT::on_retryTimer);
        }
        // countdown starts at 60 and falls by 5 with each shot, so the eleventh shot shows 5
        // seconds and the twelfth resends.
        retryTimer->start(retryTickMs);
        countdown = kRetrySeconds;
        ++retryCount;
        return;
    }
    StopRetrying();
    // With retry false only the retry state is cleared; the status text and Stop stay as they are.
    if (retry) {
        if (!message.isEmpty())
            status->setText(message);
        Stop->setEnabled(false);
    }
}

void uploadFT::on_retryTimer()
{
    countdown -= kTickSeconds;
    if (countdown > 0) {
        status->setText(tr("Error: Trying again in %1 seconds").arg(countdown));
        retryTimer->start(retryTickMs);
        return;
    }
    // Each retry starts on a new manager, as a click on Send does.
    NewNetworkManager();
    SendSteps();
}

void uploadFT::on_Cancel_clicked()
{
    // The story is archived before it is cleared, so it appears in the history.
    story.ArchiveStory();
    story.ClearStory();
    UpdateButtons();
    UpdateSendText();
    LoadForm();
    status->setText(tr("Story Cancelled"));
}

void uploadFT::on_Exit_clicked()
{
    StoreWindowRect(settingsStore, this, GeometryKey::UploadFt);
    Q_EMIT hideme();
}

void uploadFT::sslErrors(QNetworkReply*, const QList<QSslError>&)
{
    // SSL errors are not ignored, so the reply fails; this text is the last fallback in
    // ReplyErrorText.
    sslErrorText = tr("SSL certificate Error");
}

QString uploadFT::ReplyErrorText(QNetworkReply* reply) const
{
    // Falls back in this order: too-large answer, reason phrase, status code, Qt's error string,
    // SSL error. A 503 without a reason phrase gives "503".
    if (ReplyTooLarge(reply, kChunkAnswerBodyLimit))
        return tr("Answer too long");
    QString text = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (text.isEmpty()) {
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (code.isValid())
            text = QString::number(code.toInt());
    }
    if (text.isEmpty())
        text = reply->errorString();
    if (text.isEmpty())
        text = sslErrorText;
    return text;
}

void uploadFT::replyFinished(QNetworkReply* reply)
{
    bool tryResend = false;
    // Replies are matched by identity; one matching no current pointer, such as a late answer from
    // a replaced manager, is only deleted.
    if (reply == tokenReply)
        TokenReplyFinished(reply);
    else if (reply == transferReply)
        tryResend = TransferReplyFinished(reply);
    else if (reply == accountListReply)
        AccountListReplyFinished(reply);
    else
        reply->deleteLater();
    UpdateSendText();
    UpdateButtons();
    ShowQuota();
    // While progress is at most 1, the file list and fields are reloaded from the story.
    if (progress->value() <= 1)
        LoadForm();
    // Set after UpdateSendText, which would otherwise overwrite it with "Resend".
    if (tryResend)
        Send->setText(tr("Try Resend"));
}

// The upload request's answer: with its token and key the transfer starts
// (unless the user stopped it meanwhile); a fault is retried while Stop is on.
void uploadFT::TokenReplyFinished(QNetworkReply* reply)
{
    QString message;
    tokenReply = nullptr;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError || ReplyTooLarge(reply, kChunkAnswerBodyLimit)) {
        message = tr("Error at upload request, Server replied: %1").arg(ReplyErrorText(reply));
    } else {
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        const QString token = answer.value(QStringLiteral("token")).toString();
        const QString key = answer.value(QStringLiteral("key")).toString();
        // Token and key are both needed; the key signs every chunk and the completion.
        if (!token.isEmpty() && !key.isEmpty()) {
            story.token = token;
            story.key = key;
            // The token is kept even when the user stopped meanwhile, so Resend continues with it.
            if (Stop->isEnabled()) {
                transferReply = story.SendNext(false, plainHttp->isChecked());
                message = story.ErrorText();
            } else {
                message = tr("Transfer stopped by user");
            }
        } else {
            message = tr("Invalid Response");
        }
    }
    // An empty message means the first step went out; the retry count starts again from zero.
    if (message.isEmpty()) {
        StopRetrying();
    } else if (Stop->isEnabled()) {
        RetryOrStop(true, message);
    } else {
        status->setText(message);
        Stop->setEnabled(false);
    }
}

// A transfer step's answer: the next step goes, or the finished story is
// archived. A fault is retried while Stop is on; one at the story's end
// starts its transfer again from the beginning when the user sends again
// (true: the Send button offers that).
bool uploadFT::TransferReplyFinished(QNetworkReply* reply)
{
    QString message;
    transferReply = nullptr;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        message = tr("Error at upload, Server replied: %1").arg(ReplyErrorText(reply));
    } else if (story.finished) {
        if (story.ArchiveStory()) {
            story.ClearStory();
            ShowQuota();
            LoadForm();
            status->setText(tr("Ready, Story sent successfully"));
            Stop->setEnabled(false);
        } else {
            message = story.ErrorText();
        }
    } else if (Stop->isEnabled()) {
        transferReply = story.SendNext(true, plainHttp->isChecked());
        message = story.ErrorText();
    } else {
        message = tr("Transfer stopped by user");
    }
    if (message.isEmpty()) {
        StopRetrying();
    } else if (story.finished) {
        story.ResetTransfer();
        status->setText(message);
        Stop->setEnabled(false);
        return true;
    } else if (Stop->isEnabled()) {
        RetryOrStop(true, message);
    } else {
        status->setText(message);
    }
    return false;
}

// The account list: its targets fill the notification list.
void uploadFT::AccountListReplyFinished(QNetworkReply* reply)
{
    QString message;
    accountListReply = nullptr;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError || ReplyTooLarge(reply, kChunkAnswerBodyLimit)) {
        message = tr("Error at LRA list request, Server replied: %1").arg(ReplyErrorText(reply));
    } else {
        // An unreadable or empty list (valid false) and a list without targets for this
        // organisation give different messages; both empty the target list.
        const AccountList list = ReadAccountList(reply->readAll());
        if (!list.valid)
            message = tr("LRA list empty response");
        else if (!ApplyAccountList(list))
            message = tr("LRA list read error");
    }
    if (!message.isEmpty()) {
        status->setText(message);
        replicators->clear();
    } else {
        // story.backup runs only when the story has a file path.
        if (!story.storyFilePath.isEmpty())
            story.backup();
        status->clear();
        ShowPlainWarning();
    }
}

bool uploadFT::ApplyAccountList(const AccountList& list)
{
    // Blocking the list's signals keeps each setSelected from reaching
    // on_replicators_itemSelectionChanged, which would run CollectForm and overwrite the chosen
    // targets halfway through the rebuild.
    const QSignalBlocker blocker(replicators);
    const QStringList chosen = story.notificationList.split(QLatin1Char(';'));
    replicators->clear();
    // The limits from the list (size, expiry days, chunk size) are handed to the story before the
    // rows are built.
    story.SetSizeLimit(list.maxTotalSizeGb);
    story.SetExpiryDays(list.expirationDays);
    story.SetChunkSize(list.chunkSize);
    for (const QString& target : TargetsFor(list, organisationSetting)) {
        auto* row = new QTreeWidgetItem(replicators, {target});
        row->setSelected(chosen.contains(target));
    }
    replicators->resizeColumnToContents(0);
    // The list gets the width of its widest target plus 8 pixels, and never less than 120.
    replicators->setFixedWidth(std::max(replicators->columnWidth(0) + 8, 120));
    return replicators->topLevelItemCount() > 0;
}

// ---- history ----

void uploadFT::on_tabWidget_currentChanged(int index)
{
    // Index 1 is the History tab; the list is refreshed each time it is shown.
    if (index != 1)
        return;
    story.errorText.clear();
    story.ListHistory(History);
    status->setText(story.ErrorText());
}

void uploadFT::on_ClearHistory_clicked()
{
    story.errorText.clear();
    story.ClearHistory();
    story.ListHistory(History);
    status->setText(story.ErrorText());
}

void uploadFT::on_History_itemClicked(QTreeWidgetItem* item, int)
{
    // Column 0 holds the archived story's path in Qt::UserRole; rows without one are ignored.
    const QString path = item ? item->data(0, Qt::UserRole).toString() : QString();
    if (path.isEmpty())
        return;
    if (!story.RetrieveStory(path)) {
        status->setText(story.ErrorText());
        return;
    }
    status->setText(tr("Meta data retrieved from story %1").arg(story.workingTitle));
    {
        // Signals are blocked for the same reason as in ApplyAccountList: the targets are restored
        // from the retrieved story without CollectForm running.
        const QSignalBlocker blocker(replicators);
        replicators->setCurrentItem(nullptr);
        const QStringList chosen = story.notificationList.split(QLatin1Char(';'));
        for (int i = 0; i < replicators->topLevelItemCount(); ++i)
            replicators->topLevelItem(i)->setSelected(chosen.contains(replicators->topLevelItem(i)->text(0)));
    }
    UpdateButtons();
    UpdateSendText();
    LoadForm();
    progress->reset();
    tabWidget->setCurrentIndex(0);
}
