// The audio chooser's ASIO side on a JACK server of its own (dummy backend,
// four ports each way): dual mode's right-hand list, switching modes, mono
// mode, a refused Cue test when the server has gone, and pictures of the
// dialog on a virtual X display.
#include "chooserfixture.h"
#include "jackserver.h"


#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>


using choosertest::ChooseInterface;
using choosertest::ChooserOnServer;
using choosertest::Channels;
using choosertest::Current;
using choosertest::DisabledRows;
using choosertest::Find;
using choosertest::Pick;
using choosertest::Rows;
using choosertest::Tree;

namespace {

class ChooserOnJack : public ChooserOnServer {
protected:
    void SetUp() override
    {
        ChooserOnServer::SetUp();
        asiotest::JackServerOptions options;
        options.captures = 4;
        options.playbacks = 4;
        ASSERT_TRUE(jack.Start(options)) << jack.log();
    }
    QString Driver() const { return QString::fromStdString(jack.driverName()); }
    // The stored choice: this server's driver with the given channel modes.
    void StoreDriver(int inputMode, int outputMode)
    {
        store->setValue("Audio/Interface", Driver());
        store->setValue("Audio/Input", Driver());
        store->setValue("Audio/Output", Driver());
        store->setValue("Audio/UseInputsMode", inputMode);
        store->setValue("Audio/UseOutputsMode", outputMode);
    }
    // Chooses a mode entry as the keyboard does (the box sends activated).
    static void ChooseMode(QComboBox* modes, int index)
    {
        modes->setFocus();
        while (modes->currentIndex() < index)
            QTest::keyClick(modes, Qt::Key_Down);
        while (modes->currentIndex() > index)
            QTest::keyClick(modes, Qt::Key_Up);
    }
    asiotest::JackServer jack;
};

TEST_F(ChooserOnJack, DualModeOffersEveryChannelButTheOneChosenOnTheLeft)
{
    StoreDriver(AsioDualMode, AsioStereoMode);
    chooseaudioio chooser(nullptr, host.get(), *store);
    chooser.show();
    EXPECT_EQ(Find<QComboBox>(chooser, "asio")->currentText(), Driver());
    QTreeWidget* left = Tree(chooser, "AudioInput");
    QTreeWidget* right = Tree(chooser, "AudioInput_R");
    ASSERT_TRUE(right->isVisible());
    EXPECT_TRUE(Find<QWidget>(chooser, "UseInputsModes")->isVisible());
    EXPECT_EQ(left->headerItem()->text(0), QStringLiteral("Input for Left"));
    EXPECT_EQ(right->headerItem()->text(0), QStringLiteral("Input for Right"));
    EXPECT_TRUE(left->isColumnHidden(0)) << "ASIO rows show their channels";
    EXPECT_EQ(Rows(left, 1), (QStringList{"capture_1", "capture_2", "capture_3", "capture_4"}));

    const struct {
        const char* left;
        QStringList disabled;
    } steps[] = {{"capture_2", {"capture_2"}}, {"capture_3", {"capture_3"}}, {"capture_1", {"capture_1"}}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.left);
        ASSERT_TRUE(Pick(left, QLatin1String(s.left), 1));
        EXPECT_EQ(DisabledRows(right, 1), s.disabled);
    }
    ASSERT_TRUE(Pick(Tree(chooser, "AudioOutput"), QStringLiteral("playback_1, playback_2"), 1));
    EXPECT_FALSE(Find<QPushButton>(chooser, "OK")->isEnabled()) << "no right channel yet";
    ASSERT_TRUE(Pick(right, QStringLiteral("capture_4"), 1));
    EXPECT_TRUE(Find<QPushButton>(chooser, "OK")->isEnabled());
    // The left channel may not be the right one too: choosing it there
    // takes the right one away.
    ASSERT_TRUE(Pick(left, QStringLiteral("capture_4"), 1));
    EXPECT_EQ(right->currentItem(), nullptr);
    EXPECT_FALSE(Find<QPushButton>(chooser, "OK")->isEnabled());
    ASSERT_TRUE(Pick(left, QStringLiteral("capture_3"), 1));
    ASSERT_TRUE(Pick(right, QStringLiteral("capture_4"), 1));
    EXPECT_EQ(Find<QRadioButton>(chooser, "left")->text(), QStringLiteral("capture_3"));
    EXPECT_EQ(Find<QRadioButton>(chooser, "mix")->text(), QStringLiteral("capture_3+capture_4"));

