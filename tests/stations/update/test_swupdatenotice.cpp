// The update notice from stored values, without a server: the first start,
// when the notice is due and its two texts, the Download button only for an
// https address (the address comes from the network), the history as plain
// text, Skip and Cancel, the form's texts after a language change, and the
// address the versions file is fetched from. The settings store is an INI
// file in a scratch folder; the desktop's URL opener is replaced by a
// recorder, so nothing is ever opened.
#include "app/stylesheet.h"
#include "stations/swupdate.h"
#include "stations/versionsfile.h"
#include "ui_swupdate.h"
#include "windowbase/processvalues.h"

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char kProduct[] = "ZUVO LIVE Streaming Essentials";

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

class UpdateNotice : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<QSettings>(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        for (const char* scheme : {"https", "http", "file", "zuvo"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &opener, "open");
    }
    void TearDown() override
    {
        for (const char* scheme : {"https", "http", "file", "zuvo"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    // What an earlier reply left in the store; the last check is today, so
    // a dialog made with its check flag set sends no request.
    void Stored(const QString& latest, const QString& download, const QString& history, const QString& instructions,
                const QString& skip = QStringLiteral("0"))
    {
        store->setValue("Update check/last", QDate::currentDate());
        store->setValue("Update check/lastversion", latest);
        store->setValue("Update check/lastdownload", download);
        store->setValue("Update check/lasthistory", history);
        store->setValue("Update check/lastinstructions", instructions);
        store->setValue("Update check/skipversion", skip);
    }

    QTemporaryDir folder;
    std::unique_ptr<QSettings> store;
    UrlRecorder opener;
};

TEST_F(UpdateNotice, RunsTheProgramsVersion)
{
    swupdate dialog(nullptr, *store, false);
    // The tables below are written for this version.
    ASSERT_EQ(dialog.Running(), "4.2.1");
}

// First start: "last" becomes today, no request, no notice ("0" is older
// than the running version).
TEST_F(UpdateNotice, FirstStartStoresTodayAndStaysQuiet)
{
    swupdate dialog(nullptr, *store, true);
    EXPECT_EQ(store->value("Update check/last").toDate(), QDate::currentDate());
    EXPECT_FALSE(dialog.RequestInProgress());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Latest(), "0");
    EXPECT_EQ(dialog.DownloadAddress(), "0");
}

TEST_F(UpdateNotice, ShownWhenDueWithItsTwoTexts)
{
    const QString product = QLatin1String(kProduct);
    const struct {
        const char* latest;
        const char* skip;
        const char* instructions;
        bool check;
        bool shown;
        QString label;
    } cases[] = {
        {"0", "0", "i", true, false, {}},
        {"4.2.1", "0", "i", true, false, {}},            // the running version
        {"4.2.0", "0", "i", true, false, {}},            // older
        {"4.2.1.0", "0", "i", true, false, {}},          // a missing part counts as 0
        {"4.2", "0", "i", true, false, {}},
        {"5.0", "5", "i", true, false, {}},              // skipped, written with fewer parts
        {"5.0", "0", "i", true, true,                    // fewer parts, newer numbers
         "A newer version of " + product + " is available: 5.0\ni\nVersion history since your version 4.2.1:"},
        {"4.2.2", "4.2.2", "i", true, false, {}},        // skipped
        {"4.2.2", "4.2.0", "Just install it.", false, false, {}}, // automatic check off
        {"4.2.2", "4.2.0", "Just install it.", true, true,
         "A newer version of " + product + " is available: 4.2.2\nJust install it.\nVersion history since your version 4.2.1:"},
        {"4.2.2", "0", "", true, true,
         "A newer version of " + product + " is available: 4.2.2\nVersion history since your version 4.2.1:"},
    };
    for (const auto& c : cases) {
        Stored(QLatin1String(c.latest), QStringLiteral("https://127.0.0.1:9/z.deb"), QStringLiteral("4.2.2 fixes"),
               QLatin1String(c.instructions), QLatin1String(c.skip));
        swupdate dialog(nullptr, *store, c.check);
        EXPECT_EQ(dialog.isVisible(), c.shown) << c.latest << " skip " << c.skip;
        EXPECT_FALSE(dialog.RequestInProgress());
        if (c.shown) {
            EXPECT_EQ(dialog.ui->label->text(), c.label);
            EXPECT_EQ(dialog.ui->historyText->toPlainText(), "4.2.2 fixes");
        }
    }
}

// An older program kept whatever a reply held: a start shows and keeps only
// what the notice shows, and writes that back, so the next start reads a
// small settings file.
TEST_F(UpdateNotice, AHugeStoredHistoryIsCutAtStart)
{
    const QString history = QStringLiteral("4.2.2 a long line of release notes\n").repeated(200000); // 7 MB
    const QString instructions = QStringLiteral("Install it. ").repeated(100000);
    Stored(QStringLiteral("4.2.2"), QStringLiteral("https://127.0.0.1:9/z.deb"), history, instructions);
    store->sync();
    const QString path = store->fileName();
    ASSERT_GT(QFileInfo(path).size(), 8 * 1024 * 1024);

    store = std::make_unique<QSettings>(path, QSettings::IniFormat);
    {
        swupdate dialog(nullptr, *store, true);
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.History(), history.left(kMaxHistoryChars));
        EXPECT_EQ(dialog.ui->historyText->toPlainText(), dialog.History());
        EXPECT_EQ(dialog.Instructions(), instructions.left(kMaxValueChars));
        EXPECT_EQ(dialog.Latest(), "4.2.2");
    }
    store->sync();
    // The cut texts and the other keys, with room for the INI escapes.
    EXPECT_LT(QFileInfo(path).size(), 2 * (kMaxHistoryChars + kMaxValueChars) + 4096);
    QSettings reread(path, QSettings::IniFormat);
    EXPECT_EQ(reread.value("Update check/lasthistory").toString(), history.left(kMaxHistoryChars));
    EXPECT_EQ(reread.value("Update check/lastinstructions").toString(), instructions.left(kMaxValueChars));
    EXPECT_EQ(reread.value("Update check/lastversion").toString(), "4.2.2");
}

// The download address comes from the network: only a valid https address
// shows the button and is ever opened.
TEST_F(UpdateNotice, DownloadOnlyForAnHttpsAddress)
{
    const struct {
        const char* download;
        bool offered;
    } cases[] = {
        {"https://127.0.0.1:9/zuvo-4.2.2.deb", true},
        {"0", false}, // nothing stored
        {"", false},
        {"file:///etc/passwd", false},
        {"zuvo:sip:studio@127.0.0.1", false},
        {"http://127.0.0.1:9/zuvo-4.2.2.deb", false},
        {"https://", false},
        {"https:///no-host", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases) {
        Stored(QStringLiteral("4.2.2"), QLatin1String(c.download), QStringLiteral("h"), QStringLiteral("i"));
        opener.opened.clear();
        swupdate dialog(nullptr, *store, true);
        ASSERT_TRUE(dialog.isVisible()) << c.download;
        EXPECT_EQ(dialog.ui->Download->isVisibleTo(&dialog), c.offered) << c.download;
        QSignalSpy quit(&dialog, &swupdate::quitmain);
        dialog.on_Download_clicked();
        EXPECT_EQ(opener.opened, c.offered ? QList<QUrl>{QUrl(QLatin1String(c.download))} : QList<QUrl>{})
            << c.download;
        EXPECT_EQ(quit.count(), c.offered ? 1 : 0) << c.download;
    }
}

// The history comes from the network: markup in it is shown as it stands.
TEST_F(UpdateNotice, HistoryIsPlainText)
{
    const QString history = QStringLiteral("4.2.2<b>bold</b> &amp; <img src=\"file:///etc/passwd\"><a href=\"zuvo:x\">x</a>");
    Stored(QStringLiteral("4.2.2"), QStringLiteral("0"), history, QStringLiteral("i"));
    swupdate dialog(nullptr, *store, true);
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.ui->historyText->toPlainText(), history);
}

TEST_F(UpdateNotice, SkipStoresTheVersionAndCancelOnlyHides)
{
    Stored(QStringLiteral("4.2.2"), QStringLiteral("0"), QStringLiteral("h"), QStringLiteral("i"));
    swupdate dialog(nullptr, *store, true);
    ASSERT_TRUE(dialog.isVisible());
    QSignalSpy hide(&dialog, &swupdate::hideme);

    dialog.ui->Cancel->click();
    EXPECT_EQ(hide.count(), 1);
    EXPECT_EQ(store->value("Update check/skipversion").toString(), "0");
    dialog.hide();
    EXPECT_TRUE(dialog.TestAndShow()) << "a cancelled notice comes back";

    dialog.ui->Skip->click();
    EXPECT_EQ(hide.count(), 2);
    EXPECT_EQ(store->value("Update check/skipversion").toString(), "4.2.2");
    dialog.hide();
    EXPECT_FALSE(dialog.TestAndShow());
    swupdate next(nullptr, *store, true);
    EXPECT_FALSE(next.isVisible()) << "skipped at the next start too";
}

TEST_F(UpdateNotice, RetranslatePutsThePlaceholderBack)
{
    Stored(QStringLiteral("4.2.2"), QStringLiteral("0"), QStringLiteral("h"), QStringLiteral("i"));
    swupdate dialog(nullptr, *store, true);
    ASSERT_TRUE(dialog.ui->label->text().contains("4.2.2"));
    dialog.Retranslate();
    EXPECT_TRUE(dialog.ui->label->text().startsWith("A newer version of Zuvo Live is available: 1.1.7\n"));
    EXPECT_EQ(dialog.windowTitle(), "Update");
    EXPECT_EQ(dialog.ui->Skip->text(), "Skip this version");
    EXPECT_EQ(dialog.ui->historyText->accessibleName(), "history list");
}

// The maker's server unless the store names another https server.
TEST_F(UpdateNotice, VersionsFileAddress)
{
    const QString path = QStringLiteral("/versions/ZuvoLiveSE_Linux_versions.txt");
    const struct {
        const char* server;
        QString url;
    } cases[] = {
        {nullptr, "https://www.morvansquellith.com" + path},
        {"https://127.0.0.1:8443", "https://127.0.0.1:8443" + path},
        {"https://127.0.0.1:8443/other/place", "https://127.0.0.1:8443" + path},
        {"http://127.0.0.1:8080", "https://www.morvansquellith.com" + path},
        {"file:///tmp", "https://www.morvansquellith.com" + path},
        {"not an address", "https://www.morvansquellith.com" + path},
    };
    for (const auto& c : cases) {
        if (c.server)
            store->setValue("Update check/server", QLatin1String(c.server));
        else
            store->remove("Update check/server");
        swupdate dialog(nullptr, *store, false);
        EXPECT_EQ(dialog.VersionsUrl().toString(), c.url) << (c.server ? c.server : "(none)");
    }
}

// The notice with a history, on a virtual X display, for the eye.
TEST_F(UpdateNotice, PictureOnAnXDisplay)
{
    const QString pictures = QString::fromLocal8Bit(qgetenv("ZUVO_SCREENSHOT_DIR"));
    if (pictures.isEmpty() || QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "only under Xvfb with ZUVO_SCREENSHOT_DIR";
    QDir().mkpath(pictures);
    qApp->setStyleSheet(ApplicationStyleSheet(qApp->devicePixelRatio()));
    Stored(QStringLiteral("4.3.0"), QStringLiteral("https://127.0.0.1:9/zuvo-4.3.0.deb"),
           QStringLiteral("4.2.2\n- The level meter holds its peak for two seconds.\n- A restored backup keeps the "
                          "phonebooks' order.\n4.3.0\n- Camera video beside the programme audio.\n- Update check "
                          "over HTTPS.\n"),
           QStringLiteral("After downloading, just install the new version over the old one."));
    swupdate dialog(nullptr, *store, true);
    ASSERT_TRUE(dialog.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 10000));
    QApplication::processEvents();
    QTest::qWait(200);
    const QImage picture = dialog.screen()->grabWindow(dialog.winId()).toImage();
    qApp->setStyleSheet(QString());
    ASSERT_FALSE(picture.isNull());
    // A painted window has many colours; a blank one has one.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 20);
    EXPECT_TRUE(picture.save(pictures + "/update-notice.png"));
}

} // namespace

#include "test_swupdatenotice.moc"
