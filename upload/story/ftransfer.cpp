/*
 * Keeps one story on disk as an indented JSON file in a private story folder and loads it back,
 * moving it to and from a history folder below. Every change to the model (metadata, adding or
 * removing a file, transfer progress) ends in backup, which rewrites the whole story file through
 * WritePrivate with fresh modification and expiry times. restore must run first: it sets the story
 * and history folders that every later path is built from, clears the model and reads the newest
 * story file. EnsureStoryId lazily gives a new story its id, its file path and a fresh file
 * counter. ArchiveStory and RetrieveStory copy story files between the two folders, leaving the
 * transfer secrets out of the history copy.
 */
#include "upload/story/ftransfer.h"

#include "upload/chunkclient.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTreeWidget>
#include <QUuid>

#include <cmath>
#include <sys/stat.h>

namespace {

// Turns the compiler's function name into the prefix that some error texts begin with.
QString Signature(const char* function)
{
    return QString::fromLatin1(function);
}

// A folder only its owner may enter: story files hold the transfer secrets.
bool MakePrivateFolder(const QString& path)
{
    // mkpath succeeds on a folder that already exists, so this also tightens an existing folder to
    // owner-only access.
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The result reports only that the folder exists; the outcome of setPermissions is not
    // checked.
    return QFileInfo(path).isDir();
}

// Returns false with error filled from the file's error string; error may be null, as ArchiveStory
// passes it.
bool WritePrivate(const QString& path, const QByteArray& bytes, QString* error)
{
    // Written over in place: the story file is rewritten after every chunk.
    // Its mode is set, and its length cut, only when they are not what they
    // must be, which spares each chunk's rewrite two changes of the file's
    // record besides the write.
    QFile file(path);
    // The status is zeroed so a failed fstat leaves no stale mode or size; known then forces both
    // the mode change and the truncation.
    struct stat before {};
    // ReadWrite creates a missing file without truncating an existing one, so an old, longer story
    // stays on disk until resize below cuts it.
    const bool known = file.open(QIODevice::ReadWrite) && fstat(file.handle(), &before) == 0;
    // The mode is compared with its permission bits only (07777), so 0600 is kept as is and
    // anything else, such as a new file's default mode, is reset through MakePrivateFile.
    if (!file.isOpen() ||
        ((!known || (before.st_mode & 07777) != (S_IRUSR | S_IWUSR)) && !MakePrivateFile(file))) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Writing starts at offset 0; an empty byte array counts as a failed write because fewer than
    // one byte went out.
    if (file.write(bytes) < 1 || !file.flush() ||
        ((!known || before.st_size > bytes.size()) && !file.resize(bytes.size()))) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.close();
    return true;
}

// QDir::Time sorts by modification time, newest first, so restore and ListHistory both see the
// latest story at index 0.
QFileInfoList NewestJsonFirst(const QString& folder)
{
    return QDir(folder).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Time);
}

} // namespace

FTransfer::FTransfer() = default;

FTransfer::~FTransfer() = default;

// Only a story without an id gets one, so repeated SetMetadata or AddFile calls keep the same id,
// path and counter.
void FTransfer::EnsureStoryId()
{
    if (!storyId.isEmpty())
        return;
    // A UUID holds hyphens but no underscore, which the locator parser in ftransferfile.cpp relies
    // on to find the file number; the braces are removed to keep them out of file names and
    // locators.
    storyId = QUuid::createUuid().toString().remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    // Secrets and numbering belong to a story id: a new id starts with file number 1 and has to
    // ask for a new token.
    nextFileNumber = 1;
    key.clear();
    token.clear();
    storyFilePath = storyFolder + QLatin1Char('/') + storyId + QStringLiteral(".json");
}

