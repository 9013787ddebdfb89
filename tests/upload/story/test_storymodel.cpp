// The story model on temporary folders: the story file written and read
// back, the edge cases of its format, the files' locators and numbers, the
// history, and the modes that keep the transfer's secrets private.
#include "storyfixture.h"
#include "upload/story/ftransfer.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace storyfixture;

namespace {

// Each test gets a fresh temporary folder. SetUp restores from its "veyft" subfolder, which does
// not exist yet, so restore has to create the folder and succeed with an empty story.
class StoryModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        folder = scratch.path() + QStringLiteral("/veyft");
        ASSERT_TRUE(story.restore(folder)) << story.ErrorText().toStdString();
    }
    // Sources go under "sources", outside the story folder, and that decides whether removeFile
    // deletes them. The seed keeps the contents of different files apart.
    QString Source(const QString& name, int size = 100, int seed = 1)
    {
        return WriteFile(scratch.path() + QStringLiteral("/sources/") + name, Pattern(size, seed));
    }
    // SetMetadata also writes the story file, so after Describe the file on disk holds these
    // values.
    void Describe(FTransfer& target, const QString& notifications = QStringLiteral("News;Sport"))
    {
        ASSERT_TRUE(target.SetMetadata("Flood", "Anna", "Berg", "+41 1", "Radio", "Basel", "at the river",
                                       notifications))
            << target.ErrorText().toStdString();
    }
    QJsonObject StoryFile() { return ReadObject(story.storyFilePath); }

    QTemporaryDir scratch;
    QString folder;
    FTransfer story;
};

TEST_F(StoryModel, StoryFileRoundTrip)
{
    Describe(story);
    const QString take = Source("My take.wav", 1000);
    const QString photo = Source("photo.jpg", 2000, 2);
    // The WAV entry is marked for conversion and the JPEG entry is not, as the convert checks
    // below show.
    ASSERT_TRUE(story.AddFile(take, "audio/x-wav"));
    ASSERT_TRUE(story.AddFile(photo, "image/jpeg"));
    story.token = "tok";
    story.key = "secret";
    // Set on the entry in memory and then written by backup, to show that chunk progress survives
    // a restore.
    story.files[1]->lastChunkId = 7;
    ASSERT_TRUE(story.backup());

    EXPECT_EQ(story.storyFilePath, folder + "/" + story.storyId + ".json");
    // 36 characters with no braces: the story ID is plain UUID text.
    EXPECT_EQ(story.storyId.size(), 36);
    EXPECT_FALSE(story.storyId.contains('{'));

    FTransfer again;
    ASSERT_TRUE(again.restore(folder)) << again.ErrorText().toStdString();
    EXPECT_EQ(again.storyId, story.storyId);
    EXPECT_EQ(again.workingTitle, "Flood");
    EXPECT_EQ(again.givenName, "Anna");
    EXPECT_EQ(again.familyName, "Berg");
    EXPECT_EQ(again.telephoneNumber, "+41 1");
    EXPECT_EQ(again.organisation, "Radio");
    EXPECT_EQ(again.location, "Basel");
    EXPECT_EQ(again.comments, "at the river");
    EXPECT_EQ(again.notificationList, "News;Sport");
    EXPECT_EQ(again.token, "tok");
    EXPECT_EQ(again.key, "secret");
    // The two files took numbers 1 and 2, so the next number is 3.
    EXPECT_EQ(again.nextFileNumber, 3);
    EXPECT_EQ(again.expiryTime, story.expiryTime);
    ASSERT_EQ(again.files.size(), 2u);
    EXPECT_EQ(again.files[0]->UploadFileName(), take);
    // A locator joins the story ID, the file number padded to three digits, and the original file
    // name, space included.
    EXPECT_EQ(again.files[0]->fileLocator, story.storyId + "_001_My take.wav");
    EXPECT_TRUE(again.files[0]->convert);
    EXPECT_FALSE(again.files[0]->finished);
    // The size is stored as text.
    EXPECT_EQ(again.files[1]->fileSize, "2000");
    EXPECT_EQ(again.files[1]->mimeType, "image/jpeg");
    EXPECT_EQ(again.files[1]->lastChunkId, 7);
    EXPECT_FALSE(again.files[1]->convert);
    EXPECT_EQ(again.files[1]->number, 2);
    // The expiry lies the expiry days after the write.
    const QDateTime written = QDateTime::fromString(again.modificationTime, Qt::ISODate);
    // Seven days here. modificationTime is UTC, hence the trailing Z.
    EXPECT_EQ(written.daysTo(QDateTime::fromString(again.expiryTime, Qt::ISODate)), 7);
    EXPECT_TRUE(again.modificationTime.endsWith('Z'));
}

