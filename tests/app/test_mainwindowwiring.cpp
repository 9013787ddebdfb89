// The main window's wiring seen from its ends: each row emits a window's (or
// the engine host's, or a menu entry's) signal as that window would and
// looks for what the connected slot does, once the window is built as the
// program builds it. A queued row must not act before the event loop runs.
#include "app/about.h"
#include "app/asktocall.h"
#include "app/installmode.h"
#include "app/livebase.h"
#include "app/livewindow.h"
#include "app/mainwindow.h"
#include "app/xplatform.h"
#include "editor/choosename.h"
#include "editor/edit.h"
#include "engine/base/presencestate.h"
#include "host/livehost.h"
#include "stations/addstation.h"
#include "stations/chooseaudioio.h"
#include "stations/choosestation.h"
#include "stations/chooseurl.h"
#include "stations/options.h"
#include "stations/swupdate.h"
#include "ui_livewindow.h"
#include "ui_mainwindow.h"
#include "upload/upload.h"
#include "video/choosevideoio.h"
#include "video/previewwindow.h"
#include "windowbase/messagebox.h"
#include "hosttestaccess.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QShortcut>
#include <QSlider>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// When a row's slot must have acted: at once (direct, or automatic on the
// emitter's thread), or only once the event loop has run (queued).
enum class Delivery { AtOnce, Queued };

// A row names a signal, emits it and checks its effect. RunRows needs `acted` to be false after
// `before` and one event loop, and true after `send` and another event loop, so the effect can be
// credited to the signal. `what` labels each failure through SCOPED_TRACE.
struct WiringRow {
    const char* what;
    // May be null. When it is, the row relies on the state that earlier rows left behind.
    std::function<void(MainWindow&)> before; // puts the window where the slot's act shows
    // Emits the signal the way the emitting window would, or triggers a menu entry.
    std::function<void(MainWindow&)> send;
    // Called up to three times per row: before the signal, between the signal and the event loop
    // for queued rows, and after the event loop.
    std::function<bool(MainWindow&)> acted;
    // AtOnce rows are not checked between `send` and the event loop. A direct slot and a queued
    // one therefore both pass an AtOnce row. Only a Queued row fails if the slot acts before the
    // loop.
    Delivery delivery = Delivery::AtOnce;
};

// Casts the main window's panel to LiveWindow, so rows can reach its generated ui members and its
// signals.
LiveWindow& Live(MainWindow& window)
{
    return *qobject_cast<LiveWindow*>(window.liveWindow);
}

// Searches all of the window's children by object name, so "actionExit" finds the Exit entry
// wherever its menu is.
QAction* Action(MainWindow& window, const char* name)
{
    return window.findChild<QAction*>(QLatin1String(name));
}

// The arrow-key shortcuts are told apart only by object name: index 2 looks up "LiveShortcut2".
QShortcut* Shortcut(MainWindow& window, int index)
{
    return window.findChild<QShortcut*>(QStringLiteral("LiveShortcut%1").arg(index));
}

// A null widget counts as not shown. Rows can therefore test a window the main window has not made
// yet, or has deleted and nulled.
bool Shown(const QWidget* widget)
{
    return widget && widget->isVisible();
}

// value() gives a null pointer while no upload window is stored under "FTP", so
// Shown(FtpWindow(w)) stays false until the window is made.
UploadWindow* FtpWindow(const MainWindow& w)
{
    return w.uploadWindows.value(QStringLiteral("FTP"));
}

// The name is a fixed char array that may fill its whole size with no terminating zero. qstrnlen
// stops at sizeof, so a full array becomes a string of exactly that many characters.
QString StationName(const StationProfile& profile)
{
    return QString::fromUtf8(profile.name, int(qstrnlen(profile.name, sizeof profile.name)));
}

