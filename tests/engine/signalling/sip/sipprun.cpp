/*
 * Runs sipp as a child process and follows it by its process id. Start builds the argument list,
 * forks and execs sipp, then waits until the child holds its port. It checks this by matching
 * socket inodes from the /proc/net tables against the links in the child's /proc/<pid>/fd. Wait
 * and Done reap the child and set pid_ to -1, so the destructor only stops a run still going:
 * SIGTERM first, then SIGKILL after two seconds. ScenarioFromTemplate writes filled-in scenarios,
 * and sipp its logs, into the working directory, where Log reads them back.
 */
#include "sipprun.h"

#include "engine/base/clock.h"
#include "tests/support/loopbackports.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace siptest {

int FreeSipPort()
{
    return testsupport::FreeUdpAndTcpPort();
}

namespace {

// How long a child may take to open its port on a loaded machine.
constexpr int kBindTimeoutMs = 10000;
// A TCP socket's state in the kernel's tables when it listens.
constexpr int kTcpListen = 0x0A;

// The inodes of the sockets on `port` in /proc/net/<table> (IPv4 and IPv6).
std::set<unsigned long> SocketsOnPort(const std::string& table, int port, bool listeningOnly)
{
    std::set<unsigned long> inodes;
    // The IPv4 table comes first, then its IPv6 twin. A table that cannot be opened reads as empty
    // and adds nothing.
    for (const std::string& family : {table, table + "6"}) {
        std::ifstream file("/proc/net/" + family);
        std::string line;
        std::getline(file, line); // the column names
        while (std::getline(file, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
            unsigned long inode = 0;
            // The inode is the tenth column of each row; a row with fewer fields is skipped.
            if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode))
                continue;
            // The local port follows the last colon and is written in hex: "0100007F:13C4" gives
            // 0x13C4, which is 5060.
            const size_t colon = local.rfind(':');
            if (colon == std::string::npos || std::stoi(local.substr(colon + 1), nullptr, 16) != port)
                continue;
            // Only TCP asks for the listening state, so for UDP a socket in any state counts.
            if (listeningOnly && std::stoi(state, nullptr, 16) != kTcpListen)
                continue;
            inodes.insert(inode);
        }
    }
    return inodes;
}

// Whether one of the process's open files is one of these sockets.
bool HoldsSocket(pid_t pid, const std::set<unsigned long>& inodes)
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* fds = opendir(folder.c_str());
    if (!fds)
        return false;
    bool found = false;
    while (dirent* entry = readdir(fds)) {
        char target[64];
        // readlink writes no terminator, so one byte is kept free for the '\0' set below.
        const ssize_t length = readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        if (length <= 0)
            continue;
        target[length] = '\0';
        unsigned long inode = 0;
        // Only links of the form "socket:[inode]" match; links to files or pipes fail the scan.
        if (sscanf(target, "socket:[%lu]", &inode) == 1 && inodes.count(inode)) {
            found = true;
            break;
        }
    }
    closedir(fds);
    return found;
}

} // namespace

bool WaitUntilListening(pid_t pid, int port, bool tcp, int timeoutMs)
{
    const int64_t end = MonotonicMs() + timeoutMs;
    while (MonotonicMs() < end) {
        // The tcp flag doubles as listeningOnly: for TCP only a listening socket counts, while for
        // UDP any bound socket does.
        if (HoldsSocket(pid, SocketsOnPort(tcp ? "tcp" : "udp", port, tcp)))
            return true;
        // Ended before it bound? Asked without reaping: its owner still stops it by its id.
        siginfo_t ended{};
        // WNOHANG leaves si_pid at 0 while the child runs. WNOWAIT keeps an ended child unreaped,
        // so Wait or the destructor can still collect it.
        if (waitid(P_PID, id_t(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid)
            return false;
        SleepMs(10);
    }
    return false;
}

std::string ScenarioFromTemplate(const std::string& templateName, const std::map<std::string, std::string>& fields,
                                 const std::string& outputName)
{
    std::ifstream in(std::string(ZUVO_SIPP_SCENARIOS) + "/" + templateName);
    std::stringstream text;
    text << in.rdbuf();
    std::string scenario = text.str();
    for (const auto& f : fields) {
        const std::string key = "[" + f.first + "]";
        // The search resumes after the inserted value, so a value that contains its own key is not
        // replaced again and again.
        for (size_t at = scenario.find(key); at != std::string::npos; at = scenario.find(key, at + f.second.size()))
            scenario.replace(at, key.size(), f.second);
    }
    char cwd[4096];
    // If getcwd fails, the path falls back to one relative to ".".
    const std::string path = std::string(getcwd(cwd, sizeof(cwd)) ? cwd : ".") + "/" + outputName;
    std::ofstream out(path);
    out << scenario;
    return path;
}

Sipp::~Sipp()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        const int64_t end = MonotonicMs() + 2000;
        int status = 0;
        // The loop also ends when waitpid returns -1, for example when the child has already been
        // reaped.
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (MonotonicMs() > end) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            SleepMs(10);
        }
    }
}

