#include "stations/chooseaudioio.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

chooseaudioio::chooseaudioio(QWidget* parent)
    : QDialog(parent), input_(QLatin1String(kSystemDefaultDevice)), output_(QLatin1String(kSystemDefaultDevice))
{
    setObjectName(QStringLiteral("chooseaudioio"));
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    micAndCue_ = new QCheckBox(this);
    layout->addWidget(label_);
    layout->addWidget(micAndCue_);
    connect(micAndCue_, &QCheckBox::toggled, this, [this](bool on) {
        const bool answer = Q_EMIT live_cue(on);
        if (on && !answer) {
            const QSignalBlocker blocker(micAndCue_);
            micAndCue_->setChecked(false);
        }
    });
    Retranslate();
}

void chooseaudioio::Retranslate()
{
    setWindowTitle(tr("Select audio I/O"));
    label_->setText(tr("Input: %1\nOutput: %2").arg(tr("System default"), tr("System default")));
    micAndCue_->setText(tr("Mic and cue"));
    if (isVisible())
        hide();
}

void chooseaudioio::DeviceChanged(wchar_t*, QString, uint) {}
