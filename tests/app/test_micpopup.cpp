// The microphone pop-up with a host whose engine runs: its edge cases as one
// table (cue off or on at either level, the microphone muted or not, the
// first check box muting or cueing), its placement at the panel's corner,
// the stored fixed-cue choice and the consumed key releases.
#include "app/micpopup.h"
#include "engine/instance/livelib_internal.h"
#include "host/livehost.h"
#include "hostfixture.h"
#include "livepanelsupport.h"
#include "ui_livewindow.h"
#include "ui_micpopup.h"
#include "windowbase/processvalues.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A host with a running engine, the settings store in a scratch file and the
// pop-up on a panel-sized parent.
class MicPopupTest : public ::testing::Test {
protected:
    // The scratch folder must exist before its path names the INI file; a fatal assertion here
    // ends the test before its body, so no case runs against a settings store that has no file.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        store = std::make_unique<QSettings>(scratch.filePath("settings.ini"), QSettings::IniFormat);
        host = std::make_unique<CLiveLib>();
        // The host gets a station profile from hosttest::Station(ProtocolRtp) and then starts its
        // engine; EngineGain and the cases dereference that engine, hence the non-null check.
        StationProfile station = hosttest::Station(ProtocolRtp);
        host->NewProfile(&station);
        host->StartEngine(EngineStartMake);
        ASSERT_NE(Fields(*host).engine, nullptr);
        // A shown parent at a fixed geometry gives the placement test a real global bottom-right
        // corner to measure the pop-up against.
        parent.setGeometry(100, 80, 320, 460);
        parent.show();
    }
    // The pop-up is made from *host, so it is destroyed first, while the host it was given still
    // exists.
    void TearDown() override
    {
        popup.reset();
        host.reset();
    }
    // Each call replaces any earlier pop-up; tests set the store and host state first, because the
    // constructor already reflects them (the FixedCue box opens as the store says).
    MicPopup* Make()
    {
        popup = std::make_unique<MicPopup>(&parent, *host, *store);
        return popup.get();
    }
    // Reads the engine's atomic output gain, which the table compares with 0,
    // kOutputGainHeadphones or, for a fixed level, any positive value.
    int EngineGain() const { return Fields(*host).engine->outputGain.load(); }

    QTemporaryDir scratch;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<CLiveLib> host;
    QWidget parent;
    std::unique_ptr<MicPopup> popup;
};

enum class Act { ShowOnly, CheckFixed, UncheckFixed, CheckThenUncheckFixed, ToggleFirst };

struct PopupCase {
    const char* name;
    bool muteNotCue;
    bool micMuted;
    double cueGainDb;  // the host's before
    bool storedFixed;  // "Buttons/FixedCue" before
    Act act;
    const char* firstText;
    bool firstChecked;      // after the show
    double expectedCueDb;   // the host's after
    int expectedEngineGain; // 0 cue off; kOutputGainHeadphones; 1 any fixed level
    bool expectedStored;
    int muteSignals;        // live_mute emitted
    int cueSignals;         // live_cue emitted
    bool lastSignal;        // the last one's argument
};

// Lets gtest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const PopupCase& c, std::ostream* out)
{
    *out << c.name;
}

// Worked row: cue at -200 dB, nothing stored, one click on FixedCue; the host's level becomes -17
// dB, the engine gain turns positive, "Buttons/FixedCue" becomes true and neither signal is
// emitted.
const PopupCase kCases[] = {
    {"cue off: the fixed choice is only stored", false, false, -100.0, false, Act::CheckFixed, "MUTE", false, -100.0,
     0, true, 0, 0, false},
    {"cue at the headphone level: checking fixes it at -17 dB", false, false, -200.0, false, Act::CheckFixed, "MUTE",
     false, -17.0, 1, true, 0, 0, false},
    {"fixed cue unchecked: back to the headphone level", false, false, -200.0, false, Act::CheckThenUncheckFixed,
     "MUTE", false, -200.0, kOutputGainHeadphones, false, 0, 0, false},
    {"fixed cue stored: the box opens checked, unchecking frees the level", false, false, -17.0, true,
     Act::UncheckFixed, "MUTE", false, -200.0, kOutputGainHeadphones, false, 0, 0, false},
    {"muted: MUTE opens checked, unchecking unmutes", false, true, -100.0, false, Act::ToggleFirst, "MUTE", true,
     -100.0, 0, false, 2, 0, false},
    {"not muted: MUTE opens unchecked, checking mutes", false, false, -100.0, false, Act::ToggleFirst, "MUTE", false,
     -100.0, 0, false, 1, 0, true},
    {"mute not cue, cue on: CUE opens checked, unchecking ends cue", true, false, -17.0, true, Act::ToggleFirst, "CUE",
     true, -17.0, 1, true, 0, 2, false},
    {"mute not cue, cue off: CUE opens unchecked, checking cues", true, true, -100.0, false, Act::ToggleFirst, "CUE",
     false, -100.0, 0, false, 0, 1, true},
};