// Each case starts from a story file the model wrote, changes its JSON,
// restores it and checks what came back.
struct EditedCase {
    // name labels the trace, and restored is what restore must return. check runs whatever restore
    // returned, so the partial state of a failed restore is checked too.
    const char* name;
    std::function<void(QJsonObject&)> edit;
    bool restored;
    std::function<void(const FTransfer&)> check;
};

TEST_F(StoryModel, EditedStoryFiles)
{
    // With version 0.2, restore returns false and reports "Wrong Model Version", yet it has loaded
    // the title and the file. An entry with no Finished member reads as finished. A missing member
    // leaves the fresh FTransfer's value, which is empty here.
    const EditedCase cases[] = {
        {"no model version loads as 0.1", [](QJsonObject& o) { o.remove("VindoModelVersion"); }, true,
         [](const FTransfer& s) { EXPECT_EQ(s.workingTitle, "Flood"); }},
        {"model version 0.2 loads but is reported", [](QJsonObject& o) { o["VindoModelVersion"] = "0.2"; }, false,
         [](const FTransfer& s) {
             EXPECT_TRUE(s.ErrorText().endsWith("Wrong Model Version")) << s.ErrorText().toStdString();
             EXPECT_TRUE(s.ErrorText().contains("restore")) << s.ErrorText().toStdString();
             EXPECT_EQ(s.workingTitle, "Flood");
             EXPECT_EQ(s.files.size(), 1u);
         }},
        {"an entry without Finished is finished",
         [](QJsonObject& o) {
             QJsonArray list = o["FileList"].toArray();
             QJsonObject entry = list[0].toObject();
             entry.remove("Finished");
             list[0] = entry;
             o["FileList"] = list;
         },
         true, [](const FTransfer& s) { EXPECT_TRUE(s.files[0]->finished); }},
        {"an entry without UploadFile has no upload file and no size",
         [](QJsonObject& o) {
             QJsonArray list = o["FileList"].toArray();
             QJsonObject entry = list[0].toObject();
             entry.remove("UploadFile");
             list[0] = entry;
             o["FileList"] = list;
         },
         true,
         [](const FTransfer& s) {
             EXPECT_TRUE(s.files[0]->UploadFileName().isEmpty());
             EXPECT_EQ(s.TotalSizeGb(), 0.0f);
         }},
        {"a missing member keeps what the story held", [](QJsonObject& o) { o.remove("Author"); }, true,
         [](const FTransfer& s) { EXPECT_TRUE(s.familyName.isEmpty()); }},
    };
    Describe(story);
    // 1 << 20 bytes is one MiB, so the size case has a nonzero size to lose.
    ASSERT_TRUE(story.AddFile(Source("a.mp3", 1 << 20), "audio/mpeg"));
    const QString path = story.storyFilePath;
    // Read once. Each case edits its own copy, so no case sees another case's edit.
    const QJsonObject written = StoryFile();
    for (const EditedCase& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject edited = written;
        c.edit(edited);
        // Overwriting the single story file makes it the only file restore can find.
        WriteObject(path, edited);
        FTransfer loaded;
        EXPECT_EQ(loaded.restore(folder), c.restored);
        c.check(loaded);
    }
}

