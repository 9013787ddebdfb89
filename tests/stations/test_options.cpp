// The settings dialog's value side: loading every key with its default and
// rules, the conversion of older plain credentials, writing on OK and "Load
// now", the getter slots, and the store file's mode. The store is an INI file
// in a scratch folder; the per-machine key is fixed so scrambled keys are
// known texts.
#include "host/credentials/credentials.h"
#include "host/credentials/machinekey.h"
#include "stations/machineidentifier.h"
#include "stations/optionkeys.h"
#include "stations/options.h"
#include "stations/optionsstorefixture.h"
#include "windowbase/processvalues.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {


class OptionsStore : public OptionsStoreFixture {
protected:
    QString Stored(const char* key) const { return store->value(QLatin1String(key)).toString(); }
};

QString MusicFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
}

// ---- the running program's key ----

TEST(ProgramMachineIdentifier, RemovableDriveModeKeysOnTheDrive)
{
    QTemporaryDir drive;
    RemovableDriveMode = true;
    InstallBasePath = drive.path();
    const QByteArray first = MachineIdentifier();
    const QByteArray second = MachineIdentifier();
    RemovableDriveMode = false;
    InstallBasePath.clear();
    QFile file(QDir(drive.path()).filePath(QStringLiteral("Windows/") + QLatin1String(kMachineKeyFileName)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), first);
    EXPECT_EQ(second, first);
    EXPECT_EQ(CurrentMachineIdentifier(), first);
    EXPECT_NE(MachineIdentifier(), first) << "installed: the machine's own key";
}

// ---- the key table ----

TEST(OptionKeyTable, EveryKeyOnceAndEveryReadKeyHoldsAValue)
{
    QSet<QString> keys;
    for (int i = 0; i < kOptionKeyCount; ++i) {
        const OptionKey& row = kOptionKeys[i];
        SCOPED_TRACE(row.key);
        EXPECT_FALSE(keys.contains(QLatin1String(row.key)));
        keys.insert(QLatin1String(row.key));
        const int members = (row.text ? 1 : 0) + (row.number ? 1 : 0) + (row.flag ? 1 : 0);
        EXPECT_LE(members, 1);
        if (row.load != OptionLoad::NotRead || row.write != OptionWrite::No)
            EXPECT_EQ(members, 1);
        if (row.type == OptionType::Scrambled)
            EXPECT_NE(row.text, nullptr);
    }
    // Converted credentials come in pairs of rows in a row: the user, then its password.
    QList<int> converted;
    for (int i = 0; i < kOptionKeyCount; ++i)
        if (kOptionKeys[i].olderPlainKey)
            converted << i;
    ASSERT_EQ(converted.size(), 6);
    for (int k = 0; k < converted.size(); k += 2) {
        EXPECT_EQ(converted.at(k + 1), converted.at(k) + 1);
        EXPECT_FALSE(QByteArray(kOptionKeys[converted.at(k)].key).contains("assword"));
        EXPECT_TRUE(QByteArray(kOptionKeys[converted.at(k + 1)].key).contains("assword"));
    }
    EXPECT_TRUE(keys.contains(QStringLiteral("Options/SipTlsAnyCertificate")));
}

// ---- loading ----

TEST_F(OptionsStore, MissingKeysLoadTheirDefaults)
{
    Options options(*store);
    const OptionValues fresh;
    struct Case {
        const char* what;
        QVariant loaded, expected;
    } const cases[] = {
        {"nic", options.nic, -1},
        {"RTP port", options.rtpPort, 5004},
        {"SIP DSCP", options.sipDscp, 34},
        {"RTP DSCP", options.rtpDscp, 34},
        {"language", options.languageSet, 31},
        {"audio preset", options.audioInputPreset, QStringLiteral("Voice recognition")},
        {"last provisioning", options.lastProvisioning, QStringLiteral("Not yet loaded")},
        {"check updates", options.autoCheckUpdates, true},
        {"keep screen on", options.keepScreenOn, true},
        {"connection quality", options.showConnectionQuality, true},
        {"auto-load", options.autoLoadRecording, true},
        {"TLS any certificate", options.sipTlsAnyCertificate, false},
        {"refuse direct calls", options.refuseDirectCalls, false},
        {"recording folder", options.defaultRecordingFolder, MusicFolder()},
        {"SIP user", options.defaultUser, QString()},
        {"phonebook URL", options.pbURL, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.loaded, c.expected);
    }
    EXPECT_EQ(options.identities, QStringList{QLatin1String(kNewListEntry)});
    EXPECT_TRUE(options.identityList.isEmpty());
}

