// The name entry dialog: what OK and Cancel hand back, OK's enabled state,
// and the stored window rectangle.
#include "app/processvalues.h"
#include "editor/choosename.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ChooseName, CleanNames)
{
    struct Case {
        const char* typed;
        const char* cleaned;
    } cases[] = {
        {"Interview 1", "Interview 1"},
        {"a/b\\c:d*e?f\"g<h>i|j", "abcdefghij"},
        {"K\xc3\xb6ln-Live_2.take+1", "Kln-Live_2.take+1"},
        {"../../etc/passwd", "....etcpasswd"},
        {"\t\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseName::CleanName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.cleaned)) << c.typed;
}

TEST(ChooseName, OkAndCancel)
{
    QTemporaryDir folder;
    QSettings settings(folder.path() + "/s.ini", QSettings::IniFormat);
    SettingsStore = &settings;
    {
        ChooseName dialog(nullptr, "Take 1", "tag-7");
        EXPECT_EQ(dialog.windowTitle(), "ZUVO LIVE SE");
        auto* edit = dialog.findChild<QLineEdit*>();
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        auto* label = dialog.findChild<QLabel*>();
        ASSERT_TRUE(edit && buttons && label);
        EXPECT_EQ(edit->text(), "Take 1");
        EXPECT_TRUE(label->isHidden());
        dialog.SetLabel("Name the recording");
        EXPECT_FALSE(label->isHidden());

        QSignalSpy texts(&dialog, &ChooseName::newText);
        edit->clear();
        EXPECT_FALSE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
        edit->setText("Take/2");
        EXPECT_TRUE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
        buttons->button(QDialogButtonBox::Ok)->click();
        ASSERT_EQ(texts.count(), 1);
        EXPECT_EQ(texts.at(0).at(0).toString(), "Take2");
        EXPECT_EQ(texts.at(0).at(1).toString(), "tag-7");

        buttons->button(QDialogButtonBox::Cancel)->click();
        ASSERT_EQ(texts.count(), 2);
        EXPECT_EQ(texts.at(1).at(0).toString(), "");
        EXPECT_EQ(texts.at(1).at(1).toString(), "");
        dialog.show();
        dialog.move(30, 40);
    }
    EXPECT_EQ(settings.value("Geometry/ChooseName").toRect().topLeft(), QPoint(30, 40));
    SettingsStore = nullptr;
}