// The list is split on ';' with empty parts kept: "" gives one empty string and "a;;b" gives three
// entries. Restore joins them back into the same text.
TEST_F(StoryModel, NotificationListsAsArrays)
{
    const struct {
        const char* list;
        QStringList array;
    } cases[] = {
        {"", {""}},
        {"a;;b", {"a", "", "b"}},
        {"News", {"News"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // Describe rewrites the same story file each time, so each case reads only its own list.
        Describe(story, c.list);
        QStringList array;
        for (const QJsonValue& v : StoryFile()["Notification"].toArray())
            array << v.toString();
        EXPECT_EQ(array, c.array);
        FTransfer loaded;
        ASSERT_TRUE(loaded.restore(folder));
        EXPECT_EQ(loaded.notificationList, c.list);
    }
}

TEST_F(StoryModel, TheNewerOfTwoStoryFilesIsLoaded)
{
    Describe(story);
    const QString older = story.storyFilePath;
    QJsonObject other = StoryFile();
    // The ID inside the file matches its file name, as it does in files the model writes.
    other["MainExternalIdentification"] = "00000000-1111-2222-3333-444444444444";
    other["WorkingTitle"] = "Newer";
    const QString newer = folder + "/00000000-1111-2222-3333-444444444444.json";
    WriteObject(newer, other);
    QFile file(older);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Moving the older file back an hour makes the choice depend on modification time alone.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();

    FTransfer loaded;
    ASSERT_TRUE(loaded.restore(folder));
    EXPECT_EQ(loaded.workingTitle, "Newer");
    // storyFilePath holds the absolute path.
    EXPECT_EQ(loaded.storyFilePath, QFileInfo(newer).absoluteFilePath());
}

TEST_F(StoryModel, FinishedStoryFileCarriesNoSecretsOrPaths)
{
    Describe(story);
    ASSERT_TRUE(story.AddFile(Source("a.mp3"), "audio/mpeg"));
    story.token = "tok-123";
    story.key = "key-456";
    story.finished = true;
    // With finished set, backup leaves out Finished and the token and key members, and each entry
    // keeps six members. The raw bytes are searched as well, so the token appears nowhere in the
    // file.
    ASSERT_TRUE(story.backup());
    const QJsonObject written = StoryFile();
    EXPECT_FALSE(written.contains("Finished"));
    EXPECT_FALSE(written.contains("TransferToken"));
    EXPECT_FALSE(written.contains("TransferHmac"));
    const QJsonObject entry = written["FileList"].toArray()[0].toObject();
    EXPECT_EQ(entry.size(), 6) << QJsonDocument(entry).toJson().toStdString();
    QFile file(story.storyFilePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("tok-123"));

    // In the history rows, column 2 reads "Send" for a finished story, column 3 holds the working
    // title, and column 0 is not empty.
    ASSERT_TRUE(story.ArchiveStory());
    QTreeWidget tree;
    ASSERT_TRUE(story.ListHistory(&tree));
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(1), "1");
    EXPECT_EQ(tree.topLevelItem(0)->text(2), "Send");
    EXPECT_EQ(tree.topLevelItem(0)->text(3), "Flood");
    EXPECT_FALSE(tree.topLevelItem(0)->text(0).isEmpty());
}

TEST_F(StoryModel, FileNumbersAndLocators)
{
    ASSERT_TRUE(story.AddFile(Source("one.mp3"), "audio/mpeg"));
    const QString two = Source("My take.wav");
    ASSERT_TRUE(story.AddFile(two, "audio/x-wav"));
    ASSERT_TRUE(story.AddFile(Source("three.txt"), "text/plain"));
    // The same path again changes nothing; the same name elsewhere is a new file.
    ASSERT_TRUE(story.AddFile(two, "audio/x-wav"));
    // Adding the same path a second time left the count at three entries.
    EXPECT_EQ(story.files.size(), 3u);
    FTransferFile& take = *story.files[1];
    // The second file added, so its number is 002.
    EXPECT_EQ(take.fileLocator, story.storyId + "_002_My take.wav");
    EXPECT_TRUE(take.convert);
    EXPECT_EQ(take.displayName, "My take.wav");

    // Re-targeted at its converted file, the entry keeps its story part.
    const QString converted = WriteFile(folder + "/My take.mp2", Pattern(50, 3));
    // SetSource keeps the entry's number, so only the name part of the locator changes. The new
    // size is 50, and the converted file needs no conversion.
    ASSERT_TRUE(take.SetSource(converted, "audio/MPA", QString(), 0));
    EXPECT_EQ(take.fileLocator, story.storyId + "_002_My take.mp2");
    EXPECT_EQ(take.displayName, "My take.mp2");
    EXPECT_EQ(take.fileSize, "50");
    EXPECT_FALSE(take.convert);

    // The converted file lies inside the story folder, so removing its entry deletes the file.
    ASSERT_TRUE(story.removeFile(converted));
    EXPECT_FALSE(QFile::exists(converted)) << "the converted copy goes with its entry";
    // Numbers are never reused. The repeated add took no number and the removal freed none, so
    // after three numbered files the next is 4.
    EXPECT_EQ(story.nextFileNumber, 4);
    ASSERT_TRUE(story.AddFile(Source("four.txt"), "text/plain"));
    EXPECT_EQ(story.files.back()->fileLocator, story.storyId + "_004_four.txt");
    const QString elsewhere = WriteFile(scratch.path() + "/other/one.mp3", Pattern(10, 4));
    // The same name in another folder makes a new entry, numbered 005.
    ASSERT_TRUE(story.AddFile(elsewhere, "audio/mpeg"));
    EXPECT_EQ(story.files.back()->fileLocator, story.storyId + "_005_one.mp3");

    // A source outside the story folder is never deleted with its entry.
    const QString one = story.files[0]->UploadFileName();
    // Source wrote this file under "sources".
    ASSERT_TRUE(story.removeFile(one));
    EXPECT_TRUE(QFile::exists(one));
}

TEST_F(StoryModel, Sanitizing)
{
    // In the first name, '#' is dropped. In the second, Ü, ï, '/' and ':' go, leaving
    // "ncode+-_.x". A 253-character name is cut to 200 from the front, so its end is kept.
    EXPECT_EQ(SanitizeName("a b#c.wav"), "a bc.wav");
    EXPECT_EQ(SanitizeName("Ünï/co:de+-_.x"), "ncode+-_.x");
    EXPECT_EQ(SanitizeName(QString(250, 'x') + "end").size(), 200);
    EXPECT_TRUE(SanitizeName(QString(250, 'x') + "end").endsWith("end"));
}

TEST_F(StoryModel, ErrorTexts)
{
    // Nothing has been written yet, so the story has no file name and backup fails. Error texts
    // end in the cause and name the operation that failed.
    EXPECT_FALSE(story.backup());
    EXPECT_TRUE(story.ErrorText().endsWith("Invalid json filename"));
    EXPECT_TRUE(story.ErrorText().contains("backup"));

    EXPECT_FALSE(story.removeFile("/nowhere/x.wav"));
    EXPECT_TRUE(story.ErrorText().endsWith("File was not in List"));

    // A missing source makes AddFile fail with exactly this text, yet the entry is still added to
    // the list.
    EXPECT_FALSE(story.AddFile(scratch.path() + "/missing.wav", "audio/x-wav"));
    EXPECT_EQ(story.ErrorText(), "Error: File cannot be read");
    EXPECT_EQ(story.files.size(), 1u) << "the entry stays in the list";

    FTransfer blocked;
    const QString file = WriteFile(scratch.path() + "/plainfile", "x");
    // A path that is a plain file cannot become the story folder, so restore fails.
    EXPECT_FALSE(blocked.restore(file));
    EXPECT_TRUE(blocked.ErrorText().endsWith("Could not create veyft directory"));
}

TEST_F(StoryModel, FolderAndFileModes)
{
    Describe(story);
    ASSERT_TRUE(story.AddFile(Source("a.mp3"), "audio/mpeg"));
    story.token = "t";
    ASSERT_TRUE(story.backup());
    // Folders get mode 0700 and story files 0600; the archived copy in the history folder is 0600
    // as well.
    EXPECT_EQ(Mode(folder), 0700);
    EXPECT_EQ(Mode(story.historyFolder), 0700);
    EXPECT_EQ(Mode(story.storyFilePath), 0600);
    ASSERT_TRUE(story.ArchiveStory());
    const QString copy = story.historyFolder + "/" + QFileInfo(story.storyFilePath).fileName();
    EXPECT_EQ(Mode(copy), 0600);
    // A story file someone opened to others is private again at its next write.
    ASSERT_EQ(chmod(QFile::encodeName(story.storyFilePath).constData(), 0644), 0);
    ASSERT_TRUE(story.backup());
    EXPECT_EQ(Mode(story.storyFilePath), 0600);
}

// The story file is written over in place after every chunk: each rewrite,
// shorter, as long or longer than the one before, leaves its own text alone.
TEST_F(StoryModel, EachRewriteLeavesOnlyItsOwnText)
{
    // In each case, SetMetadata writes the before text and then the after text over the same story
    // file.
    const struct {
        const char* name;
        QString before;
        QString after;
    } cases[] = {
        {"shorter", QString(3000, 'l'), "short"},
        {"as long", "abcde", "vwxyz"},
        {"longer", "short", QString(3000, 'l')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(story.SetMetadata("Flood", "Anna", "Berg", "+41 1", "Radio", "Basel", c.before, "News"));
        ASSERT_TRUE(story.SetMetadata("Flood", "Anna", "Berg", "+41 1", "Radio", "Basel", c.after, "News"));
        QFile file(story.storyFilePath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QJsonParseError error{};
        const QJsonObject object = QJsonDocument::fromJson(text, &error).object();
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        EXPECT_EQ(object["GeneralComments"].toString(), c.after);
        // QJsonDocument output ends in "}\n". Bytes left over from a longer earlier write would
        // follow it or break parsing.
        EXPECT_TRUE(text.endsWith("}\n")) << "nothing of the longer text before it is left behind";
    }
}

TEST_F(StoryModel, CancelledStoryIsArchivedWithoutSecretsAndRetrieved)
{
    Describe(story);
    ASSERT_TRUE(story.AddFile(Source("a.mp3", 100), "audio/mpeg"));
    ASSERT_TRUE(story.AddFile(Source("b.txt", 100, 2), "text/plain"));
    story.token = "tok-cancel";
    story.key = "key-cancel";
    story.files[0]->lastChunkId = 3;
    // Only the first file is finished and story.finished stays false, so the archive counts as
    // cancelled and keeps the Finished member.
    story.files[0]->finished = true;
    ASSERT_TRUE(story.backup());
    const QString id = story.storyId;
    ASSERT_TRUE(story.ArchiveStory());
    // ClearStory removes the story file from the story folder; the archived copy remains.
    ASSERT_TRUE(story.ClearStory());
    EXPECT_TRUE(QDir(folder).entryList({"*.json"}, QDir::Files).isEmpty());

    const QString copy = story.historyFolder + "/" + id + ".json";
    const QJsonObject archived = ReadObject(copy);
    EXPECT_FALSE(archived.contains("TransferToken"));
    EXPECT_FALSE(archived.contains("TransferHmac"));
    EXPECT_TRUE(archived.contains("Finished"));
    QTreeWidget tree;
    ASSERT_TRUE(story.ListHistory(&tree));
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(2), "Cancelled");
    // The row's user data holds the archived file's absolute path, the form RetrieveStory takes.
    EXPECT_EQ(tree.topLevelItem(0)->data(0, Qt::UserRole).toString(), QFileInfo(copy).absoluteFilePath());

    // Retrieval resets chunk progress and the finished flags, leaves the token and key empty, and
    // writes the story file back into the story folder with mode 0600.
    ASSERT_TRUE(story.RetrieveStory(copy)) << story.ErrorText().toStdString();
    EXPECT_EQ(story.storyId, id);
    EXPECT_TRUE(story.token.isEmpty());
    EXPECT_TRUE(story.key.isEmpty());
    ASSERT_EQ(story.files.size(), 2u);
    for (const auto& file : story.files) {
        EXPECT_EQ(file->lastChunkId, 0);
        EXPECT_FALSE(file->finished);
    }
    EXPECT_EQ(QDir(folder).entryList({"*.json"}, QDir::Files), QStringList{id + ".json"});
    EXPECT_EQ(Mode(story.storyFilePath), 0600);

    // ClearHistory empties the history, so listing it again gives no rows.
    ASSERT_TRUE(story.ClearHistory());
    ASSERT_TRUE(story.ListHistory(&tree));
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST_F(StoryModel, TotalSizeAndOpenStory)
{
    // A story with no files is not open; adding one file opens it, and setting finished closes it.
    EXPECT_FALSE(story.HasOpenStory());
    ASSERT_TRUE(story.AddFile(Source("a.bin", 1 << 20), "application/octet-stream"));
    EXPECT_TRUE(story.HasOpenStory());
    // 3 << 29 = 1 610 612 736 bytes = 1.5 * 2^30, so TotalSizeGb counts in units of 2^30 bytes.
    story.files[0]->fileSize = QString::number(3ull << 29); // 1.5 GiB
    EXPECT_FLOAT_EQ(story.TotalSizeGb(), 1.5f);
    story.finished = true;
    EXPECT_FALSE(story.HasOpenStory());
}

} // namespace
