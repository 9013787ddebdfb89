// The host's questions as message boxes: the mixed mono/stereo question is
// read and answered through the program's message-box runner, as every box
// is; prepared boxes get their OK button and growing buttons.
#include "tests/host/support/hosttestaccess.h"
#include "app/hostquestions.h"
#include "host/audio/wasapi.h"
#include "host/livehost.h"
#include "host/userquestion/userquestion.h"
#include "windowbase/messagebox.h"
#include "pulseserver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <cstdlib>

// The application lives to the end of the process (see below), and with it
// Qt's font database and the fontconfig state it holds: not the program's
// allocations, so the sanitizer build leaves them out of its leak report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

QApplication* Application()
{
    static int argc = 1;
    static char name[] = "test_host_askbox";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Kept to the end of the process: a static one would be destroyed after
    // the platform plugin it needs.
    static QApplication* application = new QApplication(argc, argv);
    return application;
}

struct SeenBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QStringList buttons;
    bool modal = false;
};

class AskBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application();
        InstallHostQuestionBoxes();
    }
    void TearDown() override
    {
        SetMessageBoxRunner(MessageBoxRunner());
        SetUserAsker(UserAsker());
    }
    // Answers every box with the button of this text (empty: none pressed).
    void Answer(const QString& buttonText)
    {
        SetMessageBoxRunner([this, buttonText](QMessageBox* box) {
            SeenBox s;
            s.icon = box->icon();
            s.title = box->windowTitle();
            s.text = box->text();
            for (QAbstractButton* button : box->buttons())
                s.buttons.append(button->text().remove(QLatin1Char('&')));
            seen.push_back(s);
            for (QAbstractButton* button : box->buttons()) {
                if (button->text().remove(QLatin1Char('&')) == buttonText)
                    button->click();
            }
            return 0;
        });
    }
    std::vector<SeenBox> seen;
};

TEST_F(AskBoxes, MixedChannelCountsAskMonoOrStereo)
{
    PlaylistItem items[3];
    items[0].channels = 1;
    items[1].channels = 1;
    items[2].channels = 2;
    CLiveLib host;
    const struct {
        const char* button;
        int expected;
    } cases[] = {{"Cancel", 0}, {"Mono", 1}, {"Stereo", 2}};
    for (const auto& c : cases) {
        seen.clear();
        Answer(QString::fromLatin1(c.button));
        EXPECT_EQ(host.AskMonoStereo(items, 3), c.expected) << c.button;
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].icon, QMessageBox::Question);
        EXPECT_EQ(seen[0].title, QStringLiteral("Mixed mono/stereo"));
        EXPECT_EQ(seen[0].text, QStringLiteral("Playlist contains mono and stereo files. Do you want to render to a "
                                               "mono or stereo file ?"));
        EXPECT_TRUE(seen[0].buttons.contains(QStringLiteral("Cancel")));
        EXPECT_TRUE(seen[0].buttons.contains(QStringLiteral("Mono")));
        EXPECT_TRUE(seen[0].buttons.contains(QStringLiteral("Stereo")));
    }
    // Agreeing items ask nothing.
    seen.clear();
    items[2].channels = 1;
    EXPECT_EQ(host.AskMonoStereo(items, 3), 1);
    EXPECT_TRUE(seen.empty());
}

TEST_F(AskBoxes, APreparedBoxHasAButtonAndItsButtonsGrow)
{
    QMessageBox bare(QMessageBox::Warning, QStringLiteral("T"), QStringLiteral("text"));
    bare.setStandardButtons(QMessageBox::NoButton);
    PrepareMessageBox(&bare);
    ASSERT_EQ(bare.buttons().size(), 1);
    EXPECT_EQ(bare.standardButton(bare.buttons().first()), QMessageBox::Ok);
    QMessageBox two(QMessageBox::Question, QStringLiteral("T"), QStringLiteral("text"),
                    QMessageBox::Yes | QMessageBox::No);
    PrepareMessageBox(&two);
    ASSERT_EQ(two.buttons().size(), 2);
    for (QAbstractButton* button : two.buttons()) {
        EXPECT_EQ(button->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        EXPECT_EQ(button->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    }
    // Without an answer the question counts as cancelled.
    Answer(QString());
    PlaylistItem items[2];
    items[0].channels = 1;
    items[1].channels = 2;
    CLiveLib host;
    EXPECT_EQ(host.AskMonoStereo(items, 2), 0);
}

TEST_F(AskBoxes, AFailedWasapiThreadShowsTheMicErrorBoxNamingTheDevices)
{
    // A sound server with both devices is there: the failure is the
    // client's own, not the want of a server (which the box would say).
    testaudio::PulseServer server;
    ASSERT_TRUE(server.ok()) << server.logText();
    testaudio::PulseEnvironment environment(server);
    CLiveLib host;
    Fields(host).inputDevice.name = QStringLiteral("Desk Mic");
    Fields(host).outputDevice.name = QStringLiteral("Studio Out");
    Answer(QStringLiteral("OK"));
    host.wasapiFinished(); // no client: nothing to say
    EXPECT_TRUE(seen.empty());
    // A client without a device enumerator keeps its failure text.
    Fields(host).wasapi = new Wasapi(&host.DeviceSlots(), [] { return std::unique_ptr<coreaudio::DeviceEnumerator>(); });
    ASSERT_FALSE(Fields(host).wasapi->error().isEmpty());
    host.wasapiFinished();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(seen[0].title, QStringLiteral("Mic error"));
    EXPECT_EQ(seen[0].text, QStringLiteral("Can not start audio I/O.\nPlease check the sample-rate or connections.\n"
                                           "Input: Desk Mic\nOutput: Studio Out"));
    EXPECT_EQ(seen[0].buttons, QStringList{QStringLiteral("OK")});
}

} // namespace
