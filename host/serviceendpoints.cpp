/*
 * Reads the host's service endpoints from the "Services" group of the program's settings store and
 * turns the two server hosts into "host:port" byte strings. ReadServiceEndpoints opens the store
 * itself, reads each key with its own fallback, formats the server hosts through HostWithPort, and
 * leaves the group before returning.
 */
#include "host/serviceendpoints.h"

#include "stations/credentials/credentials.h"

#include <QHostAddress>
#include <QSettings>

QByteArray HostWithPort(const QString& host, uint16_t port)
{
    const QString trimmed = host.trimmed();
    // A host that is empty or only whitespace gives an empty result, so an unset host yields no
    // server rather than a bare ":5042".
    if (trimmed.isEmpty())
        return QByteArray();
    QHostAddress literal;
    const bool v6 = literal.setAddress(trimmed) && literal.protocol() == QAbstractSocket::IPv6Protocol;
    const QString name = v6 ? QLatin1Char('[') + trimmed + QLatin1Char(']') : trimmed;
    return (name + QLatin1Char(':') + QString::number(port)).toUtf8();
}

ServiceEndpoints ReadServiceEndpoints()
{
    QSettings store(QString::fromLatin1(kSettingsOrganisation), QString::fromLatin1(kSettingsApplication));
    store.beginGroup(QStringLiteral("Services"));
    // Each plain text key falls back to its given default when absent and is returned as UTF-8
    // bytes.
    auto text = [&store](const char* key, const char* fallback) {
        return store.value(QLatin1String(key), QString::fromUtf8(fallback)).toString().toUtf8();
    };
    ServiceEndpoints endpoints;
    endpoints.echoTestServer = HostWithPort(store.value(QStringLiteral("EchoTestHost")).toString(), kEchoTestPort);
    // The account goes through ReadScrambledKey with the scrambled key, the older plain key and a
    // default, not through the plain text reader.
    endpoints.echoTestUser =
        ReadScrambledKey(store, QStringLiteral("eEchoTestUser"), QStringLiteral("EchoTestUser"), QStringLiteral("tamsu"))
            .toUtf8();
    endpoints.echoTestPassword = ReadScrambledKey(store, QStringLiteral("eEchoTestPassword"),
                                                  QStringLiteral("EchoTestPassword"), QStringLiteral("tirvaku"))
                                     .toUtf8();
    endpoints.echoTestMount = text("EchoTestMount", "tirvaku");
    endpoints.echoTestDescription = text("EchoTestDescription", "Pelvu3");
    endpoints.echoTestStreamTitle = text("EchoTestStreamTitle", "hello PC");
    endpoints.officeCodecServer =
        HostWithPort(store.value(QStringLiteral("OfficeCodecHost")).toString(), kOfficeCodecPort);
    // The relay host is kept as a trimmed name alone, without a port, and is empty when unset.
    endpoints.relayHost = store.value(QStringLiteral("RelayHost")).toString().trimmed();
    store.endGroup();
    return endpoints;
}
