// Network namespaces of a test's own, for tests that need addresses other
// than loopback: made with "ip netns", joined by veth pairs and bridges,
// and removed at the end with everything in them. Needs root. Programs run
// inside one through ExecPrefix(); they see the resolver set with
// SetResolver (ip netns exec mounts /etc/netns/<name>/resolv.conf over
// /etc/resolv.conf for them).
#pragma once
#include <string>
#include <vector>

namespace testsupport {

class NetworkNamespace {
public:
    // A fresh namespace named "zt-<tag>-<pid>" with its loopback up.
    explicit NetworkNamespace(const std::string& tag);
    // Deletes the namespace and its resolver folder. Stop the programs that
    // run inside it first.
    ~NetworkNamespace();
    NetworkNamespace(const NetworkNamespace&) = delete;
    NetworkNamespace& operator=(const NetworkNamespace&) = delete;

    bool ok() const { return ok_; }
    const std::string& Name() const { return name_; }
    // "ip -n <name> <args...>"; false (with the reason in `error`) when it fails.
    bool Ip(const std::vector<std::string>& args, std::string* error = nullptr) const;
    // Prefix that runs a program inside: {"ip", "netns", "exec", name}.
    std::vector<std::string> ExecPrefix() const;
    // The name server that programs run through ExecPrefix ask.
    bool SetResolver(const std::string& nameserver);

private:
    std::string name_;
    bool ok_ = false;
    bool resolverWritten_ = false;
};

// A veth pair: `aEnd` in `a`, `bEnd` in `b`, both up.
bool AddVethPair(const NetworkNamespace& a, const std::string& aEnd, const NetworkNamespace& b,
                 const std::string& bEnd, std::string* error = nullptr);

// A UDP socket made inside the named namespace (on a helper thread that joins
// it, so the calling thread stays where it is) and bound to address:port
// (0 = any free port). -1 when it fails. The caller closes it.
int UdpSocketIn(const std::string& namespaceName, const std::string& address, int port);

} // namespace testsupport
