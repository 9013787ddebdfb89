// The main window driven from the keyboard: Alt and a menu's letter open
// that menu, F10 the first one that can open, every menu and entry has a
// letter of its own in its menu (in every language the program ships), and
// the Help menu's entry opens the user guide.
#include "app/livebase.h"
#include "app/livewindow.h"
#include "app/mainwindow.h"
#include "app/userguide.h"
#include "app/xplatform.h"
#include "stations/options.h"
#include "ui_mainwindow.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace menukeys {

// Generous for a loaded machine: a menu opens within a few event loops.
constexpr int kMenuMs = 10000;

class MainWindowKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        PortableMode = false;
        RemovableDriveMode = false;
        InstallBasePath.clear();
        MainWindowStart start;
        start.argumentMessage = QByteArray("\0\1/p\0", 5);
        start.notifier = &notifier;
        start.settings = settings.get();
        window = std::make_unique<MainWindow>(start);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        SetUserGuideOpener({});
        SetMessageBoxRunner({});
        CloseMenus();
        window.reset();
    }
    // Escape closes the open menu as a user would, until none is open.
    void CloseMenus()
    {
        QTest::qWaitFor(
            [this] {
                if (QMenu* menu = OpenMenu())
                    QTest::keyClick(menu, Qt::Key_Escape);
                return OpenMenu() == nullptr;
            },
            kMenuMs);
        // The menu bar leaves its keyboard mode on the next Escape.
        QTest::keyClick(window->menuBar(), Qt::Key_Escape);
        // The offscreen platform hands the activation back to no window
        // when a popup closes; a desktop gives it back to the main window.
        QApplication::setActiveWindow(window.get());
        QTest::qWaitForWindowActive(window.get());
    }
    // The menu shown open, or null.
    QMenu* OpenMenu() const
    {
        for (QMenu* menu : window->findChildren<QMenu*>())
            if (menu->isVisible())
                return menu;
        return nullptr;
    }
    QMenu* WaitForOpenMenu() const
    {
        QTest::qWaitFor([this] { return OpenMenu() != nullptr; }, kMenuMs);
        return OpenMenu();
    }

    xplatform notifier;
    const std::unique_ptr<QSettings> settings = OpenSettingsStore(InstallMode{});
    std::unique_ptr<MainWindow> window;
};

// The letter after the single "&" of a text, lower case, or 0.
QChar Mnemonic(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return QChar();
}

// Every shown menu and entry under menu lacking a letter, or sharing one
// with a neighbour, as "menu: entry" lines.
QStringList LetterFaults(const QString& where, const QList<QAction*>& actions)
{
    QStringList faults;
    QMap<QChar, QString> taken;
    for (QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QChar letter = Mnemonic(action->text());
        if (letter.isNull() || !letter.isLetterOrNumber())
            faults << where + ": " + action->text() + " has no letter";
        else if (taken.contains(letter))
            faults << where + ": " + action->text() + " shares its letter with " + taken[letter];
        else
            taken[letter] = action->text();
        if (action->menu())
            faults << LetterFaults(action->text(), action->menu()->actions());
    }
    return faults;
}

TEST_F(MainWindowKeys, AltAndALetterOrF10OpenTheMenus)
{
    Ui::MainWindow* ui = window->ui;
    struct Case {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QMenu* opened;
    } cases[] = {
        {"Alt+F", Qt::Key_F, Qt::AltModifier, ui->menuFile},
        {"Alt+T", Qt::Key_T, Qt::AltModifier, ui->menuTools},
        {"Alt+H", Qt::Key_H, Qt::AltModifier, ui->menuHelp},
        {"F10", Qt::Key_F10, Qt::NoModifier, ui->menuFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        QTest::keyClick(window.get(), c.key, c.modifiers);
        EXPECT_EQ(WaitForOpenMenu(), c.opened);
        CloseMenus();
    }

    // A letter inside the open menu takes its entry: Alt+T, then S opens the
    // station list.
    QTest::keyClick(window.get(), Qt::Key_T, Qt::AltModifier);
    ASSERT_EQ(WaitForOpenMenu(), ui->menuTools);
    QTest::keyClick(ui->menuTools, Qt::Key_S);
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->stationList->isVisible(); }, kMenuMs));
    window->stationList->hide();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // On air the panel shuts the File and Tools menus: F10 opens the first
    // that still opens.
    auto* live = qobject_cast<LiveWindow*>(window->liveWindow);
    ASSERT_NE(live, nullptr);
    live->stateFlags = LiveConnected;
    live->UpdateDisplay();
    ASSERT_FALSE(ui->menuFile->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_F10);
    EXPECT_EQ(WaitForOpenMenu(), ui->menuHelp);
    CloseMenus();
    live->stateFlags = 0;
    live->UpdateDisplay();
}

