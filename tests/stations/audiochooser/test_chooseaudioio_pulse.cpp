// The audio chooser on a private PulseAudio server: the name it stores is
// the name the device notifications report, the boxes for chosen devices
// that go away (one box for two at once, none for other devices), the lists
// following the server while shown, the Wasapi shared mode's rate check, OK
// and Cancel, and the Cue test through a live panel.
#include "chooserfixture.h"


#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>


using choosertest::ChooseInterface;
using choosertest::ChooserOnServer;
using choosertest::ClickRadio;
using choosertest::Current;
using choosertest::Find;
using choosertest::ModuleWith;
using choosertest::Pick;
using choosertest::Rows;
using choosertest::Tree;
using hosttest::WaitFor;

namespace {

// A sink whose description has blanks and brackets, as USB devices' have,
// paired with hardware as a sound card's endpoints are (exclusive mode lists
// only those).
const char kFieldSink[] =
    R"(load-module module-null-sink sink_name=field_headset rate=48000 "sink_properties=\"device.description='Field Headset (USB)' alsa.card=5 alsa.device=0\"")";
// Carries no card properties, so it is only a second device: loading it must add a row, and
// unloading it must raise no box.
const char kSpareSink[] =
    R"(load-module module-null-sink sink_name=spare "sink_properties=\"device.description='Spare Speakers'\"")";
// A microphone at 44100 Hz, beside the standard set-up's 48000 Hz sinks.
const char kRateBus[] =
    R"(load-module module-null-sink sink_name=rate_bus rate=44100 "sink_properties=\"device.description='Rate Bus'\"")";
// Remaps the monitor of rate_bus, so kRateBus must be loaded first; it runs at 44100 Hz against
// Studio Out's 48000 Hz, and the card properties let the exclusive mode list it as well.
const char kFieldMic[] =
    R"(load-module module-remap-source source_name=field_mic master=rate_bus.monitor rate=44100 "source_properties=\"device.description='Field Mic' alsa.card=5 alsa.device=0\"")";

// Cuts pactl's output at its first newline; after load-module that line is the new module's id,
// which unload-module takes. Text with no newline comes back whole, because find gives npos and
// substr then runs to the end.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// The sink is loaded again on each pass because the pass before unloaded it.
TEST_F(ChooserOnServer, TheStoredNameIsTheNameTheNotificationsReport)
{
    for (const char* interface : {"Standard Windows", "Wasapi Shared Mode", "Wasapi Exclusive Mode"}) {
        SCOPED_TRACE(interface);
        // Cleared so that each interface is checked only against its own box.
        boxes.clear();
        std::string field;
        ASSERT_TRUE(server.pactl(kFieldSink, &field));
        // The toolkit learns devices on its own thread; without this wait the chooser may be built
        // before the row exists, and Pick would fail.
        ASSERT_TRUE(WaitForToolkitDevice(true, QStringLiteral("Field Headset (USB)")));
        chooseaudioio chooser(nullptr, host.get(), *store);
        chooser.show();
        ASSERT_TRUE(ChooseInterface(chooser, QLatin1String(interface)));
        ASSERT_TRUE(Pick(Tree(chooser, "AudioInput"), QStringLiteral("Desk Mic")))
            << Rows(Tree(chooser, "AudioInput"), 0).join(", ").toStdString();
        ASSERT_TRUE(Pick(Tree(chooser, "AudioOutput"), QStringLiteral("Field Headset (USB)")))
            << Rows(Tree(chooser, "AudioOutput"), 0).join(", ").toStdString();
        QTest::mouseClick(Find<QPushButton>(chooser, "OK"), Qt::LeftButton);
        // OK hides the dialog as it applies the choice.
        EXPECT_FALSE(chooser.isVisible());
        EXPECT_EQ(store->value("Audio/Output").toString(), QStringLiteral("Field Headset (USB)"));
        EXPECT_EQ(Fields(*host).outputDevice.name, QStringLiteral("Field Headset (USB)"));
        // The host's driver field holds the interface's shown text, the same for all three
        // interfaces.
        EXPECT_EQ(Fields(*host).driver, QLatin1String(interface));

        // Another device going shows nothing; the chosen one going names it,
        // by the text the notifications give.
        std::string spare;
        ASSERT_TRUE(server.pactl(kSpareSink, &spare));
        // The spare goes first. If its going raised a box, WaitForBoxes(1) would be met by that
        // box and the exact comparison below would fail.
        ASSERT_TRUE(server.pactl("unload-module " + FirstLine(spare)));
        ASSERT_TRUE(server.pactl("unload-module " + FirstLine(field)));
        ASSERT_TRUE(WaitForBoxes(1));
        EXPECT_EQ(boxes, QStringList{QStringLiteral(
                             "Error: Your currently selected audio output is unplugged:\nField Headset (USB)")});
    }
}

