// The call notifier's ringing state as the host's call control drives it:
// a ring starts it, repeats leave it, an end (or a second ring) silences it;
// the incoming-call dialog and the reporter's answers that go with it.
#include "app/callwarning.h"
#include "app/xplatform.h"
#include "windowbase/processvalues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

// Ringing() is static, so its state outlives a case; each case therefore starts by silencing it.
// Worked row: ring, ring, ring starts, silences and starts again, ending at 1.
TEST(Notifier, TheRingingStateFollowsTheHostsNotifications)
{
    struct Case {
        const char* name;
        std::vector<CallNotice> notices;
        int ringing;
    };
    // Short aliases keep the table rows readable.
    constexpr CallNotice ring = CallNoticeRing, repeat = CallNoticeRepeat, ended = CallNoticeEnded;
    const Case cases[] = {
        {"nothing yet", {}, 0},
        {"a ring", {ring}, 1},
        {"a ring that repeats", {ring, repeat, repeat, repeat}, 1},
        {"taken", {ring, repeat, ended}, 0},
        {"a second ring silences", {ring, ring}, 0},
        {"and a third starts again", {ring, ring, ring}, 1},
        {"repeats alone do nothing", {repeat, repeat}, 0},
        {"an end without a ring", {ended}, 0},
        {"any other notice ends", {ring, CallNotice(7)}, 0},
    };
    xplatform notifier;
    for (const Case& c : cases) {
        notifier.ShowNotification(CallNoticeEnded, QString(), ProtocolSip); // silence before each case
        // Every notice must return 0, whichever protocol it comes with (relay for rings, SIP for
        // the rest).
        for (CallNotice notice : c.notices)
            EXPECT_EQ(notifier.ShowNotification(notice, QStringLiteral("studio"),
                                                notice == CallNoticeRing ? ProtocolRelay : ProtocolSip),
                      0);
        EXPECT_EQ(xplatform::Ringing(), c.ringing) << c.name;
    }
}

