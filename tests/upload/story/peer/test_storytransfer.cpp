// The story transfer against the tests' own story service: the token
// request, chunks signed with HMAC-SHA256 and checked by the service, the
// completion count, the bytes that arrive, and the conversions before it.
#include "host/playback/playlistfile.h"
#include "storyfixture.h"
#include "storyserver.h"
#include "upload/story/ftransfer.h"

#include <QJsonArray>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace storyfixture;

namespace {

// The one story server for the whole suite. Each test only clears its records with Forget.
StoryServer* transferServer = nullptr;

// Each test gets a story restored from an empty folder, aimed at the test server, with a password,
// an attached network and metadata set, ready for AddFile.
class StoryTransfer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        transferServer = new StoryServer;
        ASSERT_TRUE(transferServer->Start());
    }
    static void TearDownTestSuite()
    {
        delete transferServer;
        transferServer = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(transferServer, nullptr);
        transferServer->Forget();
        ASSERT_TRUE(scratch.isValid());
        folder = scratch.path() + "/veyft";
        // Restoring from a folder with no story file must still succeed and gives an empty story.
        ASSERT_TRUE(story.restore(folder));
        StoryService service;
        service.root = transferServer->Root();
        service.plainRoot = transferServer->PlainRoot();
        service.userAgent = "ZuvoLiveSE(_4.2.1_)Linux";
        service.device = StoryDeviceText();
        story.SetService(service);
        story.password = kServicePassword;
        // The network must be attached before any request; without it, RequestToken returns null.
        story.attachNetwork(&manager, &progress, &status);
        ASSERT_TRUE(story.SetMetadata("Flood", "Anna", "Berg", "+41 1", "Radio", "Basel", "notes", "News"));
    }

    // Wait waits for the reply to finish. A null reply counts as a failure but is still returned,
    // so callers can stop.
    static QNetworkReply* Wait(QNetworkReply* reply)
    {
        EXPECT_NE(reply, nullptr);
        if (reply) {
            EXPECT_TRUE(WaitFor([&] { return reply->isFinished(); }));
        }
        return reply;
    }
    static int Status(QNetworkReply* reply)
    {
        // A reply with no HTTP status, such as a failed connection, gives 0.
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    // What the dialog does with the replies, to the end: the status of the
    // completion reply, or of the first failed one.
    int Send(bool plainHttp = false)
    {
        // Send mirrors the dialog: it takes the token and key from the token answer, then calls
        // SendNext with false first and true after each reply. It returns on the first error or on
        // the reply that finishes the story.
        QNetworkReply* reply = Wait(story.RequestToken());
        if (!reply)
            return -1;
        if (reply->error() != QNetworkReply::NoError)
            return Status(reply);
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        story.token = answer["token"].toString();
        story.key = answer["key"].toString();
        reply = Wait(story.SendNext(false, plainHttp));
        // The guard caps the loop at 10000 replies. A null reply ends the loop and is reported
        // with ErrorText.
        for (int guard = 0; reply && guard < 10000; ++guard) {
            if (reply->error() != QNetworkReply::NoError || story.finished)
                return Status(reply);
            reply = Wait(story.SendNext(true, plainHttp));
        }
        ADD_FAILURE() << "no request: " << story.ErrorText().toStdString();
        return -1;
    }
    QList<int> ChunkLengths(const QString& fileId) const
    {
        QList<int> lengths;
        for (const QJsonObject& request : transferServer->Requests("auth/upload"))
            if (request["file"].toString() == fileId)
                lengths << request["length"].toInt();
        return lengths;
    }

    QTemporaryDir scratch;
    QString folder;
    FTransfer story;
    QNetworkAccessManager manager;
    QProgressBar progress;
    QLabel status;
};

