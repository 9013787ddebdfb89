// The video chooser driven as a user would, offscreen: its system cameras
// are test cameras, loaded and asked as the system's are (also cameras that
// load in the background and offer nothing until loaded). The first start
// without keys, sizes listed once each in order, the rate texts, a
// stored choice shown again and changed, Cancel, the window's rectangle;
// "Blackmagic" without a driver for real (an empty list, an empty device
// stored) and on the virtual card (its modes and rates). Under Xvfb the
// dialog is pictured.
#include "testcamera.h"

#include "video/decklink/virtualcard.h"
#include "video/choosevideoio.h"
#include "windowbase/processvalues.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace videotest;

namespace {

// A test camera: the name the chooser lists, whether it loads, and the viewfinder settings it
// offers once loaded.
struct FakeCamera {
    QString description;
    bool loads = true;
    QList<QCameraViewfinderSettings> offers;
};

// The chooser's camera questions answered by test cameras, loaded and asked
// as the system's cameras are. A camera that does not load fails.
class TestCameraQueries : public LoadingCameraQueries {
public:
    // loadMs is kept as a pointer to the fixture's member. A test body can then set the load time
    // after SetUp has already built this object, and every camera made later still reads the new
    // value.
    TestCameraQueries(QList<FakeCamera> cameras, int defaultIndex, const int* loadMs)
        : cameras(cameras), defaultIndex(defaultIndex), loadMs(loadMs)
    {
    }
    // Names in kCameras order, including the camera that fails to load; sorting the list and
    // dropping that camera are the chooser's work, checked by the tests.
    QStringList Cameras() override
    {
        QStringList names;
        for (const FakeCamera& camera : cameras)
            names.append(camera.description);
        return names;
    }
    // The fixture passes index 1, "Integrated Camera"; an index out of range gives an empty name.
    QString DefaultCamera() override
    {
        return defaultIndex >= 0 && defaultIndex < cameras.size() ? cameras[defaultIndex].description : QString();
    }

protected:
    // A new TestCamera is built on each call from the camera's offers, with the load time read at
    // that moment; an index out of range gives nullptr.
    std::unique_ptr<UniversalCamera> MakeCamera(int index) override
    {
        if (index < 0 || index >= cameras.size())
            return nullptr;
        TestCamera::Options options;
        options.loadMs = *loadMs;
        auto camera = std::make_unique<TestCamera>(cameras[index].offers, options);
        // A camera marked not to load is still returned, already failed with ServiceMissingError,
        // so the chooser meets the error the way it would on a real device.
        if (!cameras[index].loads)
            camera->Fail(QCamera::ServiceMissingError, "no such device");
        return camera;
    }

private:
    QList<FakeCamera> cameras;
    int defaultIndex;
    const int* loadMs;
};

// The minimum and maximum rates are the same, so each offer stands for a single rate.
QCameraViewfinderSettings Offer(int w, int h, QVideoFrame::PixelFormat format, double fps)
{
    return TestCamera::Offer(w, h, format, fps, fps);
}

// Item texts in the box's order, so the tests compare both content and order.
QStringList Texts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// First-column text of each top-level row, in order.
QStringList Rows(const QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows.append(list->topLevelItem(i)->text(0));
    return rows;
}

// The grabber never loads. Integrated Camera lists 1280 x 720 first to test sorting, offers 640 x
// 480 in YUYV, NV12 and Jpeg at 30, 15, 30 and 29.97 to test merging, and adds a BGRA offer that
// the chooser leaves out. Document Camera has one offer.
const QList<FakeCamera> kCameras = {
    {"USB Video Grabber", false, {Offer(720, 576, QVideoFrame::Format_YUYV, 25)}},
    {"Integrated Camera",
     true,
     {Offer(1280, 720, QVideoFrame::Format_YUYV, 10), Offer(320, 240, QVideoFrame::Format_YUYV, 30),
      Offer(640, 480, QVideoFrame::Format_YUYV, 30), Offer(640, 480, QVideoFrame::Format_NV12, 15),
      Offer(640, 480, QVideoFrame::Format_Jpeg, 30), Offer(640, 480, QVideoFrame::Format_YUYV, 29.97),
      Offer(1024, 768, QVideoFrame::Format_BGRA32, 30)}},
    {"Document Camera", true, {Offer(1920, 1080, QVideoFrame::Format_NV12, 5)}},
};

// Members are built in declaration order: loadMs exists before its address is taken, the folder
// before the store's path inside it, and the store before the dialog that is given it.
class ChooseVideo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Default camera index 1, with &loadMs so a later change in a test body reaches the
        // cameras.
        dialog.SetCameraQueries(std::make_unique<TestCameraQueries>(kCameras, 1, &loadMs));
    }
    void TearDown() override
    {
        dialog.hide();
    }
    // Looks a widget up by object name; a missing one is reported by name as a non-fatal failure,
    // and nullptr comes back.
    template <typename T>
    T* Child(const char* name)
    {
        T* child = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Waits until the window is exposed, so visibility checks on the frames and lists see the
    // shown state.
    void Show()
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    void Click(const char* button) { QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton); }
    QStringList Keys() { return store.allKeys(); }

    int loadMs = 0; // the test cameras' time to load in the background
    QTemporaryDir folder;
    QSettings store{folder.filePath("settings.ini"), QSettings::IniFormat};
    choosevideoio dialog{store};
};

} // namespace