    QTest::mouseClick(Find<QPushButton>(chooser, "OK"), Qt::LeftButton);
    EXPECT_EQ(Fields(*host).asioDriver, Driver());
    EXPECT_EQ(Channels(Fields(*host).inputDevice), (QStringList{"2:capture_3", "3:capture_4"}));
    EXPECT_EQ(store->value("Audio/InputChn1").toInt(), 2);
    EXPECT_EQ(store->value("Audio/InputChn2Name").toString(), QStringLiteral("capture_4"));
    EXPECT_EQ(store->value("Audio/UseInputsMode").toInt(), int(AsioDualMode));

    // Shown again: both channels are marked and current, the choice stands.
    chooser.show();
    EXPECT_EQ(Current(left, 1), QStringLiteral("capture_3"));
    EXPECT_EQ(Current(right, 1), QStringLiteral("capture_4"));
    EXPECT_EQ(DisabledRows(right, 1), QStringList{"capture_3"});
    EXPECT_TRUE(Find<QPushButton>(chooser, "OK")->isEnabled());
}

TEST_F(ChooserOnJack, SwitchingModesKeepsOneOrTwoChannels)
{
    StoreDriver(AsioDualMode, AsioDualMode);
    store->setValue("Audio/InputChn1", 2);
    store->setValue("Audio/InputChn1Name", "capture_3");
    store->setValue("Audio/InputChn2", 0);
    store->setValue("Audio/InputChn2Name", "capture_1");
    store->setValue("Audio/OutputChn1", 0);
    store->setValue("Audio/OutputChn1Name", "playback_1");
    store->setValue("Audio/OutputChn2", 1);
    store->setValue("Audio/OutputChn2Name", "playback_2");
    chooseaudioio chooser(nullptr, host.get(), *store);
    chooser.show();
    auto* modes = Find<QComboBox>(chooser, "UseInputsModes");
    QTreeWidget* left = Tree(chooser, "AudioInput");
    EXPECT_EQ(Current(left, 1), QStringLiteral("capture_3"));
    EXPECT_EQ(Current(Tree(chooser, "AudioInput_R"), 1), QStringLiteral("capture_1"));

    // Dual to stereo: pairs; the pair starting with the left channel is
    // the chosen one, and it carries two channels.
    ChooseMode(modes, AsioStereoMode);
    EXPECT_FALSE(Tree(chooser, "AudioInput_R")->isVisible());
    EXPECT_EQ(Rows(left, 1), (QStringList{"capture_1, capture_2", "capture_3, capture_4"}));
    EXPECT_EQ(Current(left, 1), QStringLiteral("capture_3, capture_4"));
    EXPECT_LE(chooser.Input.channels.size(), 2);
    QTest::mouseClick(Find<QPushButton>(chooser, "OK"), Qt::LeftButton);
    EXPECT_EQ(Channels(Fields(*host).inputDevice), (QStringList{"2:capture_3", "3:capture_4"}));

    // Stereo to mono: one channel, and the second channel's keys go.
    chooser.show();
    ChooseMode(modes, AsioMonoMode);
    EXPECT_EQ(chooser.Input.channels.size(), 1);
    EXPECT_EQ(Current(left, 1), QStringLiteral("capture_3"));
    EXPECT_FALSE(Find<QWidget>(chooser, "MonoInputframe")->isVisible()) << "one channel: nothing to route";
    ASSERT_TRUE(Pick(left, QStringLiteral("capture_2"), 1));
    QTest::mouseClick(Find<QPushButton>(chooser, "OK"), Qt::LeftButton);
    EXPECT_EQ(Channels(Fields(*host).inputDevice), QStringList{"1:capture_2"});
    EXPECT_FALSE(store->contains("Audio/InputChn2"));
    EXPECT_FALSE(store->contains("Audio/InputChn2Name"));

    // Mono back to dual: two channels again, never three.
    chooser.show();
    ChooseMode(modes, AsioDualMode);
    EXPECT_EQ(chooser.Input.channels.size(), 2);
    ASSERT_TRUE(Pick(Tree(chooser, "AudioInput_R"), QStringLiteral("capture_4"), 1));
    QTest::mouseClick(Find<QPushButton>(chooser, "OK"), Qt::LeftButton);
    EXPECT_EQ(Channels(Fields(*host).inputDevice), (QStringList{"1:capture_2", "3:capture_4"}));
    EXPECT_EQ(Channels(Fields(*host).outputDevice).size(), 2);
}

