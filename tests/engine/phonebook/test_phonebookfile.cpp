#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// What an append that the disk refuses part-way leaves behind. The refusal
// is made in a child process, so the namespace or limit stays its own: a
// tmpfs filled to the last page in a mount namespace (the disk is full), or
// a file size limit (the same short write, EFBIG instead of ENOSPC).
struct AppendOutcome {
    std::string skipped; // why the refusal could not be made here
    int refusedResult = 0, refusedErrno = 0;
    std::string afterRefusal;
    int laterResult = 0;
    std::string afterLater;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Fills the file system holding folder until it refuses another byte.
bool FillUp(const std::string& folder)
{
    const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string block(4096, 'f');
    ssize_t written = 0;
    while ((written = write(fd, block.data(), block.size())) > 0) {
    }
    const bool full = written < 0 && errno == ENOSPC;
    close(fd);
    return full;
}

enum class Refusal { FullDisk, FileSizeLimit };

// In a child: writes `before`, makes the disk refuse, appends `row`, lifts
// the refusal and appends `row` again; the parent gets what each left.
AppendOutcome AppendAgainstRefusal(Refusal refusal, const std::string& folder, const std::string& before,
                                   const std::string& row)
{
    int channel[2];
    AppendOutcome outcome;
    if (pipe(channel) != 0) {
        outcome.skipped = "no pipe";
        return outcome;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        auto report = [&](const std::string& text) {
            const char* at = text.data();
            size_t left = text.size();
            while (left > 0) {
                const ssize_t n = write(channel[1], at, left);
                if (n <= 0)
                    break;
                at += n;
                left -= size_t(n);
            }
            _exit(0);
        };
        const std::string path = folder + "/local.csv";
        if (refusal == Refusal::FullDisk) {
            // Private propagation first: the tmpfs must not appear outside.
            if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
                report(std::string("S") + "no mount namespace with a tmpfs: " + strerror(errno));
        }
        if (SavePhonebookFile(path.c_str(), before.data(), int32_t(before.size())) != 0)
            report(std::string("S") + "no phonebook to start from: " + strerror(errno));
        rlimit unlimited{};
        getrlimit(RLIMIT_FSIZE, &unlimited);
        if (refusal == Refusal::FullDisk) {
            if (!FillUp(folder))
                report("Sthe tmpfs did not fill up");
        } else {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit = unlimited;
            limit.rlim_cur = rlim_t(before.size() + row.size() / 2);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                report(std::string("S") + "no file size limit: " + strerror(errno));
        }
        errno = 0;
        const int refused = AppendPhonebookFile(path.c_str(), row.data(), int32_t(row.size()));
        const int refusedErrno = errno;
        const std::string afterRefusal = ReadAll(path);
        if (refusal == Refusal::FullDisk)
            unlink((folder + "/filler").c_str());
        else
            setrlimit(RLIMIT_FSIZE, &unlimited);
        const int later = AppendPhonebookFile(path.c_str(), row.data(), int32_t(row.size()));
        const std::string afterLater = ReadAll(path);
        std::ostringstream text;
        text << "R" << refused << ' ' << refusedErrno << ' ' << afterRefusal.size() << ' ' << later << ' '
             << afterLater.size() << ' ' << afterRefusal << afterLater;
        report(text.str());
    }
    close(channel[1]);
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (text.empty() || (text[0] != 'R' && text[0] != 'S')) {
        ADD_FAILURE() << "the child reported nothing, status " << status;
        return outcome;
    }
    if (text[0] == 'S') {
        outcome.skipped = text.substr(1);
        return outcome;
    }
    std::istringstream fields(text.substr(1));
    size_t refusalBytes = 0, laterBytes = 0;
    fields >> outcome.refusedResult >> outcome.refusedErrno >> refusalBytes >> outcome.laterResult >> laterBytes;
    fields.get();
    std::string rest(std::istreambuf_iterator<char>(fields), {});
    outcome.afterRefusal = rest.substr(0, refusalBytes);
    outcome.afterLater = rest.substr(std::min(refusalBytes, rest.size()));
    EXPECT_EQ(outcome.afterLater.size(), laterBytes);
    return outcome;
}

// A row refused part-way by the disk leaves the phonebook exactly as it was
// (no half row without its line end for the next load to read or the next
// append to join onto), and says so; once there is room the row goes on
// whole.
TEST_F(PhonebookFile, RefusedAppendLeavesTheFileAsItWas)
{
    const std::string before = "profile,Password,\n\r\"Studio A\",secret,\n\r";
    // Longer than what is left of the phonebook's page on the full tmpfs.
    const std::string row = "\"Reporter " + std::string(6000, 'r') + "\",pw,\n\r";
    const struct {
        const char* name;
        Refusal refusal;
        int error;
    } cases[] = {{"full disk", Refusal::FullDisk, ENOSPC}, {"file size limit", Refusal::FileSizeLimit, EFBIG}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppendOutcome outcome = AppendAgainstRefusal(c.refusal, folder, before, row);
        if (!outcome.skipped.empty()) {
            // Only a process that may not make a mount namespace gets here.
            ASSERT_EQ(c.refusal, Refusal::FullDisk) << outcome.skipped;
            std::printf("full-disk case not run: %s\n", outcome.skipped.c_str());
            continue;
        }
        EXPECT_EQ(outcome.refusedResult, -1);
        EXPECT_EQ(outcome.refusedErrno, c.error);
        EXPECT_EQ(outcome.afterRefusal, before);
        EXPECT_EQ(outcome.laterResult, 0);
        EXPECT_EQ(outcome.afterLater, before + row);
    }
}

} // namespace
