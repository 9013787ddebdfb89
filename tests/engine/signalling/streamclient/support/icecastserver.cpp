/*
 * Runs a private icecast2 server on loopback ports for the stream client tests and reads back what
 * it reports. Start picks two adjacent free ports, writes a configuration, forks icecast2 (as
 * nobody through setpriv when run as root) and waits until the statistics page answers with the
 * admin password; a port taken in the meantime makes it choose again. Once it is ready, a nudge
 * thread asks for a missing page every 100 ms until Stop, which ends that thread before ending the
 * process. MountValue, MountValueNow and WaitMountGone search the statistics page fetched by
 * HttpGet; MountListener reads a mount's bytes on its own thread, and SilentListener listens but
 * never accepts.
 */
#include "support/icecastserver.h"

#include "engine/base/clock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace icecasttest {

namespace {

int ConnectLoopback(int32_t port, int timeoutMs)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    timeval tv = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// send may take only part of the text, so it loops on the rest; MSG_NOSIGNAL turns a peer that
// closed into an error instead of a SIGPIPE that would end the test process. False on an error or
// a send of zero bytes.
bool SendAll(int fd, const std::string& text)
{
    size_t sent = 0;
    while (sent < text.size()) {
        ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// Base64 with '=' padding, for the Basic authorization header: each three bytes make 24 bits read
// back as four six-bit digits, and a last group of one or two bytes ends in "==" or "=". Four
// bytes give eight characters ending in "==".
std::string Base64(const std::string& text)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < text.size(); i += 3) {
        uint32_t v = uint32_t(uint8_t(text[i])) << 16;
        if (i + 1 < text.size())
            v |= uint32_t(uint8_t(text[i + 1])) << 8;
        if (i + 2 < text.size())
            v |= uint8_t(text[i + 2]);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < text.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < text.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// Reads the port the kernel gave a socket bound to port 0; getsockname's result is not checked,
// and on failure the zeroed address gives 0.
int32_t BoundPort(int fd)
{
    sockaddr_in address = {};
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

int BindLoopback(int32_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// Looks for a port p such that p and p + 1 both bind at this moment, the two ports icecast2 takes.
// Both sockets are closed before returning so icecast2 can bind them. A try that draws 65535 has
// no neighbour and is spent; 0 comes back when no socket can be made or all 50 tries fail.
int32_t FreePortPair()
{
    for (int attempt = 0; attempt < 50; attempt++) {
        int first = BindLoopback(0);
        if (first < 0)
            return 0;
        int32_t port = BoundPort(first);
        int second = port < 65535 ? BindLoopback(port + 1) : -1;
        close(first);
        if (second >= 0) {
            close(second);
            return port;
        }
    }
    return 0;
}

// HTTP/1.0 makes the server close after its reply, so the recv loop ends at the end of the stream
// or at the two-second receive timeout. The reply comes with its headers; it is empty when no
// connection can be made.
std::string HttpGet(int32_t port, const std::string& path, const std::string& user, const std::string& password)
{
    int fd = ConnectLoopback(port, 2000);
    if (fd < 0)
        return "";
    std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n";
    if (!user.empty())
        request += "Authorization: Basic " + Base64(user + ":" + password) + "\r\n";
    request += "\r\n";
    std::string reply;
    if (SendAll(fd, request)) {
        char chunk[4096];
        ssize_t n;
        while ((n = recv(fd, chunk, sizeof chunk, 0)) > 0)
            reply.append(chunk, size_t(n));
    }
    close(fd);
    return reply;
}

IcecastServer::~IcecastServer()
{
    Stop();
}

// Every false return leaves a reason in *reason, which the fixtures use as the skip message.
bool IcecastServer::Start(std::string* reason)
{
    if (!audiotest::HaveProgram("icecast2")) {
        *reason = "icecast2 is not installed";
        return false;
    }
    if (dir_.Path().empty()) {
        *reason = "no temporary folder";
        return false;
    }
    // As root the log folder goes to nobody and the temporary folder is opened to others, so the
    // server running as nobody can reach it.
    bool root = geteuid() == 0;
    std::string logs = dir_.File("log");
    mkdir(logs.c_str(), 0755);
    if (root) {
        // icecast2 refuses to run as root: it runs as nobody, who must reach
        // the folder and write the logs.
        passwd* nobody = getpwnam("nobody");
        if (!nobody) {
            *reason = "no user nobody";
            return false;
        }
        chmod(dir_.Path().c_str(), 0755);
        if (chown(logs.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            *reason = "cannot hand the log folder to nobody";
            return false;
        }
    }
    // A free port can be taken by another program between the choice and
    // icecast2's bind; icecast2 then ends at start and a new pair is chosen.
    for (int choice = 0; choice < kPortChoices; choice++) {
        // A fresh pair on each try, since a PortTaken result means the last pair is no longer
        // free.
        port_ = FreePortPair();
        if (port_ == 0) {
            *reason = "no free port pair";
            return false;
        }
        switch (Launch(root, reason)) {
        case Launched::Ready:
            return true;
        case Launched::PortTaken:
            continue;
        case Launched::Failed:
            return false;
        }
    }
    *reason = "icecast2 found its port taken " + std::to_string(kPortChoices) + " times";
    return false;
}

// Starts the server again on the same port after Stop, so clients set up with its address reach it
// again; a port taken in the meantime is a failure, not a new choice. A port_ of 0 means Start
// never chose one.
bool IcecastServer::StartAgain(std::string* reason)
{
    Stop();
    if (port_ == 0) {
        *reason = "the server was never started";
        return false;
    }
    switch (Launch(geteuid() == 0, reason)) {
    case Launched::Ready:
        return true;
    case Launched::PortTaken:
        *reason = "port " + std::to_string(port_) + " was taken while the server was down";
        return false;
    case Launched::Failed:
        break;
    }
    return false;
}

// Writes the configuration again, starts icecast2 with its output in output.txt, and gives
// PortTaken when that output says the listener socket could not be made, Failed when it ends or
// stays silent past kReadyTimeoutMs, and Ready when its statistics page answers.
IcecastServer::Launched IcecastServer::Launch(bool root, std::string* reason)
{
    std::string logs = dir_.File("log");
    // Burst on connect hands a late listener up to 65536 bytes that the mount already holds; the
    // shoutcast-mount setting names the mount SHOUTcast sources reach, and the logs go to the
    // private folder that Logs reads.
    std::string config = std::string("<icecast><location>test</location><admin>test@localhost</admin>") +
                         "<limits><clients>20</clients><sources>8</sources><queue-size>1048576</queue-size>"
                         "<client-timeout>30</client-timeout><header-timeout>15</header-timeout>"
                         "<source-timeout>10</source-timeout><burst-on-connect>1</burst-on-connect>"
                         "<burst-size>65536</burst-size></limits>"
                         "<authentication><source-password>" + kSourcePassword +
                         "</source-password><admin-user>admin</admin-user><admin-password>" + kAdminPassword +
                         "</admin-password></authentication><hostname>127.0.0.1</hostname>"
                         "<listen-socket><port>" + std::to_string(port_) +
                         "</port><bind-address>127.0.0.1</bind-address><shoutcast-mount>" + kShoutcastMount +
                         "</shoutcast-mount></listen-socket><fileserve>1</fileserve>"
                         "<paths><basedir>/usr/share/icecast2</basedir><logdir>" + logs +
                         "</logdir><webroot>/usr/share/icecast2/web</webroot>"
                         "<adminroot>/usr/share/icecast2/admin</adminroot></paths>"
                         "<logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog>"
                         "<loglevel>3</loglevel></logging><security><chroot>0</chroot></security></icecast>\n";
    std::string configPath = dir_.File("icecast.xml");
    if (!audiotest::WriteFile(configPath, std::vector<uint8_t>(config.begin(), config.end()))) {
        *reason = "cannot write the configuration";
        return Launched::Failed;
    }
    // Readable by all, so icecast2 running as nobody can read it.
    chmod(configPath.c_str(), 0644);
    // icecast2 reports a failed start on its own output, before its logs open.
    std::string outputPath = dir_.File("output.txt");
    int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output < 0) {
        *reason = "cannot write icecast2's output";
        return Launched::Failed;
    }
    pid_ = fork();
    if (pid_ < 0) {
        close(output);
        *reason = "fork failed";
        return Launched::Failed;
    }
    // In the child, input comes from /dev/null and both output streams go to output.txt; exit code
    // 127 when exec fails, which the parent's waitpid then sees as an end at start.
    if (pid_ == 0) {
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            dup2(devnull, 0);
        dup2(output, 1);
        dup2(output, 2);
        if (root)
            execlp("setpriv", "setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "icecast2", "-c",
                   configPath.c_str(), static_cast<char*>(nullptr));
        else
            execlp("icecast2", "icecast2", "-c", configPath.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output);
    // Ready once this icecast2 answers its statistics page with this admin
    // password: whatever else may answer on the port, and a server that
    // accepts connections before it serves, do not count. Of its two ports
    // (listeners, SHOUTcast sources) it keeps running with the one it got.
    int64_t deadline = MonotonicMs() + kReadyTimeoutMs;
    while (MonotonicMs() < deadline) {
        std::vector<uint8_t> said = audiotest::ReadFile(outputPath);
        // Checked before the exit check in each round, so a port clash is told apart from other
        // ends at start.
        if (std::string(said.begin(), said.end()).find("Could not create listener socket") != std::string::npos) {
            Stop();
            return Launched::PortTaken;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            *reason = "icecast2 ended at start";
            return Launched::Failed;
        }
        if (HttpGet(port_, "/admin/stats", "admin", kAdminPassword).find("</icestats>") != std::string::npos) {
            StartNudges();
            return Launched::Ready;
        }
        SleepMs(50);
    }
    *reason = "icecast2 did not answer within " + std::to_string(kReadyTimeoutMs / 1000) + " s";
    Stop();
    return Launched::Failed;
}

// icecast2 2.4 sends every reply that is not a stream (a source's "200 OK",
// a refusal, the statistics page) from one file thread, which ends when it
// has nothing left to send and starts again with the next reply. A reply
// queued just as the thread ends is left unsent until another reply starts
// it: a source that logs on then waits for an answer that never comes, seen
// about once in 2,000 replies given one after another. A real server's
// other visitors start the thread again; here a request for a missing page
// every 100 ms does, so a reply caught so comes that much late, not never.
void IcecastServer::StartNudges()
{
    // The flag is set before the thread starts so its loop runs; the thread uses this object, so
    // Stop, also run by the destructor, joins it first.
    nudging_ = true;
    nudger_ = std::thread([this] {
        while (nudging_) {
            if (!nudgesPaused_) {
                int fd = ConnectLoopback(port_, 500);
                if (fd >= 0) {
                    SendAll(fd, "GET /nudge HTTP/1.0\r\n\r\n");
                    close(fd);
                }
            }
            // Sleeps in 10 ms steps so Stop waits at most about 10 ms, plus a connect under way,
            // for the thread to end.
            for (int i = 0; i < 10 && nudging_; i++)
                SleepMs(10);
        }
    });
}

// Ends the nudge thread first so it stops connecting to a server on its way out. SIGCONT comes
// before SIGTERM so a server held by Pause can act on it; after 60 checks 50 ms apart, about 3 s,
// SIGKILL follows. With pid_ at -1, later calls only join.
void IcecastServer::Stop()
{
    nudging_ = false;
    if (nudger_.joinable())
        nudger_.join();
    if (pid_ <= 0)
        return;
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 60; i++) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        SleepMs(50);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

// Does nothing when no server runs; SIGSTOP holds the whole process, so it neither reads from
// sources nor answers.
void IcecastServer::Pause(bool paused)
{
    if (pid_ <= 0)
        return;
    // No requests pile up unanswered while the server stands still.
    nudgesPaused_ = paused;
    kill(pid_, paused ? SIGSTOP : SIGCONT);
}

// Up to 40 tries 50 ms apart, about 2 s; an empty value counts as not there yet, and the result is
// empty when the value never shows.
std::string IcecastServer::MountValue(const std::string& mount, const std::string& name) const
{
    // The statistics follow a source change a moment later.
    for (int attempt = 0; attempt < 40; attempt++) {
        std::string value = MountValueNow(mount, name);
        if (!value.empty())
            return value;
        SleepMs(50);
    }
    return "";
}

// A text search, not an XML parse: it finds the mount's source element, cuts it at its closing tag
// so another mount's value is not taken, and returns the text between the name's tags as the page
// writes it, entities and all.
std::string IcecastServer::MountValueNow(const std::string& mount, const std::string& name) const
{
    std::string stats = HttpGet(port_, "/admin/stats", "admin", kAdminPassword);
    size_t start = stats.find("<source mount=\"" + mount + "\">");
    if (start == std::string::npos)
        return "";
    size_t end = stats.find("</source>", start);
    std::string entry = stats.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string open = "<" + name + ">";
    size_t value = entry.find(open);
    if (value == std::string::npos)
        return "";
    value += open.size();
    size_t close = entry.find("</" + name + ">", value);
    return close == std::string::npos ? "" : entry.substr(value, close - value);
}

// A reply without the closing icestats tag, such as no answer or one cut short, does not count as
// gone; the do loop checks at least once even with a timeout of 0.
bool IcecastServer::WaitMountGone(const std::string& mount, int timeoutMs) const
{
    int64_t deadline = MonotonicMs() + timeoutMs;
    do {
        std::string stats = HttpGet(port_, "/admin/stats", "admin", kAdminPassword);
        if (stats.find("</icestats>") != std::string::npos &&
            stats.find("<source mount=\"" + mount + "\">") == std::string::npos)
            return true;
        SleepMs(20);
    } while (MonotonicMs() < deadline);
    return false;
}

// Both logs, each after a header line; a log not yet written adds only its header.
std::string IcecastServer::Logs() const
{
    std::string text;
    for (const char* name : {"access.log", "error.log"}) {
        std::vector<uint8_t> log = audiotest::ReadFile(dir_.File("log") + "/" + name);
        text += std::string("--- ") + name + "\n" + std::string(log.begin(), log.end());
    }
    return text;
}

namespace {
// One lock shared by every listener's body.
std::mutex bodyLock;
}

// stop_ and shutdown end the reader: shutdown makes a waiting recv return, so the join does not
// wait on the server; the socket is closed only after the join, so the reader never reads a closed
// descriptor.
MountListener::~MountListener()
{
    stop_ = true;
    if (socket_ >= 0)
        shutdown(socket_, SHUT_RDWR);
    if (reader_.joinable())
        reader_.join();
    if (socket_ >= 0)
        close(socket_);
}

// Reads the headers one byte at a time so no stream byte ends up among them; a reply without "
// 200" fails. The 100 ms receive timeout set afterwards lets the reader look at stop_ at least
// that often.
bool MountListener::Open(int32_t port, const std::string& mount)
{
    socket_ = ConnectLoopback(port, 3000);
    if (socket_ < 0 || !SendAll(socket_, "GET " + mount + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"))
        return false;
    std::string headers;
    char c;
    while (headers.find("\r\n\r\n") == std::string::npos && recv(socket_, &c, 1, 0) == 1)
        headers += c;
    if (headers.find(" 200") == std::string::npos)
        return false;
    timeval tv = {0, 100000};
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    reader_ = std::thread([this] {
        uint8_t chunk[8192];
        while (!stop_) {
            ssize_t n = recv(socket_, chunk, sizeof chunk, 0);
            // 0 is the end of the stream; a timeout or an interrupted recv only repeats the loop.
            if (n == 0)
                break;
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                    continue;
                break;
            }
            std::lock_guard<std::mutex> guard(bodyLock);
            body_.insert(body_.end(), chunk, chunk + n);
            received_ = body_.size();
        }
    });
    return true;
}

// Waits until at least the asked bytes came or the timeout passed, then returns all read so far,
// which may be fewer or more; the body is kept, so a later call returns it again from its start.
std::vector<uint8_t> MountListener::Take(size_t bytes, int timeoutMs)
{
    int64_t deadline = MonotonicMs() + timeoutMs;
    while (received_ < bytes && MonotonicMs() < deadline)
        SleepMs(10);
    std::lock_guard<std::mutex> guard(bodyLock);
    return body_;
}

// Listens with a backlog of 8 but never accepts: a client's connect completes and nothing ever
// answers, the silent server the timeout test needs; a failed bind or listen leaves port_ unset.
SilentListener::SilentListener()
{
    socket_ = BindLoopback(0);
    if (socket_ >= 0 && listen(socket_, 8) == 0)
        port_ = BoundPort(socket_);
}

SilentListener::~SilentListener()
{
    if (socket_ >= 0)
        close(socket_);
}

} // namespace icecasttest
