/*
 * Runs the upload dialog for a web service on top of ServiceDialog: the constructor builds the
 * send form, restores the saved values and ties the required fields to the Send button. After a
 * log-in, RequestDefinitions walks a fixed chain of lists (Table, Type, Theme, Priority, Language,
 * Department, Replicator, ReplicationTargets), with each answer filling its widget and asking for
 * the next. A send renders the file, asks for a transaction identifier, sends the file in chunks
 * described by ChunkRequest, and registers it with the UploadDataDocument metadata. RouteReply
 * hands each finished reply to its handler by matching it against the pending reply members,
 * clearing that member first.
 */
#include "upload/uploadaft.h"

#include "engine/base/codectable.h"
#include "stations/optionkeynames.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <climits>

namespace {

// HTML-escapes the word so a translation's "<" or "&" stays literal in the rich-text label, then
// appends a red asterisk that marks the field as required.
QString Required(const QString& word)
{
    return word.toHtmlEscaped() + QStringLiteral("<span style=\"color:#ff0000;\">*</span>");
}

void SetAccessible(QWidget* widget, const QString& name)
{
    // The same text serves as both accessible name and description.
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(name);
}

} // namespace

uploadAFT::uploadAFT(QSettings& settings, QWidget* parent)
    : ServiceDialog(ServiceFlow{"zuvo-aft", UploadKey::AftUrl, kAftChunkBytes, true}, settings, parent)
{
    setObjectName(QStringLiteral("uploadAFT"));
    // BuildForm must come first because FillFromSettings writes into its widgets, and
    // connectSlotsByName binds the on_<name>_<signal> slots to children by object name, so those
    // children must exist by then.
    BuildForm();
    connect(network_.get(), &QNetworkAccessManager::sslErrors, this, &uploadAFT::sslErrors);
    // Filling before the slots are connected keeps widget signals from reaching the handlers;
    // FillFromSettings calls the handlers itself.
    FillFromSettings();
    QMetaObject::connectSlotsByName(this);
    // Every field the Send button depends on recomputes it.
    for (QLineEdit* field : {filename, title, sourceField, informat, city})
        connect(field, &QLineEdit::textChanged, this, &uploadAFT::UpdateSendButton);
    for (QComboBox* box : {tables, types, themes, language, priority, department})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &uploadAFT::UpdateSendButton);
    // The labels are created without text; Retranslate gives them their texts, and
    // UpdateSendButton sets the first Send state.
    Retranslate();
    UpdateSendButton();
}

uploadAFT::~uploadAFT()
{
    StopListening();
    // The log-in and the history took the busy cursor until their answer,
    // which no longer comes: it goes with the dialog, not with the program.
    for (QNetworkReply* waiting : {loginReply_, historyReply_})
        if (waiting)
            QApplication::restoreOverrideCursor();
    DropReplies({transactionReply_, registrationReply_, definitionsReply_});
}

