// The scrambler of stored credentials against vectors computed from its
// algorithm, its round trips and refusals, and the sources of the per-machine
// key: a machine id, a key file made once in the configuration folder, the
// key file on a removable drive.
#include "host/credentials/credentials.h"
#include "host/credentials/machinekey.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// The key every scramble test here uses; each expected triplet string below was computed with it,
// so a change to it breaks them all.
const QByteArray kVectorKey = QByteArray::fromHex("78563412785634127856341278563412");

// Builds `length` characters, each code in 0..255 so all fit Latin-1: character i is (seed + 37 *
// i) % 256, so with seed 25 the character at i = 7 is 284 % 256 = 28. The tests pass the length as
// the seed, so each length gets its own text.
QString Latin1Text(int length, int seed)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar(ushort((seed + 37 * i) % 256));
    return text;
}

// The mode a key file must have: read and write for its owner, nothing for the group or others.
QFile::Permissions OwnerOnly()
{
    return QFile::ReadOwner | QFile::WriteOwner;
}

// QFile reports ReadUser/WriteUser beside the owner bits; only the bits of
// others and the group matter here.
QFile::Permissions ModeBits(const QString& path)
{
    return QFile::permissions(path) &
           (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
            QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

TEST(ScrambleCredential, VectorsOfTheAlgorithm)
{
    // Pins the key's bytes in a second form, so an edit to the hex text fails here first, before
    // the vectors fail without a clear reason.
    EXPECT_EQ(kVectorKey.toBase64(), QByteArray("eFY0EnhWNBJ4VjQSeFY0Eg=="));
    struct Case {
        const char* plain;
        const char* scrambled;
    } const cases[] = {
        {"secret", "027050045048047064"},
        {"alice", "015004062045039"},
        {"", ""},
    };
    // Each case is checked both ways: scrambling the plain text must give the triplets, and
    // unscrambling the triplets must give the plain text back; the empty text maps to the empty
    // text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(ScrambleCredentialWith(kVectorKey, QString::fromLatin1(c.plain)), QString::fromLatin1(c.scrambled));
        EXPECT_EQ(UnscrambleCredentialWith(kVectorKey, QString::fromLatin1(c.scrambled)),
                  QString::fromLatin1(c.plain));
    }
}

TEST(ScrambleCredential, RoundTripsLatin1TextsAroundTheKeyLength)
{
    // Lengths of 23, 24 and 25 sit around 24 and 48 is its double; 1 and 200 give a single
    // character and a long text.
    for (int length : {1, 23, 24, 25, 48, 200}) {
        SCOPED_TRACE(length);
        const QString plain = Latin1Text(length, length);
        const QString scrambled = ScrambleCredentialWith(kVectorKey, plain);
        // Each character becomes exactly three decimal digits, so n characters scramble to 3n
        // digits, e.g. 25 characters give 75.
        ASSERT_EQ(scrambled.size(), 3 * length);
        for (int i = 0; i < length; ++i) {
            // Every triplet read back as a number must stay within a byte's range, at most 255.
            const int triplet = scrambled.mid(3 * i, 3).toInt();
            EXPECT_LE(triplet, 255);
        }
        EXPECT_EQ(UnscrambleCredentialWith(kVectorKey, scrambled), plain);
    }
}

TEST(ScrambleCredential, UnscrambleEdgeTexts)
{
    // "ab" scrambles to six digits; the last two cases append stray digits to them.
    const QString ab = ScrambleCredentialWith(kVectorKey, QStringLiteral("ab"));
    struct Case {
        const char* what;
        QString scrambled;
        QString plain;
    } const cases[] = {
        {"a letter in the first triplet", QStringLiteral("12a456"), QString()},
        {"the last triplet spoiled: nothing decoded is kept", QStringLiteral("02705004504804706x"), QString()},
        {"no whole triplet", QStringLiteral("12"), QString()},
        {"seven digits decode their first six", ab + QLatin1Char('7'), QStringLiteral("ab")},
        {"eight digits decode their first six", ab + QStringLiteral("79"), QStringLiteral("ab")},
    };
    // Unscrambling is all or nothing on spoiled digits: a triplet with a non-digit gives an empty
    // result even when the triplets before it decoded, while trailing digits too few for a whole
    // triplet are dropped and the rest decodes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UnscrambleCredentialWith(kVectorKey, c.scrambled), c.plain);
    }
}

