// A headless host for tests and for trying links by hand: one CLiveLib in an
// offscreen application, its station taken from a phonebook file, its
// options from a settings file, its audio from PulseAudio devices named on
// the command line by the names the program shows (the server's descriptions)
// or the server's own names (or, without them, a 1 kHz tone paced like a
// device).
// It polls as the live panel does and prints every UpdateCall, DrawLED and
// OnAudioError, and each link state a poll finds changed (a state shorter
// than a poll may pass unseen), with the milliseconds since start, one line
// each (an audio error changes nothing else: the driver has no panel to turn
// transmit off):
//   <ms> UpdateCall <state> <text>
//   <ms> DrawLED <value>
//   <ms> AudioError <1 input, 0 output>
//   <ms> State <link state>
//   <ms> EngineFailed            (the toolkit's engine lost its sound server)
//   <ms> Question <title>: <text>   (a question of the host's; the driver
//                                takes its first choice, as a reporter who
//                                goes on: a station's port held by another
//                                program, the studio on this machine, is
//                                left for the next free one)
//   <ms> <command> <answer>      (answer "ok" or the host's message)
//   <ms> levels <receive L> <receive R> <send L> <send R>   (meter values)
//   <ms> sipport <port>          (where the SIP stack listens; 0 without one)
//   <ms> input <frames> <shed> <dry runs>   (frames waiting to go on air, the
//                                frames the air did without, the input's stalls)
//   <ms> heard <tone windows> <windows>   (without devices: of the 10 ms blocks
//                                played since the last "heard", how many held
//                                the tone of heard/toneHz more than half)
// Commands on standard input, one a line: connect, disconnect,
// transmit [on|off], dismiss, levels, sipport, input, heard, quit. End of
// input quits too.
//
//   zuvo_hostdriver --phonebook FILE --station NAME [--settings FILE.ini]
//                   [--input DEVICE] [--output DEVICE] [--system SYSTEM]
//                   [--start launch|link]
//
// SYSTEM is the audio system as the device chooser names it: "Standard
// Windows" (toolkit audio, the default) or "Wasapi" (shared mode). The
// devices start at launch, or with "--start link" first when a link or
// transmit needs them, as in the program.
//
// Settings keys (all optional): network/rtpPort, network/sipServer,
// network/ipv6, network/sipDscp, network/sessionTimer, network/sipTransport,
// network/interface (the name of the interface to bind to, "lo" for loopback),
// sip/user, sip/password, sip/displayName, relay/user, relay/password,
// relay/displayName, call/autoAnswer, call/rtpTimeOut, poll/intervalMs,
// heard/toneHz (the far end's tone "heard" looks for; 700 Hz).
#include "engine/instance/livelib_internal.h"
#include "engine/phonebook/phonebookcsv.h"
#include "engine/signalling/rovad.h"
#include "engine/signalling/sipport.h"
#include "host/audio/toolkit/audiodevice.h"
#include "host/audio/toolkit/toolkitdevices.h"
#include "host/audio/toolkit/toolkitserver.h"
#include "host/livehost.h"
#include "host/userquestion/userquestion.h"
#include "tests/host/support/hosttestaccess.h"
#include "tests/support/toneshare.h"
#include "windowbase/programend.h"

#include <QAudioDeviceInfo>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkInterface>
#include <QSettings>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBlockFrames = 480; // 10 ms at 48 kHz

QElapsedTimer clockSinceStart;

void Print(const QString& line)
{
    printf("%lld %s\n", static_cast<long long>(clockSinceStart.elapsed()), line.toUtf8().constData());
    fflush(stdout);
}

QString Answer(const QString& result)
{
    return result.isEmpty() ? QStringLiteral("ok") : result;
}

// Transmit's answer in the words the driver has always printed.
QString Answer(const MicResult& result)
{
    switch (result.answer) {
    case MicAnswer::Done:
        return QStringLiteral("ok");
    case MicAnswer::Silent:
        return QStringLiteral("SilentOff");
    case MicAnswer::NoDestination:
        return QStringLiteral("MicOff");
    case MicAnswer::Refused:
        break;
    }
    return result.message;
}

