// Owner-only folders kept for the program's own data: the folders a call
// makes are 0700 whatever the umask, an open folder of the user's own is
// narrowed, and nothing else is touched (folders on the way, a link, a file).
#include "engine/base/privatefolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Uses lstat, so a link reports its own mode rather than its target's; yields only the permission
// bits, or mode_t(-1) when nothing is at the path.
mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

// Each test gets a fresh root at 0755 and a umask of 022. Under that umask a plain mkdir would
// give 0755, so any 0700 seen must come from KeepPrivateFolder. TearDown restores the old umask
// and deletes the root.
class PrivateFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/privatefolder.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        ASSERT_EQ(chmod(root.c_str(), 0755), 0);
        oldMask = umask(022);
    }
    void TearDown() override
    {
        umask(oldMask);
        const std::string remove = "rm -rf '" + root + "'";
        EXPECT_EQ(std::system(remove.c_str()), 0);
    }
    std::string root;
    mode_t oldMask = 0;
};

TEST_F(PrivateFolder, MakesOrNarrowsOnlyTheUsersOwnFolders)
{
    struct Case {
        const char* name;
        // Builds the starting state below root and returns false if any step fails, which stops
        // the test at the ASSERT.
        std::function<bool(const std::string& root)> prepare;
        const char* path; // below root
        bool kept;
        // Modes afterwards, below root (-1: not there).
        std::vector<std::pair<const char*, int>> modes;
    } cases[] = {
        {"missing, with folders missing on the way", [](const std::string&) { return true; }, "/a/b/c/", true,
         {{"/a", 0700}, {"/a/b", 0700}, {"/a/b/c", 0700}}},
        {"open, an earlier build's",
         [](const std::string& r) { return mkdir((r + "/a").c_str(), 0755) == 0 && mkdir((r + "/a/b").c_str(), 0755) == 0; },
         "/a/b", true, {{"/a", 0755}, {"/a/b", 0700}}},
        {"already owner-only", [](const std::string& r) { return mkdir((r + "/a").c_str(), 0700) == 0; }, "/a", true,
         {{"/a", 0700}}},
        {"a link to an open folder",
         [](const std::string& r) {
             // The chmod sets 0755 exactly, since the mode given to mkdir is filtered by the
             // umask.
             return mkdir((r + "/open").c_str(), 0755) == 0 && chmod((r + "/open").c_str(), 0755) == 0 &&
                    symlink((r + "/open").c_str(), (r + "/a").c_str()) == 0;
         },
         "/a", false, {{"/open", 0755}}},
        {"a file",
         [](const std::string& r) {
             const int fd = open((r + "/a").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
             return fd >= 0 && close(fd) == 0;
         },
         "/a", false,
         {{"/a", 0644}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties root between cases while keeping root itself, so each case starts from nothing.
        const std::string remove = "rm -rf '" + root + "'/*";
        ASSERT_EQ(std::system(remove.c_str()), 0);
        ASSERT_TRUE(c.prepare(root));
        EXPECT_EQ(KeepPrivateFolder(root + c.path), c.kept);
        EXPECT_EQ(ModeOf(root), mode_t(0755)) << "the folder above stays as it was";
        // A mode of -1 in the table means the path must not exist, which is what ModeOf returns
        // for a missing path.
        for (const auto& mode : c.modes)
            EXPECT_EQ(int(ModeOf(root + mode.first)), mode.second) << mode.first;
    }
}

} // namespace
