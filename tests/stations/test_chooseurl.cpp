// The phonebook address dialog: the address it starts with, what OK, Cancel,
// Escape and Finish do, and its stored window rectangle. Settings live in a
// temporary folder.
#include "stations/chooseurl.h"
#include "windowbase/processvalues.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class AddressDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        settings = std::make_unique<QSettings>(data.path() + "/settings.ini", QSettings::IniFormat);
    }
    static QLineEdit* Field(ChooseURL& dialog) { return dialog.findChild<QLineEdit*>("lineEdit"); }
    static void Click(ChooseURL& dialog, const char* button)
    {
        QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
    }

    QTemporaryDir data;
    std::unique_ptr<QSettings> settings;
};

} // namespace

TEST_F(AddressDialog, StartsWithTheLastAddressOrTheSettingsOne)
{
    struct Case {
        const char* last;
        const char* settingsAddress;
        const char* shown;
    } cases[] = {
        {nullptr, nullptr, ""},
        {nullptr, "https://pb.test/all.csv", "https://pb.test/all.csv"},
        {"http://mine.test/a.csv", "https://pb.test/all.csv", "http://mine.test/a.csv"},
        {nullptr, "https://user:secret@pb.test/all.csv", "https://pb.test/all.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        settings->clear();
        if (c.last)
            settings->setValue("Last phonebook URL", c.last);
        if (c.settingsAddress)
            settings->setValue("Options/pbURL", c.settingsAddress);
        ChooseURL dialog(*settings);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Add phonebook from the internet");
        EXPECT_EQ(Field(dialog)->text().toStdString(), c.shown);
        EXPECT_FALSE(Field(dialog)->hasSelectedText());
        EXPECT_EQ(Field(dialog)->accessibleName().toStdString(), "url");
    }
}

TEST_F(AddressDialog, OkAsksCancelClosesFinishRemembers)
{
    ChooseURL dialog(*settings);
    QSignalSpy asked(&dialog, &ChooseURL::NewURL);
    QSignalSpy closing(&dialog, &ChooseURL::hideme);
    dialog.ShowURL("pb.test/shown.csv");
    EXPECT_FALSE(Field(dialog)->hasSelectedText());
    dialog.ShowURL(QString());
    Click(dialog, "OK");
    EXPECT_EQ(asked.count(), 0);
    dialog.ShowURL(" pb.test/list.csv ");
    Click(dialog, "OK");
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][0].toString().toStdString(), "pb.test/list.csv");
    EXPECT_TRUE(dialog.isVisible());

    // A failed download leaves it open and remembers nothing.
    dialog.Finish(1);
    EXPECT_EQ(closing.count(), 0);
    EXPECT_FALSE(settings->contains("Last phonebook URL"));
    // A loaded one is remembered, without user info.
    dialog.ShowURL("https://me:pw@pb.test/list.csv");
    dialog.Finish(0);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(settings->value("Last phonebook URL").toString().toStdString(), "https://pb.test/list.csv");

    Click(dialog, "Cancel");
    EXPECT_EQ(closing.count(), 2);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(closing.count(), 3);
}

TEST_F(AddressDialog, KeepsItsWindowRectangle)
{
    settings->setValue("Geometry/ChooseURL", QRect(40, 5, 500, 140));
    {
        ChooseURL dialog(*settings);
        dialog.show();
        // The stored top edge above 20 comes down to 20.
        EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint(40, 20));
        dialog.move(60, 70);
        dialog.hide();
    }
    EXPECT_EQ(settings->value("Geometry/ChooseURL").toRect().topLeft(), QPoint(60, 70));
    {
        ChooseURL dialog(*settings);
        dialog.show();
        dialog.move(80, 90);
        // Deleted while shown, as the main window deletes it.
    }
    EXPECT_EQ(settings->value("Geometry/ChooseURL").toRect().topLeft(), QPoint(80, 90));
}
