// The work-file stacks: entry names, Push, Pop and RestoreFirst over a
// current file, and what a failing copy leaves (the current file and the
// stack as they were).
#include "editor/filestack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray Get(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct Stack {
    Stack()
    {
        current = dir.filePath("take.wav");
        Put(current, "v0");
        stack.Init(dir.filePath("work/deeper"), "undo_%1.wav");
        stack.currentFile = current;
    }
    // Pushes v0, v1, ... changing the current file after each push.
    void PushVersions(int n)
    {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(stack.Push());
            Put(current, "v" + QByteArray::number(i + 1));
        }
    }
    QTemporaryDir dir;
    QString current;
    FileStack stack;
};

} // namespace

TEST(FileStack, InitNamesAndSlots)
{
    QTemporaryDir dir;
    struct Case {
        const char* pattern;
        const char* first;
        const char* second;
    } cases[] = {{"undo_%1.wav", "undo_0.wav", "undo_1.wav"},
                 {"copy.wav", "copy.wav", "copy.wav"},
                 {"", "temp_0.bin", "temp_1.bin"}};
    for (const Case& c : cases) {
        FileStack stack;
        stack.Init(dir.filePath("a/b"), c.pattern);
        EXPECT_TRUE(QFileInfo(dir.filePath("a/b")).isDir());
        QFile slot;
        stack.NewSlot(slot);
        EXPECT_EQ(QFileInfo(slot.fileName()).fileName(), c.first);
        EXPECT_FALSE(slot.exists()); // the slot is a name, not a file
        Put(slot.fileName(), "old");
        stack.NewSlot(slot);
        EXPECT_EQ(QFileInfo(slot.fileName()).fileName(), c.second);
        EXPECT_FALSE(slot.exists()) << "a file at the new slot's name is deleted";
        EXPECT_EQ(stack.Size(), 2);
    }
}

TEST(FileStack, PushPopAndRestoreFirst)
{
    Stack s;
    s.PushVersions(3); // stack v0 v1 v2, current v3
    EXPECT_EQ(s.stack.Size(), 3);
    EXPECT_EQ(Get(s.stack.paths[1]), "v1");
    ASSERT_TRUE(s.stack.Pop());
    EXPECT_EQ(Get(s.current), "v2");
    EXPECT_EQ(s.stack.Size(), 2);
    EXPECT_FALSE(QFileInfo::exists(s.dir.filePath("work/deeper/undo_2.wav")));
    // Nothing but the current file is left in its folder.
    EXPECT_EQ(QDir(s.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"take.wav"});
    ASSERT_TRUE(s.stack.RestoreFirst());
    EXPECT_EQ(Get(s.current), "v0");
    EXPECT_TRUE(s.stack.IsEmpty());
    EXPECT_TRUE(QDir(s.dir.filePath("work/deeper")).isEmpty());
    EXPECT_FALSE(s.stack.Pop());
    EXPECT_FALSE(s.stack.RestoreFirst());
    EXPECT_EQ(Get(s.current), "v0");
}

