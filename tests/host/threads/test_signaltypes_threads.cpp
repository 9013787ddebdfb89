// The host's signals carry named types (the call state, the LED's receive
// state, the notices, the lost device, the protocol, the timer request). A
// connection to a receiver on another thread queues each call, which needs
// every argument's type known by its name: each signal, emitted on a thread
// of its own, must reach the GUI thread with its values. Run under
// ThreadSanitizer too.
#include "hostfixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <thread>

namespace {

struct SignalCase {
    const char* what;
    // Connects the host's signal to receiver (automatic: queued, as the
    // emitter is another thread), writing what arrives into heard.
    std::function<void(CLiveLib& host, QObject* receiver, QStringList* heard)> connect;
    std::function<void(CLiveLib& host)> send;
    QString expected;
};

} // namespace

TEST(SignalTypesThreads, EverySignalWithANamedTypeArrivesFromAnotherThread)
{
    const SignalCase cases[] = {
        {"UpdateCall",
         [](CLiveLib& host, QObject* receiver, QStringList* heard) {
             QObject::connect(&host, &CLiveLib::UpdateCall, receiver, [heard](QString text, CallState state) {
                 heard->append(QStringLiteral("%1 %2").arg(state).arg(text));
             });
         },
         [](CLiveLib& host) { Q_EMIT host.UpdateCall(QStringLiteral("Studio"), CallCalleeBusy); },
         QStringLiteral("11 Studio")},
        {"DrawLED",
         [](CLiveLib& host, QObject* receiver, QStringList* heard) {
             QObject::connect(&host, &CLiveLib::DrawLED, receiver,
                              [heard](ReceiveLinkState value) { heard->append(QString::number(value)); });
         },
         [](CLiveLib& host) { Q_EMIT host.DrawLED(LinkResynced); }, QStringLiteral("3")},
        {"SendToRemote",
         [](CLiveLib& host, QObject* receiver, QStringList* heard) {
             QObject::connect(&host, &CLiveLib::SendToRemote, receiver,
                              [heard](RemoteNotice notice) { heard->append(QString::number(notice)); });
         },
         [](CLiveLib& host) { Q_EMIT host.SendToRemote(RemoteAudioDevicesChanged); }, QStringLiteral("-2")},
        {"OnAudioError",
         [](CLiveLib& host, QObject* receiver, QStringList* heard) {
             QObject::connect(&host, &CLiveLib::OnAudioError, receiver,
                              [heard](LostAudioDevice device) { heard->append(QString::number(device)); });
         },
         [](CLiveLib& host) { Q_EMIT host.OnAudioError(LostAudioInput); }, QStringLiteral("1")},
        {"CallNotification",
         [](CLiveLib& host, QObject* receiver, QStringList* heard) {
             QObject::connect(&host, &CLiveLib::CallNotification, receiver,
                              [heard](CallNotice notice, QString caller, ProtocolCode protocol) {
                                  heard->append(QStringLiteral("%1 %2 %3").arg(notice).arg(caller).arg(protocol));
                              });
         },
         [](CLiveLib& host) { Q_EMIT host.CallNotification(CallNoticeRing, QStringLiteral("Desk"), ProtocolRelay); },
         QStringLiteral("1 Desk 37")},
        {"StartStopTimer",
         [](CLiveLib& host, QObject* receiver, QStringList* heard) {
             QObject::connect(&host, &CLiveLib::StartStopTimer, receiver, [heard](TimerRequest what, int ms) {
                 heard->append(QStringLiteral("%1 %2").arg(what).arg(ms));
             });
         },
         [](CLiveLib& host) { Q_EMIT host.StartStopTimer(PlayTimerStart, 250); }, QStringLiteral("2 250")},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.what);
        CLiveLib host;
        QObject receiver;
        QStringList heard;
        c.connect(host, &receiver, &heard);
        std::thread emitter([&] { c.send(host); });
        emitter.join();
        EXPECT_TRUE(heard.isEmpty()) << "reached the receiver on the emitter's thread";
        ASSERT_TRUE(hosttest::WaitFor([&] { return !heard.isEmpty(); })) << "never arrived";
        EXPECT_EQ(heard, QStringList{c.expected});
    }
}
