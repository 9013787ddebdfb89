// The main window as the program builds it, on a private PulseAudio server,
// with studios on loopback: a station link that a second start hands over
// during a broadcast is the one the next transmit press calls.
#include "app/argumentmessage.h"
#include "app/installmode.h"
#include "app/livewindow.h"
#include "app/mainwindow.h"
#include "app/xplatform.h"
#include "host/livehost.h"
#include "hostfixture.h"
#include "pulseserver.h"
#include "ui_livewindow.h"
#include "windowbase/messagebox.h"

#include <QMessageBox>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A station link to a studio listening on loopback at `port`: linear PCM,
// so no codec library is involved.
QByteArray StudioLink(const char* name, uint16_t port)
{
    return QStringLiteral("zuvo:127.0.0.1:%1?Name=%2&Codec=10").arg(port).arg(QLatin1String(name)).toUtf8();
}

// How many datagrams a studio has received since it was last drained,
// waiting (with the event loop running) until at least `least` came.
size_t ReceivedAtLeast(hosttest::PeerSocket& studio, size_t least)
{
    size_t count = 0;
    hosttest::WaitFor([&] {
        count += studio.Drain().size();
        return count >= least;
    }, 30000);
    return count;
}

} // namespace

TEST(MainWindowOnAir, ALinkHandedOverDuringABroadcastIsCalledByTheNextPress)
{
    testaudio::PulseServer server;
    ASSERT_TRUE(server.ok()) << server.logText();
    testaudio::PulseEnvironment environment(server);
    QStringList boxes;
    SetMessageBoxRunner([&boxes](QMessageBox* box) {
        boxes << box->windowTitle() + ": " + box->text();
        return int(QMessageBox::Ok);
    });
    hosttest::PeerSocket first;
    hosttest::PeerSocket second;
    ASSERT_TRUE(first.ok() && second.ok());

    xplatform notifier;
    const std::unique_ptr<QSettings> settings = OpenSettingsStore(InstallMode{});
    MainWindowStart start;
    start.argumentMessage = BuildArgumentMessage({"/p"});
    start.notifier = &notifier;
    start.settings = settings.get();
    auto window = std::make_unique<MainWindow>(start);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* live = qobject_cast<LiveWindow*>(window->liveWindow);
    ASSERT_NE(live, nullptr);
    QPushButton* transmit = live->ui->MicButton;

    // The first studio, by a link, and on air.
    window->CheckCommandLine(BuildArgumentMessage({"/p", StudioLink("First", first.Port())}));
    ASSERT_EQ(live->ui->Station->text().toStdString(), "First");
    QTest::mouseClick(transmit, Qt::LeftButton);
    ASSERT_TRUE(Fields(window->Host()).transmitting.load()) << boxes.join('\n').toStdString();
    EXPECT_GE(ReceivedAtLeast(first, 10), 10u);

    // A second start hands over the second studio's link: it waits while
    // the broadcast runs.
    window->CheckCommandLine(BuildArgumentMessage({"/p", StudioLink("Second", second.Port())}));
    EXPECT_EQ(live->ui->Station->text().toStdString(), "First");

    // Ending the broadcast makes it current, for the panel and the host alike.
    QTest::mouseClick(transmit, Qt::LeftButton);
    EXPECT_FALSE(Fields(window->Host()).transmitting.load());
    EXPECT_EQ(live->ui->Station->text().toStdString(), "Second");
    EXPECT_EQ(std::string(Fields(window->Host()).stationProfile.server),
              "127.0.0.1:" + std::to_string(second.Port()));
    EXPECT_STREQ(Fields(window->Host()).stationProfile.name, "Second");

    // The next press calls the second studio, and the first hears nothing more.
    first.Drain();
    second.Drain();
    QTest::mouseClick(transmit, Qt::LeftButton);
    ASSERT_TRUE(Fields(window->Host()).transmitting.load()) << boxes.join('\n').toStdString();
    EXPECT_GE(ReceivedAtLeast(second, 10), 10u);
    EXPECT_EQ(first.Drain().size(), 0u);
    QTest::mouseClick(transmit, Qt::LeftButton);
    EXPECT_FALSE(Fields(window->Host()).transmitting.load());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    window.reset();
    SetMessageBoxRunner(nullptr);
}
