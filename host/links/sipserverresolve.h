// The SIP server a registrar text names, found as RFC 3263 (section 4)
// finds one: an address, or a name with a port, is that host (its A/AAAA
// records); a name alone is looked up for NAPTR records of a SIP service
// over the station's transport, then for the transport's SRV records, and
// only when neither is there for its own A/AAAA records. So a provider's
// domain that holds nothing but service records is found, and one whose
// name is also a web server's is reached at its SIP servers.
//
// The SIP stack does the same look-ups by itself when it is told to
// (ParamSipDnsSrv): this one tells the link whether the stack must, which
// address family the stack listens on, and whether the name leads anywhere
// at all, before the stack starts.
//
// Blocks the calling thread: each NAPTR or SRV query waits at most 3 s (1 s,
// then 2 s more) and, once the name server has not answered, no more
// service records are asked for (the name's own addresses still are).
#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <cstdint>

// The transport a SIP station's requests use, as its service names tell
// it: NAPTR "SIP+D2U", "SIP+D2T", "SIPS+D2T"; SRV "_sip._udp", "_sip._tcp",
// "_sips._tcp".
enum class SipServerTransport { Udp, Tcp, Tls };

// The resolver's timing of each NAPTR or SRV query.
constexpr int kSipRecordRetransSeconds = 1;
constexpr int kSipRecordTries = 2;

struct SipServerLookup {
    QList<QHostAddress> addresses; // of the first target that has any; empty when nothing was found
    bool byServiceRecords = false; // NAPTR or SRV records named the target
    QByteArray target;             // the host the addresses are of
    uint16_t port = 0;             // the port the records or the text named, 0 none
};

// `text`: "host", "host:port", an IPv4 or IPv6 literal, "[IPv6]:port".
SipServerLookup LookUpSipServer(const QString& text, SipServerTransport transport);

// One NAPTR record's fields (RFC 3403), as read from an answer.
struct NaptrRecord {
    uint16_t order;
    uint16_t preference;
    QByteArray flags;
    QByteArray service;
    QByteArray replacement;
};

// Reads the NAPTR records of a DNS answer (`answer`, `length` bytes), in
// the answer's order; false when the answer is malformed (every length in it
// is checked against the record holding it).
bool ReadNaptrAnswer(const unsigned char* answer, int length, QList<NaptrRecord>* records);