TEST(ScrambleCredential, CharacterOutsideLatin1ComesBackAsCodeZero)
{
    // The middle character, 0x20ac, lies above 255 and so outside Latin-1.
    const QString plain = QStringLiteral("a") + QChar(0x20ac) + QStringLiteral("b");
    const QString back = UnscrambleCredentialWith(kVectorKey, ScrambleCredentialWith(kVectorKey, plain));
    // Only the character outside Latin-1 is lost, coming back as code 0; its neighbours survive
    // the round trip.
    EXPECT_EQ(back, QStringLiteral("a") + QChar(ushort(0)) + QStringLiteral("b"));
}

TEST(ScrambleCredential, OtherKeyDecodesOtherwise)
{
    // A second key: unscrambling with it must not give the plain text back, which shows the key
    // takes part in the result.
    const QByteArray other = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QString scrambled = ScrambleCredentialWith(kVectorKey, QStringLiteral("secret"));
    EXPECT_NE(UnscrambleCredentialWith(other, scrambled), QStringLiteral("secret"));
}

// Each instance owns a fresh temporary root that is removed when it goes out of scope; config()
// and drive() only name paths under it and create nothing.
struct KeyFolders {
    QTemporaryDir root;
    QString config() const { return root.filePath(QStringLiteral("config/Org")); }
    QString drive() const { return root.filePath(QStringLiteral("drive/Windows")); }
};

TEST(MachineKey, MachineIdGivesItsSixteenBytes)
{
    KeyFolders folders;
    MachineKeySource source;
    // A 32-digit hex id with a trailing newline: the newline is ignored and the digits decode
    // straight to the key.
    source.machineId = "3d1219c7c4c5404aaa1f6d2a48adfda4\n";
    source.configFolder = folders.config();
    EXPECT_EQ(MachineKeyFrom(source), QByteArray::fromHex("3d1219c7c4c5404aaa1f6d2a48adfda4"));
    // With a usable id no key file is written, and the configuration folder is not even created.
    EXPECT_FALSE(QDir(folders.config()).exists()) << "no key file beside a machine id";
}

TEST(MachineKey, WithoutUsableMachineIdAKeyFileIsMadeOnceAndReused)
{
    // An empty id, one too short, one with non-hex digits and one of all zero digits each lead to
    // a generated key file.
    for (const QByteArray& id :
         {QByteArray(), QByteArray("3d1219c7"), QByteArray("zz1219c7c4c5404aaa1f6d2a48adfda4"),
          QByteArray("00000000000000000000000000000000")}) {
        SCOPED_TRACE(id.constData());
        KeyFolders folders;
        MachineKeySource source;
        source.machineId = id;
        source.configFolder = folders.config();
        const QByteArray first = MachineKeyFrom(source);
        ASSERT_EQ(first.size(), kMachineKeyBytes);
        EXPECT_NE(first, QByteArray(kMachineKeyBytes, '\0'));
        const QString path = QDir(folders.config()).filePath(QLatin1String(kMachineKeyFileName));
        ASSERT_TRUE(QFile::exists(path));
        // The key file is written readable and writable by its owner alone.
        EXPECT_EQ(ModeBits(path), OwnerOnly());
        // A second call with the same source reads the file back instead of making another key.
        EXPECT_EQ(MachineKeyFrom(source), first) << "the next start reads the same key";
    }
}

TEST(MachineKey, TwoMachinesWithoutIdGetDifferentKeys)
{
    // Two fresh folders without an id get two generated keys, so such a key is not derived from
    // anything the two runs share.
    KeyFolders one, two;
    MachineKeySource a, b;
    a.configFolder = one.config();
    b.configFolder = two.config();
    EXPECT_NE(MachineKeyFrom(a), MachineKeyFrom(b));
}

TEST(MachineKey, SpoiledKeyFileIsReplaced)
{
    // A file too short and one made of zero bytes are both taken as spoiled: a new key replaces
    // the file, and the next call returns that same key.
    for (const QByteArray& content : {QByteArray("short"), QByteArray(kMachineKeyBytes, '\0')}) {
        KeyFolders folders;
        QDir().mkpath(folders.config());
        const QString path = QDir(folders.config()).filePath(QLatin1String(kMachineKeyFileName));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        MachineKeySource source;
        source.configFolder = folders.config();
        const QByteArray key = MachineKeyFrom(source);
        EXPECT_EQ(key.size(), kMachineKeyBytes);
        EXPECT_NE(key, QByteArray(kMachineKeyBytes, '\0'));
        EXPECT_EQ(MachineKeyFrom(source), key);
    }
}

