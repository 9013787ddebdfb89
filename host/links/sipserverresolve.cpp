#include "host/links/sipserverresolve.h"

#include "host/links/addressresolve.h"

#include <arpa/nameser.h>
#include <netdb.h>
#include <resolv.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct TransportNames {
    const char* naptrService;
    const char* srvPrefix;
};

TransportNames NamesOf(SipServerTransport transport)
{
    switch (transport) {
    case SipServerTransport::Tcp: return {"SIP+D2T", "_sip._tcp."};
    case SipServerTransport::Tls: return {"SIPS+D2T", "_sips._tcp."};
    default: return {"SIP+D2U", "_sip._udp."};
    }
}

// A name alone: not an address literal and without a port.
bool IsBareName(const QString& text)
{
    if (text.isEmpty() || text.contains(QLatin1Char(':')) || text.contains(QLatin1Char('[')))
        return false;
    QHostAddress literal;
    return !literal.setAddress(text);
}

// The host of "host", "host:port", "[IPv6]:port" or a bare IPv6 literal.
QString HostOf(const QString& text)
{
    if (text.startsWith(QLatin1Char('['))) {
        const int close = text.indexOf(QLatin1Char(']'));
        return close > 0 ? text.mid(1, close - 1) : text;
    }
    return text.count(QLatin1Char(':')) == 1 ? text.section(QLatin1Char(':'), 0, 0) : text;
}

// One character-string of RDATA at `at` (a length byte, then that many bytes).
bool ReadCharacterString(const unsigned char* rdata, int rdlength, int* at, QByteArray* out)
{
    if (*at >= rdlength)
        return false;
    const int size = rdata[*at];
    if (*at + 1 + size > rdlength)
        return false;
    *out = QByteArray(reinterpret_cast<const char*>(rdata + *at + 1), size);
    *at += 1 + size;
    return true;
}

enum class NaptrLookup { Found, NoRecords, NoAnswer };

NaptrLookup LookUpNaptr(const QByteArray& name, QList<NaptrRecord>* records)
{
    records->clear();
    struct __res_state state;
    memset(&state, 0, sizeof state);
    if (res_ninit(&state) != 0)
        return NaptrLookup::NoAnswer;
    state.retrans = kSipRecordRetransSeconds;
    state.retry = kSipRecordTries;
    std::vector<unsigned char> answer(NS_MAXMSG);
    const int length = res_nquery(&state, name.constData(), ns_c_in, ns_t_naptr, answer.data(), int(answer.size()));
    const int error = state.res_h_errno;
    res_nclose(&state);
    if (length < 0)
        return error == TRY_AGAIN ? NaptrLookup::NoAnswer : NaptrLookup::NoRecords;
    if (!ReadNaptrAnswer(answer.data(), length, records))
        return NaptrLookup::NoRecords;
    return records->isEmpty() ? NaptrLookup::NoRecords : NaptrLookup::Found;
}

// The addresses of the first record's target that has any, in the
// records' order.
bool ResolveTargets(const std::vector<ServiceRecord>& records, SipServerLookup* result)
{
    for (const ServiceRecord& record : records) {
        const QList<QHostAddress> addresses = ResolveAddress(QString::fromLatin1(record.target));
        if (addresses.isEmpty())
            continue;
        result->addresses = addresses;
        result->target = record.target;
        result->port = record.port;
        result->byServiceRecords = true;
        return true;
    }
    return false;
}

// The SRV stage for one service name: true when it decided (found, or the
// records say the service is not there); *noAnswer when no name server answered.
bool LookUpSrv(const QByteArray& name, SipServerLookup* result, bool* noAnswer)
{
    std::vector<ServiceRecord> records;
    int reason = 0;
    const ServiceLookup found =
        LookUpServiceRecords(name, &records, kSipRecordRetransSeconds, kSipRecordTries, &reason);
    *noAnswer = found == ServiceLookup::Failed && reason == TRY_AGAIN;
    if (found == ServiceLookup::Found) {
        // Records that lead nowhere found nothing: no fall-back to the name.
        result->byServiceRecords = true;
        ResolveTargets(records, result);
        return true;
    }
    // An answer of records whose target is "." says: not here.
    return found == ServiceLookup::Failed && reason == 0;
}

} // namespace

bool ReadNaptrAnswer(const unsigned char* answer, int length, QList<NaptrRecord>* records)
{
    records->clear();
    ns_msg message;
    if (length <= 0 || ns_initparse(answer, length, &message) != 0)
        return false;
    const int count = ns_msg_count(message, ns_s_an);
    for (int i = 0; i < count; ++i) {
        ns_rr rr;
        if (ns_parserr(&message, ns_s_an, i, &rr) != 0)
            return false;
        if (ns_rr_type(rr) != ns_t_naptr || ns_rr_class(rr) != ns_c_in)
            continue;
        const unsigned char* data = ns_rr_rdata(rr);
        const int rdlength = ns_rr_rdlen(rr);
        // Order and preference (two bytes each), three character-strings,
        // then the replacement name.
        if (rdlength < 4 + 3 + 1)
            return false;
        NaptrRecord record;
        record.order = uint16_t(ns_get16(data));
        record.preference = uint16_t(ns_get16(data + 2));
        int at = 4;
        QByteArray regexp;
        if (!ReadCharacterString(data, rdlength, &at, &record.flags) ||
            !ReadCharacterString(data, rdlength, &at, &record.service) ||
            !ReadCharacterString(data, rdlength, &at, &regexp) || at >= rdlength)
            return false;
        char expanded[NS_MAXDNAME];
        if (dn_expand(ns_msg_base(message), ns_msg_end(message), data + at, expanded, sizeof expanded) < 0)
            return false;
        record.replacement = QByteArray(expanded);
        records->append(record);
    }
    return true;
}

SipServerLookup LookUpSipServer(const QString& text, SipServerTransport transport)
{
    SipServerLookup result;
    if (!IsBareName(text)) {
        int port = 0;
        result.addresses = ResolveAddress(text, &port);
        result.port = uint16_t(port);
        result.target = HostOf(text).toUtf8();
        return result;
    }
    const QByteArray domain = text.toUtf8();
    const TransportNames names = NamesOf(transport);

    // NAPTR: the records of a SIP service over this transport whose flag
    // says an SRV look-up follows, by order and then preference.
    QList<NaptrRecord> naptr;
    const NaptrLookup naptrFound = LookUpNaptr(domain, &naptr);
    bool noAnswer = naptrFound == NaptrLookup::NoAnswer;
    if (naptrFound == NaptrLookup::Found) {
        std::stable_sort(naptr.begin(), naptr.end(), [](const NaptrRecord& a, const NaptrRecord& b) {
            return a.order != b.order ? a.order < b.order : a.preference < b.preference;
        });
        for (const NaptrRecord& record : naptr) {
            if (qstricmp(record.flags.constData(), "s") != 0 ||
                qstricmp(record.service.constData(), names.naptrService) != 0 || record.replacement.isEmpty())
                continue;
            bool unanswered = false;
            if (LookUpSrv(record.replacement, &result, &unanswered) && !result.addresses.isEmpty())
                return result;
        }
        // NAPTR records that lead to no usable SIP service: on to the SRV
        // records of the transport, as a client without NAPTR support would.
        result = SipServerLookup();
    }

    // SRV of the transport.
    if (!noAnswer && LookUpSrv(names.srvPrefix + domain, &result, &noAnswer))
        return result;

    // The name's own addresses, at the transport's default port.
    result.addresses = ResolveAddress(text);
    result.target = domain;
    return result;
}