TEST_F(StoryTransfer, FilesAndStoryFileGoAsSignedChunks)
{
    const QByteArray big = Pattern(40000, 1);
    const QByteArray small = Pattern(10000, 2);
    ASSERT_TRUE(story.AddFile(WriteFile(scratch.path() + "/in/big.bin", big), "application/octet-stream"));
    ASSERT_TRUE(story.AddFile(WriteFile(scratch.path() + "/in/small.jpg", small), "image/jpeg"));
    const QString bigId = story.files[0]->fileLocator;
    const QString smallId = story.files[1]->fileLocator;
    const QString storyName = story.storyId + ".json";
    const QString storyPath = story.storyFilePath;
    // The stale token and key are replaced by those of the token answer.
    story.token = "stale";
    story.key = "stale-key";

    ASSERT_EQ(Send(), 200);
    // With chunks of 16384 bytes, the 40000 bytes go as 16384 + 16384 + 7232. The 10000 bytes go
    // whole, and the story file as one chunk. That makes the five chunks counted at completion.
    EXPECT_EQ(ChunkLengths(bigId), (QList<int>{16384, 16384, 7232}));
    EXPECT_EQ(ChunkLengths(smallId), QList<int>{10000});
    EXPECT_EQ(ChunkLengths(storyName).size(), 1);
    EXPECT_EQ(transferServer->Uploaded(bigId), big);
    EXPECT_EQ(transferServer->Uploaded(smallId), small);
    EXPECT_EQ(status.text(), "Ready, Files Send Successfully");

    // Every chunk passed the service's MAC check; the completion counted five.
    for (const QJsonObject& request : transferServer->Requests("auth/upload")) {
        EXPECT_TRUE(request["mac_ok"].toBool());
        EXPECT_TRUE(request["tls"].toBool());
        EXPECT_EQ(request["headers"].toObject()["User-Agent"].toString(), "ZuvoLiveSE(_4.2.1_)Linux");
        EXPECT_EQ(request["headers"].toObject()["Content-Type"].toString(), "application/octet-stream");
    }
    const QList<QJsonObject> done = transferServer->Requests("auth/done");
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0]["form"].toObject()["chunks"].toString(), "5");
    EXPECT_TRUE(done[0]["mac_ok"].toBool());

    // The story file that went out: no token, key, local paths or flags.
    const QByteArray sent = transferServer->Uploaded(storyName);
    EXPECT_FALSE(sent.contains("TransferToken"));
    EXPECT_FALSE(sent.contains("TransferHmac"));
    EXPECT_FALSE(sent.contains(story.token.toUtf8()));
    EXPECT_FALSE(sent.contains(story.key.toUtf8()));
    EXPECT_FALSE(sent.contains(scratch.path().toUtf8()));
    EXPECT_FALSE(sent.contains("UploadFile"));
    const QJsonObject sentStory = QJsonDocument::fromJson(sent).object();
    EXPECT_EQ(sentStory["FileList"].toArray().size(), 2);
    // The story file is named after the story id with a .json extension.
    EXPECT_EQ(QFileInfo(storyPath).fileName(), storyName);

    // The token request: the form in order, the password only there and
    // only over TLS, forceNew only without a token (this one had a stale one).
    const QList<QJsonObject> tokens = transferServer->Requests("token");
    ASSERT_EQ(tokens.size(), 1);
    EXPECT_TRUE(tokens[0]["tls"].toBool());
    EXPECT_EQ(tokens[0]["content_type"].toString(), "application/x-www-form-urlencoded");
    const QJsonObject form = tokens[0]["form"].toObject();
    EXPECT_EQ(form["password"].toString(), kServicePassword);
    EXPECT_EQ(form["device"].toString(), StoryDeviceText());
    // forceNew is left out because the story held a token, even a stale one.
    EXPECT_FALSE(form.contains("forceNew"));
    EXPECT_FALSE(StoryDeviceText().isEmpty());
    // The device text is not empty and is the same on every call.
    EXPECT_EQ(StoryDeviceText(), StoryDeviceText());
}

TEST_F(StoryTransfer, ForceNewOnlyWithoutAToken)
{
    ASSERT_TRUE(story.AddFile(WriteFile(scratch.path() + "/in/a.bin", Pattern(100, 3)), "application/octet-stream"));
    ASSERT_EQ(Send(), 200);
    const QList<QJsonObject> tokens = transferServer->Requests("token");
    ASSERT_EQ(tokens.size(), 1);
    // A story that never had a token asks for a new one with forceNew "Y".
    EXPECT_EQ(tokens[0]["form"].toObject()["forceNew"].toString(), "Y");
}

