// The call as the live panel shows it: the station line and antenna while a
// call rings, holds or changes format, the missing return, the call notices
// and failures, the station's presence icon, the status line.
#include "app/livewindow.h"

#include "app/levelmeter.h"
#include "host/livehost.h"
#include "ui_livewindow.h"
#include "windowbase/messagebox.h"

#include <QMessageBox>
#include <QTimer>

#include <cmath>

namespace {

// How long the station line says that the call's format changed.
constexpr int kFormatNoticeMs = 5000;
// The station list passes the current station's PresenceShown. The values
// past its last state up to kLastAnsweredPresence are no state the engine
// sets; the panel answers them as it always has: these two leave the icon
// as it is, the others show offline. Anything beyond hides the icon.
constexpr unsigned kPresenceKeepsIcon = 6;
constexpr unsigned kPresenceKeepsIconToo = 8;
constexpr unsigned kLastAnsweredPresence = 10;

// UpdateCall's alternating texts and images, shared by every panel.
int IncomingCallReports = 0;

} // namespace

void LiveWindow::UpdateCall(QString callername, CallState state)
{
    const bool guard = buttonGuard;
    buttonGuard = false;
    switch (state) {
    case CallIdle:
        ForgetCallNotices();
        SetStationName(stationName);
        if (ui->MicButton->isChecked())
            ui->MicButton->setChecked(false);
        break;
    case CallIncoming:
        ++IncomingCallReports;
        SetStationName(IncomingCallReports % 2 ? QLatin1String("Incoming call from: ") + callername : callername);
        break;
    case CallConnected:
        ui->ConnectButton->setStyleSheet(ButtonImage(QStringLiteral("ConnectButtonOn")));
        break;
    case CallTransmitting:
        // Said at the press of a SIP station too, before its call is placed:
        // on air only once the call is up.
        if (call.CallBeingTried()) {
            ShowCallTried();
            break;
        }
        ShowOnAir();
        if (!callername.isEmpty())
            SetStationName(callername);
        break;
    case CallUp:
        ShowOnAir();
        ui->ConnectButton->setStyleSheet(ButtonImage(QStringLiteral("ConnectButtonOn")));
        ui->DisplayAntenna->setStyleSheet(ButtonImage(QStringLiteral("DisplayAntennaFull")));
        break;
    case CallPlaced:
    case CallCalling:
        if (call.CallBeingTried())
            ShowCallTried();
        break;
    case CallCheckConnect:
        ui->ConnectButton->setChecked(true);
        break;
    case CallStreamAccepted:
        SetStationName(callername);
        ui->MicButton->setChecked(true);
        break;
    case CallTransmitOn:
        ui->MicButton->setChecked(true);
        break;
    case CallReturnMissing:
        // The words of the box that ends a call without return audio, on one
        // line: here the call goes on.
        ShowReturnMissing(tr("Time out.\nNo input stream anymore.").replace(QLatin1Char('\n'), QLatin1Char(' ')));
        break;
    case CallNothingReceived:
        ShowReturnMissing(tr("Nothing received from the studio"));
        break;
    case CallReturnResumed:
        ShowReturnMissing(QString());
        break;
    case CallHeld:
    case CallResumed:
        callHeldNotice = state == CallHeld;
        ShowCallNotices();
        break;
    case CallOtherSourceSending:
    case CallOtherSourceGone:
        otherSourceNotice = state == CallOtherSourceSending;
        ShowCallNotices();
        break;
    // The host's words on the station line: the registration is lost and
    // retried (the station still waits), or the studio ended the call.
    case CallRegistrationLost:
    case CallEndedByPeer:
        SetStationName(callername);
        break;
    case CallRegistrationRegained:
        SetStationName(stationName);
        break;
    case CallFormatChanged: {
        const QString notice = tr("Format changed to %1").arg(callername);
        formatNotice = notice;
        ShowCallNotices();
        QTimer::singleShot(kFormatNoticeMs, this, [this, notice] {
            if (formatNotice != notice)
                return;
            formatNotice.clear();
            ShowCallNotices();
        });
        break;
    }
    default:
        ReportCallFailure(callername, state);
        break;
    }
    buttonGuard = guard;
}