// An empty store: the dialog falls back to the first driver and the default camera, and OK writes
// all four keys.
TEST_F(ChooseVideo, FirstStartWithoutKeys)
{
    Show();
    EXPECT_EQ(dialog.windowTitle(), "Choose Video");
    auto* drivers = Child<QComboBox>("inputdriver");
    EXPECT_EQ(Texts(drivers), QStringList({"System", "Blackmagic"}));
    EXPECT_EQ(drivers->currentText(), "System");
    EXPECT_TRUE(Child<QFrame>("driver_i_frame")->isVisible()) << "more than one driver";
    EXPECT_FALSE(Child<QFrame>("driver_o_frame")->isVisible());
    auto* list = Child<QTreeWidget>("VideoInput");
    EXPECT_FALSE(Child<QTreeWidget>("VideoOutput")->isVisible());
    EXPECT_EQ(list->headerItem()->text(0), "Input");
    EXPECT_EQ(list->accessibleName(), "video input list");
    // Alphabetical; "USB Video Grabber" is missing because its camera fails.
    EXPECT_EQ(Rows(list), QStringList({"Document Camera", "Integrated Camera"}))
        << "sorted; the camera that does not load is left out";
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(0), "Integrated Camera") << "the default camera";
    auto* sizes = Child<QComboBox>("inputresolution");
    auto* rates = Child<QComboBox>("inputfps");
    EXPECT_EQ(sizes->accessibleName(), "resolution selection");
    EXPECT_EQ(rates->accessibleName(), "framerate selection");
    // Ordered by width and height, 640 x 480 once for three formats, the
    // BGRA offer (not accepted) left out; the first entries selected.
    EXPECT_EQ(Texts(sizes), QStringList({"320 x 240", "640 x 480", "1280 x 720"}));
    // 320 x 240 sorts first by width, and its only offer is 30 fps.
    EXPECT_EQ(sizes->currentText(), "320 x 240");
    EXPECT_EQ(Texts(rates), QStringList({"30"}));
    EXPECT_EQ(rates->currentIndex(), 0);

    Click("OK");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(store.value("Video/InputDriver").toString(), "System");
    EXPECT_EQ(store.value("Video/InputDevice").toString(), "Integrated Camera");
    EXPECT_EQ(store.value("Video/InputResolution").toSize(), QSize(320, 240));
    // The rate is stored as frames per second times 1000: 30 becomes 30000.
    EXPECT_EQ(store.value("Video/InputFramerate").toInt(), 30000);
}

// Same cameras, but each reports its settings 150 ms after loading.
TEST_F(ChooseVideo, CamerasThatLoadInTheBackgroundOfferTheirSizesAndRates)
{
    // As the system's cameras do: no settings until loaded, some time
    // after load(); the one that fails is still left out.
    loadMs = 150;
    // A stored size and rate with no device key apply to the default camera once its offers are
    // known.
    store.setValue("Video/InputResolution", QSize(640, 480));
    store.setValue("Video/InputFramerate", 29970);
    Show();
    EXPECT_EQ(Rows(Child<QTreeWidget>("VideoInput")), QStringList({"Document Camera", "Integrated Camera"}));
    auto* sizes = Child<QComboBox>("inputresolution");
    auto* rates = Child<QComboBox>("inputfps");
    EXPECT_EQ(Texts(sizes), QStringList({"320 x 240", "640 x 480", "1280 x 720"}));
    EXPECT_EQ(sizes->currentText(), "640 x 480");
    // 640 x 480 gathers 15 from NV12, 29.97 from YUYV, and 30 from YUYV and Jpeg, merged once.
    EXPECT_EQ(Texts(rates), QStringList({"15", "29.97", "30"}));
    EXPECT_EQ(rates->currentText(), "29.97");
    sizes->setCurrentText("1280 x 720");
    // Changing the size reloads the rates from that size's offers only.
    EXPECT_EQ(Texts(rates), QStringList({"10"}));
    Click("OK");
    EXPECT_EQ(store.value("Video/InputDevice").toString(), "Integrated Camera");
    EXPECT_EQ(store.value("Video/InputResolution").toSize(), QSize(1280, 720));
    // 10 fps is stored as 10000.
    EXPECT_EQ(store.value("Video/InputFramerate").toInt(), 10000);
}

