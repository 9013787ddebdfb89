// The pieces of the core-audio layer that need no server: what server events
// mean for an endpoint, which hardware an endpoint pairs with, stream sizes,
// mix formats, the event and the ring.
#include "host/audio/coreaudio/endpointclient.h"
#include "host/audio/coreaudio/event.h"
#include "host/audio/coreaudio/pulseconnection.h"
#include "host/audio/coreaudio/pulseformat.h"
#include "host/audio/coreaudio/spscring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>

using namespace coreaudio;

TEST(EndpointEvents, ServerEventsBecomeStates)
{
    struct Case {
        ServerEvent event;
        PortPresence before, after;
        uint32_t expected;
    } cases[] = {
        {ServerEvent::New, PortPresence::NoPorts, PortPresence::NoPorts, DeviceState::Active},
        {ServerEvent::New, PortPresence::NoPorts, PortPresence::Unplugged, DeviceState::Active},
        {ServerEvent::Remove, PortPresence::Plugged, PortPresence::Plugged, DeviceState::Unplugged},
        {ServerEvent::Change, PortPresence::Plugged, PortPresence::Unplugged, DeviceState::Unplugged},
        {ServerEvent::Change, PortPresence::Unknown, PortPresence::Unplugged, DeviceState::Unplugged},
        {ServerEvent::Change, PortPresence::Unplugged, PortPresence::Plugged, DeviceState::Active},
        {ServerEvent::Change, PortPresence::Unplugged, PortPresence::Unknown, DeviceState::Active},
        {ServerEvent::Change, PortPresence::Plugged, PortPresence::Plugged, 0u}, // volume, say
        {ServerEvent::Change, PortPresence::Unplugged, PortPresence::Unplugged, 0u},
        {ServerEvent::Change, PortPresence::NoPorts, PortPresence::NoPorts, 0u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StateChangeFor(c.event, c.before, c.after), c.expected)
            << int(c.event) << " " << int(c.before) << "->" << int(c.after);
    }
}

TEST(EndpointEvents, IdsNameDirectionAndEndpoint)
{
    Direction d;
    std::string name;
    ASSERT_TRUE(ParseEndpointId(EndpointId(Direction::Capture, "desk_mic"), &d, &name));
    EXPECT_EQ(d, Direction::Capture);
    EXPECT_EQ(name, "desk_mic");
    ASSERT_TRUE(ParseEndpointId(EndpointId(Direction::Render, "a:b"), &d, &name));
    EXPECT_EQ(d, Direction::Render);
    EXPECT_EQ(name, "a:b");
    EXPECT_FALSE(ParseEndpointId("render:", &d, &name));
    EXPECT_FALSE(ParseEndpointId("speaker", &d, &name));
}

