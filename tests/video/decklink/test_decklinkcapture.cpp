// The capture-card layer on the virtual card: the device and mode lists
// (interlaced modes left out, rates of one size joined, the card formats
// each size is captured in), the card camera's settings, and capture
// through the viewfinder into the capture surface, the encoder and its
// hook, decoded back with libavcodec; a card format the surface refuses
// (listed and started, nothing encoded); stop,
// unload and a new start leave no card object and no thread behind; the
// input callback's interfaces and reference count.
#include "video/capturefixture.h"
#include "virtualcard.h"

#include "h264decode.h"
#include "testframes.h"
#include "testpictures.h"
#include "video/decklink/bmcamera.h"
#include "video/decklink/decklinkdevices.h"
#include "video/decklink/decklinkinputcallback.h"
#include "video/viewfinder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace videotest;

// One collected list of access units for the whole test binary, so each test clears it before
// capturing.
std::mutex videotest::HookUnits::mutex;
std::vector<AccessUnit> videotest::HookUnits::units;

namespace {

// A viewfinder setting whose minimum and maximum frame rates are equal.
QCameraViewfinderSettings Setting(int w, int h, QVideoFrame::PixelFormat format, double fps)
{
    return TestCamera::Offer(w, h, format, fps, fps);
}

} // namespace

TEST(DeckLinkDevices, InputsWithTheirModesAndOutputsByName)
{
    // Held for the whole test, so the card is present while devices are listed and its live
    // objects can be counted at the end.
    InstalledCard installed;
    const QList<DeckLinkDevice> inputs = GetDeckLinkDevices(kDeckLinkInputs);
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs[0].displayName, kCardInput);
    EXPECT_EQ(inputs[0].modelName, "DeckLink Duo");
    const QList<int> all = {QVideoFrame::Format_UYVY, QVideoFrame::Format_BGRA32, QVideoFrame::Format_ARGB32};
    const struct {
        QSize size;
        QList<uint32_t> codes;
        QList<int> rates;
        QList<int> formats;
    } expected[] = {
        // 1080i50 is interlaced and not listed; 1080p25 and 1080p30 share a size.
        {QSize(1920, 1080), {kModeHD1080p25, kModeHD1080p30}, {25000, 30000}, all},
        // The size's formats are those of its first mode.
        {QSize(320, 240), {kModeSmall25, kModeSmall30}, {25000, 29970}, all},
        {QSize(160, 96), {kModeBgraOnly}, {25000}, {QVideoFrame::Format_BGRA32}},
    };
    // Three sizes only: the interlaced mode is left out and the two 1080p rates share one entry.
    ASSERT_EQ(inputs[0].modes.size(), int(std::size(expected)));
    for (int i = 0; i < inputs[0].modes.size(); ++i) {
        SCOPED_TRACE(i);
        const DeckLinkMode& mode = inputs[0].modes[i];
        EXPECT_EQ(mode.resolution, expected[i].size);
        ASSERT_EQ(mode.rates.size(), expected[i].rates.size());
        for (int r = 0; r < mode.rates.size(); ++r) {
            // Rates follow the card's mode order. The small 30 mode reports 29970, a rate of
            // 30000/1001.
            EXPECT_EQ(mode.rates[r].displayMode, expected[i].codes[r]);
            EXPECT_EQ(mode.rates[r].frameRate, expected[i].rates[r]);
            EXPECT_EQ(mode.rates[r].interlaced, 0);
        }
        EXPECT_EQ(mode.pixelFormats, expected[i].formats);
    }

    const QList<DeckLinkDevice> outputs = GetDeckLinkDevices(kDeckLinkOutputs);
    ASSERT_EQ(outputs.size(), 1);
    EXPECT_EQ(outputs[0].displayName, kCardOutput);
    EXPECT_TRUE(outputs[0].modes.isEmpty());
    // Listing must release every card object it obtained.
    EXPECT_EQ(installed.card.LiveObjects(), 0) << "every card object released";
}