void uploadAFT::BuildForm()
{
    MakeCommonParts(4);
    auto* sendPage = new QWidget;
    auto* grid = new QGridLayout(sendPage);
    tables = NamedWidget<QComboBox>("tables");
    title = NamedWidget<QLineEdit>("title");
    types = NamedWidget<QComboBox>("types");
    themes = NamedWidget<QComboBox>("themes");
    sourceField = NamedWidget<QLineEdit>("source");
    informat = NamedWidget<QLineEdit>("informat");
    city = NamedWidget<QLineEdit>("city");
    language = NamedWidget<QComboBox>("language");
    priority = NamedWidget<QComboBox>("priority");
    department = NamedWidget<QComboBox>("department");
    editorField = NamedWidget<QLineEdit>("editor");
    ownerField = NamedWidget<QLineEdit>("owner");
    descriptionField = NamedWidget<QPlainTextEdit>("description");
    descriptionField->setMaximumHeight(70);
    vsatBox = NamedWidget<QCheckBox>("vsat");
    replicators = NamedWidget<QTreeWidget>("replicators");
    replicators->setColumnCount(1);
    replicators->setHeaderHidden(true);
    replicators->setRootIsDecorated(false);
    replicators->setSelectionMode(QAbstractItemView::MultiSelection);

    // The order of this list fixes each field's row and label index: labels_[i] gets texts[i] in
    // Retranslate, and the description is index 13, so reordering means changing both lists and
    // descriptionLabel_.
    const QList<QWidget*> fields = {filename, tables,   title,      types,       themes,
                                    sourceField, informat, city,     language,    priority,
                                    department,  editorField, ownerField, descriptionField, codec, bitrate};
    for (int i = 0; i < fields.size(); ++i) {
        auto* label = new QLabel;
        label->setTextFormat(Qt::RichText);
        label->setBuddy(fields[i]);
        labels_ << label;
        grid->addWidget(label, i, 0);
        grid->addWidget(fields[i], i, 1);
    }
    descriptionLabel_ = labels_[13];
    auto* checks = new QHBoxLayout;
    checks->addWidget(bwf);
    checks->addWidget(vsatBox);
    checks->addStretch();
    // The two checkboxes sit in the row after the last field, and the replicator list spans all
    // rows in a third column.
    grid->addLayout(checks, fields.size(), 1);
    grid->addWidget(replicators, 0, 2, fields.size() + 1, 1);
    FinishForm(sendPage);
}

void uploadAFT::Retranslate()
{
    setWindowTitle(tr("Dialog"));
    RetranslateCommonParts();
    // The texts follow the field order of BuildForm, one per label.
    const QStringList texts = {Required(tr("File name")), tr("RA-Zieltabelle"), Required(tr("Titel")),
                               Required(tr("Beitragstyp")), Required(tr("Themenkennung")), Required(tr("Quelle")),
                               Required(tr("Informat")), Required(tr("Aufnahmeort")), tr("Sprache"),
                               tr("Priority"), tr("Ressort"), tr("Bearbeiter"), tr("Rechteinhaber"),
                               tr("Kommentar"), tr("Audiocodec"), tr("Bitrate")};
    // Both sizes bound the loop, so a count mismatch leaves the extra labels unchanged rather than
    // reading past a list.
    for (int i = 0; i < labels_.size() && i < texts.size(); ++i)
        labels_[i]->setText(texts[i]);
    SetAccessible(filename, tr("file name"));
    SetAccessible(title, tr("title"));
    SetAccessible(sourceField, tr("quelle"));
    SetAccessible(informat, tr("informat"));
    SetAccessible(city, tr("aufnahme ort"));
    SetAccessible(editorField, tr("bearbeiter"));
    SetAccessible(ownerField, tr("rechteinhaber"));
    SetAccessible(descriptionField, tr("kommentar"));
    SetAccessible(replicators, tr("replicators"));
    SetAccessible(history, tr("History"));
    vsatBox->setText(tr("VSat"));
    history->setHeaderLabels({tr("Title"), tr("Date"), tr("Time"), tr("Status")});
}

QString uploadAFT::Setting(const char* key) const
{
    // The stored string for key, or an empty string when none is stored.
    return SettingValue(settingsStore, key, QString()).toString();
}

