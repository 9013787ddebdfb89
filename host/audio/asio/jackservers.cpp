/*
 * Builds the JACK driver list and maps driver names back to servers. driverNames either reports
 * the one server of a client already open, or probes the default server and then each server found
 * by its socket, opening and closing a client of each. makeDriver turns a name back into a server
 * and builds a JackAsioDriver for it. JackServerOfDriver undoes JackDriverName, except that the
 * default server comes back as the empty name, which opens the same server.
 */
#include "host/audio/asio/jackservers.h"

#include "host/audio/asio/jackasiodriver.h"
#include "host/audio/asio/jackclient.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kDriverPrefix[] = "JACK";

// A running JACK 2 server listens on the socket <dir>/jack_<server>_<uid>_0.
// PipeWire's JACK server has no such socket: it is found as the default server.
constexpr char kSocketDir[] = "/dev/shm";
constexpr char kSocketPrefix[] = "jack_";

std::vector<std::string> serverSockets()
{
    std::vector<std::string> servers;
    // Example: for uid 1000 the suffix is "_1000_0", so the socket "jack_default_1000_0" yields
    // the server "default".
    const std::string suffix = "_" + std::to_string(getuid()) + "_0";
    DIR* dir = opendir(kSocketDir);
    if (!dir) {
        return servers;
    }
    while (dirent* entry = readdir(dir)) {
        const std::string file = entry->d_name;
        const size_t prefix = sizeof kSocketPrefix - 1;
        // The length test needs at least one character between prefix and suffix, so
        // "jack__1000_0" is skipped rather than read as an empty server name.
        if (file.size() <= prefix + suffix.size() || file.compare(0, prefix, kSocketPrefix) != 0 ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        struct stat info;
        const std::string path = std::string(kSocketDir) + "/" + file;
        // Only sockets count: a failed stat or a file of another kind with a matching name is
        // skipped.
        if (stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
            servers.push_back(file.substr(prefix, file.size() - prefix - suffix.size()));
        }
    }
    closedir(dir);
    std::sort(servers.begin(), servers.end());
    return servers;
}

bool serverAnswers(const std::string& serverName)
{
    // Going through OpenJackClient means the probe never starts a server and fails while another
    // server's client is open.
    jack_client_t* probe = OpenJackClient("zuvo-probe", serverName);
    if (!probe) {
        return false;
    }
    CloseJackClient(probe);
    return true;
}

} // namespace

std::string JackDriverName(const std::string& serverName)
{
    if (serverName.empty() || serverName == DefaultJackServerName()) {
        return kDriverPrefix;
    }
    return std::string(kDriverPrefix) + " (" + serverName + ")";
}

bool JackServerOfDriver(const std::string& driverName, std::string* serverName)
{
    const std::string prefix = std::string(kDriverPrefix) + " (";
    if (driverName == kDriverPrefix) {
        serverName->clear();
        return true;
    }
    // The size test needs a non-empty name between the brackets, so "JACK ()" is not a driver
    // name.
    if (driverName.size() > prefix.size() + 1 && driverName.compare(0, prefix.size(), prefix) == 0 &&
        driverName.back() == ')') {
        *serverName = driverName.substr(prefix.size(), driverName.size() - prefix.size() - 1);
        return true;
    }
    return false;
}

std::vector<std::string> JackServerCatalog::driverNames()
{
    std::vector<std::string> names;
    // While a client is open (audio runs, or a list is being read) no other
    // server can be asked: its own server is the one there is.
    std::string inUse;
    if (JackClientOpen(&inUse)) {
        names.push_back(JackDriverName(inUse));
        return names;
    }
    if (serverAnswers(std::string())) {
        names.push_back(JackDriverName(std::string()));
    }
    const std::string defaultServer = DefaultJackServerName();
    for (const std::string& server : serverSockets()) {
        // The default server was already asked under the empty name above, so it is not listed
        // twice.
        if (server != defaultServer && serverAnswers(server)) {
            names.push_back(JackDriverName(server));
        }
    }
    return names;
}

std::unique_ptr<AsioDriver> JackServerCatalog::makeDriver(const std::string& name)
{
    std::string server;
    if (!JackServerOfDriver(name, &server)) {
        return nullptr;
    }
    return std::make_unique<JackAsioDriver>(server);
}
