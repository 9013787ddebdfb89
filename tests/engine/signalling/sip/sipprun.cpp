#include "sipprun.h"

#include "engine/base/clock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace siptest {

int FreeUdpPort()
{
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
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
        for (size_t at = scenario.find(key); at != std::string::npos; at = scenario.find(key, at + f.second.size()))
            scenario.replace(at, key.size(), f.second);
    }
    char cwd[4096];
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
    const std::string file = scenario.substr(scenario.rfind('/') + 1);
    const std::string name = file.substr(0, file.find('.'));
    log_ = "sipp_" + name + "_" + std::to_string(port) + ".log";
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
    if (!target.empty())
        args.push_back(target);
    pid_ = fork();
    if (pid_ < 0)
        return false;
    if (pid_ == 0) {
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
        _exit(127);
    }
    // Give a server scenario time to bind its port.
    SleepMs(target.empty() ? 300 : 50);
    return true;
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

std::string Sipp::Log() const
{
    std::stringstream text;
    for (const std::string& name : {log_ + ".errors", log_}) {
        std::ifstream file(name);
        if (file.is_open() && file.peek() != std::ifstream::traits_type::eof())
            text << file.rdbuf();
    }
    return text.str();
}

} // namespace siptest
