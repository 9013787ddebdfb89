// The TLS transport's folder with the throw-away client identity: made in
// the user's private runtime folder (never loose in the temporary folder),
// owner-only, and what a run killed before its end left there is removed at
// the next start, while a running instance's folder stays.
#include "engine/signalling/sipporttls.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Makes a fresh folder under /tmp from the pattern; mkdtemp fills in the six X's in place, so the
// string names the folder made, or is empty when mkdtemp fails, which SetUp asserts against.
std::string MakeDir(const char* pattern)
{
    std::string path = std::string("/tmp/") + pattern + "-XXXXXX";
    return mkdtemp(&path[0]) ? path : std::string();
}

// Removes the folder and all below it through the shell; an empty path, as left by a failed
// MakeDir, runs nothing.
void RemoveTree(const std::string& path)
{
    if (!path.empty()) {
        EXPECT_EQ(std::system(("rm -rf '" + path + "'").c_str()), 0);
    }
}

// Gives the names in a folder without "." and ".."; a folder that cannot be opened gives an empty
// list.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

// lstat reports on the path itself, not on what a symlink points to; the mask keeps the permission
// bits with setuid, setgid and sticky, and a path that does not exist gives -1.
int ModeOf(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Cuts at the last slash: "/run/a/tls" gives "/run/a"; a path with no slash comes back whole.
std::string Parent(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

// A run of the transport in a child process: it makes its folder, tells the
// path and waits (to be killed, or to end when told).
class TransportRun {
public:
    // The child makes a folder, sends its path and a newline through the pipe, then waits in
    // pause() until a signal ends it. The parent reads until the newline or until the pipe closes,
    // and keeps the path without the newline. If pipe fails, no child is made and Folder() stays
    // empty.
    TransportRun()
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(pipeEnds[0]);
            const std::string folder = SipTlsMakeFolder(nullptr) + "\n";
            if (write(pipeEnds[1], folder.data(), folder.size()) != ssize_t(folder.size()))
                _exit(1);
            for (;;)
                pause();
        }
        close(pipeEnds[1]);
        char text[4096];
        ssize_t length = 0;
        // The path may arrive in pieces, so reads add up until the last byte is the newline; a
        // child that exits closes the pipe, read returns 0 and the loop ends.
        for (ssize_t got; (got = read(pipeEnds[0], text + length, sizeof text - size_t(length))) > 0;) {
            length += got;
            if (text[length - 1] == '\n')
                break;
        }
        close(pipeEnds[0]);
        // Nothing read, or only the newline, leaves folder_ empty, which the tests assert against.
        if (length > 1)
            folder_.assign(text, size_t(length - 1));
    }
    ~TransportRun() { Kill(); }
    // SIGKILL gives the child no chance to remove its folder; waitpid reaps it so it is gone
    // before the next SipTlsMakeFolder looks. Setting pid_ to -1 makes a second Kill, and the
    // destructor, do nothing.
    void Kill()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    const std::string& Folder() const { return folder_; }

private:
    pid_t pid_ = -1;
    std::string folder_;
};

class SipTlsFolder : public testing::Test {
protected:
    // Points XDG_RUNTIME_DIR and TMPDIR at fresh folders after noting whether and to what each was
    // set. The runtime folder is made owner-only, the case in which the first test expects the
    // transport to use it.
    void SetUp() override
    {
        const char* runtime = getenv("XDG_RUNTIME_DIR");
        const char* tmp = getenv("TMPDIR");
        savedRuntime_ = runtime ? runtime : "";
        savedTmp_ = tmp ? tmp : "";
        hadRuntime_ = runtime != nullptr;
        hadTmp_ = tmp != nullptr;
        runtime_ = MakeDir("zuvo-test-runtime");
        temporary_ = MakeDir("zuvo-test-tmp");
        ASSERT_FALSE(runtime_.empty());
        ASSERT_FALSE(temporary_.empty());
        ASSERT_EQ(chmod(runtime_.c_str(), 0700), 0);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        setenv("TMPDIR", temporary_.c_str(), 1);
    }
    void TearDown() override
    {
        // A variable that was unset before the test is unset again, not set to an empty string.
        hadRuntime_ ? setenv("XDG_RUNTIME_DIR", savedRuntime_.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
        hadTmp_ ? setenv("TMPDIR", savedTmp_.c_str(), 1) : unsetenv("TMPDIR");
        RemoveTree(runtime_);
        RemoveTree(temporary_);
    }

    std::string runtime_;
    std::string temporary_;

private:
    std::string savedRuntime_, savedTmp_;
    bool hadRuntime_ = false, hadTmp_ = false;
};

TEST_F(SipTlsFolder, LiesOwnerOnlyInTheRuntimeFolder)
{
    // The fallback when the runtime folder is missing or open to others: a per-user folder named
    // with the uid, inside TMPDIR.
    const std::string ownInTemporary = temporary_ + "/zuvolive-" + std::to_string(getuid());
    struct Case {
        const char* name;
        int runtimeMode;       // -1: XDG_RUNTIME_DIR not set
        bool inRuntime;        // else in the user's own folder in TMPDIR
    } cases[] = {
        {"private runtime folder", 0700, true},
        {"no runtime folder", -1, false},
        {"runtime folder others can enter", 0755, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A mode of -1 tests an unset XDG_RUNTIME_DIR; other cases set it again, since an earlier
        // case may have unset it.
        if (c.runtimeMode < 0) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
            ASSERT_EQ(chmod(runtime_.c_str(), mode_t(c.runtimeMode)), 0);
        }
        const std::string folder = SipTlsMakeFolder(nullptr);
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(Parent(folder), c.inRuntime ? runtime_ : ownInTemporary);
        // A runtime parent keeps the mode the case gave it; the per-user fallback folder must be
        // owner-only.
        EXPECT_EQ(ModeOf(Parent(folder)), c.inRuntime ? c.runtimeMode : 0700);
        EXPECT_EQ(ModeOf(folder), 0700);
        EXPECT_EQ(ModeOf(folder + "/agent.pem"), 0600);
        std::ifstream agent(folder + "/agent.pem");
        std::stringstream text;
        text << agent.rdbuf();
        EXPECT_NE(text.str().find("PRIVATE KEY"), std::string::npos);
        // Nothing of it lies loose in the temporary folder.
        for (const std::string& name : Entries(temporary_))
            EXPECT_EQ(name, "zuvolive-" + std::to_string(getuid()));
        SipTlsRemoveFolder(folder);
        EXPECT_FALSE(Exists(folder));
    }
}

TEST_F(SipTlsFolder, WhatAKilledRunLeftIsRemovedAtTheNextStart)
{
    // Both children make folders at the same time; one is killed, so its folder stays behind,
    // while the other keeps running.
    TransportRun killed;
    TransportRun running;
    ASSERT_FALSE(killed.Folder().empty());
    ASSERT_FALSE(running.Folder().empty());
    EXPECT_EQ(Parent(killed.Folder()), runtime_);
    killed.Kill();
    // A killed run cannot clean up: its key is still there.
    ASSERT_TRUE(Exists(killed.Folder() + "/agent.pem"));

    // Making the next folder must remove the killed run's leftover but not the folder of the run
    // still going.
    const std::string next = SipTlsMakeFolder(nullptr);
    ASSERT_FALSE(next.empty());
    EXPECT_FALSE(Exists(killed.Folder()));
    EXPECT_TRUE(Exists(running.Folder() + "/agent.pem")) << "a running instance keeps its folder";
    EXPECT_TRUE(Exists(next + "/agent.pem"));
    SipTlsRemoveFolder(next);
    running.Kill();
}

} // namespace
