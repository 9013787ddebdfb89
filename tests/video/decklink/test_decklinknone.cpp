// The capture-card layer as every machine without a card's driver meets
// it, for real: the iterator cannot be made and says so on the standard
// error stream, no devices are listed, the card camera stays unloaded (the
// viewfinder answers that video does not run) and the output does not open.
#include "video/capturefixture.h"

#include "video/decklink/bmcamera.h"
#include "video/decklink/decklinkbackend.h"
#include "video/decklink/decklinkdevices.h"
#include "video/decklink/decklinkoutput.h"
#include "video/viewfinder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace videotest;

namespace {

const char kNoDriver[] = "A DeckLink iterator could not be created.  The DeckLink drivers may not be installed.\n";

std::string Repeated(const char* text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

} // namespace

TEST(DeckLinkWithoutDriver, NothingIsListedAndTheOutputDoesNotOpen)
{
    SetDeckLinkBackend(nullptr);
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"input devices", [] { EXPECT_TRUE(GetDeckLinkDevices(kDeckLinkInputs).isEmpty()); }},
        {"output devices", [] { EXPECT_TRUE(GetDeckLinkDevices(kDeckLinkOutputs).isEmpty()); }},
        {"the output", [] { EXPECT_EQ(DeckLinkOpenOutput(1920, 1080, 25, "DeckLink Mini Monitor"), 1); }},
        {"the iterator", [] {
             decklink::Iterator* iterator = reinterpret_cast<decklink::Iterator*>(1);
             EXPECT_EQ(CreateDeckLinkIterator(&iterator), decklink::kFail);
             EXPECT_EQ(iterator, nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        c.call();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), kNoDriver);
    }
    EXPECT_EQ(InitCom(), decklink::kOk);
    // Nothing open: putting and closing do nothing.
    std::vector<uint8_t> picture(64 * 48 * 2, 100);
    testing::internal::CaptureStderr();
    DeckLinkPutFrame(64, 48, picture.data(), 0, nullptr);
    DeckLinkCloseOutput();
    DeckLinkCloseOutput();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DeckLinkWithoutDriver, TheCardCameraStaysUnloadedAndVideoDoesNotRun)
{
    ScratchSettings settings;
    settings.store.setValue("Video/InputDriver", "Blackmagic");
    settings.store.setValue("Video/InputDevice", "DeckLink Mini Recorder");
    ViewFinder viewFinder(settings.store);
    viewFinder.SetVideoParams(1920 << 16 | 1080, 2000, 25000, 1000);
    testing::internal::CaptureStderr();
    const int answer = viewFinder.VideoInputOn(true, nullptr);
    // Once when the camera lists its settings, once when it loads.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), Repeated(kNoDriver, 2));
    EXPECT_EQ(answer, 1);
    auto* camera = qobject_cast<BMCamera*>(viewFinder.currentCamera());
    ASSERT_NE(camera, nullptr) << "the card driver makes a card camera";
    EXPECT_EQ(camera->state(), QCamera::UnloadedState);
    EXPECT_TRUE(camera->supportedViewfinderSettings().isEmpty());
    EXPECT_FALSE(viewFinder.captureSurface()->isActive());
    EXPECT_EQ(viewFinder.VideoInputOn(false, nullptr), 0);
}