TEST(DeckLinkDevices, FrameRatesPerThousandSeconds)
{
    // The rate is per thousand seconds: 30000 × 1000 / 1001 = 29970.03 gives 29970, and 24000 ×
    // 1000 / 1001 gives 23976. A zero duration gives the scale back.
    const struct {
        int64_t duration, scale;
        int32_t rate;
    } cases[] = {{1000, 25000, 25000}, {1001, 30000, 29970}, {1001, 60000, 59940}, {1000, 60000, 60000},
                 {1001, 24000, 23976}, {0, 50000, 50000}};
    for (const auto& c : cases)
        EXPECT_EQ(DeckLinkFrameRate(c.duration, c.scale), c.rate) << c.duration << "/" << c.scale;
}

TEST(CardCamera, SettingsPerModeRateAndFormat)
{
    InstalledCard installed;
    BMCamera camera(kCardInput);
    using F = QVideoFrame;
    // Offers come in mode order, then rate, then each card format of the size: two rates × three
    // formats for each of two sizes, plus one, makes 13. The 29.97 rate is 29970 per thousand,
    // nudged by 0.0005 and narrowed to float as the camera reports it.
    const struct {
        QCameraViewfinderSettings settings;
        uint32_t code;
    } expected[] = {
        {Setting(1920, 1080, F::Format_UYVY, 25), kModeHD1080p25},
        {Setting(1920, 1080, F::Format_BGRA32, 25), kModeHD1080p25},
        {Setting(1920, 1080, F::Format_ARGB32, 25), kModeHD1080p25},
        {Setting(1920, 1080, F::Format_UYVY, 30), kModeHD1080p30},
        {Setting(1920, 1080, F::Format_BGRA32, 30), kModeHD1080p30},
        {Setting(1920, 1080, F::Format_ARGB32, 30), kModeHD1080p30},
        {Setting(320, 240, F::Format_UYVY, 25), kModeSmall25},
        {Setting(320, 240, F::Format_BGRA32, 25), kModeSmall25},
        {Setting(320, 240, F::Format_ARGB32, 25), kModeSmall25},
        {Setting(320, 240, F::Format_UYVY, float((29970 + 0.0005) / 1000)), kModeSmall30},
        {Setting(320, 240, F::Format_BGRA32, float((29970 + 0.0005) / 1000)), kModeSmall30},
        {Setting(320, 240, F::Format_ARGB32, float((29970 + 0.0005) / 1000)), kModeSmall30},
        {Setting(160, 96, F::Format_BGRA32, 25), kModeBgraOnly},
    };
    const QList<QCameraViewfinderSettings> offered = camera.supportedViewfinderSettings();
    ASSERT_EQ(offered.size(), int(std::size(expected)));
    // The display-mode list runs parallel to the offers, one card mode code per offer.
    ASSERT_EQ(camera.displayModes().size(), offered.size());
    for (int i = 0; i < offered.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(offered[i], expected[i].settings);
        EXPECT_EQ(camera.displayModes()[i], expected[i].code);
    }
    QCameraViewfinderSettings filter;
    filter.setResolution(320, 240);
    // Two rates × three formats at 320 x 240.
    EXPECT_EQ(camera.supportedViewfinderSettings(filter).size(), 6);
    filter.setResolution(640, 480);
    EXPECT_TRUE(camera.supportedViewfinderSettings(filter).isEmpty());

    EXPECT_EQ(camera.viewfinderSettings(), QCameraViewfinderSettings()) << "nothing selected";
    camera.setViewfinderSettings(expected[4].settings);
    EXPECT_EQ(camera.viewfinderSettings(), expected[4].settings);
    // NV12 is not offered at any size, so the selection is cleared rather than kept.
    camera.setViewfinderSettings(Setting(1920, 1080, F::Format_NV12, 25));
    EXPECT_EQ(camera.viewfinderSettings(), QCameraViewfinderSettings()) << "not offered: none";
    EXPECT_EQ(camera.state(), QCamera::UnloadedState);

    // No input of the card has this name: nothing is offered and loading fails.
    BMCamera unknown("DeckLink Quad (7)");
    EXPECT_TRUE(unknown.supportedViewfinderSettings().isEmpty());
    unknown.load();
    EXPECT_EQ(unknown.state(), QCamera::UnloadedState) << "a name that matches no input";
}