// The interface list: toolkit audio and the Wasapi client's two modes, each
// shown by its text and keeping its token, then the drivers by their names;
// each entry's token names the system the host runs for it.
TEST_F(ChooserOnJack, TheInterfacesAreTheSystemsThenTheDriversEachByItsToken)
{
    StoreDriver(AsioStereoMode, AsioStereoMode);
    chooseaudioio chooser(nullptr, host.get(), *store);
    chooser.show();
    auto* interfaces = Find<QComboBox>(chooser, "asio");
    QStringList shown;
    for (int i = 0; i < interfaces->count(); ++i) {
        const QString token = interfaces->itemData(i).toString();
        const char* system = AudioSystemOfToken(token) == AudioSystemToolkit ? "toolkit"
                             : AudioSystemOfToken(token) == AudioSystemWasapi ? (WasapiExclusive(token) ? "exclusive" : "shared")
                                                                                 : "driver";
        shown << interfaces->itemText(i) + QStringLiteral(" = ") + token + QStringLiteral(" (") + QLatin1String(system) +
                     QStringLiteral(")");
    }
    const QStringList drivers = host->GetAsioDriverNames();
    ASSERT_TRUE(drivers.contains(Driver())) << drivers.join(',').toStdString();
    QStringList expected{"Standard Windows = Standard Windows (toolkit)", "Wasapi Shared Mode = Wasapi Shared Mode (shared)",
                         "Wasapi Exclusive Mode = Wasapi Exclusive Mode (exclusive)"};
    for (const QString& driver : drivers)
        expected << driver + QStringLiteral(" = ") + AsioToken(driver) + QStringLiteral(" (driver)");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(interfaces->currentText(), Driver());
}

