#include "jackserver.h"

#include "host/audio/asio/jackclient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/prctl.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace asiotest {

namespace {

constexpr auto kStartDeadline = std::chrono::seconds(30);
constexpr auto kStopDeadline = std::chrono::seconds(15);

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> FilesInShm()
{
    std::vector<std::string> files;
    if (DIR* dir = opendir("/dev/shm")) {
        while (dirent* entry = readdir(dir))
            files.emplace_back(entry->d_name);
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string uniqueName()
{
    static std::atomic<int> count{0};
    return "zuvotest" + std::to_string(getpid()) + "x" + std::to_string(count++);
}

bool exitedWithin(pid_t pid, std::chrono::steady_clock::duration limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

std::vector<std::string> JackServerFilesInShm()
{
    std::vector<std::string> files;
    for (const std::string& name : FilesInShm()) {
        if (name == "jack-shm-registry" || StartsWith(name, "jack_db-"))
            continue;
        if (StartsWith(name, "jack_") || StartsWith(name, "jack-"))
            files.push_back(name);
    }
    return files;
}

JackServer::~JackServer()
{
    Stop();
}

bool JackServer::Start(const JackServerOptions& options)
{
    if (pid_ > 0) {
        return false;
    }
    name_ = uniqueName();
    logPath_ = "/tmp/" + name_ + ".log";
    // -t: the server waits this long for a client before it drops it; the
    // default (500 ms) is shorter than a sanitizer build on a loaded machine
    // may need to answer, and a dropped client fails its open or start.
    // -S: the server runs synchronously, so a cycle starts only once every
    // client has finished the one before. By default it starts the next
    // cycle on time and runs the graph around a client the machine holds up,
    // which then reads and writes its ports out of turn for as many periods
    // as it is held, while the server reports one xrun for it all.
    // -r: no real-time scheduling for the server and its clients.
    std::vector<std::string> args = {"jackd", "--no-mlock", "-t", "10000", "-n", name_, "-d", "dummy",
                                     "-r", std::to_string(options.rate), "-p", std::to_string(options.period),
                                     "-C", std::to_string(options.captures), "-P", std::to_string(options.playbacks)};
    if (options.synchronous)
        args.insert(args.begin() + 1, "-S");
    if (!options.realtime)
        args.insert(args.begin() + 1, "-r");
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    // No device reservation through D-Bus: there is no session bus here.
    std::vector<std::string> env = {"JACK_NO_AUDIO_RESERVATION=1"};
    for (char** e = environ; *e; ++e) {
        env.push_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    const int log = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (log < 0) {
        return false;
    }
    pid_ = fork();
    if (pid_ == 0) {
        // The server ends with the test, even when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, 0);
        dup2(log, 1);
        dup2(log, 2);
        execvpe("jackd", argv.data(), envp.data());
        _exit(127);
    }
    close(log);
    if (pid_ < 0) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1; // it ended: the log says why
            removeFilesOfItsName();
            return false;
        }
        if (jack_client_t* probe = OpenJackClient("zuvo-test-probe", name_)) {
            CloseJackClient(probe);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Stop();
    return false;
}

void JackServer::Stop()
{
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    if (!exitedWithin(pid_, kStopDeadline)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    removeFilesOfItsName();
    unlink(logPath_.c_str());
}

void JackServer::removeFilesOfItsName() const
{
    // jack_<server>_<uid>_<n> (sockets) and jack_sem.<uid>_<server>_<client>
    // (semaphores). The shared memory segments are numbered, not named: what
    // a killed server held stays until the test's /dev/shm goes with it.
    const std::string socketPrefix = "jack_" + name_ + "_";
    const std::string semaphoreInfix = "_" + name_ + "_";
    for (const std::string& file : FilesInShm()) {
        if (StartsWith(file, socketPrefix) ||
            (StartsWith(file, "jack_sem.") && file.find(semaphoreInfix) != std::string::npos))
            unlink(("/dev/shm/" + file).c_str());
    }
}

std::string JackServer::log() const
{
    return ReadFile(logPath_);
}

} // namespace asiotest
