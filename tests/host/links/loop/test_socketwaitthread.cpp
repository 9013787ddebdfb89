// The datagram loop's wait on its own, with UDP sockets on loopback and a read
// step that drains them as the host's does: when it reads its watch (the
// first round and after a wake-up, not per datagram or tick), that a change
// always reaches the coming wait, and that a descriptor stuck in a hang-up,
// error or invalid state lets the loop sleep instead of spinning. Whether
// the loop sleeps is read from the kernel: blocked in poll() without a
// deadline. Also run under ThreadSanitizer.
#include "host/links/socketwaitthread.h"
#include "engine/base/threadpriority.h"
#include "hostfixture.h"
#include "tests/support/threadstate.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

sockaddr_in LoopbackAddress(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A UDP socket bound to a free loopback port (or to `port`).
int BoundSocket(uint16_t port = 0)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    const sockaddr_in address = LoopbackAddress(port);
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

uint16_t PortOf(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

bool SendTo(int from, uint16_t port)
{
    const sockaddr_in to = LoopbackAddress(port);
    return sendto(from, "datagram", 8, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 8;
}

// What poll() reports for fd at once (0: nothing).
short ReportedNow(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, 0) == 1 ? entry.revents : short(0);
}

// A UDP socket connected to a loopback port nobody listens on, after one
// send there: the kernel's port-unreachable answer is pending on it
// (POLLERR). With IP_RECVERR it is also queued on the socket's error queue,
// which only a read of that queue empties.
int RefusedSocket(bool errorQueue, uint16_t* refusedPort)
{
    const int fd = BoundSocket();
    const int placeholder = BoundSocket();
    *refusedPort = PortOf(placeholder);
    close(placeholder); // the port is free again: nobody listens there
    const int on = 1;
    const sockaddr_in to = LoopbackAddress(*refusedPort);
    if (fd < 0 || (errorQueue && setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on) != 0)
        || connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 || send(fd, "x", 1, 0) != 1) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

class WaitLoop : public ::testing::Test {
public:
    // Closed at the end of the test, after the loop.
    int Own(int fd)
    {
        if (fd >= 0)
            owned.push_back(fd);
        return fd;
    }

protected:
    ~WaitLoop() override
    {
        loop.reset(); // joined before the sockets it reads go
        for (int fd : owned)
            close(fd);
    }

    void SetWatch(std::vector<int> descriptors, int timeoutMs = -1)
    {
        std::lock_guard<std::mutex> lock(mutex);
        watched = std::move(descriptors);
        watchTimeoutMs = timeoutMs;
    }
    // The loop's thread, found by its name once it runs.
    void StartLoop()
    {
        loop = std::make_unique<SocketWaitThread>(
            [this](SocketWaitThread::Watch* watch) {
                std::function<void()> once;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    watch->descriptors = watched;
                    watch->timeoutMs = watchTimeoutMs;
                    once.swap(afterWatch);
                }
                watches.fetch_add(1);
                if (once)
                    once();
            },
            [this] { Read(); });
        ASSERT_TRUE(loop->Start());
        std::vector<int> threads;
        ASSERT_TRUE(hosttest::WaitFor([&] { return !(threads = testsupport::ThreadsNamed("zuvo-datagrams")).empty(); }));
        ASSERT_EQ(threads.size(), 1u);
        tid = threads.front();
    }
    // Blocked in poll() without a deadline: nothing wakes it but a
    // descriptor or the wake-up.
    bool Asleep() const { return testsupport::PollsWithoutDeadline(tid); }
    ::testing::AssertionResult FallsAsleep() const
    {
        if (hosttest::WaitFor([this] { return Asleep(); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the loop does not sleep: " << reads.load() << " reads, "
                                             << watches.load() << " watches, in "
                                             << testsupport::ReadTaskFile(tid, "syscall");
    }

    // The read step: every watched socket drained as the host's read does
    // (a pending error the kernel reports is consumed and the next datagram
    // read), datagrams counted per descriptor.
    void Read()
    {
        reads.fetch_add(1);
        std::function<void()> once;
        std::vector<int> descriptors;
        {
            std::lock_guard<std::mutex> lock(mutex);
            once.swap(duringRead);
            descriptors = watched;
        }
        for (int fd : descriptors) {
            char buffer[64];
            for (;;) {
                const ssize_t received = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (received >= 0) {
                    std::lock_guard<std::mutex> lock(mutex);
                    ++datagrams[fd];
                    continue;
                }
                if (errno == EINTR || errno == ECONNREFUSED)
                    continue;
                break;
            }
        }
        if (once)
            once();
    }
    int Datagrams(int fd)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return datagrams[fd];
    }
    ::testing::AssertionResult Reaches(int fd, int count)
    {
        if (hosttest::WaitFor([&] { return Datagrams(fd) >= count; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "descriptor " << fd << " read " << Datagrams(fd) << " of " << count;
    }

    std::mutex mutex;
    std::vector<int> watched;                   // guarded by mutex
    int watchTimeoutMs = -1;                    // guarded by mutex
    std::function<void()> afterWatch;           // guarded by mutex; run once by the next watch
    std::function<void()> duringRead;           // guarded by mutex; run once by the next read
    std::map<int, int> datagrams;               // guarded by mutex
    std::atomic<int> watches{0};
    std::atomic<int> reads{0};
    std::vector<int> owned;
    std::unique_ptr<SocketWaitThread> loop;
    int tid = 0;
};

// --- When the watch is read -----------------------------------------------------

// The watch takes the host's lock of the sets: a datagram, or a tick of a
// link read at an interval, is no change and must not read it again.
TEST_F(WaitLoop, ReadsTheWatchOnceWhileDatagramsCome)
{
    const int socketFd = Own(BoundSocket());
    const int sender = Own(BoundSocket());
    ASSERT_GE(socketFd, 0);
    ASSERT_GE(sender, 0);
    SetWatch({socketFd});
    StartLoop();
    for (int datagram = 1; datagram <= 5; ++datagram) {
        ASSERT_TRUE(FallsAsleep()) << "before datagram " << datagram;
        ASSERT_TRUE(SendTo(sender, PortOf(socketFd)));
        ASSERT_TRUE(Reaches(socketFd, datagram));
    }
    EXPECT_TRUE(FallsAsleep());
    EXPECT_EQ(watches.load(), 1);
}

// A datagram read late is a packet the receiver takes for late: where the
// user may have it, the loop's thread runs at the audio threads' nice value,
// and the thread that started it keeps its own.
TEST_F(WaitLoop, RunsAtTheAudioNiceValueWhereGranted)
{
    if (!testsupport::MayLowerNiceTo(kAudioThreadNice))
        GTEST_SKIP() << "this user may not lower a nice value (no privilege, RLIMIT_NICE too small)";
    const int starter = static_cast<int>(syscall(SYS_gettid));
    const int starterNice = testsupport::NiceValue(starter);
    ASSERT_GT(starterNice, kAudioThreadNice) << "the test must start above the audio nice value";
    const int socketFd = Own(BoundSocket());
    const int sender = Own(BoundSocket());
    ASSERT_GE(socketFd, 0);
    ASSERT_GE(sender, 0);
    SetWatch({socketFd});
    StartLoop();
    EXPECT_TRUE(hosttest::WaitFor([this] { return testsupport::NiceValue(tid) == kAudioThreadNice; }))
        << "the loop runs at nice " << testsupport::NiceValue(tid);
    EXPECT_EQ(testsupport::NiceValue(starter), starterNice);
    ASSERT_TRUE(SendTo(sender, PortOf(socketFd)));
    EXPECT_TRUE(Reaches(socketFd, 1));
}

TEST_F(WaitLoop, ReadsAtEveryTickWithoutReadingTheWatchAgain)
{
    SetWatch({}, 10);
    StartLoop();
    EXPECT_TRUE(hosttest::WaitFor([&] { return reads.load() >= 5; })) << "a timeout runs the read step";
    EXPECT_EQ(watches.load(), 1);
}

// A change of what the loop watches, made wherever the loop is, ends the
// coming wait: the socket opened then is read.
struct ChangeCase {
    const char* name;
    enum Where { WhileAsleep, DuringARead, RightAfterTheWatch } where;
};

void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class WatchChange : public WaitLoop, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(WatchChange, ReachesTheComingWait)
{
    const ChangeCase& c = GetParam();
    const int first = Own(BoundSocket());
    const int second = Own(BoundSocket());
    const int sender = Own(BoundSocket());
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_GE(sender, 0);
    // The second socket replaces the first, and the loop is told.
    std::atomic<bool> changed{false};
    auto change = [&] {
        SetWatch({second});
        changed = true;
        loop->Wake();
    };
    SetWatch({first});
    if (c.where == ChangeCase::RightAfterTheWatch) {
        std::lock_guard<std::mutex> lock(mutex);
        afterWatch = change;
    }
    StartLoop();
    if (c.where == ChangeCase::WhileAsleep) {
        ASSERT_TRUE(FallsAsleep());
        change();
    } else if (c.where == ChangeCase::DuringARead) {
        ASSERT_TRUE(FallsAsleep());
        {
            std::lock_guard<std::mutex> lock(mutex);
            duringRead = change;
        }
        ASSERT_TRUE(SendTo(sender, PortOf(first)));
        ASSERT_TRUE(Reaches(first, 1));
    }
    ASSERT_TRUE(hosttest::WaitFor([&] { return changed.load(); }));
    EXPECT_TRUE(hosttest::WaitFor([&] { return watches.load() >= 2; })) << "the change did not end the wait";
    ASSERT_TRUE(FallsAsleep());
    ASSERT_TRUE(SendTo(sender, PortOf(second)));
    EXPECT_TRUE(Reaches(second, 1));
    EXPECT_TRUE(FallsAsleep());
    EXPECT_EQ(watches.load(), 2);
}

INSTANTIATE_TEST_SUITE_P(Changes, WatchChange,
                         ::testing::Values(ChangeCase{"WhileAsleep", ChangeCase::WhileAsleep},
                                           ChangeCase{"DuringARead", ChangeCase::DuringARead},
                                           ChangeCase{"RightAfterTheWatch", ChangeCase::RightAfterTheWatch}));

// --- Descriptors that report without anything to read --------------------------

// A watched socket next to a healthy one, in a state poll() reports at once
// every time it is asked while the read step finds nothing to read there.
// Either the read step clears the state (a pending port-unreachable error,
// consumed by the read) and the socket stays watched, or the loop stops
// polling the socket until its watch changes: in both cases the loop sleeps,
// and the healthy socket's datagrams wake it.
struct StuckCase {
    const char* name;
    // Makes the socket in its state; its port for a datagram to it (0: none can reach it).
    std::function<int(WaitLoop* fixture, uint16_t* port)> make;
    short reported;    // what poll() reports for it before the loop starts
    bool readClears;   // the read step ends the state: datagrams to it are read afterwards
};

void PrintTo(const StuckCase& c, std::ostream* out)
{
    *out << c.name;
}

class StuckDescriptor : public WaitLoop, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(StuckDescriptor, LetsTheLoopSleepAndTheHealthySocketsBeRead)
{
    const StuckCase& c = GetParam();
    const int healthy = Own(BoundSocket());
    const int sender = Own(BoundSocket());
    ASSERT_GE(healthy, 0);
    ASSERT_GE(sender, 0);
    uint16_t stuckPort = 0;
    const int stuck = c.make(this, &stuckPort);
    ASSERT_GE(stuck, 0);
    ASSERT_TRUE(hosttest::WaitFor([&] { return (ReportedNow(stuck) & c.reported) == c.reported; }))
        << "the socket is not in its state: " << ReportedNow(stuck);
    SetWatch({healthy, stuck});
    StartLoop();
    ASSERT_TRUE(FallsAsleep()) << "with nothing sent";

    ASSERT_TRUE(SendTo(sender, PortOf(healthy)));
    EXPECT_TRUE(Reaches(healthy, 1));
    EXPECT_TRUE(FallsAsleep()) << "after a datagram on the healthy socket";

    if (c.readClears) {
        const int peer = Own(BoundSocket(stuckPort)); // the refused port answers now
        ASSERT_GE(peer, 0);
        ASSERT_TRUE(SendTo(peer, PortOf(stuck)));
        EXPECT_TRUE(Reaches(stuck, 1)) << "the socket whose error was read is watched no more";
        EXPECT_TRUE(FallsAsleep());
    }

    // A change: the loop looks at the watch again, meets the stuck socket
    // again, and sleeps.
    loop->Wake();
    EXPECT_TRUE(hosttest::WaitFor([&] { return watches.load() >= 2; }));
    EXPECT_TRUE(FallsAsleep()) << "after a change";
    ASSERT_TRUE(SendTo(sender, PortOf(healthy)));
    EXPECT_TRUE(Reaches(healthy, 2));
}

// A socket closed under the loop, its number still in the watch (its owner
// has not told the loop yet). The number is one this process can never have
// open (the descriptor limit), so no descriptor opened meanwhile takes it.
int ClosedSocket(WaitLoop*, uint16_t*)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    return limit.rlim_cur >= rlim_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() - 1
                                                                      : int(limit.rlim_cur);
}

// Shut down both ways (an unconnected socket is shut down all the same,
// though the call answers ENOTCONN): a hang-up with nothing to read.
int HungUpSocket(WaitLoop* fixture, uint16_t*)
{
    const int fd = fixture->Own(BoundSocket());
    if (fd >= 0)
        shutdown(fd, SHUT_RDWR);
    return fd;
}

int ErrorQueueSocket(WaitLoop* fixture, uint16_t* port)
{
    return fixture->Own(RefusedSocket(true, port));
}

int RefusedPortSocket(WaitLoop* fixture, uint16_t* port)
{
    return fixture->Own(RefusedSocket(false, port));
}

INSTANTIATE_TEST_SUITE_P(
    States, StuckDescriptor,
    ::testing::Values(StuckCase{"Closed", ClosedSocket, POLLNVAL, false},
                      StuckCase{"HungUp", HungUpSocket, POLLHUP, false},
                      StuckCase{"ErrorQueueTheReadLeaves", ErrorQueueSocket, POLLERR, false},
                      StuckCase{"PortUnreachableTheReadConsumes", RefusedPortSocket, POLLERR, true}));

} // namespace
