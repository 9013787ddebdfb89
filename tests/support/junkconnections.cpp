/*
 * Opens many TCP connections from a chosen source address to a server under test, in groups of
 * shape.together. It can send each connection a text, whole or a byte at a time, and closes it
 * with a FIN or a reset. JunkSender runs this in a forked child and talks to it over a socketpair:
 * the child writes its count of completed connections, and with shape.hold it then waits for one
 * byte from Release before closing its last group. The remaining functions read /proc to count
 * this process's descriptors, the CLOSE-WAIT sockets on a port and the resident memory.
 */
#include "tests/support/junkconnections.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace testsupport {

namespace {

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A linger of zero seconds makes close abort the connection with a reset instead of the normal
// FIN.
void CloseAs(int fd, bool reset)
{
    if (reset) {
        linger hard{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
    }
    close(fd);
}

// Writes every connected socket's text a byte at a time, dripMs apart.
void Drip(const std::vector<int>& sockets, const std::vector<std::string>& texts, int dripMs)
{
    size_t longest = 0;
    for (const std::string& t : texts)
        longest = t.size() > longest ? t.size() : longest;
    // Round `at` sends byte `at` of each socket's text. With texts of 3 and 5 bytes and dripMs
    // 100, that is 5 rounds, about 500 ms. Socket k uses texts[k % size], so texts must not be
    // empty.
    for (size_t at = 0; at < longest; ++at) {
        for (size_t k = 0; k < sockets.size(); ++k) {
            const std::string& text = texts[k % texts.size()];
            if (at < text.size())
                (void)!send(sockets[k], text.data() + at, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(dripMs));
    }
}

} // namespace

std::string RandomBytes(size_t length, uint32_t seed)
{
    std::string out(length, '\0');
    // A zero state stays zero under xorshift, so seed 0 runs as 1. The same seed always gives the
    // same bytes.
    uint32_t x = seed ? seed : 1u;
    for (char& c : out) {
        // xorshift32: enough to look like anything but SIP.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x & 0xFF);
    }
    return out;
}

int SendJunkConnections(const std::string& address, int port, const JunkShape& shape, int holdFd)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1)
        return 0;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    if (inet_pton(AF_INET, shape.source.c_str(), &from.sin_addr) != 1)
        return 0;
    int connected = 0;
    for (int i = 0; i < shape.count;) {
        std::vector<pollfd> group;
        for (int k = 0; k < shape.together && i < shape.count; ++k, ++i) {
            const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (s < 0)
                break;
            if (bind(s, reinterpret_cast<sockaddr*>(&from), sizeof(from)) != 0) {
                close(s);
                continue;
            }
            // A non-blocking connect normally reports EINPROGRESS. Such sockets are watched for
            // POLLOUT, which marks the end of the handshake whether it succeeded or failed.
            if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0 || errno == EINPROGRESS)
                group.push_back({s, POLLOUT, 0});
            else
                close(s);
        }
        // Each group gets up to 10 s to finish connecting. Sockets still pending after that are
        // closed with the rest.
        const int64_t end = NowMs() + 10000;
        size_t pending = group.size();
        std::vector<int> up;
        while (pending > 0 && NowMs() < end) {
            if (poll(group.data(), group.size(), 100) <= 0)
                continue;
            for (pollfd& p : group) {
                // A handled socket has events 0, but poll can still report errors or hang-ups for
                // it. This check keeps it from being counted twice.
                if (p.events == 0 || p.revents == 0)
                    continue;
                int error = 0;
                socklen_t length = sizeof(error);
                getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &length);
                if (error == 0) {
                    ++connected;
                    up.push_back(p.fd);
                    if (!shape.texts.empty() && shape.dripMs <= 0) {
                        // connected is already incremented here, so with two texts the first
                        // connection sends texts[1] and the second sends texts[0].
                        const std::string& text = shape.texts[size_t(connected) % shape.texts.size()];
                        // Blocking for the text: binary junk may be larger than one write takes.
                        size_t sent = 0;
                        const int64_t writeEnd = NowMs() + 5000;
                        while (sent < text.size() && NowMs() < writeEnd) {
                            const ssize_t n = send(p.fd, text.data() + sent, text.size() - sent,
                                                   MSG_NOSIGNAL | MSG_DONTWAIT);
                            if (n > 0) {
                                sent += size_t(n);
                                continue;
                            }
                            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                                break;
                            pollfd out{p.fd, POLLOUT, 0};
                            poll(&out, 1, 50);
                        }
                    }
                }
                // Failed connections also leave the pending count, but they stay in group so they
                // are closed below.
                p.events = 0;
                --pending;
            }
        }
        if (!shape.texts.empty() && shape.dripMs > 0)
            Drip(up, shape.texts, shape.dripMs);
        // Only the last group is held. Earlier groups are closed at the end of their own pass, so
        // at most shape.together connections are open at once. The count goes to the parent, and
        // the read then blocks until Release sends a byte.
        if (shape.hold && holdFd >= 0 && i >= shape.count) {
            (void)!write(holdFd, &connected, sizeof(connected));
            char go = 0;
            (void)!read(holdFd, &go, 1);
        }
        for (const pollfd& p : group)
            CloseAs(p.fd, shape.reset);
    }
    return connected;
}

