/*
 * Runs other programs as children with stdin from /dev/null and stdout and stderr in one log,
 * waits for them or kills them by pid, and runs this test binary again under a gtest filter.
 * StartThisProgram builds the command (prefix, this program's path, gtest flags) and passes it to
 * ChildProcess::Start. The parent then calls Finish, which reaps the child, and ChildTestPassed
 * reads the log. pid_ is -1 when no child is owned, so Start can refuse a second child and Kill
 * does nothing after reaping.
 */
#include "tests/support/childprocess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {

ChildProcess::~ChildProcess()
{
    Kill();
}

bool ChildProcess::Start(const std::vector<std::string>& args, const std::string& logPath,
                         const std::vector<std::string>& environment)
{
    if (args.empty() || pid_ > 0)
        return false;
    // posix_spawnp takes arrays of char*, so the strings are copied to get writable buffers. argv
    // and envp point into copies and envCopies, which must outlive the spawn call.
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopies;
    for (char** entry = environ; *entry; ++entry)
        envCopies.emplace_back(*entry);
    // The caller's entries are appended after the inherited ones.
    envCopies.insert(envCopies.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& entry : envCopies)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // stderr becomes a duplicate of the log descriptor opened as 1, so both streams interleave in
    // one file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int failed = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        pid_ = -1;
        return false;
    }
    return true;
}

bool ChildProcess::Finish(double seconds)
{
    if (pid_ <= 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Polled every 10 ms with WNOHANG instead of blocking, so the deadline holds. A child
        // ended by a signal counts as failed.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Kill();
    return false;
}

void ChildProcess::Kill()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    // The blocking wait reaps the killed child, so no zombie is left.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string ThisProgram()
{
    char path[4096];
    // readlink adds no terminator, so one byte is kept free for it.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();
    path[length] = '\0';
    return path;
}

bool StartThisProgram(ChildProcess& child, const std::vector<std::string>& prefix, const std::string& testName,
                      const std::vector<std::string>& environment, const std::string& logPath,
                      const std::vector<std::string>& arguments)
{
    std::vector<std::string> args = prefix;
    args.push_back(ThisProgram());
    // The child's tests are named DISABLED_, and gtest skips them without this flag.
    args.push_back("--gtest_also_run_disabled_tests");
    args.push_back("--gtest_filter=" + testName);
    args.insert(args.end(), arguments.begin(), arguments.end());
    return child.Start(args, logPath, environment);
}

bool ChildTestPassed(const std::string& logPath, const std::string& testName)
{
    // A filter that matches nothing passes too: the test must have run.
    std::ifstream log(logPath);
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // The trailing space keeps "A.B" from matching the OK line of a longer name such as "A.Bc".
    return text.find("[       OK ] " + testName + " ") != std::string::npos;
}

bool RunThisProgram(const std::vector<std::string>& prefix, const std::string& testName,
                    const std::vector<std::string>& environment, const std::string& logPath, double seconds)
{
    ChildProcess child;
    return StartThisProgram(child, prefix, testName, environment, logPath) && child.Finish(seconds)
        && ChildTestPassed(logPath, testName);
}

} // namespace testsupport
