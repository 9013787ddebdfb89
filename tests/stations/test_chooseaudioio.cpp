// The audio chooser without a sound server: the stored choice as every key
// layout gives it to the engine host at construction, the form on its first
// show (the interfaces offered, the texts users and screen readers meet),
// and the device-state box from the notifications' device changes,
// answered through the message-box runner.
#include "tests/host/support/hosttestaccess.h"
#include "host/livehost.h"
#include "stations/chooseaudioio.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QRadioButton>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

QStringList Channels(const ZuvoAudioDevice& device)
{
    QStringList names;
    for (const AudioChannel& channel : device.channels)
        names.append(QString::number(channel.index) + QLatin1Char(':') + channel.name);
    return names;
}

class AudioChooserStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        store = std::make_unique<QSettings>(scratch.filePath("settings.ini"), QSettings::IniFormat);
        host = std::make_unique<CLiveLib>();
    }
    void TearDown() override
    {
        host.reset();
    }
    QTemporaryDir scratch;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<CLiveLib> host;
};

TEST_F(AudioChooserStore, EveryKeyLayoutGivesTheHostTheStoredChoiceAtConstruction)
{
    using Keys = std::vector<std::pair<const char*, QVariant>>;
    const struct {
        const char* what;
        Keys keys;
        const char* interface; // the host's token
        const char* asioDriver;
        const char* input;
        QStringList inputChannels;
        const char* output;
        QStringList outputChannels;
    } cases[] = {
        {"nothing stored", {}, "Off", "Off", "System default", {"0:L", "1:R"}, "System default", {"0:L", "1:R"}},
        {"the older driver key alone",
         {{"Audio/ASIODriver", "JACK"}, {"Audio/Input", "capture_1 , capture_2"}},
         "ASIO:JACK", "JACK", "JACK", {"0:capture_1", "1:capture_2"}, "JACK", {"0:System default", "1:R"}},
        {"the interface key wins over the older driver key",
         {{"Audio/ASIODriver", "JACK"}, {"Audio/Interface", "Wasapi Shared Mode"}},
         "Wasapi Shared Mode", "Off", "System default", {"0:L", "1:R"}, "System default", {"0:L", "1:R"}},
        {"a primary driver stays the system default",
         {{"Audio/Interface", "Standard Windows"},
          {"Audio/Input", "Primary Sound Capture Driver"},
          {"Audio/Output", "Studio Out"}},
         "Standard Windows", "Off", "System default", {"0:L", "1:R"}, "Studio Out", {"0:L", "1:R"}},
        {"a first channel without a second name gives one channel",
         {{"Audio/Interface", "JACK"},
          {"Audio/InputChn1", 3},
          {"Audio/InputChn1Name", "capture_4"},
          {"Audio/InputChn2", 4},
          {"Audio/OutputChn1", 0},
          {"Audio/OutputChn1Name", "playback_1"},
          {"Audio/OutputChn2", 1},
          {"Audio/OutputChn2Name", "playback_2"}},
         "ASIO:JACK", "JACK", "JACK", {"3:capture_4"}, "JACK", {"0:playback_1", "1:playback_2"}},
        {"the words Left and Right are the toolkit's L and R",
         {{"Audio/Interface", "Standard Windows"},
          {"Audio/Input", "Desk Mic"},
          {"Audio/InputChn1", 0},
          {"Audio/InputChn1Name", "Left"},
          {"Audio/InputChn2", 1},
          {"Audio/InputChn2Name", "Right"}},
         "Standard Windows", "Off", "Desk Mic", {"0:L", "1:R"}, "System default", {"0:L", "1:R"}},
        // Stored texts are read case-sensitively: only "Off", "Standard
        // Windows" and texts holding "Wasapi" are not a driver's name.
        {"a driver named like a system in other letters",
         {{"Audio/Interface", "WASAPI"}},
         "ASIO:WASAPI", "WASAPI", "WASAPI", {"0:System default", "1:R"}, "WASAPI", {"0:System default", "1:R"}},
        {"any text holding Wasapi",
         {{"Audio/Interface", "My Wasapi"}},
         "My Wasapi", "Off", "System default", {"0:L", "1:R"}, "System default", {"0:L", "1:R"}},
        {"the older layout joins an ASIO driver's channel names",
         {{"Audio/Interface", "JACK (studio)"},
          {"Audio/Input", "capture_1 , capture_2"},
          {"Audio/Output", "playback_3 , playback_4"}},
         "ASIO:JACK (studio)", "JACK (studio)", "JACK (studio)", {"0:capture_1", "1:capture_2"}, "JACK (studio)",
         {"0:playback_3", "1:playback_4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store->clear();
        for (const auto& key : c.keys)
            store->setValue(QLatin1String(key.first), key.second);
        chooseaudioio chooser(nullptr, host.get(), *store);
        EXPECT_EQ(Fields(*host).driver, QLatin1String(c.interface));
        EXPECT_EQ(Fields(*host).asioDriver, QLatin1String(c.asioDriver));
        EXPECT_EQ(Fields(*host).inputDevice.name, QLatin1String(c.input));
        EXPECT_EQ(Channels(Fields(*host).inputDevice), c.inputChannels);
        EXPECT_EQ(Fields(*host).outputDevice.name, QLatin1String(c.output));
        EXPECT_EQ(Channels(Fields(*host).outputDevice), c.outputChannels);
    }
}

TEST_F(AudioChooserStore, TheMonoRoutingAndLatencyReachTheHost)
{
    store->setValue("Audio/MonoInput", 2);
    store->setValue("Audio/MonoOutput", 1);
    store->setValue("Audio/WasapiLatency", 30);
    chooseaudioio chooser(nullptr, host.get(), *store);
    EXPECT_EQ(Fields(*host).monoInput, 2);
    EXPECT_EQ(Fields(*host).monoOutput.load(), 1);
    EXPECT_EQ(Fields(*host).wlatency, 30);

    store->clear();
    chooseaudioio defaults(nullptr, host.get(), *store);
    EXPECT_EQ(Fields(*host).monoInput, 0);
    EXPECT_EQ(Fields(*host).wlatency, -10) << "the default latency";
}

TEST_F(AudioChooserStore, TheFormOnItsFirstShow)
{
    store->setValue("Audio/Interface", "Off");
    store->setValue("Audio/WasapiLatency", 25);
    store->setValue("Audio/MonoInput", 3);
    chooseaudioio chooser(nullptr, host.get(), *store);
    EXPECT_EQ(chooser.findChild<QTreeWidget*>(QStringLiteral("AudioInput")), nullptr)
        << "the form is built on the first show";
    chooser.show();
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Select audio I/O"));
    auto* interfaces = chooser.findChild<QComboBox*>(QStringLiteral("asio"));
    ASSERT_NE(interfaces, nullptr);
    QStringList entries;
    for (int i = 0; i < interfaces->count(); ++i)
        entries << interfaces->itemText(i) + "=" + interfaces->itemData(i).toString();
    EXPECT_EQ(entries.mid(0, 3), (QStringList{"Standard Windows=Standard Windows",
                                              "Wasapi Shared Mode=Wasapi Shared Mode",
                                              "Wasapi Exclusive Mode=Wasapi Exclusive Mode"}));
    EXPECT_EQ(interfaces->currentText(), QStringLiteral("Standard Windows")) << "a stored Off";
    EXPECT_EQ(chooser.Interface, QStringLiteral("Standard Windows"));
    EXPECT_EQ(chooser.findChild<QLabel*>(QStringLiteral("label_asio"))->text(), QStringLiteral("Interface"));
    EXPECT_TRUE(chooser.findChild<QFrame*>(QStringLiteral("asioframe"))->isVisible());
    EXPECT_FALSE(chooser.findChild<QFrame*>(QStringLiteral("frameWasapiLatency"))->isVisible());
    EXPECT_FALSE(chooser.findChild<QWidget*>(QStringLiteral("UseInputsModes"))->isVisible());
    EXPECT_FALSE(chooser.findChild<QWidget*>(QStringLiteral("AudioInput_R"))->isVisible());
    EXPECT_FALSE(chooser.findChild<QWidget*>(QStringLiteral("label_input_fs"))->isVisible());
    EXPECT_TRUE(chooser.findChild<QRadioButton*>(QStringLiteral("radioButtonCustom"))->isChecked());
    EXPECT_EQ(chooser.findChild<QLineEdit*>(QStringLiteral("valueLatency"))->text(), QStringLiteral("25"));
    EXPECT_TRUE(chooser.findChild<QRadioButton*>(QStringLiteral("mix"))->isChecked());
    EXPECT_FALSE(chooser.findChild<QWidget*>(QStringLiteral("eko_frame"))->isVisible());
    EXPECT_FALSE(chooser.findChild<QWidget*>(QStringLiteral("tavi_frame"))->isVisible());

    // Without a sound server the toolkit still offers the system default,
    // which is the stored choice and marked.
    auto* inputs = chooser.findChild<QTreeWidget*>(QStringLiteral("AudioInput"));
    ASSERT_NE(inputs->currentItem(), nullptr);
    EXPECT_EQ(inputs->currentItem()->text(0), QStringLiteral("System default"));
    EXPECT_EQ(inputs->headerItem()->text(0), QStringLiteral("Input"));
    EXPECT_TRUE(chooser.findChild<QWidget*>(QStringLiteral("OK"))->isEnabled());

    const std::pair<const char*, const char*> accessible[] = {
        {"AudioInput", "audio input list"},
        {"AudioInput_R", "audio input list for Left channel"},
        {"AudioOutput", "audio output list"},
        {"AudioOutput_R", "audio output list for Right Channel"},
        {"valueLatency", "Wasapi Latency"},
    };
    for (const auto& a : accessible)
        EXPECT_EQ(chooser.findChild<QWidget*>(QLatin1String(a.first))->accessibleName(), QLatin1String(a.second))
            << a.first;
    chooser.hide();
    EXPECT_TRUE(store->contains("Geometry/ChooseAudioIO"));
}

TEST_F(AudioChooserStore, RetranslatingWhileShownKeepsTheChoiceAndTheInterfaceLabel)
{
    store->setValue("Audio/Interface", "Wasapi Exclusive Mode");
    chooseaudioio chooser(nullptr, host.get(), *store);
    chooser.Retranslate(); // before the form exists: nothing to do
    chooser.show();
    auto* interfaces = chooser.findChild<QComboBox*>(QStringLiteral("asio"));
    const int entries = interfaces->count();
    chooser.Retranslate();
    EXPECT_EQ(chooser.findChild<QLabel*>(QStringLiteral("label_asio"))->text(), QStringLiteral("Interface"));
    EXPECT_EQ(interfaces->count(), entries);
    EXPECT_EQ(interfaces->currentData().toString(), QStringLiteral("Wasapi Exclusive Mode"));
    EXPECT_TRUE(chooser.findChild<QFrame*>(QStringLiteral("frameWasapiLatency"))->isVisible());
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Select audio I/O"));
}

class AudioChooserBox : public AudioChooserStore {
protected:
    void SetUp() override
    {
        AudioChooserStore::SetUp();
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << QString::number(int(box->icon())) + " " + box->windowTitle() + ": " + box->text();
            return int(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        SetMessageBoxRunner({});
        AudioChooserStore::TearDown();
    }
    // The box runs from the event loop once the notice has been taken.
    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QStringList boxes;
};

TEST_F(AudioChooserBox, AChosenDeviceThatIsNoLongerThereIsNamed)
{
    const QString critical = QString::number(int(QMessageBox::Critical)) + " Error: ";
    const struct {
        const char* system;
        const char* name;
        uint state;
        QString box; // empty: no box
    } cases[] = {
        {"Wasapi Shared Mode", "Headset", 8, critical + "Your currently selected audio output is unplugged:\nHeadset"},
        {"Wasapi Exclusive Mode", "Desk Mic", 4, critical + "Your currently selected audio input is removed:\nDesk Mic"},
        {"Standard Windows", "Desk Mic", 2, critical + "Your currently selected audio input is disabled:\nDesk Mic"},
        {"Off", "Headset", 8, critical + "Your currently selected audio output is unplugged:\nHeadset"},
        {"Standard Windows", "Headset", 16, critical + "Your currently selected audio output is :\nHeadset"},
        {"Wasapi Shared Mode", "Headset", 1, {}},       // back again
        {"Wasapi Shared Mode", "Other Speakers", 8, {}}, // not chosen
        {"ASIO:JACK", "Headset", 8, {}},                 // an ASIO driver's own channels
        {"Wasapi Shared Mode", "", 8, {}},               // a device whose name could not be read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.system << " " << c.name << " " << c.state);
        boxes.clear();
        chooseaudioio chooser(nullptr, host.get(), *store);
        chooser.Interface = QLatin1String(c.system);
        chooser.Input.name = QStringLiteral("Desk Mic");
        chooser.Output.name = QStringLiteral("Headset");
        chooser.DeviceChanged(QStringLiteral("id"), QLatin1String(c.name), c.state);
        Settle();
        EXPECT_EQ(boxes, c.box.isEmpty() ? QStringList() : QStringList{c.box});
    }
}

TEST_F(AudioChooserBox, NoticesThatArriveTogetherShareOneBox)
{
    chooseaudioio chooser(nullptr, host.get(), *store);
    chooser.Interface = QStringLiteral("Standard Windows");
    chooser.Input.name = QStringLiteral("Desk Mic");
    chooser.Output.name = QStringLiteral("Headset");
    chooser.DeviceChanged(QStringLiteral("a"), QStringLiteral("Desk Mic"), 8);
    chooser.DeviceChanged(QStringLiteral("b"), QStringLiteral("Headset"), 8);
    Settle();
    EXPECT_EQ(boxes, QStringList{QString::number(int(QMessageBox::Critical)) +
                                 " Error: Your currently selected audio device is unplugged:\nDesk Mic\nHeadset"});
    // Once answered, the next notice brings a box of its own.
    boxes.clear();
    chooser.DeviceChanged(QStringLiteral("b"), QStringLiteral("Headset"), 4);
    Settle();
    EXPECT_EQ(boxes, QStringList{QString::number(int(QMessageBox::Critical)) +
                                 " Error: Your currently selected audio output is removed:\nHeadset"});
}

} // namespace
