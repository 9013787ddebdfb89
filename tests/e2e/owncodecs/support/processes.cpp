#include "processes.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace owncodecs {

ScratchFolder::ScratchFolder()
{
    char pattern[] = "/tmp/zuvo-owncodecs-XXXXXX";
    // mkdtemp fills in the XXXXXX in place; on failure path_ stays empty and the destructor does
    // nothing.
    if (mkdtemp(pattern))
        path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    if (path_.empty())
        return;
    if (DIR* folder = opendir(path_.c_str())) {
        while (dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            // Entries are unlinked one level deep only, so a subfolder makes the rmdir below fail.
            if (name != "." && name != "..")
                unlink(File(name).c_str());
        }
        closedir(folder);
    }
    rmdir(path_.c_str());
}

namespace {

// A UDP socket bound to 127.0.0.1:port (0: any free port), or -1; *bound
// gets the port.
int BindUdp(uint16_t port, uint16_t* bound)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // getsockname reads back the port the kernel chose when port is 0.
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    *bound = ntohs(address.sin_port);
    return fd;
}

} // namespace

uint16_t FreeUdpPort()
{
    uint16_t port = 0;
    const int fd = BindUdp(0, &port);
    if (fd < 0)
        return 0;
    // The port is free again once this returns, so another process may take it before the caller
    // binds it.
    close(fd);
    return port;
}

uint16_t FreeRtpPort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        uint16_t port = 0;
        const int any = BindUdp(0, &port);
        if (any < 0)
            return 0;
        // The pair is an even port and the odd one after it: 40001 gives even 40000, which is
        // tried as partner, while 40002 tries 40003.
        const uint16_t even = uint16_t(port & ~1u);
        uint16_t other = 0;
        const int partner = BindUdp(port == even ? uint16_t(even + 1) : even, &other);
        close(any);
        if (partner >= 0) {
            close(partner);
            // An even port of 0 is not returned; another attempt is made.
            if (even != 0)
                return even;
        }
    }
    return 0;
}

UdpPortHold::UdpPortHold(uint16_t port)
{
    uint16_t bound = 0;
    fd_ = port != 0 ? BindUdp(port, &bound) : -1;
}

UdpPortHold::~UdpPortHold()
{
    if (fd_ >= 0)
        close(fd_);
}

bool UdpPortBound(uint16_t port)
{
    std::ifstream table("/proc/net/udp");
    std::string line;
    char wanted[8];
    // /proc/net/udp shows the local port as four upper-case hex digits, so 5004 becomes ":138C",
    // matched against the end of the address field.
    snprintf(wanted, sizeof wanted, ":%04X", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local;
        fields >> slot >> local;
        if (local.size() > 5 && local.compare(local.size() - 5, 5, wanted) == 0)
            return true;
    }
    return false;
}

ChildProgram::~ChildProgram()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool ChildProgram::Start(const std::vector<std::string>& args, const std::string& logPath)
{
    if (args.empty() || pid_ > 0)
        return false;
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // This runs after fd 1 is opened, so stderr goes to the same log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // argv points into copies, which outlives the call; posix_spawnp searches PATH for argv[0].
    const int failed = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        pid_ = -1;
        return false;
    }
    return true;
}

bool ChildProgram::Finish(double seconds)
{
    if (pid_ <= 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // Polled every 10 ms; only a normal exit with status 0 counts as success.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On timeout the child is killed and reaped so that no zombie remains.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return false;
}

std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace owncodecs
