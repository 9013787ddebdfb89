#include "stations/chooseaudioio.h"

#include "app/messagebox.h"
#include "host/audio/audiodevicenotifications.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

chooseaudioio::chooseaudioio(QWidget* parent)
    : QDialog(parent),
      notifications_(std::make_unique<AudioDeviceNotifications>()),
      system_(QLatin1String(kToolkitAudioSystem)),
      input_(QLatin1String(kSystemDefaultDevice)),
      output_(QLatin1String(kSystemDefaultDevice))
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
    // The notifications are sent on the sound server's thread: the automatic
    // connection brings them to this window's thread.
    connect(notifications_.get(), &AudioDeviceNotifications::DeviceChanged, this, &chooseaudioio::DeviceChanged);
}

chooseaudioio::~chooseaudioio() = default;

void chooseaudioio::SetSelection(const QString& system, const QString& input, const QString& output)
{
    system_ = system;
    input_ = input;
    output_ = output;
}

void chooseaudioio::Retranslate()
{
    setWindowTitle(tr("Select audio I/O"));
    label_->setText(tr("Input: %1\nOutput: %2").arg(tr("System default"), tr("System default")));
    micAndCue_->setText(tr("Mic and cue"));
    if (isVisible())
        hide();
}

void chooseaudioio::DeviceChanged(QString id, QString name, uint newState)
{
    Q_UNUSED(id);
    // Only toolkit audio and the Wasapi client use the sound server's devices.
    const bool serverDevices = system_.isEmpty() || system_ == QLatin1String(kToolkitAudioSystem) ||
                               system_ == QLatin1String(kAudioOff) || system_.contains(QLatin1String(kWasapiSystem));
    if (!serverDevices || name.isEmpty())
        return;
    QString state;
    if (newState & coreaudio::DeviceState::Unplugged)
        state = tr("unplugged");
    else if (newState & coreaudio::DeviceState::NotPresent)
        state = tr("removed");
    else if (newState & coreaudio::DeviceState::Disabled)
        state = tr("disabled");
    else
        return;
    const char* const directions[] = {QT_TR_NOOP("input"), QT_TR_NOOP("output")};
    const QString* const chosen[] = {&input_, &output_};
    for (int i = 0; i < 2; ++i) {
        if (name != *chosen[i])
            continue;
        QMessageBox box(QMessageBox::Critical, windowTitle(),
                        tr("Your currently selected audio %1 is %2:\n%3").arg(tr(directions[i]), state, name),
                        QMessageBox::NoButton, this);
        PrepareMessageBox(&box);
        RunMessageBox(&box);
    }
}
