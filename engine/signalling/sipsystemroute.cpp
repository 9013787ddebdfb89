/*
 * Turns a SIP destination into a loose route holding an address from the system resolver, when the
 * stack's own resolution would not reach the host. SipSystemRoute parses the destination as a To
 * header and skips address literals, other schemes and URIs with maddr. When SRV look-ups are on
 * and no port is given, it asks SipNameInHostsFile whether to resolve the name itself. The first
 * getaddrinfo result becomes "<sip:addr:port;lr>".
 */
#include "engine/signalling/sipsystemroute.h"

#include "engine/signalling/sipporttls.h"

#include <sofia-sip/sip_header.h>
#include <sofia-sip/su_alloc.h>
#include <sofia-sip/url.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char kHostsFile[] = "/etc/hosts";
// A longer line arrives in several fgets pieces and is skipped whole.
constexpr int kHostsLineLimit = 4096;
constexpr int kSipPort = 5060;
// Default ports by scheme when the URI names none: 5061 for sips, 5060 for sip.
constexpr int kSipsPort = 5061;

// Compares ASCII without regard to case, as host names do; the lengths must match first.
bool SameName(const char* a, size_t aLength, const std::string& b)
{
    if (aLength != b.size())
        return false;
    for (size_t i = 0; i < aLength; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

bool SipNameInHostsFile(const std::string& name, const char* hostsPath)
{
    FILE* file = std::fopen(hostsPath, "r");
    if (!file)
        return false;
    char line[kHostsLineLimit];
    bool found = false;
    bool skipping = false;   // inside a line longer than the limit
    while (!found && std::fgets(line, sizeof line, file)) {
        const size_t length = std::strlen(line);
        // A piece without a newline is either part of an overlong line or the file's last line.
        const bool whole = length > 0 && line[length - 1] == '\n';
        if (skipping || !whole) {
            // The rest of an overlong line is skipped, its last piece too
            // (also when the file ends without a newline).
            const bool rest = skipping;
            skipping = !whole;
            // A short last line with no newline at end of file is still parsed; only pieces that
            // continue an overlong line are dropped.
            if (rest || !std::feof(file))
                continue;
        }
        if (char* comment = std::strchr(line, '#'))
            *comment = '\0';
        // The address, then its names.
        int field = 0;
        for (const char* at = line; *at && !found;) {
            while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r')
                ++at;
            const char* start = at;
            while (*at && *at != ' ' && *at != '\t' && *at != '\n' && *at != '\r')
                ++at;
            if (at == start)
                break;
            if (field++ > 0)
                found = SameName(start, size_t(at - start), name);
        }
    }
    std::fclose(file);
    return found;
}

std::string SipSystemRoute(const char* destination, bool dnsSrv, bool ipv6)
{
    if (!destination || !destination[0])
        return std::string();
    su_home_t home[1] = {SU_HOME_INIT(home)};
    std::string route;
    // A name-addr parses as a To header; a bare URI in angle brackets, so
    // its parameters stay the URI's.
    const bool nameAddr = std::strchr(destination, '<') != nullptr;
    // For example, "sip:a@b;transport=tcp" becomes "<sip:a@b;transport=tcp>", so ";transport"
    // stays a URI parameter instead of a header parameter.
    const std::string header = nameAddr ? std::string(destination) : "<" + std::string(destination) + ">";
    const sip_to_t* to = sip_to_make(home, header.c_str());
    const url_t* url = to ? to->a_url : nullptr;
    const bool sips = url && url->url_type == url_sips;
    const char* host = url ? url->url_host : nullptr;
    // An address (IPv6 in brackets, as the URI gives it) needs no resolver.
    const bool address = host && (host[0] == '[' || SipTlsHostIsAddress(host));
    if (host && host[0] && (url->url_type == url_sip || sips) && !address && !url_has_param(url, "maddr")) {
        const bool portGiven = url->url_port && url->url_port[0];
        // With SRV on, a name without a port goes to the system resolver only if the hosts file
        // lists it.
        if (!dnsSrv || portGiven || SipNameInHostsFile(host, kHostsFile)) {
            addrinfo hints{};
            hints.ai_family = ipv6 ? AF_INET6 : AF_INET;
            hints.ai_socktype = SOCK_DGRAM;
            addrinfo* found = nullptr;
            // Only the first result is used; fixing the socket type avoids one entry per type.
            if (getaddrinfo(host, nullptr, &hints, &found) == 0 && found) {
                char address[INET6_ADDRSTRLEN] = {};
                const void* raw = found->ai_family == AF_INET6
                                      ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(found->ai_addr)->sin6_addr)
                                      : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr);
                if (inet_ntop(found->ai_family, raw, address, sizeof address)) {
                    const std::string port = portGiven ? url->url_port : std::to_string(sips ? kSipsPort : kSipPort);
                    const std::string literal =
                        found->ai_family == AF_INET6 ? "[" + std::string(address) + "]" : std::string(address);
                    route = std::string("<") + (sips ? "sips:" : "sip:") + literal + ":" + port + ";lr>";
                }
            }
            if (found)
                freeaddrinfo(found);
        }
    }
    // The parsed header and its URL strings live in home, which is freed only after route has
    // copied what it needs.
    su_home_deinit(home);
    return route;
}
