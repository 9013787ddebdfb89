#include "app/livebase.h"

#include <QShowEvent>

LiveBase::LiveBase(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LiveWindow"));
}

void LiveBase::SetRecordFolder(QString folder)
{
    recordFolder = folder;
}

void LiveBase::showEvent(QShowEvent* event)
{
    Q_EMIT LiveWindowShown();
    QWidget::showEvent(event);
}

void LiveBase::Retranslate() {}
void LiveBase::SetMicLevelDisabled(bool) {}
void LiveBase::SetMicFaderAsLevel(bool) {}
void LiveBase::ShowClock(bool) {}
bool LiveBase::ConfirmStop()
{
    return true;
}

void LiveBase::UpdateDisplay() {}
void LiveBase::SetPlayName(QString) {}
void LiveBase::SetRecordName(QString) {}
void LiveBase::SetStationName(QString) {}
void LiveBase::UpdateCueButton() {}
void LiveBase::InitTimers() {}
void LiveBase::FitButtonText(QAbstractButton*) {}
void LiveBase::newsize(QRect) {}
void LiveBase::PlayFileClicked() {}
void LiveBase::RecordFileClicked() {}
void LiveBase::StartStopMic(bool) {}
void LiveBase::StartStopMicConnect(bool) {}
void LiveBase::updateWithJSON(QJsonObject) {}
void LiveBase::AutoConnectOnStart() {}
void LiveBase::CueButtonLongpressed() {}
bool LiveBase::on_MicAndCue(bool)
{
    // No controls to switch: mic and cue stay off.
    return false;
}

void LiveBase::applicationStateChanged(Qt::ApplicationState) {}
void LiveBase::NewPlayName(QString) {}
void LiveBase::OnAudioError(int) {}
void LiveBase::CueButtonToggled(bool) {}
void LiveBase::DrawLED(int) {}
void LiveBase::NewProfile(StationProfile*, int) {}
void LiveBase::StartEditPlay(qlonglong) {}
void LiveBase::StartPlay(qlonglong) {}
void LiveBase::StopPlay() {}
void LiveBase::redrawPlay() {}
void LiveBase::redrawRecord() {}
void LiveBase::RecordFileIncremented(int) {}
void LiveBase::clibTimer() {}
void LiveBase::StartStopLibTimer(int) {}
void LiveBase::StartStopTimer(int, int) {}
void LiveBase::myplayTimer() {}
void LiveBase::LiveShortcutDown() {}
void LiveBase::LiveShortcutUp() {}
void LiveBase::LiveShortcutLeft() {}
void LiveBase::LiveShortcutRight() {}
void LiveBase::UpdateCall(QString, int) {}
void LiveBase::NewRecordName(QString, QString) {}
void LiveBase::PlayListFileNrUpdated(int) {}
void LiveBase::setPresenceLiveWindow(int) {}
void LiveBase::UpdateStatusLabel(QString) {}
void LiveBase::on_Mute(bool) {}
void LiveBase::on_Cue(bool) {}
void LiveBase::on_micContextMenu(QPoint) {}
void LiveBase::showTime() {}
