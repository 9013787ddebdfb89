/*
 * Turns a destination text into host addresses and, when it carries one, a port. The forms are a
 * name, an IPv4 or IPv6 literal, a bracketed IPv6 with a port, or a name behind "SRV:". The SRV
 * form goes through the DNS service records first: their target and port replace the text, which
 * then resolves like any other. Names go through getaddrinfo, literals are parsed without any
 * look-up, and PortFromText decides the port for both ResolveAddress and UnusablePortText.
 */
#include "host/links/addressresolve.h"

#include <QStringList>

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <resolv.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const QString kServicePrefix = QStringLiteral("SRV:");

// Resolver timing for a service-record look-up: 2 s for the first try and
// 4 s for the second, a bound close to the five seconds a user waits at most.
constexpr int kServiceRetransSeconds = 2;
// Also passed as the resolver's retry count in LookUpServiceRecords.
constexpr int kServiceTries = 2;

QHostAddress StrictIpv4(const QString& text)
{
    in_addr bytes{};
    // inet_pton takes only the four-part dotted form, so texts like "10" or "1.2" fall through to
    // the name look-up.
    if (inet_pton(AF_INET, text.toLatin1().constData(), &bytes) != 1)
        return QHostAddress();
    return QHostAddress(ntohl(bytes.s_addr));
}

// An IPv6 literal, with or without a scope ("fe80::1%eth0").
QHostAddress Ipv6Literal(const QString& text)
{
    // Fewer than two colons rules out "host:5060" being taken for IPv6.
    if (text.count(QLatin1Char(':')) < 2)
        return QHostAddress();
    QHostAddress address;
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv6Protocol)
        return QHostAddress();
    return address;
}

QList<QHostAddress> LookUpName(const QString& name)
{
    QList<QHostAddress> result;
    if (name.isEmpty())
        return result;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Datagram sockets only, so getaddrinfo gives each address once rather than once per socket
    // type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(name.toUtf8().constData(), nullptr, &hints, &list) != 0)
        return result;
    for (addrinfo* entry = list; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6)
            continue;
        const QHostAddress address(entry->ai_addr);
        // Duplicates are dropped; the resolver's order is kept.
        if (!address.isNull() && !result.contains(address))
            result.append(address);
    }
    freeaddrinfo(list);
    return result;
}

void TakePort(const QString& text, int* port)
{
    const int value = PortFromText(text);
    // An unusable or zero port leaves *port as the caller set it, and a null port pointer is
    // allowed.
    if (port && value != 0)
        *port = value;
}

} // namespace

ServiceLookup LookUpServiceRecords(const QByteArray& name, std::vector<ServiceRecord>* records, int retransSeconds,
                                   int tries, int* resolverError)
{
    records->clear();
    int ignored = 0;
    int& reason = resolverError ? *resolverError : ignored;
    reason = 0;
    // A private resolver state, so these timeouts do not change the process's own resolver.
    struct __res_state state;
    memset(&state, 0, sizeof state);
    if (res_ninit(&state) != 0)
        return ServiceLookup::Failed;
    state.retrans = retransSeconds;
    state.retry = tries;
    unsigned char answer[NS_MAXMSG];
    const int length = res_nquery(&state, name.constData(), ns_c_in, ns_t_srv, answer, sizeof answer);
    const int error = state.res_h_errno;
    res_nclose(&state);
    if (length < 0) {
        reason = error;
        // NO_DATA means the name exists without service records: the caller then resolves the name
        // itself.
        return error == NO_DATA ? ServiceLookup::NoRecords : ServiceLookup::Failed;
    }

    ns_msg message;
    // Every later Failed return reports this unless the loop completes.
    reason = NO_RECOVERY; // an answer that cannot be read
    if (ns_initparse(answer, length, &message) != 0)
        return ServiceLookup::Failed;
    bool notOffered = false;
    const int count = ns_msg_count(message, ns_s_an);
    for (int i = 0; i < count; ++i) {
        ns_rr rr;
        if (ns_parserr(&message, ns_s_an, i, &rr) != 0)
            return ServiceLookup::Failed;
        if (ns_rr_type(rr) != ns_t_srv || ns_rr_class(rr) != ns_c_in)
            continue;
        // Priority, weight and port (two bytes each), then the target name.
        if (ns_rr_rdlen(rr) < 7)
            return ServiceLookup::Failed;
        const unsigned char* data = ns_rr_rdata(rr);
        char expanded[NS_MAXDNAME];
        if (dn_expand(ns_msg_base(message), ns_msg_end(message), data + 6, expanded, sizeof expanded) < 0)
            return ServiceLookup::Failed;
        // The root as target: "decidedly not available at this domain" (RFC 2782).
        if (expanded[0] == '\0' || strcmp(expanded, ".") == 0) {
            notOffered = true;
            continue;
        }
        records->push_back(ServiceRecord{uint16_t(ns_get16(data)), uint16_t(ns_get16(data + 2)),
                                         uint16_t(ns_get16(data + 4)), QByteArray(expanded)});
    }
    reason = 0;
    // When every record named the root, the service is refused outright (Failed), so the caller
    // does not fall back to the name.
    if (records->empty())
        return notOffered ? ServiceLookup::Failed : ServiceLookup::NoRecords;
    std::stable_sort(records->begin(), records->end(), [](const ServiceRecord& a, const ServiceRecord& b) {
        // Ascending priority, then descending weight, with stable order among ties. For example,
        // (10,5), (20,0), (10,60) sorts to (10,60), (10,5), (20,0).
        return a.priority != b.priority ? a.priority < b.priority : a.weight > b.weight;
    });
    return ServiceLookup::Found;
}

