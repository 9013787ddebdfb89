// Destination texts to addresses: "host", "host:port", an IPv4 or IPv6
// literal, "[IPv6]" and "[IPv6]:port", and "SRV:name", which asks DNS for the
// name's service record first and uses its target and port.
//
// Every look-up blocks the calling thread (the system resolver; a service
// record look-up waits at most a few seconds) and runs no event loop, so
// callers resolve before they take the datagram lock.
#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

// The addresses a destination text names, in the resolver's order; empty when
// nothing was found. `port` (when given) gets the text's port when it names
// one (1 to 65535) and is left as it is otherwise.
QList<QHostAddress> ResolveAddress(const QString& text, int* port = nullptr);

// A UDP or TCP port is 16 bits; 0 names no port.
constexpr bool IsPortNumber(int value)
{
    return value >= 1 && value <= 65535;
}

// The port a text holds (a decimal number from 1 to 65535), 0 when it holds
// none. Every port a user or a link types is read by this one rule.
int PortFromText(const QString& text);

// The port text a destination names when it is not a port (a number from 1
// to 65535): ResolveAddress passes over such a port, which would send to the
// default port instead. Empty when the text names a usable port or none.
QString UnusablePortText(const QString& text);

enum class ServiceLookup {
    Found,     // target and port are set
    NoRecords, // the name exists but holds no service record
    Failed,    // no such name, no answer, or an unreadable answer
};

// The first service record of `name` by priority (ties keep the answer's
// order).
ServiceLookup LookUpServiceRecord(const QByteArray& name, QByteArray* target, uint16_t* port);

struct ServiceRecord {
    uint16_t priority;
    uint16_t weight;
    uint16_t port;
    QByteArray target;
};

// Every service record of `name`, lowest priority number first (ties: the
// higher weight first, else the answer's order). A target "." says the
// service is decidedly not offered there: such records are left out, and
// when they are all there is the look-up fails. `retransSeconds` and `tries`
// are the resolver's timing for this look-up; `resolverError` (when given)
// gets the resolver's reason of a failure (h_errno: HOST_NOT_FOUND,
// TRY_AGAIN when no server answered...; 0 when records said "not here").
ServiceLookup LookUpServiceRecords(const QByteArray& name, std::vector<ServiceRecord>* records,
                                   int retransSeconds, int tries, int* resolverError = nullptr);