namespace {

// Finds an answer button by its object name; findChild gives nullptr when none matches, which the
// form test asserts against.
QPushButton* Answer(callwarning* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

// The dialog that goes with the ringing state: shown by a ring, closed by
// the end, a second ring, or an answer; Reject hidden for relay calls.
TEST(Notifier, TheDialogFollowsTheRing)
{
    xplatform notifier;
    notifier.ShowNotification(CallNoticeEnded, QString(), ProtocolSip);
    // An end with no ring before it builds no dialog.
    EXPECT_EQ(notifier.dialog(), nullptr) << "made on the first ring only";

    // The caller name carries tags: with a plain-text label they show literally, and the message
    // joins the prefix and the name with a newline.
    notifier.ShowNotification(CallNoticeRing, QStringLiteral("Studio <b>A</b>"), ProtocolRelay);
    callwarning* dialog = notifier.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ZUVO LIVE SE"));
    EXPECT_EQ(dialog->message(), QStringLiteral("Incoming call from:\nStudio <b>A</b>"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("label"))->textFormat(), Qt::PlainText)
        << "a caller name is never markup";
    EXPECT_TRUE(Answer(dialog, "reject")->isHidden()) << "a relay call cannot be refused";
    EXPECT_FALSE(Answer(dialog, "pickup")->isHidden());

    // A repeat keeps the first caller's text, even when it brings another name and protocol.
    notifier.ShowNotification(CallNoticeRepeat, QStringLiteral("other"), ProtocolSip);
    EXPECT_TRUE(dialog->isVisible()) << "a repeat changes nothing";
    EXPECT_EQ(dialog->message(), QStringLiteral("Incoming call from:\nStudio <b>A</b>"));

    notifier.ShowNotification(CallNoticeRing, QStringLiteral("again"), ProtocolSip);
    EXPECT_FALSE(dialog->isVisible()) << "a second ring silences";
    EXPECT_EQ(xplatform::Ringing(), 0);

    // The same dialog object comes back, and a SIP ring shows Reject again, so its visibility is
    // set anew on each ring.
    notifier.ShowNotification(CallNoticeRing, QStringLiteral("SIP caller"), ProtocolSip);
    EXPECT_EQ(notifier.dialog(), dialog) << "the dialog is kept and shown again";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(Answer(dialog, "reject")->isHidden()) << "a SIP call can be refused again";

    notifier.ShowNotification(CallNoticeEnded, QString(), ProtocolSip);
    EXPECT_FALSE(dialog->isVisible());
    // Release drops the dialog, so dialog() gives null afterwards.
    notifier.Release();
    EXPECT_EQ(notifier.dialog(), nullptr);
}

// Pickup emits Pickup with an empty name, Reject emits Dismiss, and Ignore emits neither; all
// three hide the dialog and stop the ringtone, but leave Ringing() at 1.
TEST(Notifier, EachAnswerClosesTheDialogAndLeavesTheFlag)
{
    struct Case {
        const char* button;
        int pickups;
        int dismissals;
    };
    const Case cases[] = {{"pickup", 1, 0}, {"reject", 0, 1}, {"ignore", 0, 0}};
    xplatform notifier;
    int pickups = 0;
    int dismissals = 0;
    QObject::connect(&notifier, &xplatform::Pickup, [&](QString name) {
        EXPECT_TRUE(name.isEmpty());
        ++pickups;
    });
    QObject::connect(&notifier, &xplatform::Dismiss, [&] { ++dismissals; });
    // Two rounds with counters reset per case: a count of exactly 1 in the second round shows one
    // emission per click and none piling up across calls.
    for (int round = 0; round < 2; ++round) { // Pickup once per click, over several calls
        for (const Case& c : cases) {
            pickups = dismissals = 0;
            // Clears the ringing state that the previous case's click left at 1.
            notifier.ShowNotification(CallNoticeEnded, QString(), ProtocolSip);
            notifier.ShowNotification(CallNoticeRing, QStringLiteral("studio"), ProtocolSip);
            ASSERT_TRUE(notifier.dialog()->isVisible());
            QTest::mouseClick(Answer(notifier.dialog(), c.button), Qt::LeftButton);
            EXPECT_EQ(pickups, c.pickups) << c.button;
            EXPECT_EQ(dismissals, c.dismissals) << c.button;
            EXPECT_FALSE(notifier.dialog()->isVisible()) << c.button;
            EXPECT_FALSE(notifier.RingtonePlaying()) << c.button;
            EXPECT_EQ(xplatform::Ringing(), 1) << "the host's next notification clears it: " << c.button;
        }
    }
    // Leaves the static ringing state at 0 for any later test.
    notifier.ShowNotification(CallNoticeEnded, QString(), ProtocolSip);
}

TEST(Notifier, TheFormAndThePlatformAnswers)
{
    callwarning dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("callwarning"));
    EXPECT_EQ(dialog.size(), QSize(400, 190));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Incoming call"));
    EXPECT_EQ(dialog.message(), QStringLiteral("TextLabel"));
    const std::pair<const char*, const char*> buttons[] = {
        {"pickup", "Pickup call"}, {"ignore", "Ignore"}, {"reject", "Reject"}};
    for (const auto& b : buttons) {
        QPushButton* button = Answer(&dialog, b.first);
        ASSERT_NE(button, nullptr) << b.first;
        EXPECT_EQ(button->text(), QLatin1String(b.second));
        EXPECT_FALSE(button->autoDefault());
        // Only Pickup is the default button, and no button becomes default on gaining focus.
        EXPECT_EQ(button->isDefault(), std::string(b.first) == "pickup");
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("take.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    file.close();
    xplatform notifier;
    // Sharing returns 0 and leaves the file's bytes as they were.
    EXPECT_EQ(notifier.ShareFile(path, QStringLiteral("audio/wav")), 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("RIFF")) << "the file is left untouched";
    EXPECT_EQ(notifier.DataPath(), DataDirectory);
}

// The program's folder holds no ringtone beside the test program: a file in
// the current folder is found, else the program's own copy.
TEST(Notifier, TheRingtoneIsFoundBesideTheProgramOrAmongItsResources)
{
    // With no ringtone beside the test program, the result depends only on the current folder.
    ASSERT_FALSE(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/ringtone.wav")));
    const QString oldFolder = QDir::currentPath();
    QTemporaryDir dir;
    // An empty current folder leaves only the resource copy, given as a qrc URL.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(xplatform::RingtoneSource(), QStringLiteral("qrc:/ringtone.wav"));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/ringtone.wav")));
    // A copy of the resource in the current folder is then found first, and returned as a plain
    // file path.
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/ringtone.wav"), dir.filePath(QStringLiteral("ringtone.wav"))));
    EXPECT_EQ(xplatform::RingtoneSource(), QDir(dir.path()).filePath(QStringLiteral("ringtone.wav")));
    // Restores the current folder so that later tests resolve relative paths as before.
    QDir::setCurrent(oldFolder);
}