// The form shows what was saved last; the boxes get their saved entries
// when the definition lists arrive.
void uploadAFT::FillFromSettings()
{
    fileName_ = Setting(UploadKey::AftFileName);
    title_ = Setting(UploadKey::AftTitle);
    sourceText_ = Setting(UploadKey::AftSource);
    informat_ = Setting(UploadKey::AftInformat);
    city_ = Setting(UploadKey::AftCity);
    editor_ = Setting(UploadKey::AftEditor);
    owner_ = Setting(UploadKey::AftOwner);
    description_ = Setting(UploadKey::AftDescription);
    table_ = Setting(UploadKey::AftTable);
    type_ = Setting(UploadKey::AftType);
    theme_ = Setting(UploadKey::AftTheme);
    language_ = Setting(UploadKey::AftLanguage);
    priority_ = Setting(UploadKey::AftPriority);
    department_ = Setting(UploadKey::AftDepartment);
    replicationTargets_ = Setting(UploadKey::AftReplicatorTargets);
    vsat_ = SettingValue(settingsStore, UploadKey::AftVsat, false).toBool();
    // The codec is stored under UploadKey::Codec, not under an Aft key.
    codec_ = SettingValue(settingsStore, UploadKey::Codec, int(CodecAacHe)).toInt();
    bitrate_ = SettingValue(settingsStore, UploadKey::AftBitrate, 64000).toInt();
    const bool savedBwf = SettingValue(settingsStore, UploadKey::AftBwf, false).toBool();
    filename->setText(fileName_);
    title->setText(title_);
    sourceField->setText(sourceText_);
    informat->setText(informat_);
    city->setText(city_);
    editorField->setText(editor_);
    ownerField->setText(owner_);
    descriptionField->setPlainText(description_);
    vsatBox->setChecked(vsat_);
    codec->setCurrentIndex(UploadEntryOf(codec_));
    // bwf_ is set to the opposite of the saved value so on_bwf_toggled does not return early and
    // applies the description's visibility: a saved false gives bwf_ true and the call then hides
    // the description.
    bwf_ = !savedBwf;
    on_bwf_toggled(savedBwf);
    bwf->setChecked(savedBwf);
    // Index -1 takes the codec from codec_, may turn Broadcast Wave off for a codec without it,
    // and fills the bitrate box.
    on_codec_activated(-1);
}

void uploadAFT::SendLogin(const QString& user, const QString& password)
{
    // Only this attempt's certificate errors should appear if the handshake fails.
    sslErrorList_.clear();
    // User and password are escaped with XmlText before they go into the XML body.
    const QString document = QStringLiteral("<Login xmlns=\"%1\"><User>%2</User><Password>%3</Password></Login>")
                                 .arg(QLatin1String(kAftNamespace), XmlText(user), XmlText(password));
    QNetworkRequest request = ServiceRequest(service_.base, QStringLiteral("Login"), "application/xml");
    request.setRawHeader("Accept", "application/xml");
    // The busy cursor is restored in HandleLogin, or by the destructor if the answer never comes.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    loginReply_ = Limited(network_->post(request, document.toUtf8()));
}

// reLogIn and updateWithJSON clear the expiry to force a new login.
void uploadAFT::reLogIn()
{
    loginExpiry_.clear();
    ShowHandling();
}

void uploadAFT::UpdateSendButton()
{
    // Reporter and organisation are read from the program options on every recompute, so a change
    // there counts at the next field edit.
    reporter_ = Setting(OptionsKey::Reporter);
    organisation_ = Setting(OptionsKey::Organisation);
    // Send needs an Idle dialog, a loaded source, reporter and organisation, and a non-empty file
    // name, title, source, informat, theme, city and type; table, language, priority and
    // department are not required.
    Send->setEnabled(state_ == Idle && source_.ItemCount() > 0 && !organisation_.isEmpty() &&
                     !reporter_.isEmpty() && !filename->text().isEmpty() && !title->text().isEmpty() &&
                     !sourceField->text().isEmpty() && !informat->text().isEmpty() &&
                     !themes->currentText().isEmpty() && !city->text().isEmpty() && !types->currentText().isEmpty());
}

void uploadAFT::on_bwf_toggled(bool on)
{
    // Repeated calls with the same state do nothing; FillFromSettings relies on this by setting
    // bwf_ to the opposite first.
    if (bwf_ == on)
        return;
    bwf_ = on;
    descriptionField->setVisible(on);
    descriptionLabel_->setVisible(on);
}