TEST_F(OptionsStore, HeldOffValuesWhateverTheStoreSays)
{
    for (const char* key : {"Options/AFT", "Options/FT", "Options/STORY", "Options/AutoConnectAtStartup",
                            "Options/AutoAnswer", "Options/ShowStatusLight", "Upload/DIRA/On", "Upload/FTP/On",
                            "Options/Ember/NameAsTitle", "Options/Ember/NameAsTag"})
        store->setValue(QLatin1String(key), true);
    store->setValue(QStringLiteral("Options/SIP/ExtraIDOn"), 1);
    store->setValue(QStringLiteral("Options/LoggingLevel"), 3);
    Options options(*store);
    const bool flags[] = {options.uploadAFT,  options.uploadFT,       options.uploadSTORY,      options.autoConnect,
                          options.autoAnswer, options.statusLight,    options.uploadDIRA,       options.uploadFTP,
                          options.presence,   options.emberNameAsTitle, options.emberNameAsTag, options.emberPageShown};
    for (bool flag : flags)
        EXPECT_FALSE(flag);
    EXPECT_EQ(options.extraIdentitiesOn, 0);
    EXPECT_EQ(options.loggingLevel, 0);
    EXPECT_EQ(options.presenceMax, 0);
    EXPECT_TRUE(options.ftCredential.isEmpty());
}