// asFinished writes the copy that is sent or archived: it leaves out the Finished flag, the token
// and the key, and each file entry leaves out its local path and flags (see
// FTransferFile::ToJson).
bool FTransfer::WriteStoryFile(const QString& path, bool asFinished)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Both times are restamped on every write, so the expiry always lies expiryDays after the
    // latest change, e.g. 7 days after the last chunk's backup.
    modificationTime = now.toString(Qt::ISODate);
    expiryTime = now.addDays(expiryDays).toString(Qt::ISODate);
    QJsonObject author;
    author.insert(QStringLiteral("GivenName"), givenName);
    author.insert(QStringLiteral("FamilyName"), familyName);
    author.insert(QStringLiteral("TelephoneNumber"), telephoneNumber);
    author.insert(QStringLiteral("Organisation"), organisation);
    QJsonArray fileList;
    for (const auto& file : files) {
        QJsonObject entry;
        file->ToJson(entry, asFinished);
        fileList.append(entry);
    }
    QJsonArray notification;
    // An empty notification list still yields one empty string in the array, because splitting an
    // empty text gives one element.
    for (const QString& target : notificationList.split(QLatin1Char(';')))
        notification.append(target);
    QJsonObject story;
    story.insert(QStringLiteral("VindoModelVersion"), QLatin1String(kStoryModelVersion));
    story.insert(QStringLiteral("MainExternalIdentification"), storyId);
    story.insert(QStringLiteral("ModificationDateAndTime"), modificationTime);
    story.insert(QStringLiteral("WorkingTitle"), workingTitle);
    story.insert(QStringLiteral("LocationDescription"), location);
    story.insert(QStringLiteral("GeneralComments"), comments);
    story.insert(QStringLiteral("ExpireDateAndTime"), expiryTime);
    story.insert(QStringLiteral("Author"), author);
    story.insert(QStringLiteral("FileList"), fileList);
    story.insert(QStringLiteral("Notification"), notification);
    if (!asFinished) {
        // The Finished key appears only in unfinished stories; ListHistory shows a history entry
        // holding it as cancelled.
        story.insert(QStringLiteral("Finished"), false);
        story.insert(QStringLiteral("TransferToken"), token);
        story.insert(QStringLiteral("TransferHmac"), key);
    }
    // The counter is saved so a restored story numbers its next file after those already used,
    // even removed ones.
    story.insert(QStringLiteral("FileNumber"), nextFileNumber);
    QString error;
    if (!WritePrivate(path, QJsonDocument(story).toJson(QJsonDocument::Indented), &error)) {
        errorText = Signature(Q_FUNC_INFO) + error;
        return false;
    }
    return true;
}

bool FTransfer::backup()
{
    errorText.clear();
    // The path is set only by EnsureStoryId or restore, so a story that was never given metadata
    // or files cannot be backed up.
    if (storyFilePath.isEmpty()) {
        errorText = Signature(Q_FUNC_INFO) + QStringLiteral("Invalid json filename");
        return false;
    }
    // The current finished flag decides the form: while a story is being sent the secrets stay in
    // the file so an interrupted transfer can resume.
    return WriteStoryFile(storyFilePath, finished);
}

bool FTransfer::SetMetadata(const QString& title, const QString& given, const QString& family,
                            const QString& telephone, const QString& organisationName, const QString& locationText,
                            const QString& commentText, const QString& notifications)
{
    // The id, and with it the story file path, must exist before backup writes to it.
    EnsureStoryId();
    workingTitle = title;
    givenName = given;
    familyName = family;
    telephoneNumber = telephone;
    organisation = organisationName;
    location = locationText;
    comments = commentText;
    notificationList = notifications;
    // Editing the metadata reopens a story that was marked as sent.
    finished = false;
    errorText.clear();
    return backup();
}

bool FTransfer::AddFile(const QString& path, const QString& mime)
{
    errorText.clear();
    EnsureStoryId();
    // Adding a path already in the story changes nothing and counts as success.
    for (const auto& file : files)
        if (file->UploadFileName() == path)
            return true;
    auto file = std::make_unique<FTransferFile>();
    // The number is used up even if SetSource fails, so numbers stay unique within the story, e.g.
    // a failed file 3 leaves the next one as 004.
    const int fileNumber = nextFileNumber++;
    const bool ok = file->SetSource(path, mime, storyId, fileNumber);
    const QString fileError = file->errorText;
    // A file that could not be read still stays in the list and in the story file; only the error
    // text tells the caller.
    files.push_back(std::move(file));
    backup();
    if (!ok)
        errorText = QStringLiteral("Error: ") + fileError;
    // backup clears errorText and sets its own on failure, so a successful add whose story write
    // failed also returns false.
    return errorText.isEmpty();
}

bool FTransfer::removeFile(const QString& path)
{
    errorText.clear();
    // The loop returns right after erase, so the invalidated iterator is never advanced.
    for (auto it = files.begin(); it != files.end(); ++it) {
        if ((*it)->UploadFileName() != path)
            continue;
        (*it)->RemoveStoryCopy(storyFolder);
        files.erase(it);
        return backup();
    }
    errorText = Signature(Q_FUNC_INFO) + QStringLiteral("File was not in List");
    return false;
}