void uploadAFT::on_bitrate_activated(QString text)
{
    bitrate_ = LeadingDigits(text);
}

void uploadAFT::on_codec_activated(int index)
{
    // A negative index keeps codec_ and only refreshes the widgets that depend on it.
    if (index < 0)
        index = UploadEntryOf(codec_);
    codec_ = UploadCodecOf(index);
    if (CodecWritesBroadcastWave(codec_)) {
        bwf->show();
    } else {
        bwf->setChecked(false);
        // Called directly, so the description is hidden even when unchecking emits no toggled
        // signal.
        on_bwf_toggled(false);
        bwf->hide();
    }
    FillBitrateBox(bitrate, codec_, source_.Channels(), bitrate_);
}

void uploadAFT::init(QString path)
{
    // When LoadSource fails, the form and the loaded data stay as they were.
    if (!LoadSource(path))
        return;
    filename->setText(fileName_);
    UpdateSendButton();
    // The recording date is the file's creation time in local time, or its modification time when
    // no creation time is available and the first string is empty.
    dateOfRecording_ = QFileInfo(path).birthTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm.ss"));
    if (dateOfRecording_.isEmpty())
        dateOfRecording_ = QFileInfo(path).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm.ss"));
    const RenderRequest& request = source_.request;
    const int64_t rate = request.itemCount > 0 && request.items ? request.items[0].sampleRate : 0;
    // The duration is in milliseconds from the total samples and the first item's rate: 480000
    // samples at 48000 Hz give "10000"; no item or a zero rate gives "0".
    duration_ = QString::number(rate > 0 ? int64_t(request.totalSamples) * 1000 / rate : 0);
    on_codec_activated(-1);
    status->setText(tr("File loaded"));
    progress->reset();
}

void uploadAFT::Save()
{
    fileName_ = filename->text();
    description_ = descriptionField->toPlainText();
    bwf_ = bwf->isChecked();
    codec_ = UploadCodecOf(codec->currentIndex());
    bitrate_ = LeadingDigits(bitrate->currentText());
    table_ = tables->currentText();
    type_ = types->currentText();
    theme_ = themes->currentText();
    title_ = title->text();
    city_ = city->text();
    sourceText_ = sourceField->text();
    informat_ = informat->text();
    vsat_ = vsatBox->isChecked();
    language_ = language->currentText();
    priority_ = priority->currentText();
    department_ = department->currentText();
    editor_ = editorField->text();
    owner_ = ownerField->text();
    // Reporter and organisation are read from the options but not stored here; they belong to the
    // options, not to this dialog.
    reporter_ = Setting(OptionsKey::Reporter);
    organisation_ = Setting(OptionsKey::Organisation);
    // The targets are rebuilt from the selected rows, each followed by ';', so selecting A and B
    // gives "A;B;".
    replicationTargets_.clear();
    for (int i = 0; i < replicators->topLevelItemCount(); ++i)
        if (replicators->topLevelItem(i)->isSelected())
            replicationTargets_ += replicators->topLevelItem(i)->text(0) + QLatin1Char(';');
    SetSettingValue(settingsStore, UploadKey::AftReplicatorTargets, replicationTargets_);
    SetSettingValue(settingsStore, UploadKey::AftLanguage, language_);
    SetSettingValue(settingsStore, UploadKey::AftPriority, priority_);
    SetSettingValue(settingsStore, UploadKey::AftDepartment, department_);
    SetSettingValue(settingsStore, UploadKey::AftEditor, editor_);
    SetSettingValue(settingsStore, UploadKey::AftOwner, owner_);
    SetSettingValue(settingsStore, UploadKey::AftFileName, fileName_);
    SetSettingValue(settingsStore, UploadKey::AftTable, table_);
    SetSettingValue(settingsStore, UploadKey::AftType, type_);
    SetSettingValue(settingsStore, UploadKey::AftTheme, theme_);
    SetSettingValue(settingsStore, UploadKey::AftCity, city_);
    SetSettingValue(settingsStore, UploadKey::AftSource, sourceText_);
    SetSettingValue(settingsStore, UploadKey::AftInformat, informat_);
    SetSettingValue(settingsStore, UploadKey::AftDescription, description_);
    SetSettingValue(settingsStore, UploadKey::AftBwf, bwf_);
    SetSettingValue(settingsStore, UploadKey::Codec, int(codec_));
    SetSettingValue(settingsStore, UploadKey::AftBitrate, int(bitrate_));
    SetSettingValue(settingsStore, UploadKey::AftTitle, title_);
    SetSettingValue(settingsStore, UploadKey::AftVsat, vsat_);
}

