// The name entry dialog: what OK and Cancel hand back, OK's enabled state,
// Escape, and where it opens.
#include "editor/choosename.h"
#include "windowbase/processvalues.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Store {
    // folder is declared before settings, so it already exists when the settings constructor uses
    // its path. Each Store gives a test its own INI file.
    Store() : settings(folder.path() + "/s.ini", QSettings::IniFormat) {}
    QTemporaryDir folder;
    QSettings settings;
};

} // namespace

// Each case builds a fresh dialog on one shared Store. OK emits newText with the cleaned name and
// the tag given at construction.
TEST(ChooseName, AnswersTheCleanedNameWithTheTag)
{
    struct Case {
        const char* typed;
        const char* answered;
    } cases[] = {
        {"Interview 1", "Interview 1"},
        // A colon, an umlaut and a slash go; blanks, dots and hyphens stay.
        {"K\xc3\xb6ln: Live/Take 2.1-a", "Kln LiveTake 2.1-a"},
        {"a\\b*c?d\"e<f>g|h+i_j", "abcdefgh+i_j"},
        {"../../etc/passwd", "....etcpasswd"},
        {"\xd0\x98\xd0\xbd\xd1\x82\xd0\xb5\xd1\x80\xd0\xb2\xd1\x8c\xd1\x8e", ""},
        {"::/", ""},
    };
    Store store;
    for (const Case& c : cases) {
        ChooseName dialog(nullptr, store.settings, "proposal", "tag-7");
        auto* name = dialog.findChild<QLineEdit*>("name");
        auto* ok = dialog.findChild<QPushButton*>("OK");
        ASSERT_TRUE(name && ok);
        QSignalSpy answers(&dialog, &ChooseName::newText);
        name->setText(QString::fromUtf8(c.typed));
        ok->click();
        // Even a name cleaned down to nothing is answered exactly once, as an empty string.
        ASSERT_EQ(answers.count(), 1) << c.typed;
        EXPECT_EQ(answers.at(0).at(0).toString(), QString::fromUtf8(c.answered)) << c.typed;
        EXPECT_EQ(answers.at(0).at(1).toString(), "tag-7") << c.typed;
    }
}

TEST(ChooseName, FormOkEnablingCancelAndEscape)
{
    Store store;
    QWidget parent;
    parent.setGeometry(100, 100, 600, 400);
    // The dialog has a parent, yet it is deleted by hand at the end, before the parent destroys
    // its children.
    auto* dialog = new ChooseName(&parent, store.settings, "Take 1", "tag-7");
    EXPECT_EQ(dialog->windowTitle(), "ZUVO LIVE SE");
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    auto* name = dialog->findChild<QLineEdit*>("name");
    auto* ok = dialog->findChild<QPushButton*>("OK");
    auto* cancel = dialog->findChild<QPushButton*>("Cancel");
    auto* comment = dialog->findChild<QLabel*>("comment");
    auto* format = dialog->findChild<QFrame*>("frameFormat");
    ASSERT_TRUE(name && ok && cancel && comment && format);
    EXPECT_EQ(name->text(), "Take 1");
    EXPECT_EQ(name->accessibleName(), "name");
    // The comment label and the format frame stay hidden until SetLabel gives the label a text.
    EXPECT_TRUE(comment->isHidden());
    EXPECT_TRUE(format->isHidden());
    EXPECT_TRUE(ok->isDefault());
    dialog->SetLabel("Choose a name for your new recordings.");
    EXPECT_FALSE(comment->isHidden());
    EXPECT_EQ(comment->text(), "Choose a name for your new recordings.");

    parent.show();
    dialog->show();
    // Waiting for exposure makes the key clicks and frameGeometry below act on a shown window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QSignalSpy answers(dialog, &ChooseName::newText);
    name->clear();
    // An empty name disables OK, and typing one character enables it again.
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(name, "x");
    EXPECT_TRUE(ok->isEnabled());

    // Neither button closes the dialog: the asker deletes it on the answer.
    cancel->click();
    ASSERT_EQ(answers.count(), 1);
    // Cancel answers with an empty name and an empty tag, not the tag-7 given at construction.
    EXPECT_EQ(answers.at(0).at(0).toString(), "");
    EXPECT_EQ(answers.at(0).at(1).toString(), "");
    EXPECT_TRUE(dialog->isVisible());
    ok->click();
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.at(1).at(0).toString(), "x");
    EXPECT_TRUE(dialog->isVisible());

    // Escape hides without an answer and keeps the place.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(answers.count(), 2);
    // Escape stores the dialog's frame geometry under Geometry/ChooseName.
    EXPECT_EQ(store.settings.value("Geometry/ChooseName").toRect(), dialog->frameGeometry());
    delete dialog;
}

TEST(ChooseName, OpensCentredOnItsParentAndNeverAboveTheTopRule)
{
    Store store;
    QWidget parent;
    parent.setGeometry(50, 60, 700, 500);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    {
        ChooseName dialog(&parent, store.settings, "Take 1", "");
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // With nothing stored yet, the dialog's frame opens centred on the parent's frame.
        EXPECT_EQ(dialog.frameGeometry().center(), parent.frameGeometry().center());
        dialog.hide();
    }
    // A stored top at y = 5 opens at 20, its bottom where it was; a dialog
    // deleted unshown leaves the stored place alone.
    const QRect stored(40, 5, 387, 334);
    // A top of 5 and a height of 334 put the bottom at 338. Opening at top 20 with bottom 338
    // shrinks the height to 319, while left stays 40.
    store.settings.setValue("Geometry/ChooseName", stored);
    // The dialog is constructed and deleted without a show, so the stored rectangle must come out
    // unchanged.
    delete new ChooseName(&parent, store.settings, "unshown", "");
    EXPECT_EQ(store.settings.value("Geometry/ChooseName").toRect(), stored);
    ChooseName dialog(&parent, store.settings, "Take 1", "");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.frameGeometry().top(), 20);
    EXPECT_EQ(dialog.frameGeometry().bottom(), stored.bottom());
    EXPECT_EQ(dialog.frameGeometry().left(), stored.left());
}
