// The service endpoints as the settings store holds them: each key read
// with its port, an IPv6 literal in brackets, and an older plain echo-test
// account stored scrambled once.
#include "host/credentials/credentials.h"
#include "host/services/serviceendpoints.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own INI store in a fresh temporary directory, so no value carries over
// between tests or comes from the user's real settings.
class ServiceEndpointsStore : public ::testing::Test {
protected:
    // Declared before `store`: members are built in declaration order, and the store's file path
    // is taken from this directory.
    QTemporaryDir scratch;
    QSettings store{scratch.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
};

TEST_F(ServiceEndpointsStore, TheEndpointsComeFromTheirSettingsKeys)
{
    store.setValue(QStringLiteral("Services/EchoTestHost"), QStringLiteral("echo.example.test"));
    store.setValue(QStringLiteral("Services/EchoTestUser"), QStringLiteral("probe"));
    // A bare IPv6 literal; the read server wraps it in brackets before the port, so the address's
    // colons are not taken for the port separator.
    store.setValue(QStringLiteral("Services/OfficeCodecHost"), QStringLiteral("2001:db8::10"));
    // The surrounding spaces are trimmed from the relay host, and no port is appended to it.
    store.setValue(QStringLiteral("Services/RelayHost"), QStringLiteral(" relay.example.test "));
    const ServiceEndpoints services = ReadServiceEndpoints(&store);
    EXPECT_EQ(services.echoTestServer, QByteArray("echo.example.test:5042"));
    EXPECT_EQ(services.echoTestUser, QByteArray("probe"));
    // No password key was stored, so the password read falls back to a built-in default.
    EXPECT_EQ(services.echoTestPassword, QByteArray("tirvaku"));
    EXPECT_EQ(services.officeCodecServer, QByteArray("[2001:db8::10]:5010"));
    EXPECT_EQ(services.relayHost, QStringLiteral("relay.example.test"));
}

TEST_F(ServiceEndpointsStore, AnOlderPlainEchoTestAccountIsStoredScrambledOnce)
{
    const struct {
        const char *oldKey, *newKey, *plain;
    } keys[] = {
        {"Services/EchoTestUser", "Services/eEchoTestUser", "plain-user"},
        {"Services/EchoTestPassword", "Services/eEchoTestPassword", "plain-pw"},
    };
    for (const auto& key : keys)
        store.setValue(QLatin1String(key.oldKey), QLatin1String(key.plain));
    store.sync();
    // Two reads in a row: the first moves the plain values to the scrambled keys and removes the
    // old ones; the second must read the same account from the scrambled keys alone, without
    // scrambling a second time.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const ServiceEndpoints services = ReadServiceEndpoints(&store);
        EXPECT_EQ(services.echoTestUser, QByteArray("plain-user"));
        EXPECT_EQ(services.echoTestPassword, QByteArray("plain-pw"));
        store.sync();
        for (const auto& key : keys) {
            EXPECT_FALSE(store.contains(QLatin1String(key.oldKey)));
            EXPECT_EQ(store.value(QLatin1String(key.newKey)).toString(), ScrambleCredential(QLatin1String(key.plain)));
        }
    }
}

} // namespace