// Sets only the output rate and the Broadcast Wave metadata; country is read fresh from the
// options, and the result is always true.
bool uploadAFT::DescribeTransfer(TransferFormat* format)
{
    country_ = Setting(OptionsKey::Country);
    format->outputRate = kTransferRate;
    format->originator = reporter_;
    format->description = description_;
    format->country = country_;
    format->organisation = organisation_;
    return true;
}

void uploadAFT::Rendered()
{
    // Without an account or a usable service there is nobody to send the rendered file to, so it
    // is removed at once.
    if (accountId_.isEmpty() || !service_.Usable()) {
        // Nothing can take the file: it does not wait for a Stop.
        RemoveTransferFile();
        status->setText(tr("Can not log in"));
        Stop->setEnabled(false);
        SetIdle();
        return;
    }
    // The upload continues in HandleTransaction once the identifier arrives.
    transactionReply_ = Get(QStringLiteral("Transaction/") + PathSegment(accountId_));
}

QNetworkReply* uploadAFT::Get(const QString& path)
{
    // A GET of path under the service base, with application/xml as the content type.
    return Limited(network_->get(ServiceRequest(service_.base, path, "application/xml")));
}

void uploadAFT::on_Stop_clicked()
{
    if (state_ == Rendering) {
        // Setting Idle is what HandleTransaction reads as a stop when the identifier answer
        // arrives.
        state_ = Idle;
        // A transaction identifier still awaited must not start an upload now.
        if (transactionReply_)
            transactionReply_->abort();
        UpdateSendButton();
    }
    // Aborted chunk and registration replies still finish, so their handlers report the end.
    if (chunkReply_)
        chunkReply_->abort();
    if (registrationReply_)
        registrationReply_->abort();
}

QNetworkRequest uploadAFT::ChunkRequest(qint64 offset) const
{
    // The path is Upload/<account>/<transaction>, with both parts encoded as single path segments.
    QNetworkRequest request = ServiceRequest(
        service_.base, QStringLiteral("Upload/") + PathSegment(accountId_) + QLatin1Char('/') + PathSegment(transactionId_),
        "application/octet-stream");
    request.setRawHeader("mbFilename", uploadFileName_.toUtf8());
    request.setRawHeader("mbOffset", QByteArray::number(offset));
    // The first chunk (index 0) sends mode 0 and every later one mode 1, with the chunk's byte
    // offset in the file.
    request.setRawHeader("mbMode", chunkIndex_ == 0 ? "0" : "1");
    return request;
}