// The device of the program's list (input or output) that the user would
// pick by that name, or whose sound-server name it is; an empty device when
// there is none. The entry keeps the program's name: the host looks the
// device up again by it when audio starts.
ZuvoAudioDevice FindDevice(bool output, const QString& name)
{
    for (const ZuvoAudioDevice& device : ToolkitDevices(output)) {
        if (device.name == name || (!device.info.isNull() && device.info.deviceName() == name))
            return device;
    }
    return ZuvoAudioDevice();
}

// Device blocks of a tone, paced as a device delivers them, while `run`.
// Of the blocks played since the last take: those that held the far end's
// tone (high 32 bits) and all (low 32 bits). The tone thread adds, "heard"
// takes; one word, so a take never splits a block's two counts.
std::atomic<uint64_t> heardBlocks{0};
std::atomic<int> heardToneHz{700};

void PacedTone(CLiveLib& host, const std::atomic<bool>& run)
{
    std::vector<int32_t> block(2 * kBlockFrames);
    std::vector<int32_t> played(2 * kBlockFrames);
    int64_t frame = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int64_t n = 0; run.load(); ++n) {
        for (int i = 0; i < kBlockFrames; ++i, ++frame) {
            const int32_t sample =
                int32_t(0.25 * 2147483647.0 * std::sin(2 * M_PI * 1000.0 * double(frame % 48000) / 48000.0));
            block[2 * size_t(i)] = sample;
            block[2 * size_t(i) + 1] = sample;
        }
        host.DeviceSlots().AudioInputBuffer(block.data(), int(block.size() * sizeof(int32_t)), 0);
        host.DeviceSlots().AudioOutputBuffer(played.data(), int(played.size() * sizeof(int32_t)));
        const double share = testsupport::ToneShare(played.data(), kBlockFrames, 2, 48000, heardToneHz.load());
        heardBlocks.fetch_add((share > 0.5 ? uint64_t(1) << 32 : 0) + 1);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * (n + 1)));
    }
}

struct Arguments {
    QString phonebook, station, settings, input, output;
    QString system = QStringLiteral("Standard Windows");
    bool startAtLaunch = true;
};

bool ParseArguments(const QStringList& list, Arguments* out)
{
    for (int i = 1; i < list.size(); ++i) {
        if (i + 1 >= list.size())
            return false;
        const QString& key = list[i];
        const QString& value = list[++i];
        if (key == QLatin1String("--phonebook"))
            out->phonebook = value;
        else if (key == QLatin1String("--station"))
            out->station = value;
        else if (key == QLatin1String("--settings"))
            out->settings = value;
        else if (key == QLatin1String("--input"))
            out->input = value;
        else if (key == QLatin1String("--output"))
            out->output = value;
        else if (key == QLatin1String("--system"))
            out->system = value;
        else if (key == QLatin1String("--start") && (value == QLatin1String("launch") || value == QLatin1String("link")))
            out->startAtLaunch = value == QLatin1String("launch");
        else
            return false;
    }
    return !out->phonebook.isEmpty() && !out->station.isEmpty();
}

// The named station of the phonebook file; false when there is none.
bool LoadStation(const QString& path, const QString& name, StationProfile* station)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    const std::unique_ptr<PhonebookResults, void (*)(PhonebookResults*)> results(PhonebookResultsCreate(),
                                                                                 &PhonebookResultsDestroy);
    int32_t count = 0;
    StationProfile** table = LoadPhonebookCsv(results.get(), text.constData(), int32_t(text.size()), &count, 0, 0);
    for (int32_t i = 0; i < count; ++i) {
        if (table[i] && QString::fromUtf8(table[i]->name) == name) {
            *station = *table[i];
            return true;
        }
    }
    return false;
}