TEST_F(MainWindowKeys, EveryMenuAndEntryHasALetterOfItsOwnInEveryLanguage)
{
    // Every entry shown, as a settings file could show them.
    for (QAction* action : window->findChildren<QAction*>())
        action->setVisible(true);
    const int languages[] = {QLocale::English, QLocale::German, QLocale::Spanish, QLocale::French,
                             QLocale::Italian, QLocale::Dutch,  QLocale::Portuguese};
    for (int language : languages) {
        SCOPED_TRACE(QLocale::languageToString(QLocale::Language(language)).toStdString());
        window->options->languageSet = language;
        window->NewOptions();
        for (QAction* action : window->findChildren<QAction*>())
            action->setVisible(true);
        // Translated, not English left over.
        EXPECT_EQ(window->ui->menuTools->title() == QLatin1String("&Tools"), language == QLocale::English);
        const QStringList faults = LetterFaults(QStringLiteral("menu bar"), window->menuBar()->actions());
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
    window->options->languageSet = QLocale::English;
    window->NewOptions();
}

TEST_F(MainWindowKeys, TheHelpEntryOpensTheGuideThatExplainsShiftF1)
{
    QList<QUrl> opened;
    SetUserGuideOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    QStringList boxes;
    SetMessageBoxRunner([&boxes](QMessageBox* box) {
        boxes << box->windowTitle() + ": " + box->text();
        return int(QMessageBox::Ok);
    });
    // From the menu by its letters, and by F1.
    QTest::keyClick(window.get(), Qt::Key_H, Qt::AltModifier);
    ASSERT_EQ(WaitForOpenMenu(), window->ui->menuHelp);
    QTest::keyClick(window->ui->menuHelp, Qt::Key_U);
    ASSERT_TRUE(QTest::qWaitFor([&opened] { return opened.size() == 1; }, kMenuMs));
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitFor([&opened] { return opened.size() == 2; }, kMenuMs));
    EXPECT_EQ(opened[0], opened[1]);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    ASSERT_TRUE(opened[0].isLocalFile()) << opened[0].toString().toStdString();
    QFile guide(opened[0].toLocalFile());
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly)) << opened[0].toLocalFile().toStdString();
    const QString text = QString::fromUtf8(guide.readAll());
    for (const char* part : {"Choose your audio devices", "Make a station", "Go live", "What the panel says",
                             "<kbd>Shift</kbd>+<kbd>F1</kbd>", "destination"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;

    // A desktop that cannot open it says so.
    SetUserGuideOpener([](const QUrl&) { return false; });
    window->ui->actionUser_guide->trigger();
    EXPECT_EQ(boxes, QStringList({"User guide: The desktop has no program to open the user guide " +
                                  opened[0].toLocalFile() + "."}));
}

// Where the guide is looked for: beside the program (the build, a portable
// folder), then in the installed share folder.
TEST(UserGuide, FoundBesideTheProgramOrInItsShareFolder)
{
    QTemporaryDir root;
    const QString bin = root.path() + "/bin";
    const QString share = root.path() + "/share/zuvolive";
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(share));
    auto write = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("<html></html>") > 0;
    };
    EXPECT_EQ(UserGuidePath(bin), QString());
    ASSERT_TRUE(write(share + "/userguide.html"));
    EXPECT_EQ(UserGuidePath(bin), QFileInfo(share + "/userguide.html").canonicalFilePath());
    ASSERT_TRUE(write(bin + "/userguide.html"));
    EXPECT_EQ(UserGuidePath(bin), QFileInfo(bin + "/userguide.html").canonicalFilePath());
}

} // namespace menukeys