TEST_F(ChooseVideo, RatesOfASizeAscendingOnceEachWithTheirTexts)
{
    Show();
    auto* sizes = Child<QComboBox>("inputresolution");
    auto* rates = Child<QComboBox>("inputfps");
    sizes->setCurrentText("640 x 480");
    EXPECT_EQ(Texts(rates), QStringList({"15", "29.97", "30"})) << "30 once for YUYV and Jpeg";
    // Each item's data is the integer that OK stores, rate times 1000.
    const QList<int> data = {15000, 29970, 30000};
    for (int i = 0; i < rates->count(); ++i)
        EXPECT_EQ(rates->itemData(i).toInt(), data[i]);

    const struct {
        int rate;
        const char* text;
    } texts[] = {{15000, "15"}, {30000, "30"}, {29970, "29.97"}, {59940, "59.94"}, {23976, "23.976"}, {7500, "7.5"}};
    for (const auto& t : texts)
        EXPECT_EQ(choosevideoio::RateText(t.rate), t.text);
}

TEST_F(ChooseVideo, AStoredChoiceShownAgainAndChanged)
{
    store.setValue("Video/InputDriver", "System");
    store.setValue("Video/InputDevice", "Integrated Camera");
    store.setValue("Video/InputResolution", QSize(640, 480));
    store.setValue("Video/InputFramerate", 29970);
    Show();
    EXPECT_EQ(Child<QTreeWidget>("VideoInput")->currentItem()->text(0), "Integrated Camera");
    EXPECT_EQ(Child<QComboBox>("inputresolution")->currentText(), "640 x 480");
    EXPECT_EQ(Child<QComboBox>("inputfps")->currentText(), "29.97");

    // Another camera: its only size and rate.
    auto* list = Child<QTreeWidget>("VideoInput");
    // Changing the current row reloads the sizes and rates from Document Camera's single offer,
    // 1920 x 1080 at 5 fps, stored as 5000.
    list->setCurrentItem(list->findItems("Document Camera", Qt::MatchExactly).value(0));
    EXPECT_EQ(Texts(Child<QComboBox>("inputresolution")), QStringList({"1920 x 1080"}));
    EXPECT_EQ(Child<QComboBox>("inputfps")->currentText(), "5");
    Click("OK");
    EXPECT_EQ(store.value("Video/InputDevice").toString(), "Document Camera");
    EXPECT_EQ(store.value("Video/InputResolution").toSize(), QSize(1920, 1080));
    EXPECT_EQ(store.value("Video/InputFramerate").toInt(), 5000);
}