void ApplySettings(CLiveLib& host, const QString& path)
{
    QSettings settings(path, QSettings::IniFormat);
    host.SetDefaultUser(settings.value(QStringLiteral("sip/user")).toString(),
                        settings.value(QStringLiteral("sip/password")).toString(),
                        settings.value(QStringLiteral("sip/displayName")).toString());
    host.SetRelayUser(settings.value(QStringLiteral("relay/user")).toString(),
                      settings.value(QStringLiteral("relay/password")).toString(),
                      settings.value(QStringLiteral("relay/displayName")).toString());
    host.SetNetworkOptions(settings.value(QStringLiteral("network/rtpPort"), 5004).toInt(),
                           settings.value(QStringLiteral("network/sipServer")).toString(),
                           settings.value(QStringLiteral("network/ipv6"), 0).toInt(),
                           settings.value(QStringLiteral("network/sipDscp"), 0).toInt(),
                           settings.value(QStringLiteral("network/sessionTimer"), 0).toInt(),
                           settings.value(QStringLiteral("network/sipTransport"), 0).toInt(), {});
    host.SetSipIntervals(settings.value(QStringLiteral("network/sipKeepAlive"), 0).toInt(),
                         settings.value(QStringLiteral("network/sipRegisterInterval"), 0).toInt());
    const QString interfaceName = settings.value(QStringLiteral("network/interface")).toString();
    if (!interfaceName.isEmpty())
        host.SelectInterface(QNetworkInterface::interfaceFromName(interfaceName).index());
    Fields(host).autoAnswer = settings.value(QStringLiteral("call/autoAnswer"), Fields(host).autoAnswer).toBool();
    Fields(host).rtpTimeOut = settings.value(QStringLiteral("call/rtpTimeOut"), Fields(host).rtpTimeOut).toInt();
    host.SetPollInterval(settings.value(QStringLiteral("poll/intervalMs"), 100).toInt());
    heardToneHz.store(settings.value(QStringLiteral("heard/toneHz"), 700).toInt());
}

// The port the SIP stack listens on, 0 when there is none.
int SipListenPort(CLiveLib& host)
{
    if (!Fields(host).engine || !Fields(host).engine->sip || !Fields(host).engine->sip->port)
        return 0;
    SipPort* port = Fields(host).engine->sip->port;
    return port->ops->listenPort(port->impl);
}

} // namespace

namespace {

int RunDriver(int argc, char** argv)
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QCoreApplication application(argc, argv);
    clockSinceStart.start();
    Arguments arguments;
    if (!ParseArguments(application.arguments(), &arguments)) {
        fprintf(stderr, "usage: zuvo_hostdriver --phonebook FILE --station NAME [--settings FILE.ini] "
                        "[--input DEVICE] [--output DEVICE] [--system SYSTEM] [--start launch|link]\n");
        return 2;
    }
    StationProfile station{};
    if (!LoadStation(arguments.phonebook, arguments.station, &station)) {
        fprintf(stderr, "no station \"%s\" in %s\n", arguments.station.toUtf8().constData(),
                arguments.phonebook.toUtf8().constData());
        return 2;
    }