namespace {

class CardCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These settings make the viewfinder choose the card driver and this input, so
        // currentCamera is a BMCamera.
        settings.store.setValue("Video/InputDriver", "Blackmagic");
        settings.store.setValue("Video/InputDevice", kCardInput);
        HookUnits::Clear();
        // Each card frame is numbered test picture `number`, laid out as UYVY. The card must ask
        // for 8-bit YUV with rows as long as the layout's stride, and rowBytes × height bytes are
        // copied into its buffer.
        installed.card.SetPictureSource(
            [](uint32_t format, int width, int height, int number, uint8_t* bytes, int rowBytes) {
                ASSERT_EQ(format, kFormat8BitYUV);
                const FrameBytes laid = LayOut(MakePicture(width, height, number), QVideoFrame::Format_UYVY, {});
                ASSERT_EQ(laid.stride[0], rowBytes);
                std::memcpy(bytes, laid.bytes.data(), size_t(rowBytes) * size_t(height));
            });
    }
    // Input is switched off even after a failed assertion, so no capture thread outlives the test.
    void TearDown() override { viewFinder.VideoInputOn(false, nullptr); }

    InstalledCard installed;
    ScratchSettings settings;
    // Declared after settings, so the viewfinder is built from an existing store and destroyed
    // before it.
    ViewFinder viewFinder{settings.store};
};

} // namespace

TEST_F(CardCapture, FramesReachTheEncoderHookThroughTheSurface)
{
    // Width sits in the high 16 bits and height in the low ones: 320 << 16 | 240 is 0x014000F0.
    viewFinder.SetVideoParams(320 << 16 | 240, 800, 25000, 1000);
    // A zero answer means video runs; HookUnits::Take receives each encoded unit.
    ASSERT_EQ(viewFinder.VideoInputOn(true, reinterpret_cast<void*>(&HookUnits::Take)), 0);
    auto* camera = qobject_cast<BMCamera*>(viewFinder.currentCamera());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->state(), QCamera::ActiveState);
    EXPECT_EQ(camera->viewfinderSettings(), Setting(320, 240, QVideoFrame::Format_UYVY, 25))
        << "the accepted card format at the station's rate";
    // Sixteen units before stopping leaves enough to decode the ten pictures required below.
    ASSERT_TRUE(WaitUntil([] { return HookUnits::Copy().size() >= 16; }));
    EXPECT_EQ(viewFinder.VideoInputOn(false, nullptr), 0);
    // Stopping must have joined the card's input thread.
    EXPECT_EQ(installed.card.InputThreadsRunning(), 0);

    std::vector<AccessUnit> units = HookUnits::Copy();
    std::vector<DecodedPicture> pictures;
    ASSERT_TRUE(DecodeH264(units, &pictures));
    ASSERT_GE(pictures.size(), 10u);
    // Each decoded picture is one of the card's numbered pictures; its
    // time follows the first one's by its number's distance in frames.
    int firstNumber = -1;
    int64_t firstPts = 0;
    const int delivered = installed.card.FramesDelivered();
    for (size_t k = 0; k < pictures.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(pictures[k].picture.width, 320);
        ASSERT_EQ(pictures[k].picture.height, 240);
        int best = -1;
        double bestPsnr = 0;
        // Each decoded picture is matched to the numbered card picture with the closest luma, over
        // every frame delivered so far.
        for (int n = 0; n < delivered; ++n) {
            const double psnr = Psnr(pictures[k].picture.y, MakePicture(320, 240, n).y);
            if (psnr > bestPsnr)
                bestPsnr = psnr, best = n;
        }
        // Above 30 dB the match is taken as the same picture, not just the nearest.
        ASSERT_GT(bestPsnr, 30.0);
        if (k == 0) {
            firstNumber = best;
            firstPts = pictures[k].pts;
        }
        // At 25 frames per second one frame is 40000, a microsecond time base. For example,
        // picture 7 after picture 3 must be 160000 later.
        EXPECT_EQ(pictures[k].pts - firstPts, int64_t(best - firstNumber) * 40000) << "picture " << best;
    }
    EXPECT_GT(pictures.back().pts, firstPts);
}

