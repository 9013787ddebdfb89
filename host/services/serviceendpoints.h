// The service endpoints the host knows without a station: the echo-test
// account a fresh host starts with, the office codec a connect without a
// station calls, and the relay service. They are settings (the group
// "Services", see settings/settingkeys.h), so a site (or a test) points them
// at its own servers; the host names are empty until set.
#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>

class QSettings;

constexpr uint16_t kEchoTestPort = 5042;
constexpr uint16_t kOfficeCodecPort = 5010;
constexpr uint16_t kRelayPort = 5052;

struct ServiceEndpoints {
    QByteArray echoTestServer; // "host:5042", empty when no host is set
    QByteArray echoTestUser;
    QByteArray echoTestPassword;
    QByteArray echoTestMount;
    QByteArray echoTestDescription;
    QByteArray echoTestStreamTitle;
    QByteArray officeCodecServer; // "host:5010", empty when no host is set
    QString relayHost;            // the host name alone; the port is kRelayPort
};

// Reads the keys from the program's settings store (the echo-test account
// unscrambled with the per-machine key, an older plain one converted once);
// without a store, every key's default.
ServiceEndpoints ReadServiceEndpoints(QSettings* store);

// "host:port", with an IPv6 literal in brackets; empty for an empty host.
QByteArray HostWithPort(const QString& host, uint16_t port);
