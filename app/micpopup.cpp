/*
 * A pop-up by the microphone button that mutes the microphone or switches cue, and keeps the
 * fixed-cue choice in the settings store. Each time it shows, it labels and checks its button from
 * the host's current state and moves so its bottom-right corner meets the parent's.
 */
#include "app/micpopup.h"

#include "app/buttonkeys.h"
#include "host/cuecontrols.h"
#include "ui_micpopup.h"
#include "windowbase/processvalues.h"

#include <QKeyEvent>
#include <QSettings>
#include <QShowEvent>

namespace {

// The host keeps -100 dB as its cue gain while cue is off.
constexpr double kCueOffLowDb = -101.0;
constexpr double kCueOffHighDb = -99.0;

} // namespace

MicPopup::MicPopup(QWidget* parent, CueControls& liveHost, QSettings& settings)
    : QDialog(parent, Qt::Popup), ui(new Ui::MicPopup), host(liveHost), settingsStore(settings)
{
    ui->setupUi(this);
    setWindowModality(Qt::NonModal);
    setModal(false);
    const bool fixedCue = settingsStore.value(QLatin1String(ButtonsKey::FixedCue), false).toBool();
    ui->FixedCue->setChecked(fixedCue);
}

MicPopup::~MicPopup()
{
    delete ui;
}

void MicPopup::Retranslate()
{
    ui->retranslateUi(this);
}

bool MicPopup::CueOn(double cueGainDb)
{
    // Cue counts as off only strictly between -101 and -99 dB, around the host's -100: CueOn(-100)
    // is false, CueOn(-6) true.
    return !(cueGainDb > kCueOffLowDb && cueGainDb < kCueOffHighDb);
}

void MicPopup::on_MicMute_toggled(bool checked)
{
    // muteNotCue decides which signal the one button sends, matching the label showEvent gave it.
    if (muteNotCue)
        Q_EMIT live_cue(checked);
    else
        Q_EMIT live_mute(checked);
}

void MicPopup::on_FixedCue_toggled(bool checked)
{
    settingsStore.setValue(QLatin1String(ButtonsKey::FixedCue), checked);
    // The choice is saved even while cue is off; the gain changes only while cue is on.
    if (!CueOn(host.CueGainDb()))
        return;
    host.SetCueGain(checked ? kFixedCueDb : kHeadphoneCueDb);
}

void MicPopup::showEvent(QShowEvent* event)
{
    if (muteNotCue) {
        ui->MicMute->setText(tr("CUE"));
        ui->MicMute->setChecked(CueOn(host.CueGainDb()));
    } else {
        ui->MicMute->setText(tr("MUTE"));
        ui->MicMute->setChecked(host.MicMuted());
    }
    QWidget* owner = parentWidget();
    if (owner) {
        const QPoint corner = owner->mapToGlobal(owner->rect().bottomRight());
        move(corner.x() - width(), corner.y() - height());
    }
    QDialog::showEvent(event);
}

void MicPopup::keyReleaseEvent(QKeyEvent* event)
{
    // Consumed: a key released after the one that opened the pop-up must not
    // reach the panel beneath.
    event->accept();
}
