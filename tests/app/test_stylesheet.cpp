// The application style sheet and the font sizes by screen density; run once
// on a plain screen and once at QT_SCALE_FACTOR=1.25 (app.ScaledScreen).
#include "app/stylesheet.h"

#include <QApplication>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(StyleSheet, NineteenRulesWithTheButtonFontSize)
{
    // Each row gives a device pixel ratio and the button font size, application font size and
    // sheet length expected for it; ratios at or below 1.0 share one row of results, and ratios of
    // 1.25 and 2.0 share the other.
    struct Case {
        double ratio;
        int buttonPx;
        float fontPx;
        // The two lengths differ by 4 because the button size appears four times, and 9 is one
        // digit shorter than 13.
        int length;
    } cases[] = {
        {1.0, 13, 15.0f, 1694},
        {0.5, 13, 15.0f, 1694},
        {1.25, 9, 10.5f, 1690},
        {2.0, 9, 10.5f, 1690},
    };
    for (const Case& c : cases) {
        const QString sheet = ApplicationStyleSheet(c.ratio);
        EXPECT_EQ(sheet.length(), c.length) << c.ratio;
        // Counting closing braces counts the rules, on the assumption that no brace appears
        // outside a rule.
        EXPECT_EQ(sheet.count(QLatin1Char('}')), 19) << c.ratio;
        // A leftover "%1" would show that an argument was never substituted into the template.
        EXPECT_FALSE(sheet.contains(QLatin1String("%1")));
        EXPECT_EQ(sheet.count(QStringLiteral("font: bold %1px;font-family:\"Neo Sans\";").arg(c.buttonPx)), 4)
            << c.ratio;
        EXPECT_EQ(ButtonFontPixelSize(c.ratio), c.buttonPx);
        EXPECT_EQ(ApplicationFontSize(c.ratio), c.fontPx);
        EXPECT_TRUE(sheet.startsWith(QLatin1String("QCheckBox{spacing: 5px;}QMessageBox{background-color: "
                                                   "rgba(158, 152, 127, 255);padding: 0 8px;}")));
        EXPECT_TRUE(sheet.endsWith(QLatin1String(
            "QSplitter::handle { margin: 0.1em; border: 1px solid rgb(255,255,255,70); background-color: "
            "rgb(255,255,255,60); image: url(:/LEDGray); }")));
    }
}

TEST(StyleSheet, ImagesItNamesAreResources)
{
    for (const char* name : {":/pushbuttonon", ":/pushbuttonoff", ":/pushbuttonsel", ":/pushbuttonselh", ":/LEDGray",
                             ":/WindowsIcon"}) {
        const QPixmap image{QString::fromLatin1(name)};
        EXPECT_FALSE(image.isNull()) << name;
        // Only the push button images are held to the minimum size.
        if (!QByteArray(name).startsWith(":/pushbutton"))
            continue;
        // The button images carry 6-pixel borders on each side.
        EXPECT_GE(image.width(), 12) << name;
        EXPECT_GE(image.height(), 12) << name;
    }
}

TEST(StyleSheet, ThisScreen)
{
    // The scaled run is recognised only by this exact string value.
    const bool scaled = qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("1.25");
    const double ratio = qApp->devicePixelRatio();
    EXPECT_EQ(ratio > 1.0, scaled) << ratio;
    EXPECT_EQ(ButtonFontPixelSize(ratio), scaled ? 9 : 13);
    // The cast truncates 10.5 to 10, so the check stays exact on both runs.
    EXPECT_EQ(int(ApplicationFontSize(ratio)), scaled ? 10 : 15);
}