// Both modules come from the standard set-up. They are unloaded back to back so that their notices
// arrive while one box is still open.
TEST_F(ChooserOnServer, TwoDevicesGoingAtOnceShowOneBoxNamingBoth)
{
    Store("Standard Windows", "Desk Mic", "Studio Out");
    chooseaudioio chooser(nullptr, host.get(), *store);
    // The box stays up (as the user reads it) until the second notice has
    // joined its text.
    answerBox = [](QMessageBox* box) {
        box->show();
        WaitFor([box] { return box->text().contains(QStringLiteral("device")); }, choosertest::kDeadlineMs);
        box->hide();
    };
    // The ids are read from the server, not assumed. An empty id means the set-up lacks the
    // module, and the next assertions stop the test there.
    const std::string mic = ModuleWith(server, "source_name=desk_mic");
    const std::string out = ModuleWith(server, "sink_name=studio_out");
    ASSERT_FALSE(mic.empty());
    ASSERT_FALSE(out.empty());
    ASSERT_TRUE(server.pactl("unload-module " + mic));
    ASSERT_TRUE(server.pactl("unload-module " + out));
    // The wait needs only one box; the exact list comparison then proves no second box came.
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Error: Your currently selected audio device is unplugged:\nDesk Mic\nStudio Out")});
}

