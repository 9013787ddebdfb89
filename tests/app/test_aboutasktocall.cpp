// The about box (its form, the way back to the live panel, the diagnostic on
// every fifth click on the maker's logo) and the ask-to-call dialog (its
// form and the order of its signals), and both in the program's languages.
#include "app/about.h"
#include "app/asktocall.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Looks the button up by object name among all the window's descendants; findChild returns null
// when no child has that name.
QPushButton* Button(QWidget* window, const char* name)
{
    return window->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

// Equal minimum and maximum sizes pin the box at 600 by 600; the window flags are printed in hex
// when the frameless check fails, so the flags actually set can be read.
TEST(AboutBox, TheFormAndItsPictures)
{
    about box;
    EXPECT_EQ(box.objectName(), QStringLiteral("about"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About Info"));
    EXPECT_TRUE(box.isModal());
    EXPECT_EQ(box.minimumSize(), QSize(600, 600));
    EXPECT_EQ(box.maximumSize(), QSize(600, 600));
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint)) << std::hex << int(box.windowFlags());
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("VersionNr"))->text(),
              QStringLiteral("ZUVO LIVE Streaming Essentials V 4.2.2"));
    EXPECT_FALSE(box.creditText().isEmpty());
    EXPECT_TRUE(Button(&box, "Close")->isDefault());
    EXPECT_EQ(Button(&box, "KPQLogo")->geometry(), QRect(50, 518, 126, 57));
    EXPECT_EQ(Button(&box, "ZuvoLogo")->geometry(), QRect(40, 15, 150, 200));
    // The pictures its style sheets name are the program's own.
    const std::pair<const char*, QSize> pictures[] = {
        {":/About", QSize(600, 600)}, {":/LogoKPQ", QSize(126, 57)}, {":/ButtonAbout", QSize()}};
    // A QPixmap loaded from a resource path is null when the resource is missing or cannot be
    // decoded; a default QSize is invalid, so ":/ButtonAbout" is only checked to exist, not for
    // its size.
    for (const auto& p : pictures) {
        const QPixmap picture(QLatin1String(p.first));
        EXPECT_FALSE(picture.isNull()) << p.first;
        if (p.second.isValid())
            EXPECT_EQ(picture.size(), p.second) << p.first;
    }
}

TEST(AboutBox, BothTheCloseButtonAndTheProductLogoGoBackToTheLivePanel)
{
    // A fresh box for each name, so the spy counts only that one click's SwitchToLive; exactly one
    // emission is expected, neither none nor two.
    for (const char* name : {"Close", "ZuvoLogo"}) {
        about box;
        QSignalSpy back(&box, &about::SwitchToLive);
        QTest::mouseClick(Button(&box, name), Qt::LeftButton);
        EXPECT_EQ(back.count(), 1) << name;
    }
}

TEST(AboutBox, EveryFifthClickOnTheMakersLogoShowsTheDiagnostic)
{
    about box;
    // The credit line before any click in this test, which Retranslate is expected to bring back.
    const QString credit = box.creditText();
    // Physical DPI, then logical DPI, then the runtime Qt version: a screen at 96 by 96 both ways
    // gives "96 x 96 Dpi / 96 x 96 Dpi - Qt " followed by the version text.
    const QString diagnostic = QStringLiteral("%1 x %2 Dpi / %3 x %4 Dpi - Qt %5")
                                   .arg(box.physicalDpiX())
                                   .arg(box.physicalDpiY())
                                   .arg(box.logicalDpiX())
                                   .arg(box.logicalDpiY())
                                   .arg(QLatin1String(qVersion()));
    // The count is process-wide: start from where earlier boxes left it.
    int clicks = 0;
    // At most five clicks: if earlier boxes in this process left the count at three, the second
    // click here is the fifth overall and the loop stops on the changed text.
    while (box.creditText() == credit && clicks < 5) {
        QTest::mouseClick(Button(&box, "KPQLogo"), Qt::LeftButton);
        ++clicks;
    }
    ASSERT_EQ(box.creditText(), diagnostic) << "within five clicks";
    // Two rounds show that the count cycles: after a diagnostic, clicks one to four leave the
    // credit line and the fifth shows the diagnostic again.
    for (int round = 0; round < 2; ++round) {
        // The diagnostic just shown leaves the count at a multiple of five, so the round's fifth
        // click is the next one to change the text.
        box.Retranslate();
        EXPECT_EQ(box.creditText(), credit) << "the credit line comes back";
        for (int click = 1; click <= 5; ++click) {
            QTest::mouseClick(Button(&box, "KPQLogo"), Qt::LeftButton);
            EXPECT_EQ(box.creditText() == diagnostic, click == 5) << "click " << click;
        }
    }
}

TEST(AskToCall, TheFormAndTheOrderOfItsSignals)
{
    asktocall dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("asktocall"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Station added"));
    EXPECT_EQ(dialog.size(), QSize(491, 143));
    // A fresh dialog's message is the form's own label text, before any caller sets one.
    EXPECT_EQ(dialog.message(), QStringLiteral("TextLabel"));
    EXPECT_EQ(Button(&dialog, "call")->text(), QStringLiteral("Call"));
    EXPECT_EQ(Button(&dialog, "reject")->text(), QStringLiteral("Done"));
    EXPECT_TRUE(Button(&dialog, "call")->isDefault());
    // Plain text, so a station name holding markup is shown as its characters rather than
    // rendered.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("label"))->textFormat(), Qt::PlainText);

    struct Case {
        const char* button;
        std::vector<std::string> signals;
    };
    // Call emits hideme before Call(true); reject emits hideme only, and Call(false) is expected
    // from neither.
    const Case cases[] = {{"call", {"hideme", "Call(true)"}}, {"reject", {"hideme"}}};
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        // Connections are made for each case and dropped by disconnect() at its end, so the
        // lambdas holding an earlier case's `seen` never fire again.
        QObject::connect(&dialog, &asktocall::hideme, [&] { seen.push_back("hideme"); });
        QObject::connect(&dialog, &asktocall::Call,
                         [&](bool on) { seen.push_back(on ? "Call(true)" : "Call(false)"); });
        QTest::mouseClick(Button(&dialog, c.button), Qt::LeftButton);
        EXPECT_EQ(seen, c.signals) << c.button;
        dialog.disconnect();
    }
}