    RegisterAudioDeviceType();
    CLiveLib host;
    if (!arguments.settings.isEmpty())
        ApplySettings(host, arguments.settings);
    else
        host.SetPollInterval(100);
    QObject::connect(&host, &CLiveLib::UpdateCall, [](const QString& text, int callState) {
        Print(QStringLiteral("UpdateCall %1 %2").arg(callState).arg(text));
    });
    QObject::connect(&host, &CLiveLib::DrawLED, [](int value) { Print(QStringLiteral("DrawLED %1").arg(value)); });
    SetUserAsker([](const UserQuestion& question) {
        Print(QStringLiteral("Question %1: %2").arg(question.title, QString(question.text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        return question.buttons.isEmpty() ? 0 : 1;
    });
    QObject::connect(&host, &CLiveLib::OnAudioError,
                     [](int which) { Print(QStringLiteral("AudioError %1").arg(which)); });
    host.NewProfile(&station);

    std::atomic<bool> toneRun{false};
    std::thread tone;
    if (!arguments.input.isEmpty() || !arguments.output.isEmpty()) {
        const ZuvoAudioDevice input = FindDevice(false, arguments.input);
        const ZuvoAudioDevice output = FindDevice(true, arguments.output);
        if (input.name.isEmpty() || output.name.isEmpty()) {
            fprintf(stderr, "no such audio device\n");
            return 2;
        }
        host.NewAudioIO(arguments.system, input, output, 0, 0, -1);
        if (arguments.startAtLaunch && host.StartAudio() != 0) {
            fprintf(stderr, "the audio devices did not start\n");
            return 2;
        }
    } else {
        Fields(host).audioRunning.store(true);
        toneRun = true;
        tone = std::thread([&] { PacedTone(host, toneRun); });
    }

    int lastState = Fields(host).state.load();
    Print(QStringLiteral("State %1").arg(lastState));
    int engineFailures = toolkitserver::EngineFailures();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        host.Poll();
        const int state = Fields(host).state.load();
        if (state != lastState) {
            lastState = state;
            Print(QStringLiteral("State %1").arg(state));
        }
        if (toolkitserver::EngineFailures() != engineFailures) {
            engineFailures = toolkitserver::EngineFailures();
            Print(QStringLiteral("EngineFailed"));
        }
    });
    poll.start(100);

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[512];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            application.quit();
            return;
        }
        pending.append(buffer, int(got));
        if (pending.size() > 4096)
            pending.clear(); // no command is that long
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QStringList words =
                QString::fromUtf8(pending.left(end)).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            pending.remove(0, end + 1);
            if (words.isEmpty())
                continue;
            const QString& command = words[0];
            if (command == QLatin1String("connect"))
                Print(QStringLiteral("connect ") + Answer(host.Connect(true)));
            else if (command == QLatin1String("disconnect"))
                Print(QStringLiteral("disconnect ") + Answer(host.Connect(false)));
            else if (command == QLatin1String("transmit"))
                Print(QStringLiteral("transmit ") +
                      Answer(host.SetMicOn(words.size() < 2 || words[1] != QLatin1String("off"))));
            else if (command == QLatin1String("dismiss")) {
                host.CallDismiss();
                Print(QStringLiteral("dismiss ok"));
            } else if (command == QLatin1String("levels")) {
                int left[4], right[4];
                host.ReadLevels(left, right);
                Print(QStringLiteral("levels %1 %2 %3 %4").arg(left[0]).arg(right[0]).arg(left[1]).arg(right[1]));
            } else if (command == QLatin1String("input")) {
                const InputPacer* pacer = Fields(host).inputPacer.get();
                Print(QStringLiteral("input %1 %2 %3")
                          .arg(pacer ? pacer->Waiting() : 0)
                          .arg(pacer ? pacer->ShedFrames() : 0)
                          .arg(pacer ? pacer->DryRuns() : 0));
            } else if (command == QLatin1String("receive")) {
                // What the receiver holds of the stream (stored packets and
                // decoded blocks) and the delay it keeps.
                int32_t peer[kPeerStatCount] = {};
                LinkStats stats{};
                if (Fields(host).engine)
                    LiveLibGetStats(&Fields(host).engine, peer, &stats);
                Print(QStringLiteral("receive %1 %2")
                          .arg(stats.values[StatBuffered])
                          .arg(stats.values[StatLatencyTargetMs]));
            } else if (command == QLatin1String("heard")) {
                const uint64_t blocks = heardBlocks.exchange(0);
                Print(QStringLiteral("heard %1 %2").arg(blocks >> 32).arg(blocks & 0xFFFFFFFFu));
            } else if (command == QLatin1String("sipport")) {
                Print(QStringLiteral("sipport %1").arg(SipListenPort(host)));
            } else if (command == QLatin1String("quit"))
                application.quit();
            else
                Print(QStringLiteral("unknown ") + command);
        }
    });

    const int result = application.exec();
    poll.stop();
    host.Connect(false);
    toneRun = false;
    if (tone.joinable())
        tone.join();
    host.StopAudio();
    Print(QStringLiteral("quit"));
    return result;
}

} // namespace

// Ends as the program does, without the libraries' teardown at exit, where
// the toolkit's sound-server client may abort.
int main(int argc, char** argv)
{
    EndProgram(RunDriver(argc, argv));
}