ServiceLookup LookUpServiceRecord(const QByteArray& name, QByteArray* target, uint16_t* port)
{
    std::vector<ServiceRecord> records;
    const ServiceLookup found = LookUpServiceRecords(name, &records, kServiceRetransSeconds, kServiceTries);
    if (found != ServiceLookup::Found)
        return found;
    // The first by priority alone: equal priorities keep the answer's order.
    const auto first = std::min_element(records.begin(), records.end(), [](const ServiceRecord& a, const ServiceRecord& b) {
        // On the sorted list this is the first record: the highest weight among the lowest
        // priority.
        return a.priority < b.priority;
    });
    *target = first->target;
    *port = first->port;
    return ServiceLookup::Found;
}

QList<QHostAddress> ResolveAddress(const QString& destination, int* port)
{
    QString text = destination;
    if (text.startsWith(kServicePrefix)) {
        text.remove(0, kServicePrefix.size());
        // "SRV:" alone leaves an empty text, which resolves to no address below.
        if (!text.isEmpty()) {
            QByteArray target;
            uint16_t servicePort = 0;
            switch (LookUpServiceRecord(text.toUtf8(), &target, &servicePort)) {
            case ServiceLookup::Failed:
                // A look-up error or a refused service gives no address at all, not the bare name.
                return {};
            case ServiceLookup::Found:
                // The target then resolves by name, and the record's port replaces *port unless it
                // is zero.
                text = QString::fromUtf8(target) + QLatin1Char(':') + QString::number(servicePort);
                break;
            case ServiceLookup::NoRecords:
                break; // the name itself
            }
        }
    }

    if (!text.contains(QLatin1Char(']'))) {
        // A bare IPv6 literal holds colons of its own: it is the address,
        // without a port.
        const QHostAddress v6 = Ipv6Literal(text);
        if (!v6.isNull())
            return {v6};
        // Only "name:port" takes a port; a text with more colons that is not IPv6 resolves its
        // first part and keeps *port.
        const QStringList parts = text.split(QLatin1Char(':'));
        QList<QHostAddress> result;
        const QHostAddress literal = StrictIpv4(parts.first());
        if (!literal.isNull())
            result.append(literal);
        else
            result = LookUpName(parts.first());
        if (parts.size() == 2)
            TakePort(parts.at(1), port);
        return result;
    }

    // "[IPv6]" or "[IPv6]:port".
    const QStringList parts = text.split(QStringLiteral("]:"));
    QString address = parts.first();
    if (address.startsWith(QLatin1Char('[')))
        address.remove(0, 1);
    if (parts.size() == 1 && address.endsWith(QLatin1Char(']')))
        address.chop(1);
    if (parts.size() == 2)
        TakePort(parts.at(1), port);
    QHostAddress literal = Ipv6Literal(address);
    if (literal.isNull())
        literal = StrictIpv4(address);
    // Inside brackets only literals count, IPv6 or IPv4; a name gives no address.
    if (literal.isNull())
        return {};
    return {literal};
}

// Answers the port text of a destination when that port is unusable, and the empty text otherwise.
// For example, "host:abc" gives "abc", while "host:" gives the empty text, as does an SRV
// destination, which takes its port from the records.
QString UnusablePortText(const QString& text)
{
    if (text.startsWith(kServicePrefix))
        return QString();
    QString port;
    if (text.contains(QLatin1Char(']'))) {
        const int end = text.indexOf(QStringLiteral("]:"));
        if (end < 0)
            return QString();
        port = text.mid(end + 2);
    } else {
        if (!Ipv6Literal(text).isNull())
            return QString();
        const QStringList parts = text.split(QLatin1Char(':'));
        if (parts.size() != 2)
            return QString();
        port = parts.at(1);
    }
    return PortFromText(port) != 0 ? QString() : port;
}

int PortFromText(const QString& text)
{
    bool number = false;
    const int value = text.toInt(&number, 10);
    // Zero stands for no usable port, so callers keep their own port when they get it.
    return number && IsPortNumber(value) ? value : 0;
}