void LiveWindow::ShowCallTried()
{
    // The working image stays, the antenna dark, and the station line says
    // the call is tried: nothing goes on air yet.
    ui->MicButton->setStyleSheet(ButtonImage(micImageBase + QLatin1String("Trying")));
    ui->DisplayAntenna->setStyleSheet(ButtonImage(QStringLiteral("DisplayAntennaOff")));
    SetStationName((call.Status().State() == LiveLinkRinging ? tr("Answering %1...") : tr("Calling %1...")).arg(stationName));
    callTriedShown = true;
}

void LiveWindow::ShowOnAir()
{
    ui->MicButton->setStyleSheet(ButtonImage(micImageBase + QLatin1String("On")));
    if (callTriedShown)
        SetStationName(stationName);
    callTriedShown = false;
}

void LiveWindow::ShowReturnMissing(const QString& notice)
{
    const bool shown = !returnNotice.isEmpty() && ui->Station->text() == returnNotice;
    if (notice.isEmpty()) {
        if (shown)
            SetStationName(textBeforeReturnMissing);
        returnNotice.clear();
        return;
    }
    // A report still queued when transmit went off has nothing to say.
    if (!(stateFlags & LiveTransmitting))
        return;
    if (!shown)
        textBeforeReturnMissing = ui->Station->text();
    returnNotice = notice;
    SetStationName(notice);
}

void LiveWindow::ForgetCallNotices()
{
    callTriedShown = false;
    callHeldNotice = false;
    otherSourceNotice = false;
    formatNotice.clear();
    gapNotice.clear();
    callNoticeShown = false;
}

void LiveWindow::ShowInputGap(int ms)
{
    // Long enough to be read at a glance during a live report.
    constexpr int kGapShownMs = 5000;
    const QString notice = tr("Gap on air: %1 s of the microphone left out").arg(double(ms) / 1000, 0, 'f', 1);
    gapNotice = notice;
    ShowCallNotices();
    QTimer::singleShot(kGapShownMs, this, [this, notice] {
        if (gapNotice != notice)
            return;
        gapNotice.clear();
        ShowCallNotices();
    });
}

void LiveWindow::ShowAudioAbsence(const QString& text)
{
    audioAbsence = text;
    if (text.isEmpty())
        return;
    SetStationName(text.section(QLatin1Char('\n'), 0, 0));
    ui->Station->setToolTip(text);
}

void LiveWindow::ShowCallNotices()
{
    // A gap on air is the most pressing to know; then that the return may
    // not be the studio's.
    const QString notice = !gapNotice.isEmpty()      ? gapNotice
                           : otherSourceNotice       ? tr("Another source is sending to this call")
                           : !formatNotice.isEmpty() ? formatNotice
                           : callHeldNotice          ? tr("Call on hold")
                                                     : QString();
    if (notice.isEmpty()) {
        if (callNoticeShown)
            SetStationName(textBeforeCallNotice);
        callNoticeShown = false;
        return;
    }
    if (!callNoticeShown)
        textBeforeCallNotice = ui->Station->text();
    callNoticeShown = true;
    SetStationName(notice);
}