// Runs every row on one window in order; rows that need a window made on
// first use come after the row that makes it.
void RunRows(MainWindow& window, const std::vector<WiringRow>& rows)
{
    // Rows share one window, so each row's starting state includes the effects of the rows before
    // it.
    for (const WiringRow& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.before)
            row.before(window);
        // Runs any queued work that `before`, or an earlier row, left behind. The check that
        // follows then sees the state just before the signal.
        QCoreApplication::processEvents();
        // An ASSERT returns from RunRows, so a row that already looks done skips every later row
        // instead of passing without proving anything.
        ASSERT_FALSE(row.acted(window)) << "acted before the signal";
        row.send(window);
        // Only a Queued row is held to showing no effect while the posted call still waits in the
        // queue.
        if (row.delivery == Delivery::Queued)
            EXPECT_FALSE(row.acted(window)) << "acted before the event loop ran";
        // Delivers queued slots. For a direct slot this also lets any follow-up work it posted
        // finish before the final check.
        QCoreApplication::processEvents();
        EXPECT_TRUE(row.acted(window)) << "the slot did not act";
    }
}

// Builds one shown main window per test, with a box runner that records every message box.
// TearDown fails the test if any box appeared.
class MainWindowWiring : public ::testing::Test {
protected:
    // The install-mode flags are cleared before the window is made. Unlike the key tests, no
    // argument message is set.
    void SetUp() override
    {
        PortableMode = false;
        RemovableDriveMode = false;
        InstallBasePath.clear();
        // A box the rows cause is answered and kept: none is expected.
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << box->windowTitle() + QLatin1String(": ") + box->text();
            return int(QMessageBox::Ok);
        });
        MainWindowStart start;
        start.notifier = &notifier;
        start.settings = settings.get();
        // The window reads the notifier and the settings store through these pointers. Both are
        // fixture members that stay alive until after `window` is reset.
        window = std::make_unique<MainWindow>(start);
        window->show();
        // Lets the window finish the work queued while it was built and shown, before any row
        // looks at its state.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The window is destroyed while the box runner is still installed. Boxes shown while it
        // closes are recorded and caught by the check below.
        window.reset();
        SetMessageBoxRunner(nullptr);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1String("\n")).toStdString();
    }

    // Rows emit its Open signal directly to test the window's activation slot.
    xplatform notifier;
    const std::unique_ptr<QSettings> settings = OpenSettingsStore(InstallMode{});
    std::unique_ptr<MainWindow> window;
    // Filled by the runner as "title: text". It stays empty in a passing test.
    QStringList boxes;
};

} // namespace

