// chooseaudioio: the audio device chooser. It offers the system's default
// devices only ("System default"), which are current from the start; the
// mic-and-cue test box asks the live panel through live_cue. It watches the
// sound server's devices and tells the user when the chosen input or output
// goes away.
#pragma once
#include <QDialog>
#include <QString>

#include <memory>

class AudioDeviceNotifications;
class QCheckBox;
class QLabel;

constexpr char kSystemDefaultDevice[] = "System default";
// The audio systems' tokens as the chooser stores them (any other text names
// an ASIO driver).
constexpr char kToolkitAudioSystem[] = "Standard Windows";
constexpr char kAudioOff[] = "Off";
constexpr char kWasapiSystem[] = "Wasapi";

class chooseaudioio : public QDialog {
    Q_OBJECT
public:
    explicit chooseaudioio(QWidget* parent = nullptr);
    ~chooseaudioio() override;

    QString currentInput() const { return input_; }
    QString currentOutput() const { return output_; }
    // The current choice: the audio system's token and the devices' names.
    void SetSelection(const QString& system, const QString& input, const QString& output);
    void Retranslate();

Q_SIGNALS:
    // The live panel's answer: false when it cannot switch mic and cue on.
    bool live_cue(bool on);

public Q_SLOTS:
    // A device of the sound server changed its state (the notifications'
    // states: 1 active, 2 disabled, 4 removed, 8 unplugged). When it is the
    // chosen input or output of toolkit audio or the Wasapi client and it is
    // no longer there, an error box says so. The id is not kept.
    void DeviceChanged(QString id, QString name, uint newState);

private:
    std::unique_ptr<AudioDeviceNotifications> notifications_;
    QString system_;
    QString input_;
    QString output_;
    QLabel* label_ = nullptr;
    QCheckBox* micAndCue_ = nullptr;
};
