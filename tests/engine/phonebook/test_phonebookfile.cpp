#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/phonebook/phonebookfile.h"

namespace {

class PhonebookFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zuvo-phonebook-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/local.csv";
        // A permissive umask must not make the phonebook readable by others.
        oldMask = umask(0);
    }
    void TearDown() override
    {
        umask(oldMask);
        unlink(path.c_str());
        unlink((path + ".tmp").c_str());
        rmdir(folder.c_str());
    }
    std::string Contents() const
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    mode_t Mode() const
    {
        struct stat info{};
        EXPECT_EQ(stat(path.c_str(), &info), 0);
        return info.st_mode & 0777;
    }
    std::string folder;
    std::string path;
    mode_t oldMask = 0;
};

TEST_F(PhonebookFile, SavedAndAppendedFilesAreOwnerOnly)
{
    const std::string header = "profile,Password,\n\r";
    ASSERT_EQ(SavePhonebookFile(path.c_str(), header.data(), int32_t(header.size())), 0);
    EXPECT_EQ(Mode(), 0600u);
    EXPECT_EQ(Contents(), header);

    ASSERT_EQ(AppendPhonebookFile(path.c_str(), "\"A\",secret,\n\r", 13), 0);
    EXPECT_EQ(Contents(), header + "\"A\",secret,\n\r");

    // An existing file readable by others is narrowed when written.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(AppendPhonebookFile(path.c_str(), "x", 1), 0);
    EXPECT_EQ(Mode(), 0600u);
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(SavePhonebookFile(path.c_str(), "new", 3), 0);
    EXPECT_EQ(Mode(), 0600u);
    EXPECT_EQ(Contents(), "new");

    unlink(path.c_str());
    ASSERT_EQ(AppendPhonebookFile(path.c_str(), "row", 3), 0);
    EXPECT_EQ(Mode(), 0600u);
}

TEST_F(PhonebookFile, FailedSaveKeepsTheOldFile)
{
    ASSERT_EQ(SavePhonebookFile(path.c_str(), "old", 3), 0);
    // The temporary file cannot be made: a folder stands in its place.
    ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0700), 0);
    EXPECT_EQ(SavePhonebookFile(path.c_str(), "new", 3), -1);
    EXPECT_EQ(Contents(), "old");
    rmdir((path + ".tmp").c_str());
    EXPECT_EQ(SavePhonebookFile((folder + "/missing/book.csv").c_str(), "x", 1), -1);
    EXPECT_EQ(SavePhonebookFile(path.c_str(), nullptr, 5), -1);
}

} // namespace
