// The station editor, driven through its form as a user would: the lists it
// offers for a protocol and format, what it shows for each protocol, what OK
// stores (and refuses), the video lists, and an edit whose station the list
// lost meanwhile. Settings live in a temporary folder; boxes are answered by
// the test's runner.
#include "app/stylesheet.h"
#include "engine/base/codectable.h"
#include "stations/addstation.h"
#include "stations/choosestation.h"
#include "stations/chooseurl.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"
#include "tests/support/qtprint.h"
#include "tests/support/comboitems.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>


namespace {

// Gives a fully filled RTP station with MP2, a name, a folder, a secure seed, a lock and a video
// size. The tests can then check which of these NewStation drops and which an edit keeps. The
// first test expects NewStation to clear the name, folder, seed, lock and video size while keeping
// the server and the audio settings.
StationProfile Template()
{
    StationProfile profile{};
    std::snprintf(profile.name, sizeof profile.name, "Studio");
    std::snprintf(profile.server, sizeof profile.server, "studio.test:5004");
    std::snprintf(profile.folder, sizeof profile.folder, "Group");
    std::snprintf(profile.secureSeed, sizeof profile.secureSeed, "1234");
    profile.protocol = ProtocolRtp;
    profile.codec = CodecMp2;
    profile.channels = 1;
    profile.sampleRate = 48000;
    profile.bitrate = 64000;
    profile.extraJitterMs = 100;
    profile.frames = 1;
    profile.locked = 1;
    // The word holds the width shifted up by 16 bits, ORed with the height. The video test builds
    // its sizes the same way, for example (1280u << 16) | 720 for the "1280 x 720" item.
    SetStationVideoSizeWord(profile, (640 << 16) | 480);
    return profile;
}

using testsupport::Items;

// Each test gets its own temporary data folder and an editor built on a settings file inside it.
// It also gets a message box runner that records every box instead of showing it. Every
// AddLocalStation and hideme signal is recorded as well, so a test can see what OK stored, where
// it was stored, and whether the editor closed.
class StationEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // DataDirectory points at the temporary folder, so the folder must exist before the path
        // is taken and before the editor is built.
        ASSERT_TRUE(data.isValid());
        DataDirectory = data.path() + "/";
        settings = std::make_unique<QSettings>(data.path() + "/settings.ini", QSettings::IniFormat);
        // Each box becomes one "title: text" string in boxes and is answered with boxAnswer.
        // Because of this a test never waits on a modal dialog, and the expected strings read as,
        // for example, "Station not stored: ...".
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << box->windowTitle() + ": " + box->text();
            return int(boxAnswer);
        });
        editor = std::make_unique<addstation>(*settings);
        // stored and storedAt grow together, one entry per signal. A new station arrives with (-1,
        // -1) as its place, and an edit arrives with the phonebook and index given to EditStation.
        QObject::connect(editor.get(), &addstation::AddLocalStation,
                         [this](StationProfile np, int pb, int index) {
                             stored << np;
                             storedAt << qMakePair(pb, index);
                         });
        // The refusal tests expect this count to stay at 0, meaning a refused OK keeps the editor
        // open.
        QObject::connect(editor.get(), &addstation::hideme, [this] { ++hidden; });
        // As the main window does: show, then fill.
        editor->show();
        StationProfile start = Template();
        // NewStation runs on an editor that is already shown; several tests call it again to reset
        // the form between cases.
        editor->NewStation(&start);
    }
    // The editor is destroyed while the runner is still set. Only then are the runner and the
    // global folder path cleared, because the temporary folder is deleted together with the
    // fixture.
    void TearDown() override
    {
        editor.reset();
        SetMessageBoxRunner({});
        DataDirectory.clear();
    }
    // Looks a child up by its object name. If the name is missing, the failure message carries
    // that name, and null is still returned to the caller.
    template <typename T>
    T* Field(const char* name) const
    {
        T* field = editor->findChild<T*>(QLatin1String(name));
        EXPECT_NE(field, nullptr) << name;
        return field;
    }
    QComboBox* Combo(const char* name) const { return Field<QComboBox>(name); }
    QLineEdit* Line(const char* name) const { return Field<QLineEdit>(name); }
    QCheckBox* Check(const char* name) const { return Field<QCheckBox>(name); }
    // isVisibleTo(editor) asks whether the form itself hides the widget, so the answer does not
    // depend on whether the window is mapped on screen.
    bool Shown(const char* name) const
    {
        QWidget* widget = editor->findChild<QWidget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->isVisibleTo(editor.get());
    }
    // Chooses an item by its text, as a click in the list would.
    void Choose(const char* combo, const QString& text)
    {
        QComboBox* box = Combo(combo);
        // findText matches the whole text exactly and with case, so the tests must spell each item
        // exactly, including leading spaces such as " 500 ms".
        const int item = box->findText(text);
        // ASSERT_GE returns only from Choose, not from the test, so the steps after a failed
        // choice still run.
        ASSERT_GE(item, 0) << combo << " has no " << text.toStdString();
        // Qt emits currentIndexChanged only when the index really changes. This is why the format
        // tests choose some other format first, so that the wanted format is always a change the
        // editor reacts to.
        box->setCurrentIndex(item);
    }
    // Clearing and then inserting goes through the field's editing path, like typing. Unlike
    // setText, the inserted text is checked by any validator the field has and cut to its maximum
    // length.
    void Type(const char* line, const QString& text)
    {
        QLineEdit* field = Line(line);
        field->selectAll();
        field->del();
        field->insert(text);
    }
    // A real mouse click does nothing on a disabled button, so this honours the OK button's state.
    // Some tests call on_OK_clicked directly, which skips that state.
    void ClickOk() { QTest::mouseClick(editor->findChild<QPushButton*>("OK"), Qt::LeftButton); }

    QTemporaryDir data;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<addstation> editor;
    QStringList boxes;
    // The answer given to the next box. Tests that expect no box leave it at Ok.
    QMessageBox::StandardButton boxAnswer = QMessageBox::Ok;
    QList<StationProfile> stored;
    QList<QPair<int, int>> storedAt;
    // Counts hideme signals across calls. Tests that check it per case reset it themselves.
    int hidden = 0;
};

} // namespace

