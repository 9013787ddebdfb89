// One story: files with a working title, the reporter, a location, comments
// and the targets to notify, kept on disk as a JSON story file in the story
// folder so that a story in preparation or an interrupted transfer survives
// the end of the program; sent and cancelled stories are copied into the
// history folder below it. The story owns its files (FTransferFile).
//
// The story file holds the transfer token and key: the story and history
// folders are 0700 and every file in them 0600.
//
// The transfer half (ftransfer_send.cpp) converts what must be converted,
// asks for the token and sends the files, then the story file itself, in
// signed chunks; the dialog (uploadFT) receives the replies and decides what
// follows. Every failure is reported through errorText; operations that can
// fail clear it first. Some texts begin with the failing operation's
// signature as the compiler names it (Q_FUNC_INFO).
//
// Threads: GUI thread. The one owner is the story upload dialog.
#pragma once
#include "upload/story/ftransferfile.h"
#include "upload/story/storywire.h"

#include <QString>

#include <memory>
#include <vector>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QTreeWidget;
class ChunkClient;

// The story file format's version.
constexpr char kStoryModelVersion[] = "0.1";

class FTransfer {
public:
    FTransfer();
    ~FTransfer();
    FTransfer(const FTransfer&) = delete;
    FTransfer& operator=(const FTransfer&) = delete;

    // The model.
    bool restore(const QString& folder);
    bool backup();
    bool SetMetadata(const QString& title, const QString& given, const QString& family, const QString& telephone,
                     const QString& organisationName, const QString& locationText, const QString& commentText,
                     const QString& notifications);
    bool AddFile(const QString& path, const QString& mime);
    bool removeFile(const QString& path);
    bool ClearStory();
    bool ArchiveStory();
    bool RetrieveStory(const QString& historyFile);
    bool ClearHistory();
    bool ListHistory(QTreeWidget* tree);
    bool HasOpenStory() const;
    float TotalSizeGb() const;
    QString ErrorText() const { return errorText; }
    void SetExpiryDays(int days) { expiryDays = days; }
    void SetSizeLimit(int gigabytes) { sizeLimit = gigabytes; }
    void SetChunkSize(int bytes) { chunkSize = bytes > 0 ? bytes : kDefaultStoryChunkSize; }
    void SetCodec(int codecType) { codec = codecType; }

    // The transfer.
    bool attachNetwork(QNetworkAccessManager* manager, QProgressBar* progressBar, QLabel* statusLabel);
    void SetService(const StoryService& where) { service = where; }
    QNetworkReply* RequestToken();
    QNetworkReply* SendNext(bool next, bool plainHttp);
    bool ResetTransfer();
    bool CanSend() const;
    // Where the chunk and completion replies finish (made by attachNetwork).
    ChunkClient* Chunks() const { return chunkClient.get(); }

    QString storyId;
    QString modificationTime;
    QString workingTitle;
    QString givenName;
    QString familyName;
    QString telephoneNumber;
    QString organisation;
    QString location;
    QString comments;
    QString expiryTime;
    QString notificationList;
    int expiryDays = kDefaultStoryExpiryDays;
    int sizeLimit = 0;
    int chunkSize = kDefaultStoryChunkSize;
    int codec = 3;
    int nextFileNumber = 1;
    bool finished = false;
    std::vector<std::unique_ptr<FTransferFile>> files;
    std::unique_ptr<FTransferFile> storyFileEntry;
    QString storyFilePath;
    QString errorText;
    QString token;
    QString key;

    QString storyFolder;
    QString historyFolder;
    // The story-service password; filled by the dialog before a token request.
    QString password;

private:
    void EnsureStoryId();
    bool WriteStoryFile(const QString& path, bool asFinished);

    StoryService service;
    QNetworkAccessManager* network = nullptr;
    std::unique_ptr<ChunkClient> chunkClient;
    QProgressBar* progress = nullptr;
    QLabel* status = nullptr;
};
