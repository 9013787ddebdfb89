// The audio chooser's box for a chosen device that went away, from the
// notifications' device changes, answered through the message-box runner.
#include "app/messagebox.h"
#include "stations/chooseaudioio.h"

#include <QLocale>
#include <QMessageBox>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

class AudioChooserBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << QString::number(int(box->icon())) + " " + box->text();
            return int(QMessageBox::Ok);
        });
    }
    void TearDown() override { SetMessageBoxRunner({}); }
    QStringList boxes;
};

TEST_F(AudioChooserBox, AChosenDeviceThatIsNoLongerThereIsNamed)
{
    const QString critical = QString::number(int(QMessageBox::Critical)) + " ";
    const struct {
        const char* system;
        const char* name;
        uint state;
        QString box; // empty: no box
    } cases[] = {
        {"Wasapi", "Headset", 8, critical + "Your currently selected audio output is unplugged:\nHeadset"},
        {"Wasapi Exclusive", "Desk Mic", 4, critical + "Your currently selected audio input is removed:\nDesk Mic"},
        {"Standard Windows", "Desk Mic", 2, critical + "Your currently selected audio input is disabled:\nDesk Mic"},
        {"Off", "Headset", 8, critical + "Your currently selected audio output is unplugged:\nHeadset"},
        {"Wasapi", "Headset", 1, {}}, // back again
        {"Wasapi", "Other Speakers", 8, {}}, // not chosen
        {"JACK", "Headset", 8, {}}, // an ASIO driver's own channels
        {"Wasapi", "", 8, {}}, // a device whose name could not be read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.system << " " << c.name << " " << c.state);
        boxes.clear();
        chooseaudioio chooser;
        chooser.SetSelection(QLatin1String(c.system), QStringLiteral("Desk Mic"), QStringLiteral("Headset"));
        chooser.DeviceChanged(QStringLiteral("id"), QLatin1String(c.name), c.state);
        EXPECT_EQ(boxes, c.box.isEmpty() ? QStringList() : QStringList{c.box});
    }
}

} // namespace
