// The audio chooser on a private PulseAudio server: the chosen output
// removed from the server brings up the chooser's box, answered through the
// message-box runner.
#include "app/messagebox.h"
#include "pulseserver.h"
#include "stations/chooseaudioio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>

#include <gtest/gtest.h>

TEST(AudioChooserOnServer, RemovingTheChosenOutputShowsTheBox)
{
    testaudio::PulseServer server;
    ASSERT_TRUE(server.ok()) << server.logText();
    testaudio::PulseEnvironment environment(server);
    std::string module;
    ASSERT_TRUE(server.pactl(
        "load-module module-null-sink sink_name=headset sink_properties=device.description=Headset", &module));

    QStringList boxes;
    SetMessageBoxRunner([&boxes](QMessageBox* box) {
        boxes << box->text();
        return int(QMessageBox::Ok);
    });
    {
        chooseaudioio chooser;
        chooser.SetSelection(QStringLiteral("Wasapi"), QStringLiteral("Desk Mic"), QStringLiteral("Headset"));
        ASSERT_TRUE(server.pactl("unload-module " + module.substr(0, module.find('\n'))));
        QElapsedTimer waited;
        waited.start();
        while (boxes.isEmpty() && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    SetMessageBoxRunner({});
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Your currently selected audio output is unplugged:\nHeadset")});
}