QByteArray uploadAFT::UploadDataDocument() const
{
    // Without a title the file's complete base name is used: "news.take.wav" gives "news.take".
    const QString titleText = title_.isEmpty() ? QFileInfo(uploadFileName_).completeBaseName() : title_;
    // Every item is sent even when empty; "Id" carries the organisation.
    const QList<QPair<QString, QString>> items = {
        {"Title", titleText},
        {"Author", reporter_},
        {"Filename", uploadFileName_},
        {"Table", table_},
        {"Theme", theme_},
        {"Type", type_},
        {"Id", organisation_},
        {"Comment", description_},
        {"PlaceOfRecording", city_},
        {"Source", sourceText_},
        {"Informat", informat_},
        {"Owner", owner_},
        {"Editor", editor_},
        {"Department", department_},
        {"Language", language_},
        {"Priority", priority_},
        {"DateOfRecording", dateOfRecording_},
        {"Duration", duration_},
        {"VSAT", vsat_ ? QStringLiteral("1") : QStringLiteral("0")},
        {"Replicator", replicator_},
        {"Class", QStringLiteral("AUDIO")},
    };
    QString document = QStringLiteral("<UploadData xmlns=\"%1\"><TransactionId>%2</TransactionId><Items>")
                           .arg(QLatin1String(kAftNamespace), XmlText(transactionId_));
    auto add = [&document](const QString& name, const QString& value) {
        document += QStringLiteral("<MetadataItem><Name>") + XmlText(name) + QStringLiteral("</Name><Value>") +
                    XmlText(value) + QStringLiteral("</Value></MetadataItem>");
    };
    for (const auto& item : items)
        add(item.first, item.second);
    // ReplicationTargets is added only when targets were saved.
    if (!replicationTargets_.isEmpty())
        add(QStringLiteral("ReplicationTargets"), replicationTargets_);
    document += QStringLiteral("</Items></UploadData>");
    return document.toUtf8();
}

// Collects one line per certificate error, code and text, for HandleLogin to show if the handshake
// fails.
void uploadAFT::sslErrors(QNetworkReply*, const QList<QSslError>& errors)
{
    for (const QSslError& error : errors)
        sslErrorList_ += QString::number(int(error.error())) + QLatin1Char(',') + error.errorString() +
                         QLatin1Char('\n');
}

void uploadAFT::RouteReply(QNetworkReply* reply)
{
    // chained marks an answer that started another definitions request; the Send check then waits
    // for the end of that chain.
    bool chained = false;
    if (reply == loginReply_) {
        // The member is cleared before the handler so the handler can store a new request in it
        // and a stale pointer no longer matches.
        loginReply_ = nullptr;
        HandleLogin(reply);
        chained = definitionsReply_ != nullptr;
    } else if (reply == definitionsReply_) {
        definitionsReply_ = nullptr;
        HandleDefinitions(reply);
        chained = definitionsReply_ != nullptr;
    } else if (reply == transactionReply_) {
        transactionReply_ = nullptr;
        HandleTransaction(reply);
    } else if (reply == chunkReply_) {
        chunkReply_ = nullptr;
        HandleChunk(reply);
    } else if (reply == registrationReply_) {
        registrationReply_ = nullptr;
        HandleRegistration(reply);
    } else if (reply == historyReply_) {
        historyReply_ = nullptr;
        HandleHistory(reply);
    } else if (reply == versionReply_) {
        versionReply_ = nullptr;
    }
    if (!chained)
        UpdateSendButton();
}

void uploadAFT::HandleLogin(QNetworkReply* reply)
{
    // The cursor is restored first so every path, failure included, undoes the one pushed by
    // SendLogin.
    QApplication::restoreOverrideCursor();
    if (AnswerFailed(reply)) {
        // A handshake failure shows the errors that sslErrors collected during this log-in.
        if (reply->error() == QNetworkReply::SslHandshakeFailedError)
            status->setText(tr("SSL certificate error:\n") + sslErrorList_);
        else
            status->setText(WithSizeReason(tr("Can not log in"), reply));
        return;
    }
    TakeLogin(reply->readAll());
}

void uploadAFT::LoggedIn()
{
    // A definitions chain already under way is not started twice.
    if (!definitionsReply_)
        RequestDefinitions(QStringLiteral("Table"));
    if (!service_.plain)
        status->setText(tr("Logged in"));
}