// The settings dialog, the station list, the about box, the update window
// and the call notifier, and what they ask of the main window.
TEST_F(MainWindowWiring, TheDialogsReachTheMainWindow)
{
    // Replaces the settings popup with a fresh placeholder owned by the window. A row using this
    // passes only if the slot leaves settingsPopup reading null after the signal. delete on an
    // already null pointer does nothing.
    const auto hidePopup = [](MainWindow& w) {
        delete w.settingsPopup;
        w.settingsPopup = new QWidget(&w);
    };
    const auto popupGone = [](MainWindow& w) { return w.settingsPopup == nullptr; };
    // The order matters: the station editor, the phonebook address dialog and the call offer are
    // hide-tested only after an earlier row has made them.
    const std::vector<WiringRow> rows = {
        {"the about box's way back hides it", [](MainWindow& w) { w.aboutBox->show(); },
         [](MainWindow& w) { Q_EMIT w.aboutBox->SwitchToLive(); }, [](MainWindow& w) { return !Shown(w.aboutBox); }},
        {"the settings dialog's hide request", [](MainWindow& w) { w.options->show(); },
         [](MainWindow& w) { Q_EMIT w.options->hideme(); }, [](MainWindow& w) { return !Shown(w.options); },
         Delivery::Queued},
        {"the settings dialog's new options reach the menus",
         [](MainWindow& w) {
             // Presence is on while the menu is hidden. Only a slot that reapplies the options to
             // the menus makes the menu visible again.
             w.options->presence = true;
             w.ui->menuPresence->menuAction()->setVisible(false);
         },
         [](MainWindow& w) { Q_EMIT w.options->NewOptions(); },
         [](MainWindow& w) { return w.ui->menuPresence->menuAction()->isVisible(); }},
        {"the station list's hide request", [](MainWindow& w) { w.stationList->show(); },
         [](MainWindow& w) { Q_EMIT w.stationList->hideme(); }, [](MainWindow& w) { return !Shown(w.stationList); },
         Delivery::Queued},
        {"the update window's hide request", [](MainWindow& w) { w.updateWindow->show(); },
         [](MainWindow& w) { Q_EMIT w.updateWindow->hideme(); },
         [](MainWindow& w) { return !Shown(w.updateWindow); }, Delivery::Queued},
        {"the station list's new station opens the station editor", nullptr,
         [](MainWindow& w) { Q_EMIT w.stationList->AddNewStation(); },
         [](MainWindow& w) { return Shown(w.stationEditor); }},
        {"the station editor's hide request", nullptr, [](MainWindow& w) { Q_EMIT w.stationEditor->hideme(); },
         [](MainWindow& w) { return !Shown(w.stationEditor); }, Delivery::Queued},
        {"the station list's edit request opens the station editor", nullptr,
         [](MainWindow& w) {
             // Hands the list's own current station, phonebook and index, so the editor opens on a
             // real entry.
             Q_EMIT w.stationList->EditStation(&w.stationList->station, w.stationList->currentPhonebook,
                                               w.stationList->currentStation);
         },
         [](MainWindow& w) { return Shown(w.stationEditor); }},
        {"the station list's phonebook address opens its dialog", nullptr,
         [](MainWindow& w) { Q_EMIT w.stationList->PhonebookFromInternet(QString()); },
         [](MainWindow& w) { return Shown(w.phonebookUrlDialog); }},
        {"the phonebook address dialog's hide request deletes it", nullptr,
         [](MainWindow& w) { Q_EMIT w.phonebookUrlDialog->hideme(); },
         [](MainWindow& w) { return w.phonebookUrlDialog == nullptr; }, Delivery::Queued},
        {"the station list's call offer", nullptr,
         [](MainWindow& w) { Q_EMIT w.stationList->AskToCall(QStringLiteral("Studio Wiring")); },
         [](MainWindow& w) {
             // Checks that the offer carries the station name from the signal, not just that some
             // call offer is shown.
             return Shown(w.askToCall) && w.askToCall->message().contains(QLatin1String("Studio Wiring"));
         }},
        {"the call offer's hide request", nullptr, [](MainWindow& w) { Q_EMIT w.askToCall->hideme(); },
         [](MainWindow& w) { return !Shown(w.askToCall); }},
        {"the station list's phonebook warning reaches the panel's status line",
         [](MainWindow& w) { Live(w).ui->status_label->clear(); },
         [](MainWindow& w) { Q_EMIT w.stationList->PhonebookWarning(QStringLiteral("plain http")); },
         [](MainWindow& w) { return Live(w).ui->status_label->text() == QLatin1String("plain http"); }},
        {"the station list's presence of the current station reaches the panel",
         [](MainWindow& w) { Live(w).ui->stationPresence->setProperty("presenceIcon", QVariant()); },
         [](MainWindow& w) { Q_EMIT w.stationList->setPresenceLiveWindow(PresenceBusy); },
         [](MainWindow& w) {
             // The panel records its icon as a resource path, so the busy state reads
             // ":/PresenceBusy".
             return Live(w).ui->stationPresence->property("presenceIcon").toString() == QLatin1String(":/PresenceBusy");
         }},
        {"the notifier's open request activates the window", hidePopup,
         [this](MainWindow&) { Q_EMIT notifier.Open(); }, popupGone},
    };
    RunRows(*window, rows);

    // The phonebook account: asked for and answered at once, into the asker's variables.
    window->options->pbURL = QStringLiteral("https://phonebooks.example/list.csv");
    window->options->pbUser = QStringLiteral("reporter");
    window->options->pbPassword = QStringLiteral("secret");
    // `url` is a copy of the settings URL, and user and password start empty.
    QString url = window->options->pbURL, user, password;
    // Both values are read right after the emit with no event loop in between. This passes only if
    // the slot fills the pointed-to strings during the emit, which a queued connection would not
    // do.
    Q_EMIT window->stationList->GetPhonebookCredentials(url, &user, &password);
    EXPECT_EQ(user, QStringLiteral("reporter"));
    EXPECT_EQ(password, QStringLiteral("secret"));
}