// Every kind a phonebook stores (by its number) has the name a reporter
// knows it by; an unknown number is shown as it stands.
TEST(AskToCall, EachStationKindHasItsName)
{
    // Numbers 1, 44 and -1 have no name and come back as their decimal text.
    const struct {
        int32_t protocol;
        const char* name;
    } cases[] = {
        {0, "Icecast"}, {2, "SHOUTcast"}, {32, "RTP"}, {33, "UDP"}, {34, "SIP"},
        {35, "RTP Multicast receiver"}, {36, "RTP Multicast source"}, {37, "ZUVO"}, {38, "SC-RTP"},
        {39, "Audio/Video via SIP"}, {40, "Audio/Video via RTP"}, {41, "Audio/Video via SC-RTP"},
        {42, "SRT send"}, {43, "SRT receive"}, {1, "1"}, {44, "44"}, {-1, "-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProtocolDisplayName(c.protocol).toStdString(), c.name) << c.protocol;
}

TEST(AboutAndAskToCall, TextsComeFromTheProgramsTranslations)
{
    const struct {
        const char* language;
        const char* aboutTitle;
        const char* close;
        const char* call;
        const char* done;
    } languages[] = {
        {"de", "Info", "Schließen", "Anrufen", "Fertig"},
        {"es", "Acerca de", "Cerrar", "Llamar", "Listo"},
        {"it", "Informazioni", "Chiudi", "Chiama", "Fatto"},
        {"nl", "Info", "Sluiten", "Bellen", "Klaar"},
        {"pt", "Sobre", "Fechar", "Ligar", "Concluído"},
        {"fr", "À propos", "Fermer", "Appeler", "Terminé"},
    };
    // Both widgets are built before the translator is installed, so only Retranslate can put the
    // translated texts in.
    for (const auto& row : languages) {
        about box;
        asktocall dialog;
        QTranslator translator;
        // QTranslator::load also tries the name with ".qm" appended, so ":/translation_de" finds
        // the compiled German catalog.
        ASSERT_TRUE(translator.load(QStringLiteral(":/translation_") + QLatin1String(row.language)))
            << row.language;
        QCoreApplication::installTranslator(&translator);
        box.Retranslate();
        dialog.Retranslate();
        // The translator is removed right after retranslating, so the next row starts with no
        // catalog installed and the texts read below are the ones set while it was in place.
        QCoreApplication::removeTranslator(&translator);
        EXPECT_EQ(box.windowTitle(), QString::fromUtf8(row.aboutTitle)) << row.language;
        EXPECT_EQ(Button(&box, "Close")->text(), QString::fromUtf8(row.close)) << row.language;
        EXPECT_EQ(Button(&dialog, "call")->text(), QString::fromUtf8(row.call)) << row.language;
        EXPECT_EQ(Button(&dialog, "reject")->text(), QString::fromUtf8(row.done)) << row.language;
        // The version label is the same in every language; retranslating must leave it as it is.
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("VersionNr"))->text(),
                  QStringLiteral("ZUVO LIVE Streaming Essentials V 4.2.2"))
            << "the product name stays as it is";
    }
}

TEST(AboutAndAskToCall, TranslationsKeepEveryPlaceholderAndLineBreak)
{
    // Texts the program fills in or joins: a translation that loses a %n or
    // a line break shows the wrong thing or runs the caller into the text.
    const std::pair<const char*, const char*> texts[] = {
        {"chooseaudioio", "Your currently selected audio %1 is %2:\n%3"},
        {"xplatform", "Incoming call from:\n"},
    };
    for (const char* language : {"de", "es", "it", "nl", "pt", "fr"}) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral(":/translation_") + QLatin1String(language))) << language;
        for (const auto& text : texts) {
            const QString source = QString::fromUtf8(text.second);
            // translate returns an empty string when the catalog has no entry, so an untranslated
            // text fails the non-empty check instead of passing as its source.
            const QString translated = translator.translate(text.first, text.second);
            EXPECT_FALSE(translated.isEmpty()) << language << " " << text.second;
            // The break count and the trailing break are checked separately: a translation of
            // "Incoming call from:\n" that moves its one break to the middle keeps the count at 1
            // but fails the endsWith check.
            EXPECT_EQ(translated.count(QLatin1Char('\n')), source.count(QLatin1Char('\n')))
                << language << " " << text.second;
            EXPECT_EQ(translated.endsWith(QLatin1Char('\n')), source.endsWith(QLatin1Char('\n')))
                << language << " " << text.second;
            // Each placeholder must be present exactly when the source has it: the first text has
            // all three, the second none, so adding a %1 to the second also fails.
            for (const char* placeholder : {"%1", "%2", "%3"})
                EXPECT_EQ(translated.contains(QLatin1String(placeholder)), source.contains(QLatin1String(placeholder)))
                    << language << " " << text.second << " " << placeholder;
        }
    }
}
