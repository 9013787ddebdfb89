/*
 * Builds the same endpoints from a store the caller passes, which may be null, taking each key's
 * name and default from the settings table through Row and StoredSetting. Text reads a plain entry
 * and Credential reads an account entry through ReadScrambledKey.
 */
#include "host/services/serviceendpoints.h"

#include "host/credentials/credentials.h"
#include "host/settings/settingkeys.h"

#include <QHostAddress>
#include <QSettings>

namespace {

QByteArray Text(QSettings* store, ServiceKey key)
{
    return StoredSetting(store, Row(key)).toString().toUtf8();
}

QByteArray Credential(QSettings* store, ServiceKey key)
{
    const SettingKey& row = Row(key);
    // Without a store there is nothing to unscramble, so the row's default is returned as it is.
    if (!store)
        return DefaultValue(row).toString().toUtf8();
    // The row's key names the scrambled entry and olderPlainKey the plain entry that
    // ReadScrambledKey is also given.
    return ReadScrambledKey(*store, QLatin1String(row.key), QLatin1String(row.olderPlainKey),
                            DefaultValue(row).toString())
        .toUtf8();
}

} // namespace

QByteArray HostWithPort(const QString& host, uint16_t port)
{
    const QString trimmed = host.trimmed();
    if (trimmed.isEmpty())
        return QByteArray();
    QHostAddress literal;
    // Only an IPv6 literal gets brackets, for example "[::1]:5010"; a host name or an IPv4 address
    // stays as written.
    const bool v6 = literal.setAddress(trimmed) && literal.protocol() == QAbstractSocket::IPv6Protocol;
    const QString name = v6 ? QLatin1Char('[') + trimmed + QLatin1Char(']') : trimmed;
    return (name + QLatin1Char(':') + QString::number(port)).toUtf8();
}

// A null store reaches StoredSetting and Credential alike; the header promises every key's default
// in that case.
ServiceEndpoints ReadServiceEndpoints(QSettings* store)
{
    ServiceEndpoints endpoints;
    endpoints.echoTestServer =
        HostWithPort(StoredSetting(store, Row(ServiceKey::EchoTestHost)).toString(), kEchoTestPort);
    endpoints.echoTestUser = Credential(store, ServiceKey::EchoTestUser);
    endpoints.echoTestPassword = Credential(store, ServiceKey::EchoTestPassword);
    endpoints.echoTestMount = Text(store, ServiceKey::EchoTestMount);
    endpoints.echoTestDescription = Text(store, ServiceKey::EchoTestDescription);
    endpoints.echoTestStreamTitle = Text(store, ServiceKey::EchoTestStreamTitle);
    endpoints.officeCodecServer =
        HostWithPort(StoredSetting(store, Row(ServiceKey::OfficeCodecHost)).toString(), kOfficeCodecPort);
    // Unlike in the older reader, the relay host is not trimmed here.
    endpoints.relayHost = StoredSetting(store, Row(ServiceKey::RelayHost)).toString();
    return endpoints;
}