TEST_F(StoryTransfer, ChunkSizeFromTheAccountListAndPlainHttp)
{
    // The chunk size is read from an account list that has junk before its object.
    const AccountList list = ReadAccountList("junk before {\"ChunksizeInBytes\": 4000, \"lra\": []}");
    ASSERT_TRUE(list.valid);
    story.SetChunkSize(list.chunkSize);
    const QByteArray bytes = Pattern(10000, 4);
    ASSERT_TRUE(story.AddFile(WriteFile(scratch.path() + "/in/c.bin", bytes), "application/octet-stream"));
    const QString id = story.files[0]->fileLocator;
    ASSERT_EQ(Send(true), 200);
    // With chunks of 4000 bytes, 10000 bytes go as 4000, 4000 and 2000.
    EXPECT_EQ(ChunkLengths(id), (QList<int>{4000, 4000, 2000}));
    EXPECT_EQ(transferServer->Uploaded(id), bytes);
    for (const QJsonObject& request : transferServer->Requests("auth/upload"))
        EXPECT_FALSE(request["tls"].toBool()) << "plain HTTP chunks";
    // Plain HTTP applies to chunks only; the token request and the completion still use TLS.
    for (const QString route : {"token", "auth/done"})
        for (const QJsonObject& request : transferServer->Requests(route))
            EXPECT_TRUE(request["tls"].toBool()) << route.toStdString();
}

TEST_F(StoryTransfer, AnInterruptedTransferResendsTheChunkInFlight)
{
    const QByteArray bytes = Pattern(40000, 5);
    ASSERT_TRUE(story.AddFile(WriteFile(scratch.path() + "/in/d.bin", bytes), "application/octet-stream"));
    const QString id = story.files[0]->fileLocator;
    QNetworkReply* reply = Wait(story.RequestToken());
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    story.token = answer["token"].toString();
    story.key = answer["key"].toString();
    Wait(story.SendNext(false, false));
    // After two calls, the story file records chunk 1 as the last one sent.
    Wait(story.SendNext(true, false)); // chunk 1 in flight, as far as the story file knows

    // The program ends; the story comes back from its file.
    FTransfer again;
    // A new FTransfer restored from the same folder gets back the token and the chunk position.
    ASSERT_TRUE(again.restore(folder));
    EXPECT_EQ(again.files[0]->lastChunkId, 1);
    EXPECT_EQ(again.token, story.token);
    StoryService service;
    service.root = transferServer->Root();
    service.plainRoot = transferServer->PlainRoot();
    service.device = StoryDeviceText();
    again.SetService(service);
    again.password = kServicePassword;
    // A separate network manager shows the resumed transfer needs nothing from the first one.
    QNetworkAccessManager other;
    again.attachNetwork(&other, &progress, &status);
    reply = Wait(again.RequestToken());
    ASSERT_EQ(reply->error(), QNetworkReply::NoError);
    reply = Wait(again.SendNext(false, false));
    while (reply && !again.finished && reply->error() == QNetworkReply::NoError)
        reply = Wait(again.SendNext(true, false));
    ASSERT_TRUE(reply);
    EXPECT_EQ(Status(reply), 200);
    // Chunk 1 is sent a second time: 16384 for chunk 0, 16384 twice for chunk 1, then 16384 and
    // 7232 for the rest of the 40000 bytes.
    EXPECT_EQ(ChunkLengths(id), (QList<int>{16384, 16384, 16384, 7232}));
    EXPECT_EQ(transferServer->Uploaded(id), bytes);
    // The restored token means the resumed token request is sent without forceNew.
    EXPECT_FALSE(transferServer->Requests("token").last()["form"].toObject().contains("forceNew"));
}

TEST_F(StoryTransfer, ErrorsWithoutAnAttachedNetworkOrAReadableFile)
{
    FTransfer lonely;
    EXPECT_EQ(lonely.RequestToken(), nullptr);
    // Without attachNetwork, no request is made and ErrorText says so.
    EXPECT_EQ(lonely.ErrorText(), "call attachNetwork 1e !!");

    const QString path = WriteFile(scratch.path() + "/in/gone.bin", Pattern(100, 6));
    ASSERT_TRUE(story.AddFile(path, "application/octet-stream"));
    ASSERT_TRUE(QFile::remove(path));
    // The file is read when its chunk is sent. Removing it after AddFile makes SendNext return
    // null with an error naming the file.
    EXPECT_EQ(story.SendNext(false, false), nullptr);
    EXPECT_EQ(story.ErrorText(), "Error: Cannot read File: gone.bin");
}

