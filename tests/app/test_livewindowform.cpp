// The live panel's form walked by object name against its table: class,
// parent, place, fixed sizes, focus, checkability, fader ranges, tab order,
// layout order and texts before and after a second retranslateUi; and every
// image of the panel as a resource at the size of the widget that shows it.
#include "livepanelsupport.h"
#include "ui_livewindow.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTranslator>

#include <gtest/gtest.h>

using livetest::Panel;

namespace {

// QSize(-1, -1) is not valid, so a row with kFree skips all three size checks. A default QRect is
// null, so a row with kLaidOut skips the geometry check and leaves the place to the layout.
constexpr QSize kFree{-1, -1}; // not fixed
constexpr QRect kLaidOut{};    // placed by a layout

// Describes one named widget of the form, in the form's own terms. The test finds each widget by
// object name under the panel's root, so the order of rows carries no meaning.
struct Member {
    const char* name;
    const char* className;
    // The object name of the parent widget. Layouts are not widgets, so anything a layout places
    // names the widget that holds the layout, such as "layoutWidget".
    const char* parent;
    // In the parent's coordinates and compared exactly, so moving a widget in the form by one
    // pixel fails the row.
    QRect geometry;
    // Checked as minimum size, maximum size and actual size all equal to this.
    QSize fixed;
    // Compared for equality, not as bits, so Qt::TabFocus here does not match a widget set to
    // Qt::StrongFocus.
    Qt::FocusPolicy focus;
    // Only buttons can be checkable. The test compares "is a button and is checkable", so every
    // row for a label, slider, frame or plain widget must say false.
    bool checkable;
    bool enabled;
};

// Only the three display lamps, DisplayAntenna, DisplayRecord and DisplayPlay, are disabled. Every
// other named widget must be enabled.
const Member kMembers[] = {
    {"BackGround", "QFrame", "LiveWindow", {0, 0, 320, 460}, kFree, Qt::NoFocus, false, true},
    {"sliderswidget", "QWidget", "BackGround", {0, 220, 321, 241}, kFree, Qt::NoFocus, false, true},
    {"widgethp", "QWidget", "sliderswidget", kLaidOut, kFree, Qt::NoFocus, false, true},
    {"HeadPhoneLevel", "QSlider", "widgethp", kLaidOut, {44, 198}, Qt::TabFocus, false, true},
    {"HeadPhoneButton", "QPushButton", "widgethp", kLaidOut, {30, 28}, Qt::TabFocus, true, true},
    {"About", "QPushButton", "sliderswidget", kLaidOut, {75, 100}, Qt::TabFocus, false, true},
    {"widgetmic", "QWidget", "sliderswidget", kLaidOut, kFree, Qt::NoFocus, false, true},
    {"MicLevel", "QSlider", "widgetmic", kLaidOut, {44, 198}, Qt::TabFocus, false, true},
    {"CueButton", "QPushButton", "widgetmic", kLaidOut, {50, 28}, Qt::TabFocus, true, true},
    {"DisplayFrame", "QFrame", "BackGround", {0, 0, 320, 155}, kFree, Qt::NoFocus, false, true},
    {"_LED", "QPushButton", "DisplayFrame", {11, 133, 10, 10}, kFree, Qt::NoFocus, false, true},
    {"_LevelMeter", "LevelMeter", "DisplayFrame", {40, 102, 251, 36}, kFree, Qt::NoFocus, false, true},
    {"label", "QLabel", "DisplayFrame", {18, 102, 21, 36}, kFree, Qt::NoFocus, false, true},
    {"status_label", "QLabel", "DisplayFrame", {290, 102, 16, 36}, kFree, Qt::NoFocus, false, true},
    {"layoutWidget", "QWidget", "DisplayFrame", {16, 17, 288, 88}, kFree, Qt::NoFocus, false, true},
    {"DisplayAntenna", "QPushButton", "layoutWidget", kLaidOut, {22, 18}, Qt::NoFocus, false, false},
    {"Station", "QPushButton", "layoutWidget", kLaidOut, kFree, Qt::TabFocus, false, true},
    {"stationPresence", "QPushButton", "layoutWidget", kLaidOut, {24, 24}, Qt::NoFocus, false, true},
    {"DisplayRecord", "QPushButton", "layoutWidget", kLaidOut, {22, 18}, Qt::NoFocus, false, false},
    {"RecordFile", "QPushButton", "layoutWidget", kLaidOut, kFree, Qt::TabFocus, false, true},
    {"recordcounter", "QLabel", "layoutWidget", kLaidOut, kFree, Qt::NoFocus, false, true},
    {"DisplayPlay", "QPushButton", "layoutWidget", kLaidOut, {22, 18}, Qt::NoFocus, false, false},
    {"PlayFile", "QPushButton", "layoutWidget", kLaidOut, kFree, Qt::TabFocus, false, true},
    {"playcounter", "QLabel", "layoutWidget", kLaidOut, kFree, Qt::NoFocus, false, true},
    {"layoutWidget_2", "QWidget", "BackGround", {10, 157, 301, 81}, kFree, Qt::NoFocus, false, true},
    {"RecordButton", "QPushButton", "layoutWidget_2", kLaidOut, {52, 52}, Qt::TabFocus, true, true},
    {"PlayButton", "QPushButton", "layoutWidget_2", kLaidOut, {77, 77}, Qt::TabFocus, true, true},
    {"MicButton", "QPushButton", "layoutWidget_2", kLaidOut, {77, 77}, Qt::TabFocus, true, true},
    {"ConnectButton", "QPushButton", "layoutWidget_2", kLaidOut, {52, 52}, Qt::TabFocus, true, true},
    {"labelHPdB", "QLabel", "BackGround", {87, 408, 45, 24}, kFree, Qt::NoFocus, false, true},
    {"labelMicDB", "QLabel", "BackGround", {189, 407, 45, 24}, kFree, Qt::NoFocus, false, true},
    {"PushToTalk", "QPushButton", "BackGround", {126, 405, 67, 41}, kFree, Qt::TabFocus, false, true},
    {"rt_clock", "QLabel", "BackGround", {90, 251, 140, 30}, kFree, Qt::NoFocus, false, true},
};

// The translated texts; an empty cell is an empty text.
struct Texts {
    // Looked up with findChild under the panel. A missing name stops the rest of the rows in that
    // call.
    const char* name;
    // A button's or label's text. TextOf gives an empty string for any other widget, so rows for
    // the faders must keep this empty.
    const char* text;
    const char* toolTip;
    const char* accessibleName;
    const char* accessibleDescription;
};

// Rows with every cell empty still hold the widget to an empty tool tip and empty accessible
// texts, not just to existing.
const Texts kTexts[] = {
    {"HeadPhoneLevel", "", "Headphone level", "Headphone level", "Headphone level"},
    {"HeadPhoneButton", "", "Headphone Mute/Unmute", "Headphone Mute Unmute", "Headphone Mute Unmute"},
    {"About", "", "About", "About", "About"},
    {"MicLevel", "", "Mic level", "Microphone level", "Microphone level"},
    {"CueButton", "", "Switch Cue On/Off", "Switch Cue On Off", "Switch Cue On Off"},
    {"Station", "PushButton", "Select a station...", "Select a station", "Select a station"},
    {"RecordFile", "Record to... press me", "Choose file to record to...", "Choose file to record to",
     "Choose file to record to"},
    {"recordcounter", "50:00", "", "", ""},
    {"PlayFile", "Play from... press me", "Open file for playing...", "Open file for playing",
     "Open file for playing"},
    {"playcounter", "50:00", "", "", ""},
    {"RecordButton", "", "Record", "Record", "Record"},
    {"PlayButton", "", "Play", "Play", "Play"},
    {"MicButton", "", "Mic on/transmit", "Microphone on and transmit", "Microphone on and transmit"},
    {"ConnectButton", "", "Connect", "Connect", "Connect"},
    {"labelHPdB", "-20dB", "", "", ""},
    {"labelMicDB", "-20dB", "", "", ""},
    {"PushToTalk", "", "Talk Back", "Talk Back", "Talk Back"},
    {"rt_clock", "00:00:00", "", "", ""},
    {"_LED", "", "", "", ""},
    {"DisplayAntenna", "", "", "", ""},
    {"stationPresence", "", "", "", ""},
    {"DisplayRecord", "", "", "", ""},
    {"DisplayPlay", "", "", "", ""},
    {"label", "OUT\n\nIN", "", "", ""},
    {"status_label", "", "", "", ""},
};

// The button case is tried first. A widget that is neither a button nor a label has no text here
// and yields an empty QString.
QString TextOf(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    return QString();
}

// Leaves any widget that is neither a button nor a label untouched. qobject_cast of a null pointer
// gives null, so a name findChild could not resolve is skipped quietly.
void SetTextOf(QWidget* widget, const QString& text)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
}