void uploadAFT::RequestDefinitions(const QString& list, const QString& selector)
{
    // Only one definitions request is pending at a time, so definitionList_ tells
    // HandleDefinitions which list the answer holds.
    definitionList_ = list;
    QString path = QStringLiteral("Definitions/") + PathSegment(accountId_) + QStringLiteral("/?field=") + list;
    // Only the selector is percent-encoded; the list names are fixed words such as
    // "ReplicationTargets".
    if (!selector.isEmpty())
        path += QStringLiteral("&selektor=") + QString::fromLatin1(QUrl::toPercentEncoding(selector));
    definitionsReply_ = Get(path);
}

void uploadAFT::HandleDefinitions(QNetworkReply* reply)
{
    // A failed answer requests nothing further, so the chain stops at that list.
    if (AnswerFailed(reply))
        return;
    const QStringList entries = XmlReplyTexts(reply->readAll(), QStringLiteral("string"));
    struct Link {
        const char* list;
        QComboBox* box;
        const QString* saved;
        const char* next;
    };
    // Each list fills its box, selects the saved value ignoring case, and names the list to
    // request next.
    const Link links[] = {{"Table", tables, &table_, "Type"},
                          {"Type", types, &type_, "Theme"},
                          {"Theme", themes, &theme_, "Priority"},
                          {"Priority", priority, &priority_, "Language"},
                          {"Language", language, &language_, "Department"},
                          {"Department", department, &department_, "Replicator"}};
    for (const Link& link : links) {
        if (definitionList_ != QLatin1String(link.list))
            continue;
        link.box->clear();
        link.box->addItems(entries);
        SelectIgnoringCase(link.box, *link.saved);
        RequestDefinitions(QLatin1String(link.next));
        return;
    }
    if (definitionList_ == QLatin1String("Replicator")) {
        // The last replicator in the answer is used, and its targets are requested with it as
        // selector.
        replicator_ = entries.isEmpty() ? QString() : entries.last();
        RequestDefinitions(QStringLiteral("ReplicationTargets"), replicator_);
    } else if (definitionList_ == QLatin1String("ReplicationTargets")) {
        // The tree is refilled, and a row is selected when its text is among the saved targets;
        // this ends the chain.
        const QStringList saved = replicationTargets_.split(QLatin1Char(';'));
        replicators->clear();
        for (const QString& entry : entries) {
            auto* row = new QTreeWidgetItem(replicators, QStringList{entry});
            row->setSelected(saved.contains(entry));
        }
        replicators->resizeColumnToContents(0);
        // The width is fixed to the entries plus 20 pixels so the list takes no more room than its
        // text.
        replicators->setFixedWidth(replicators->columnWidth(0) + 20);
    }
}

void uploadAFT::HandleTransaction(QNetworkReply* reply)
{
    // An identifier counts only while still Rendering; a Stop meanwhile set Idle, and an empty
    // text starts nothing.
    if (state_ == Rendering && !AnswerFailed(reply)) {
        ReadXmlReply(reply->readAll(), {QStringLiteral("TransactionId")}, {},
                     [this](const QString&, const QString& text) {
                         if (state_ != Rendering || text.isEmpty())
                             return;
                         transactionId_ = text;
                         StartUpload();
                     });
    }
    // With the chunks under way there is nothing to tidy here.
    if (state_ == Uploading)
        return;
    // Stopped while the identifier was awaited, or none came.
    status->setText(state_ == Idle ? tr("Stopped") : WithSizeReason(tr("Can not get transaction ID"), reply));
    Stop->setEnabled(false);
    RemoveTransferFile();
    progress->setValue(0);
    SetIdle();
}

void uploadAFT::ChunkTaken()
{
    // The bar shows how far the file has been read, clamped to int.
    progress->setValue(int(qMin<qint64>(transferFile_.pos(), INT_MAX)));
}

