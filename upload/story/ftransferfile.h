// One file of a story: where it is read from, how the service knows it (its
// locator), how far its transfer has come, and the conversion that may turn
// a recording or a playlist into one audio file in the story folder first.
// Owned by its FTransfer (the story), which writes these members into the
// story file. The upload file stays open between chunks.
//
// Threads: GUI thread.
#pragma once
#include "upload/uploadsource.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>

class QJsonObject;
class QLabel;
class QNetworkReply;
class QProgressBar;
class ChunkClient;
struct StoryService;

// Drops every character but ASCII letters and digits, "-", "+", ".", "_" and
// the blank, and keeps the last 200 characters.
QString SanitizeName(const QString& text);

// Makes path a file only its owner reads and writes.
bool MakePrivateFile(QFileDevice& file);

class FTransferFile {
public:
    FTransferFile();
    ~FTransferFile();
    FTransferFile(const FTransferFile&) = delete;
    FTransferFile& operator=(const FTransferFile&) = delete;

    void FreeItems();
    // Points the entry at path. With a story id: a new file of that story,
    // number `number` (0: the story file itself). Without: the converted file
    // that now stands in for the source.
    bool SetSource(const QString& path, const QString& mime, const QString& storyId, int number);
    bool ToJson(QJsonObject& object, bool storyFinished) const;
    bool FromJson(const QJsonObject& object);
    // Deletes the upload file when it is a converted copy in the story folder.
    void RemoveStoryCopy(const QString& storyFolder);

    // Renders a file marked for conversion into codec, in storyFolder, and
    // re-targets the entry at the result. An output path in `taken` (another
    // entry's upload file) gets the file number before its extension.
    bool ConvertFile(int codec, const QString& storyFolder, const QStringList& taken, QLabel* status,
                     QProgressBar* progress);
    // Sends the chunk in flight (next false) or the one after it (next true);
    // null when nothing was sent (finished, or an error in errorText).
    QNetworkReply* SendChunk(ChunkClient* client, const StoryService& service, const QString& token,
                             const QString& key, bool next, bool plainHttp, int chunkSize);

    QString UploadFileName() const { return uploadFile.fileName(); }

    QString modificationTime;
    QString fileLocator;
    QString displayName;
    QString mimeType;
    QString fileSize; // decimal digits
    QFile uploadFile;
    int32_t lastChunkId = 0;
    bool finished = false;
    bool convert = false;
    QString errorText;
    // The conversion's input: the render request with the items it owns.
    UploadSource renderSource;
    // The file's number in its story (from the locator), 0 for none.
    int number = 0;
};