TEST_F(StationEditor, ANewStationStartsFromTheTemplateWithoutItsIdentity)
{
    // The template's identity fields are gone and the video values are reset, while the link
    // settings shown in the form come from the template.
    EXPECT_EQ(editor->windowTitle(), "Add a station");
    const StationProfile& profile = editor->profile();
    EXPECT_STREQ(profile.name, "");
    EXPECT_STREQ(profile.folder, "");
    EXPECT_STREQ(profile.secureSeed, "");
    EXPECT_EQ(profile.locked, 0);
    EXPECT_EQ(StationVideoSizeWord(profile), 0u);
    EXPECT_EQ(profile.videoBitrate, 2000);
    EXPECT_EQ(profile.videoKeyInterval, 500);
    EXPECT_EQ(profile.videoFrameRate, 0);
    EXPECT_EQ(Line("Server")->text(), "studio.test:5004");
    EXPECT_EQ(Combo("Protocol")->currentText(), "RTP");
    EXPECT_EQ(Combo("Format")->currentText(), "MP2");
    EXPECT_EQ(Combo("Samplerate")->currentText(), "48000");
    EXPECT_EQ(Combo("Bitrate")->currentText(), "64000");
    // Without a name OK cannot be pressed.
    EXPECT_FALSE(editor->findChild<QPushButton*>("OK")->isEnabled());
    // Typing a name is the only step between the disabled and the enabled OK button.
    Type("Name", "New one");
    EXPECT_TRUE(editor->findChild<QPushButton*>("OK")->isEnabled());

    // The menus: the engine's protocol table, and the offered formats sorted.
    EXPECT_EQ(Items(Combo("Protocol")),
              QStringList({"RTP", "SC-RTP", "SIP", "Audio/Video via RTP", "Audio/Video via SC-RTP",
                           "RTP Multicast receiver", "RTP Multicast source", "SHOUTcast", "Icecast"}));
    // The menu is compared with a copy of itself sorted without regard to case, so any
    // out-of-order pair fails the test.
    const QStringList formats = Items(Combo("Format"));
    EXPECT_TRUE(formats.contains("Linear 16 bit"));
    EXPECT_FALSE(formats.contains("NI"));
    EXPECT_FALSE(formats.contains("No encoding"));
    QStringList sorted = formats;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(formats, sorted);
}

TEST_F(StationEditor, FormatsOfferTheirRatesBitratesAndFrames)
{
    struct Case {
        const char* protocol;
        const char* format;
        const char* rate;    // chosen after the format, or null
        bool stereo;         // Stereo checked before the rate is chosen
        QStringList rates;   // offered
        const char* currentRate;
        const char* bitrate; // chosen, or null
        const char* currentBitrate;
        bool stereoEnabled, stereoChecked;
        QStringList frames; // empty: the frames list is hidden
    };
    const QStringList mp2Rates{"16000", "24000", "32000", "44100", "48000"};
    // Each frames item reads "n Rb=rate p/s=packets". Rb is the bitrate plus
    // packets-per-second-of-one-frame × 384 / n, and p/s is that frame rate divided by n, rounded
    // down. Example, MP2 at 48000 Hz and 128000 bit/s: 41 frames per second gives 128000 + 41 ×
    // 384 = 143744 for one frame. For two frames it gives 128000 + 41 × 192 = 135872 and 41 / 2 =
    // 20 p/s. At 24000 Hz, 24000 / 1152 rounds down to 20, so one frame gives 64000 + 7680 =
    // 71680.
    const Case cases[] = {
        // MP2 at 24 kHz is mono only, even when Stereo was on.
        // (the stereo list lacked 64000 and gave its middle, 224000, which
        // the mono list lacks too: its middle, 64000).
        {"RTP", "MP2", "24000", true, mp2Rates, "24000", nullptr, "64000", false, false,
         {"1 Rb=71680 p/s=20", "2 Rb=67840 p/s=10", "3 Rb=66560 p/s=6", "4 Rb=65920 p/s=5"}},
        // A bitrate the new list lacks: its middle item.
        {"RTP", "MP2", nullptr, true, mp2Rates, "48000", nullptr, "224000", true, true,
         {"1 Rb=239744 p/s=41", "2 Rb=231872 p/s=20", "3 Rb=229248 p/s=13", "4 Rb=227936 p/s=10"}},
        // 48000 / 1152 = 41 frames per second; n frames per packet add 384 / n bits per frame.
        {"RTP", "MP2", "48000", false, mp2Rates, "48000", "128000", "128000", true, false,
         {"1 Rb=143744 p/s=41", "2 Rb=135872 p/s=20", "3 Rb=133248 p/s=13", "4 Rb=131936 p/s=10"}},
        // Linear 16 bit offers only 44100 Hz on the RTP kinds, and has no frames.
        {"RTP", "Linear 16 bit", nullptr, false, {"44100"}, "44100", nullptr, "705600", true, false, {}},
        {"Audio/Video via SC-RTP", "Linear 16 bit", nullptr, false, {"44100"}, "44100", nullptr, "705600", true,
         false, {}},
        {"SIP", "Linear 16 bit", nullptr, false, {"44100", "48000"}, "48000", nullptr, "768000", true, false, {}},
        // AAC-HEv2 is stereo only; 48000 / 2048 = 23 frames per second.
        {"RTP", "AAC-HEv2", nullptr, false, {"44100", "48000"}, "48000", nullptr, "64000", false, true,
         {"1 Rb=72832 p/s=23", "2 Rb=68416 p/s=11", "3 Rb=66944 p/s=7", "4 Rb=66208 p/s=5"}},
        // G.722 is mono, one rate, one bitrate; Stereo goes.
        {"SIP", "G722", nullptr, false, {"48000"}, "48000", nullptr, "64000", false, false, {}},
    };
    // Each case starts from a fresh NewStation, so a rate, bitrate or stereo choice from the case
    // before cannot carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.protocol) + " " + c.format + " " + (c.rate ? c.rate : ""));
        StationProfile start = Template();
        editor->NewStation(&start);
        Choose("Protocol", c.protocol);
        Choose("Format", "AAC-LC"); // away first, so the format below is a change
        Choose("Format", c.format);
        // Stereo is ticked only where the box is enabled. A mono-only format therefore never gets
        // a tick to refuse, and the 24 kHz MP2 case ticks it before the rate takes it away.
        if (c.stereo && Check("Stereo")->isEnabled())
            Check("Stereo")->setChecked(true);
        if (c.rate)
            Choose("Samplerate", c.rate);
        if (c.bitrate)
            Choose("Bitrate", c.bitrate);
        EXPECT_EQ(Items(Combo("Samplerate")), c.rates);
        EXPECT_EQ(Combo("Samplerate")->currentText(), c.currentRate);
        EXPECT_EQ(Combo("Bitrate")->currentText(), c.currentBitrate);
        EXPECT_EQ(Check("Stereo")->isEnabled(), c.stereoEnabled);
        EXPECT_EQ(Check("Stereo")->isChecked(), c.stereoChecked);
        // The profile follows the form as soon as a choice is made, without OK. One channel is
        // expected unless Stereo ends up checked.
        EXPECT_EQ(editor->profile().channels, c.stereoChecked ? 2 : 1);
        EXPECT_EQ(editor->profile().sampleRate, QString(c.currentRate).toInt());
        EXPECT_EQ(editor->profile().bitrate, QString(c.currentBitrate).toInt());
        // A case with no frames items means that the frames list must be hidden.
        EXPECT_EQ(Shown("frames"), !c.frames.isEmpty());
        if (!c.frames.isEmpty()) {
            EXPECT_EQ(Items(Combo("frames")), c.frames);
        }
    }
}

