// What the AFT and DIRA uploaders share on the wire: the service address
// from the settings, the requests carrying the user agent, and paths made of
// identifiers the service handed out.
//
// Credentials go only to an https address: an address without a scheme is
// https; one the user set to "http://" on purpose is used, and the dialog
// warns that the account travels in the clear. Any other scheme is refused.
// User info written into the address is dropped: the account comes from the
// credential store alone, and no shown or traced text carries it.
//
// Threads: GUI thread (the user agent is the program's).
#pragma once
#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

struct ServiceAddress {
    QString base;       // scheme, host, path, ending with "/"; empty when refused
    bool plain = false; // explicitly "http://": credentials would travel unencrypted
    bool Usable() const { return !base.isEmpty(); }
};

ServiceAddress ReadServiceAddress(const QString& setting);

// id as one percent-encoded path segment: a "/", "?" or "#" in an id from
// the service cannot reach another path; plain ids come out unchanged.
QString PathSegment(const QString& id);

// base + path parsed in tolerant mode, with the program's user agent and,
// when not empty, the content type.
QNetworkRequest ServiceRequest(const QString& base, const QString& path, const QByteArray& contentType);

// The program's user agent (the process-wide one once the main window has
// made it).
QByteArray ServiceUserAgent();

// "Basic " + Base64 of the UTF-8 "user:password".
QByteArray BasicAuthorization(const QString& user, const QString& password);

// The leading decimal digits of text as a number, 0 without any.
int32_t LeadingDigits(const QString& text);