// The ASSERT inside this helper ends only the helper, not the calling test. The later EXPECTs of
// the caller still run. The "when" text tells the two calls apart in failure messages.
void ExpectTexts(QWidget* panel, const char* when)
{
    for (const Texts& row : kTexts) {
        QWidget* widget = panel->findChild<QWidget*>(QLatin1String(row.name));
        ASSERT_NE(widget, nullptr) << row.name;
        EXPECT_EQ(TextOf(widget), QString::fromUtf8(row.text)) << row.name << " " << when;
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(row.toolTip)) << row.name << " " << when;
        EXPECT_EQ(widget->accessibleName(), QString::fromUtf8(row.accessibleName)) << row.name << " " << when;
        EXPECT_EQ(widget->accessibleDescription(), QString::fromUtf8(row.accessibleDescription))
            << row.name << " " << when;
    }
}

// Names the items in layout order. A nested layout appears under its own object name. An item that
// is neither a widget nor a layout is taken to be a spacer. For example, verticalLayoutRec gives
// "horizontalLayout_2", "spacer".
QStringList LayoutItems(QLayout* layout)
{
    QStringList names;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget())
            names << item->widget()->objectName();
        else if (item->layout())
            names << item->layout()->objectName();
        else
            names << QStringLiteral("spacer");
    }
    return names;
}

} // namespace