TEST_F(ChooseVideo, CancelLeavesTheKeysAndTheNextShowingReloadsThem)
{
    store.setValue("Video/InputDriver", "System");
    store.setValue("Video/InputDevice", "Document Camera");
    Show();
    auto* drivers = Child<QComboBox>("inputdriver");
    // With no DeckLink backend, switching to Blackmagic writes an error line to stderr. It is
    // captured and thrown away here; the next test checks that line.
    SetDeckLinkBackend(nullptr);
    testing::internal::CaptureStderr();
    drivers->setCurrentIndex(1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(dialog.currentDriver(), "Blackmagic");
    Click("Cancel");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(store.value("Video/InputDriver").toString(), "System");
    EXPECT_EQ(store.value("Video/InputDevice").toString(), "Document Camera");
    // Cancel writes nothing, and this test stored no resolution.
    EXPECT_FALSE(store.contains("Video/InputResolution"));
    // Showing again reloads from the store, so the Blackmagic choice made before Cancel is gone.
    Show();
    EXPECT_EQ(drivers->currentText(), "System");
    EXPECT_EQ(Child<QTreeWidget>("VideoInput")->currentItem()->text(0), "Document Camera");
    // The window's rectangle is kept when it hides.
    dialog.hide();
    // Hiding writes the frame rectangle under Geometry/ChooseVideoIO.
    EXPECT_EQ(store.value("Geometry/ChooseVideoIO").toRect(), dialog.frameGeometry());
}

TEST_F(ChooseVideo, BlackmagicWithoutADriverStoresAnEmptyDevice)
{
    SetDeckLinkBackend(nullptr);
    store.setValue("Video/InputDriver", "Blackmagic");
    testing::internal::CaptureStderr();
    Show();
    // Once, as its own line (the offscreen platform may add lines of its own).
    const QStringList lines = QString::fromStdString(testing::internal::GetCapturedStderr()).split('\n');
    // A count of exactly one fails both when the line is absent and when it is written again.
    EXPECT_EQ(lines.count("A DeckLink iterator could not be created.  The DeckLink drivers may not be installed."), 1);
    EXPECT_EQ(Child<QComboBox>("inputdriver")->currentText(), "Blackmagic");
    EXPECT_EQ(Child<QTreeWidget>("VideoInput")->topLevelItemCount(), 0);
    EXPECT_EQ(Child<QComboBox>("inputresolution")->count(), 0);
    Click("OK");
    EXPECT_EQ(store.value("Video/InputDriver").toString(), "Blackmagic");
    // The device key is written even though it is empty; the size and rate keys are not.
    EXPECT_TRUE(store.contains("Video/InputDevice"));
    EXPECT_EQ(store.value("Video/InputDevice").toString(), "");
    EXPECT_FALSE(store.contains("Video/InputResolution")) << "nothing selected";
    EXPECT_FALSE(store.contains("Video/InputFramerate"));
}

TEST_F(ChooseVideo, BlackmagicOnTheVirtualCardListsItsModesAndRates)
{
    // This object lives until the test returns, across Show and OK.
    InstalledCard installed;
    store.setValue("Video/InputDriver", "Blackmagic");
    store.setValue("Video/InputDevice", kCardInput);
    // Only a rate is stored; it is matched among the rates of the size first selected.
    store.setValue("Video/InputFramerate", 30000);
    Show();
    auto* list = Child<QTreeWidget>("VideoInput");
    EXPECT_EQ(Rows(list), QStringList({kCardInput})) << "inputs only";
    ASSERT_NE(list->currentItem(), nullptr);
    auto* sizes = Child<QComboBox>("inputresolution");
    auto* rates = Child<QComboBox>("inputfps");
    // The card's modes keep the device's order, unlike the system cameras' sizes, which are
    // sorted.
    EXPECT_EQ(Texts(sizes), QStringList({"1920 x 1080", "320 x 240", "160 x 96"})) << "the device's order";
    EXPECT_EQ(Texts(rates), QStringList({"25", "30"})) << "1080i50 is not listed";
    EXPECT_EQ(rates->currentText(), "30") << "the stored rate";
    sizes->setCurrentText("320 x 240");
    // 320 x 240 offers 25 and 29.97; index 1 selects 29.97, stored as 29970.
    EXPECT_EQ(Texts(rates), QStringList({"25", "29.97"}));
    rates->setCurrentIndex(1);
    Click("OK");
    EXPECT_EQ(store.value("Video/InputDevice").toString(), kCardInput);
    EXPECT_EQ(store.value("Video/InputResolution").toSize(), QSize(320, 240));
    EXPECT_EQ(store.value("Video/InputFramerate").toInt(), 29970);
}

TEST_F(ChooseVideo, RetranslateHidesTheShownDialog)
{
    Show();
    // Retranslate hides a shown dialog, and the title stays the same.
    dialog.Retranslate();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Choose Video");
}

TEST_F(ChooseVideo, Picture)
{
    InstalledCard installed;
    // No driver key is set, so the first picture shows the System driver with Integrated Camera at
    // 640 x 480 and 29.97.
    store.setValue("Video/InputDevice", "Integrated Camera");
    store.setValue("Video/InputResolution", QSize(640, 480));
    store.setValue("Video/InputFramerate", 29970);
    Show();
    // Pending events run first so the grab shows the filled lists and boxes.
    QCoreApplication::processEvents();
    // Pictures go to the folder named in ZUVO_SCREENSHOTS, or to ./screenshots, with the platform
    // name in each file name.
    const QString folder = qEnvironmentVariableIsSet("ZUVO_SCREENSHOTS")
                               ? qEnvironmentVariable("ZUVO_SCREENSHOTS")
                               : QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    const QString platform = QGuiApplication::platformName();
    const QImage shown = dialog.grab().toImage();
    EXPECT_EQ(shown.size(), dialog.size());
    EXPECT_TRUE(shown.save(folder + QStringLiteral("/choose-video-system-%1.png").arg(platform)));
    // Index 1 is Blackmagic; the first row is the card's input.
    Child<QComboBox>("inputdriver")->setCurrentIndex(1);
    auto* list = Child<QTreeWidget>("VideoInput");
    list->setCurrentItem(list->topLevelItem(0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.grab().toImage().save(folder + QStringLiteral("/choose-video-card-%1.png").arg(platform)));
    // On xcb the window is also grabbed from the screen, which shows what the window system drew,
    // while grab() renders the widget itself.
    if (platform == QLatin1String("xcb")) {
        const QPixmap screen = dialog.screen()->grabWindow(dialog.winId());
        EXPECT_TRUE(screen.save(folder + QStringLiteral("/choose-video-card-x11-screen.png")));
    }
}