void LiveWindow::ReportCallFailure(const QString& callername, int state)
{
    // ReleaseBoth: the link has failed under a running call, transmit goes
    // off with the connection.
    enum Release { ReleaseMic, ReleaseConnect, ReleaseBoth };
    // How the box's text is made around the translated part. CarriedText:
    // the text the link reported, already in the user's language (no box
    // when it is empty).
    enum Compose { TextOnly, TextThenCaller, TriedToCall, CarriedText };
    struct Report {
        int state;
        Release release;
        QMessageBox::Icon icon;
        Compose compose;
        const char* text; // null: no box
    };
    static const Report reports[] = {
        {CallWrongCredentials, ReleaseConnect, QMessageBox::Critical, TextOnly,
         QT_TRANSLATE_NOOP("LiveWindow", "Wrong user name or password.")},
        {CallNoAnswer, ReleaseMic, QMessageBox::Critical, TextOnly, QT_TRANSLATE_NOOP("LiveWindow", "No answer")},
        {CallCannotConnect, ReleaseConnect, QMessageBox::Critical, TextThenCaller,
         QT_TRANSLATE_NOOP("LiveWindow", "Can not connect to:\n")},
        {CallCalleeOffline, ReleaseMic, QMessageBox::Warning, TriedToCall,
         QT_TRANSLATE_NOOP("LiveWindow", "\nBut that user is not online.")},
        {CallCalleeDeclined, ReleaseMic, QMessageBox::Warning, TriedToCall,
         QT_TRANSLATE_NOOP("LiveWindow", "\nBut that user cancelled the call.")},
        {CallCalleeBusy, ReleaseMic, QMessageBox::Warning, TriedToCall,
         QT_TRANSLATE_NOOP("LiveWindow", "\nBut that user is busy.")},
        {CallFormatRefused, ReleaseMic, QMessageBox::Warning, TriedToCall,
         QT_TRANSLATE_NOOP("LiveWindow", "\nBut that user refused the requested format.")},
        {CallCalleeUnknown, ReleaseMic, QMessageBox::Warning, TriedToCall,
         QT_TRANSLATE_NOOP("LiveWindow", "\nBut that user does not seem to exist.")},
        {CallServerRefused, ReleaseMic, QMessageBox::Warning, TextOnly,
         QT_TRANSLATE_NOOP("LiveWindow", "Call refused by SIP server.\nMaybe you're not registered ?")},
        {CallMalformedResponse, ReleaseMic, QMessageBox::Warning, TextOnly,
         QT_TRANSLATE_NOOP("LiveWindow", "Malformed response received.")},
        {CallServerDown, ReleaseConnect, QMessageBox::Warning, TextOnly,
         QT_TRANSLATE_NOOP("LiveWindow", "SIP Server down.")},
        {CallInputLost, ReleaseMic, QMessageBox::Warning, TextOnly,
         QT_TRANSLATE_NOOP("LiveWindow", "Time out.\nNo input stream anymore.")},
        // The link ended under the reporter (a streaming server that dropped
        // the stream): with the connect button hidden, transmit goes off too,
        // so that one press starts the link again.
        {CallConnectOff, ReleaseBoth, QMessageBox::Warning, CarriedText, ""},
        {CallTransmitOff, ReleaseMic, QMessageBox::NoIcon, TextOnly, nullptr},
        {CallServerNotFound, ReleaseBoth, QMessageBox::Critical, TextOnly,
         QT_TRANSLATE_NOOP("LiveWindow", "SIP Server not known,")},
        // The call could not reach the studio: said at once, with the link's words.
        {CallUnreachable, ReleaseMic, QMessageBox::Critical, CarriedText, ""},
    };
    for (const Report& report : reports) {
        if (report.state != state)
            continue;
        if (report.release != ReleaseConnect)
            ui->MicButton->setChecked(false);
        if (report.release != ReleaseMic)
            ui->ConnectButton->setChecked(false);
        if (!report.text || (report.compose == CarriedText && callername.isEmpty()))
            return;
        QString text = report.compose == CarriedText ? callername : tr(report.text);
        if (report.compose == TextThenCaller)
            text += callername;
        else if (report.compose == TriedToCall)
            text = tr("Tried to call ") + callername + text;
        // Caller names come from the network: shown as they are, never as markup.
        QMessageBox box(report.icon, tr("Connect error"), text);
        box.setTextFormat(Qt::PlainText);
        PrepareMessageBox(&box);
        if (state == CallCannotConnect)
            box.activateWindow();
        RunMessageBox(&box);
        return;
    }
}

void LiveWindow::setPresenceLiveWindow(int state)
{
    // Read as unsigned, a negative state is past the last answered one too.
    const unsigned presence = unsigned(state);
    const char* icon = nullptr;
    switch (presence) {
    case PresenceAvailable:
        icon = ":/PresenceAvailable";
        break;
    case PresenceBusy:
        icon = ":/PresenceBusy";
        break;
    case PresenceAway:
    case PresenceAwayOther:
        icon = ":/PresenceAway";
        break;
    case PresenceOnThePhone:
        icon = ":/PresenceOnthephone";
        break;
    case PresenceOffline:
        icon = ":/PresenceOffline";
        break;
    default:
        if (presence > kLastAnsweredPresence) {
            ui->stationPresence->hide();
            return;
        }
        if (presence == kPresenceKeepsIcon || presence == kPresenceKeepsIconToo)
            return;
        icon = ":/PresenceOffline";
        break;
    }
    ui->stationPresence->setIcon(QIcon(QLatin1String(icon)));
    ui->stationPresence->setProperty("presenceIcon", QLatin1String(icon));
    ui->stationPresence->show();
}

void LiveWindow::UpdateStatusLabel(QString text)
{
    ui->status_label->setText(text);
}