TEST_F(StoryTransfer, ConversionsIntoTheStoryFolder)
{
    const QString in = scratch.path() + "/in/";
    const QString wav = WavFile(in + "My take.wav", 1, 48000, 24000);
    const QString odd = WavFile(in + "a b#c.wav", 2, 44100, 22050);
    const QString first = WavFile(in + "one/take.wav", 1, 48000, 4800);
    const QString second = WavFile(in + "two/take.wav", 1, 48000, 9600);
    PlaylistItem items[2];
    // snprintf writes each path into the fixed-size playlist field and cuts it short if it is too
    // long.
    std::snprintf(items[0].path, sizeof items[0].path, "%s", QFile::encodeName(first).constData());
    std::snprintf(items[1].path, sizeof items[1].path, "%s", QFile::encodeName(second).constData());
    PlaylistFile playlist;
    ASSERT_TRUE(playlist.Create(in + "show.lpl", items, 2));
    for (const QString& path : {wav, odd, first, second, in + "show.lpl"})
        ASSERT_TRUE(story.AddFile(path, "audio/x-wav")) << story.ErrorText().toStdString();
    // Codec 0 marks every added file, the playlist included, for conversion.
    story.SetCodec(0);
    for (const auto& file : story.files)
        EXPECT_TRUE(file->convert);

    ASSERT_EQ(Send(), 200) << story.ErrorText().toStdString();
    const struct {
        const char* name;
        int number;
    } expected[] = {{"My take.mp2", 1}, {"a bc.mp2", 2}, {"take.mp2", 3}, {"take_004.mp2", 4}, {"show_lpl.mp2", 5}};
    ASSERT_EQ(story.files.size(), 5u);
    QSet<QString> paths;
    for (size_t i = 0; i < story.files.size(); ++i) {
        const FTransferFile& file = *story.files[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(file.UploadFileName(), folder + "/" + expected[i].name);
        EXPECT_EQ(file.mimeType, "audio/MPA");
        EXPECT_FALSE(file.convert);
        EXPECT_EQ(file.fileLocator,
                  QStringLiteral("%1_%2_%3").arg(story.storyId).arg(expected[i].number, 3, 10, QChar('0')).arg(expected[i].name));
        const QByteArray uploaded = transferServer->Uploaded(file.fileLocator);
        EXPECT_GT(uploaded.size(), 100);
        QFile converted(file.UploadFileName());
        ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
        EXPECT_EQ(converted.readAll(), uploaded);
        // Each converted file is readable by its owner only.
        EXPECT_EQ(Mode(file.UploadFileName()), 0600);
        paths.insert(file.UploadFileName());
    }
    EXPECT_EQ(paths.size(), 5) << "every conversion has a file of its own";
    // The two takes keep their own lengths (the second is twice the first).
    EXPECT_GT(transferServer->Uploaded(story.files[3]->fileLocator).size(),
              transferServer->Uploaded(story.files[2]->fileLocator).size() * 3 / 2);
}

TEST_F(StoryTransfer, WavAndAacConversionsAreTypedAsWave)
{
    for (const int codec : {10, 3}) {
        SCOPED_TRACE(codec);
        // Each round restores the folder and clears the story at the end, so the next codec starts
        // with an empty story.
        ASSERT_TRUE(story.restore(folder));
        ASSERT_TRUE(story.SetMetadata("T", "", "B", "1", "", "L", "", "News"));
        ASSERT_TRUE(story.AddFile(WavFile(scratch.path() + "/in/x.wav", 1, 48000, 4800), "audio/x-wav"));
        story.SetCodec(codec);
        ASSERT_EQ(Send(), 200);
        EXPECT_EQ(story.files[0]->mimeType, "audio/x-wav");
        // Both codecs are typed audio/x-wav; 10 gives a .wav file and 3 an .aac file.
        EXPECT_TRUE(story.files[0]->UploadFileName().endsWith(codec == 10 ? ".wav" : ".aac"));
        story.ClearStory();
    }
}

} // namespace