JunkSender::JunkSender(const std::string& address, int port, const JunkShape& shape)
{
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends_) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        close(ends_[0]);
        rlimit raised{};
        getrlimit(RLIMIT_NOFILE, &raised);
        // Raises the soft descriptor limit to the hard one so a large group of sockets can open.
        raised.rlim_cur = raised.rlim_max;
        setrlimit(RLIMIT_NOFILE, &raised);
        const int connected = SendJunkConnections(address, port, shape, shape.hold ? ends_[1] : -1);
        if (!shape.hold)
            (void)!write(ends_[1], &connected, sizeof(connected));
        // _exit skips the atexit handlers and static destructors inherited from the test program.
        _exit(0);
    }
    // With the child's end closed here, a child that exits without writing gives end-of-file, and
    // Connected returns -1 instead of blocking.
    close(ends_[1]);
    ends_[1] = -1;
}

JunkSender::~JunkSender()
{
    // Release comes first so a held child is not left waiting. The child is then killed and reaped
    // in any case.
    Release();
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (ends_[0] >= 0)
        close(ends_[0]);
}

int JunkSender::Connected()
{
    int connected = -1;
    // Blocks until the child writes. Without hold, that happens after every connection is closed;
    // with hold, once the last group is up.
    if (ends_[0] < 0 || read(ends_[0], &connected, sizeof(connected)) != sizeof(connected))
        return -1;
    return connected;
}

void JunkSender::Release()
{
    if (ends_[0] >= 0)
        (void)!write(ends_[0], "x", 1);
}

int OpenDescriptors()
{
    int count = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(fds))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(fds);
    }
    // opendir's own descriptor appears in the listing, while . and .. are skipped above. A
    // directory that cannot be opened gives -1.
    return count - 1;   // the directory's own
}

int WaitForDescriptors(int most, int timeoutMs)
{
    const int64_t end = NowMs() + timeoutMs;
    int now = OpenDescriptors();
    while (now > most && NowMs() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        now = OpenDescriptors();
    }
    return now;
}

int CloseWaitConnections(int localPort)
{
    // The kernel's state code for CLOSE-WAIT in /proc/net/tcp.
    constexpr int kCloseWait = 0x08;
    int count = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);   // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            // Each line holds slot, local address, remote address and state, all in hex. For
            // example, a local field ending in :1F90 is port 8080.
            fields >> slot >> local >> remote >> state;
            const size_t colon = local.rfind(':');
            if (colon == std::string::npos)
                continue;
            const long port = std::strtol(local.c_str() + colon + 1, nullptr, 16);
            // These are sockets on that port whose peer has closed but which this side has not yet
            // closed.
            if (port == localPort && std::strtol(state.c_str(), nullptr, 16) == kCloseWait)
                ++count;
        }
    }
    return count;
}

int64_t ResidentKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::strtoll(line.c_str() + 6, nullptr, 10);
    return -1;
}

} // namespace testsupport