// The menu entries, each opening what it names.
TEST_F(MainWindowWiring, TheMenuEntriesOpenTheirWindows)
{
    // Makes a `send` function that triggers the named entry. The name is captured by value, so
    // each row keeps its own.
    const auto trigger = [](const char* name) {
        return [name](MainWindow& w) { Action(w, name)->trigger(); };
    };
    // Without this the FTP entry's row would find no upload window.
    window->options->uploadFTP = true;
    // Exit comes last because it hides the main window, which every other row needs shown.
    const std::vector<WiringRow> rows = {
        {"Select a station", [](MainWindow& w) { w.stationList->hide(); }, trigger("actionSelect_a_station"),
         [](MainWindow& w) { return Shown(w.stationList); }},
        {"Select audio I/O", nullptr, trigger("actionSelect_audio_I_O"),
         [](MainWindow& w) { return Shown(w.audioChooser); }},
        {"Select video", nullptr, trigger("actionSelect_video_I_O"),
         [](MainWindow& w) { return Shown(w.videoChooser); }},
        {"Options", nullptr, trigger("actionOptions"), [](MainWindow& w) { return Shown(w.options); }},
        {"About", nullptr, trigger("actionAbout"), [](MainWindow& w) { return Shown(w.aboutBox); }},
        {"Add Station", nullptr, trigger("actionAdd_Station"), [](MainWindow& w) { return Shown(w.stationEditor); }},
        {"Add Phonebook from the internet", nullptr, trigger("actionFrom_internet"),
         [](MainWindow& w) { return Shown(w.phonebookUrlDialog); }},
        {"FTP, with FTP upload on", nullptr, trigger("actionFTP"), [](MainWindow& w) { return Shown(FtpWindow(w)); }},
        {"the FTP upload's hide request", nullptr, [](MainWindow& w) { Q_EMIT FtpWindow(w)->hideme(); },
         [](MainWindow& w) { return !Shown(FtpWindow(w)); }, Delivery::Queued},
        {"Choose file to record to", nullptr, trigger("actionChoose_file_for_recording"),
         [](MainWindow& w) { return Shown(w.findChild<ChooseName*>()); }},
        {"Audio Editor, with the Tools menu enabled", [](MainWindow& w) { w.ui->menuTools->setEnabled(true); },
         trigger("actionAudio_Editor"), [](MainWindow& w) { return Shown(w.editor); }},
        {"Exit", nullptr, trigger("actionExit"), [](MainWindow& w) { return !w.isVisible(); }},
    };
    RunRows(*window, rows);
}

