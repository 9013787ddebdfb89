// The JACK servers as the driver list: every server reachable now, without
// starting one. The default server is the driver "JACK", another server
// "JACK (its name)". GUI thread.
#pragma once
#include "host/audio/asio/asiodriver.h"

#include <string>
#include <vector>

// The driver name of a server ("" or the default server's name: "JACK").
std::string JackDriverName(const std::string& serverName);
// The server of a driver name; false when the name is not one of a JACK driver.
bool JackServerOfDriver(const std::string& driverName, std::string* serverName);

class JackServerCatalog : public AsioDriverCatalog {
public:
    // Servers that answer a client now: the default one first, then the
    // others by name. While this process has a client open, only that
    // client's server (see jackclient.h).
    std::vector<std::string> driverNames() override;
    std::unique_ptr<AsioDriver> makeDriver(const std::string& name) override;
};