// Checks the root window itself, then every row of kMembers, then the properties that fit no
// column of the table.
TEST(LiveWindowForm, MembersByObjectName)
{
    Panel panel;
    QWidget* root = &panel.widget;
    EXPECT_EQ(root->objectName(), "LiveWindow");
    EXPECT_EQ(root->size(), QSize(320, 460));
    // Minimum and maximum both equal to the size, so the panel cannot be resized.
    EXPECT_EQ(root->minimumSize(), QSize(320, 460));
    EXPECT_EQ(root->maximumSize(), QSize(320, 460));
    EXPECT_EQ(root->baseSize(), QSize(320, 460));
    EXPECT_EQ(root->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(root->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(root->focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(root->autoFillBackground());
    // The knob-lock image must be named in the root's style sheet; its size is checked against the
    // handle in EveryImageIsAResourceOfItsWidgetsSize.
    EXPECT_TRUE(root->styleSheet().contains("image: url(:/SliderKnobLock)"));

    for (const Member& row : kMembers) {
        SCOPED_TRACE(row.name);
        QWidget* widget = root->findChild<QWidget*>(QLatin1String(row.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), row.className);
        ASSERT_NE(widget->parentWidget(), nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), row.parent);
        // Only rows with a real rectangle are placed by hand. Laid-out widgets get their place
        // from the layout and would differ by style.
        if (!row.geometry.isNull()) {
            EXPECT_EQ(widget->geometry(), row.geometry);
        }
        if (row.fixed.isValid()) {
            EXPECT_EQ(widget->minimumSize(), row.fixed);
            EXPECT_EQ(widget->maximumSize(), row.fixed);
            EXPECT_EQ(widget->size(), row.fixed);
        }
        EXPECT_EQ(widget->focusPolicy(), row.focus);
        EXPECT_EQ(widget->isEnabled(), row.enabled);
        auto* button = qobject_cast<QAbstractButton*>(widget);
        // For a non-button the left side is false, which the row's checkable must match.
        EXPECT_EQ(button && button->isCheckable(), row.checkable);
        if (button) {
            // Each button starts unchecked, checkable ones included, so the panel opens with
            // nothing switched on.
            EXPECT_FALSE(button->isChecked());
        }
    }
    EXPECT_EQ(panel.ui.stationPresence->iconSize(), QSize(24, 24));
    EXPECT_TRUE(panel.ui.RecordFile->isFlat());
    EXPECT_TRUE(panel.ui.RecordButton->isFlat());
    EXPECT_FALSE(panel.ui.ConnectButton->isFlat());
    EXPECT_FALSE(panel.ui._LevelMeter->autoFillBackground());
    EXPECT_EQ(panel.ui.BackGround->frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(panel.ui.DisplayFrame->frameShadow(), QFrame::Raised);
    EXPECT_EQ(panel.ui.label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(panel.ui.rt_clock->alignment(), Qt::AlignCenter);
    // One font object for the image buttons: Arial, normal weight, upright.
    for (QWidget* button : {static_cast<QWidget*>(panel.ui.HeadPhoneButton), static_cast<QWidget*>(panel.ui.About),
                            static_cast<QWidget*>(panel.ui.CueButton), static_cast<QWidget*>(panel.ui.PushToTalk)}) {
        // Each of the four buttons is held to the same family, weight and slant.
        EXPECT_EQ(button->font().family(), "Arial");
        EXPECT_EQ(button->font().weight(), QFont::Normal);
        EXPECT_FALSE(button->font().italic());
    }
    EXPECT_EQ(panel.ui.ConnectButton->whatsThis(), "Connect");
    // The style sheets are compared character for character, tabs, newlines and the commented-out
    // rule included. Any edit to their text in the form must be copied here.
    EXPECT_EQ(panel.ui.BackGround->styleSheet(), "QFrame#BackGround{\n\tborder-image: url(:/BackGround);\n}");
    EXPECT_EQ(panel.ui.DisplayFrame->styleSheet(),
              "QFrame#DisplayFrame{border: none;border-image: url(:/Display);}\n/*border-image: url(:/Display)*/");
    EXPECT_EQ(panel.ui.CueButton->styleSheet(),
              "QPushButton{\nborder-image: url(:/CueOff);\n}\n\nQPushButton::checked{\nborder-image: url(:/CueOn);\n}");
}

TEST(LiveWindowForm, FadersLayoutsAndTabOrder)
{
    Panel panel;
    struct Fader {
        QSlider* slider;
        int singleStep;
    };
    // Both faders must run 0 to 40 and start at 20. With page step 1 a click on the groove moves
    // only one step.
    for (const Fader& fader : {Fader{panel.ui.HeadPhoneLevel, 1}, Fader{panel.ui.MicLevel, 1}}) {
        SCOPED_TRACE(fader.slider->objectName().toStdString());
        EXPECT_EQ(fader.slider->orientation(), Qt::Vertical);
        EXPECT_EQ(fader.slider->minimum(), 0);
        EXPECT_EQ(fader.slider->maximum(), 40);
        EXPECT_EQ(fader.slider->value(), 20);
        EXPECT_EQ(fader.slider->singleStep(), fader.singleStep);
        EXPECT_EQ(fader.slider->pageStep(), 1);
        EXPECT_EQ(fader.slider->font().pointSize(), 16);
    }
    EXPECT_EQ(panel.ui.MicLevel->tickPosition(), QSlider::NoTicks);
    // The interval is kept even though NoTicks means no marks are drawn.
    EXPECT_EQ(panel.ui.MicLevel->tickInterval(), 4);

    // Each layout's items in order, by name, and its spacing. The fader strips use 0, the
    // transport row and its nested layouts 1.
    const struct {
        QLayout* layout;
        QStringList items;
        int spacing;
    } layouts[] = {
        {panel.ui.horizontalLayout, {"widgethp", "About", "widgetmic"}, 0},
        {panel.ui.verticalLayout_2, {"HeadPhoneLevel", "HeadPhoneButton"}, 0},
        {panel.ui.verticalLayout, {"MicLevel", "CueButton"}, 0},
        {panel.ui.horizontalLayout_4, {"verticalLayoutRec", "PlayButton", "MicButton", "verticalLayout_3"}, 1},
        {panel.ui.verticalLayoutRec, {"horizontalLayout_2", "spacer"}, 1},
        {panel.ui.horizontalLayout_2, {"RecordButton"}, 1},
        {panel.ui.verticalLayout_3, {"horizontalLayout_3", "spacer"}, 1},
        {panel.ui.horizontalLayout_3, {"ConnectButton"}, 1},
    };
    for (const auto& row : layouts) {
        EXPECT_EQ(LayoutItems(row.layout), row.items) << row.layout->objectName().toStdString();
        EXPECT_EQ(row.layout->spacing(), row.spacing) << row.layout->objectName().toStdString();
    }
    EXPECT_EQ(panel.ui.gridLayoutDisplay->horizontalSpacing(), 7);
    EXPECT_EQ(panel.ui.gridLayoutDisplay->verticalSpacing(), 1);
    // Starting values that getItemPosition overwrites when it finds Station in the grid.
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    panel.ui.gridLayoutDisplay->getItemPosition(panel.ui.gridLayoutDisplay->indexOf(panel.ui.Station), &row, &column,
                                                &rowSpan, &columnSpan);
    // Packed as column, row, column span, row span. This means Station sits at row 0, column 1 and
    // spans two columns.
    EXPECT_EQ(QRect(column, row, columnSpan, rowSpan), QRect(1, 0, 2, 1));
    // The faders stand centred over their buttons.
    EXPECT_EQ(panel.ui.HeadPhoneLevel->geometry().center().x(), panel.ui.HeadPhoneButton->geometry().center().x());
    EXPECT_EQ(panel.ui.MicLevel->geometry().center().x(), panel.ui.CueButton->geometry().center().x());

    const QStringList expected = {"ConnectButton", "PlayButton", "RecordButton", "Station",
                                  "RecordFile",    "PlayFile",   "MicLevel",     "CueButton",
                                  "HeadPhoneLevel", "HeadPhoneButton", "About",  "PushToTalk"};
    // The order the tab key walks: the focus chain without the widgets that
    // take no focus by tab.
    QStringList chain;
    // The walk starts at the first widget of the expected order and follows the circular focus
    // chain until twelve names are collected.
    QWidget* widget = panel.ui.ConnectButton;
    while (chain.size() < expected.size()) {
        // Tested as a bit, so any policy that includes tab focus, such as StrongFocus, counts as
        // reachable by tab.
        if (widget->focusPolicy() & Qt::TabFocus)
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    }
    // Joined into one string so a failure prints both whole orders side by side.
    EXPECT_EQ(chain.join(' ').toStdString(), expected.join(' ').toStdString());
}

TEST(LiveWindowForm, TextsBeforeAndAfterASecondRetranslate)
{
    Panel panel;
    EXPECT_EQ(panel.widget.windowTitle(), "Zuvo Live");
    ExpectTexts(&panel.widget, "after setupUi");
    // Keeps a picture of the panel as setupUi left it, for looking at by eye.
    EXPECT_TRUE(livetest::KeepPicture(panel.widget.grab(), QStringLiteral("livepanel.png")));
    // What the live window shows meanwhile is replaced again.
    for (const Texts& row : kTexts)
        SetTextOf(panel.widget.findChild<QWidget*>(QLatin1String(row.name)), QStringLiteral("shown"));
    panel.widget.setWindowTitle(QStringLiteral("other"));
    panel.ui.retranslateUi(&panel.widget);
    EXPECT_EQ(panel.widget.windowTitle(), "Zuvo Live");
    // The display labels keep "shown" after retranslateUi. Comparing them with the table would
    // fail.
    for (const Texts& row : kTexts) {
        // The display's label is not translated, so not re-applied.
        if (QByteArray(row.name) == "label" || QByteArray(row.name) == "status_label")
            continue;
        EXPECT_EQ(TextOf(panel.widget.findChild<QWidget*>(QLatin1String(row.name))), QString::fromUtf8(row.text))
            << row.name;
    }
}

namespace {

// Fills a slider style option from the slider's state by hand, so the style reports its
// sub-control rectangles for this slider, with its range, position and steps.
QSize SliderPart(QSlider* slider, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_All;
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    // A vertical slider is drawn with its minimum at the bottom, so the option is marked upside
    // down for vertical sliders only.
    option.upsideDown = slider->orientation() == Qt::Vertical;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, part, slider).size();
}

} // namespace

TEST(LiveWindowForm, EveryImageIsAResourceOfItsWidgetsSize)
{
    Panel panel;
    // The groove size is asked from the style, not written down. The groove image must match
    // whatever size the style gives the MicLevel slider.
    const QSize groove = SliderPart(panel.ui.MicLevel, QStyle::SC_SliderGroove);
    const QSize knob(32, 50); // the handle's width and height in the panel's style sheet
    const struct {
        const char* image;
        QSize size;
    } images[] = {
        {"BackGround", panel.ui.BackGround->size()},
        {"Display", panel.ui.DisplayFrame->size()},
        {"SliderGroove", groove},
        {"SliderKnob", knob},
        {"SliderKnobLock", knob},
        {"HeadPhoneOn", panel.ui.HeadPhoneButton->size()},
        {"HeadPhoneOff", panel.ui.HeadPhoneButton->size()},
        {"ButtonAbout", panel.ui.About->size()},
        {"CueOff", panel.ui.CueButton->size()},
        {"CueOn", panel.ui.CueButton->size()},
        {"CueOffMute", panel.ui.CueButton->size()},
        {"CueOnMute", panel.ui.CueButton->size()},
        {"LEDGray", panel.ui._LED->size()},
        {"LEDGreen", panel.ui._LED->size()},
        {"LEDAmber", panel.ui._LED->size()},
        {"LEDRed", panel.ui._LED->size()},
        {"DisplayAntennaOff", panel.ui.DisplayAntenna->size()},
        {"DisplayAntennaFull", panel.ui.DisplayAntenna->size()},
        {"DisplayRecordOff", panel.ui.DisplayRecord->size()},
        {"DisplayRecord", panel.ui.DisplayRecord->size()},
        {"DisplayPlayOff", panel.ui.DisplayPlay->size()},
        {"DisplayPlay", panel.ui.DisplayPlay->size()},
        {"DisplayPlaylistOff", panel.ui.DisplayPlay->size()},
        {"DisplayPlaylist", panel.ui.DisplayPlay->size()},
        {"RecordButtonOff", panel.ui.RecordButton->size()},
        {"RecordButtonTrying", panel.ui.RecordButton->size()},
        {"RecordButtonOn", panel.ui.RecordButton->size()},
        {"PlayButtonOff", panel.ui.PlayButton->size()},
        {"PlayButtonTrying", panel.ui.PlayButton->size()},
        {"PlayButtonStop", panel.ui.PlayButton->size()},
        {"PlayButtonStopTrying", panel.ui.PlayButton->size()},
        {"MicButtonOff", panel.ui.MicButton->size()},
        {"MicButtonTrying", panel.ui.MicButton->size()},
        {"MicButtonOn", panel.ui.MicButton->size()},
        {"ConnectButtonOff", panel.ui.ConnectButton->size()},
        {"ConnectButtonTrying", panel.ui.ConnectButton->size()},
        {"ConnectButtonOn", panel.ui.ConnectButton->size()},
        {"TalkBackOff", panel.ui.PushToTalk->size()},
        {"TalkBackOn", panel.ui.PushToTalk->size()},
        {"sliderValueUp", panel.ui.labelHPdB->size()},
        {"sliderValueDown", panel.ui.labelMicDB->size()},
        {"PresenceAvailable", panel.ui.stationPresence->iconSize()},
        {"PresenceAway", panel.ui.stationPresence->iconSize()},
        {"PresenceBusy", panel.ui.stationPresence->iconSize()},
        {"PresenceOffline", panel.ui.stationPresence->iconSize()},
        {"PresenceOnthephone", panel.ui.stationPresence->iconSize()},
    };
    // Each image is loaded from the resources as ":/" plus its name. A null pixmap means no
    // resource of that name exists and ends the test.
    for (const auto& row : images) {
        const QPixmap image(QStringLiteral(":/") + QLatin1String(row.image));
        ASSERT_FALSE(image.isNull()) << row.image;
        EXPECT_EQ(image.size(), row.size) << row.image;
    }
}

TEST(LiveWindowForm, TextsComeFromTheProgramsTranslations)
{
    const struct {
        const char* language;
        const char* micLevelTip;
        const char* recordFile;
    } languages[] = {
        {"de", "Mikrofonpegel", "Aufnahme nach... hier drücken"},
        {"fr", "Niveau micro", "Enregistrer vers... appuyez"},
        {"nl", "Microfoonniveau", "Opnemen naar... druk hier"},
    };
    // Each language gets a fresh panel, so no text carries over from the language before.
    for (const auto& row : languages) {
        Panel panel;
        QTranslator translator;
        // The translations are resources, for example ":/translation_de".
        ASSERT_TRUE(translator.load(QStringLiteral(":/translation_") + QLatin1String(row.language)))
            << row.language;
        // Installed only around retranslateUi and removed straight after. Later tests see the
        // untranslated texts, and no installed translator outlives the local one.
        QCoreApplication::installTranslator(&translator);
        panel.ui.retranslateUi(&panel.widget);
        QCoreApplication::removeTranslator(&translator);
        EXPECT_EQ(panel.ui.MicLevel->toolTip(), QString::fromUtf8(row.micLevelTip)) << row.language;
        EXPECT_EQ(panel.ui.RecordFile->text(), QString::fromUtf8(row.recordFile)) << row.language;
        // Unlike the other texts, the display's label must come out the same in every language.
        EXPECT_EQ(panel.ui.label->text(), "OUT\n\nIN") << "the display's label stays as it is";
    }
}