TEST(EndpointPairing, HardwareFromAlsaProperties)
{
    struct Case {
        const char* card;
        const char* device;
        const char* expected;
    } cases[] = {
        {"0", "0", "hw:0,0"},
        {"12", "3", "hw:12,3"},
        {nullptr, "0", ""},
        {"0", nullptr, ""},
        {"", "0", ""},
        {"0,1", "0", ""},        // no sneaking arguments into the PCM name
        {"0", "0 dmix", ""},
        {"-1", "0", ""},
        {"1234", "0", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlsaDeviceFor(c.card, c.device), c.expected) << (c.card ? c.card : "null");
}

TEST(SharedStreams, PeriodAndBufferFollowTheDuration)
{
    struct Case {
        RefTime duration;
        uint32_t rate;
        uint32_t period, buffer;
    } cases[] = {
        {100000, 48000, 480, 1920},   // 10 ms: one default period, a buffer of four
        {200000, 48000, 480, 1920},   // 20 ms: packets stay at 10 ms
        {800000, 48000, 480, 3840},   // an 80 ms buffer
        {30000, 48000, 144, 576},     // 3 ms, the minimum
        {10000, 48000, 144, 576},     // below the minimum: the minimum
        {30158, 44100, 133, 532},     // the minimum at 44.1 kHz, whole frames
    };
    for (const Case& c : cases) {
        const StreamSizes s = SharedStreamSizes(c.duration, c.rate);
        EXPECT_EQ(s.periodFrames, c.period) << c.duration << " @ " << c.rate;
        EXPECT_EQ(s.bufferFrames, c.buffer) << c.duration << " @ " << c.rate;
    }
    EXPECT_EQ(FramesOf(30158, 44100), 133u); // rounds to the nearest frame
    EXPECT_EQ(FramesOf(0, 48000), 0u);
}

TEST(MixFormats, ServerSpecsBecomeRecords)
{
    struct Case {
        pa_sample_format_t format;
        SampleKind kind;
        uint16_t valid, container;
        pa_sample_format_t carriedAs; // what a stream of that record uses
    } cases[] = {
        {PA_SAMPLE_S16LE, SampleKind::Pcm, 16, 16, PA_SAMPLE_S16LE},
        {PA_SAMPLE_S24LE, SampleKind::Pcm, 24, 24, PA_SAMPLE_S24LE},
        {PA_SAMPLE_S24_32LE, SampleKind::Pcm, 24, 32, PA_SAMPLE_S32LE},
        {PA_SAMPLE_S32LE, SampleKind::Pcm, 32, 32, PA_SAMPLE_S32LE},
        {PA_SAMPLE_FLOAT32LE, SampleKind::Float, 32, 32, PA_SAMPLE_FLOAT32LE},
        {PA_SAMPLE_ULAW, SampleKind::Pcm, 16, 16, PA_SAMPLE_S16LE},
        {PA_SAMPLE_U8, SampleKind::Pcm, 8, 8, PA_SAMPLE_U8},
    };
    for (const Case& c : cases) {
        const WaveFormat f = MixFormatOf(pa_sample_spec{c.format, 44100, 2});
        EXPECT_EQ(f.kind, c.kind) << c.format;
        EXPECT_EQ(f.validBits, c.valid) << c.format;
        EXPECT_EQ(f.containerBits, c.container) << c.format;
        EXPECT_EQ(f.blockAlign, 2 * c.container / 8) << c.format;
        EXPECT_EQ(f.bytesPerSecond, 44100u * f.blockAlign) << c.format;
        EXPECT_EQ(f.channelMask, 3u) << c.format;
        EXPECT_EQ(PulseSampleFormatOf(f), c.carriedAs) << c.format;
    }
    WaveFormat odd = PcmFormat(2, 48000, 20, 20);
    EXPECT_EQ(PulseSampleFormatOf(odd), PA_SAMPLE_INVALID);
}

TEST(CaptureEvent, WaitEndsBySignalStopOrTimeout)
{
    Event event, stop;
    ASSERT_TRUE(event.valid() && stop.valid());
    EXPECT_EQ(event.wait(10, &stop), Event::Wait::TimedOut);
    event.set();
    event.set();
    EXPECT_EQ(event.wait(1000, &stop), Event::Wait::Signalled);
    EXPECT_FALSE(event.isSet()) << "auto-reset: the wait consumed it";
    stop.set();
    event.set();
    EXPECT_EQ(event.wait(1000, &stop), Event::Wait::Stopped) << "a stop wins over a pending event";
    EXPECT_TRUE(stop.isSet()) << "the stop stays set for the next look";

    // A stop from another thread ends a long wait (were it not seen, the wait
    // would end timed out).
    Event idle, stopper;
    std::thread t([&] { stopper.set(); });
    EXPECT_EQ(idle.wait(60000, &stopper), Event::Wait::Stopped);
    t.join();
}

namespace {
// Whether thread `tid` of this process sleeps (state S: blocked in a wait).
bool Sleeping(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}
} // namespace

// A wait without a deadline lasts until its event or its stop comes, however
// long that is: the other thread sets one only once the waiter sleeps in the
// wait (a wait that ended at once, as on a deadline already past, never
// sleeps there, and the setter then gives up when the wait has returned).
TEST(CaptureEvent, WaitWithoutDeadlineSleepsUntilSignalledOrStopped)
{
    struct Case {
        bool stop;
        Event::Wait expected;
    } cases[] = {{false, Event::Wait::Signalled}, {true, Event::Wait::Stopped}};
    for (const Case& c : cases) {
        Event event, stop;
        ASSERT_TRUE(event.valid() && stop.valid());
        const pid_t waiter = gettid();
        std::atomic<bool> returned{false};
        std::thread setter([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!returned.load() && !Sleeping(waiter) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            (c.stop ? stop : event).set();
        });
        const Event::Wait woke = event.wait(Event::kNoTimeout, &stop);
        returned.store(true);
        setter.join();
        EXPECT_EQ(woke, c.expected) << (c.stop ? "stopped" : "signalled");
    }
}

TEST(Rings, ElementsCrossInOrderAndTheRingFills)
{
    SpscRing<int> ring(4);
    const int in[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ring.write(in, 6), 4u);
    EXPECT_EQ(ring.writable(), 0u);
    int out[6] = {};
    EXPECT_EQ(ring.read(out, 3), 3u);
    EXPECT_EQ(ring.write(in + 4, 2), 2u); // wraps
    EXPECT_EQ(ring.readable(), 3u);
    EXPECT_EQ(ring.read(out + 3, 6), 3u);
    const int expected[6] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
    ring.write(in, 2);
    ring.discardAll();
    EXPECT_EQ(ring.readable(), 0u);

    // Strings move across threads whole.
    SpscRing<std::string> names(8);
    constexpr int kCount = 2000;
    std::thread producer([&] {
        for (int i = 0; i < kCount;) {
            std::string s = "endpoint " + std::to_string(i);
            if (names.write(&s, 1) == 1)
                ++i;
            else
                std::this_thread::yield();
        }
    });
    for (int i = 0; i < kCount;) {
        std::string s;
        if (names.read(&s, 1) == 1) {
            ASSERT_EQ(s, "endpoint " + std::to_string(i));
            ++i;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
}