// Wasapi's lists are read from the server when asked; the toolkit learns
// of a new device on a thread of its own, after the notice may have come.
TEST_F(ChooserOnServer, WhileShownTheListsFollowTheServerAndNoBoxShows)
{
    // Wasapi Shared Mode is stored so that the lists are read from the server when asked, with no
    // wait on the toolkit's thread.
    Store("Wasapi Shared Mode", "Desk Mic", "Studio Out");
    chooseaudioio chooser(nullptr, host.get(), *store);
    chooser.show();
    QTreeWidget* outputs = Tree(chooser, "AudioOutput");
    EXPECT_EQ(Current(outputs, 0), QStringLiteral("Studio Out"));
    std::string spare;
    ASSERT_TRUE(server.pactl(kSpareSink, &spare));
    // The row appears while the dialog stays shown, with no reopening; WaitFor polls until then or
    // until the deadline.
    EXPECT_TRUE(WaitFor([&] { return Rows(outputs, 0).contains(QStringLiteral("Spare Speakers")); },
                        choosertest::kDeadlineMs));
    const std::string out = ModuleWith(server, "sink_name=studio_out");
    ASSERT_TRUE(server.pactl("unload-module " + out));
    EXPECT_TRUE(WaitFor([&] { return !Rows(outputs, 0).contains(QStringLiteral("Studio Out")); },
                        choosertest::kDeadlineMs));
    // Removing the current row leaves no current item, and OK follows by turning off.
    EXPECT_EQ(outputs->currentItem(), nullptr);
    EXPECT_FALSE(Find<QPushButton>(chooser, "OK")->isEnabled()) << "no output chosen any more";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// Each pass builds a new chooser from the stored devices, so the rate check runs on show, before
// any click.
TEST_F(ChooserOnServer, WasapiSharedModeNeedsEqualRates)
{
    // The bus must exist before kFieldMic, which takes its monitor as master.
    ASSERT_TRUE(server.pactl(kRateBus));
    ASSERT_TRUE(server.pactl(kFieldMic));
    const struct {
        const char* interface;
        bool okEnabled;
        QStringList boxes;
    } cases[] = {
        {"Wasapi Shared Mode", false,
         {"Samplerates not Equal: For Wasapi Shared, samplerates of input and output have to be the same !"}},
        {"Wasapi Exclusive Mode", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interface);
        boxes.clear();
        Store(c.interface, "Field Mic", "Studio Out");
        chooseaudioio chooser(nullptr, host.get(), *store);
        chooser.show();
        EXPECT_EQ(Current(Tree(chooser, "AudioInput"), 0), QStringLiteral("Field Mic"));
        EXPECT_EQ(Current(Tree(chooser, "AudioOutput"), 0), QStringLiteral("Studio Out"));
        // The Cue button follows the same rate check as OK, so an unequal pair can be neither
        // confirmed nor tested.
        EXPECT_EQ(Find<QPushButton>(chooser, "OK")->isEnabled(), c.okEnabled);
        EXPECT_EQ(Find<QPushButton>(chooser, "checkCue")->isEnabled(), c.okEnabled);
        // The rate labels show only while the rates differ.
        EXPECT_EQ(Find<QLabel>(chooser, "label_input_fs")->isVisible(), !c.okEnabled);
        // Shared mode raises one box when shown; exclusive mode raises none, since its rates need
        // not match.
        EXPECT_EQ(boxes, c.boxes);
        if (!c.okEnabled) {
            EXPECT_EQ(Find<QLabel>(chooser, "label_input_fs")->text(), QStringLiteral("! Input FS = 44100 Hz"));
            EXPECT_EQ(Find<QLabel>(chooser, "label_output_fs")->text(), QStringLiteral("! Output FS = 48000 Hz"));
            // An output at the input's rate mends it.
            boxes.clear();
            // Rate Bus runs at 44100 Hz, like Field Mic, so choosing it ends the mismatch without
            // a new box.
            ASSERT_TRUE(Pick(Tree(chooser, "AudioOutput"), QStringLiteral("Rate Bus")));
            EXPECT_TRUE(Find<QPushButton>(chooser, "OK")->isEnabled());
            EXPECT_FALSE(Find<QLabel>(chooser, "label_input_fs")->isVisible());
            EXPECT_TRUE(boxes.isEmpty());
        }
        // The latency frame shows for both Wasapi modes, whatever the rates.
        EXPECT_TRUE(Find<QWidget>(chooser, "frameWasapiLatency")->isVisible());
    }
}

TEST_F(ChooserOnServer, OkStoresTheChoiceAndCancelAppliesTheShownOneAgain)
{
    Store("Standard Windows", "Desk Mic", "Studio Out");
    chooseaudioio chooser(nullptr, host.get(), *store);
    chooser.show();
    ASSERT_TRUE(Pick(Tree(chooser, "AudioOutput"), QStringLiteral("Tone Bus")));
    // Clicking "left" and "right_out" gives the stored MonoInput 1 and MonoOutput 2 in the table
    // below.
    ClickRadio(Find<QRadioButton>(chooser, "left"));
    ClickRadio(Find<QRadioButton>(chooser, "right_out"));
    QTest::mouseClick(Find<QPushButton>(chooser, "OK"), Qt::LeftButton);
    // Expected values are compared as strings, so 0 and "0" match. WasapiLatency keeps -10 even
    // though the interface is the toolkit.
    const struct {
        const char* key;
        QVariant value;
    } keys[] = {
        {"Audio/Interface", "Standard Windows"},
        {"Audio/Input", "Desk Mic"},
        {"Audio/InputChn1", 0},
        {"Audio/InputChn1Name", "L"},
        {"Audio/InputChn2", 1},
        {"Audio/InputChn2Name", "R"},
        {"Audio/Output", "Tone Bus"},
        {"Audio/OutputChn1Name", "L"},
        {"Audio/OutputChn2Name", "R"},
        {"Audio/MonoInput", 1},
        {"Audio/MonoOutput", 2},
        {"Audio/UseInputsMode", 0},
        {"Audio/WasapiLatency", -10},
    };
    // Each key is compared as a string so that int and string forms stored by QSettings' INI
    // format agree.
    for (const auto& k : keys)
        EXPECT_EQ(store->value(k.key).toString(), k.value.toString()) << k.key;
    EXPECT_EQ(Fields(*host).outputDevice.name, QStringLiteral("Tone Bus"));
    EXPECT_EQ(Fields(*host).monoInput, 1);
    EXPECT_EQ(Fields(*host).monoOutput.load(), 2);

    // The Cue test applies another choice; Cancel applies the shown one again.
    chooser.show();
    // This second choice differs from the stored one in interface, output and latency; it is
    // applied only by the Cue test below.
    ASSERT_TRUE(ChooseInterface(chooser, QStringLiteral("Wasapi Shared Mode")));
    ASSERT_TRUE(Pick(Tree(chooser, "AudioOutput"), QStringLiteral("Studio Out")));
    Find<QRadioButton>(chooser, "radioButtonCustom")->setChecked(true);
    Find<QLineEdit>(chooser, "valueLatency")->setText(QStringLiteral("40"));
    QTest::mouseClick(Find<QPushButton>(chooser, "checkCue"), Qt::LeftButton);
    // No live panel is connected to live_cue here, so nothing turns the microphone on and the
    // button unchecks.
    EXPECT_FALSE(Find<QPushButton>(chooser, "checkCue")->isChecked()) << "no live panel answers";
    EXPECT_EQ(Fields(*host).driver, QStringLiteral("Wasapi Shared Mode"));
    EXPECT_EQ(Fields(*host).wlatency, 40);
    // The Cue test also writes the output it applies to the store; Cancel must set this key back.
    EXPECT_EQ(store->value("Audio/Output").toString(), QStringLiteral("Studio Out"));
    // Cancel applies again what OK last stored: the toolkit, Tone Bus and a latency of -10, both
    // in the host and in the store.
    QTest::mouseClick(Find<QPushButton>(chooser, "Cancel"), Qt::LeftButton);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(Fields(*host).driver, QStringLiteral("Standard Windows"));
    EXPECT_EQ(Fields(*host).outputDevice.name, QStringLiteral("Tone Bus"));
    EXPECT_EQ(Fields(*host).wlatency, -10);
    EXPECT_EQ(store->value("Audio/Interface").toString(), QStringLiteral("Standard Windows"));
    EXPECT_EQ(store->value("Audio/Output").toString(), QStringLiteral("Tone Bus"));
    EXPECT_EQ(store->value("Audio/WasapiLatency").toInt(), -10);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(ChooserOnServer, TheCueTestSwitchesTheLivePanelsMicrophone)
{
    Store("Standard Windows", "Desk Mic", "Studio Out");
    chooseaudioio chooser(nullptr, host.get(), *store);
    choosertest::CuePanel live(host.get(), &chooser, *store);
    ASSERT_TRUE(live.peer.ok());
    // The spy is made before show, so it counts every live_cue the test causes.
    QSignalSpy cues(&chooser, &chooseaudioio::live_cue);

    chooser.show();
    QPushButton* cue = Find<QPushButton>(chooser, "checkCue");
    ASSERT_TRUE(cue->isEnabled());
    QTest::mouseClick(cue, Qt::LeftButton);
    EXPECT_TRUE(cue->isChecked());
    EXPECT_TRUE(Fields(*host).transmitting.load());
    EXPECT_TRUE(Fields(*host).audioRunning.load());
    EXPECT_EQ(Fields(*host).inputDevice.name, QStringLiteral("Desk Mic"));

    // Another output while the test runs: it ends, applies and starts again.
    ASSERT_TRUE(Pick(Tree(chooser, "AudioOutput"), QStringLiteral("Tone Bus")));
    EXPECT_TRUE(cue->isChecked());
    EXPECT_TRUE(Fields(*host).transmitting.load());
    EXPECT_EQ(Fields(*host).outputDevice.name, QStringLiteral("Tone Bus"));

    QTest::mouseClick(cue, Qt::LeftButton);
    EXPECT_FALSE(cue->isChecked());
    EXPECT_FALSE(Fields(*host).transmitting.load());
    // Four signals: the first click's start, the stop and restart from the output change, and the
    // second click's stop.
    ASSERT_EQ(cues.size(), 4);
    const bool sent[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cues[i][0].toBool(), sent[i]) << i;

    // Hiding the dialog ends a running test.
    QTest::mouseClick(cue, Qt::LeftButton);
    EXPECT_TRUE(Fields(*host).transmitting.load());
    // Hiding alone, with no click, must end the test and uncheck the button.
    chooser.hide();
    EXPECT_FALSE(cue->isChecked());
    EXPECT_FALSE(Fields(*host).transmitting.load());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}


// The sibling products' rows: their device names on the chosen rows, and
// their control programs, which must be installed for a row to show.
TEST_F(ChooserOnServer, SiblingProductsShowTheirRowsAndStartTheirControlPrograms)
{
    // Each product gets a folder holding a shell script under its ".exe" name.
    QTemporaryDir programs;
    ASSERT_TRUE(programs.isValid());
    for (const char* product : {"eKo Control", "Tavi-D Control"}) {
        const QString folder = programs.filePath(QLatin1String(product));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile script(folder + "/" + QLatin1String(product) + ".exe");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its arguments to a file named after its folder plus ".args", so a
        // launch can be checked from outside.
        script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.args'\n").arg(folder).toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The hook maps each product to its temporary folder; TearDown resets it so later tests see no
    // programs.
    chooseaudioio::SetProgramFolders([&programs](const QString& product) {
        return QStringList{programs.filePath(product)};
    });
    // Both sources remap tone_bus's monitor from the standard set-up; the names differ in case and
    // in their first letter, and the two sinks carry product names on outputs.
    for (const char* line : {
             R"(load-module module-remap-source source_name=eko_mic master=tone_bus.monitor "source_properties=\"device.description='EKO Mic'\"")",
             R"(load-module module-remap-source source_name=uko_box master=tone_bus.monitor "source_properties=\"device.description='µKo Box'\"")",
             R"(load-module module-null-sink sink_name=eko_out rate=48000 "sink_properties=\"device.description='eKo Speakers'\"")",
             R"(load-module module-null-sink sink_name=tavi_out rate=48000 "sink_properties=\"device.description='tavi-d Out'\"")"})
        ASSERT_TRUE(server.pactl(line));
    Store("Wasapi Shared Mode", "Desk Mic", "Studio Out");
    chooseaudioio chooser(nullptr, host.get(), *store);
    chooser.show();
    const struct {
        const char* input;
        const char* output;
        // eko follows only the input's name and tavi only the output's; "eKo Speakers" as an
        // output shows no eKo row.
        bool eko, tavi;
    } cases[] = {
        {"Desk Mic", "Studio Out", false, false},
        {"EKO Mic", "Studio Out", true, false},
        {"µKo Box", "Studio Out", true, false},
        {"Desk Mic", "eKo Speakers", false, false}, // an output is no eKo
        {"Desk Mic", "tavi-d Out", false, true},
        {"EKO Mic", "tavi-d Out", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input << " / " << c.output);
        ASSERT_TRUE(Pick(Tree(chooser, "AudioInput"), QString::fromUtf8(c.input)));
        ASSERT_TRUE(Pick(Tree(chooser, "AudioOutput"), QString::fromUtf8(c.output)));
        EXPECT_EQ(Find<QWidget>(chooser, "eko_frame")->isVisible(), c.eko);
        EXPECT_EQ(Find<QWidget>(chooser, "tavi_frame")->isVisible(), c.tavi);
    }

    // Each button starts its product's program; the script records what it was given.
    QTest::mouseClick(Find<QPushButton>(chooser, "pushButtonEKO"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(chooser, "pushButtonTAVID"), Qt::LeftButton);
    for (const char* product : {"eKo Control", "Tavi-D Control"}) {
        QFile arguments(programs.filePath(QLatin1String(product)) + ".args");
        // The program runs apart from the test, so the file is polled until it has content or the
        // deadline passes.
        EXPECT_TRUE(WaitFor([&] { return arguments.exists() && arguments.size() > 0; }, choosertest::kDeadlineMs))
            << product;
        ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
        // Each program gets the single argument "zuvo", which echo ends with a newline.
        EXPECT_EQ(arguments.readAll(), QByteArray("zuvo\n")) << product;
    }

    // Without the programs the rows stay hidden.
    chooseaudioio::SetProgramFolders({});
    // Desk Mic is picked first so that picking EKO Mic changes the current row again and the rows
    // are worked out afresh.
    ASSERT_TRUE(Pick(Tree(chooser, "AudioInput"), QStringLiteral("Desk Mic")));
    ASSERT_TRUE(Pick(Tree(chooser, "AudioInput"), QStringLiteral("EKO Mic")));
    EXPECT_FALSE(Find<QWidget>(chooser, "eko_frame")->isVisible());
    EXPECT_FALSE(Find<QWidget>(chooser, "tavi_frame")->isVisible());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

} // namespace
