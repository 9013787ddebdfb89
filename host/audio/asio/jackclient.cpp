/*
 * Opens and closes every JACK client under one mutex and a count of open clients, so clients of
 * two servers are never open at once. OpenJackClient refuses any server other than the one whose
 * clients are open. JackClientOpen reports that server, and each successful open must be matched
 * by one CloseJackClient. When the count falls to 0 the stored server name is left as it was, and
 * both checks ignore it then.
 */
#include "host/audio/asio/jackclient.h"

#include <cstdlib>
#include <mutex>

namespace {

void dropJackMessage(const char*) {}

std::mutex clientsLock;
int openClients = 0;     // guarded by clientsLock
std::string openServer;  // guarded by clientsLock; the server of the open clients

} // namespace

std::string DefaultJackServerName()
{
    const char* name = std::getenv("JACK_DEFAULT_SERVER");
    return name && *name ? name : "default";
}

jack_client_t* OpenJackClient(const char* clientName, const std::string& serverName)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        jack_set_error_function(dropJackMessage);
        jack_set_info_function(dropJackMessage);
    });
    const std::string server = serverName.empty() ? DefaultJackServerName() : serverName;
    std::lock_guard<std::mutex> hold(clientsLock);
    // Example: with a client of "default" open, asking for "other" gives nullptr without calling
    // libjack, while asking for "default" again opens a second client.
    if (openClients > 0 && server != openServer) {
        return nullptr;
    }
    jack_status_t status = jack_status_t(0);
    jack_client_t* client = jack_client_open(clientName, jack_options_t(JackNoStartServer | JackServerName),
                                             &status, server.c_str());
    if (client) {
        ++openClients;
        openServer = server;
    }
    return client;
}

void CloseJackClient(jack_client_t* client)
{
    if (!client) {
        return;
    }
    std::lock_guard<std::mutex> hold(clientsLock);
    jack_client_close(client);
    --openClients;
}

bool JackClientOpen(std::string* serverName)
{
    std::lock_guard<std::mutex> hold(clientsLock);
    if (openClients > 0 && serverName) {
        *serverName = openServer;
    }
    return openClients > 0;
}