// Collects Qt messages while CaptureMessage is installed; it is null outside that one test, so
// stray messages are dropped.
QStringList* capturedMessages = nullptr;

void CaptureMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (capturedMessages)
        *capturedMessages << text;
}

TEST(MachineKey, AKeyFolderThatCannotBeMadeStillGivesAKeyAndTheWarningHoldsNoKey)
{
    KeyFolders folders;
    // A file where the folder should be: no key file can be made, whoever runs the test.
    QFile blocker(folders.root.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MachineKeySource source;
    // The folder would lie under a regular file, so it cannot be created whatever the permissions
    // of the user running the test.
    source.configFolder = folders.root.filePath(QStringLiteral("blocker/config"));
    QStringList messages;
    capturedMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(CaptureMessage);
    const QByteArray key = MachineKeyFrom(source);
    // The previous handler comes back right after the call, so later tests keep their usual
    // logging.
    qInstallMessageHandler(previous);
    capturedMessages = nullptr;
    ASSERT_EQ(key.size(), kMachineKeyBytes);
    EXPECT_NE(key, QByteArray(kMachineKeyBytes, '\0'));
    ASSERT_FALSE(messages.isEmpty()) << "the reporter is told stored credentials will not survive";
    for (const QString& message : messages) {
        // No warning may carry the key, in hex of either case or in Base64.
        EXPECT_FALSE(message.contains(QString::fromLatin1(key.toHex()), Qt::CaseInsensitive));
        EXPECT_FALSE(message.contains(QString::fromLatin1(key.toBase64())));
    }
}

TEST(MachineKey, RemovableDriveUsesTheKeyFileOnTheDrive)
{
    KeyFolders folders;
    MachineKeySource source;
    source.machineId = "3d1219c7c4c5404aaa1f6d2a48adfda4";
    source.configFolder = folders.config();
    source.driveFolder = folders.drive();
    const QByteArray key = MachineKeyFrom(source);
    // With a drive folder set, the machine id is not used as the key; a key file is made on the
    // drive, and a start with another id and another configuration folder reads that same file.
    EXPECT_NE(key, QByteArray::fromHex(source.machineId));
    const QString path = QDir(folders.drive()).filePath(QLatin1String(kMachineKeyFileName));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(ModeBits(path), OwnerOnly());
    // Another machine (another id, another configuration folder) starting from the drive.
    KeyFolders elsewhere;
    source.machineId = "00112233445566778899aabbccddeeff";
    source.configFolder = elsewhere.config();
    EXPECT_EQ(MachineKeyFrom(source), key);
}

TEST(MachineKey, ProcessKeyScramblesAndConvertsPlainKeysOnce)
{
    KeyFolders folders;
    MachineKeySource source;
    // This id's hex is the vector key, so the process-wide key becomes kVectorKey and
    // ScrambleCredential reproduces the first vector.
    source.machineId = "78563412785634127856341278563412";
    source.configFolder = folders.config();
    ASSERT_EQ(SetMachineIdentifier(source), kVectorKey);
    EXPECT_EQ(CurrentMachineIdentifier(), kVectorKey);
    EXPECT_EQ(ScrambleCredential(QStringLiteral("secret")), QStringLiteral("027050045048047064"));

    QSettings store(folders.root.filePath(QStringLiteral("store.ini")), QSettings::IniFormat);
    store.setValue(QStringLiteral("G/Password"), QStringLiteral("secret"));
    // Only the plain entry exists: it is returned, removed, and stored scrambled under the first
    // name, which the second read then decodes.
    EXPECT_EQ(ReadScrambledKey(store, QStringLiteral("G/ePassword"), QStringLiteral("G/Password")),
              QStringLiteral("secret"));
    EXPECT_FALSE(store.contains(QStringLiteral("G/Password")));
    EXPECT_EQ(store.value(QStringLiteral("G/ePassword")).toString(), QStringLiteral("027050045048047064"));
    EXPECT_EQ(ReadScrambledKey(store, QStringLiteral("G/ePassword"), QStringLiteral("G/Password")),
              QStringLiteral("secret"));
    // With neither entry present the given default comes back and nothing is written.
    EXPECT_EQ(ReadScrambledKey(store, QStringLiteral("G/eOther"), QStringLiteral("G/Other"),
                               QStringLiteral("fallback")),
              QStringLiteral("fallback"));
    EXPECT_FALSE(store.contains(QStringLiteral("G/eOther")));
}

} // namespace