// Each interface as the user picks it: what the form shows for it (the
// latency, the channel modes, rows of devices or of a driver's channels),
// what OK stores and hands the host, and a new chooser on that store
// showing it again.
TEST_F(ChooserOnJack, EachInterfaceShowsItsOwnOptionsAndIsStoredAsBefore)
{
    const QString driver = Driver();
    const struct {
        QString text;
        bool latency, modes, channelRows;
        QString input, output; // the rows picked, in the shown column
        QString stored;        // "Audio/Interface" after OK
        QString asioDriver;    // the host's
        QString inputName;     // the host's input device
    } cases[] = {
        {"Standard Windows", false, false, false, "Desk Mic", "Studio Out", "Standard Windows", "Off", "Desk Mic"},
        {"Wasapi Shared Mode", true, false, false, "Desk Mic", "Studio Out", "Wasapi Shared Mode", "Off", "Desk Mic"},
        {"Wasapi Exclusive Mode", true, false, false, "Desk Mic", "Studio Out", "Wasapi Exclusive Mode", "Off",
         "Desk Mic"},
        {driver, false, true, true, "capture_3, capture_4", "playback_1, playback_2", driver, driver, driver},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        store->clear();
        Store("Standard Windows", "Desk Mic", "Studio Out");
        {
            chooseaudioio chooser(nullptr, host.get(), *store);
            chooser.show();
            ASSERT_TRUE(ChooseInterface(chooser, c.text));
            EXPECT_EQ(Find<QWidget>(chooser, "frameWasapiLatency")->isVisible(), c.latency);
            EXPECT_EQ(Find<QWidget>(chooser, "UseInputsModes")->isVisible(), c.modes);
            EXPECT_EQ(Find<QWidget>(chooser, "UseOutputsModes")->isVisible(), c.modes);
            QTreeWidget* inputs = Tree(chooser, "AudioInput");
            EXPECT_EQ(inputs->isColumnHidden(0), c.channelRows);
            EXPECT_EQ(inputs->isColumnHidden(1), !c.channelRows);
            const int column = c.channelRows ? 1 : 0;
            ASSERT_TRUE(Pick(inputs, c.input, column)) << Rows(inputs, column).join(", ").toStdString();
            ASSERT_TRUE(Pick(Tree(chooser, "AudioOutput"), c.output, column));
            ASSERT_TRUE(Find<QPushButton>(chooser, "OK")->isEnabled());
            QTest::mouseClick(Find<QPushButton>(chooser, "OK"), Qt::LeftButton);
        }
        EXPECT_EQ(store->value("Audio/Interface").toString(), c.stored);
        EXPECT_EQ(Fields(*host).asioDriver, c.asioDriver);
        EXPECT_EQ(Fields(*host).inputDevice.name, c.inputName);

        chooseaudioio again(nullptr, host.get(), *store);
        EXPECT_EQ(Fields(*host).asioDriver, c.asioDriver) << "the stored choice at construction";
        again.show();
        EXPECT_EQ(Find<QComboBox>(again, "asio")->currentText(), c.text);
        EXPECT_EQ(Current(Tree(again, "AudioInput"), c.channelRows ? 1 : 0), c.input);
        EXPECT_TRUE(Find<QPushButton>(again, "OK")->isEnabled());
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(ChooserOnJack, ADriverThatIsGoneMarksNothingAndLeavesOkDisabled)
{
    store->setValue("Audio/Interface", Driver() + QStringLiteral(" gone"));
    chooseaudioio chooser(nullptr, host.get(), *store);
    chooser.show();
    auto* interfaces = Find<QComboBox>(chooser, "asio");
    EXPECT_EQ(interfaces->currentIndex(), 0);
    EXPECT_GE(interfaces->findText(Driver()), 3) << "the running server's driver is offered";
    EXPECT_EQ(Tree(chooser, "AudioInput")->currentItem(), nullptr);
    EXPECT_EQ(Tree(chooser, "AudioOutput")->currentItem(), nullptr);
    EXPECT_FALSE(Find<QPushButton>(chooser, "OK")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(chooser, "checkCue")->isEnabled());
    ASSERT_TRUE(Pick(Tree(chooser, "AudioInput"), QStringLiteral("Desk Mic")));
    ASSERT_TRUE(Pick(Tree(chooser, "AudioOutput"), QStringLiteral("Studio Out")));
    EXPECT_TRUE(Find<QPushButton>(chooser, "OK")->isEnabled());
}

TEST_F(ChooserOnJack, ACueTestThatCannotStartUnchecksWithoutASecondSignal)
{
    StoreDriver(AsioStereoMode, AsioStereoMode);
    chooseaudioio chooser(nullptr, host.get(), *store);
    choosertest::CuePanel live(host.get(), &chooser, *store);
    ASSERT_TRUE(live.peer.ok());
    chooser.show();
    ASSERT_TRUE(Pick(Tree(chooser, "AudioInput"), QStringLiteral("capture_1, capture_2"), 1));
    ASSERT_TRUE(Pick(Tree(chooser, "AudioOutput"), QStringLiteral("playback_1, playback_2"), 1));
    QPushButton* cue = Find<QPushButton>(chooser, "checkCue");
    ASSERT_TRUE(cue->isEnabled());

    // The server's own audio runs the test.
    QTest::mouseClick(cue, Qt::LeftButton);
    EXPECT_TRUE(cue->isChecked());
    EXPECT_TRUE(Fields(*host).transmitting.load());
    EXPECT_EQ(Fields(*host).runningAudioSystem.load(), AudioSystemAsio);
    QTest::mouseClick(cue, Qt::LeftButton);
    EXPECT_FALSE(Fields(*host).transmitting.load());

    // Without the server the microphone does not come on.
    jack.Stop();
    QSignalSpy cues(&chooser, &chooseaudioio::live_cue);
    QTest::mouseClick(cue, Qt::LeftButton);
    EXPECT_FALSE(cue->isChecked());
    EXPECT_FALSE(Fields(*host).transmitting.load());
    ASSERT_EQ(cues.size(), 1) << "only the start was sent";
    EXPECT_TRUE(cues[0][0].toBool());
    EXPECT_EQ(boxes.size(), 1) << "the live panel told why";
    EXPECT_TRUE(boxes.value(0).startsWith(QStringLiteral("Mic error: "))) << boxes.join('\n').toStdString();
}

// --- Pictures -------------------------------------------------------------------

// The dialog on a real X display (run under Xvfb by its own CTest entry,
// which names the folder): toolkit audio, Wasapi shared mode, ASIO dual mode.
TEST_F(ChooserOnJack, PicturesOnAnXDisplay)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("ZUVO_SCREENSHOT_DIR"));
    if (folder.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "only under Xvfb with ZUVO_SCREENSHOT_DIR";
    QDir().mkpath(folder);
    Store("Standard Windows", "Desk Mic", "Studio Out");
    chooseaudioio chooser(nullptr, host.get(), *store);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser, 10000));
    auto shoot = [&](const char* name) {
        QApplication::processEvents();
        const QImage picture = chooser.grab().toImage();
        ASSERT_FALSE(picture.isNull());
        // A painted window has many colours; a blank one has one.
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                colours.insert(picture.pixel(x, y));
        EXPECT_GT(colours.size(), 20) << name;
        EXPECT_TRUE(picture.save(folder + "/" + name)) << name;
    };
    // The stored devices, marked, in toolkit audio and in Wasapi's shared mode.
    EXPECT_EQ(Current(Tree(chooser, "AudioInput"), 0), QStringLiteral("Desk Mic"));
    shoot("audiochooser-standard.png");
    ASSERT_TRUE(ChooseInterface(chooser, QStringLiteral("Wasapi Shared Mode")));
    EXPECT_EQ(Current(Tree(chooser, "AudioOutput"), 0), QStringLiteral("Studio Out"));
    shoot("audiochooser-wasapi-shared.png");

    // The driver in dual mode, chosen, confirmed and shown again.
    ASSERT_TRUE(ChooseInterface(chooser, Driver()));
    ChooseMode(Find<QComboBox>(chooser, "UseInputsModes"), AsioDualMode);
    ASSERT_TRUE(Pick(Tree(chooser, "AudioInput"), QStringLiteral("capture_1"), 1));
    ASSERT_TRUE(Pick(Tree(chooser, "AudioInput_R"), QStringLiteral("capture_2"), 1));
    ASSERT_TRUE(Pick(Tree(chooser, "AudioOutput"), QStringLiteral("playback_1, playback_2"), 1));
    QTest::mouseClick(Find<QPushButton>(chooser, "OK"), Qt::LeftButton);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser, 10000));
    EXPECT_EQ(Current(Tree(chooser, "AudioInput_R"), 1), QStringLiteral("capture_2"));
    shoot("audiochooser-asio-dual.png");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

} // namespace
