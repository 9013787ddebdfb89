/*
 * Builds the application style sheet by joining a fixed list of rules and filling in the button
 * font size, and picks the application font size; both sizes come from one density test on the
 * device pixel ratio. The functions keep no state, so they can be called in any order and as often
 * as a screen changes.
 */
#include "app/stylesheet.h"

namespace {

// The sheet's rules in order; "%1" is the button font size.
const char* const kStyleRules[] = {
    "QCheckBox{spacing: 5px;}",
    "QMessageBox{background-color: rgba(158, 152, 127, 255);padding: 0 8px;}",
    "QMessageBox QLabel{color: rgb(0, 0, 0);}",
    "QPushButton { outline: none }",
    "QPushButton::enabled{border-image: url(:/pushbuttonon) stretch;border-width: 6px;color: rgb(255,255,255);"
    "font: bold %1px;font-family:\"Neo Sans\";}",
    "QPushButton::disabled{border-image: url(:/pushbuttonoff) stretch;border-width: 6px;"
    "color: rgba(255,255,255,128);font: bold %1px;font-family:\"Neo Sans\";}",
    "QPushButton::checked{border-image: url(:/pushbuttonsel) stretch;}",
    "QPushButton::pressed{border-image: url(:/pushbuttonselh) stretch;}",
    "QToolButton { outline: none }",
    "QToolButton::enabled{border-image: url(:/pushbuttonon) stretch;border-width: 6px;color: rgb(255,255,255);"
    "font: bold %1px;font-family:\"Neo Sans\";}",
    "QToolButton::disabled{border-image: url(:/pushbuttonoff) stretch;border-width: 6px;"
    "color: rgba(255,255,255,128);font: bold %1px;font-family:\"Neo Sans\";}",
    "QToolButton::checked{border-image: url(:/pushbuttonsel) stretch;}",
    "QToolButton::pressed{border-image: url(:/pushbuttonselh) stretch;}",
    "QLabel{color: rgb(128,128,128); font-family:\"Neo Sans\";}",
    "QAbstractItemView { outline: none; selection-color: white; selection-background-color: "
    "qlineargradient(spread:pad, x1:0, y1:1, x2:0, y2:0, stop:0 #317aff, stop:1 #7faaff);}",
    "QAbstractItemView::item:selected { outline: none; color: white; background-color: "
    "qlineargradient(spread:pad, x1:0, y1:1, x2:0, y2:0, stop:0 #317aff, stop:1 #7faaff); }",
    "QComboBox QAbstractItemView { selection-background-color: #317aff;}",
    "QAbstractItemView:item { min-height: 1.3em; }",
    "QSplitter::handle { margin: 0.1em; border: 1px solid rgb(255,255,255,70); "
    "background-color: rgb(255,255,255,60); image: url(:/LEDGray); }",
};

// Strictly above 1: a ratio of exactly 1.0 counts as normal density, while 1.25 or 2.0 counts as
// high.
bool HighDensity(double devicePixelRatio)
{
    return devicePixelRatio > 1.0;
}

} // namespace

int ButtonFontPixelSize(double devicePixelRatio)
{
    return HighDensity(devicePixelRatio) ? 9 : 13;
}

QString ApplicationStyleSheet(double devicePixelRatio)
{
    QString sheet;
    // Rules are joined with no separator; each ends with its closing brace, so the joined sheet
    // still parses rule by rule.
    for (const char* rule : kStyleRules)
        sheet += QLatin1String(rule);
    // Replaces every %1, which covers the four button font sizes in the enabled and disabled push
    // and tool button rules; with a ratio of 2.0 each one reads "font: bold 9px".
    return sheet.replace(QLatin1String("%1"), QString::number(ButtonFontPixelSize(devicePixelRatio)));
}

float ApplicationFontSize(double devicePixelRatio)
{
    // A ratio of 1.0 gives 15, a ratio of 1.5 gives 10.5.
    return HighDensity(devicePixelRatio) ? 10.5f : 15.0f;
}
