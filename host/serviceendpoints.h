// The service endpoints the host knows without a station: the echo-test
// account a fresh host starts with, the office codec a connect without a
// station calls, and the relay service. They are settings, so a site (or a
// test) points them at its own servers; the host names are empty until set.
//
// Keys, all in the group "Services" of the program's settings store:
//   EchoTestHost        host of the echo test (port 5042)      default empty
//   eEchoTestUser       its account, scrambled (credentials    "tamsu"
//   eEchoTestPassword   are, as every one in the store); an    "tirvaku"
//                       older plain EchoTestUser or
//                       EchoTestPassword is converted once and removed
//   EchoTestMount                                              "tirvaku"
//   EchoTestDescription                                        "Pelvu3"
//   EchoTestStreamTitle                                        "hello PC"
//   OfficeCodecHost     host of the office codec (port 5010)   default empty
//   RelayHost           host of the relay service (port 5052)  default empty
#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>

// The program's settings store.
constexpr char kSettingsOrganisation[] = "Morvansquellith";
constexpr char kSettingsApplication[] = "ZuvoLive-SE";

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

// Reads the keys from the program's settings store (the echo-test password
// unscrambled with the per-machine key).
ServiceEndpoints ReadServiceEndpoints();

// "host:port", with an IPv6 literal in brackets; empty for an empty host.
QByteArray HostWithPort(const QString& host, uint16_t port);