bool FTransfer::ClearStory()
{
    // Both the story file on disk and every converted copy are deleted, not only the model's
    // fields.
    if (!storyFilePath.isEmpty())
        QFile::remove(storyFilePath);
    for (const auto& file : files)
        file->RemoveStoryCopy(storyFolder);
    files.clear();
    storyFileEntry.reset();
    storyId.clear();
    modificationTime.clear();
    workingTitle.clear();
    givenName.clear();
    familyName.clear();
    telephoneNumber.clear();
    organisation.clear();
    location.clear();
    comments.clear();
    expiryTime.clear();
    notificationList.clear();
    storyFilePath.clear();
    errorText.clear();
    // The folders, chunk size, size limit, codec and file counter are kept; the counter restarts
    // only when EnsureStoryId gives the next story its id.
    expiryDays = kDefaultStoryExpiryDays;
    finished = false;
    token.clear();
    key.clear();
    return true;
}

bool FTransfer::restore(const QString& folder)
{
    errorText.clear();
    // An empty folder keeps the folders already set, as RetrieveStory does when it reloads.
    if (!folder.isEmpty()) {
        storyFolder = folder;
        historyFolder = folder + QStringLiteral("/history");
        if (!MakePrivateFolder(storyFolder) || !MakePrivateFolder(historyFolder)) {
            errorText = Signature(Q_FUNC_INFO) + QStringLiteral("Could not create veyft directory");
            return false;
        }
    }
    // Clearing first makes every field the story file lacks come out at its cleared value through
    // the toString fallbacks below.
    ClearStory();
    const QFileInfoList stories = NewestJsonFirst(storyFolder);
    // No story file is not an error: the model simply stays empty.
    if (stories.isEmpty())
        return true;
    storyFilePath = stories.first().absoluteFilePath();
    QFile file(storyFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = Signature(Q_FUNC_INFO) + file.errorString();
        return false;
    }
    const QJsonObject story = QJsonDocument::fromJson(file.readAll()).object();
    // A missing version counts as the current one; a different version is reported but the story
    // is still loaded and the call returns false.
    if (story.value(QStringLiteral("VindoModelVersion")).toString(QLatin1String(kStoryModelVersion)) !=
        QLatin1String(kStoryModelVersion))
        errorText = Signature(Q_FUNC_INFO) + QStringLiteral("Wrong Model Version");
    storyId = story.value(QStringLiteral("MainExternalIdentification")).toString(storyId);
    modificationTime = story.value(QStringLiteral("ModificationDateAndTime")).toString(modificationTime);
    workingTitle = story.value(QStringLiteral("WorkingTitle")).toString(workingTitle);
    location = story.value(QStringLiteral("LocationDescription")).toString(location);
    comments = story.value(QStringLiteral("GeneralComments")).toString(comments);
    expiryTime = story.value(QStringLiteral("ExpireDateAndTime")).toString(expiryTime);
    token = story.value(QStringLiteral("TransferToken")).toString(token);
    key = story.value(QStringLiteral("TransferHmac")).toString(key);
    // A missing FileNumber keeps the current counter, and a stored value below 1 is raised to 1.
    nextFileNumber = std::max(1, story.value(QStringLiteral("FileNumber")).toInt(nextFileNumber));
    const QJsonObject author = story.value(QStringLiteral("Author")).toObject();
    givenName = author.value(QStringLiteral("GivenName")).toString(givenName);
    familyName = author.value(QStringLiteral("FamilyName")).toString(familyName);
    telephoneNumber = author.value(QStringLiteral("TelephoneNumber")).toString(telephoneNumber);
    organisation = author.value(QStringLiteral("Organisation")).toString(organisation);
    QStringList targets;
    for (const QJsonValue& target : story.value(QStringLiteral("Notification")).toArray())
        targets.append(target.toString());
    notificationList = targets.join(QLatin1Char(';'));
    for (const QJsonValue& entry : story.value(QStringLiteral("FileList")).toArray()) {
        auto file = std::make_unique<FTransferFile>();
        // Entries without a Finished member, as in stories written finished, load as finished (see
        // FTransferFile::FromJson).
        file->FromJson(entry.toObject());
        files.push_back(std::move(file));
    }
    return errorText.isEmpty();
}