TEST_F(CardCapture, StopUnloadAndANewStartLeaveNothingBehind)
{
    viewFinder.SetVideoParams(320 << 16 | 240, 500, 25000, 1000);
    // Three rounds, so state left over from one start would show in the next.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        HookUnits::Clear();
        const int before = installed.card.FramesDelivered();
        ASSERT_EQ(viewFinder.VideoInputOn(true, reinterpret_cast<void*>(&HookUnits::Take)), 0);
        EXPECT_EQ(installed.card.InputThreadsRunning(), 1);
        // FramesDelivered counts across rounds, so each round waits for four more than it saw at
        // its start.
        ASSERT_TRUE(WaitUntil([&] { return installed.card.FramesDelivered() >= before + 4; }));
        EXPECT_EQ(viewFinder.VideoInputOn(false, nullptr), 0);
        EXPECT_EQ(installed.card.InputThreadsRunning(), 0);
        EXPECT_EQ(installed.card.LiveObjects(), 0) << "every card object released";
        // The capture surface must be stopped as well as the card.
        EXPECT_FALSE(viewFinder.captureSurface()->isActive());
    }
}

TEST_F(CardCapture, AFormatTheSurfaceRefusesRunsButNothingIsEncoded)
{
    // With no picture source the card makes its own pictures, so the shape check in SetUp does not
    // run.
    installed.card.SetPictureSource(nullptr); // the card's own bars, in BGRA
    // At 160 x 96 the only mode offers BGRA alone.
    viewFinder.SetVideoParams(160 << 16 | 96, 500, 25000, 1000);
    EXPECT_EQ(viewFinder.VideoInputOn(true, reinterpret_cast<void*>(&HookUnits::Take)), 0);
    auto* camera = qobject_cast<BMCamera*>(viewFinder.currentCamera());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->viewfinderSettings().pixelFormat(), QVideoFrame::Format_BGRA32) << "the only offer";
    ASSERT_TRUE(WaitUntil([&] { return installed.card.FramesDelivered() >= 5; }));
    EXPECT_EQ(viewFinder.VideoInputOn(false, nullptr), 0);
    EXPECT_EQ(installed.card.InputThreadsRunning(), 0);
    std::vector<DecodedPicture> pictures;
    // The decode result is not checked; only the picture list matters here.
    DecodeH264(HookUnits::Copy(), &pictures);
    EXPECT_TRUE(pictures.empty()) << "at most the stream headers: no picture encoded";
}

TEST(CardInputCallback, InterfacesAndReferences)
{
    // The callback starts with one reference, which the final Release drops to zero.
    auto* callback = new DeckLinkInputCallback(nullptr, nullptr);
    const struct {
        const char* name;
        Guid iid;
        HResult result;
    } cases[] = {
        {"unknown", kUnknownInterface, kOk},
        {"input callback", kInputCallbackInterface, kOk},
        {"older input callback", kInputCallbackInterfaceOld, kOk},
        {"an output", kOutputInterface, kNoInterface},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to a nonzero value, so a refused query must visibly set it to null.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(callback->QueryInterface(c.iid, &out), c.result);
        EXPECT_EQ(out, c.result == kOk ? static_cast<void*>(callback) : nullptr);
        // Each successful query adds a reference; releasing it at once brings the count back to 1.
        if (c.result == kOk)
            EXPECT_EQ(callback->Release(), 1u) << "the answer held a reference";
    }
    // A null result pointer is refused as an invalid argument.
    EXPECT_EQ(callback->QueryInterface(kUnknownInterface, nullptr), kInvalidArg);
    // No frame (audio only): nothing to present.
    EXPECT_EQ(callback->VideoInputFrameArrived(nullptr, nullptr), kOk);
    // One reference is added and released before the last release deletes the callback.
    EXPECT_EQ(callback->AddRef(), 2u);
    EXPECT_EQ(callback->Release(), 1u);
    EXPECT_EQ(callback->Release(), 0u) << "deleted (AddressSanitizer sees a leak or a double free otherwise)";
}
