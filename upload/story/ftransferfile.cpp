/*
 * Holds one file of a story: its source on disk, the sanitized locator the server knows it by, its
 * size and time, and how far its chunked upload has come. SetSource starts an entry from a
 * readable file; ConvertFile can render a .wav or .lpl source into the story folder and then calls
 * SetSource again without a story id, which swaps the local file while keeping the locator's story
 * part. SendChunk reads the file chunk by chunk and posts each chunk signed with the token and
 * key, advancing lastChunkId, and marks the entry finished once the file is exhausted. ToJson and
 * FromJson carry this state through the story file.
 */
#include "upload/story/ftransferfile.h"

#include "engine/base/codectable.h"
#include "upload/chunkclient.h"
#include "upload/story/storywire.h"
#include "upload/transferfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace {

// Locators and converted names keep at most their last 200 characters.
constexpr int kSanitizedLength = 200;
// The renderer's settings for converted files.
constexpr int32_t kConvertRate = 48000;
constexpr int32_t kMonoBitrate = 128000;
constexpr int32_t kStereoBitrate = 384000;

QString IsoUtc(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// The number in a locator "<story id>_<number>_<name>"; story ids hold no "_".
int NumberFromLocator(const QString& locator)
{
    // At least three digits are needed, as SetSource pads the number to three: "x-1_007_take.wav"
    // gives 7; no match gives 0.
    static const QRegularExpression pattern(QStringLiteral("^[^_]+_(\\d{3,})_"));
    const QRegularExpressionMatch match = pattern.match(locator);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

QString SanitizeName(const QString& text)
{
    // Everything but ASCII letters, digits, "-", "+", ".", "_" and space is dropped: "Ré port.wav"
    // becomes "R port.wav".
    static const QRegularExpression unwanted(QStringLiteral("[^0-9a-zA-Z\\-+._ ]"));
    QString clean = text;
    clean.remove(unwanted);
    // The end is kept when cutting, so the extension survives a long name.
    return clean.right(kSanitizedLength);
}

bool MakePrivateFile(QFileDevice& file)
{
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

FTransferFile::FTransferFile() = default;

FTransferFile::~FTransferFile()
{
    if (uploadFile.isOpen())
        uploadFile.close();
    // Render items loaded by ConvertFile are released with the entry.
    FreeItems();
}

void FTransferFile::FreeItems()
{
    renderSource.Clear();
}

bool FTransferFile::SetSource(const QString& path, const QString& mime, const QString& storyId, int fileNumber)
{
    // A file still open from an earlier transfer is closed before the entry points somewhere else.
    if (uploadFile.isOpen())
        uploadFile.close();
    uploadFile.setFileName(path);
    const QFileInfo info(path);
    // On failure the entry keeps its earlier members and only the file name changes.
    if (!info.isFile() || !info.isReadable()) {
        errorText = QStringLiteral("File cannot be read");
        return false;
    }
    modificationTime = IsoUtc(info.lastModified());
    fileSize = QString::number(info.size());
    mimeType = mime;
    if (!storyId.isEmpty()) {
        displayName = info.fileName();
        // With number 7 and story id S, "take.wav" gets the locator "S_007_take.wav"; number 0
        // leaves the bare name.
        fileLocator = fileNumber == 0 ? displayName
                                      : QStringLiteral("%1_%2_%3")
                                            .arg(storyId)
                                            .arg(fileNumber, 3, 10, QLatin1Char('0'))
                                            .arg(displayName);
        fileLocator = SanitizeName(fileLocator);
        number = fileNumber;
        // Only .wav and .lpl sources, in any letter case, are candidates for ConvertFile.
        convert = displayName.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive) ||
                  displayName.endsWith(QLatin1String(".lpl"), Qt::CaseInsensitive);
    } else {
        // The converted file keeps the story's part of the locator and gives
        // it its own name.
        const QString oldName = SanitizeName(displayName);
        if (!oldName.isEmpty() && fileLocator.endsWith(oldName))
            fileLocator.chop(oldName.size());
        displayName = info.fileName();
        fileLocator += displayName;
        convert = false;
    }
    // A new source always starts its upload from chunk 0.
    lastChunkId = 0;
    finished = false;
    errorText.clear();
    return true;
}

bool FTransferFile::ToJson(QJsonObject& object, bool storyFinished) const
{
    object.insert(QStringLiteral("ModificationDateAndTime"), modificationTime);
    object.insert(QStringLiteral("FileLocator"), fileLocator);
    object.insert(QStringLiteral("OriginalName"), displayName);
    object.insert(QStringLiteral("MimeType"), mimeType);
    object.insert(QStringLiteral("FileSize"), fileSize);
    object.insert(QStringLiteral("LastChunkId"), lastChunkId);
    // A finished story omits the local path and the flags, which only matter on this machine.
    if (!storyFinished) {
        object.insert(QStringLiteral("UploadFile"), uploadFile.fileName());
        object.insert(QStringLiteral("Finished"), finished);
        object.insert(QStringLiteral("Convert"), convert);
    }
    return true;
}

bool FTransferFile::FromJson(const QJsonObject& object)
{
    errorText.clear();
    modificationTime = object.value(QStringLiteral("ModificationDateAndTime")).toString(modificationTime);
    fileLocator = object.value(QStringLiteral("FileLocator")).toString(fileLocator);
    displayName = object.value(QStringLiteral("OriginalName")).toString(displayName);
    mimeType = object.value(QStringLiteral("MimeType")).toString(mimeType);
    fileSize = object.value(QStringLiteral("FileSize")).toString(fileSize);
    // A negative stored chunk id is raised to 0.
    lastChunkId = std::max(0, object.value(QStringLiteral("LastChunkId")).toInt(lastChunkId));
    // Without a Finished member the entry counts as finished, matching entries written in a
    // finished story.
    finished = object.value(QStringLiteral("Finished")).toBool(true);
    convert = object.value(QStringLiteral("Convert")).toBool(convert);
    if (uploadFile.isOpen())
        uploadFile.close();
    uploadFile.setFileName(object.value(QStringLiteral("UploadFile")).toString(QString()));
    // The number is recovered from the locator, since it is not stored separately.
    number = NumberFromLocator(fileLocator);
    return true;
}

void FTransferFile::RemoveStoryCopy(const QString& storyFolder)
{
    // Only a converted copy lies in the story folder; a source the user
    // added elsewhere is never touched, whatever its name.
    const QString name = uploadFile.fileName();
    if (name.isEmpty() || storyFolder.isEmpty())
        return;
    const QFileInfo info(name);
    // The file's folder must be the story folder itself, compared as absolute paths; a file in a
    // subfolder is also kept.
    if (info.absolutePath() != QFileInfo(storyFolder).absoluteFilePath())
        return;
    if (uploadFile.isOpen())
        uploadFile.close();
    if (info.exists())
        QFile::remove(info.absoluteFilePath());
}

bool FTransferFile::ConvertFile(int codec, const QString& storyFolder, const QStringList& taken, QLabel* status,
                                QProgressBar* progress)
{
    const QString source = uploadFile.fileName();
    // False without an error text means nothing to convert; the caller tells it from a failure by
    // errorText.
    if (!convert || source.isEmpty())
        return false;
    FreeItems();
    // Loading measures the items: nothing to render leaves the source to be
    // sent as it is.
    renderSource.Load(source);
    RenderRequest& request = renderSource.request;
    // True here keeps the source as it is and leaves convert set, so a later request measures it
    // again.
    if (request.itemCount == 0 || request.totalSamples <= 0)
        return true;

    const QString suffix =
        source.endsWith(QLatin1String(".lpl"), Qt::CaseInsensitive) ? QStringLiteral("_lpl") : QString();
    QString name = SanitizeName(QFileInfo(source).completeBaseName() + suffix);
    // Another entry's file of this name (any extension: every conversion of a
    // story has the same one) would be overwritten: this one gets its number.
    for (const QString& path : taken) {
        const QFileInfo other(path);
        // Only files in the story folder can collide; the entry's own three-digit number then
        // makes the name unique, e.g. "take_007".
        if (other.absolutePath() == QFileInfo(storyFolder).absoluteFilePath() && other.completeBaseName() == name) {
            name += QStringLiteral("_%1").arg(number, 3, 10, QLatin1Char('0'));
            break;
        }
    }
    TransferFormat format;
    format.codec = codec;
    // The bitrate follows the first item's channel count: mono gets 128000, anything else 384000.
    format.bitrate = request.items[0].channels == 1 ? kMonoBitrate : kStereoBitrate;
    format.outputRate = kConvertRate;
    TransferHooks hooks;
    hooks.started = [status](const QString& remoteName) {
        if (status)
            status->setText(QCoreApplication::translate("FTransfer", "Creating File: ") + remoteName);
    };
    hooks.progress = [progress](int64_t done, int64_t total) {
        if (progress) {
            // Totals are clamped into int range, with a range of at least 1, because the progress
            // bar takes int.
            progress->setRange(0, int(std::clamp<int64_t>(total, 1, INT32_MAX)));
            progress->setValue(int(std::clamp<int64_t>(done, 0, INT32_MAX)));
        }
        // Events are processed on each progress step because the rendering runs on the GUI thread.
        QCoreApplication::processEvents();
    };
    request.channels = 0;
    const TransferFile made = RenderTransferFile(request, format, storyFolder, name, hooks);
    if (made.result != TransferFile::Made) {
        errorText = QStringLiteral("Cannot create file for uploading");
        return false;
    }
    // The story folder is private; its files are too.
    QFile::setPermissions(made.localPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // An empty story id and number 0 keep the locator's story part and number and only swap the
    // name.
    return SetSource(made.localPath, codec == CodecMp2 ? QStringLiteral("audio/MPA") : QStringLiteral("audio/x-wav"),
                     QString(), 0);
}

QNetworkReply* FTransferFile::SendChunk(ChunkClient* client, const StoryService& service, const QString& token,
                                        const QString& key, bool next, bool plainHttp, int chunkSize)
{
    if (!client || finished || chunkSize <= 0)
        return nullptr;
    if (!uploadFile.isOpen()) {
        if (!uploadFile.open(QIODevice::ReadOnly)) {
            errorText = QStringLiteral("Cannot read File: %1").arg(displayName);
            return nullptr;
        }
        // A freshly opened file always positions itself from lastChunkId instead of continuing
        // blindly.
        next = false;
    }
    if (!next)
        uploadFile.seek(qint64(lastChunkId) * chunkSize);
    if (uploadFile.pos() >= uploadFile.size()) {
        uploadFile.close();
        // Running out of data finishes the entry only when no error is pending.
        finished = errorText.isEmpty();
        return nullptr;
    }
    const QByteArray body = uploadFile.read(chunkSize);
    if (body.isEmpty()) {
        errorText = QStringLiteral("Read Error %1").arg(uploadFile.errorString());
        return nullptr;
    }
    // The id is raised only for a following chunk, so a resend repeats the same id, and the id
    // sent is the one saved next by backup.
    if (next)
        ++lastChunkId;
    // plainHttp picks the service's plain address for the chunks; the completion request always
    // uses the main one.
    const QString address = (plainHttp ? service.plainRoot : service.root) + QLatin1String(kStoryChunkPath);
    return client->Post(QUrl(address),
                        {{"User-Agent", service.userAgent},
                         {"Content-Type", "application/octet-stream"},
                         {kStoryTokenHeader, token.toUtf8()},
                         {kStoryChunkIdHeader, QByteArray::number(lastChunkId)},
                         {kStoryFileIdHeader, fileLocator.toUtf8()},
                         {kStoryMacHeader, ChunkMac(key, lastChunkId, fileLocator, body)}},
                        body);
}
