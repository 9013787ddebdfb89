// The key tables of the groups "Services", "Video" and "Files": one row per
// key in its own group, each key once, and the values a store gives (or the
// defaults without one) as the host and the windows read them.
#include "host/settings/settingkeys.h"

#include <QSettings>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Pairs a key table with the prefix that every one of its keys must start with.
struct Group {
    const char* prefix;
    SettingTable table;
};

TEST(SettingKeys, EveryRowLiesInItsGroupOnce)
{
    const Group groups[] = {
        {"Services/", ServiceKeyTable()},
        {"Video/", VideoKeyTable()},
        {"Files/", FileKeyTable()},
    };
    // One set across all three groups, so a key that appears again in another group is caught, not
    // only a repeat within one table.
    QSet<QString> seen;
    for (const Group& group : groups) {
        ASSERT_GT(group.table.count, 0) << group.prefix;
        for (int i = 0; i < group.table.count; ++i) {
            const SettingKey& row = group.table.rows[i];
            const QString key = QLatin1String(row.key);
            EXPECT_TRUE(key.startsWith(QLatin1String(group.prefix))) << row.key;
            EXPECT_FALSE(seen.contains(key)) << row.key;
            seen.insert(key);
            // Only a scrambled credential replaces an older plain key.
            EXPECT_EQ(row.olderPlainKey != nullptr, row.type == SettingType::Scrambled) << row.key;
        }
    }
    // The named rows are the rows of the tables, in order.
    EXPECT_EQ(&Row(ServiceKey::RelayHost), &ServiceKeyTable().rows[int(ServiceKey::RelayHost)]);
    // The key strings are compared by content with EXPECT_STREQ, not by pointer.
    EXPECT_STREQ(Row(ServiceKey::EchoTestHost).key, "Services/EchoTestHost");
    EXPECT_STREQ(Row(VideoKey::InputResolution).key, "Video/InputResolution");
    EXPECT_STREQ(Row(VideoKey::Output).key, "Video/Output");
    EXPECT_STREQ(Row(FileKey::RecordNr).key, "Files/RecordNr");
}

TEST(SettingKeys, StoredValuesAndDefaults)
{
    QTemporaryDir scratch;
    QSettings store(scratch.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    // The extra spaces are stored on purpose; the read below expects them trimmed.
    store.setValue(QStringLiteral("Services/RelayHost"), QStringLiteral("  relay.example.test "));
    store.setValue(QStringLiteral("Video/InputResolution"), QSize(640, 360));
    // Stored as text; the row reads it back as the integer 29970.
    store.setValue(QStringLiteral("Video/InputFramerate"), QStringLiteral("29970"));
    // PlaybackVideoOutput joins this driver with the output as "driver@output". Without a store,
    // the driver falls back to "System default".
    store.setValue(QStringLiteral("Video/OutputDriver"), QStringLiteral("Card"));
    // Written through the row, so the value lands under the row's key, and the read below gives
    // back "Interview".
    StoreSetting(&store, Row(FileKey::Record), QStringLiteral("Interview"));
    // The null-store read below still gives the default "Recording", which shows this call wrote
    // nowhere.
    StoreSetting(nullptr, Row(FileKey::Record), QStringLiteral("nowhere")); // no store: nothing written

    const struct {
        const SettingKey& row;
        QVariant withStore;
        QVariant withoutStore;
    } cases[] = {
        {Row(ServiceKey::RelayHost), QStringLiteral("relay.example.test"), QString()},
        {Row(ServiceKey::EchoTestHost), QString(), QString()},
        {Row(ServiceKey::EchoTestMount), QStringLiteral("tirvaku"), QStringLiteral("tirvaku")},
        {Row(VideoKey::InputDriver), QStringLiteral("System"), QStringLiteral("System")},
        {Row(VideoKey::InputResolution), QSize(640, 360), QSize()},
        {Row(VideoKey::InputFramerate), 29970, 0},
        {Row(VideoKey::Output), QStringLiteral("System default"), QStringLiteral("System default")},
        {Row(FileKey::Record), QStringLiteral("Interview"), QStringLiteral("Recording")},
    };
    // Each row is read twice: once from the store, and once with no store, which gives the row's
    // default. For example, InputFramerate is 29970 with the store and 0 without it, and
    // EchoTestHost is an empty string either way.
    for (const auto& c : cases) {
        EXPECT_EQ(StoredSetting(&store, c.row), c.withStore) << c.row.key;
        EXPECT_EQ(StoredSetting(nullptr, c.row), c.withoutStore) << c.row.key;
    }
    EXPECT_EQ(PlaybackVideoOutput(&store), QStringLiteral("Card@System default"));
    EXPECT_EQ(PlaybackVideoOutput(nullptr), QStringLiteral("System default@System default"));
    // The overload by key name returns the given default for a key missing from the store. With no
    // store it returns that default even for a key the tables know: "Files/Record" gives 7, not
    // "Recording".
    EXPECT_EQ(StoredSetting(&store, "Geometry/Probe", QRect(1, 2, 3, 4)).toRect(), QRect(1, 2, 3, 4));
    EXPECT_EQ(StoredSetting(nullptr, "Files/Record", 7).toInt(), 7);
}

} // namespace