// The live panel's requests, and what reaches the panel from the engine
// host and the station list through the main window.
TEST_F(MainWindowWiring, TheLivePanelAndTheHost)
{
    // Both references are taken once. Checks after the rows and the arrow-key table use them
    // directly.
    LiveWindow& live = Live(*window);
    CLiveLib& host = window->Host();
    window->options->uploadFTP = true;
    const std::vector<WiringRow> rows = {
        {"the panel's about button", [](MainWindow& w) { w.aboutBox->hide(); },
         [](MainWindow& w) { Q_EMIT Live(w).SwitchToABout(); }, [](MainWindow& w) { return Shown(w.aboutBox); }},
        {"the panel's station button", [](MainWindow& w) { w.stationList->hide(); },
         [](MainWindow& w) { Q_EMIT Live(w).ChooseStations(); }, [](MainWindow& w) { return Shown(w.stationList); }},
        {"the panel's request to edit the current station",
         [](MainWindow& w) {
             // No earlier row in this test has made the editor, so it may still be null here.
             if (w.stationEditor)
                 w.stationEditor->hide();
         },
         [](MainWindow& w) { Q_EMIT Live(w).EditCurrentStation(); },
         [](MainWindow& w) { return Shown(w.stationEditor); }},
        {"the panel's FTP upload request", nullptr,
         [](MainWindow& w) { Q_EMIT Live(w).ShowUpload(QStringLiteral("FTP")); },
         [](MainWindow& w) { return Shown(FtpWindow(w)); }},
        {"the panel's request to come forward",
         [](MainWindow& w) {
             // The previous row left the FTP window shown. The popup is replaced the same way
             // hidePopup does, and the row passes once settingsPopup reads null.
             FtpWindow(w)->hide();
             delete w.settingsPopup;
             w.settingsPopup = new QWidget(&w);
         },
         [](MainWindow& w) { Q_EMIT Live(w).ActivateMainWindow(); },
         [](MainWindow& w) { return w.settingsPopup == nullptr; }},
        {"the panel on the phone disables the presence menu", nullptr,
         [](MainWindow& w) { Q_EMIT Live(w).SetOnThePhone(true); },
         [](MainWindow& w) { return !w.ui->menuPresence->isEnabled(); }},
        {"the panel off the phone enables it again", nullptr,
         [](MainWindow& w) { Q_EMIT Live(w).SetOnThePhone(false); },
         [](MainWindow& w) { return w.ui->menuPresence->isEnabled(); }},
        {"the panel's last-used stamp reaches the station list",
         [this](MainWindow&) { settings->remove(QStringLiteral("LastUsed")); },
         [](MainWindow& w) { Q_EMIT Live(w).UpdateLastUsed(); },
         [this](MainWindow& w) {
             return settings->contains(LastUsedKey(StationName(w.stationList->station)));
         }},
        {"the host's live state reaches the station list", nullptr,
         [](MainWindow& w) { Q_EMIT w.Host().LiveActive(true); },
         [](MainWindow& w) { return w.stationList->liveActive(); }},
        {"the host's end of live reaches the station list", nullptr,
         [](MainWindow& w) { Q_EMIT w.Host().LiveActive(false); },
         [](MainWindow& w) { return !w.stationList->liveActive(); }},
        {"the host's record number reaches the panel", [](MainWindow& w) { w.Settings().remove("Files/RecordNr"); },
         [](MainWindow& w) { Q_EMIT w.Host().RecordFileIncremented(7); },
         [](MainWindow& w) { return w.Settings().value("Files/RecordNr").toInt() == 7; }},
        {"the host's record time reaches the panel",
         [](MainWindow& w) { Live(w).ui->recordcounter->setText(QStringLiteral("x")); },
         [](MainWindow& w) { Q_EMIT w.Host().redrawRecord(); },
         [](MainWindow& w) { return Live(w).ui->recordcounter->text() == QLatin1String("0:00"); }},
        {"the host's play time reaches the panel",
         [](MainWindow& w) { Live(w).ui->playcounter->setText(QStringLiteral("x")); },
         [](MainWindow& w) { Q_EMIT w.Host().redrawPlay(); },
         [](MainWindow& w) { return Live(w).ui->playcounter->text().isEmpty(); }},
        {"the host's playlist item reaches the panel",
         [](MainWindow& w) { Live(w).ui->playcounter->setText(QStringLiteral("x")); },
         [](MainWindow& w) { Q_EMIT w.Host().PlayListFileNrUpdated(0); },
         [](MainWindow& w) { return Live(w).ui->playcounter->text().isEmpty(); }},
        {"the host's video playback opens the playback window", nullptr,
         [](MainWindow& w) { Q_EMIT w.Host().ShowVideoPlay(true); },
         [](MainWindow& w) { return Shown(w.videoPlayWindow); }},
        {"the host's end of video playback closes it", nullptr,
         [](MainWindow& w) { Q_EMIT w.Host().ShowVideoPlay(false); },
         [](MainWindow& w) { return w.videoPlayWindow == nullptr; }},
    };
    RunRows(*window, rows);

    // The arrow keys: the microphone fader up and down, the headphone's left and right.
    struct Key {
        int shortcut;
        QSlider* fader;
        int step;
    } keys[] = {{0, live.ui->MicLevel, 1},
                {1, live.ui->MicLevel, -1},
                {2, live.ui->HeadPhoneLevel, -1},
                {3, live.ui->HeadPhoneLevel, 1}};
    for (const Key& key : keys) {
        SCOPED_TRACE(key.shortcut);
        // Starting midway lets both directions move. A 0 to 100 fader starts at 50 and expects 51
        // or 49, where a fader at its limit could not move.
        const int middle = (key.fader->minimum() + key.fader->maximum()) / 2;
        key.fader->setValue(middle);
        // The fader is read right after the emit, so the shortcut's connection must change it
        // during the emit.
        Q_EMIT Shortcut(*window, key.shortcut)->activated();
        EXPECT_EQ(key.fader->value(), middle + key.step);
    }

    // A station the list makes current reaches the host and the panel.
    StationProfile chosen = window->stationList->station;
    snprintf(chosen.name, sizeof chosen.name, "%s", "Wiring Studio");
    // Both the host's stored profile and the panel's label are checked with no event loop, so both
    // must update during the emit.
    Q_EMIT window->stationList->NewProfile(&chosen, 0);
    EXPECT_EQ(StationName(Fields(host).stationProfile), QStringLiteral("Wiring Studio"));
    EXPECT_EQ(live.ui->Station->text(), QStringLiteral("Wiring Studio"));
}