TEST_F(OptionsStore, LoadingRules)
{
    struct Case {
        const char* what;
        bool portable;
        QVariantMap stored;
        std::function<QVariant(const Options&)> value;
        QVariant expected;
    };
    const QString dataDirectory = DataDirectory;
    const Case cases[] = {
        {"fade type 7 loads as 2", false, {{"Options/FadeType", 7}}, [](const Options& o) { return o.fadeType; }, 2},
        {"fade type 1 stays", false, {{"Options/FadeType", 1}}, [](const Options& o) { return o.fadeType; }, 1},
        {"empty folder, installed", false, {{"Options/DefaultRecordingFolder", ""}},
         [](const Options& o) { return o.defaultRecordingFolder; }, MusicFolder()},
        {"one character, portable", true, {{"Options/DefaultRecordingFolder", "x"}},
         [](const Options& o) { return o.defaultRecordingFolder; }, dataDirectory + QStringLiteral("../Audio")},
        {"two characters stay", true, {{"Options/DefaultRecordingFolder", "/r"}},
         [](const Options& o) { return o.defaultRecordingFolder; }, QStringLiteral("/r")},
        {"auto play off with auto-load on", false,
         {{"Options/AutoPlayFile", true}, {"Options/AutoLoadRecording", true}},
         [](const Options& o) { return o.autoPlayFile; }, false},
        {"auto play kept with auto-load off", false,
         {{"Options/AutoPlayFile", true}, {"Options/AutoLoadRecording", false}},
         [](const Options& o) { return o.autoPlayFile; }, true},
        {"a non-number reads as 0", false, {{"Options/RTPPort", "abc"}},
         [](const Options& o) { return o.rtpPort; }, 0},
        {"TLS any certificate", false, {{"Options/SipTlsAnyCertificate", true}},
         [](const Options& o) { return o.sipTlsAnyCertificate; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->clear();
        PortableMode = c.portable;
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            store->setValue(it.key(), it.value());
        Options options(*store);
        EXPECT_EQ(c.value(options), c.expected);
    }
}

TEST_F(OptionsStore, ScrambledKeysLoadUnscrambled)
{
    store->setValue(QStringLiteral("Options/eDefaultZuvoUser"), ScrambleCredential(QStringLiteral("relay")));
    store->setValue(QStringLiteral("Upload/DIRA/password"), ScrambleCredential(QStringLiteral("dira-pw")));
    store->setValue(QStringLiteral("Upload/FTP/User"), QStringLiteral("027050045048047064"));
    store->setValue(QStringLiteral("Options/epbUser"), QStringLiteral("12a456"));
    Options options(*store);
    EXPECT_EQ(options.relayUser, QStringLiteral("relay"));
    EXPECT_EQ(options.diraPassword, QStringLiteral("dira-pw"));
    EXPECT_EQ(options.ftpUser, QStringLiteral("secret"));
    EXPECT_EQ(options.pbUser, QString());
}

TEST_F(OptionsStore, OlderPlainPairsAreConvertedOnceAndRemoved)
{
    struct Pair {
        const char *oldUser, *oldPassword, *newUser, *newPassword;
        QString Options::*user;
        QString Options::*password;
    } const pairs[] = {
        {"Options/DefaultUser", "Options/DefaultPassword", "Options/eDefaultUser", "Options/eDefaultPassword",
         &Options::defaultUser, &Options::defaultPassword},
        {"Upload/user", "Upload/password", "Upload/euser", "Upload/epassword", &Options::aftUser,
         &Options::aftPassword},
        {"Options/pbUser", "Options/pbPassword", "Options/epbUser", "Options/epbPassword", &Options::pbUser,
         &Options::pbPassword},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.oldUser);
        store->clear();
        store->setValue(QLatin1String(p.oldUser), QStringLiteral("alice"));
        store->setValue(QLatin1String(p.oldPassword), QStringLiteral("secret"));
        {
            Options options(*store);
            EXPECT_EQ(options.*p.user, QStringLiteral("alice"));
            EXPECT_EQ(options.*p.password, QStringLiteral("secret"));
        }
        EXPECT_FALSE(store->contains(QLatin1String(p.oldUser)));
        EXPECT_FALSE(store->contains(QLatin1String(p.oldPassword)));
        EXPECT_EQ(Stored(p.newUser), QStringLiteral("015004062045039"));
        EXPECT_EQ(Stored(p.newPassword), QStringLiteral("027050045048047064"));
        Options again(*store);
        EXPECT_EQ(again.*p.user, QStringLiteral("alice"));
        EXPECT_EQ(again.*p.password, QStringLiteral("secret"));
    }
}

TEST_F(OptionsStore, AnOlderUserWithoutPasswordWritesAnEmptyScrambledPassword)
{
    store->setValue(QStringLiteral("Options/DefaultUser"), QStringLiteral("alice"));
    store->setValue(QStringLiteral("Upload/password"), QStringLiteral("orphan"));
    Options options(*store);
    EXPECT_FALSE(store->contains(QStringLiteral("Options/DefaultUser")));
    EXPECT_TRUE(store->contains(QStringLiteral("Options/eDefaultPassword")));
    EXPECT_EQ(Stored("Options/eDefaultPassword"), QString());
    // An older password without its user key stays, unused.
    EXPECT_EQ(Stored("Upload/password"), QStringLiteral("orphan"));
    EXPECT_EQ(options.aftPassword, QString());
}

TEST_F(OptionsStore, IdentitiesFillTheEditorAndWithExtraIdentitiesOnTheList)
{
    const QString alice = QStringLiteral("office,sip.example.test,Office,") + ScrambleCredential("alice") +
                          QLatin1Char(',') + ScrambleCredential("secret");
    store->setValue(QLatin1String(OptionsKey::IdentityCount), 2);
    store->setValue(QStringLiteral("Options/SIP/Server0"), alice);
    store->setValue(QStringLiteral("Options/SIP/Server1"), QStringLiteral("short,entry"));
    Options options(*store);
    EXPECT_EQ(options.identities, (QStringList{alice, QStringLiteral("short,entry")}));
    EXPECT_TRUE(options.identityList.isEmpty()) << "extra identities are held off";
    options.extraIdentitiesOn = 1;
    FillIdentities(*store, options);
    EXPECT_EQ(options.identityList,
              (QList<QByteArray>{"office,sip.example.test,Office,alice,secret", ",,,,"}));
    EXPECT_EQ(UnscrambledListEntry(alice + QStringLiteral(",extra")),
              QStringLiteral("office,sip.example.test,Office,alice,secret"));
}

// ---- writing ----

TEST_F(OptionsStore, OkRulesForPortsAndFt)
{
    Options options(*store);
    OptionValues edited = options;
    struct Case {
        const char* what;
        QString rtpField;
        int emberField;
        int expectedRtp, expectedEmber; // -1: the previous Ember+ port stays
    } const cases[] = {
        {"zero", QStringLiteral("0"), 0, 5004, -1},
        {"letters", QStringLiteral("abc"), 70000, 5004, -1},
        {"numbers kept", QStringLiteral("6000"), 9100, 6000, 9100},
        {"highest Ember+ port", QStringLiteral("5006"), 65535, 5006, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OptionValues previous = options;
        edited.emberPort = c.emberField;
        options.CommitOk(edited, c.rtpField);
        EXPECT_EQ(Stored("Options/RTPPort").toInt(), c.expectedRtp);
        EXPECT_EQ(options.rtpPort, c.expectedRtp);
        const int ember = c.expectedEmber < 0 ? previous.emberPort : c.expectedEmber;
        EXPECT_EQ(options.emberPort, ember);
        EXPECT_EQ(Stored("Options/Ember/Port").toInt(), ember);
    }
    edited.uploadFT = true;
    options.CommitOk(edited, QStringLiteral("5004"));
    EXPECT_FALSE(options.uploadFT) << "FT needs a credential";
    EXPECT_FALSE(store->value(QStringLiteral("Options/FT")).toBool());
}

TEST_F(OptionsStore, OkWritesCredentialsScrambledAndUnchangedValuesAsTheyWere)
{
    Options options(*store);
    OptionValues edited = options;
    edited.defaultUser = QStringLiteral("alice");
    edited.defaultPassword = QStringLiteral("secret");
    edited.ftpPassword = QStringLiteral("ftp-secret");
    edited.audioInputPreset = QStringLiteral("changed without a field");
    edited.sipTransport = 2; // OK does not write it
    options.CommitOk(edited, QStringLiteral("5004"));
    EXPECT_EQ(Stored("Options/eDefaultUser"), QStringLiteral("015004062045039"));
    EXPECT_EQ(Stored("Options/eDefaultPassword"), QStringLiteral("027050045048047064"));
    EXPECT_EQ(Stored("Upload/FTP/Password"), ScrambleCredential(QStringLiteral("ftp-secret")));
    EXPECT_EQ(Stored("Options/AudioInputPreset"), QStringLiteral("Voice recognition"));
    EXPECT_FALSE(store->contains(QStringLiteral("Options/SipTransport")));
    store->sync();
    QFile file(StorePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const char* plain : {"alice", "secret", "ftp-secret"})
        EXPECT_FALSE(text.contains(plain)) << plain;
}

TEST_F(OptionsStore, FtpServerListUnlessFixed)
{
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed);
        store->clear();
        store->setValue(QLatin1String(UploadKey::FtpServerCount), 3);
        for (int i = 0; i < 3; ++i)
            store->setValue(QString::fromLatin1(UploadKey::FtpServer).arg(i), QStringLiteral("old%1,,,,").arg(i));
        store->setValue(QLatin1String(UploadKey::FtpServersFixed), fixed);
        Options options(*store);
        options.ShowTab(-1);
        EXPECT_EQ(options.ftpServersFixed, fixed);
        EXPECT_EQ(options.ftpServers.size(), fixed ? 0 : 3);
        OptionValues edited = options;
        edited.ftpURL = QStringLiteral("ftp://default.example.test");
        edited.ftpUser = QStringLiteral("alice");
        edited.ftpServers = QStringList{QStringLiteral("one,ftp://one.example.test,dir,,")};
        edited.storyFtpServer = edited.ftpServers.first();
        options.CommitOk(edited, QStringLiteral("5004"));
        EXPECT_EQ(Stored("Upload/FTP/URL"), QStringLiteral("ftp://default.example.test"));
        EXPECT_EQ(Stored("Upload/FTP/User"), QStringLiteral("015004062045039"));
        EXPECT_EQ(Stored("Upload/STORY/FTPServer"), edited.storyFtpServer);
        EXPECT_EQ(store->value(QLatin1String(UploadKey::FtpServerCount)).toInt(), fixed ? 3 : 1);
        EXPECT_EQ(Stored("Upload/FTP/Server0"), fixed ? QStringLiteral("old0,,,,") : edited.ftpServers.first());
        // Entries above the count stay; readers go by the count.
        EXPECT_EQ(Stored("Upload/FTP/Server2"), QStringLiteral("old2,,,,"));
    }
}

