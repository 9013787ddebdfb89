// Child processes of a test: peer programs (ffmpeg, dnsmasq, a second engine
// driver) started with their output in a log and stopped by their process
// id, and this test program itself run again as a child, with a filter, to
// act as a second engine host (one engine per process) or to run inside a
// network namespace.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A child program; the destructor kills it by its pid when it still runs.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // args[0] is looked up in PATH; stdin is /dev/null, stdout and stderr go
    // to logPath. `environment` entries ("NAME=value") are added to this
    // process's environment for the child.
    bool Start(const std::vector<std::string>& args, const std::string& logPath,
               const std::vector<std::string>& environment = {});
    // Waits up to `seconds` for the end: true when it exited with status 0.
    // A child still running then is killed.
    bool Finish(double seconds);
    void Kill();
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// The path of the running test program.
std::string ThisProgram();

// Runs `testName` (one test's full name, for example "HostChild.DISABLED_Receive")
// of this test program as a child, behind `prefix` (for example
// {"ip", "netns", "exec", "ns1"}), and waits up to `seconds` for its end.
// The child's tests are written DISABLED_ so that they run only this way;
// they read their arguments from `environment`. True when that test ran and
// passed; the child's output is in logPath.
bool RunThisProgram(const std::vector<std::string>& prefix, const std::string& testName,
                    const std::vector<std::string>& environment, const std::string& logPath, double seconds);

// The same in two steps, for a parent that works beside the child: start it,
// then (after the child's Finish) ask whether its test ran and passed.
// `arguments` follow the test framework's own (which it takes out of argv).
bool StartThisProgram(ChildProcess& child, const std::vector<std::string>& prefix, const std::string& testName,
                      const std::vector<std::string>& environment, const std::string& logPath,
                      const std::vector<std::string>& arguments = {});
bool ChildTestPassed(const std::string& logPath, const std::string& testName);

} // namespace testsupport