// The editor's requests and what reaches it, once the Tools menu made it.
TEST_F(MainWindowWiring, TheEditor)
{
    // The editor is made only with the Tools menu enabled, as the menu row in the other test
    // shows.
    window->ui->menuTools->setEnabled(true);
    window->AddEditor();
    ASSERT_NE(window->editor, nullptr);
    window->options->uploadFTP = true;
    // The QPointer turns null when the editor object is deleted, which tells a deleted editor
    // apart from one that is only hidden.
    QPointer<Edit> editor = window->editor;
    const std::vector<WiringRow> rows = {
        {"the panel's play start disables the editor", [](MainWindow& w) { w.editor->playing = false; },
         [](MainWindow& w) { Q_EMIT Live(w).DisableEditWindow(); }, [](MainWindow& w) { return w.editor->playing; }},
        {"the panel's play end reaches the editor", nullptr, [](MainWindow& w) { Q_EMIT Live(w).StopEditPlay(); },
         [](MainWindow& w) { return !w.editor->playing; }},
        {"the editor's FTP upload request opens the FTP upload", nullptr,
         [](MainWindow& w) {
             // The path and the trailing 0 are passed straight through. The row checks only that
             // the FTP upload window comes up.
             Q_EMIT w.editor->OpenUpload(QStringLiteral("FTP"), QStringLiteral("/recordings/edited.wav"), 0);
         },
         [](MainWindow& w) { return Shown(FtpWindow(w)); }},
        {"the editor's hide request deletes it", nullptr, [](MainWindow& w) { Q_EMIT w.editor->hideme(); },
         [editor](MainWindow& w) { return !editor && w.editor == nullptr; }, Delivery::Queued},
    };
    RunRows(*window, rows);
}