TEST_F(OptionsStore, ListCountsFromTheFileAreBounded)
{
    // A settings file restored from a backup may say anything: a count past
    // the bound reads that many entries at most, a negative one none.
    const struct {
        int stored;
        int read;
    } cases[] = {{2, 2}, {-5, 0}, {kMaxOptionListEntries + 1, kMaxOptionListEntries}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        store->clear();
        store->setValue(QLatin1String(UploadKey::FtpServerCount), c.stored);
        store->setValue(QLatin1String(OptionsKey::IdentityCount), c.stored);
        Options options(*store);
        options.ShowTab(-1);
        EXPECT_EQ(options.ftpServers.size(), c.read);
        EXPECT_EQ(options.identities.size(), std::max(c.read, 1)) << "an empty list shows one new entry";
    }
}

TEST_F(OptionsStore, IdentitiesSavedWithExtraIdentitiesOnAndOff)
{
    const QString used = QStringLiteral("a,sip.example.test,A,") + ScrambleCredential("alice") + QLatin1Char(',') +
                         ScrambleCredential("secret");
    const QString serverless = QStringLiteral("b,,B,,");
    struct Case {
        const char* what;
        int extraOn;
        QStringList entries;
        QList<QByteArray> list;
        int storedCount;
        int extraOnAfter;
    } const cases[] = {
        {"on", 1, {used, serverless}, {"a,sip.example.test,A,alice,secret"}, 2, 1},
        {"off", 0, {used, serverless}, {}, 2, 0},
        {"on without entries", 1, {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->clear();
        Options options(*store);
        OptionValues edited = options;
        edited.extraIdentitiesOn = c.extraOn;
        edited.identities = c.entries;
        options.CommitOk(edited, QStringLiteral("5004"));
        EXPECT_EQ(options.identityList, c.list);
        EXPECT_EQ(options.extraIdentitiesOn, c.extraOnAfter);
        EXPECT_EQ(store->value(QLatin1String(OptionsKey::IdentityCount)).toInt(), c.storedCount);
        for (int i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(store->value(QString::fromLatin1(OptionsKey::Identity).arg(i)).toString(), c.entries.at(i));
    }
}

TEST_F(OptionsStore, ChangedPhonebookUrlRemovesTheLastDownloadAddress)
{
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        store->setValue(QStringLiteral("Options/pbURL"), QStringLiteral("https://pb.example.test/a.csv"));
        store->setValue(QLatin1String(kLastPhonebookUrlKey), QStringLiteral("https://pb.example.test/a.csv"));
        Options options(*store);
        OptionValues edited = options;
        if (changed)
            edited.pbURL = QStringLiteral("https://pb.example.test/b.csv");
        options.CommitOk(edited, QStringLiteral("5004"));
        EXPECT_EQ(store->contains(QLatin1String(kLastPhonebookUrlKey)), !changed);
        EXPECT_EQ(Stored("Options/pbURL"), edited.pbURL);
    }
}

TEST_F(OptionsStore, CheckForUpdatesOnlyWhenSwitchedOn)
{
    for (bool before : {false, true})
        for (bool after : {false, true}) {
            SCOPED_TRACE(testing::Message() << before << "->" << after);
            store->setValue(QStringLiteral("Options/AutoCheckUpdates"), before);
            Options options(*store);
            QSignalSpy check(&options, SIGNAL(CheckForUpdates()));
            QSignalSpy applied(&options, SIGNAL(NewOptions()));
            OptionValues edited = options;
            edited.autoCheckUpdates = after;
            options.CommitOk(edited, QStringLiteral("5004"));
            EXPECT_EQ(check.count(), !before && after ? 1 : 0);
            EXPECT_EQ(applied.count(), 1);
        }
}

TEST_F(OptionsStore, LoadNowStoresThePhonebookAtOnce)
{
    store->setValue(QLatin1String(kLastPhonebookUrlKey), QStringLiteral("https://old.example.test"));
    Options options(*store);
    QSignalSpy url(&options, SIGNAL(NewPbURL(QString)));
    options.LoadPhonebookNow(QStringLiteral("https://pb.example.test"), QStringLiteral("alice"),
                             QStringLiteral("secret"));
    EXPECT_FALSE(store->contains(QLatin1String(kLastPhonebookUrlKey)));
    EXPECT_EQ(Stored("Options/pbURL"), QStringLiteral("https://pb.example.test"));
    EXPECT_EQ(Stored("Options/epbUser"), QStringLiteral("015004062045039"));
    EXPECT_EQ(Stored("Options/epbPassword"), QStringLiteral("027050045048047064"));
    ASSERT_EQ(url.count(), 1);
    EXPECT_EQ(url.at(0).at(0).toString(), QStringLiteral("https://pb.example.test"));
}

// ---- getters ----

TEST_F(OptionsStore, PhonebookCredentialsByUrl)
{
    Options options(*store);
    options.pbURL = QStringLiteral("https://pb.example.test");
    options.pbUser = QStringLiteral("alice");
    options.pbPassword = QStringLiteral("secret");
    struct Case {
        QString url;
        QString user, password;
    } const cases[] = {
        {QString(), QStringLiteral("alice"), QStringLiteral("secret")},
        {QStringLiteral("https://pb.example.test"), QStringLiteral("alice"), QStringLiteral("secret")},
        {QStringLiteral("https://other.example.test"), QStringLiteral("caller-user"), QStringLiteral("caller-pw")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        QString url = c.url, user = QStringLiteral("caller-user"), password = QStringLiteral("caller-pw");
        options.GetPhonebookCredentials(url, &user, &password);
        EXPECT_EQ(user, c.user);
        EXPECT_EQ(password, c.password);
    }
}

TEST_F(OptionsStore, FtpUploadCredentials)
{
    Options options(*store);
    options.ftpUser = QStringLiteral("default-user");
    options.ftpPassword = QStringLiteral("default-pw");
    struct Case {
        const char* what;
        bool withUser, withPassword;
        QString user, password;
        QString expectedUser, expectedPassword;
    } const cases[] = {
        {"both null", false, false, {}, {}, {}, {}},
        {"empty texts: the Default server", true, true, {}, {}, QStringLiteral("default-user"),
         QStringLiteral("default-pw")},
        {"scrambled texts: unscrambled", true, true, QStringLiteral("015004062045039"),
         QStringLiteral("027050045048047064"), QStringLiteral("alice"), QStringLiteral("secret")},
        {"user only", true, false, QStringLiteral("015004062045039"), {}, QStringLiteral("alice"), {}},
        {"password only", false, true, {}, {}, {}, QStringLiteral("default-pw")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString user = c.user, password = c.password;
        options.GetFTPUploadCredentials(c.withUser ? &user : nullptr, c.withPassword ? &password : nullptr);
        EXPECT_EQ(user, c.expectedUser);
        EXPECT_EQ(password, c.expectedPassword);
    }
}

TEST_F(OptionsStore, OtherCredentialGetters)
{
    store->setValue(QStringLiteral("Upload/euser"), ScrambleCredential("aft-user"));
    store->setValue(QStringLiteral("Upload/epassword"), ScrambleCredential("aft-pw"));
    store->setValue(QStringLiteral("Upload/DIRA/user"), ScrambleCredential("dira-user"));
    store->setValue(QStringLiteral("Upload/DIRA/password"), ScrambleCredential("dira-pw"));
    Options options(*store);
    QString user, password;
    options.GetUploadCredentials(&user, &password);
    EXPECT_EQ(user, QStringLiteral("aft-user"));
    EXPECT_EQ(password, QStringLiteral("aft-pw"));
    options.GetDIRAUploadCredentials(&user, &password);
    EXPECT_EQ(user, QStringLiteral("dira-user"));
    EXPECT_EQ(password, QStringLiteral("dira-pw"));
    password = QStringLiteral("x");
    options.GetFTCredentials(&password);
    EXPECT_EQ(password, QString());
}

// ---- the store's file ----

TEST_F(OptionsStore, TheStoreFileIsReadableByItsOwnerAloneAfterTheFirstStart)
{
    store->setValue(QStringLiteral("Options/DefaultUser"), QStringLiteral("alice"));
    store->sync();
    ASSERT_TRUE(QFile::setPermissions(StorePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                       QFile::ReadOther));
    { Options options(*store); }
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFile::permissions(StorePath()) & others, QFile::Permissions());
    // Rewrites keep the mode.
    store->setValue(QStringLiteral("Options/Reporter"), QStringLiteral("r"));
    store->sync();
    EXPECT_EQ(QFile::permissions(StorePath()) & others, QFile::Permissions());
}

} // namespace