// Each row of kCases runs on a fresh fixture, so stored choices and host state never carry over
// between rows.
class MicPopupCases : public MicPopupTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(MicPopupCases, ShowAndToggle)
{
    const PopupCase& c = GetParam();
    // Both the stored choice and the host's state are set before Make, since the pop-up reads them
    // when it is built.
    store->setValue(QStringLiteral("Buttons/FixedCue"), c.storedFixed);
    Fields(*host).outputGainDb = c.cueGainDb;
    // The dB value is set twice, once in the host's own field and once in the engine through its
    // pointer, so the two start in agreement.
    LiveLibSetOutputGain(&Fields(*host).engine, c.cueGainDb);
    Fields(*host).micMuted = c.micMuted;
    MicPopup* pop = Make();
    // Set after construction but before show: the first box's text is chosen at show time, as the
    // placement test shows after Retranslate.
    pop->muteNotCue = c.muteNotCue;
    EXPECT_EQ(pop->ui->FixedCue->isChecked(), c.storedFixed);
    // The spies are attached before show, so emissions during show are counted too.
    QSignalSpy mutes(pop, &MicPopup::live_mute);
    QSignalSpy cues(pop, &MicPopup::live_cue);

    pop->show();
    EXPECT_EQ(pop->ui->MicMute->text(), QString::fromLatin1(c.firstText));
    EXPECT_EQ(pop->ui->MicMute->isChecked(), c.firstChecked);
    switch (c.act) {
    case Act::ShowOnly:
        break;
    // CheckFixed and UncheckFixed make the same single click; its direction comes from the stored
    // state the box opened with.
    case Act::CheckFixed:
        pop->ui->FixedCue->click();
        break;
    case Act::UncheckFixed:
        pop->ui->FixedCue->click();
        break;
    case Act::CheckThenUncheckFixed:
        pop->ui->FixedCue->click();
        // The level in between shows that the first click fixed it before the second click freed
        // it again.
        EXPECT_DOUBLE_EQ(Fields(*host).outputGainDb, -17.0);
        pop->ui->FixedCue->click();
        break;
    case Act::ToggleFirst:
        pop->ui->MicMute->click();
        break;
    }
    EXPECT_DOUBLE_EQ(Fields(*host).outputGainDb, c.expectedCueDb);
    // A 1 in the table is a marker for any positive gain, not an exact value.
    if (c.expectedEngineGain == 1) {
        EXPECT_GT(EngineGain(), 0);
    } else {
        EXPECT_EQ(EngineGain(), c.expectedEngineGain);
    }
    EXPECT_EQ(store->value(QStringLiteral("Buttons/FixedCue")).toBool(), c.expectedStored);
    EXPECT_EQ(mutes.count(), c.muteSignals);
    EXPECT_EQ(cues.count(), c.cueSignals);
    // No row expects both mute and cue emissions, so the spy that fired any mute signal is the one
    // whose last argument matters.
    const QSignalSpy& last = c.muteSignals ? mutes : cues;
    // last() needs a non-empty spy, so rows with no emission skip the argument check.
    if (last.count()) {
        EXPECT_EQ(last.last().at(0).toBool(), c.lastSignal);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MicPopupCases, ::testing::ValuesIn(kCases));

TEST_F(MicPopupTest, APopupOnTheParentsBottomRightCorner)
{
    MicPopup* pop = Make();
    EXPECT_EQ(pop->objectName(), "MicPopup");
    EXPECT_EQ(pop->windowTitle(), "Mic");
    // A Qt::Popup window that is not modal.
    EXPECT_TRUE(pop->windowFlags().testFlag(Qt::Popup));
    EXPECT_FALSE(pop->isModal());
    EXPECT_EQ(pop->windowModality(), Qt::NonModal);
    EXPECT_EQ(pop->size(), QSize(114, 110));
    EXPECT_EQ(pop->ui->FixedCue->text(), "Fixed\noutput level\nCUE");
    pop->show();
    const QPoint corner = parent.mapToGlobal(parent.rect().bottomRight());
    // The pop-up's bottom-right corner sits on the parent's: for the 114 by 110 pop-up, its
    // top-left is that corner minus (114, 110).
    EXPECT_EQ(pop->frameGeometry().topLeft(), QPoint(corner.x() - pop->width(), corner.y() - pop->height()));

    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    // The event starts out ignored, so an accepted event afterwards proves the pop-up took the
    // release itself.
    release.ignore();
    QCoreApplication::sendEvent(pop, &release);
    EXPECT_TRUE(release.isAccepted());

    // A retranslation gives the first box its form text; the next show its own.
    pop->muteNotCue = true;
    // Hidden first, so that the following show applies its text anew.
    pop->hide();
    pop->Retranslate();
    EXPECT_EQ(pop->ui->MicMute->text(), "MUTE");
    pop->show();
    EXPECT_EQ(pop->ui->MicMute->text(), "CUE");
    // Keeps a grab of the pop-up as shown with CUE as its first text.
    EXPECT_TRUE(livetest::KeepPicture(pop->grab(), QStringLiteral("micpopup.png")));
}

} // namespace
