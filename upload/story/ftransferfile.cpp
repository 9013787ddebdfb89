#include "upload/story/ftransferfile.h"

#include "host/playback/playlistfile.h"
#include "upload/story/storywire.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kSanitizedLength = 200;
// The renderer's settings for converted files.
constexpr int32_t kConvertRate = 48000;
constexpr int32_t kMonoBitrate = 128000;
constexpr int32_t kStereoBitrate = 384000;
constexpr int32_t kCodecMp2 = 0;

QString IsoUtc(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// The number in a locator "<story id>_<number>_<name>"; story ids hold no "_".
int NumberFromLocator(const QString& locator)
{
    static const QRegularExpression pattern(QStringLiteral("^[^_]+_(\\d{3,})_"));
    const QRegularExpressionMatch match = pattern.match(locator);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

QString SanitizeName(const QString& text)
{
    static const QRegularExpression unwanted(QStringLiteral("[^0-9a-zA-Z\\-+._ ]"));
    QString clean = text;
    clean.remove(unwanted);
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
    FreeItems();
}

void FTransferFile::FreeItems()
{
    for (int32_t i = 0; i < renderRequest.itemCount; ++i)
        PlaylistItemClear(&renderRequest.items[i]);
    delete[] renderRequest.items;
    renderRequest = RenderRequest{};
}

bool FTransferFile::SetSource(const QString& path, const QString& mime, const QString& storyId, int fileNumber)
{
    if (uploadFile.isOpen())
        uploadFile.close();
    uploadFile.setFileName(path);
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        errorText = QStringLiteral("File cannot be read");
        return false;
    }
    modificationTime = IsoUtc(info.lastModified());
    fileSize = QString::number(info.size());
    mimeType = mime;
    if (!storyId.isEmpty()) {
        displayName = info.fileName();
        fileLocator = fileNumber == 0 ? displayName
                                      : QStringLiteral("%1_%2_%3")
                                            .arg(storyId)
                                            .arg(fileNumber, 3, 10, QLatin1Char('0'))
                                            .arg(displayName);
        fileLocator = SanitizeName(fileLocator);
        number = fileNumber;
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
    lastChunkId = std::max(0, object.value(QStringLiteral("LastChunkId")).toInt(lastChunkId));
    finished = object.value(QStringLiteral("Finished")).toBool(true);
    convert = object.value(QStringLiteral("Convert")).toBool(convert);
    if (uploadFile.isOpen())
        uploadFile.close();
    uploadFile.setFileName(object.value(QStringLiteral("UploadFile")).toString(QString()));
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
    if (!convert || source.isEmpty())
        return false;
    FreeItems();

    QString suffix;
    if (source.endsWith(QLatin1String(".lpl"), Qt::CaseInsensitive)) {
        PlaylistFile playlist;
        const int count = playlist.Read(source, false);
        if (count > 0) {
            renderRequest.items = new PlaylistItem[count];
            renderRequest.itemCount = count;
            for (int i = 0; i < count; ++i) {
                const PlaylistItem& from = playlist.items[i];
                PlaylistItem& to = renderRequest.items[i];
                std::memcpy(to.path, from.path, sizeof to.path);
                to.path[sizeof to.path - 1] = 0;
                std::memcpy(to.friendlyName, from.friendlyName, sizeof to.friendlyName);
                to.friendlyName[kItemPathSize - 1] = 0;
                to.totalSamples = from.totalSamples;
                if (from.partCount > 0 && from.parts) {
                    to.parts = new FilePart[from.partCount];
                    std::copy(from.parts, from.parts + from.partCount, to.parts);
                    to.partCount = from.partCount;
                }
            }
        }
        suffix = QStringLiteral("_lpl");
    } else {
        renderRequest.items = new PlaylistItem[1];
        renderRequest.itemCount = 1;
        const QByteArray path = QFile::encodeName(source);
        if (path.size() < kItemPathSize)
            std::memcpy(renderRequest.items[0].path, path.constData(), size_t(path.size()) + 1);
    }

    // Measure first: nothing to render leaves the source to be sent as it is.
    renderRequest.mode = RenderModeProbe;
    renderRequest.currentItem = -1;
    renderRequest.startMs = -1;
    Renderer* renderer = nullptr;
    if (renderRequest.itemCount > 0) {
        RenderOpen(&renderer, &renderRequest);
        RenderClose(&renderer);
    }
    if (renderRequest.itemCount == 0 || renderRequest.totalSamples <= 0)
        return true;

    const QDateTime now = QDateTime::currentDateTime();
    renderRequest.originYear = uint8_t(std::clamp(now.date().year() - 2000, 0, 255));
    renderRequest.originMonth = uint8_t(now.date().month());
    renderRequest.originDay = uint8_t(now.date().day());
    renderRequest.originHour = uint8_t(now.time().hour());
    renderRequest.originMinute = uint8_t(now.time().minute());
    renderRequest.originSecond = uint8_t(now.time().second());
    renderRequest.fileRate = renderRequest.items[0].sampleRate;
    renderRequest.outputRate = kConvertRate;
    renderRequest.channels = 0;
    renderRequest.totalSamples = 0;
    renderRequest.codec = codec;
    renderRequest.bitrate = renderRequest.items[0].channels == 1 ? kMonoBitrate : kStereoBitrate;
    renderRequest.mode = RenderModePlain;
    renderRequest.currentItem = -1;
    renderRequest.startMs = -1;
    RenderOpen(&renderer, &renderRequest);

    int32_t headerLength = 0;
    char extension[8] = {};
    const uint8_t* header = RenderHeader(&renderer, &headerLength, extension, false);
    const QString baseName = SanitizeName(QFileInfo(source).completeBaseName() + suffix);
    const QString ext = QString::fromLatin1(extension);
    QString output = storyFolder + QLatin1Char('/') + baseName + ext;
    if (taken.contains(output))
        output = storyFolder + QLatin1Char('/') + baseName +
                 QStringLiteral("_%1").arg(number, 3, 10, QLatin1Char('0')) + ext;
    if (status)
        status->setText(QStringLiteral("Creating File: ") + QFileInfo(output).fileName());

    QFile file(output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !MakePrivateFile(file)) {
        errorText = QStringLiteral("Cannot create file for uploading");
        RenderClose(&renderer);
        return false;
    }
    bool written = !header || file.write(reinterpret_cast<const char*>(header), headerLength) == headerLength;
    if (progress)
        progress->setRange(0, std::max<int32_t>(1, renderRequest.totalSamples));
    while (written) {
        RenderBlock* block = RenderNextBlock(&renderer, false);
        if (!block || block->size <= 0)
            break;
        written = file.write(reinterpret_cast<const char*>(block->data), block->size) == block->size;
        if (progress)
            if (const RenderRequest* position = RenderProgress(&renderer))
                progress->setValue(position->samplesDone);
        QCoreApplication::processEvents();
    }
    file.close();
    RenderClose(&renderer);
    if (!written || file.error() != QFileDevice::NoError) {
        // A half-written conversion must not be sent in the recording's place.
        QFile::remove(output);
        errorText = QStringLiteral("Cannot create file for uploading");
        return false;
    }
    return SetSource(output, codec == kCodecMp2 ? QStringLiteral("audio/MPA") : QStringLiteral("audio/x-wav"),
                     QString(), 0);
}

QNetworkReply* FTransferFile::SendChunk(QNetworkAccessManager* manager, const StoryService& service,
                                        const QString& token, const QString& key, bool next, bool plainHttp,
                                        int chunkSize)
{
    if (!manager || finished || chunkSize <= 0)
        return nullptr;
    if (!uploadFile.isOpen()) {
        if (!uploadFile.open(QIODevice::ReadOnly)) {
            errorText = QStringLiteral("Cannot read File: %1").arg(displayName);
            return nullptr;
        }
        next = false;
    }
    if (!next)
        uploadFile.seek(qint64(lastChunkId) * chunkSize);
    if (uploadFile.pos() >= uploadFile.size()) {
        uploadFile.close();
        finished = errorText.isEmpty();
        return nullptr;
    }
    const QByteArray body = uploadFile.read(chunkSize);
    if (body.isEmpty()) {
        errorText = QStringLiteral("Read Error %1").arg(uploadFile.errorString());
        return nullptr;
    }
    if (next)
        ++lastChunkId;
    const QString address = (plainHttp ? service.plainRoot : service.root) + QLatin1String(kStoryChunkPath);
    QNetworkRequest request = StoryRequest(address, service.userAgent, "application/octet-stream");
    request.setRawHeader(kStoryTokenHeader, token.toUtf8());
    request.setRawHeader(kStoryChunkIdHeader, QByteArray::number(lastChunkId));
    request.setRawHeader(kStoryFileIdHeader, fileLocator.toUtf8());
    request.setRawHeader(kStoryMacHeader, ChunkMac(key, lastChunkId, fileLocator, body));
    return manager->post(request, body);
}