bool FTransfer::ArchiveStory()
{
    if (storyFilePath.isEmpty())
        return false;
    // The history copy keeps the story file's name, so archiving the same story again replaces its
    // earlier copy.
    const QString target = historyFolder + QLatin1Char('/') + QFileInfo(storyFilePath).fileName();
    QFile::remove(target);
    // The history keeps what the story was, never the transfer's secrets: a
    // retrieved story asks for a new token anyway.
    QFile source(storyFilePath);
    QJsonObject story;
    bool ok = source.open(QIODevice::ReadOnly);
    if (ok) {
        const QJsonDocument document = QJsonDocument::fromJson(source.readAll());
        // An unreadable or unparseable story fails the archive instead of writing an empty object
        // into the history.
        ok = document.isObject();
        story = document.object();
    }
    story.remove(QStringLiteral("TransferToken"));
    story.remove(QStringLiteral("TransferHmac"));
    if (!ok || !WritePrivate(target, QJsonDocument(story).toJson(QJsonDocument::Indented), nullptr)) {
        errorText = QStringLiteral("Cannot Archive the story");
        return false;
    }
    return true;
}

bool FTransfer::RetrieveStory(const QString& historyFile)
{
    errorText.clear();
    // The copy keeps the history file's name, so a story archived from this folder returns to its
    // former path.
    const QString target = storyFolder + QLatin1Char('/') + QFileInfo(historyFile).fileName();
    QFile history(historyFile);
    QString error;
    // WritePrivate makes the copy owner-only again, like every file in the story folder.
    if (!history.open(QIODevice::ReadOnly) || !WritePrivate(target, history.readAll(), &error)) {
        errorText = QStringLiteral("Cannot Retrieve the story");
        return false;
    }
    // The open story's file is deleted unless it is the very file just written, so restore finds
    // only the retrieved one, which is also the newest.
    if (!storyFilePath.isEmpty() && QFileInfo(storyFilePath).absoluteFilePath() != QFileInfo(target).absoluteFilePath())
        QFile::remove(storyFilePath);
    if (!restore(QString()))
        return false;
    // The retrieved story is sent anew from its start.
    ResetTransfer();
    return true;
}

bool FTransfer::ClearHistory()
{
    errorText.clear();
    // The pattern matches only names with a dot; the first file that cannot be removed stops the
    // loop and leaves the rest.
    const QFileInfoList entries = QDir(historyFolder).entryInfoList({QStringLiteral("*.*")}, QDir::Files);
    for (const QFileInfo& entry : entries) {
        if (!QFile::remove(entry.absoluteFilePath())) {
            errorText = QStringLiteral("Error: History cannot be cleared");
            break;
        }
    }
    return errorText.isEmpty();
}

bool FTransfer::ListHistory(QTreeWidget* tree)
{
    errorText.clear();
    tree->clear();
    for (const QFileInfo& entry : NewestJsonFirst(historyFolder)) {
        QFile file(entry.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) {
            errorText = file.errorString();
            // A file that cannot be opened ends the listing, so older entries after it are not
            // shown.
            break;
        }
        const QJsonObject story = QJsonDocument::fromJson(file.readAll()).object();
        QDateTime when = QDateTime::fromString(story.value(QStringLiteral("ModificationDateAndTime")).toString(),
                                               Qt::ISODate);
        // The stored time is UTC (see WriteStoryFile); it is marked as such before being shown in
        // local time.
        when.setTimeSpec(Qt::UTC);
        auto* row = new QTreeWidgetItem(tree);
        row->setText(0, QLocale().toString(when.toLocalTime(), QLocale::ShortFormat));
        row->setText(1, QString::number(story.value(QStringLiteral("FileList")).toArray().size()));
        row->setText(2, story.contains(QStringLiteral("Finished"))
                            ? QCoreApplication::translate("FTransfer", "Cancelled")
                            : QCoreApplication::translate("FTransfer", "Send"));
        row->setText(3, story.contains(QStringLiteral("WorkingTitle"))
                            ? story.value(QStringLiteral("WorkingTitle")).toString()
                            : QCoreApplication::translate("FTransfer", "! Read Error"));
        // Each row carries its file's full path under Qt::UserRole for later use, e.g. with
        // RetrieveStory.
        row->setData(0, Qt::UserRole, entry.absoluteFilePath());
    }
    // Only the first three columns fit their contents; the title column keeps its width.
    for (int column = 0; column < 3; ++column)
        tree->resizeColumnToContents(column);
    return errorText.isEmpty();
}

bool FTransfer::HasOpenStory() const
{
    // A story without files, or one marked as sent, counts as closed.
    return !files.empty() && !finished;
}

float FTransfer::TotalSizeGb() const
{
    float total = 0.0f;
    for (const auto& file : files)
        if (!file->UploadFileName().isEmpty())
            total += float(file->fileSize.toULongLong());
    // ldexp(1, -30) divides by 2^30, so the result is in binary gigabytes: 1610612736 bytes give
    // 1.5.
    return total * std::ldexp(1.0f, -30);
}