// Every format of the menu at 48000 Hz (where it has that rate): whether it
// offers frames per packet, and the packets per second of one frame a
// packet, counted in its own coded frames. A station whose codec the menu
// does not offer is shown as the first such row of the table (AAC-LDOLD),
// and counts that row's 1024-sample frames.
TEST_F(StationEditor, EveryFormatCountsItsOwnFrames)
{
    // The formats expected to show a frames list, each with its whole packets per second at one
    // frame a packet. MP2 gives 48000 / 1152 = 41, and the two AAC-HE kinds give 48000 / 2048 =
    // 23.
    const QMap<QString, int> framedFormats{{"MP2", 48000 / 1152}, {"AAC-HE", 48000 / 2048}, {"AAC-HEv2", 48000 / 2048}};
    const QStringList formats = Items(Combo("Format"));
    // Guards the loop below: an empty or short menu would otherwise pass without checking
    // anything.
    ASSERT_GT(formats.size(), 10);
    for (const QString& format : formats) {
        SCOPED_TRACE(format.toStdString());
        StationProfile start = Template();
        editor->NewStation(&start);
        // SIP is used because it offers 48000 Hz even for Linear 16 bit, where RTP offers only
        // 44100.
        Choose("Protocol", "SIP");
        // The editor first moves away to some other format, so that choosing the tested one is a
        // change. AAC-LC needs MP2 as the other format, since choosing AAC-LC twice would not
        // change the index.
        Choose("Format", format == "AAC-LC" ? "MP2" : "AAC-LC");
        Choose("Format", format);
        // Formats without 48000 Hz keep whatever rate they chose. They are checked only for the
        // presence of the frames list.
        if (Combo("Samplerate")->findText("48000") >= 0)
            Choose("Samplerate", "48000");
        EXPECT_EQ(Shown("frames"), framedFormats.contains(format));
        if (framedFormats.contains(format))
            EXPECT_TRUE(Combo("frames")->itemText(0).endsWith(QString(" p/s=%1").arg(framedFormats[format])))
                << Combo("frames")->itemText(0).toStdString();
    }

    // These codecs are not on the menu, so each is opened through EditStation. The test expects
    // the profile itself to become CodecAacLdOld, with 48000 / 1024 = 46 packets per second at one
    // frame.
    for (int32_t codec : {CodecAacOld, CodecHqSbr, CodecFlac}) {
        SCOPED_TRACE(codec);
        StationProfile station = Template();
        station.codec = uint8_t(codec);
        station.sampleRate = 48000;
        editor->EditStation(&station, 0, 0);
        EXPECT_EQ(editor->profile().codec, CodecAacLdOld);
        EXPECT_TRUE(Shown("frames"));
        EXPECT_TRUE(Combo("frames")->itemText(0).endsWith(QString(" p/s=%1").arg(48000 / 1024)))
            << Combo("frames")->itemText(0).toStdString();
    }
}

