// The story's transfer: conversions, the token request, the signed chunks of
// every file and of the story file, and the completion request.
#include "upload/story/ftransfer.h"

#include "upload/chunkclient.h"

#include <QCoreApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProgressBar>

bool FTransfer::attachNetwork(QNetworkAccessManager* manager, QProgressBar* progressBar, QLabel* statusLabel)
{
    // Only the pointers are kept; the manager, progress bar and label are not owned.
    network = manager;
    // A new manager ends what the old one had under way: the chunks' client
    // (and any reply it still owes) goes with it.
    chunkClient.reset(manager ? new ChunkClient : nullptr);
    if (chunkClient)
        chunkClient->SetProxy(manager->proxy());
    progress = progressBar;
    status = statusLabel;
    return true;
}

QNetworkReply* FTransfer::RequestToken()
{
    errorText.clear();
    // The token request needs the progress bar and label for the conversions, so all three must
    // have been attached.
    if (!network || !progress || !status) {
        errorText = QStringLiteral("call attachNetwork 1e !!");
        return nullptr;
    }
    for (const auto& file : files) {
        // Each file's conversion must not reuse a name another entry's file already has in the
        // story folder.
        QStringList taken;
        for (const auto& other : files)
            if (other != file)
                taken.append(other->UploadFileName());
        // A converted file has a new local path and locator, so the story file is rewritten at
        // once; false with no error text means nothing needed converting.
        if (file->ConvertFile(codec, storyFolder, taken, status, progress)) {
            backup();
        } else if (!file->errorText.isEmpty()) {
            errorText = QStringLiteral("Error: ") + file->errorText;
            return nullptr;
        }
    }
    progress->setRange(0, 100);
    progress->setValue(0);
    QList<QPair<QString, QString>> form{{QStringLiteral("device"), service.device},
                                        {QStringLiteral("password"), password}};
    if (token.isEmpty())
        form.append({QStringLiteral("forceNew"), QStringLiteral("Y")});
    const QNetworkRequest request = StoryRequest(service.root + QLatin1String(kStoryTokenPath), service.userAgent,
                                                 "application/x-www-form-urlencoded");
    return network->post(request, FormBody(form));
}

// next true sends the chunk after the last one; false sends the current chunk again, as after a
// failed reply. Files go in list order, then the story file, then the completion request, one
// reply per call.
QNetworkReply* FTransfer::SendNext(bool next, bool plainHttp)
{
    errorText.clear();
    int chunkTotal = 0;
    for (const auto& file : files) {
        if (file->UploadFileName().isEmpty())
            continue;
        // A null reply means the file has no chunk left to send or hit an error; finished below
        // tells the two apart.
        if (QNetworkReply* reply = file->SendChunk(chunkClient.get(), service, token, key, next, plainHttp, chunkSize)) {
            if (status)
                status->setText(QCoreApplication::translate("FTransfer", "Sending: %1").arg(file->displayName));
            if (progress) {
                // The range counts chunks, rounded up: 40000 bytes in chunks of 16384 give (40000
                // + 16384) / 16384 = 3.
                progress->setRange(0, int((file->fileSize.toLongLong() + chunkSize) / chunkSize));
                progress->setValue(file->lastChunkId + 1);
            }
            // The chunk position is saved after each chunk so a restart resumes at this chunk.
            backup();
            return reply;
        }
        if (!file->finished) {
            errorText = QStringLiteral("Error: ") + file->errorText;
            return nullptr;
        }
        // A finished file sent chunk ids 0 to lastChunkId, so it adds lastChunkId + 1 chunks to
        // the count the completion request reports.
        chunkTotal += file->lastChunkId + 1;
    }

    // The story file joins the transfer only after every file is done, and only once; its entry is
    // kept across calls until ResetTransfer.
    if (!storyFileEntry) {
        storyFileEntry = std::make_unique<FTransferFile>();
        // The copy that goes out is written as finished: no token, key,
        // local paths or per-file flags.
        finished = true;
        backup();
        finished = false;
        // Number 0 makes the locator the story file's own sanitized name instead of the numbered
        // form.
        if (!storyFileEntry->SetSource(storyFilePath, QStringLiteral("application/json"), storyId, 0)) {
            errorText = QStringLiteral("Error: ") + storyFileEntry->errorText;
            storyFileEntry.reset();
            return nullptr;
        }
    }
    // No backup follows these chunks, so the file on disk stays in the finished form while it is
    // being sent.
    if (QNetworkReply* reply =
            storyFileEntry->SendChunk(chunkClient.get(), service, token, key, next, plainHttp, chunkSize)) {
        if (status)
            status->setText(QCoreApplication::translate("FTransfer", "Sending: MetaData"));
        if (progress) {
            progress->setRange(0, int((chunkSize + storyFileEntry->fileSize.toLongLong()) / chunkSize));
            progress->setValue(storyFileEntry->lastChunkId + 1);
        }
        return reply;
    }
    if (!storyFileEntry->finished) {
        errorText = QStringLiteral("Error: ") + storyFileEntry->errorText;
        return nullptr;
    }
    chunkTotal += storyFileEntry->lastChunkId + 1;

    // From here the story counts as sent, so HasOpenStory is false and later backups write the
    // finished form.
    finished = true;
    if (status)
        status->setText(QCoreApplication::translate("FTransfer", "Ready, Files Send Successfully"));
    const QByteArray body = FormBody({{QStringLiteral("chunks"), QString::number(chunkTotal)}});
    if (!chunkClient)
        return nullptr;
    // The completion request is signed over its form body with the same token and key as the
    // chunks.
    return chunkClient->Post(QUrl(service.root + QLatin1String(kStoryDonePath)),
                             {{"User-Agent", service.userAgent},
                              {"Content-Type", "application/x-www-form-urlencoded"},
                              {kStoryTokenHeader, token.toUtf8()},
                              {kStoryMacHeader, DoneMac(key, body)}},
                             body);
}

bool FTransfer::ResetTransfer()
{
    errorText.clear();
    key.clear();
    token.clear();
    finished = false;
    // The story file entry is dropped so the next transfer prepares and sends the story file
    // again.
    storyFileEntry.reset();
    for (const auto& file : files) {
        // Entries without a local path are left as they are.
        if (file->UploadFileName().isEmpty())
            continue;
        if (file->uploadFile.isOpen())
            file->uploadFile.close();
        // Chunk 0 with the file closed makes the next SendChunk reopen it and start from its
        // beginning.
        file->lastChunkId = 0;
        file->finished = false;
        file->errorText.clear();
    }
    return backup();
}

bool FTransfer::CanSend() const
{
    // Sending needs an attached network, the title, family name, location, telephone and
    // notification targets, and at least one file.
    if (!network || workingTitle.isEmpty() || familyName.isEmpty() || location.isEmpty() ||
        notificationList.isEmpty() || telephoneNumber.isEmpty() || files.empty())
        return false;
    bool open = false;
    for (const auto& file : files)
        open = open || !file->finished;
    // At least one file must still be unsent, and a size limit of 0 means none; e.g. a limit of 2
    // allows 1.5 GB.
    return open && (sizeLimit == 0 || TotalSizeGb() <= float(sizeLimit));
}