bool Sipp::Start(const std::string& scenario, int port, const std::string& target,
                 const std::map<std::string, std::string>& keys, int calls, const std::string& transport,
                 const std::string& address)
{
    port_ = port;
    // With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole name is used. The name
    // is then cut at the first dot: "call_answered.xml" gives "call_answered".
    const std::string file = scenario.substr(scenario.rfind('/') + 1);
    const std::string name = file.substr(0, file.find('.'));
    log_ = "sipp_" + name + "_" + std::to_string(port) + ".log";
    // Logs from an earlier run on the same scenario and port are removed, so Log shows only this
    // run.
    unlink(log_.c_str());
    unlink((log_ + ".errors").c_str());
    std::vector<std::string> args = {"sipp",
                                     "-sf",
                                     scenario[0] == '/' ? scenario
                                                        : std::string(ZUVO_SIPP_SCENARIOS) + "/" + scenario,
                                     "-i",
                                     address,
                                     "-p",
                                     std::to_string(port),
                                     "-m",
                                     std::to_string(calls),
                                     "-nostdin",
                                     "-t",
                                     transport,
                                     "-timeout",
                                     "15s",
                                     "-timeout_error",
                                     "-trace_msg",
                                     "-message_file",
                                     log_,
                                     "-trace_err",
                                     "-error_file",
                                     log_ + ".errors"};
    for (const auto& k : keys) {
        args.push_back("-key");
        args.push_back(k.first);
        args.push_back(k.second);
    }
    // Arguments from SetArguments go after the fixed ones and the keys, and the target comes last.
    // They also stay in place for every later Start.
    args.insert(args.end(), arguments_.begin(), arguments_.end());
    if (!target.empty())
        args.push_back(target);
    pid_ = fork();
    if (pid_ < 0)
        return false;
    if (pid_ == 0) {
        // The child's standard input, output and error go to /dev/null, so sipp writes nothing to
        // the test's terminal.
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp("sipp", argv.data());
        // If exec fails, the child ends with 127. WaitUntilListening then sees it has ended and
        // returns false.
        _exit(127);
    }
    // A server scenario must have bound its port before it is called; a
    // client one before the answers to what it sends come back.
    return WaitUntilListening(pid_, port, transport[0] != 'u', kBindTimeoutMs);
}

int Sipp::Wait(int timeoutMs)
{
    if (pid_ <= 0)
        return -1;
    const int64_t end = MonotonicMs() + timeoutMs;
    int status = 0;
    while (true) {
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            // A child ended by a signal rather than an exit gives -1.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (MonotonicMs() > end) {
            kill(pid_, SIGTERM);
            waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        SleepMs(10);
    }
}

bool Sipp::Done(int* exitCode)
{
    // When no run is going, Done reports it as finished with code -1.
    if (pid_ <= 0) {
        *exitCode = -1;
        return true;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_)
        return false;
    pid_ = -1;
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

std::string Sipp::Log() const
{
    std::stringstream text;
    // The error log comes first, then the message log; files that are missing or empty add
    // nothing.
    for (const std::string& name : {log_ + ".errors", log_}) {
        std::ifstream file(name);
        if (file.is_open() && file.peek() != std::ifstream::traits_type::eof())
            text << file.rdbuf();
    }
    return text.str();
}

} // namespace siptest