TEST_F(StationEditor, EachProtocolShowsItsFields)
{
    struct Case {
        const char* protocol;
        QStringList shown;
        QStringList hidden;
    };
    // Each field is named by its object name. The lists cover the main fields, not every field the
    // editor has.
    const Case cases[] = {
        {"RTP",
         {"Jitterbuffer", "dynjitterbuffer", "Format", "Samplerate", "Bitrate", "pushtotalk", "checkVideoOn"},
         {"Title", "Stun", "Password", "User", "UseDefaultUser", "Mount", "Description", "StreamCloning", "ClearMode",
          "AnswerFormat"}},
        {"SIP",
         {"Stun", "User", "UseDefaultUser", "Password", "StreamCloning", "ClearMode", "pushtotalk", "Jitterbuffer"},
         {"Title", "Mount", "Description", "AnswerFormat"}},
        {"Icecast",
         {"Title", "Password", "User", "UseDefaultUser", "Mount", "Description", "Format", "Jitterbuffer"},
         {"Stun", "StreamCloning", "ClearMode", "pushtotalk", "AnswerFormat"}},
        {"SHOUTcast", {"Title", "Password", "Mount", "Description"}, {"User", "UseDefaultUser", "Stun", "pushtotalk"}},
        {"RTP Multicast receiver",
         {"Jitterbuffer", "dynjitterbuffer"},
         {"Format", "Samplerate", "Bitrate", "Stereo", "frames", "Title", "Password", "User", "pushtotalk"}},
        {"RTP Multicast source",
         {"Format", "Samplerate", "Bitrate"},
         {"Jitterbuffer", "dynjitterbuffer", "Title", "Stun", "Password", "User", "pushtotalk"}},
        {"Audio/Video via RTP", {"Format", "Jitterbuffer", "checkVideoOn"}, {"Stun", "User", "pushtotalk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        Choose("Protocol", c.protocol);
        // The profile's protocol must equal the data of the chosen item, so the code comes from
        // the item and not from its text or its position.
        EXPECT_EQ(editor->profile().protocol, Combo("Protocol")->currentData().toInt());
        for (const QString& name : c.shown)
            EXPECT_TRUE(Shown(qPrintable(name))) << name.toStdString();
        for (const QString& name : c.hidden)
            EXPECT_FALSE(Shown(qPrintable(name))) << name.toStdString();
    }
    // "Default" takes the host's account: the user field locks, the password goes.
    Choose("Protocol", "SIP");
    // Ticking the box puts "Default user" in the disabled field. Unticking it leaves the field
    // empty and editable again, with the password shown.
    Check("UseDefaultUser")->setChecked(true);
    EXPECT_EQ(Line("User")->text(), "Default user");
    EXPECT_FALSE(Line("User")->isEnabled());
    EXPECT_FALSE(Shown("Password"));
    Check("UseDefaultUser")->setChecked(false);
    EXPECT_EQ(Line("User")->text(), "");
    EXPECT_TRUE(Line("User")->isEnabled());
    EXPECT_TRUE(Shown("Password"));
}

TEST_F(StationEditor, AMulticastReceiverBecomesAacLcOnASendingLink)
{
    Choose("Protocol", "RTP Multicast receiver");
    // The receiver uses CodecNoEncoding, a format the menu does not offer.
    EXPECT_EQ(editor->profile().codec, CodecNoEncoding);
    Choose("Protocol", "RTP");
    // Switching to a sending protocol replaces that codec with AAC-LC at 48000 Hz and 64000 bit/s,
    // and each of these values is also shown as the current item in its list.
    EXPECT_EQ(editor->profile().codec, CodecAacLc);
    EXPECT_EQ(editor->profile().bitrate, 64000);
    EXPECT_EQ(editor->profile().sampleRate, 48000);
    EXPECT_EQ(Combo("Format")->currentText(), "AAC-LC");
    EXPECT_EQ(Combo("Samplerate")->currentText(), "48000");
    EXPECT_EQ(Combo("Bitrate")->currentText(), "64000");
    for (const char* field : {"Format", "Samplerate", "Bitrate", "Stereo"})
        EXPECT_TRUE(Shown(field)) << field;

    // A receiver opened for editing keeps "No encoding" and stores it.
    StationProfile receiver = Template();
    receiver.protocol = ProtocolMcReceive;
    receiver.codec = CodecNoEncoding;
    // EditStation, unlike the protocol switch above, keeps CodecNoEncoding. The test then stores
    // the receiver with the template's rate and bitrate unchanged.
    editor->EditStation(&receiver, 0, 0);
    EXPECT_EQ(Combo("Protocol")->currentText(), "RTP Multicast receiver");
    Type("Name", "Receiver");
    ClickOk();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].codec, CodecNoEncoding);
    EXPECT_EQ(stored[0].sampleRate, 48000);
    EXPECT_EQ(stored[0].bitrate, 64000);
}

TEST_F(StationEditor, OkStoresTheForm)
{
    // The name mixes umlauts and ß and is later compared as UTF-8.
    Type("Name", "Gr\u00fc\u00dfe aus K\u00f6ln");
    // The server holds é, which Latin-1 can carry; the stored bytes are checked below.
    Type("Server", "s\u00e9rver.test:5004");
    Choose("Protocol", "SIP");
    Type("User", "reporter");
    Type("Password", "p\u00e4ss");
    Type("Stun", "stun.test");
    Choose("Format", "MP2");
    Choose("Samplerate", "48000");
    Check("Stereo")->setChecked(true);
    Choose("Bitrate", "256000");
    // Index 2 is the third item, stored as frames = 3.
    Combo("frames")->setCurrentIndex(2);
    Type("Jitterbuffer", "12000"); // out of range: the jitter buffers keep theirs
    Type("dynjitterbuffer", "40");
    Check("StreamCloning")->setChecked(true);
    Check("pushtotalk")->setChecked(true);
    ClickOk();
    ASSERT_EQ(stored.size(), 1);
    // A new station carries no place, so the signal gives -1 for both the phonebook and the index.
    EXPECT_EQ(storedAt[0], qMakePair(-1, -1));
    EXPECT_EQ(hidden, 1);
    const StationProfile& s = stored[0];
    EXPECT_EQ(QString::fromUtf8(s.name), "Gr\u00fc\u00dfe aus K\u00f6ln");
    EXPECT_STREQ(s.server, "s\xe9rver.test:5004"); // Latin-1, as sent at log-on
    EXPECT_STREQ(s.password, "p\xe4ss");
    EXPECT_STREQ(s.user, "reporter");
    EXPECT_STREQ(s.stunServer, "stun.test");
    EXPECT_EQ(s.protocol, ProtocolSip);
    EXPECT_EQ(s.codec, CodecMp2);
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.sampleRate, 48000);
    EXPECT_EQ(s.bitrate, 256000);
    EXPECT_EQ(s.frames, 3);
    // The refused 12000 leaves the template's 100 ms, while the dynamic buffer takes the 40 that
    // was typed.
    EXPECT_EQ(s.extraJitterMs, 100);
    EXPECT_EQ(s.dynamicJitter, 40);
    EXPECT_EQ(s.streamCloning, 1);
    EXPECT_EQ(s.clearMode, 0);
    EXPECT_EQ(s.pushToTalk, 1);
    // The test sets no answer field; OK still stores kStationAnswerSymmetric.
    EXPECT_EQ(s.answerMode, kStationAnswerSymmetric);
    // NewStation cleared the template's video size and no video was chosen, so the stored word is
    // 0.
    EXPECT_EQ(StationVideoSizeWord(s), 0u);

    // Opened again, the Latin-1 fields read back as they were typed.
    StationProfile again = s;
    // Editing stored station 3 of phonebook 0 changes the title. OK must report back exactly (0,
    // 3).
    editor->EditStation(&again, 0, 3);
    EXPECT_EQ(editor->windowTitle(), "Edit station");
    EXPECT_EQ(Line("Server")->text(), "s\u00e9rver.test:5004");
    EXPECT_EQ(Line("Password")->text(), "p\u00e4ss");
    EXPECT_EQ(Combo("frames")->currentIndex(), 2);
    // Unlike the 12000 before, 250 is in range and replaces the stored 100.
    Type("Jitterbuffer", "250");
    // A bitrate change keeps the frames choice.
    Choose("Bitrate", "320000");
    EXPECT_EQ(Combo("frames")->currentIndex(), 2);
    ClickOk();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(storedAt[1], qMakePair(0, 3));
    EXPECT_EQ(stored[1].extraJitterMs, 250);
    EXPECT_EQ(stored[1].dynamicJitter, 40);
    EXPECT_EQ(stored[1].bitrate, 320000);
    EXPECT_EQ(stored[1].frames, 3);

    // Without a destination OK only closes.
    editor->NewStation(&again);
    Type("Name", "x");
    Type("Server", "");
    editor->on_OK_clicked();
    EXPECT_EQ(stored.size(), 2);
    EXPECT_EQ(hidden, 3);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