void uploadAFT::ChunksSent()
{
    status->setText(tr("Registering upload"));
    state_ = Registering;
    // The file is no longer needed once every chunk is out.
    RemoveTransferFile();
    // body_ is a member so the posted data stays alive until HandleRegistration clears it.
    body_ = UploadDataDocument();
    QNetworkRequest request =
        ServiceRequest(service_.base, QStringLiteral("Transaction/") + PathSegment(accountId_), "application/xml");
    request.setHeader(QNetworkRequest::ContentLengthHeader, body_.size());
    request.setRawHeader("Accept", "application/xml");
    registrationReply_ = network_->post(request, body_);
}

void uploadAFT::HandleRegistration(QNetworkReply* reply)
{
    // Any error, including the abort from Stop, is reported as a failed registration.
    status->setText(reply->error() != QNetworkReply::NoError ? tr("Error at registering upload") : tr("Ready !"));
    Stop->setEnabled(false);
    body_.clear();
    SetIdle();
}

void uploadAFT::on_tabWidget_currentChanged(int index)
{
    // Only the second tab, the history, loads anything.
    if (index != 1)
        return;
    history->clear();
    new QTreeWidgetItem(history, QStringList{tr("Getting history...")});
    history->resizeColumnToContents(0);
    // Without an account, or with a history request already pending, the placeholder row stays.
    if (accountId_.isEmpty() || historyReply_)
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    historyReply_ = Get(QStringLiteral("History/") + PathSegment(accountId_));
}

void uploadAFT::HandleHistory(QNetworkReply* reply)
{
    QApplication::restoreOverrideCursor();
    if (AnswerFailed(reply))
        return;
    history->clear();
    QTreeWidgetItem* row = nullptr;
    ReadXmlReply(reply->readAll(), {QStringLiteral("Title"), QStringLiteral("UploadDate"), QStringLiteral("Status")},
                 {QStringLiteral("UploadHistory")}, [&](const QString& name, const QString& text) {
                     // Each UploadHistory element starts a row; values seen before the first one
                     // are skipped.
                     if (name == QLatin1String("UploadHistory")) {
                         row = new QTreeWidgetItem(history);
                         return;
                     }
                     if (!row)
                         return;
                     if (name == QLatin1String("Title")) {
                         row->setText(0, text);
                     } else if (name == QLatin1String("Status")) {
                         row->setText(3, text);
                     } else {
                         // The upload date is read as ISO 8601 and shown as local short date and
                         // time in two columns.
                         const QDateTime when = QDateTime::fromString(text, Qt::ISODate).toLocalTime();
                         row->setText(1, QLocale::system().toString(when.date(), QLocale::ShortFormat));
                         row->setText(2, QLocale::system().toString(when.time(), QLocale::ShortFormat));
                     }
                 });
    for (int column = 0; column < 4; ++column)
        history->resizeColumnToContents(column);
}

void uploadAFT::updateWithJSON(QJsonObject obj)
{
    // An empty object changes nothing; otherwise only the keys present overwrite their values.
    if (obj.isEmpty())
        return;
    auto take = [&obj](const char* key, QString& value) {
        if (obj.contains(QLatin1String(key)))
            value = obj.value(QLatin1String(key)).toString();
    };
    take("aft_dst_tab", table_);
    take("aft_informat", informat_);
    take("aft_lang", language_);
    take("aft_src", sourceText_);
    take("aft_dst_rpl", replicationTargets_);
    informat->setText(informat_);
    sourceField->setText(sourceText_);
    // The boxes are reselected by their new values ignoring case, and the values are stored before
    // the log-in starts again.
    SelectIgnoringCase(language, language_);
    SelectIgnoringCase(tables, table_);
    SetSettingValue(settingsStore, UploadKey::AftLanguage, language_);
    SetSettingValue(settingsStore, UploadKey::AftTable, table_);
    SetSettingValue(settingsStore, UploadKey::AftSource, sourceText_);
    SetSettingValue(settingsStore, UploadKey::AftInformat, informat_);
    SetSettingValue(settingsStore, UploadKey::AftReplicatorTargets, replicationTargets_);
    UpdateSendButton();
    reLogIn();
}
