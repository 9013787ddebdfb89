// The single-instance folder when XDG_RUNTIME_DIR is not set: a folder of the
// temporary folder named for the user, trusted only while it is the user's
// own real folder with mode 0700. A name someone else made (or opened up) is
// passed over for the next name of the same list, so a second start still
// finds the first; when every name is taken, a new private folder of a random
// name.
#include "app/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

// Another user's id, for folders that user made (changing a folder's owner
// needs root).
constexpr uid_t kOtherUser = 65534;

class InstanceFolderFallback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        runtime = qgetenv("XDG_RUNTIME_DIR");
        tmpdir = qgetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        base = temp.path() + QStringLiteral("/zuvolive-") + QString::number(getuid());
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", runtime);
        if (tmpdir.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir);
    }
    QString Name(int i) const { return i == 0 ? base : base + QLatin1Char('-') + QString::number(i); }

    QTemporaryDir temp;
    QByteArray runtime, tmpdir;
    QString base;
};

bool MakeFolder(const QString& path, mode_t mode, uid_t owner = getuid())
{
    const QByteArray bytes = QFile::encodeName(path);
    return mkdir(bytes.constData(), 0700) == 0 && chmod(bytes.constData(), mode) == 0 &&
           (owner == getuid() || chown(bytes.constData(), owner, getgid()) == 0);
}

mode_t ModeOf(const QString& path)
{
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

} // namespace

TEST_F(InstanceFolderFallback, OnlyTheUsersOwnPrivateFolderIsUsed)
{
    struct Case {
        const char* what;
        bool needsRoot;
        std::function<bool(const QString& first)> prepare; // what lies at the first name
        bool firstUsed;
    };
    const QString elsewhere = temp.path() + QStringLiteral("/elsewhere");
    const Case cases[] = {
        {"nothing there: made owner-only", false, [](const QString&) { return true; }, true},
        {"the user's own, owner-only", false, [](const QString& first) { return MakeFolder(first, 0700); }, true},
        {"the user's own, open to all", false, [](const QString& first) { return MakeFolder(first, 0777); },
         false},
        {"the user's own, readable by the group", false,
         [](const QString& first) { return MakeFolder(first, 0750); }, false},
        {"another user's, mode 0777", true,
         [](const QString& first) { return MakeFolder(first, 0777, kOtherUser); }, false},
        {"another user's, owner-only", true,
         [](const QString& first) { return MakeFolder(first, 0700, kOtherUser); }, false},
        {"a link to a private folder", false,
         [&](const QString& first) {
             return MakeFolder(elsewhere, 0700) &&
                    QFile::link(elsewhere, first);
         },
         false},
        {"a file", false,
         [](const QString& first) {
             QFile file(first);
             return file.open(QIODevice::WriteOnly);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && getuid() != 0)
            continue; // only root can make a folder another user owns
        QDir(temp.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(temp.path()));
        ASSERT_TRUE(c.prepare(Name(0)));
        const QString folder = InstanceFolder();
        EXPECT_EQ(folder, c.firstUsed ? Name(0) : Name(1));
        EXPECT_EQ(ModeOf(folder) & 07777, mode_t(0700));
        EXPECT_TRUE(S_ISDIR(ModeOf(folder)));
        // A second start finds the same folder.
        EXPECT_EQ(InstanceFolder(), folder);
    }
}

TEST_F(InstanceFolderFallback, EveryNameTakenGivesANewPrivateFolder)
{
    QStringList taken;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(MakeFolder(Name(i), 0777));
        taken << Name(i);
    }
    const QString folder = InstanceFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_FALSE(taken.contains(folder));
    EXPECT_TRUE(folder.startsWith(base + QLatin1Char('-')));
    EXPECT_EQ(ModeOf(folder) & 07777, mode_t(0700));
    struct stat info {};
    ASSERT_EQ(lstat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, getuid());
}
