/*
 * Gives a test network namespaces of its own through the "ip" program, and UDP sockets bound
 * inside them. The constructor replaces any namespace left under the same name and brings up its
 * loopback. Ip and ExecPrefix run commands inside the namespace, and AddVethPair uses Ip on both
 * namespaces. SetResolver writes the per-namespace resolv.conf, which the destructor removes after
 * deleting the namespace. UdpSocketIn joins a namespace on a helper thread and returns the socket
 * it binds there.
 */
#include "tests/support/netnamespace.h"

#include "tests/support/runprogram.h"

#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

bool Run(const std::vector<std::string>& args, std::string* error)
{
    const ProgramOutput output = RunProgram(args);
    if (output.status == 0)
        return true;
    if (error) {
        *error = "";
        for (const std::string& arg : args)
            *error += arg + " ";
        *error += "-> " + std::to_string(output.status) + ": " + output.err;
    }
    return false;
}

std::string ResolverFolder(const std::string& name)
{
    return "/etc/netns/" + name;
}

} // namespace

NetworkNamespace::NetworkNamespace(const std::string& tag)
    : name_("zt-" + tag + "-" + std::to_string(getpid()))
{
    RunProgram({"ip", "netns", "del", name_}); // a leftover of a killed run
    // Both steps must succeed for ok_, and the loopback is only brought up when the add succeeded.
    ok_ = Run({"ip", "netns", "add", name_}, nullptr) && Ip({"link", "set", "lo", "up"});
}

NetworkNamespace::~NetworkNamespace()
{
    RunProgram({"ip", "netns", "del", name_});
    if (resolverWritten_) {
        // The file goes before the folder because rmdir only removes an empty folder.
        unlink((ResolverFolder(name_) + "/resolv.conf").c_str());
        rmdir(ResolverFolder(name_).c_str());
    }
}

bool NetworkNamespace::Ip(const std::vector<std::string>& args, std::string* error) const
{
    std::vector<std::string> command = {"ip", "-n", name_};
    command.insert(command.end(), args.begin(), args.end());
    return Run(command, error);
}

std::vector<std::string> NetworkNamespace::ExecPrefix() const
{
    return {"ip", "netns", "exec", name_};
}

bool NetworkNamespace::SetResolver(const std::string& nameserver)
{
    // The mkdir results are ignored, so a folder that already exists is fine; a folder that cannot
    // be made shows up as the ofstream failing.
    mkdir("/etc/netns", 0755);
    mkdir(ResolverFolder(name_).c_str(), 0755);
    std::ofstream file(ResolverFolder(name_) + "/resolv.conf");
    file << "nameserver " << nameserver << "\noptions timeout:2 attempts:1\n";
    // This is set even when the write fails, so the destructor still tries to remove whatever was
    // made.
    resolverWritten_ = true;
    return bool(file);
}

bool AddVethPair(const NetworkNamespace& a, const std::string& aEnd, const NetworkNamespace& b,
                 const std::string& bEnd, std::string* error)
{
    // The veth is made in `a`'s namespace and its peer is moved straight into `b`; the
    // short-circuit leaves in `error` the reason of the first step that failed.
    return a.Ip({"link", "add", aEnd, "type", "veth", "peer", "name", bEnd, "netns", b.Name()}, error)
        && a.Ip({"link", "set", aEnd, "up"}, error) && b.Ip({"link", "set", bEnd, "up"}, error);
}

int UdpSocketIn(const std::string& namespaceName, const std::string& address, int port)
{
    int result = -1;
    std::thread helper([&] {
        // "ip netns add" keeps each namespace as a file under /var/run/netns, and setns needs an
        // open descriptor of that file.
        const int nsFd = open(("/var/run/netns/" + namespaceName).c_str(), O_RDONLY | O_CLOEXEC);
        if (nsFd < 0)
            return;
        // setns moves only this helper thread, and a socket keeps the namespace it was made in
        // after the thread ends.
        const bool joined = setns(nsFd, CLONE_NEWNET) == 0;
        close(nsFd);
        if (!joined)
            return;
        sockaddr_storage local{};
        socklen_t length = 0;
        int family = AF_INET;
        auto* v4 = reinterpret_cast<sockaddr_in*>(&local);
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&local);
        // The address is tried as IPv4 first, then as IPv6, and bind gets the size of whichever
        // struct was filled; the port is cut to 16 bits.
        if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
            v4->sin_family = AF_INET;
            v4->sin_port = htons(uint16_t(port));
            length = sizeof *v4;
        } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
            family = AF_INET6;
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(uint16_t(port));
            length = sizeof *v6;
        } else {
            return;
        }
        const int fd = socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), length) != 0) {
            close(fd);
            return;
        }
        result = fd;
    });
    // Joining before the read makes the helper's write of `result` visible here; every early
    // return leaves it at -1.
    helper.join();
    return result;
}

} // namespace testsupport