TEST(FileStack, TheReplacedFileKeepsItsPermissions)
{
    Stack s;
    s.PushVersions(1);
    ASSERT_TRUE(QFile::setPermissions(s.current, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadGroup));
    ASSERT_TRUE(s.stack.Pop());
    EXPECT_EQ(Get(s.current), "v0");
    // Owner, group and others (not the "user" flags, which depend on who runs the test).
    EXPECT_EQ(QFileInfo(s.current).permissions() & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
}

TEST(FileStack, FailuresLeaveTheCurrentFileAndTheStack)
{
    {
        // A push of a missing current file adds nothing.
        Stack s;
        s.stack.currentFile = s.dir.filePath("gone.wav");
        EXPECT_FALSE(s.stack.Push());
        EXPECT_TRUE(s.stack.IsEmpty());
        EXPECT_EQ(s.stack.errorText, "push current failed");
        s.stack.Clear();
        EXPECT_TRUE(s.stack.errorText.isEmpty());
    }
    {
        // The current file's folder is gone: Pop cannot place the copy, and
        // the entry stays for a later try.
        Stack s;
        s.PushVersions(2);
        s.stack.currentFile = s.dir.filePath("nowhere/take.wav");
        EXPECT_FALSE(s.stack.Pop());
        EXPECT_EQ(s.stack.errorText, "copy top stack item to the current failed");
        EXPECT_EQ(s.stack.Size(), 2);
        EXPECT_EQ(Get(s.stack.paths[1]), "v1");
        EXPECT_FALSE(s.stack.RestoreFirst());
        EXPECT_EQ(s.stack.errorText, "copy last stack item to the current failed");
        EXPECT_EQ(s.stack.Size(), 2);
        EXPECT_EQ(Get(s.current), "v2");
        s.stack.currentFile = s.current;
        ASSERT_TRUE(s.stack.Pop());
        EXPECT_EQ(Get(s.current), "v1");
    }
    {
        // The file as loaded cannot be copied: no later version stands in
        // for it (it would pass for the original, and the history that
        // holds the original would be cleared).
        Stack s;
        s.PushVersions(3);
        ASSERT_TRUE(QFile::remove(s.stack.paths[0]));
        ASSERT_TRUE(QDir().mkdir(s.stack.paths[0]));
        EXPECT_FALSE(s.stack.RestoreFirst());
        EXPECT_EQ(s.stack.errorText, "copy last stack item to the current failed");
        EXPECT_EQ(s.stack.Size(), 3);
        EXPECT_EQ(Get(s.current), "v3");
        EXPECT_EQ(Get(s.stack.paths[1]), "v1");
        QDir().rmdir(s.stack.paths[0]);
    }
    {
        // An entry whose file went is dropped; RestoreFirst takes the next
        // one up.
        Stack s;
        s.PushVersions(3);
        ASSERT_TRUE(QFile::remove(s.stack.paths[2]));
        EXPECT_FALSE(s.stack.Pop());
        EXPECT_EQ(s.stack.errorText, "copy top stack item none existing file");
        EXPECT_EQ(s.stack.Size(), 2);
        EXPECT_EQ(Get(s.current), "v3");
        ASSERT_TRUE(QFile::remove(s.stack.paths[0]));
        EXPECT_TRUE(s.stack.RestoreFirst());
        EXPECT_EQ(Get(s.current), "v1");
        EXPECT_TRUE(s.stack.IsEmpty());
    }
}

TEST(FileStack, DropTopClearAndDestructionDeleteTheFiles)
{
    QString folder;
    {
        Stack s;
        folder = s.dir.filePath("work/deeper");
        s.PushVersions(3);
        s.stack.DropTop();
        EXPECT_EQ(s.stack.Size(), 2);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"undo_0.wav", "undo_1.wav"}));
        s.stack.Clear();
        EXPECT_TRUE(QDir(folder).isEmpty());
        s.PushVersions(2);
        {
            FileStack other;
            other.Init(folder, "redo_%1.wav");
            other.currentFile = s.current;
            ASSERT_TRUE(other.Push());
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"undo_0.wav", "undo_1.wav"}));
        EXPECT_EQ(Get(s.current), "v2");
    }
}

TEST(FileStack, CopyChecksEveryByte)
{
    QTemporaryDir dir;
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 31 + (i >> 12));
    Put(dir.filePath("a"), big);
    EXPECT_TRUE(CopyFileChecked(dir.filePath("a"), dir.filePath("b"), true));
    EXPECT_EQ(Get(dir.filePath("b")), big);
    EXPECT_FALSE(CopyFileChecked(dir.filePath("missing"), dir.filePath("c"), false));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("c")));
    EXPECT_FALSE(CopyFileChecked(dir.filePath("a"), dir.filePath("no/such/folder"), false));
    EXPECT_FALSE(CopyFileChecked(dir.path(), dir.filePath("d"), false)) << "a folder is no file";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("d")));
    EXPECT_TRUE(ReplaceFileChecked(dir.filePath("a"), dir.filePath("b")));
    EXPECT_FALSE(ReplaceFileChecked(dir.filePath("missing"), dir.filePath("b")));
    EXPECT_EQ(Get(dir.filePath("b")), big);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a", "b"}));

    // A move renames on one file system and copies across two.
    Put(dir.filePath("c"), "moved");
    EXPECT_TRUE(MoveFileChecked(dir.filePath("c"), dir.filePath("b")));
    EXPECT_EQ(Get(dir.filePath("b")), "moved");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("c")));
    EXPECT_FALSE(MoveFileChecked(dir.filePath("c"), dir.filePath("b")));
    EXPECT_EQ(Get(dir.filePath("b")), "moved");
    QTemporaryDir memory(QStringLiteral("/dev/shm/zuvo-filestack-XXXXXX"));
    if (memory.isValid()) {
        Put(memory.filePath("d"), "from memory");
        EXPECT_TRUE(MoveFileChecked(memory.filePath("d"), dir.filePath("b")));
        EXPECT_EQ(Get(dir.filePath("b")), "from memory");
        EXPECT_FALSE(QFileInfo::exists(memory.filePath("d")));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a", "b"}));
    }
}