TEST_F(StationEditor, OkRefusesTextsAPhonebookCannotCarry)
{
    struct Case {
        const char* field;
        QString text;
        // When a box is expected, the string is the box title, ": ", and its text, as the runner
        // records them.
        QString box; // empty: stored without a box
        QMessageBox::StandardButton answer;
        bool stored;
    };
    const Case cases[] = {
        {"Name", "two\nlines", "Station not stored: The name may not hold line ends or the double quote (\").",
         QMessageBox::Ok, false},
        {"Description", "say \"hi\"",
         "Station not stored: The description may not hold line ends or the double quote (\").", QMessageBox::Ok,
         false},
        {"Mount", QString("a") + QChar(0) + "b",
         "Station not stored: The mount may not hold line ends or the double quote (\").", QMessageBox::Ok, false},
        {"Server", "\u65e5\u672c.test",
         "Station not stored: The destination may only hold Latin-1 characters: other characters cannot be sent at "
         "log-on.",
         QMessageBox::Ok, false},
        {"Password", "\u20ac100",
         "Station not stored: The password may only hold Latin-1 characters: other characters cannot be sent at "
         "log-on.",
         QMessageBox::Ok, false},
        {"Stun", "st\u016bn.test",
         "Station not stored: The stun may only hold Latin-1 characters: other characters cannot be sent at log-on.",
         QMessageBox::Ok, false},
        // UTF-8 texts may hold any character.
        {"Title", "\u65e5\u672c", "", QMessageBox::Ok, true},
        {"Name", "Rock'n'Roll",
         "Apostrophe in a text: Phonebook files lose apostrophes: the name will read back without them.\nStore the "
         "station anyway?",
         QMessageBox::Ok, true},
        {"Name", "Rock'n'Roll",
         "Apostrophe in a text: Phonebook files lose apostrophes: the name will read back without them.\nStore the "
         "station anyway?",
         QMessageBox::Cancel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text.toStdString());
        StationProfile start = Template();
        // SIP is used so the Stun, User and Password fields are in use. Title, Mount and
        // Description are hidden under SIP and still get checked, as the Title and Mount cases
        // show.
        start.protocol = ProtocolSip;
        editor->NewStation(&start);
        // boxes, stored and hidden are reset per case, so each case's expectations count only its
        // own OK.
        boxes.clear();
        stored.clear();
        hidden = 0;
        boxAnswer = c.answer;
        Type("Name", "Station");
        // setText puts the text in unchanged, line ends and NUL included, without going through
        // typing, so it is OK's own check that must catch it.
        Line(c.field)->setText(c.text);
        // Called directly, OK runs even though the button state is not checked.
        editor->on_OK_clicked();
        // The apostrophe cases show the box asks a question: an Ok answer stores the station and
        // closes the editor, while Cancel does neither.
        EXPECT_EQ(boxes, c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(stored.size(), c.stored ? 1 : 0);
        EXPECT_EQ(hidden, c.stored ? 1 : 0);
    }
}

TEST_F(StationEditor, OkRefusesAPortOutsideTheRange)
{
    struct Case {
        const char* field;
        const char* text;
        const char* port; // null: stored without a box
        const char* label;
    };
    const Case cases[] = {
        {"Server", "studio.test:70000", "70000", "destination"},
        {"Server", "studio.test:0", "0", "destination"},
        {"Server", "studio.test:port", "port", "destination"},
        {"Server", ":70000", "70000", "destination"},
        {"Server", "[::1]:65536", "65536", "destination"},
        {"Server", "alice@sip.test:99999", "99999", "destination"},
        {"Stun", "stun.test:-1", "-1", "stun"},
        {"Server", "studio.test:65535", nullptr, nullptr},
        {"Server", ":5004", nullptr, nullptr},
        {"Server", "[::1]:5004", nullptr, nullptr},
        {"Server", "::1", nullptr, nullptr},
        {"Server", "alice@sip.test:5060", nullptr, nullptr},
        {"Stun", "stun.test:3478", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        StationProfile start = Template();
        editor->NewStation(&start);
        boxes.clear();
        stored.clear();
        hidden = 0;
        Type("Name", "Station");
        // The server is reset first, so a Stun case always has a destination without a port
        // problem.
        Line("Server")->setText("studio.test");
        Line(c.field)->setText(QString::fromUtf8(c.text));
        editor->on_OK_clicked();
        // The box names the port as it was typed, which may not be a number, and which field held
        // it. For example "studio.test:0" yields port "0" of the "destination", while ":5004", a
        // bare "::1" and a user part before the host are all accepted.
        if (c.port) {
            EXPECT_EQ(boxes, QStringList{QStringLiteral("Station not stored: The port %1 of the %2 cannot be used: a "
                                                        "port is a number from 1 to 65535.")
                                             .arg(QString::fromUtf8(c.port), QString::fromUtf8(c.label))});
            EXPECT_TRUE(stored.isEmpty());
            // A refused port keeps the editor open, so the user can correct the field.
            EXPECT_EQ(hidden, 0) << "the editor stays open";
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
            EXPECT_EQ(stored.size(), 1);
            EXPECT_EQ(hidden, 1);
        }
    }
}

TEST_F(StationEditor, TextFieldsTakeAtMost255Bytes)
{
    // Four-byte characters: 63 fit in 255 bytes, the 64th is refused.
    const QString clef = QString::fromUtf8("\xf0\x9d\x84\x9e");
    QLineEdit* name = Line("Name");
    name->clear();
    for (int i = 0; i < 70; ++i)
        name->insert(clef);
    // Only 63 of the 70 four-byte characters fit: 63 × 4 = 252 bytes, and a 64th would make 256,
    // above 255.
    EXPECT_EQ(name->text().toUtf8().size(), 63 * 4);
    QLineEdit* server = Line("Server");
    server->clear();
    server->insert(QString(300, 'a'));
    // Plain ASCII is cut at character 255, one byte each.
    EXPECT_EQ(server->text().size(), 255);
    Type("Name", "x");
    Type("Server", QString(255, 'b'));
    ClickOk();
    ASSERT_EQ(stored.size(), 1);
    // strnlen is bounded by the record size, so all 255 stored bytes are counted even if the
    // record leaves no room for a terminator.
    EXPECT_EQ(strnlen(stored[0].server, kStationTextSize), 255u);
}

TEST_F(StationEditor, EachTextIsStoredAndShownAgainInItsEncoding)
{
    using Text = char (StationProfile::*)[kStationTextSize];
    struct Case {
        const char* field;
        Text text;
        QString typed;
        bool latin1;  // sent at log-on: stored as Latin-1, limited in characters
    };
    const Case cases[] = {
        {"Name", &StationProfile::name, "Gr\u00fc\u00dfe \u65e5\u672c", false},
        {"Title", &StationProfile::streamTitle, "Morning \u65e5\u672c", false},
        {"Description", &StationProfile::description, "K\u00f6ln \u2014 Studio", false},
        {"Mount", &StationProfile::mount, "/live\u00e9", false},
        {"Server", &StationProfile::server, "s\u00e9rver.test:5060", true},
        {"Stun", &StationProfile::stunServer, "st\u00fcn.test", true},
        {"Password", &StationProfile::password, "p\u00e4ss", true},
        {"User", &StationProfile::user, "r\u00ebporter", true},
    };
    const QString clef = QString::fromUtf8("\xf0\x9d\x84\x9e");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        StationProfile start = Template();
        start.protocol = ProtocolSip;
        editor->NewStation(&start);
        stored.clear();
        Type("Name", "Station");
        Type("Server", "studio.test");
        Type(c.field, c.typed);
        ClickOk();
        ASSERT_EQ(stored.size(), 1);
        // The expected bytes are the typed text in the field's own encoding, Latin-1 for the texts
        // sent at log-on and UTF-8 for the others.
        const QByteArray bytes = c.latin1 ? c.typed.toLatin1() : c.typed.toUtf8();
        EXPECT_EQ(QByteArray(stored[0].*c.text), bytes);

        StationProfile again = stored[0];
        // Reopening the stored copy must decode those bytes back into exactly what was typed.
        editor->EditStation(&again, 0, 1);
        EXPECT_EQ(Line(c.field)->text(), c.typed) << "shown again as typed";

        // At most the record's 255 bytes: a Latin-1 text counts characters,
        // the others their UTF-8 bytes.
        QLineEdit* line = Line(c.field);
        line->clear();
        line->insert(QString(300, 'a'));
        EXPECT_EQ(line->text().size(), 255);
        // Only UTF-8 fields get the four-byte test, since Latin-1 cannot hold that character.
        if (!c.latin1) {
            line->clear();
            for (int i = 0; i < 70; ++i)
                line->insert(clef);
            EXPECT_EQ(line->text().toUtf8().size(), 63 * 4);
        }
    }
}

TEST_F(StationEditor, TheDefaultUserIsStoredByItsNameAndShownAsTheAccount)
{
    StationProfile start = Template();
    start.protocol = ProtocolSip;
    // The name is written in mixed case, which still ticks the default-user box on opening.
    std::snprintf(start.user, sizeof start.user, "default USER");
    editor->EditStation(&start, 0, 2);
    EXPECT_TRUE(Check("UseDefaultUser")->isChecked());
    EXPECT_FALSE(Line("User")->isEnabled());
    // The text shown for the default account is kept here, so the reopened station can be compared
    // with it.
    const QString shown = Line("User")->text();
    // Not a text of the station: never checked, never stored as shown.
    Line("User")->setText("\u65e5\u672c");
    Type("Name", "Station");
    ClickOk();
    ASSERT_EQ(stored.size(), 1);
    // Whatever the disabled field holds, OK stores the fixed name "Default user", and no box is
    // shown for the non-Latin-1 text.
    EXPECT_STREQ(stored[0].user, "Default user");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    StationProfile again = stored[0];
    editor->EditStation(&again, 0, 2);
    EXPECT_EQ(Line("User")->text(), shown);
}

TEST_F(StationEditor, LinkSwitchesAreShownAsStoredAndAHiddenOneIsStoredOff)
{
    struct Case {
        const char* protocol;
        int32_t protocolCode;
        uint8_t cloning, clearMode, pushToTalk; // stored after OK with every switch on
    };
    const Case cases[] = {
        {"SIP", ProtocolSip, 1, 1, 1},
        {"RTP", ProtocolRtp, 0, 0, 1},
        {"Icecast", ProtocolIcecast, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        StationProfile start = Template();
        start.protocol = c.protocolCode;
        start.streamCloning = 1;
        start.clearMode = 1;
        start.pushToTalk = 1;
        // All three switches are stored on, and each is shown checked whatever the protocol, even
        // where the field is hidden.
        editor->EditStation(&start, 0, 1);
        for (const char* name : {"StreamCloning", "ClearMode", "pushtotalk"})
            EXPECT_TRUE(Check(name)->isChecked()) << name;
        stored.clear();
        Type("Name", "Station");
        ClickOk();
        ASSERT_EQ(stored.size(), 1);
        // Switches hidden for a protocol are stored off. RTP keeps only push-to-talk, and Icecast
        // keeps none.
        EXPECT_EQ(stored[0].streamCloning, c.cloning);
        EXPECT_EQ(stored[0].clearMode, c.clearMode);
        EXPECT_EQ(stored[0].pushToTalk, c.pushToTalk);

        // Reopening the same station with every switch off must clear the ticks the previous open
        // left on the form.
        start.streamCloning = 0;
        start.clearMode = 0;
        start.pushToTalk = 0;
        editor->EditStation(&start, 0, 1);
        for (const char* name : {"StreamCloning", "ClearMode", "pushtotalk"})
            EXPECT_FALSE(Check(name)->isChecked()) << name;
    }
}

TEST_F(StationEditor, VideoListsPreselectTheNearestItem)
{
    // The input settings fill the "Default" items. 29970 is shown as "Default (29.97)", so the
    // frame rate is counted in thousandths, as the stored 30000 for "30 fps" confirms below.
    settings->setValue("Video/InputResolution", QSize(1280, 720));
    settings->setValue("Video/InputFramerate", 29970);
    struct Case {
        uint32_t size;
        int32_t bitrate, interval, frameRate;
        const char* resolutionItem;
        const char* bitrateItem;
        const char* intervalItem;
        const char* frameRateItem;
        bool checked;
    };
    // Each case gives stored values that are not on the lists and expects the items the editor
    // picks. For example 700 Kb shows " 512 Kb" and 450 ms shows " 500 ms". A 1 × 1 size and a 0
    // ms interval fall back to the "Default" items.
    const Case cases[] = {
        // No video: "Default" everywhere it is offered, the box off.
        {0, 2000, 500, 0, "Default (1280x720)", "2000 Kb", " 500 ms", "Default (29.97)", false},
        {(720u << 16) | 576, 700, 450, 25000, " 720 x 480   3:2", " 512 Kb", " 500 ms", "24 fps", true},
        {(1920u << 16) | 1080, 9000, 5000, 27000, "1920 x 1080 16:9", "4000 Kb", "1000 ms", "30 fps", true},
        {(1u << 16) | 1, 256, 0, 15000, "Default (1280x720)", " 256 Kb", "Default", "15 fps", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolutionItem);
        StationProfile station = Template();
        station.protocol = ProtocolAvRtp;
        SetStationVideoSizeWord(station, c.size);
        station.videoBitrate = c.bitrate;
        station.videoKeyInterval = c.interval;
        station.videoFrameRate = c.frameRate;
        editor->EditStation(&station, 2, 0);
        EXPECT_EQ(Combo("videoResolution")->currentText(), c.resolutionItem);
        EXPECT_EQ(Combo("videoBitrate")->currentText(), c.bitrateItem);
        EXPECT_EQ(Combo("videoFullframe")->currentText(), c.intervalItem);
        EXPECT_EQ(Combo("videoFramerate")->currentText(), c.frameRateItem);
        EXPECT_EQ(Check("checkVideoOn")->isChecked(), c.checked);
        // The video lists are shown only when the video box is checked, and the box is checked
        // only when a size is stored.
        EXPECT_EQ(Shown("videoResolution"), c.checked);
    }
    // Switching video on with no size takes "Default"; OK stores the chosen items.
    StationProfile station = Template();
    station.protocol = ProtocolAvRtp;
    SetStationVideoSizeWord(station, 0);
    editor->EditStation(&station, 2, 0);
    Check("checkVideoOn")->setChecked(true);
    EXPECT_TRUE(Shown("videoResolution"));
    EXPECT_TRUE(Shown("labelFramerate"));
    Choose("videoResolution", "1280 x 720  16:9");
    Choose("videoBitrate", "4000 Kb");
    Choose("videoFramerate", "30 fps");
    Choose("videoFullframe", " 300 ms");
    ClickOk();
    ASSERT_EQ(stored.size(), 1);
    // The chosen item is stored packed as width and height: (1280u << 16) | 720.
    EXPECT_EQ(StationVideoSizeWord(stored[0]), (1280u << 16) | 720);
    EXPECT_EQ(stored[0].videoBitrate, 4000);
    EXPECT_EQ(stored[0].videoFrameRate, 30000);
    EXPECT_EQ(stored[0].videoKeyInterval, 300);
    // Switched off, no video is stored.
    editor->EditStation(&stored[0], 2, 0);
    // Unticking the box hides the lists, and OK then stores a size word of 0.
    Check("checkVideoOn")->setChecked(false);
    EXPECT_FALSE(Shown("videoResolution"));
    ClickOk();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(StationVideoSizeWord(stored[1]), 0u);
}

TEST_F(StationEditor, AnEditWhoseStationWentIsAddedAsANewStation)
{
    // The editor wired to a real station list, as the main window wires them.
    auto list = std::make_unique<choosestation>(*settings);
    // The list asks the editor to edit a station, and the editor sends its result back to the
    // list's AddLocalStation, just as in the main window.
    QObject::connect(list.get(), &choosestation::EditStation, editor.get(),
                     [this](StationProfile* profile, int pb, int index) { editor->EditStation(profile, pb, index); });
    QObject::connect(editor.get(), &addstation::AddLocalStation, list.get(), &choosestation::AddLocalStation);
    for (const char* name : {"C", "D"}) {
        StationProfile station = Template();
        std::snprintf(station.name, sizeof station.name, "%s", name);
        // The template's stations are locked; these two are stored unlocked.
        station.locked = 0;
        list->AddLocalStation(station, 0, -1);
    }
    auto names = [&list] {
        QStringList all;
        for (int i = 0; i < list->StationCount(kLocalPhonebook); ++i)
            all << QString::fromUtf8(list->Station(kLocalPhonebook, i)->name);
        return all;
    };
    const QStringList start = names();
    // The two new stations join what the local phonebook already held. The assert pins the total
    // at four, so C sits at index 2 and D at index 3.
    ASSERT_EQ(start.size(), 4);

    // Unchanged list: the edit goes back to its place.
    list->EditStationAt(kLocalPhonebook, 2);
    Type("Name", "C edited");
    ClickOk();
    QStringList expected = start;
    expected[2] = "C edited";
    EXPECT_EQ(names(), expected);

    // A station before it removed meanwhile: D now sits at its index and
    // stays as it is; the edit becomes a new station.
    list->EditStationAt(kLocalPhonebook, 2);
    Type("Name", "C again");
    // Removing index 0 moves D to index 2. OK must leave D as it is and add "C again" at the end:
    // start[1], "C edited", "D", "C again".
    list->RemoveStation(kLocalPhonebook, 0);
    ClickOk();
    EXPECT_EQ(names(), QStringList({start[1], "C edited", "D", "C again"}));

    // The edited station itself removed: the index is past the end.
    list->EditStationAt(kLocalPhonebook, 3);
    Type("Name", "C once more");
    // Now only three stations remain, so index 3 lies past the end, and the edit is added as a new
    // station.
    list->RemoveStation(kLocalPhonebook, 3);
    ClickOk();
    EXPECT_EQ(names(), QStringList({start[1], "C edited", "D", "C once more"}));
}

TEST_F(StationEditor, PicturesOnAnXDisplay)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("ZUVO_SCREENSHOT_DIR"));
    // The test runs only when a picture folder is given and the platform is X11 (xcb). Anywhere
    // else it is skipped and not failed.
    if (folder.isEmpty() || QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "only under Xvfb with ZUVO_SCREENSHOT_DIR";
    QDir().mkpath(folder);
    // The program's look: its style sheet and font.
    const QString styleBefore = qApp->styleSheet();
    const QFont fontBefore = QApplication::font();
    qApp->setStyleSheet(ApplicationStyleSheet(1.0));
    QFont font = fontBefore;
    font.setPixelSize(int(ApplicationFontSize(1.0)));
    QApplication::setFont(font);
    // Waits until the window is exposed, gives it time to paint, and grabs its frame from the
    // screen. It counts the colours of every fourth pixel in each direction and checks that no
    // shown label is narrower than its widest line. Only then is the picture saved.
    auto shoot = [&](QWidget* window, const char* name) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000)) << name;
        // Only the editor is resized, because its fields change with each protocol.
        if (window == editor.get())
            window->adjustSize();
        QApplication::processEvents();
        QTest::qWait(200);
        const QRect frame = window->frameGeometry();
        const QImage picture =
            window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        ASSERT_FALSE(picture.isNull()) << name;
        // A painted window has many colours; a blank one has one.
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                colours.insert(picture.pixel(x, y));
        // A window that has not been painted gives one colour or only a few, so more than 20
        // distinct colours are required.
        EXPECT_GT(colours.size(), 20) << name;
        // Every shown label shows its whole text.
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->isVisible())
                continue;
            int need = 0;
            for (const QString& line : label->text().split('\n'))
                need = std::max(need, label->fontMetrics().horizontalAdvance(line));
            EXPECT_GE(label->width(), need) << name << ": " << label->text().toStdString();
        }
        EXPECT_TRUE(picture.save(folder + "/" + name)) << name;
    };
    editor->move(20, 20);
    StationProfile rtp = Template();
    std::snprintf(rtp.name, sizeof rtp.name, "Studio Köln");
    rtp.frames = 2;
    SetStationVideoSizeWord(rtp, 0);
    editor->EditStation(&rtp, 0, 2);
    shoot(editor.get(), "editor-rtp.png");

    StationProfile sip = Template();
    std::snprintf(sip.name, sizeof sip.name, "Sports desk");
    std::snprintf(sip.server, sizeof sip.server, "sportsdesk@sip.test");
    std::snprintf(sip.user, sizeof sip.user, "reporter7");
    std::snprintf(sip.password, sizeof sip.password, "secret");
    std::snprintf(sip.stunServer, sizeof sip.stunServer, "stun.sip.test:3478");
    sip.protocol = ProtocolSip;
    SetStationVideoSizeWord(sip, 0);
    sip.codec = CodecOpusAudio;
    sip.channels = 2;
    sip.bitrate = 128000;
    editor->EditStation(&sip, 0, 3);
    shoot(editor.get(), "editor-sip.png");

    StationProfile icecast = Template();
    std::snprintf(icecast.name, sizeof icecast.name, "Web stream");
    std::snprintf(icecast.server, sizeof icecast.server, "stream.test:8000");
    std::snprintf(icecast.user, sizeof icecast.user, "source");
    std::snprintf(icecast.password, sizeof icecast.password, "hackme");
    std::snprintf(icecast.mount, sizeof icecast.mount, "/live.aac");
    std::snprintf(icecast.streamTitle, sizeof icecast.streamTitle, "Morning show");
    std::snprintf(icecast.description, sizeof icecast.description, "Live from the fair");
    icecast.protocol = ProtocolIcecast;
    SetStationVideoSizeWord(icecast, 0);
    icecast.codec = CodecAacHe;
    icecast.bitrate = 48000;
    editor->EditStation(&icecast, 0, 4);
    shoot(editor.get(), "editor-icecast.png");

    StationProfile video = Template();
    std::snprintf(video.name, sizeof video.name, "Camera link");
    video.protocol = ProtocolAvRtp;
    video.codec = CodecAacLc;
    video.bitrate = 128000;
    SetStationVideoSizeWord(video, (1280u << 16) | 720);
    video.videoBitrate = 2000;
    video.videoKeyInterval = 1000;
    video.videoFrameRate = 25000;
    editor->EditStation(&video, 0, 5);
    shoot(editor.get(), "editor-video.png");
    editor->hide();

    // A phonebook address is placed in the settings before the address dialog is built.
    settings->setValue("Options/pbURL", "https://phonebooks.example.org/zuvo/studios.csv");
    ChooseURL address(*settings);
    address.move(20, 20);
    address.show();
    shoot(&address, "chooseurl.png");
    const QLineEdit* field = address.findChild<QLineEdit*>("lineEdit");
    // The address field must show its text without a selection.
    EXPECT_FALSE(field->hasSelectedText());

    qApp->setStyleSheet(styleBefore);
    QApplication::setFont(fontBefore);
}
